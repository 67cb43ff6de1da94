#pragma once
// The floor any reader of a reply pays: one linear scan of the text for "<td". Benchmarks
// report their own time as a ratio to it, measured on the same text in the same iterations.
#include <QString>

inline qsizetype scanForCells(const QString& reply) {
    qsizetype count = 0;
    for (qsizetype at = reply.indexOf(QLatin1String("<td")); at >= 0; at = reply.indexOf(QLatin1String("<td"), at + 3))
        ++count;
    return count;
}
