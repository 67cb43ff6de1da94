/*
 * Turns numbers and typed texts into the literals a row condition is built from.
 */
#include "core/net/RowFilter.h"

namespace RowFilter {
QString Number(qint64 value) { return QString::number(value); }

QString Text(const QString& typed) {
    QString quoted = typed;
    // Example: It's becomes 'It''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace RowFilter
