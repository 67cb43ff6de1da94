#pragma once
#include <QVariant>
#include <QVariantList>

class Recordset;

// The arithmetic of the inventory recalculations on values as the database returns them. Every
// failure throws DbError with the number of the value error (DbError::Overflow, TypeMismatch,
// InvalidUseOfNull), which the recalculations pass on or handle under their error rule.
class RecalcValues {
public:
    // The value of `column` in the first row of a record set of totals; 0 when it has no row
    // (no row matched the total's key). A total over values that are all empty is empty.
    static QVariant totalOrZero(const Recordset& totals, const QString& column);

    // a + b and a - b on the values as they are: empty when either is empty; two whole numbers
    // give a whole number (beyond 64 bits a floating-point number), any other number a
    // floating-point number.
    static QVariant plus(const QVariant& a, const QVariant& b);
    static QVariant minus(const QVariant& a, const QVariant& b);

    // Whether a is strictly greater than b; false when either is empty (a limit without a
    // value limits nothing). Whole numbers compare exactly.
    static bool greater(const QVariant& a, const QVariant& b);

    // A value as a 32-bit signed whole number: a fraction rounded to the nearest, halves to
    // the even neighbour; empty, not a number or out of range is an error.
    static qint32 whole32(const QVariant& value);
    // a + b and a - b in 32-bit signed arithmetic; an overflow is an error.
    static qint32 add32(qint32 a, qint32 b);
    static qint32 subtract32(qint32 a, qint32 b);

    // The exact currency amount (four decimals, halves to even) of `added` less `subtracted`,
    // as the value to store (see Currency).
    static QVariant currency(const QVariantList& added, const QVariantList& subtracted = {});
};
