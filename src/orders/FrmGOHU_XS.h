#pragma once
#include "orders/TradeOrderEditor.h"

// "销售订货单": the supplier's window on one order a customer of the service placed with it.
// It opens the order in SelGohuId when it loads (the sales-order list sets it, and the customer
// in SelQiyeId/SelQiyeName, then loads the window: WindowRegistry::load<FrmGOHU_XS>()); loading
// it again while it is open changes nothing. The supplier ticks 供商确认 and 已经发货, sets the
// ship date, the ship method (one of the list or any text) and the other charges, and changes a
// line's discount factor in place; it never adds or removes lines, and a right click on a line
// does nothing. 保存 stores the order on the service and then its local copy.
// The locks follow at each recomputation (activation, leaving 其它费用, the discount editor
// closing, opening, 刷新): while either confirmation is ticked the other charges and the
// discount editor are locked (the editor from the next click on), while either goods flag is
// ticked the ship date and the ship method are.
// The window counts as changed by a flag's click, a ship date's change, typing in the ship
// method and leaving its box (a method picked from the list is noticed even when it is the same),
// any change of a header box, and typing in the discount editor.
class FrmGOHU_XS : public TradeOrderEditor {
    Q_OBJECT
public:
    // For the enterprise logged in now, or for the one of the list that opens it.
    explicit FrmGOHU_XS(QWidget* parent = nullptr);
    explicit FrmGOHU_XS(const WindowEnterprise& enterprise, QWidget* parent = nullptr);

protected:
    void planHeader(SavePlan& plan, const QStringList& totals) override;
    void applyLocks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
