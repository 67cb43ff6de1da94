/*
 * Opens the purchase order list on the shared order query window.
 */
#include "orders/FrmQueryGH_JH.h"

FrmQueryGH_JH::FrmQueryGH_JH(QWidget* parent) : OrderQueryWindow(OrderListKind::Purchase(), parent) {
    setObjectName(QStringLiteral("FrmQueryGH_JH"));
}
