/*
 * Sets up the statistics wizard for the purchase side, titled 订单进货统计, with partner label 进货单位 and
 * grouping 按供商分组.
 */
#include "search/FrmQueryJIHU.h"

FrmQueryJIHU::FrmQueryJIHU(QWidget* parent)
    : StatisticsWizard({StatisticsChoices::Side::Purchase, QStringLiteral("订单进货统计"), 7260, 4815, 4515,
                        QStringLiteral("进货单位"), QStringLiteral("按供商分组"), 5},
                       parent) {
    setObjectName(QStringLiteral("FrmQueryJIHU"));
}
