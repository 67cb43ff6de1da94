/*
 * Sets up the statistics wizard for the sales side, titled 订单销售统计, with partner label 销售单位 and
 * grouping 按客户分组.
 */
#include "search/FrmQueryXISH.h"

FrmQueryXISH::FrmQueryXISH(QWidget* parent)
    : StatisticsWizard({StatisticsChoices::Side::Sales, QStringLiteral("订单销售统计"), 7065, 4755, 4530,
                        QStringLiteral("销售单位"), QStringLiteral("按客户分组"), 7},
                       parent) {
    setObjectName(QStringLiteral("FrmQueryXISH"));
}
