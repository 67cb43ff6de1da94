#include "orders/FrmDIHU_XS.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderTotalsPane.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
const QString OrderRecord = QStringLiteral("dihu");
using M = OrderMath;
constexpr M::LineCells Cells = M::WebShopCells;

// A piece of the product list that names a product: digits only, blanks around them allowed.
std::optional<qint64> productId(const QString& piece) {
    const QString digits = CellValue::TrimBlanks(piece);
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    return digits.toLongLong();
}
} // namespace

const QList<OrderLinesList::Column> FrmDIHU_XS::LineColumns = {
    {QStringLiteral("商品"), 2500}, {QStringLiteral("数量"), 1000}, {QStringLiteral("单价"), 1000},
    {QStringLiteral("金额"), 1000}, {QStringLiteral("折扣"), 1000}, {QStringLiteral("应收"), 1000}};

FrmDIHU_XS::FrmDIHU_XS(QWidget* parent) : FrmDIHU_XS(WindowEnterprise(), parent) {}

FrmDIHU_XS::FrmDIHU_XS(const WindowEnterprise& forEnterprise, QWidget* parent)
    : FrmDIHU_XS(forEnterprise, parent, new OrderHeaderPane(OrderHeaderPane::Kind::WebShop)) {}

FrmDIHU_XS::FrmDIHU_XS(const WindowEnterprise& forEnterprise, QWidget* parent, OrderHeaderPane* pane)
    : OrderEditor(parent, forEnterprise, pane, LineColumns, Cells), header(pane) {
    setObjectName(QStringLiteral("FrmDIHU_XS"));
    setWindowTitle(QStringLiteral("销售订货单"));
    // 打印 has no action in this window: it is shown disabled.
    setToolbar({{QStringLiteral("Print"), QStringLiteral("打印"), false},
                {QStringLiteral("Save"), QStringLiteral("保存")},
                {QStringLiteral("Refresh"), QStringLiteral("刷新")},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Save"), QStringLiteral("Exit"));

    // The shop's own controls; the web customer is never editable.
    FieldBoxes* boxes = header->txtFields;
    for (QWidget* w : std::initializer_list<QWidget*>{boxes->box(1), boxes->box(4), header->DTPicker1, header->DTPicker2,
                                                      header->ComboFHFS, header->CheckXSHS, header->CheckFH})
        w->setEnabled(true);
    connect(header, &OrderHeaderPane::edited, this, &FrmDIHU_XS::markModified);
    // Leaving a box recomputes the totals (the other charges); leaving the ship method counts as
    // an edit of it.
    for (int n : {1, 2, 4}) boxes->box(n)->installEventFilter(this);
    header->ComboFHFS->installEventFilter(this);

    addCellEditor(Cells.discount, QStringLiteral("TxtInputZK"),
                  OrderMath::NumberAtMostCheck(1, QStringLiteral("必须是数值，并且不大于1，请重新输入")),
                  [](QStringList& line) { M::StepReceivable(line, Cells); });

    const qint64 id = App::Selection.SelDihuId;
    if (id != 0) {
        loadOrder(id);
    } else {
        header->setOrderId(0);
        boxes->setText(1, M::NewWebShopOrderNumber(enterprise().qiyeId(), QDate::currentDate()));
        boxes->setText(2, enterprise().qiyeName());
        boxes->setTag(2, QString::number(enterprise().qiyeId()));
        header->DTPicker1->setDate(QDate::currentDate());
        header->DTPicker2->setDate(QDate::currentDate());
        RecalcTotals();
    }
    setModified(false);
}

void FrmDIHU_XS::loadOrder(qint64 id) {
    const QPointer<FrmDIHU_XS> self(this);
    const bool headerArrived = LoadOrderHeader(id);
    if (!self) return;
    const bool linesArrived = LoadOrderLines();
    if (!self) return;
    orderLoaded(headerArrived, header->dateUnreadable(), linesArrived);
    RecalcTotals();
}

bool FrmDIHU_XS::LoadOrderHeader(qint64 id) {
    int rows = 0;
    return header->LoadOrderHeader(this, enterprise().dataPages(), id, rows) && rows > 0;
}

QHash<qint64, QList<qsizetype>> FrmDIHU_XS::ProductPositions(const QString& productIds) {
    QHash<qint64, QList<qsizetype>> positions;
    const QStringList pieces = productIds.split(QLatin1Char(','));
    for (qsizetype at = 0; at < pieces.size(); ++at)
        if (const std::optional<qint64> id = productId(pieces[at])) positions[*id].append(at);
    return positions;
}

qsizetype FrmDIHU_XS::PieceCount(const QString& list) {
    QStringList pieces = list.split(QLatin1Char(','));
    while (!pieces.isEmpty() && CellValue::TrimBlanks(pieces.last()).isEmpty()) pieces.removeLast();
    return pieces.size();
}

bool FrmDIHU_XS::LoadOrderLines() {
    cellEditors->forgetLines();
    ListView1->clearItems();
    const QHash<qint64, QList<qsizetype>> positions = ProductPositions(header->productIds());
    const QStringList quantities = header->quantities().split(QLatin1Char(','));
    // A quantity past the last piece of the product list belongs to no product: read as a
    // missing quantity is, the lines are not read and the order cannot be saved. Blank pieces
    // there (trailing commas in either list) are no quantity.
    for (qsizetype at = PieceCount(header->productIds()); at < quantities.size(); ++at)
        if (!CellValue::TrimBlanks(quantities[at]).isEmpty()) return false;
    // An order without products has no lines to ask for.
    if (positions.isEmpty()) return true;
    QList<qint64> ids = positions.keys();
    std::sort(ids.begin(), ids.end(),
              [&positions](qint64 a, qint64 b) { return positions[a].first() < positions[b].first(); });
    QStringList written;
    for (qint64 id : ids) written << RowFilter::Number(id);
    QSet<qint64> returned;

    const FieldsQuery query{QStringLiteral("XIMU"), QStringLiteral("id,ximu,jigex,"),
                            QStringLiteral("id in (") + written.join(QLatin1Char(',')) +
                                QStringLiteral(") and qiye_id=") + RowFilter::Number(enterprise().qiyeId()),
                            QString()};
    RequestParams params = query.params();
    params.append({QStringLiteral("STORDER"), QStringLiteral("ID"), true});
    const QString address = RequestAddress(enterprise().dataPages(), query.page, params);
    const bool read = ServerRequest(this, address, [&](GetHtml& html) {
        const QString id = html.GetRowItem();
        // Each product takes the quantities at its own places in the order's lists.
        const auto at = positions.constFind(CellValue::WholeNumber(id));
        if (at == positions.constEnd()) throw RequestError("a product the order does not list");
        returned.insert(at.key());
        QStringList texts(LineColumns.size());
        texts[0] = CellValue::TrimBlanks(html.GetRowItem());
        texts[Cells.price] = html.GetRowItem();
        // The order windows' rule: "1,000" is no number here either. A number too large for a
        // double ("1e400") is one, out of the currency's range: the order cannot be saved.
        double quantity = 0;
        for (const qsizetype place : *at) {
            if (place >= quantities.size()) throw RequestError("fewer quantities than products");
            const std::optional<double> piece = M::NumberOrOverflow(quantities[place]);
            if (!piece) throw RequestError("a quantity that is no number");
            quantity += *piece;
        }
        if (at->size() == 1) {
            texts[Cells.quantity] = quantities[at->first()];
        } else {
            // A product listed more than once: one line with the quantities added up. A sum no
            // double holds (pieces too large, or of both signs beyond any size) is not written
            // as another number.
            if (!std::isfinite(quantity)) throw RequestError("quantities that add up to no number");
            texts[Cells.quantity] = M::DoubleText(quantity);
        }
        const std::optional<double> price = M::NumberOrOverflow(texts[Cells.price]);
        if (!price) throw RequestError("a price that is no number");
        texts[Cells.amount] = M::DoubleText(quantity * *price);
        texts[Cells.discount] = QStringLiteral("1");
        M::StepReceivable(texts, Cells);
        ListView1->addLine(id + QStringLiteral(" ID"), texts);
    }, TableRule::Required); // no table is no answer: the emptied list is not the order's lines
    // A product the reply left out (gone, or another enterprise's) would be missing from the
    // totals a save writes: the lines are not the whole order.
    return read && returned.size() == positions.size();
}

bool FrmDIHU_XS::editorLocked(int, const QStringList&) const { return header->CheckXSHS->isChecked(); }

QString FrmDIHU_XS::otherCharges() const { return header->txtFields->text(4); }

bool FrmDIHU_XS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched != header->ComboFHFS) {
            RecalcTotals();
        } else if (header->leavesShipMethod(static_cast<QFocusEvent*>(event))) {
            markModified();
        }
    }
    return OrderEditor::eventFilter(watched, event);
}

void FrmDIHU_XS::toolClicked(const QString& key) {
    // 打印 has no action here: the order document is made for orders between enterprises.
    if (key == QLatin1String("Refresh")) Refresh();
}

void FrmDIHU_XS::Refresh() {
    // The window's own order, whatever the list has put into SelDihuId since.
    const qint64 id = header->orderId();
    if (id == 0) {
        Dialogs::MsgBox(QStringLiteral("订单未保存"), Dialogs::OkOnly);
        return;
    }
    const QPointer<FrmDIHU_XS> self(this);
    loadOrder(id);
    if (!self) return;
    setModified(false);
}

std::optional<SavePlan> FrmDIHU_XS::planSave(SaveCause) {
    if (!savable()) return std::nullopt;
    const FieldBoxes* boxes = header->txtFields;
    const QStringList totals = totalsPane->texts();
    const auto total = [&totals](int box) { return M::DoubleText(M::Val(totals[box])); };

    SavePlan plan(enterprise(), nullptr, nullptr);
    plan.record(OrderRecord, header->orderId())
        .update(OrderRecord, QString(),
                {{QStringLiteral("DIHU_NO"), CellValue::TrimBlanks(boxes->text(1)), boxes->label(1)},
                 {QStringLiteral("DHRQ"), M::DateText(header->orderDate())},
                 {QStringLiteral("FHRQ"), M::DateText(header->shipDate())},
                 {QStringLiteral("HS"), M::FlagText(header->CheckXSHS->isChecked())},
                 {QStringLiteral("FH"), M::FlagText(header->CheckFH->isChecked())},
                 {QStringLiteral("FHFS"), header->ComboFHFS->currentText()},
                 {QStringLiteral("SHLI"), total(1)},
                 {QStringLiteral("JINE"), total(2)},
                 {QStringLiteral("ZHKO"), total(3)},
                 {QStringLiteral("YNSH"), total(4)},
                 {QStringLiteral("FEYO"), CellValue::TrimBlanks(boxes->text(4)), boxes->label(4)},
                 {QStringLiteral("HEJI"), total(5)},
                 {QStringLiteral("SHER"), total(6)}},
                36)
        .onReplyId([this](qint64 id) {
            header->setOrderId(id);
            App::Selection.SelDihuId = id;
        });
    return plan;
}
