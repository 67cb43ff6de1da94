#pragma once
#include "platform/Report.h"

// The detail list of the order statistics "商品订单明细表": one row per order line (order
// number, date, partner, quantity, price, amount, receivable, boxes, pieces) under a
// light-cyan footer per product with its sums of quantity, amount and receivable.
class rptXIMU_GOKU : public Report {
public:
    rptXIMU_GOKU();
};
