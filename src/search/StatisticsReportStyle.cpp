#include "search/StatisticsReportStyle.h"

#include "platform/Report.h"
#include "platform/TrayIcon.h"

void StatisticsReportStyle::apply(Report& report, const QString& caption, int widthTwips, const QStringList& levels) {
    report.setCaption(caption);
    report.setIcon(TrayIcon::pictureIcon(TrayIcon::Normal));
    report.setWidthTwips(widthTwips);
    report.setMarginsTwips(360, 360, 360, 360);
    report.setFont(font());
    report.setLevels(levels);
}

QFont StatisticsReportStyle::font() {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    return font;
}

QFont StatisticsReportStyle::titleFont(double points) {
    QFont title = font();
    title.setPointSizeF(points);
    return title;
}
