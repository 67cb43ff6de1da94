#pragma once
#include "orders/OrderQueryWindow.h"

// "商品销售订单": the orders in which the enterprise is the supplier, with its customers as
// partners; an order opens in the sales editor.
class FrmQueryGH_XS : public OrderQueryWindow {
    Q_OBJECT
public:
    explicit FrmQueryGH_XS(QWidget* parent = nullptr);
};
