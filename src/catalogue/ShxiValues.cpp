/*
 * Joins and splits the comma-terminated text of a catalogue item's shxi column.
 */
#include "catalogue/ShxiValues.h"

namespace ShxiValues {
QString Write(const QStringList& values) {
    QString text;
    for (QString value : values) {
        // Each value is a copy, so this replacement keeps every comma a separator. "a,b" becomes
        // "a;b,".
        value.replace(QLatin1Char(','), QLatin1Char(';'));
        text += value;
        text += QLatin1Char(',');
    }
    return text;
}

QStringList Read(const QString& text, int rows) {
    QStringList pieces;
    qsizetype from = 0;
    while (pieces.size() < rows) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0) break;
        pieces << text.mid(from, comma - from);
        from = comma + 1;
    }
    return pieces;
}
} // namespace ShxiValues
