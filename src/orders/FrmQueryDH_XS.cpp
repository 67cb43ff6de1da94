/*
 * Opens the web-shop order list on the shared order query window.
 */
#include "orders/FrmQueryDH_XS.h"

FrmQueryDH_XS::FrmQueryDH_XS(QWidget* parent) : OrderQueryWindow(OrderListKind::WebShop(), parent) {
    setObjectName(QStringLiteral("FrmQueryDH_XS"));
}
