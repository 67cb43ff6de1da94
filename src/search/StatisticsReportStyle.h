#pragma once
#include <QColor>
#include <QFont>
#include <QStringList>

class Report;

// What the four order statistics reports have in common: the caption and icon of their
// preview, margins of 360 twips, 宋体 9 pt for every text, titles in larger 宋体, and the light
// cyan of the footers of their top level's groups.
class StatisticsReportStyle {
public:
    static inline const QColor LightCyan{128, 255, 255};

    static void apply(Report& report, const QString& caption, int widthTwips, const QStringList& levels);
    static QFont font();
    static QFont titleFont(double points);
};
