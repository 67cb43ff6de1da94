/*
 * Opens the sales order list on the shared order query window.
 */
#include "orders/FrmQueryGH_XS.h"

FrmQueryGH_XS::FrmQueryGH_XS(QWidget* parent) : OrderQueryWindow(OrderListKind::Sales(), parent) {
    setObjectName(QStringLiteral("FrmQueryGH_XS"));
}
