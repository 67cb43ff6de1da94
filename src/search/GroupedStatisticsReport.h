#pragma once
#include "platform/Report.h"

// The layout the three grouped order statistics share: a title over the headings 数量, 金额,
// 应收 and the three return figures; one row of the six figures per order line; a footer per
// product with the sums of the six figures; a light-cyan footer per group of the top level
// (category, partner or month) with its name and the sums of the four amounts; the page footer
// "第[n]页", "共[N]页" and the date; the report footer "总计" with the sums of the four amounts.
// Amounts show three decimals. What the three reports differ in is given to the constructor.
class GroupedStatisticsReport : public Report {
public:
    struct Differences {
        QString title;
        QRect titleTwips;
        int widthTwips;
        QStringList levels;       // top level first
        QString groupNameColumn;  // the top level's column named in its footer
        Value groupNameValue;     // a text (category, partner) or a figure (month)
        QRect groupNameTwips;
        int detailHeightTwips;
        int reportFooterHeightTwips;
    };
    explicit GroupedStatisticsReport(const Differences& differences);
};
