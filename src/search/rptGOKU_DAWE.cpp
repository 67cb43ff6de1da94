/*
 * Sets up the by-partner grouped statistics layout: the top-level footer names the text column
 * dawe at (21, 25), the detail band is 270 twips high and the report footer 600.
 */
#include "search/rptGOKU_DAWE.h"

rptGOKU_DAWE::rptGOKU_DAWE()
    : GroupedStatisticsReport({QStringLiteral("商品出入库统计单-按发行商"), QRect(3480, 165, 3420, 315), 10815,
                               {QStringLiteral("Cmdgoku_gosh"), QStringLiteral("Cmdgoku_gosh_ximu"),
                                QStringLiteral("Cmdgoku_gosh_ximu_goku")},
                               QStringLiteral("dawe"), Value::Text, QRect(21, 25, 2259, 225), 270, 600}) {}
