/*
 * Builds the report by handing GroupedStatisticsReport one description: a title, layout numbers,
 * three command names and the column "lebi", read as text.
 */
#include "search/rptGOKU_LEBI.h"

rptGOKU_LEBI::rptGOKU_LEBI()
    : GroupedStatisticsReport({QStringLiteral("商品出入库统计单-按一级类别"), QRect(2865, 135, 3750, 315), 10800,
                               {QStringLiteral("Cmd_goku_lebi"), QStringLiteral("Cmd_goku_lebi_ximu"),
                                QStringLiteral("Cmd_goku_lebi_ximu_goku")},
                               QStringLiteral("lebi"), Value::Text, QRect(75, 25, 2259, 225), 255, 555}) {}
