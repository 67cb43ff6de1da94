#pragma once
#include "search/GroupedStatisticsReport.h"

// The order statistics by partner (the supplier or the customer): "商品出入库统计单-按发行商".
class rptGOKU_DAWE : public GroupedStatisticsReport {
public:
    rptGOKU_DAWE();
};
