#pragma once
#include "orders/OrderQueryWindow.h"

// "商品进货订单": the orders in which the enterprise is the customer, with its suppliers as
// partners; an order opens in the purchase editor, and the popup menu's 添加新订单 starts a new
// purchase order to the partner pressed last.
class FrmQueryGH_JH : public OrderQueryWindow {
    Q_OBJECT
public:
    explicit FrmQueryGH_JH(QWidget* parent = nullptr);
};
