#pragma once
#include "search/GroupedStatisticsReport.h"

// The order statistics by month of the order date: "商品出入库统计单-按发行月份".
class rptGOKU_MONTH : public GroupedStatisticsReport {
public:
    rptGOKU_MONTH();
};
