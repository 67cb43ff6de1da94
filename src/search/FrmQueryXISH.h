#pragma once
#include "search/StatisticsWizard.h"

// 订单销售统计: the sales statistics, over the orders in which the enterprise logged in is the
// supplier; the partner is the customer.
class FrmQueryXISH : public StatisticsWizard {
    Q_OBJECT
public:
    explicit FrmQueryXISH(QWidget* parent = nullptr);
};
