#pragma once
#include <QString>

// Literals for the row conditions a request passes in "STOTHER"/"stother". A number is always
// written from a number; a text is quoted with every single quote inside it doubled, so no
// typed text can end the literal or add to the condition.
namespace RowFilter {
QString Number(qint64 value);
QString Text(const QString& typed);
} // namespace RowFilter
