#pragma once
#include "platform/ShapedRecordset.h"
#include "search/StatisticsChoices.h"

// The hierarchical command of one kind of order statistics over the local order copies (GOHU
// joined with GOKU), for the side and the choices given. The level names and columns are those
// the statistics reports bind to:
//   by category  Cmd_goku_lebi > Cmd_goku_lebi_ximu > Cmd_goku_lebi_ximu_goku
//   by partner   Cmdgoku_gosh > Cmdgoku_gosh_ximu > Cmdgoku_gosh_ximu_goku
//   by month     Cmdgoku_month > Cmdgoku_month_ximu > Cmdgoku_month_ximu_goku
//   detail       Cmd_Ximu_R > Cmd_ximu_goku
// Every level keeps to the own enterprise's orders of the side. The dates, the partner, the
// category and the product are bound values; the dates bound the order date GHRQ, both days
// included. Each lower level relates to the level above by every column that level is
// grouped by, so that no order line appears under two rows of the level above. Reads no data.
ShapeCommand BuildStatisticsCommand(const StatisticsChoices& choices, StatisticsChoices::Kind kind);
