/*
 * Carries out the value arithmetic on QVariant as the database hands it over. Signed whole numbers
 * stay in 64-bit integer arithmetic as long as the result fits. Every other case goes through
 * numberOf(), which turns numbers and numeric texts into double and raises a DbError value error
 * for anything else. The 32-bit helpers and currency() turn range failures and Currency failures
 * into the same DbError numbers.
 */
#include "inventory/RecalcValues.h"

#include "core/Currency.h"
#include "core/net/CellValue.h"
#include "platform/DbError.h"
#include "platform/Recordset.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {
bool isWhole(const QVariant& v) {
    // Only signed integer types count as whole, so an unsigned value takes the floating-point path
    // even when it is small.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// A value's number: numbers as they are, a text when it is one; empty or anything else is an
// error.
double numberOf(const QVariant& v) {
    if (v.isNull()) throw DbError::ofValue(DbError::InvalidUseOfNull);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        // A text counts only when CellValue::NumberValue reads it as a number; any other text
        // falls through to TypeMismatch.
        if (const std::optional<double> d = CellValue::NumberValue(v.toString())) return *d;
        break;
    default:
        break;
    }
    throw DbError::ofValue(DbError::TypeMismatch);
}
} // namespace

QVariant RecalcValues::totalOrZero(const Recordset& totals, const QString& column) {
    // No row at all means no line matched, so the result is 0 rather than an empty value; a row
    // whose sum is empty still yields empty.
    if (totals.Eof()) return QVariant(qint64(0));
    return totals.value(column);
}

QVariant RecalcValues::plus(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return QVariant();
    qint64 total = 0;
    // 9223372036854775807 + 1 overflows 64 bits, so both values are taken as double and the result
    // is about 9.223372036854776e18; 2 + 0.5 takes the same path and gives 2.5.
    if (isWhole(a) && isWhole(b) && !__builtin_add_overflow(a.toLongLong(), b.toLongLong(), &total))
        return QVariant(total);
    return QVariant(numberOf(a) + numberOf(b));
}

QVariant RecalcValues::minus(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return QVariant();
    qint64 total = 0;
    if (isWhole(a) && isWhole(b) && !__builtin_sub_overflow(a.toLongLong(), b.toLongLong(), &total))
        return QVariant(total);
    return QVariant(numberOf(a) - numberOf(b));
}

bool RecalcValues::greater(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return false;
    // Compared as integers because doubles cannot tell 9007199254740993 from 9007199254740992.
    if (isWhole(a) && isWhole(b)) return a.toLongLong() > b.toLongLong();
    return numberOf(a) > numberOf(b);
}

qint32 RecalcValues::whole32(const QVariant& value) {
    if (isWhole(value)) {
        const qint64 v = value.toLongLong();
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw DbError::ofValue(DbError::Overflow);
        return static_cast<qint32>(v);
    }
    const double rounded = std::nearbyint(numberOf(value)); // the default rounding: halves to even
    // The range test is written negated so that a NaN, for which both comparisons are false, is an
    // Overflow as well; 2147483647.5 rounds to 2147483648 and is out of range.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        throw DbError::ofValue(DbError::Overflow);
    return static_cast<qint32>(rounded);
}

qint32 RecalcValues::add32(qint32 a, qint32 b) {
    qint32 r = 0;
    if (__builtin_add_overflow(a, b, &r)) throw DbError::ofValue(DbError::Overflow);
    return r;
}

qint32 RecalcValues::subtract32(qint32 a, qint32 b) {
    qint32 r = 0;
    if (__builtin_sub_overflow(a, b, &r)) throw DbError::ofValue(DbError::Overflow);
    return r;
}

QVariant RecalcValues::currency(const QVariantList& added, const QVariantList& subtracted) {
    try {
        return Currency::ofSum(added, subtracted).toVariant();
    } catch (const Currency::Error& e) {
        switch (e.failure()) {
        case Currency::Failure::Empty:
            throw DbError::ofValue(DbError::InvalidUseOfNull);
        case Currency::Failure::NotANumber:
            throw DbError::ofValue(DbError::TypeMismatch);
        case Currency::Failure::Overflow:
            // Overflow, and any failure the switch does not list, leaves the switch and ends in
            // the Overflow error below.
            break;
        }
        throw DbError::ofValue(DbError::Overflow);
    }
}
