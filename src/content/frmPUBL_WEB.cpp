#include "content/frmPUBL_WEB.h"

#include "core/SplitterLayout.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "editor/LevelTree.h"
#include "platform/KeyedTreeView.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>

#include <optional>

const QString frmPUBL_WEB::Deleted = QStringLiteral("删除成功！！！");
const QString frmPUBL_WEB::NotDeleted = QStringLiteral("删除失败！！！");
const QString frmPUBL_WEB::NoPostRow = QStringLiteral("服务器上没有这个帖子");

QString frmPUBL_WEB::PostNotRead(const QString& reason) { return QStringLiteral("帖子内容没有读到：%1").arg(reason); }

QString frmPUBL_WEB::RepliesNotRead(const QString& reason) {
    return QStringLiteral("帖子的回复没有读到，不能删除：%1").arg(reason);
}

namespace {
const QString RootTag = QStringLiteral("bume");
const QString ForumTag = QStringLiteral("forum");
const QString SharedTag = QStringLiteral("glob");
const QString PostTag = QStringLiteral("publish");
constexpr int PictureKeyRole = Qt::UserRole + 120;
constexpr int TreeTwips = 3600;

// The tree's pictures; the first of the list ("Glob") also marks posts and new forums.
void setPicture(QTreeWidgetItem* node, const QString& key) {
    if (key == QLatin1String("Bume")) node->setIcon(0, Pictures::themed("user-home", QStyle::SP_DirHomeIcon));
    else if (key == QLatin1String("Forum")) node->setIcon(0, Pictures::themed("folder", QStyle::SP_DirIcon));
    else node->setIcon(0, Pictures::themed("network-workgroup", QStyle::SP_DriveNetIcon));
    node->setData(0, PictureKeyRole, key);
}
const QString FirstPicture = QStringLiteral("Glob");

// Only the enterprise's own forums (saved or new) are renamed in the tree: the root, the shared
// forums and the posts keep their labels.
void keepLabel(QTreeWidgetItem* node) { node->setFlags(node->flags() & ~Qt::ItemIsEditable); }

// Whether a reply row's id cell names a row of its own: a whole number above 0. A row without
// one (empty, no number, 0) would become a node whose id reads 0, so that saving it inserts a
// forum and deleting it names no post: it is left out, and the rows after it are listed.
bool isRowId(const QString& cell) {
    bool isNumber = false;
    const qint64 id = CellValue::TrimBlanks(cell).toLongLong(&isNumber);
    return isNumber && id > 0;
}
} // namespace

frmPUBL_WEB::frmPUBL_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("frmPUBL_WEB"));
    setWindowTitle(QStringLiteral("论坛管理"));
    setFixedSize(Twips::size(9600, 6885));

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加"), false},
                {QStringLiteral("Delete"), QStringLiteral("删除"), false},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    TreeView1 = new KeyedTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setCheckBoxes(true);
    TreeView1->setLabelEdit(true);
    levels_ = new LevelTree(TreeView1, [this](QTreeWidgetItem* node, qint64 id) {
        levelFailure_.clear();
        return KeyedItems::tag(node) == RootTag ? LoadForums(node) : LoadPosts(node, id, &levelFailure_);
    });
    connect(TreeView1, &KeyedTreeView::nodeClick, this, &frmPUBL_WEB::nodeClicked);

    auto* pane = new QFrame;
    pane->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(1, this);
    boxes->addText(0, pane, QStringLiteral("内容"))->setReadOnly(true);
    // No watch: the window keeps no modified flag, so closing never asks.

    setPanes(TreeView1, pane);
    splitter()->setSizes({Twips::pixels(TreeTwips), width()});

    UpdateToolbarState();
    QTreeWidgetItem* root = TreeView1->addNode(nullptr, QStringLiteral("0 ID"), QStringLiteral("所有论坛"));
    KeyedItems::setTag(root, RootTag);
    keepLabel(root);
    setPicture(root, QStringLiteral("Bume"));
    root->setExpanded(true);
}

QString frmPUBL_WEB::pictureKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, PictureKeyRole).toString() : QString();
}

QTreeWidgetItem* frmPUBL_WEB::currentNode() const {
    return current_.isValid() ? TreeView1->itemFromIndex(current_) : nullptr;
}

bool frmPUBL_WEB::LoadForums(QTreeWidgetItem* parent) {
    const FieldsQuery query{QStringLiteral("forum"), QStringLiteral("id,forum_name,border_id,noth,"),
                            QStringLiteral("border_id=0 or border_id=") + RowFilter::Number(enterprise().qiyeId()),
                            QStringLiteral("ID")};
    // A forum whose owner is not a number, or a key already in the tree, ends the loading there.
    return query.run(this, enterprise().dataPages(), [this, parent](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        const QString ownerCell = html.GetRowItem();
        const bool published = html.GetRowItem() == QLatin1String("True");
        if (!isRowId(id)) return;
        const std::optional<double> owner = CellValue::NumberValue(ownerCell);
        if (!owner) throw RequestError("forum owner is not a number");
        QTreeWidgetItem* node = TreeView1->addNode(parent, id + QStringLiteral(" FID"), name);
        const bool own = *owner != 0;
        KeyedItems::setTag(node, own ? ForumTag : SharedTag);
        setPicture(node, own ? QStringLiteral("Forum") : QStringLiteral("Glob"));
        if (!own) keepLabel(node);
        TreeView1->setChecked(node, published);
        node->setExpanded(true);
    });
}

bool frmPUBL_WEB::LoadPosts(QTreeWidgetItem* parent, qint64 id, QString* failure) {
    // A forum's top-level posts, or a post's replies.
    const QString filter = KeyedItems::tag(parent) == ForumTag
                               ? QStringLiteral("p_id=0 and forum_id=") + RowFilter::Number(id)
                               : QStringLiteral("P_ID=") + RowFilter::Number(id);
    const FieldsQuery query{QStringLiteral("publish"), QStringLiteral("id,content,"), filter, QStringLiteral("ID")};
    return query.run(this, enterprise().dataPages(), [this, parent](GetHtml& html) {
        const QString postId = html.GetRowItem();
        const QString content = html.GetRowItem();
        if (!isRowId(postId)) return;
        QTreeWidgetItem* node = TreeView1->addNode(parent, postId + QStringLiteral(" PID"), content);
        KeyedItems::setTag(node, PostTag);
        keepLabel(node);
        setPicture(node, FirstPicture);
        node->setExpanded(true);
    }, TableRule::Optional, failure);
}

bool frmPUBL_WEB::ShowPost(qint64 id, QString* failure) {
    // The box shows this post or nothing: the text of the post shown before goes first.
    boxes->setText(0, QString());
    const FieldsQuery query{QStringLiteral("publish"), QStringLiteral("user_name,publish_time,return_num,content,"),
                            QStringLiteral("ID=") + RowFilter::Number(id), QString()};
    std::optional<QString> text;
    QString why;
    const bool ok = query.run(this, enterprise().dataPages(), [&text](GetHtml& html) {
        QStringList lines;
        for (int i = 0; i < 4; ++i) lines.append(html.GetRowItem());
        text = lines.join(QLatin1String("\r\n"));
    }, TableRule::Optional, &why);
    if (ok && text) {
        boxes->setText(0, *text);
        return true;
    }
    if (failure) *failure = ok ? NoPostRow : why;
    return false;
}

void frmPUBL_WEB::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addAllowed_);
    toolbar()->setEnabled(QStringLiteral("Update"), saveAllowed_);
    toolbar()->setEnabled(QStringLiteral("Delete"), deleteAllowed_);
    setStatus({});
}

void frmPUBL_WEB::nodeClicked(QTreeWidgetItem* node) {
    // The frame lets no move through while a save or a delete waits.
    if (!node || !mayLeaveRecord()) return;
    const QPointer<frmPUBL_WEB> self(this);
    const QString tag = KeyedItems::tag(node);
    std::optional<QString> told; // a read the click needed that failed
    // The node the toolbar acts on: 保存 a forum, 删除 a post.
    setShownRecord(node);
    addAllowed_ = tag == RootTag;
    saveAllowed_ = tag == ForumTag;
    deleteAllowed_ = false;
    if (tag == RootTag || tag == ForumTag) {
        levels_->open(node);
    } else if (tag == PostTag) {
        // A post with its replies shown is not deleted from here, nor one whose replies or text
        // were not read: its text would be missing, or another post's.
        const bool repliesShown = node->childCount() > 0;
        bool repliesRead = true;
        if (!repliesShown) {
            levels_->open(node, &repliesRead);
            if (!self) return;
        }
        QString failure;
        const bool postRead = ShowPost(KeyedItems::keyId(node), &failure);
        if (!self) return;
        if (!postRead) told = PostNotRead(failure);
        else if (!repliesRead) told = RepliesNotRead(levelFailure_);
        deleteAllowed_ = !repliesShown && repliesRead && postRead;
    }
    if (!self) return;
    current_ = QPersistentModelIndex(TreeView1->indexFromItem(node));
    UpdateToolbarState();
    if (told) setStatus(*told);
}

void frmPUBL_WEB::toolClicked(const QString& key) {
    if (!toolbar()->isEnabled(key) || isSaving()) return;
    if (key == QLatin1String("Add")) addForum();
    else if (key == QLatin1String("Delete")) DeletePost();
}

void frmPUBL_WEB::addForum() {
    QTreeWidgetItem* parent = currentNode();
    if (!parent || !addAllowed_) return;
    QTreeWidgetItem* node = TreeView1->addNode(parent, QString(), QStringLiteral("新添论坛"));
    KeyedItems::setTag(node, ForumTag);
    setPicture(node, FirstPicture);
    TreeView1->setChecked(node, true);
    parent->setExpanded(true);
    // The new forum is the selected node; CurrentNode stays, so 增加 adds another beside it.
    TreeView1->setCurrentItem(node);
    setShownRecord(node);
    saveAllowed_ = true;
    deleteAllowed_ = false;
    UpdateToolbarState();
}

std::optional<SavePlan> frmPUBL_WEB::planSave(SaveCause) {
    QTreeWidgetItem* node = shownRecord();
    if (!node || !saveAllowed_ || KeyedItems::tag(node) != ForumTag) return std::nullopt;
    SavePlan plan(enterprise(), TreeView1, node);
    plan.update(QStringLiteral("forum"), QString(),
                {{QStringLiteral("BORDER_ID"), enterprise().qiyeId()},
                 SavePlan::enterpriseName(QStringLiteral("BORDER_NAME"), enterprise().qiyeName()),
                 {QStringLiteral("FORUM_NAME"), node->text(0)},
                 {QStringLiteral("NOTH"), TreeView1->isChecked(node) ? QStringLiteral("True") : QStringLiteral("False")}});
    return plan;
}

void frmPUBL_WEB::DeletePost() {
    QTreeWidgetItem* node = shownRecord();
    if (!node || !deleteAllowed_ || KeyedItems::tag(node) != PostTag) return;
    SavePlan plan(enterprise(), TreeView1, node, QStringLiteral(" PID"));
    plan.statusTexts(Deleted, NotDeleted).remove(QStringLiteral("publish"), QString());
    const QPointer<frmPUBL_WEB> self(this);
    const SaveRunner::Result result = runPlan(plan);
    if (!self || result != SaveRunner::Result::Saved) return;
    // The post and its replies are gone, and the tree has selected another node by itself:
    // nothing is deleted until the user clicks a post again. The status keeps the result.
    setShownRecord(nullptr);
    deleteAllowed_ = false;
    toolbar()->setEnabled(QStringLiteral("Delete"), false);
}
