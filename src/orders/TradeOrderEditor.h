#pragma once
#include "orders/OrderDocument.h"
#include "orders/OrderEditor.h"
#include "orders/OrderMirror.h"

#include <QHash>

#include <memory>

class GetData;
class OrderHeaderPane;

// The window on one order between enterprises, the same for the customer's and the supplier's
// side: the header pane, the lines (the same fourteen columns) and the totals; loading the
// header and the lines from the service; 刷新, 打印 and 通知; the save of the header (each side
// its own request), of every line and of the local copy with the side's roles. Each side
// enables its own controls, applies its own locks and adds its own in-place editors.
// - An order whose last load (opening or 刷新) did not read its whole header or its whole lines
//   is never saved (OrderEditor): no mix of new and old header values, no empty header and no
//   zero totals replace the stored ones.
// - 刷新 and 打印 act on the window's own order (the tag of the order-number box), whatever
//   another window has put into SelGohuId since.
// - 打印 saves unsaved changes first (only a failure is told); after a failed save the
//   customer's side prints the copy of the last save, the supplier's side prints nothing. After
//   a login as another enterprise, or a refused one, 打印 is refused before anything is saved or
//   asked, with one box. The document takes both companies' particulars from the service (the
//   own one being the enterprise the window was opened for) and the order from its local
//   copy; an order without one (never saved on this computer) shows no document, and the
//   status bar says it must be saved first (or, for an order that cannot be saved, why not).
//   When either company's particulars are not read (the request fails, or brings no row of the
//   company), a box says whose and why, and no document shows: none prints with blank
//   particulars or with those of an earlier print.
// - A line from the service whose quantity, amount, discount, receivable, boxes or loose pieces
//   is not a number ("1,000") leaves the lines not read: the local copy keeps those as numbers.
//   A line (served or picked) whose price or pieces per box is neither blank nor a number
//   ("1,000", "面议") is shown, but the order is not saved until a number stands there (the
//   customer can type one over the price); the status bar names the product. A blank price or
//   pieces per box counts 0 and its cell says "0" (sent, copied and printed so). A local
//   database error shows both boxes and closes the window (asking first when it is modified).
// - A value that is no number and keeps the order from being saved can always be corrected by
//   the side whose value it is, whatever the confirmations: the customer's price editor opens
//   on a price that is no number, the supplier's other-charges box on other charges that are no
//   number; once a number stands there, the confirmations lock them again. The other side's
//   status bar says who can correct it.
// - A line the service refuses after the order's header was stored: the status bar names the
//   line with the reason and says the header was saved.
class TradeOrderEditor : public OrderEditor {
    Q_OBJECT
public:
    enum class Side { Customer, Supplier };

    ~TradeOrderEditor() override;

    OrderHeaderPane* header;

    bool LoadOrderHeader(qint64 id);
    bool LoadOrderLines(qint64 id);

    // The company blocks of the order document, read afresh at each print: a read that fails, or
    // brings no row of the company, leaves its block empty and gives false, with the reason in
    // the user's words in `failure` (when given).
    bool LoadSupplierInfo(QString* failure = nullptr);
    bool LoadCustomerInfo(QString* failure = nullptr);
    const OrderDocument::CompanyBlock& supplierBlock() const { return supplierBlock_; }
    const OrderDocument::CompanyBlock& customerBlock() const { return customerBlock_; }

    // The line columns: product, code, quantity, price, amount, discount, receivable, boxes,
    // loose pieces, and five hidden ones (product id, discount note, pieces per box, product
    // number, category).
    static const QList<OrderLinesList::Column> LineColumns;

    // 打印 of an order the local copy holds no row of.
    static const QString SaveBeforePrinting; // "订单尚未在本机保存，请先保存再打印"
    // 打印 when a company's particulars were not read, with the reason: "供商的企业资料没有读到，
    // 订单不能打印：…" and the same of the customer.
    static QString SupplierNotRead(const QString& reason);
    static QString CustomerNotRead(const QString& reason);
    // Why a company's read failed when the reply brought no row of it.
    static const QString NoCompanyRow; // "服务器上没有这家企业的资料"

    // Why a line keeps the order from being saved: its price, or its pieces per box, is no
    // number (blank counts as 0), named with the line's product.
    static QString PriceNoNumber(const QString& product);  // "“…”的单价不是数值，本单不能保存"
    static QString PiecesNoNumber(const QString& product); // "“…”的每箱个数不是数值，本单不能保存"
    // The same on the side that cannot correct it, naming the side that can.
    static QString PriceNoNumberForCustomer(const QString& product); // "…本单不能保存，请客户修改"
    static const QString OtherChargesForSupplier; // "其它费用不是数值，本单不能保存，请供商修改"
    // A line the service did not store after the order's header was stored, with the reason:
    // "订单表头已保存，明细“…”未能保存：…".
    static QString LineNotSaved(const QString& product, const QString& reason);

protected:
    TradeOrderEditor(QWidget* parent, const WindowEnterprise& enterprise, Side side);

    // The save's name of the order's header record.
    static const QString OrderRecord; // "gohu"

    // The side's header request: one update step of table "gohu" for the record "gohu", given
    // the texts of the totals pane.
    virtual void planHeader(SavePlan& plan, const QStringList& totals) = 0;

    // The order's enterprises on this side: the own one the window works for (enterprise()), the
    // partner from its box.
    qint64 supplierId() const;
    QString supplierName() const;
    qint64 customerId() const;
    QString customerName() const;

    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;
    QString otherCharges() const override;
    QString linesReason() const override;
    QString otherChargesReason() const override;
    bool editorLocked(int column, const QStringList& line) const override;
    void saveEnded(SaveCause cause, SaveRunner::Result result) override;

    // Loads the header and the lines of order `id` and recomputes the totals; false when the
    // window went meanwhile.
    bool loadOrder(qint64 id);
    void Refresh();
    void Print();

private:
    TradeOrderEditor(QWidget* parent, const WindowEnterprise& enterprise, Side side, OrderHeaderPane* pane);
    void printDocument();

    Side side_;
    OrderDocument::CompanyBlock supplierBlock_;
    OrderDocument::CompanyBlock customerBlock_;
    std::unique_ptr<GetData> printData_; // kept until the next print
    QHash<QString, QString> plannedLines_; // the product of each line record of the last save
};
