#include "content/frmXIWE_WEB.h"

#include "content/ContentTree.h"
#include "core/SplitterLayout.h"
#include "core/WindowParts.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QPointer>

namespace {
const QString Table = QStringLiteral("xiwe");
const QString NewTitle = QStringLiteral("新添新闻");
constexpr int TextBox = 0;
constexpr int TreeTwips = 3000;

ContentTree::Kind news() {
    ContentTree::Kind kind;
    kind.table = Table;
    kind.ownTag = Table;
    kind.rootLabel = QStringLiteral("新闻");
    kind.rootTicked = false;
    kind.ownersJoin = QStringLiteral(" and (");
    kind.sharedByNumber = true;
    kind.rowsExpanded = false;
    kind.newLabel = NewTitle;
    kind.newTicked = false;
    return kind;
}
} // namespace

frmXIWE_WEB::frmXIWE_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("frmXIWE_WEB"));
    setWindowTitle(QStringLiteral("新闻登记"));
    setFixedSize(Twips::size(9600, 6885));
    WindowParts::keepFixedSingleBorder(this);

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加"), false},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    tree_ = new ContentTree(news(), enterprise(), this);
    // A click on the selected node's label starts editing it.
    tree_->view()->setLabelEdit(true);
    tree_->view()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    connect(tree_, &ContentTree::chosen, this, &frmXIWE_WEB::nodeChosen);

    auto* detail = new QFrame;
    detail->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(TextBox + 1, this);
    boxes->addText(TextBox, detail, QStringLiteral("内容"));

    setPanes(tree_->view(), detail);
    splitter()->setSizes({Twips::pixels(TreeTwips), width()});

    AddAllowed = true; // no effect until a node is clicked
    SaveAllowed = false;
    UpdateToolbarState();
    // The top level is there when the window shows.
    tree_->loadLevel(tree_->root(), 0);
}

void frmXIWE_WEB::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), AddAllowed);
    toolbar()->setEnabled(QStringLiteral("Update"), SaveAllowed);
    setStatus({});
}

bool frmXIWE_WEB::LoadNewsDetail(qint64 id) {
    boxes->setText(TextBox, QString());
    const FieldsQuery query{Table, QStringLiteral("docu,"), QStringLiteral("ID=") + RowFilter::Number(id),
                            QStringLiteral("ID")};
    bool arrived = false;
    const bool ok = query.run(this, enterprise().dataPages(), [this, &arrived](GetHtml& html) {
        boxes->readCells(html, {TextBox});
        arrived = true;
    });
    return ok && arrived;
}

void frmXIWE_WEB::nodeChosen(QTreeWidgetItem* node) {
    // The frame lets no move through while a save waits.
    if (!mayLeaveRecord()) return;
    // News items go beneath a row only.
    AddAllowed = !tree_->isRoot(node);
    SaveAllowed = tree_->isOwn(node);
    const QPointer<frmXIWE_WEB> self(this);
    tree_->open(node);
    if (!self) return;
    const bool arrived = LoadNewsDetail(KeyedItems::keyId(node));
    if (!self) return;
    // An item not yet saved has no text on the server: it is shown with an empty box.
    const bool shown = arrived || KeyedItems::key(node).isEmpty();
    setShownRecord(shown ? node : nullptr);
    SaveAllowed = SaveAllowed && shown && tree_->canSave(node);
    CurrentNode = node;
    UpdateToolbarState();
}

void frmXIWE_WEB::toolClicked(const QString& key) {
    if (key == QLatin1String("Add") && toolbar()->isEnabled(key)) addNews();
}

void frmXIWE_WEB::addNews() {
    if (!CurrentNode || !mayLeaveRecord()) return;
    QTreeWidgetItem* node = tree_->addNew(CurrentNode);
    boxes->setText(TextBox, NewTitle);
    setShownRecord(node);
    // The current node stays: 增加 again adds a sibling.
    SaveAllowed = tree_->canSave(node);
    UpdateToolbarState();
}

std::optional<SavePlan> frmXIWE_WEB::planSave(SaveCause) {
    QTreeWidgetItem* node = shownRecord();
    if (!node || !tree_->canSave(node)) return std::nullopt;
    // The title is the node's label as the user left it; the reply changes only its key.
    return tree_->savePlan(node, {QStringLiteral("DOCU_NO"), node->text(0), QStringLiteral("标题")}, {}, std::nullopt,
                           boxes->field(QStringLiteral("DOCU"), TextBox));
}
