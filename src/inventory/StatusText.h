#pragma once
#include <QString>

// What the inventory bookkeeping writes into the status-bar panel StatusPanel (the one that
// otherwise shows the user number). Nothing restores the panel's earlier text. Without a main
// window (no panel) the texts go nowhere.
class StatusText {
public:
    // Replaces the panel's text.
    static void replace(const QString& text);

    // The progress of a walk after row `row` of `rows`: the title directly followed by the whole
    // part of row / rows x 100 and "%" ("客户数据整理33%").
    static QString progress(const QString& title, qint64 row, qint64 rows);
};
