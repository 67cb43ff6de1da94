#pragma once
#include "orders/OrderQueryWindow.h"

// "商品销售订单": the orders of the enterprise's web shop, with its web customers as partners.
// Its toolbar carries the commands: "List" lists the orders of the customer pressed last,
// "Detail" opens the order pressed last in the web-shop order editor; both are disabled until a
// release on a row of the matching list.
class FrmQueryDH_XS : public OrderQueryWindow {
    Q_OBJECT
public:
    explicit FrmQueryDH_XS(QWidget* parent = nullptr);
};
