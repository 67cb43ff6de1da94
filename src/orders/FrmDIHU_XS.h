#pragma once
#include "orders/OrderEditor.h"

#include <QHash>

class OrderHeaderPane;

// "销售订货单": the shop's window on one order of its web shop (table DIHU). It opens the order
// in SelDihuId when it loads (a new one when that is 0); loading it again while it is open
// changes nothing. The lines are rebuilt from the order's product ids and quantities and the
// enterprise's own products, one line per product: the quantities of a product listed more than
// once are added into its line; the user gives a line a discount factor in place (not while
// 供商确认 is ticked), edits the order number, both dates, the ship method, the other charges
// and the flags 供商确认 and 已经发货. 保存 writes the header and the totals back to the order;
// the lines stay the web shop's. Every edit, the order date and a discount included, makes
// closing ask. An order whose header or lines did not arrive whole cannot be saved (OrderEditor:
// 保存 is disabled and the status bar says why): no partial header and no totals of missing
// lines replace the stored ones. A quantity that no product of the list stands at (a quantity
// list longer than the product list, but for blank pieces) leaves the lines unread too.
class FrmDIHU_XS : public OrderEditor {
    Q_OBJECT
public:
    // For the enterprise logged in now, or for the one of the list that opens it.
    explicit FrmDIHU_XS(QWidget* parent = nullptr);
    explicit FrmDIHU_XS(const WindowEnterprise& enterprise, QWidget* parent = nullptr);

    OrderHeaderPane* header;

    bool LoadOrderHeader(qint64 id);
    bool LoadOrderLines();

    // The ids of the order's product list that are whole numbers, each with the positions of
    // its pieces in the list, in list order (more than one for an id listed more than once);
    // other pieces are left out.
    static QHash<qint64, QList<qsizetype>> ProductPositions(const QString& productIds);
    // The pieces of a comma list up to its last one that is not blank (a trailing "," ends the
    // list, it adds no piece).
    static qsizetype PieceCount(const QString& list);

    // 商品, 数量, 单价, 金额, 折扣, 应收.
    static const QList<OrderLinesList::Column> LineColumns;

protected:
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;
    bool editorLocked(int column, const QStringList& line) const override;
    QString otherCharges() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmDIHU_XS(const WindowEnterprise& enterprise, QWidget* parent, OrderHeaderPane* pane);
    void Refresh();
    // Loads the order `id`; whether its header and lines arrived whole decides whether it can be
    // saved.
    void loadOrder(qint64 id);
};
