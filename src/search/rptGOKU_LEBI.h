#pragma once
#include "search/GroupedStatisticsReport.h"

// The order statistics by category: "商品出入库统计单-按一级类别".
class rptGOKU_LEBI : public GroupedStatisticsReport {
public:
    rptGOKU_LEBI();
};
