/*
 * Runs an order search window whose captions, tables, query conditions and behaviour all come from
 * an OrderListKind. The window has a tab pane with a date range, a partner box and a partner list,
 * beside an order list with check boxes. Order and partner lists are loaded from the service
 * through FieldsQuery, each only after enterprise_.confirm() passes. A mouse press on either list
 * remembers the row and writes the selected order or partner into App::Selection. The release, for
 * that same row, fills the partner box, enables toolbar buttons or pops up the context menu, and a
 * left double-click opens the order or lists the partner's orders.
 */
#include "orders/OrderQueryWindow.h"

#include "content/frmPeer.h"
#include "core/AppState.h"
#include "core/FixedBorder.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/net/SendCheck.h"
#include "editor/EditorOpening.h"
#include "editor/EditorToolbar.h"
#include "editor/FieldBoxes.h"
#include "orders/CheckedDatePicker.h"
#include "orders/FrmGOHU_JH.h"
#include "platform/KeyedListView.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {
// The width a list keeps free beside its first column.
constexpr int ColumnMarginTwips = 60;
// The starting width of the search pane; the order list gets the rest of the window.
constexpr int PaneWidthTwips = 2250;
// Columns of the order list, in the order LoadOrderList reads the service's cells; PartnerId is
// hidden and feeds App::Selection.SelQiyeId.
enum OrderCell { Number = 0, Date = 1, Partner = 2, PartnerId = 3 };

// Every label and picker of the pane shares the left edge 120 and width 1905 twips; only the top
// differs.
QLabel* label(QWidget* frame, const char* name, const QString& text, int top) {
    auto* l = new QLabel(text, frame);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(Twips::rect(120, top, 1905, 240));
    return l;
}

CheckedDatePicker* datePicker(QWidget* frame, const char* name, int top) {
    auto* p = new CheckedDatePicker(frame);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(Twips::rect(120, top, 1905, 330));
    return p;
}
} // namespace

OrderQueryWindow::OrderQueryWindow(const OrderListKind& listKind, QWidget* parent) : QWidget(parent), kind(listKind) {
    setWindowTitle(kind.caption);
    // The size has to be set before the splitter is placed, since its initial sizes are taken from
    // width().
    resize(sizeHint());
    FixedBorder::keep(this);

    ImageList2 = {
        {QStringLiteral("Lebi"), Pictures::themed("folder", QStyle::SP_DirIcon)},
        {QStringLiteral("Gohu"), Pictures::themed("x-office-document", QStyle::SP_FileIcon)},
        {QStringLiteral("Dihu"), Pictures::themed("text-x-generic", QStyle::SP_FileDialogDetailedView)},
        {QStringLiteral("Qyxx"), Pictures::themed("system-users", QStyle::SP_DirHomeIcon)},
        {QStringLiteral("Xixi"), Pictures::themed("mail-message", QStyle::SP_MessageBoxInformation)},
    };

    Toolbar1 = new EditorToolbar(kind.toolbar, this);
    for (const EditorToolbar::Button& b : kind.toolbar) Toolbar1->button(b.key)->setToolTip(b.caption);
    connect(Toolbar1, &EditorToolbar::clicked, this, &OrderQueryWindow::toolClicked);

    TabStrip1 = new QTabWidget;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    FraStep0 = new QWidget;
    FraStep0->setObjectName(QStringLiteral("FraStep0"));
    TabStrip1->addTab(FraStep0, QStringLiteral("订单"));

    Command1 = new QPushButton(QStringLiteral("搜索"), FraStep0);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::rect(120, 120, 1035, 345));
    connect(Command1, &QPushButton::clicked, this, &OrderQueryWindow::Search);
    Label1 = label(FraStep0, "Label1", QStringLiteral("订单日期>="), 600);
    DTPickerFrom = datePicker(FraStep0, "DTPickerFrom", 840);
    Label7 = label(FraStep0, "Label7", QStringLiteral("订单日期<="), 1260);
    DTPickerTo = datePicker(FraStep0, "DTPickerTo", 1500);
    Label12 = label(FraStep0, "Label12", kind.partnerLabel, 1920);
    TxtFields = new QLineEdit(FraStep0);
    TxtFields->setObjectName(QStringLiteral("TxtFields"));
    TxtFields->setGeometry(Twips::rect(120, 2160, 1905, 330));
    // Tag "0" marks the box as holding a typed name rather than a partner picked from ListView2;
    // searchCondition receives that tag.
    FieldBoxes::setTagOf(TxtFields, QStringLiteral("0"));
    // A partner name typed or changed is no longer the partner taken from the list.
    connect(TxtFields, &QLineEdit::textChanged, this, [this] { FieldBoxes::setTagOf(TxtFields, QStringLiteral("0")); });
    Command2 = new QPushButton(QStringLiteral("▼"), FraStep0);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Placed over the right end of the partner box: its left edge is the box's right edge less 330
    // twips.
    Command2->setGeometry(Twips::rect(120 + 1905 - 330, 2182, 300, 285));
    connect(Command2, &QPushButton::clicked, this, &OrderQueryWindow::ListPartners);
    ListView2 = new KeyedListView(FraStep0);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setGeometry(Twips::rect(120, 2580, 1905, kind.partnerListHeightTwips));

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Each order's check box shows the flag cell read with the row.
    ListView1->setCheckBoxes(true);

    for (KeyedListView* view : {ListView1, ListView2}) {
        view->header()->setStretchLastSection(false);
        // The viewport filter catches double-clicks (eventFilter); presses and releases come
        // through the view's own signals.
        view->viewport()->installEventFilter(this);
        connect(view, &KeyedListView::mousePressed, this, [this, view](QMouseEvent* e) { pressed(view, e); });
        connect(view, &KeyedListView::mouseReleased, this, [this, view](QMouseEvent* e) { released(view, e); });
    }

    mnuGetx = new QMenu(this);
    mnuGetx->setObjectName(QStringLiteral("mnuGetx"));
    // Each menu item is followed by a separator, and its action is wired to the given member
    // command.
    const auto item = [this](const char* name, const QString& caption, void (OrderQueryWindow::*command)()) {
        QAction* a = mnuGetx->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, command);
        mnuGetx->addSeparator();
        return a;
    };
    // Only kinds that add orders get this item; released() tests the pointer before enabling it.
    if (kind.addsOrders) mnuGOHU_JH = item("mnuGOHU_JH", QStringLiteral("添加新订单"), &OrderQueryWindow::AddOrder);
    mnuListGOHU = item("mnuListGOHU", QStringLiteral("查看订单列表"), &OrderQueryWindow::ListPartnerOrders);
    mnuDetailGOHU = item("mnuDetailGOHU", QStringLiteral("查看订单明细"), &OrderQueryWindow::OpenOrder);
    mnuPeer = item("mnuPeer", QStringLiteral("发送消息"), &OrderQueryWindow::SendMessage);

    Splitter = new SplitterLayout(TabStrip1, ListView1);
    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);
    // The pane keeps PaneWidthTwips, and the list takes the remaining width less the splitter
    // handle.
    Splitter->setSizes({Twips::pixels(PaneWidthTwips), width() - Twips::pixels(PaneWidthTwips) - Splitter->handleWidth()});

    DTPickerFrom->setDate(QDate::currentDate());
    DTPickerTo->setDate(QDate::currentDate());
    // Comes last because the first column's width is derived from the splitter's sizes.
    SetupListColumns();
}

QSize OrderQueryWindow::sizeHint() const { return Twips::size(9570, 6885); }

void OrderQueryWindow::SetupListColumns() {
    ListView1->setColumns({QStringLiteral("订单号"), QStringLiteral("日期"), kind.partnerLabel, QString()});
    // The first column takes the list pane's width less the margin, clamped at 0 for a pane
    // narrower than the margin; the date and partner columns are fixed.
    ListView1->setColumnWidth(Number, std::max(0, Splitter->sizes().value(1) - Twips::pixels(ColumnMarginTwips)));
    ListView1->setColumnWidth(Date, Twips::pixels(1000));
    ListView1->setColumnWidth(Partner, Twips::pixels(4000));
    ListView1->setColumnHidden(PartnerId, true);
    ListView2->setColumns({QString()});
    ListView2->setColumnWidth(0, ListView2->width() - Twips::pixels(ColumnMarginTwips));
}

bool OrderQueryWindow::LoadOrderList(const QString& condition) {
    const FieldsQuery query{kind.orderTable, kind.orderFields, condition, kind.orderSort};
    return query.run(this, enterprise_.dataPages(), [this](GetHtml& html) {
        // Each service row starts with the order's id, kept as "<id> ID" for the item key, then
        // the four cells, then a flag that is set only for "True". Reading them in another order
        // would shift every cell.
        const QString key = html.GetRowItem() + QStringLiteral(" ID");
        QStringList texts;
        for (int cell = Number; cell <= PartnerId; ++cell) texts << html.GetRowItem();
        const bool flag = html.GetRowItem() == QLatin1String("True");
        QTreeWidgetItem* row = ListView1->addItem(key, texts);
        row->setIcon(0, ImageList2.value(kind.orderPicture));
        ListView1->setChecked(row, flag);
    });
}

bool OrderQueryWindow::LoadPartnerList() {
    // Partners are limited to this enterprise by appending its id to the kind's filter.
    const FieldsQuery query{kind.partnerView, kind.partnerFields,
                            kind.partnerFilter + RowFilter::Number(enterprise_.qiyeId()), QString()};
    return query.run(this, enterprise_.dataPages(), [this](GetHtml& html) {
        const QString key = html.GetRowItem() + QStringLiteral(" ID");
        QTreeWidgetItem* row = ListView2->addItem(key, {html.GetRowItem()});
        row->setIcon(0, ImageList2.value(kind.partnerPicture));
    });
}

void OrderQueryWindow::Search() {
    // Each command that reaches the service or an editor first asks enterprise_.confirm(); a
    // refusal returns before anything changes.
    if (!enterprise_.confirm()) return;
    // A partner name GBK cannot carry is refused before anything is sent; the list stays.
    if (!SendCheck::Sendable({{SendCheck::FieldName(kind.partnerLabel), TxtFields->text()}}, SendCheck::Action::Search))
        return;
    // The tag passes either "0" for a typed name or the key of a partner picked from the list.
    const QString condition = kind.searchCondition(enterprise_.qiyeId(), DTPickerFrom->date(), DTPickerTo->date(),
                                                   FieldBoxes::tagOf(TxtFields), TxtFields->text());
    // The list is cleared only after the checks above have passed.
    ListView1->clearItems();
    LoadOrderList(condition);
}

void OrderQueryWindow::ListPartners() {
    if (!enterprise_.confirm()) return;
    ListView2->clearItems();
    LoadPartnerList();
}

void OrderQueryWindow::ListPartnerOrders() {
    if (!enterprise_.confirm()) return;
    ListView1->clearItems();
    // SelQiyeId is the partner last pressed in either list.
    LoadOrderList(kind.partnerOrdersCondition(enterprise_.qiyeId(), App::Selection.SelQiyeId));
}

void OrderQueryWindow::OpenOrder() {
    // An editor loaded now would save the order of this list's enterprise under the login of
    // another.
    if (!enterprise_.confirm()) return;
    // For a kind with no editor, this does nothing after the check.
    if (kind.openEditor) kind.openEditor(enterprise_);
}

void OrderQueryWindow::AddOrder() {
    // A new purchase order to the partner pressed last: an open editor comes forward unchanged,
    // unless it works for another enterprise or on another server (a box asks to close it).
    if (!enterprise_.confirm()) return;
    EditorOpening::showFor<FrmGOHU_JH>(enterprise_, [] { App::Selection.SelGohuId = 0; });
}

void OrderQueryWindow::SendMessage() { WindowRegistry::show<frmPeer>(); }

void OrderQueryWindow::toolClicked(const QString& key) {
    if (key == QLatin1String("Exit")) close();
    else if (!kind.webShop) return; // the sales list's "List", "Add" and "Xixi" have no action
    else if (key == QLatin1String("List")) ListPartnerOrders();
    else if (key == QLatin1String("Detail")) OpenOrder();
}

QTreeWidgetItem* OrderQueryWindow::remembered(const KeyedListView* view) const {
    // A persistent index becomes invalid when its row is removed. A release after the list was
    // reloaded, or on a different list than the press, therefore finds no row.
    if (!remembered_.isValid() || remembered_.model() != view->model()) return nullptr;
    return view->itemFromIndex(remembered_);
}

void OrderQueryWindow::writeOrderSelection(const QTreeWidgetItem* row) const {
    (kind.webShop ? App::Selection.SelDihuId : App::Selection.SelGohuId) = KeyedItems::keyId(row);
    App::Selection.SelQiyeName = row->text(Partner);
    App::Selection.SelQiyeId = CellValue::ValInt(row->text(PartnerId));
}

void OrderQueryWindow::pressed(KeyedListView* view, QMouseEvent* event) {
    QTreeWidgetItem* row = view->QTreeWidget::itemAt(event->position().toPoint());
    // A press on empty space clears the remembered row, so the following release and double-click
    // do nothing.
    remembered_ = row ? QPersistentModelIndex(view->indexFromItem(row)) : QPersistentModelIndex();
    if (!row) return;
    if (view == ListView1) {
        writeOrderSelection(row);
    } else {
        App::Selection.SelQiyeName = row->text(0);
        App::Selection.SelQiyeId = KeyedItems::keyId(row);
    }
}

void OrderQueryWindow::released(KeyedListView* view, QMouseEvent* event) {
    QTreeWidgetItem* row = remembered(view);
    if (!row) return;
    const bool orderRow = view == ListView1;
    // Some kinds write the order selection again on release, as well as on press.
    if (orderRow && kind.releaseWritesOrder) writeOrderSelection(row);
    if (!orderRow && event->button() == Qt::LeftButton) {
        // The text is set before the tag, because a text change resets the tag to "0" through the
        // textChanged connection.
        FieldBoxes::setTextOf(TxtFields, row->text(0));
        FieldBoxes::setTagOf(TxtFields, KeyedItems::key(row));
    }
    // Web-shop lists drive the toolbar on any button: List for a partner row, Detail for an order
    // row. Other kinds react only to the right button, with the popup menu.
    if (kind.webShop) {
        Toolbar1->setEnabled(QStringLiteral("List"), !orderRow);
        Toolbar1->setEnabled(QStringLiteral("Detail"), orderRow);
    } else if (event->button() == Qt::RightButton) {
        if (mnuGOHU_JH) mnuGOHU_JH->setEnabled(true);
        // Listing a partner's orders needs a partner row; opening an order needs an order row.
        mnuListGOHU->setEnabled(!orderRow);
        mnuDetailGOHU->setEnabled(orderRow);
        mnuPeer->setEnabled(true);
        mnuGetx->popup(event->globalPosition().toPoint());
    }
}

void OrderQueryWindow::doubleClicked(KeyedListView* view) {
    if (kind.webShop) return;
    // The double-click acts only on the row remembered at the press on this same list.
    if (!remembered(view)) return;
    if (view == ListView1) OpenOrder();
    else ListPartnerOrders();
}

bool OrderQueryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a left double-click on one of the two viewports is handled. The event is still handed
    // on to QWidget::eventFilter, so it is not consumed.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (KeyedListView* view : {ListView1, ListView2})
            if (watched == view->viewport()) doubleClicked(view);
    }
    return QWidget::eventFilter(watched, event);
}
