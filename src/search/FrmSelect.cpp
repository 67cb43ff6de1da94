/*
 * Builds and runs the product search window. A tab strip switches among four frames (category
 * tree, product text search, enterprise search and brand search) beside one paged result list.
 * Every way of listing products ends in StartProductList with a condition string built by the
 * static helpers; the three 查找 buttons first check that the typed texts can be sent. A
 * right-button release on a result records its name, enterprise and brand in clicked_ and
 * App::Selection before the context menu pops up, so the menu actions and the detail windows read
 * that state. The detail windows that were shown are flagged, so the destructor unloads those
 * still loaded.
 */
#include "search/FrmSelect.h"

#include "core/net/SendCheck.h"

#include "catalogue/PickerPictures.h"
#include "core/AppState.h"
#include "core/FixedBorder.h"
#include "core/SplitterLayout.h"
#include "core/WindowParts.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/net/SendCheck.h"
#include "editor/EditorOpening.h"
#include "editor/EditorToolbar.h"
#include "editor/PagedListPane.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/frmGetXIMUX.h"
#include "platform/Dialogs.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"
#include "search/SearchResultRow.h"
#include "search/frmGetCYXXX.h"
#include "search/frmGetQYXXX.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// It is used twice: for the splitter's first share, and for the column width of the enterprise and
// brand lists.
constexpr int TabsTwips = 3600;  // the tab strip's width when the window opens
// This margin is applied on all four sides of the three search frames.
constexpr int FrameMarginTwips = 120; // between a frame's edge and its controls

// The tags tell the tree's nodes apart in TreeView1_MouseDown. The root ignores presses, a
// first-level node loads its children once and lists its products, and a second-level node only
// lists its products.
const QString RootTag = QStringLiteral("haye");
const QString FirstLevelTag = QStringLiteral("lebi1");
const QString SecondLevelTag = QStringLiteral("lebi2");
// This is the prefix of every product-list condition and of the product text search; the
// enterprise and brand searches go without it.
const QString Published = QStringLiteral("NOTH=TRUE");

// This function-local static is built on first use with frmGetXIMUX and is shared by every
// FrmSelect. setProductDetails overwrites it, so later menu clicks open the replacement.
DetailWindow& productDetailsHook() {
    static DetailWindow window = DetailWindow::of<frmGetXIMUX>();
    return window;
}
} // namespace

// Conditions ------------------------------------------------------------------------------

QString FrmSelect::CategoryCondition(qint64 categoryId) {
    return Published + QStringLiteral(" AND LEBI_ID=") + RowFilter::Number(categoryId);
}
QString FrmSelect::EnterpriseCondition(qint64 qiyeId) {
    return Published + QStringLiteral(" AND QIYE_ID=") + RowFilter::Number(qiyeId);
}
QString FrmSelect::BrandCondition(qint64 chyeId) {
    return Published + QStringLiteral(" AND CHYE_ID=") + RowFilter::Number(chyeId);
}
QString FrmSelect::SameNameCondition(const QString& name) {
    // The name goes through CellValue::TrimBlanks before RowFilter::Text, so blanks around the
    // clicked name are not part of the compared text.
    return Published + QStringLiteral(" AND XIMU=") + RowFilter::Text(CellValue::TrimBlanks(name));
}

// columns[i] is paired with boxes[i], so boxes needs at least as many entries as columns, and the
// typed text is used untrimmed. Example: columns {ximu, lebi, shxi}, boxes "茶", "", "" and
// published set give NOTH=TRUE and ximu like, followed by RowFilter::Text of %茶%.
QString FrmSelect::ContainsCondition(const QStringList& columns, const QList<QLineEdit*>& boxes, bool published) {
    QStringList parts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString typed = boxes[i]->text();
        if (!typed.isEmpty())
            parts << columns[i] + QStringLiteral(" like ") +
                         RowFilter::Text(QLatin1Char('%') + typed + QLatin1Char('%'));
    }
    // It returns before the prefix is added, so a search with every box empty never becomes the
    // bare published test; callers read an empty result as nothing to search.
    if (parts.isEmpty()) return {};
    if (published) parts.prepend(Published);
    return parts.join(QStringLiteral(" and "));
}

// The field name handed to SendCheck comes from each box's "label" property, set in
// makeSearchFrame, and all the pairs are judged in one call.
bool FrmSelect::Sendable(const QList<QLineEdit*>& boxes) {
    TextsToSend texts;
    for (const QLineEdit* box : boxes) texts.append({SendCheck::FieldName(box->property("label").toString()), box->text()});
    return SendCheck::Sendable(texts, SendCheck::Action::Search);
}

QString FrmSelect::UnsendableMessage(const QString& field, const QString& character) {
    return SendCheck::Message(field, character, SendCheck::Action::Search);
}

// This replaces the shared hook for every window, because the menu reads it on each trigger.
void FrmSelect::setProductDetails(DetailWindow window) { productDetailsHook() = std::move(window); }
const DetailWindow& FrmSelect::productDetails() { return productDetailsHook(); }

// Loading -----------------------------------------------------------------------------------

FrmSelect::FrmSelect(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("商品检索"));

    Toolbar1 = new EditorToolbar({{QStringLiteral("Exit"), QStringLiteral("退出")}}, this);
    connect(Toolbar1, &EditorToolbar::clicked, this, [this](const QString& key) {
        if (key == QLatin1String("Exit")) WindowParts::closeWindow(this);
    });

    // The result list, read page by page; its more button lies in its lower right corner.
    results_ = new PagedListPane(
        PagedList{.table = QStringLiteral("XIMU"),
                  .fields = SearchResultRow::FieldList,
                  .filter = QString(),
                  .pageSize = App::Settings.ListPageSize},
        [this] { return enterprise_.dataPages(); },
        [this](GetHtml& html, KeyedListView* list) { SearchResultRow::add(html, list, results_->currentPage()); },
        this, PagedListPane::NextButton{.widthTwips = 270, .heightTwips = 255, .pointSize = 9, .floatingPointTip = true});
    ListView1 = results_->list();
    Command5 = results_->nextButton();
    ListView1->header()->setStretchLastSection(false);

    // makeTabs runs here and creates the tree, ListView2 and ListView3, which the code below
    // configures, so it must come first.
    Splitter = new SplitterLayout(makeTabs(), ListView1);
    Splitter->setContentsMargins(Twips::pixels(4), 0, Twips::pixels(4), 0);
    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);
    // A page or count of the results not read is told in the status bar.
    connect(results_, &PagedListPane::readFailed, StatusBar1, [this](const QString& text) { StatusBar1->showMessage(text); });
    resize(sizeHint());
    // The sizes are set after resize, so the split divides a known width: 3600 twips to the tabs
    // and 9570 − 3600 = 5970 to the results.
    Splitter->setSizes({Twips::pixels(TabsTwips), Twips::pixels(WidthTwips - TabsTwips)});
    FixedBorder::keep(this);

    mnuGetx = new QMenu(QStringLiteral("X"), this);
    mnuGetx->setObjectName(QStringLiteral("mnuGetx"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* action = mnuGetx->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuXimux = item("mnuXimux", QStringLiteral("商品详细内容"));
    mnuCyxxx = item("mnuCyxxx", QStringLiteral("品牌详细内容"));
    mnuQyxxx = item("mnuQyxxx", QStringLiteral("企业详细内容"));
    mnuGetx->addSeparator();
    mnuSameName = item("mnuSameName", QStringLiteral("同名商品目录"));
    mnuSameChye = item("mnuSameChye", QStringLiteral("同品牌商品"));
    mnuSameQiye = item("mnuSameQiye", QStringLiteral("同企业商品"));
    mnuGetx->addSeparator();
    mnuAddGohu = item("mnuAddGohu", QStringLiteral("添加新订单"));
    // productDetails() is read at each trigger rather than captured here, so a later
    // setProductDetails takes effect.
    connect(mnuXimux, &QAction::triggered, this, [this] { showDetails(productDetails(), productShown_); });
    connect(mnuCyxxx, &QAction::triggered, this,
            [this] { showDetails(DetailWindow::of<frmGetCYXXX>(), producerShown_); });
    connect(mnuQyxxx, &QAction::triggered, this,
            [this] { showDetails(DetailWindow::of<frmGetQYXXX>(), enterpriseShown_); });
    // These actions use clicked_, which the last right click filled in ListView1_MouseUp.
    connect(mnuSameName, &QAction::triggered, this, [this] { StartProductList(SameNameCondition(clicked_.name)); });
    connect(mnuSameChye, &QAction::triggered, this, [this] { StartProductList(BrandCondition(clicked_.chyeId)); });
    connect(mnuSameQiye, &QAction::triggered, this, [this] { StartProductList(EnterpriseCondition(clicked_.qiyeId)); });
    connect(mnuAddGohu, &QAction::triggered, this, &FrmSelect::addOrder);

    // The lists' columns.
    SearchResultRow::addColumns(ListView1);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(true);
    // With the indicator at -1 and sorting left off, the rows keep their arrival order until the
    // first header click turns sorting on.
    ListView1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // A click on a header sorts by its column as text: ascending, or the other way round when
    // the list is sorted by that column already. Rows that arrive later join in order.
    connect(ListView1->header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (!ListView1->isSortingEnabled()) ListView1->setSortingEnabled(true);
    });
    // The enterprise and brand lists: one column as wide as the list less 60 twips. The list's
    // width at the opening is the tab strip's less its frame's border and margins.
    for (KeyedListView* list : {ListView2, ListView3}) {
        auto* frame = static_cast<QFrame*>(list->parentWidget());
        const QMargins margins = frame->layout()->contentsMargins();
        const int width = Twips::pixels(TabsTwips) - 2 * frame->frameWidth() - margins.left() - margins.right();
        list->setColumns({QStringLiteral("名称")});
        list->header()->setStretchLastSection(false);
        list->setColumnWidth(0, width - Twips::pixels(60));
    }
    // The press position is kept because the menu belongs to the row that was pressed, not to the
    // row under the release.
    connect(ListView1, &KeyedListView::mousePressed, this,
            [this](QMouseEvent* e) { pressed_ = ListView1->indexAt(e->position().toPoint()); });
    connect(ListView1, &KeyedListView::mouseReleased, this, &FrmSelect::ListView1_MouseUp);

    // The category tree: the industry at its root, the top-level categories under it.
    QTreeWidgetItem* root = TreeView1->addNode(nullptr, QString(), App::Login.HayeName);
    // The root gets the first picture key and its tag; its own key is empty, and presses on it are
    // ignored.
    PickerPictures::setPicture(root, PickerPictures::keys().value(0));
    KeyedItems::setTag(root, RootTag);
    // Parent id 0 asks for the top-level categories.
    LoadLebiNodes(root, 0, FirstLevelTag);
    root->setExpanded(true);

    Command5->hide();
    // This is called by hand because the currentChanged connection is made after the tabs are
    // added, so the first tab's selection was never delivered; the call hides frames 1 to 3.
    TabStrip1_Click(0);
}

FrmSelect::~FrmSelect() {
    // The detail windows shown from here that are still loaded go with the window.
    if (productShown_ && productDetails()) productDetails().unload();
    if (enterpriseShown_) WindowRegistry::unload<frmGetQYXXX>();
    if (producerShown_) WindowRegistry::unload<frmGetCYXXX>();
}

QSize FrmSelect::sizeHint() const { return Twips::size(WidthTwips, HeightTwips); }

// Frames are appended to FraStep in tab order, so a tab's index is also its frame's index in
// TabStrip1_Click.
QWidget* FrmSelect::makeTabs() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabStrip1 = new QTabBar;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char* caption : {"类别", "商品", "企业", "品牌"}) TabStrip1->addTab(QString::fromUtf8(caption));
    layout->addWidget(TabStrip1);

    auto* tree = new QFrame;
    tree->setObjectName(QStringLiteral("FraStep0"));
    auto* treeLayout = new QVBoxLayout(tree);
    TreeView1 = new KeyedTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setRootIsDecorated(true);
    treeLayout->addWidget(TreeView1);
    FraStep << tree;
    // The product search has no list of its own; its results go to ListView1.
    FraStep << makeSearchFrame(1, TxtField1,
                               {QStringLiteral("名    称"), QStringLiteral("类    别"), QStringLiteral("属    性")},
                               Command1, nullptr);
    FraStep << makeSearchFrame(2, TxtField2, {QStringLiteral("名    称"), QStringLiteral("地    址")}, Command2,
                               &ListView2);
    FraStep << makeSearchFrame(3, TxtField3, {QStringLiteral("名    称"), QStringLiteral("介    绍")}, Command3,
                               &ListView3);
    for (QFrame* frame : FraStep) {
        frame->setFrameShape(QFrame::StyledPanel);
        // Each frame gets the whole stretch, and since only one is shown at a time it fills the
        // pane.
        layout->addWidget(frame, 1);
    }

    connect(TabStrip1, &QTabBar::currentChanged, this, &FrmSelect::TabStrip1_Click);
    connect(TreeView1, &KeyedTreeView::nodePress, this, [this](QTreeWidgetItem* node) { TreeView1_MouseDown(node); });
    connect(Command1, &QPushButton::clicked, this, &FrmSelect::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmSelect::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmSelect::Command3_Click);
    // A release over an enterprise or a brand lists its products; over empty space nothing.
    connect(ListView2, &KeyedListView::mouseReleased, this, [this](QMouseEvent* e) {
        // QTreeWidget::itemAt is named explicitly because KeyedListView's own itemAt takes a row
        // number; the item's key id is the enterprise's id.
        if (QTreeWidgetItem* item = ListView2->QTreeWidget::itemAt(e->position().toPoint()))
            StartProductList(EnterpriseCondition(KeyedItems::keyId(item)));
    });
    connect(ListView3, &KeyedListView::mouseReleased, this, [this](QMouseEvent* e) {
        if (QTreeWidgetItem* item = ListView3->QTreeWidget::itemAt(e->position().toPoint()))
            StartProductList(BrandCondition(KeyedItems::keyId(item)));
    });
    return pane;
}

// Boxes are appended in label order and later paired by index with the columns the Click handler
// passes, so labels and columns must keep the same order. find and list are out-parameters, and a
// null list leaves a stretch under the button instead.
QFrame* FrmSelect::makeSearchFrame(int index, QList<QLineEdit*>& boxes, const QStringList& labels,
                                   QPushButton*& find, KeyedListView** list) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("FraStep%1").arg(index));
    auto* layout = new QVBoxLayout(frame);
    const int margin = Twips::pixels(FrameMarginTwips);
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* form = new QFormLayout;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("TxtField%1_%2").arg(index).arg(i));
        box->setProperty("label", labels[i]);
        boxes << box;
        form->addRow(labels[i], box);
    }
    layout->addLayout(form);
    find = new QPushButton(QStringLiteral("查找"));
    find->setObjectName(QStringLiteral("Command%1").arg(index));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(find);
    layout->addLayout(buttons);
    if (list) {
        *list = new KeyedListView;
        (*list)->setObjectName(QStringLiteral("ListView%1").arg(index));
        layout->addWidget(*list, 1);
    } else {
        layout->addStretch(1);
    }
    return frame;
}

// Requests ----------------------------------------------------------------------------------

bool FrmSelect::LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId, const QString& tag) {
    // Each reply row is read as id then name, the order of the field list. The node's key is the
    // id followed by " XID", and its tag records its level. TreeView1_MouseDown calls this only
    // for a node that has no children yet.
    const FieldsQuery query{QStringLiteral("LEBI"), QStringLiteral("id,lebi,"),
                            QStringLiteral("P_ID=") + RowFilter::Number(parentId), {},
                            QStringLiteral("login/_vti_detail_field_s.asp")};
    return query.run(this, enterprise_.dataPages(), [&](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        QTreeWidgetItem* node = TreeView1->addNode(parent, id + QStringLiteral(" XID"), name);
        PickerPictures::setPicture(node, QStringLiteral("Lebi"));
        KeyedItems::setTag(node, tag);
    });
}

namespace {
// A list of enterprises or brands: key id + " ID", the name, the picture.
bool FindList(QObject* window, const QString& base, KeyedListView* list, const FieldsQuery& query,
              const QString& picture) {
    // Rows are appended: each id and name pair becomes an item keyed id + " ID", with the name as
    // its one column. Callers clear the list first.
    return query.run(window, base, [&](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        PickerPictures::setPicture(list->addItem(id + QStringLiteral(" ID"), {name}), picture);
    });
}
} // namespace

bool FrmSelect::FindQiyeList(const QString& condition) {
    return FindList(this, enterprise_.dataPages(), ListView2,
                    {QStringLiteral("QYXX"), QStringLiteral("id,qiye,"), condition, {},
                     QStringLiteral("login/_vti_detail_field_s.asp")},
                    QStringLiteral("Qyxx"));
}

bool FrmSelect::FindChyeList(const QString& condition) {
    // No page is given here, unlike the enterprise query, so FieldsQuery's page member keeps its
    // default.
    return FindList(this, enterprise_.dataPages(), ListView3,
                    {QStringLiteral("mumu"), QStringLiteral("id,ximu,"), condition, {}},
                    QStringLiteral("Ximu"));
}

void FrmSelect::StartProductList(const QString& condition) {
    // What the status bar said of the list before is not said of the new one.
    StatusBar1->clearMessage();
    results_->restart(condition);
}

QString FrmSelect::currentCondition() const { return results_->filter(); }
int FrmSelect::currentPage() const { return results_->currentPage(); }
int FrmSelect::pageCount() const { return results_->pageCount(); }

// The user ----------------------------------------------------------------------------------

void FrmSelect::TabStrip1_Click(int tab) {
    for (QFrame* frame : FraStep) frame->hide();
    if (tab >= 0 && tab < FraStep.size()) FraStep[tab]->show();
}

void FrmSelect::TreeView1_MouseDown(QTreeWidgetItem* node) {
    const QString tag = KeyedItems::tag(node);
    // A press on the root, or on no node, starts nothing.
    if (!node || tag == RootTag) return;
    const qint64 id = KeyedItems::keyId(node);
    if (tag == FirstLevelTag) {
        ListView1->clearItems();
        // Children are loaded once, on the first press; later presses only list the products
        // again.
        if (node->childCount() == 0) {
            LoadLebiNodes(node, id, SecondLevelTag);
            node->setExpanded(true);
        }
        StartProductList(CategoryCondition(id));
    } else if (tag == SecondLevelTag) {
        // Second-level nodes load no children.
        StartProductList(CategoryCondition(id));
    }
}

void FrmSelect::Command1_Click() {
    // A text that cannot be sent is refused before anything changes.
    if (!Sendable(TxtField1)) return;
    ListView1->clearItems();
    const QString condition = ContainsCondition({QStringLiteral("ximu"), QStringLiteral("lebi"), QStringLiteral("shxi")},
                                                TxtField1, true);
    // All boxes empty: only the list is emptied; the earlier condition and its more button stay.
    if (!condition.isEmpty()) StartProductList(condition);
}

// The enterprise search uses no published test, and the list is cleared first, so empty boxes
// leave it empty.
void FrmSelect::Command2_Click() {
    if (!Sendable(TxtField2)) return;
    ListView2->clearItems();
    const QString condition = ContainsCondition({QStringLiteral("qiye"), QStringLiteral("dizh")}, TxtField2, false);
    if (!condition.isEmpty()) FindQiyeList(condition);
}

void FrmSelect::Command3_Click() {
    if (!Sendable(TxtField3)) return;
    ListView3->clearItems();
    const QString condition = ContainsCondition({QStringLiteral("ximu"), QStringLiteral("jish")}, TxtField3, false);
    if (!condition.isEmpty()) FindChyeList(condition);
}

void FrmSelect::ListView1_MouseUp(QMouseEvent* event) {
    // Only a right-button release after a press on a row opens the menu, and the row is the
    // pressed one even if the pointer has moved.
    if (!pressed_.isValid() || event->button() != Qt::RightButton) return;
    QTreeWidgetItem* result = ListView1->topLevelItem(pressed_.row());
    if (!result) return;
    using R = SearchResultRow;
    // The selection state goes to the window the menu opens; a cell that is no number gives 0.
    clicked_ = {result->text(R::Name), CellValue::ValInt(result->text(R::EnterpriseId)),
                CellValue::ValInt(result->text(R::BrandId))};
    // These are written before the popup, so the detail windows and the order editor opened from
    // the menu read this row.
    App::Selection.SelQiyeName = result->text(R::Enterprise);
    App::Selection.SelQiyeId = clicked_.qiyeId;
    App::Selection.SelChyeId = clicked_.chyeId;
    App::Selection.SelXimuId = KeyedItems::keyId(result);
    mnuGetx->popup(event->globalPosition().toPoint());
}

// show runs the detail window modally, and this window can be destroyed meanwhile; the QPointer
// keeps the flag from being written into a destroyed object. An empty DetailWindow shows nothing
// and sets no flag.
void FrmSelect::showDetails(const DetailWindow& window, bool& shown) {
    if (!window) return;
    const QPointer<FrmSelect> alive(this);
    window.show();
    if (alive) shown = true;
}

void FrmSelect::addOrder() {
    // The new order goes to the result's enterprise as read from the window's server, for the
    // enterprise the window was opened for: after a login as another, or with an editor open for
    // another enterprise or server, no order is started and a box says why.
    if (!enterprise_.confirm()) return;
    EditorOpening::showFor<FrmGOHU_JH>(enterprise_, [] { App::Selection.SelGohuId = 0; });
}
