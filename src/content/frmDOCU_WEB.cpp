/*
 * Implements the document register: a ContentTree of the docu table on the left, and tabs of field
 * boxes and a date box on the right. A node click opens the node's level in the tree, then asks
 * for its one row and fills the boxes. AddAllowed and SaveAllowed are recomputed on each click or
 * add and pushed to the toolbar by UpdateToolbarState. CurrentNode is the node that 增加 adds under.
 * planSave hands the tree the title, date and text of the shown record.
 */
#include "content/frmDOCU_WEB.h"

#include "content/ContentTree.h"
#include "core/SplitterLayout.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "editor/DateBox.h"
#include "editor/DetailTabs.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
// Serves as the tree's table, as its own tag, and as the table of the detail query.
const QString Table = QStringLiteral("docu");
const QString NewTitle = QStringLiteral("新添文件");
// Indexes into the CommentsBox + 1 = 11 boxes made in the constructor.
constexpr int ViewsBox = 0;
constexpr int TitleBox = 1;
constexpr int TextBox = 8;
constexpr int CommentsBox = 10;
constexpr int TreeTwips = 3000;

// Describes the tree to ContentTree: table and own tag are both "docu", and the root and new nodes
// start ticked.
ContentTree::Kind documents() {
    ContentTree::Kind kind;
    kind.table = Table;
    kind.ownTag = Table;
    kind.rootLabel = QStringLiteral("所有文件");
    kind.rootTicked = true;
    kind.ownersJoin = QStringLiteral(" and(");
    kind.sharedByNumber = false;
    kind.rowsExpanded = true;
    kind.newLabel = NewTitle;
    kind.newTicked = true;
    return kind;
}
} // namespace

frmDOCU_WEB::frmDOCU_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("frmDOCU_WEB"));
    setWindowTitle(QStringLiteral("文件登记"));
    setFixedSize(Twips::size(9600, 6915));

    // Add and Update start disabled; they wait for a node click.
    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加"), false},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    // A choice in the tree reaches nodeChosen, which loads the detail.
    tree_ = new ContentTree(documents(), enterprise(), this);
    connect(tree_, &ContentTree::chosen, this, &frmDOCU_WEB::nodeChosen);

    TabStrip1 = new DetailTabs;
    boxes = new FieldBoxes(CommentsBox + 1, this);
    // No watch: the window keeps no modified flag, so closing never asks.
    QFrame* basic = TabStrip1->addPage(QStringLiteral("基本"));
    // The view count is shown read-only and is never part of a save plan, nor are the comments.
    boxes->addLine(ViewsBox, basic, QRect(1200, 240, 3600, 360), QStringLiteral("Label1"), QStringLiteral("浏    览"),
                   QRect(240, 285, 900, 300))
        ->setReadOnly(true);
    boxes->addLine(TitleBox, basic, QRect(1200, 720, 3600, 360), QStringLiteral("Label2"), QStringLiteral("标    题"),
                   QRect(240, 765, 900, 300));
    auto* dateLabel = new QLabel(QStringLiteral("日    期"), basic);
    dateLabel->setObjectName(QStringLiteral("Label3"));
    dateLabel->setGeometry(Twips::rect(240, 1245, 900, 300));
    // The date box is not one of the boxes, so clearDetail blanks it on its own.
    DTPicker1 = new DateBox(basic);
    DTPicker1->setGeometry(Twips::rect(1200, 1200, 2000, 360));
    boxes->addText(TextBox, TabStrip1->addPage(QStringLiteral("内容")), QStringLiteral("内容"));
    boxes->addText(CommentsBox, TabStrip1->addPage(QStringLiteral("用户留言")), QStringLiteral("用户留言"));

    setPanes(tree_->view(), TabStrip1);
    splitter()->setSizes({Twips::pixels(TreeTwips), width()});

    AddAllowed = false;
    SaveAllowed = false;
    UpdateToolbarState();
    TabStrip1->setCurrentIndex(0);
    // Nothing is asked for yet: the root's first click loads the top level.
}

void frmDOCU_WEB::UpdateToolbarState() {
    // Each state change also empties the status line.
    toolbar()->setEnabled(QStringLiteral("Add"), AddAllowed);
    toolbar()->setEnabled(QStringLiteral("Update"), SaveAllowed);
    setStatus({});
}

void frmDOCU_WEB::clearDetail() {
    for (const int box : {ViewsBox, TitleBox, TextBox, CommentsBox}) boxes->setText(box, QString());
    DTPicker1->setBlank();
}

bool frmDOCU_WEB::LoadDocuDetail(qint64 id) {
    clearDetail();
    // The callback reads the cells in this column order: views, title, date, text, comments.
    const FieldsQuery query{Table, QStringLiteral("diji,docu_no,ondate,docu,liuy,"),
                            QStringLiteral("ID=") + RowFilter::Number(id), QStringLiteral("ID")};
    bool arrived = false;
    const bool ok = query.run(this, enterprise().dataPages(), [this, &arrived](GetHtml& html) {
        // Reset at the start of each row, so arrived is true only when the last row was read to
        // its end.
        arrived = false;
        boxes->readCells(html, {ViewsBox, TitleBox});
        // A date the box cannot take ends the load here.
        DTPicker1->setCellText(html.GetRowItem());
        boxes->readCells(html, {TextBox, CommentsBox});
        arrived = true;
    });
    // A run that succeeds but sends no row still counts as not arrived.
    return ok && arrived;
}

void frmDOCU_WEB::nodeChosen(QTreeWidgetItem* node) {
    // The frame lets no move through while a save waits.
    if (!mayLeaveRecord()) return;
    AddAllowed = true; // an own document, a shared one and the root all take documents beneath
    SaveAllowed = tree_->isOwn(node);
    // open and the load send requests. If the window is destroyed meanwhile, self turns null and
    // the method stops before touching members.
    const QPointer<frmDOCU_WEB> self(this);
    tree_->open(node);
    if (!self) return;
    const bool arrived = LoadDocuDetail(KeyedItems::keyId(node));
    if (!self) return;
    // A document not yet saved has no fields on the server: its title is its label and its
    // date 增加's, so its save never blanks either.
    showFetched(node, arrived, boxes, TitleBox);
    // Today's date and saving apply only when this node became the shown record.
    const bool shown = shownRecord() == node;
    if (shown && !arrived) DTPicker1->setDate(QDate::currentDate());
    // Saving needs an own node that is shown and that the tree will save.
    SaveAllowed = SaveAllowed && shown && tree_->canSave(node);
    CurrentNode = node;
    UpdateToolbarState();
}

void frmDOCU_WEB::toolClicked(const QString& key) {
    // The key must still be enabled, so a stale Add click does nothing.
    if (key == QLatin1String("Add") && toolbar()->isEnabled(key)) addDocument();
}

void frmDOCU_WEB::addDocument() {
    // A node must have been clicked, and the frame must let the shown record go.
    if (!CurrentNode || !mayLeaveRecord()) return;
    QTreeWidgetItem* node = tree_->addNew(CurrentNode);
    clearDetail();
    // A new document starts with a view count of 0.
    boxes->setText(ViewsBox, QStringLiteral("0"));
    boxes->setText(TitleBox, NewTitle);
    DTPicker1->setDate(QDate::currentDate());
    // The new node becomes the shown record, so 保存 writes it.
    setShownRecord(node);
    // The current node stays: 增加 again adds a sibling.
    SaveAllowed = tree_->canSave(node);
    UpdateToolbarState();
}

// Nothing is saved when no record is shown or the tree refuses it. DOCU_NO comes from the title
// box, ONDATE from the date box under the label 日期, and DOCU from the text box.
std::optional<SavePlan> frmDOCU_WEB::planSave(SaveCause) {
    QTreeWidgetItem* node = shownRecord();
    if (!node || !tree_->canSave(node)) return std::nullopt;
    return tree_->savePlan(node, boxes->field(QStringLiteral("DOCU_NO"), TitleBox),
                           {SavePlan::Field{QStringLiteral("ONDATE"), DTPicker1->wireText(), QStringLiteral("日期")}},
                           boxes->text(TitleBox), boxes->field(QStringLiteral("DOCU"), TextBox));
}
