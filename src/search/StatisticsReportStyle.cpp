/*
 * Applies the preview and page settings that the statistics reports share onto a Report, and hands
 * out their fonts.
 */
#include "search/StatisticsReportStyle.h"

#include "platform/Report.h"
#include "platform/TrayIcon.h"

void StatisticsReportStyle::apply(Report& report, const QString& caption, int widthTwips, const QStringList& levels) {
    report.setCaption(caption);
    report.setIcon(TrayIcon::pictureIcon(TrayIcon::Normal));
    report.setWidthTwips(widthTwips);
    // Each margin is 360 twips, a quarter inch at 1440 twips per inch.
    report.setMarginsTwips(360, 360, 360, 360);
    report.setFont(font());
    report.setLevels(levels);
}

QFont StatisticsReportStyle::font() { return Report::songTi(9); }

QFont StatisticsReportStyle::titleFont(double points) { return Report::songTi(points); }
