/*
 * Builds the order header pane in one of two layouts and fills it from one reply row of the
 * server. The constructor makes the field boxes and the ship-method combo, places the controls for
 * the pane's Kind, sets starting values, disables the controls and forwards their edits to the
 * edited signal. LoadOrderHeader runs a FieldsQuery whose field list is consumed cell by cell by
 * readRow or readWebShopRow, so the order of GetRowItem calls there must follow Fields or
 * WebShopFields. A missing date is held as the picker's minimum date, and shownDate turns it back
 * into an invalid QDate.
 */
#include "orders/OrderHeaderPane.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/DateBox.h"
#include "editor/FieldBoxes.h"
#include "orders/OrderMath.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

// The names come back in this order, and the readers take them in it: id, box 1, DTPicker1, box
// 2's tag and text, box 3's tag and text, box 4, DTPicker2, the flags jhhs, xshs, sh, fh and then
// ComboFHFS. Moving a name here means moving its read in readRow too.
const QString OrderHeaderPane::Fields = QStringLiteral("id,gohu_no,ghrq,gosh_id,gosh,kehu_id,kehu,feyo,fhrq,jhhs,xshs,sh,fh,fhfs,");
// Read in order by LoadOrderHeader and readWebShopRow: id, box 1, DTPicker1, box 2's tag and text,
// box 4 (feyo), DTPicker2, CheckXSHS (hs), CheckFH, ComboFHFS, then ximus and shlis into the two
// stored lists.
const QString OrderHeaderPane::WebShopFields = QStringLiteral("id,dihu_no,dhrq,yhxx_id,yhxx,feyo,fhrq,hs,fh,fhfs,ximus,shlis,");

namespace {
// Tops of the three rows in twips. A label sits 30 lower and is 30 shorter than its control, so in
// row 1 a label spans 435 to 690 and its box spans 405 to 690.
constexpr int Row[] = {90, 405, 720};
constexpr int RowHeight = 285;

// The label is parented to the pane, which then owns it. Its width of 840 matches the offset the
// box lambdas put between a label and its edit.
QLabel* label(QWidget* pane, const QString& name, const QString& text, int left, int row) {
    auto* l = new QLabel(text, pane);
    l->setObjectName(name);
    l->setGeometry(Twips::rect(left, Row[row] + 30, 840, RowHeight - 30));
    return l;
}

// The special value text stands in for the minimum date, so a picker set to its minimum shows
// blank. readDate writes that value for an empty cell and shownDate reads it back.
QDateEdit* picker(QWidget* pane, const QString& name, int left, int row) {
    auto* p = new QDateEdit(pane);
    p->setObjectName(name);
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    p->setSpecialValueText(QStringLiteral(" ")); // the earliest date: no date
    p->setGeometry(Twips::rect(left, Row[row], 1500, RowHeight));
    return p;
}

QCheckBox* flag(QWidget* pane, const QString& name, const QString& text, int left, int row) {
    auto* c = new QCheckBox(text, pane);
    c->setObjectName(name);
    c->setGeometry(Twips::rect(left, Row[row], 1150, RowHeight));
    return c;
}

// A flag's cell: ticked exactly for "True".
void readFlag(GetHtml& html, QCheckBox* box) { box->setChecked(OrderMath::Flag(html.GetRowItem())); }

// Gives an invalid QDate for the minimum-date marker, so callers can test isValid without knowing
// the picker's range.
QDate shownDate(const QDateEdit* picker) {
    return picker->date() == picker->minimumDate() ? QDate() : picker->date();
}
} // namespace

OrderHeaderPane::OrderHeaderPane(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setObjectName(QStringLiteral("Picture1"));
    txtFields = new FieldBoxes(5, this);
    // The combo is created before either place function runs, because both of them set its
    // geometry.
    ComboFHFS = new QComboBox(this);
    ComboFHFS->setObjectName(QStringLiteral("ComboFHFS"));
    ComboFHFS->setEditable(true);
    ComboFHFS->addItems({QStringLiteral("慢件"), QStringLiteral("快件"), QStringLiteral("箱式"), QStringLiteral("自取"),
                         QStringLiteral("送货"), QStringLiteral("代发"), QStringLiteral("公路"), QStringLiteral("铁路")});
    // Index -1 leaves the editable combo empty instead of showing the first method in the list.
    ComboFHFS->setCurrentIndex(-1);
    // Only the enterprise layout adds box 3 and creates CheckJHHS and CheckSH. In the web-shop
    // layout the two flags keep their null initializers.
    if (kind == Kind::WebShop) placeWebShopControls();
    else placeEnterpriseControls();
    // Other charges start at "0" and the order-number tag at "0", which is what orderId reads
    // until a load or setOrderId changes it.
    txtFields->setText(4, QStringLiteral("0"));
    txtFields->setTag(1, QStringLiteral("0"));

    // The null checks are needed for the web-shop kind, where box 3, CheckJHHS and CheckSH do not
    // exist.
    for (int n = 1; n <= 4; ++n)
        if (QWidget* b = txtFields->box(n)) b->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DTPicker1, DTPicker2, CheckXSHS, CheckJHHS, CheckFH, CheckSH, ComboFHFS})
        if (w) w->setEnabled(false);

    connect(txtFields, &FieldBoxes::edited, this, &OrderHeaderPane::edited);
    // setDate during a load emits dateChanged, so loading a header also raises edited for the
    // dates. setChecked emits no clicked, so loaded flags do not.
    connect(DTPicker1, &QDateEdit::dateChanged, this, &OrderHeaderPane::edited);
    connect(DTPicker2, &QDateEdit::dateChanged, this, &OrderHeaderPane::edited);
    for (QCheckBox* c : {CheckXSHS, CheckJHHS, CheckFH, CheckSH})
        if (c) connect(c, &QCheckBox::clicked, this, &OrderHeaderPane::edited);
    connect(ComboFHFS, &QComboBox::editTextChanged, this, &OrderHeaderPane::edited);
}

// Three rows, 1050 twips high. The box lambda puts an 840-wide label at `left` and the edit right
// after it: box 1 at 120 has its label from 120 to 960 and its edit from 960, 1600 wide.
void OrderHeaderPane::placeEnterpriseControls() {
    setFixedHeight(Twips::pixels(1050));
    const auto box = [this](int n, int left, int row, int width, const QString& labelName, const QString& text) {
        txtFields->addLine(n, this, QRect(left + 840, Row[row], width, RowHeight), labelName, text,
                           QRect(left, Row[row] + 30, 840, RowHeight - 30));
    };
    box(1, 120, 0, 1600, QStringLiteral("Label1"), QStringLiteral("订货单号"));
    label(this, QStringLiteral("Label2"), QStringLiteral("订货日期"), 2700, 0);
    DTPicker1 = picker(this, QStringLiteral("DTPicker1"), 3540, 0);
    box(2, 5220, 0, 3300, QStringLiteral("Label3"), QStringLiteral("供    商"));
    box(3, 120, 1, 1600, QStringLiteral("Label4"), QStringLiteral("客    户"));
    label(this, QStringLiteral("Label5"), QStringLiteral("发货日期"), 2700, 1);
    DTPicker2 = picker(this, QStringLiteral("DTPicker2"), 3540, 1);
    label(this, QStringLiteral("Label6"), QStringLiteral("发货方式"), 5220, 1);
    ComboFHFS->setGeometry(Twips::rect(6060, Row[1], 1500, RowHeight));
    box(4, 120, 2, 1600, QStringLiteral("Label7"), QStringLiteral("其它费用"));
    CheckXSHS = flag(this, QStringLiteral("CheckXSHS"), QStringLiteral("供商确认"), 2700, 2);
    CheckJHHS = flag(this, QStringLiteral("CheckJHHS"), QStringLiteral("客户确认"), 3900, 2);
    CheckFH = flag(this, QStringLiteral("CheckFH"), QStringLiteral("已经发货"), 5100, 2);
    CheckSH = flag(this, QStringLiteral("CheckSH"), QStringLiteral("已收到货"), 6300, 2);
}

// Two rows, 735 twips high. Box 3 is not added, and box 4 sits at the end of row 1.
void OrderHeaderPane::placeWebShopControls() {
    setFixedHeight(Twips::pixels(735));
    const auto box = [this](int n, int left, int row, int width, const QString& labelName, const QString& text) {
        txtFields->addLine(n, this, QRect(left + 840, Row[row], width, RowHeight), labelName, text,
                           QRect(left, Row[row] + 30, 840, RowHeight - 30));
    };
    box(1, 120, 0, 1400, QStringLiteral("Label1"), QStringLiteral("订货单号"));
    label(this, QStringLiteral("Label2"), QStringLiteral("订货日期"), 2460, 0);
    DTPicker1 = picker(this, QStringLiteral("DTPicker1"), 3300, 0);
    label(this, QStringLiteral("Label6"), QStringLiteral("发货方式"), 4920, 0);
    ComboFHFS->setGeometry(Twips::rect(5760, Row[0], 1300, RowHeight));
    label(this, QStringLiteral("Label5"), QStringLiteral("发货日期"), 7180, 0);
    DTPicker2 = picker(this, QStringLiteral("DTPicker2"), 8020, 0);
    // Narrows the ship-date picker from the 1500 that picker gives to 1400 twips.
    DTPicker2->resize(Twips::size(1400, RowHeight));
    box(2, 120, 1, 3780, QStringLiteral("Label4"), QStringLiteral("客    户"));
    CheckXSHS = flag(this, QStringLiteral("CheckXSHS"), QStringLiteral("供商确认"), 4920, 1);
    CheckFH = flag(this, QStringLiteral("CheckFH"), QStringLiteral("已经发货"), 6100, 1);
    box(4, 7300, 1, 1300, QStringLiteral("Label7"), QStringLiteral("其它费用"));
    // Same left edge as the lambda gives (7300 + 840 = 8140), but 1280 wide instead of 1300.
    txtFields->box(4)->setGeometry(Twips::rect(8140, Row[1], 1280, RowHeight));
}

qint64 OrderHeaderPane::orderId() const { return CellValue::ValInt(txtFields->tag(1)); }

void OrderHeaderPane::setOrderId(qint64 id) { txtFields->setTag(1, QString::number(id)); }

QDate OrderHeaderPane::orderDate() const { return shownDate(DTPicker1); }
QDate OrderHeaderPane::shipDate() const { return shownDate(DTPicker2); }

bool OrderHeaderPane::LoadOrderHeader(QObject* window, const QString& base, qint64 id, int& rows) {
    // Both outputs are reset before the query, so a caller reads the counts of this load only.
    rows = 0;
    dateUnreadable_ = false;
    const bool webShop = kind_ == Kind::WebShop;
    const FieldsQuery query{webShop ? QStringLiteral("DIHU") : QStringLiteral("GOHU"), webShop ? WebShopFields : Fields,
                            QStringLiteral("id=") + RowFilter::Number(id), QString()};
    return query.run(window, base, [this, &rows](GetHtml& html) {
        // No stored order has id 0: taken, it would make the order a new one at the next save.
        const qint64 id = CellValue::WholeNumber(html.GetRowItem());
        if (id == 0) throw RequestError("an order row without its id");
        (kind_ == Kind::WebShop ? App::Selection.SelDihuId : App::Selection.SelGohuId) = id;
        setOrderId(id);
        if (kind_ == Kind::WebShop) readWebShopRow(html);
        else readRow(html);
        // Counted only after the whole row was read: a row that ends in a throw is not counted.
        ++rows;
    });
}

void OrderHeaderPane::readWebShopRow(GetHtml& html) {
    txtFields->readCells(html, {1});
    readDate(html, DTPicker1);
    // TagOf(2) sends the yhxx_id cell to box 2's tag before its text. feyo goes straight to box 4.
    txtFields->readCells(html, {FieldBoxes::TagOf(2), 2, 4});
    readDate(html, DTPicker2);
    readFlag(html, CheckXSHS);
    readFlag(html, CheckFH);
    FieldBoxes::setTextOf(ComboFHFS, html.GetRowItem());
    // Kept as the raw cell text and handed out unchanged by productIds and quantities.
    ximus_ = html.GetRowItem();
    shlis_ = html.GetRowItem();
}

void OrderHeaderPane::readRow(GetHtml& html) {
    txtFields->readCells(html, {1});
    readDate(html, DTPicker1);
    txtFields->readCells(html, {FieldBoxes::TagOf(2), 2, FieldBoxes::TagOf(3), 3, 4});
    readDate(html, DTPicker2);
    // The flags are read in field-list order (jhhs, xshs, sh, fh), not in the order the layout
    // shows them.
    readFlag(html, CheckJHHS);
    readFlag(html, CheckXSHS);
    readFlag(html, CheckSH);
    readFlag(html, CheckFH);
    FieldBoxes::setTextOf(ComboFHFS, html.GetRowItem());
}

void OrderHeaderPane::readDate(GetHtml& html, QDateEdit* picker) {
    // A blank cell puts the picker at its minimum date, which shows nothing. A cell that parses to
    // no date sets dateUnreadable_ and throws, leaving the picker's earlier date in place.
    const QString cell = html.GetRowItem();
    if (CellValue::TrimBlanks(cell).isEmpty()) {
        picker->setDate(picker->minimumDate());
        return;
    }
    // The program's one rule for the service's dates (a time of day after the date is dropped).
    const QDate date = DateBox::parse(cell);
    if (!date.isValid()) {
        dateUnreadable_ = true;
        throw RequestError("a date cell that holds no date");
    }
    picker->setDate(date);
}

bool OrderHeaderPane::leavesShipMethod(const QFocusEvent* event) const {
    const Qt::FocusReason reason = event->reason();
    // Focus lost to a popup or to another window's activation is not a leave. Neither is focus
    // lost while any popup widget is open.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    if (QApplication::activePopupWidget()) return false;
    // Opening the drop-down also hands the focus to its list, for another reason.
    const QWidget* to = QApplication::focusWidget();
    // The combo's list view lives in its own popup window, so focus landing in that window means
    // the drop-down opened.
    return !(to && to->window() == ComboFHFS->view()->window());
}
