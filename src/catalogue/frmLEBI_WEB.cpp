#include "catalogue/frmLEBI_WEB.h"

#include "catalogue/PickerPictures.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/SplitterLayout.h"
#include "editor/FieldBoxes.h"
#include "editor/LevelTree.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include <QFont>
#include <QFrame>
#include <QPointer>

namespace {
const QString RootTag = QStringLiteral("bume");
const QString CategoryTag = QStringLiteral("lebi");
const QString Picture = QStringLiteral("Lebi");
const QString NewCategoryText = QStringLiteral("新添类别");
// The tooltip of a category whose save failed before it had a key.
const QString NotSavedTip = QStringLiteral("这个类别没有保存到服务器，请点击“保存”再次保存");
constexpr int TreeTwips = 3000;
} // namespace

frmLEBI_WEB::frmLEBI_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("frmLEBI_WEB"));
    setWindowTitle(QStringLiteral("商品类别管理"));
    setFixedSize(Twips::size(9600, 6885));

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加"), false},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    TreeView1 = new KeyedTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setCheckBoxes(true);
    levels_ = new LevelTree(TreeView1, [this](QTreeWidgetItem* node, qint64 id) { return LoadLebiNodes(node, id); });
    connect(TreeView1, &KeyedTreeView::nodeClick, this, &frmLEBI_WEB::nodeClicked);
    connect(TreeView1, &KeyedTreeView::nodeCheck, this, &frmLEBI_WEB::nodeChecked);

    auto* detail = new QFrame;
    detail->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(1, this);
    boxes->addLine(0, detail, QRect(960, 240, 3600, 360), QStringLiteral("Label2"), QStringLiteral("名称"),
                   QRect(240, 285, 660, 300));
    // No watch: the window keeps no modified flag, so closing never asks.

    setPanes(TreeView1, detail);
    splitter()->setSizes({Twips::pixels(TreeTwips), width()});

    addEnabled_ = false;
    updateEnabled_ = false;
    UpdateToolbarState();
    AddRootNode();
}

void frmLEBI_WEB::AddRootNode() {
    QTreeWidgetItem* root = TreeView1->addNode(nullptr, QStringLiteral("0 ID"), QStringLiteral("类别"));
    KeyedItems::setTag(root, RootTag);
    PickerPictures::setPicture(root, Picture);
    root->setExpanded(true);
}

bool frmLEBI_WEB::LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId) {
    const FieldsQuery query{QStringLiteral("lebi"), QStringLiteral("id,lebi,noth,"),
                            QStringLiteral("P_ID=") + RowFilter::Number(parentId), QStringLiteral("ID")};
    // A category already in the tree (the root's "0 ID" included) ends the loading there.
    return query.run(this, enterprise().dataPages(), [this, parent](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        const bool flagged = html.GetRowItem() == QLatin1String("True");
        QTreeWidgetItem* node = TreeView1->addNode(parent, id + QStringLiteral(" ID"), name);
        KeyedItems::setTag(node, CategoryTag);
        PickerPictures::setPicture(node, Picture);
        TreeView1->setChecked(node, flagged);
    });
}

bool frmLEBI_WEB::LoadLebiName(qint64 id) {
    const FieldsQuery query{QStringLiteral("lebi"), QStringLiteral("lebi,"),
                            QStringLiteral("ID=") + RowFilter::Number(id), QStringLiteral("ID")};
    bool arrived = false;
    const bool ok = query.run(this, enterprise().dataPages(), [this, &arrived](GetHtml& html) {
        boxes->setText(0, html.GetRowItem());
        arrived = true;
    });
    return ok && arrived;
}

void frmLEBI_WEB::UpdateToolbarState() {
    applyAddState();
    toolbar()->setEnabled(QStringLiteral("Update"), updateEnabled_);
    setStatus({});
}

void frmLEBI_WEB::applyAddState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addEnabled_ && LevelTree::holdsLevel(current_));
}

void frmLEBI_WEB::nodeClicked(QTreeWidgetItem* node) {
    // The frame lets no move through while a save waits.
    if (!node || !mayLeaveRecord()) return;
    selected_ = node;
    if (TreeView1->currentItem() != node) TreeView1->setCurrentItem(node);
    const QString tag = KeyedItems::tag(node);
    if (tag == CategoryTag) {
        addEnabled_ = true;
        updateEnabled_ = true;
    } else if (tag == RootTag) {
        addEnabled_ = true;
        updateEnabled_ = false;
    }
    const QPointer<frmLEBI_WEB> self(this);
    // Children while it has none; never for a category not yet saved.
    levels_->open(node);
    if (!self) return;
    // The root has no name on the server: the box keeps what it showed.
    const bool arrived = LoadLebiName(KeyedItems::keyId(node));
    if (!self) return;
    showFetched(node, arrived, boxes, 0);
    current_ = node;
    UpdateToolbarState();
}

void frmLEBI_WEB::nodeChecked(QTreeWidgetItem* node) {
    if (!node) return;
    // The new flag goes to the server with the node's next save.
    if (node != selected_) {
        const QPointer<frmLEBI_WEB> self(this);
        nodeClicked(node);
        if (!self) return;
    }
    current_ = node;
    applyAddState();
    setStatus({});
}

void frmLEBI_WEB::toolClicked(const QString& key) {
    if (key == QLatin1String("Add") && toolbar()->isEnabled(key)) addCategory();
}

void frmLEBI_WEB::addCategory() {
    QTreeWidgetItem* parent = current_;
    if (!parent || !LevelTree::holdsLevel(parent)) return;
    QTreeWidgetItem* node = TreeView1->addNode(parent, QString(), NewCategoryText);
    KeyedItems::setTag(node, CategoryTag);
    PickerPictures::setPicture(node, Picture);
    TreeView1->setChecked(node, true);
    parent->setExpanded(true);
    selected_ = node;
    TreeView1->setCurrentItem(node);
    boxes->setText(0, NewCategoryText);
    setShownRecord(node);
    // Saved at once. On success the node has its key, and the status is cleared; a failure
    // stays told, and the node stays marked as not saved (saveEnded) for 保存 to save it again.
    const QPointer<frmLEBI_WEB> self(this);
    const bool saved = SaveLebi(SaveCause::NewRecord);
    if (!self) return;
    // The current node stays: 增加 again adds a sibling.
    updateEnabled_ = true;
    if (saved) {
        UpdateToolbarState();
    } else {
        applyAddState();
        toolbar()->setEnabled(QStringLiteral("Update"), updateEnabled_);
    }
}

void frmLEBI_WEB::saveEnded(SaveCause, SaveRunner::Result) {
    // A category without a key is not on the server: it is marked so until a save gives it its
    // key (the window keeps no modified flag that could tell it otherwise).
    if (QTreeWidgetItem* node = shownRecord(); node && KeyedItems::tag(node) == CategoryTag) {
        const bool unsaved = KeyedItems::key(node).isEmpty();
        QFont font = node->font(0);
        font.setItalic(unsaved);
        node->setFont(0, font);
        node->setToolTip(0, unsaved ? NotSavedTip : QString());
    }
    // A save may have given the current node its key: it can take children from now on.
    applyAddState();
}

bool frmLEBI_WEB::SaveLebi(SaveCause cause) { return save(cause) == SaveRunner::Result::Saved; }

SaveRunner::Result frmLEBI_WEB::saveShown(SaveCause cause) {
    const QPointer<frmLEBI_WEB> self(this);
    const bool saved = SaveLebi(cause);
    if (!self) return SaveRunner::Result::Gone;
    return saved ? SaveRunner::Result::Saved : SaveRunner::Result::Failed;
}

std::optional<SavePlan> frmLEBI_WEB::planSave(SaveCause) {
    QTreeWidgetItem* node = shownRecord();
    if (!node || KeyedItems::tag(node) != CategoryTag) return std::nullopt;
    SavePlan plan(enterprise(), TreeView1, node);
    plan.update(QStringLiteral("lebi"), QString(),
                {{QStringLiteral("P_ID"), KeyedItems::keyId(node->parent())},
                 boxes->field(QStringLiteral("LEBI"), 0),
                 {QStringLiteral("NOTH"), TreeView1->isChecked(node) ? QStringLiteral("True") : QStringLiteral("False")}})
        .rowText(boxes->text(0));
    return plan;
}
