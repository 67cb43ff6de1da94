/*
 * Builds the report by handing GroupedStatisticsReport one description: a title, layout numbers,
 * three command names and the column "month_id", read as a figure.
 */
#include "search/rptGOKU_MONTH.h"

rptGOKU_MONTH::rptGOKU_MONTH()
    : GroupedStatisticsReport({QStringLiteral("商品出入库统计单-按发行月份"), QRect(3480, 165, 3420, 315), 10830,
                               {QStringLiteral("Cmdgoku_month"), QStringLiteral("Cmdgoku_month_ximu"),
                                QStringLiteral("Cmdgoku_month_ximu_goku")},
                               QStringLiteral("month_id"), Value::Figure, QRect(21, 25, 1692, 225), 270, 570}) {}
