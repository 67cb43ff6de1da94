#pragma once
#include "orders/TradeOrderEditor.h"

class QAction;
class QMenu;

// "进货订货单": the customer's window on one order with a supplier. It opens the order in
// SelGohuId when it loads, or starts a new one to the supplier in SelQiyeId/SelQiyeName (0 in
// SelGohuId); loading it again while it is open changes nothing. The user edits the order
// number and date, ticks 客户确认 and 已收到货, and edits quantity, unit price and discount
// factor of a line in place; 保存 stores the order on the service and then its local copy.
// While either confirmation is ticked no line can be edited; while either goods flag is ticked
// the order number, the date and 目录 are disabled (from the next recomputation on).
class FrmGOHU_JH : public TradeOrderEditor {
    Q_OBJECT
public:
    explicit FrmGOHU_JH(QWidget* parent = nullptr);

    QMenu* mnuGohu;
    QAction* mnuXimux;
    QAction* mnuList;
    QAction* mnuImport;

    // ",", then each line's product id followed by ",".
    QString GetLineProductIds() const;

protected:
    void planHeader(SavePlan& plan, const QStringList& totals) override;
    void applyLocks() override;
    bool editorsLocked() const override;

private:
    void lineMenu(QTreeWidgetItem* line, const QPoint& globalPos);
};
