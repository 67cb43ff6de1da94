#pragma once
#include "search/StatisticsWizard.h"

// 订单进货统计: the purchase statistics, over the orders in which the enterprise logged in is
// the customer; the partner is the supplier.
class FrmQueryJIHU : public StatisticsWizard {
    Q_OBJECT
public:
    explicit FrmQueryJIHU(QWidget* parent = nullptr);
};
