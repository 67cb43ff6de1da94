#include "orders/TradeOrderEditor.h"

#include "content/frmPeer.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"
#include "orders/rptGOHU.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

const QString TradeOrderEditor::OrderRecord = QStringLiteral("gohu");
const QString TradeOrderEditor::SaveBeforePrinting = QStringLiteral("订单尚未在本机保存，请先保存再打印");
const QString TradeOrderEditor::OtherChargesForSupplier = QStringLiteral("其它费用不是数值，本单不能保存，请供商修改");
const QString TradeOrderEditor::NoCompanyRow = QStringLiteral("服务器上没有这家企业的资料");

namespace {
const QString LocalHeader = QStringLiteral("localGohu");
} // namespace

const QList<OrderLinesList::Column> TradeOrderEditor::LineColumns = {
    {QStringLiteral("商品"), 2500}, {QStringLiteral("编号"), 600}, {QStringLiteral("数量"), 1000},
    {QStringLiteral("单价"), 1000}, {QStringLiteral("金额"), 1000}, {QStringLiteral("折扣"), 1000},
    {QStringLiteral("应收"), 1000}, {QStringLiteral("包箱"), 800},  {QStringLiteral("零"), 600},
    {QString(), 0},                 {QString(), 0},                 {QString(), 0},
    {QString(), 0},                 {QString(), 0}};

TradeOrderEditor::TradeOrderEditor(QWidget* parent, const WindowEnterprise& forEnterprise, Side side)
    : TradeOrderEditor(parent, forEnterprise, side, new OrderHeaderPane) {}

TradeOrderEditor::TradeOrderEditor(QWidget* parent, const WindowEnterprise& forEnterprise, Side side, OrderHeaderPane* pane)
    : OrderEditor(parent, forEnterprise, pane, LineColumns), header(pane), side_(side) {
    connect(header, &OrderHeaderPane::edited, this, &TradeOrderEditor::markModified);
}

TradeOrderEditor::~TradeOrderEditor() = default;

qint64 TradeOrderEditor::supplierId() const {
    return side_ == Side::Supplier ? enterprise().qiyeId() : CellValue::ValInt(header->txtFields->tag(2));
}
QString TradeOrderEditor::supplierName() const {
    return side_ == Side::Supplier ? enterprise().qiyeName() : header->txtFields->text(2);
}
qint64 TradeOrderEditor::customerId() const {
    return side_ == Side::Customer ? enterprise().qiyeId() : CellValue::ValInt(header->txtFields->tag(3));
}
QString TradeOrderEditor::customerName() const {
    return side_ == Side::Customer ? enterprise().qiyeName() : header->txtFields->text(3);
}

bool TradeOrderEditor::LoadOrderHeader(qint64 id) {
    int rows = 0;
    return header->LoadOrderHeader(this, enterprise().dataPages(), id, rows) && rows > 0;
}

bool TradeOrderEditor::LoadOrderLines(qint64 id) {
    cellEditors->forgetLines();
    ListView1->clearItems();
    const FieldsQuery query{QStringLiteral("GOKU"),
                            QStringLiteral("id,ximu_id,ximu,ximu_bh,shli,jige,jine,zhko,ynsh,baxi,ling,bazh,gesh,ximu_no,lebi,"),
                            QStringLiteral("gohu_id=") + RowFilter::Number(id), QStringLiteral("ID")};
    return query.run(this, enterprise().dataPages(), [this](GetHtml& html) {
        using M = OrderMath;
        QStringList texts(M::CellCount);
        const QString key = html.GetRowItem() + QStringLiteral(" ID");
        texts[M::ProductId] = html.GetRowItem();
        texts[M::Name] = CellValue::TrimBlanks(html.GetRowItem());
        for (int cell = M::Code; cell <= M::Loose; ++cell) texts[cell] = html.GetRowItem();
        for (int cell = M::DiscountNote; cell <= M::Category; ++cell) texts[cell] = html.GetRowItem();
        // The cells the local copy keeps as numbers hold a number, or nothing ("1,000" is none):
        // a line that does not is not read, and the order cannot be saved. A number too large
        // for a double passes here and leaves the order out of range instead.
        for (const int cell : {M::Quantity, M::Amount, M::Discount, M::Receivable, M::Boxes, M::Loose}) {
            const QString& text = texts[cell];
            if (!CellValue::TrimBlanks(text).isEmpty() && !M::NumberOrOverflow(text))
                throw RequestError("a number cell that holds no number");
        }
        // A blank price or pieces per box counts 0: the line says so.
        M::ZeroForBlank(texts);
        ListView1->addLine(key, texts);
    }, TableRule::Required); // no table is no answer: the emptied list is not the order's lines
}

namespace {
// Reads a company's block afresh: nothing of an earlier read stays in it.
bool loadBlock(QObject* window, const QString& base, qint64 qiyeId, OrderDocument::CompanyBlock& block,
               QString* failure) {
    block.clear();
    QString why;
    const bool ok = OrderDocument::LoadCompany(window, base, qiyeId, block, &why);
    if (ok && !block.isEmpty()) return true;
    if (failure) *failure = ok ? TradeOrderEditor::NoCompanyRow : why;
    return false;
}
} // namespace

bool TradeOrderEditor::LoadSupplierInfo(QString* failure) {
    return loadBlock(this, enterprise().dataPages(), supplierId(), supplierBlock_, failure);
}

bool TradeOrderEditor::LoadCustomerInfo(QString* failure) {
    return loadBlock(this, enterprise().dataPages(), customerId(), customerBlock_, failure);
}

QString TradeOrderEditor::SupplierNotRead(const QString& reason) {
    return QStringLiteral("供商的企业资料没有读到，订单不能打印：%1").arg(reason);
}

QString TradeOrderEditor::CustomerNotRead(const QString& reason) {
    return QStringLiteral("客户的企业资料没有读到，订单不能打印：%1").arg(reason);
}

QString TradeOrderEditor::otherCharges() const { return header->txtFields->text(4); }

QString TradeOrderEditor::PriceNoNumber(const QString& product) {
    return QStringLiteral("“%1”的单价不是数值，本单不能保存").arg(product);
}

QString TradeOrderEditor::PiecesNoNumber(const QString& product) {
    return QStringLiteral("“%1”的每箱个数不是数值，本单不能保存").arg(product);
}

QString TradeOrderEditor::PriceNoNumberForCustomer(const QString& product) {
    return PriceNoNumber(product) + QStringLiteral("，请客户修改");
}

QString TradeOrderEditor::LineNotSaved(const QString& product, const QString& reason) {
    return QStringLiteral("订单表头已保存，明细“%1”未能保存：%2").arg(product, reason);
}

QString TradeOrderEditor::otherChargesReason() const {
    // The other charges are the supplier's to correct.
    return side_ == Side::Supplier ? OtherChargesNoNumber : OtherChargesForSupplier;
}

bool TradeOrderEditor::editorLocked(int column, const QStringList& line) const {
    if (!header->CheckXSHS->isChecked() && !header->CheckJHHS->isChecked()) return false;
    // A confirmed order's lines are locked, but for a price that is no number: it keeps the
    // order from being saved, and the customer, whose value it is, can correct it until it is a
    // number.
    return !(column == OrderMath::Price && OrderMath::NoNumber(line.value(OrderMath::Price)));
}

QString TradeOrderEditor::linesReason() const {
    using M = OrderMath;
    for (const QStringList& line : ListView1->lines()) {
        // The price makes the line's amount; a price that is no number would go out beside an
        // amount that does not follow from it. It is the customer's to correct.
        if (M::NoNumber(line[M::Price]))
            return side_ == Side::Customer ? PriceNoNumber(line[M::Name]) : PriceNoNumberForCustomer(line[M::Name]);
        if (M::NoNumber(line[M::PiecesPerBox])) return PiecesNoNumber(line[M::Name]);
        // Pieces per box too large for a double divide no box: out of range like an amount.
        if (M::Overflows(line[M::PiecesPerBox])) return AmountOutOfRange;
    }
    return {};
}

void TradeOrderEditor::toolClicked(const QString& key) {
    if (key == QLatin1String("Refresh")) Refresh();
    else if (key == QLatin1String("Print")) Print();
    else if (key == QLatin1String("Call")) WindowRegistry::show<frmPeer>();
}

void TradeOrderEditor::Refresh() {
    // The window's own order, whatever another window has put into SelGohuId since.
    const qint64 id = header->orderId();
    if (id == 0) {
        if (side_ == Side::Customer) Dialogs::MsgBox(QStringLiteral("订单未保存"), Dialogs::OkOnly);
        else setStatus(QStringLiteral("订单未保存"));
        return;
    }
    if (!loadOrder(id)) return;
    setModified(false);
}

bool TradeOrderEditor::loadOrder(qint64 id) {
    const QPointer<TradeOrderEditor> self(this);
    const bool headerArrived = LoadOrderHeader(id);
    if (!self) return false;
    const bool linesArrived = LoadOrderLines(id);
    if (!self) return false;
    // This load alone decides: a header that stopped part-way leaves a mix of new and old values.
    orderLoaded(headerArrived, header->dateUnreadable(), linesArrived);
    RecalcTotals();
    return true;
}

void TradeOrderEditor::Print() {
    // The document is the window's enterprise's: after another login (or a refused one) nothing
    // is saved, asked or shown, and one box says why.
    if (!enterprise().confirm()) return;
    if (isModified()) {
        // Only a failure is told.
        setStatusTexts(std::nullopt, OrderNotSaved);
        const SaveRunner::Result result = save(SaveCause::Button);
        if (result == SaveRunner::Result::Gone) return;
        setStatusTexts(OrderSaved, OrderNotSaved);
        // The customer prints the copy of the last save; the supplier prints nothing unsaved.
        if (result != SaveRunner::Result::Saved && side_ == Side::Supplier) return;
    }
    const QPointer<TradeOrderEditor> self(this);
    // The document carries both companies' particulars as this print read them: one that was not
    // read is told, and nothing shows.
    QString failure;
    const bool supplierRead = LoadSupplierInfo(&failure);
    if (!self) return;
    if (!supplierRead) {
        Dialogs::MsgBox(SupplierNotRead(failure), Dialogs::OkOnly);
        return;
    }
    const bool customerRead = LoadCustomerInfo(&failure);
    if (!self) return;
    if (!customerRead) {
        Dialogs::MsgBox(CustomerNotRead(failure), Dialogs::OkOnly);
        return;
    }
    try {
        printDocument();
    } catch (const DbError& error) {
        showDatabaseError(error);
        close();
    }
}

void TradeOrderEditor::printDocument() {
    // The window's own order, under which its save wrote the local copy: the copy of the order of
    // the window's server, not one of another server under the same id.
    const ShapeCommand command =
        OrderDocument::command(header->orderId(), enterprise().database(), supplierBlock_, customerBlock_);
    printData_ = std::make_unique<GetData>();
    const ShapedRecordset rows = printData_->GetCmdGohu(command);
    // An order never saved on this computer has no local copy to print. One that cannot be
    // saved keeps telling why.
    if (rows.RecordCount() <= 0) {
        setStatus(savable() ? SaveBeforePrinting : unsavableReason());
        return;
    }
    // The document belongs to the main window, so that it closes with the program.
    rptGOHU::Show(rows, window());
}

void TradeOrderEditor::saveEnded(SaveCause cause, SaveRunner::Result result) {
    OrderEditor::saveEnded(cause, result);
    // A line refused after the header was stored: the service holds the new header beside the
    // lines it had; the user is told which line and why.
    const std::optional<SaveRunner::Failure>& failure = saveRunner().failure();
    // (A local copy that failed is told by its own boxes.)
    if (result != SaveRunner::Result::Failed || !failure || !failure->afterStoredStep || failure->reason.isEmpty())
        return;
    const auto line = plannedLines_.constFind(failure->record);
    if (line != plannedLines_.constEnd()) setStatus(LineNotSaved(*line, failure->reason));
}

std::optional<SavePlan> TradeOrderEditor::planSave(SaveCause) {
    plannedLines_.clear();
    if (!savable()) return std::nullopt;
    using M = OrderMath;
    const FieldBoxes* boxes = header->txtFields;
    const QStringList totals = totalsPane->texts();

    SavePlan plan(enterprise(), nullptr, nullptr);
    plan.record(OrderRecord, header->orderId());
    planHeader(plan, totals);
    plan.onReplyId([this](qint64 id) {
        header->setOrderId(id);
        App::Selection.SelGohuId = id;
    });

    const QList<QStringList> lines = ListView1->lines();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList& line = lines[i];
        SavePlan::Fields fields = {SavePlan::idField(QStringLiteral("GOHU_ID"), OrderRecord),
                                   {QStringLiteral("XIMU"), line[M::Name]}};
        const QStringList names = {QString(),          QStringLiteral("XIMU_BH"), QStringLiteral("SHLI"),
                                   QStringLiteral("JIGE"), QStringLiteral("JINE"), QStringLiteral("ZHKO"),
                                   QStringLiteral("YNSH"), QStringLiteral("BAXI"), QStringLiteral("LING"),
                                   QStringLiteral("XIMU_ID"), QStringLiteral("BAZH"), QStringLiteral("GESH"),
                                   QStringLiteral("XIMU_NO"), QStringLiteral("LEBI")};
        for (int cell = M::Code; cell <= M::Category; ++cell) fields.append({names[cell], line[cell]});
        plannedLines_.insert(QStringLiteral("goku%1").arg(i), line[M::Name]);
        plan.record(QStringLiteral("goku%1").arg(i), ListView1, ListView1->itemAt(i))
            .update(QStringLiteral("goku"), SavePlan::Condition(QStringLiteral("gohu_id="), OrderRecord), fields, 17);
    }

    OrderMirror::Header local;
    local.supplierId = supplierId();
    local.supplier = supplierName();
    local.customerId = customerId();
    local.customer = customerName();
    local.number = CellValue::TrimBlanks(boxes->text(1));
    local.orderDate = header->orderDate();
    local.shipDate = header->shipDate();
    local.customerConfirmed = header->CheckJHHS->isChecked();
    local.supplierConfirmed = header->CheckXSHS->isChecked();
    local.received = header->CheckSH->isChecked();
    local.shipped = header->CheckFH->isChecked();
    local.shipMethod = CellValue::TrimBlanks(header->ComboFHFS->currentText());
    local.totals = totals;
    local.otherCharges = side_ == Side::Supplier ? CellValue::TrimBlanks(boxes->text(4)) : boxes->text(4);
    // The copy is kept under the database of the server the order's id came from.
    const QString database = plan.database();
    plan.record(OrderRecord).localStore(OrderMirror::header(local, OrderRecord, database, LocalHeader),
                                         SavePlan::LocalFailure::HandedBack);
    for (int i = 0; i < lines.size(); ++i)
        plan.record(QStringLiteral("goku%1").arg(i))
            .localStore(OrderMirror::line(lines[i], OrderRecord, database, LocalHeader),
                        SavePlan::LocalFailure::HandedBack);
    return plan;
}
