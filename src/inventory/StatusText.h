#pragma once
#include <QString>
#include <QVariant>

// What the inventory bookkeeping writes into the status-bar panel StatusPanel (the one that
// otherwise shows the user number). Nothing restores the panel's earlier text. Without a main
// window (no panel) the texts go nowhere.
class StatusText {
public:
    // Replaces the panel's text.
    static void replace(const QString& text);
    // Adds to the end of what the panel shows now.
    static void append(const QString& text);

    // The progress of a walk after row `row` of `rows`: the title directly followed by the whole
    // part of row / rows x 100 and "%" ("客户数据整理33%").
    static QString progress(const QString& title, qint64 row, qint64 rows);

    // A value as a status text shows it: a number in its plain form, without thousands
    // separators and without trailing zeros (12, not 12.0; 3.5; -0.25), a text as it is, an
    // empty value as nothing.
    static QString number(const QVariant& value);

    // `lead` and `value`, then, when the value lies strictly above `upper`, "，多于上限" and
    // the upper limit, else when it lies strictly below `lower`, "，少于下限" and the lower
    // limit. A limit without a value, or an empty value, draws no limit text.
    static QString withLimits(const QString& lead, const QVariant& value, const QVariant& upper,
                              const QVariant& lower = {});
};
