#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <optional>

// An amount of money as the program keeps it: a whole number of ten-thousandths (four decimal
// places), from -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
//
// Amounts are made exactly, never through binary fractions: each value is taken as the decimal
// it shows (a whole number as it is, a text as written, a floating-point number as the shortest
// decimal that reads back as that number, so 0.1 + 0.2 is 0.3), several values are added as
// decimals, and the result is rounded once to four places, halves to the even neighbour
// (2.00005 -> 2.0000, 2.00015 -> 2.0002, -2.00005 -> -2.0000). Digits beyond the twentieth
// decimal place play no part.
class Currency {
public:
    // Why a value gives no amount.
    enum class Failure {
        Empty,      // no value at all (a null)
        NotANumber, // a text that is not a decimal number, or a value of another kind
        Overflow,   // outside the range above
    };
    class Error : public std::exception {
    public:
        explicit Error(Failure failure) : failure_(failure) {}
        Failure failure() const { return failure_; }
        const char* what() const noexcept override;

    private:
        Failure failure_;
    };

    Currency() = default; // 0

    // The amount of `units` ten-thousandths.
    static Currency fromUnits(qint64 units);

    // The amount of one value: a number, or a text of a decimal number with blanks (U+0020)
    // around it allowed ("12", "-3.5", "1e3", "0.00005"). Throws Error.
    static Currency of(const QVariant& value);
    // The exact sum of the values in `added` less those in `subtracted`, rounded once. Throws
    // Error, naming the first value that gives no amount (or the overflow of the result).
    static Currency ofSum(const QVariantList& added, const QVariantList& subtracted = {});
    // Whether that exact sum is zero before it is rounded: 0.1 + 0.2 - 0.3 is (its binary sum is
    // 5.55e-17), 0.00001 is not; none (the sum cannot tell) when a value has digits beyond the
    // twentieth decimal place, as 1e-25 has. Throws Error as ofSum does.
    static std::optional<bool> sumIsZero(const QVariantList& added, const QVariantList& subtracted = {});

    qint64 units() const { return units_; }

    // The plain decimal text: no trailing zeros and no decimal point for a whole amount
    // ("12", "3.5", "-0.0001").
    QString toText() const;
    // The value to store in a number column: a whole number for a whole amount, otherwise the
    // floating-point number nearest to the amount (exact back through toText and of() for any
    // amount of up to fifteen significant digits).
    QVariant toVariant() const;

    friend bool operator==(Currency a, Currency b) { return a.units_ == b.units_; }
    // The exact sum and difference of two amounts. Throws Error (Overflow) for a result outside
    // the range.
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);

private:
    explicit Currency(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};
