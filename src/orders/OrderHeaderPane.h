#pragma once
#include <QDate>
#include <QWidget>

class FieldBoxes;
class GetHtml;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFocusEvent;

// The header pane of an order. Between enterprises it is the same on the customer's and on the
// supplier's side (each side enables its own controls): order number txtFields(1) (its tag the
// order's server id, "0" for a new order), order date DTPicker1, supplier txtFields(2) and
// customer txtFields(3) (their tags the enterprises' ids), the flags 供商确认 CheckXSHS,
// 客户确认 CheckJHHS, 已经发货 CheckFH and 已收到货 CheckSH, ship date DTPicker2, ship method
// ComboFHFS and other charges txtFields(4) ("0" at first).
// A web-shop order (table DIHU) has two rows: order number, order date, ship method and ship
// date; the web customer txtFields(2) (its tag the customer's id), 供商确认, 已经发货 and the
// other charges. It has no txtFields(3), CheckJHHS or CheckSH (null), and its header also
// carries the order's product ids and quantities (productIds, quantities).
// Every control starts disabled. A picker at its earliest date shows nothing: the order has no
// such date. An edit of a box, a change of a date and a click on a flag are told (edited).
class OrderHeaderPane : public QWidget {
    Q_OBJECT
public:
    enum class Kind { BetweenEnterprises, WebShop };

    explicit OrderHeaderPane(Kind kind = Kind::BetweenEnterprises, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // The order's server id: the number in the order-number box's tag.
    qint64 orderId() const;
    void setOrderId(qint64 id);

    // LoadOrderHeader: the header of order `id` ("GOHU" or "DIHU", id=<id>) from the data pages at
    // `base`, cell after cell into the pane; each reply row's id becomes the order's id and SelGohuId (SelDihuId). A row whose
    // id is 0 or no number, and a date cell that holds neither a date nor nothing, end the load
    // there (false), keeping what was filled; an empty date cell is no date. With several rows
    // the last one wins. `rows` counts the rows read whole. Date cells are read with
    // DateBox::parse ("2026-12-14 10:15:00", "2026/12/14" and "2026-3-5" are dates).
    bool LoadOrderHeader(QObject* window, const QString& base, qint64 id, int& rows);
    // Whether the last load ended at a date cell it could not read.
    bool dateUnreadable() const { return dateUnreadable_; }

    // The dates the pickers show; an invalid date when a picker shows none.
    QDate orderDate() const;
    QDate shipDate() const;

    FieldBoxes* txtFields;
    QDateEdit* DTPicker1;
    QDateEdit* DTPicker2;
    QCheckBox* CheckXSHS;
    QCheckBox* CheckJHHS = nullptr;
    QCheckBox* CheckFH;
    QCheckBox* CheckSH = nullptr;
    QComboBox* ComboFHFS;

    // Whether a focus-out of ComboFHFS is the user leaving the box for another control, which
    // counts as an edit of the ship method: its own drop-down taking the focus, or another window
    // taking the activation, is no leaving.
    bool leavesShipMethod(const QFocusEvent* event) const;

    // The web shop's lists of the order's product ids and of their quantities, as the last
    // header read that reached them gave them (empty until then).
    const QString& productIds() const { return ximus_; }
    const QString& quantities() const { return shlis_; }

    // The headers' FieldLists.
    static const QString Fields;
    static const QString WebShopFields;

signals:
    void edited();

private:
    void placeEnterpriseControls();
    void placeWebShopControls();
    void readRow(GetHtml& html);
    void readWebShopRow(GetHtml& html);
    void readDate(GetHtml& html, QDateEdit* picker);

    const Kind kind_;
    bool dateUnreadable_ = false;
    QString ximus_;
    QString shlis_;
};
