/*
 * Checks the fixed-point money type through its public calls. Values of any stored kind (text,
 * integer or floating point) become a count of ten-thousandths within the qint64 range. Sums are
 * taken exactly and rounded once, half to even, and results come back as text or as a stored
 * value. Failures arrive as Currency::Error carrying a Failure code, which failureOf and the
 * overflows lambda turn into values a table can compare. Most tests are tables of inputs and
 * expected outputs, so a new case is one more row.
 */
#include "core/Currency.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace {
// The failure of a value, or none.
std::optional<Currency::Failure> failureOf(const QVariantList& added, const QVariantList& subtracted = {}) {
    // Only Currency::Error is caught, so any other exception ends the test as an error rather than
    // as a failure value; a sum that succeeds gives nullopt.
    try {
        Currency::ofSum(added, subtracted);
    } catch (const Currency::Error& e) {
        return e.failure();
    }
    return std::nullopt;
}

// sumIsZero answers three ways. It gives true or false when the exact decimal sum decides it, and
// nullopt when some addend has a digit past the twentieth decimal place. So 0.1 + 0.2 - 0.3 is
// zero here, even though the same doubles added in binary are not.
TEST(CurrencyTest, TellsWhetherAnExactSumIsZeroBeforeItIsRounded) {
    const struct {
        QVariantList added, subtracted;
        std::optional<bool> zero; // none: a value finer than the sum's places
    } cases[] = {
        {{0.1, 0.2, -0.3}, {}, true},     // in binary 5.55e-17
        {{0.1, 0.2}, {0.3}, true},         {{-0.3, 0.7, -0.4}, {}, true}, {{qint64(5), -5}, {}, true},
        {{}, {}, true},                    {{0.00001}, {}, false},        {{0.00001, -0.00002}, {}, false},
        {{1.1, 2.2}, {3.3}, true},         {{QString("0.1"), 0.2}, {QString("0.3")}, true},
        // Digits beyond the twentieth decimal place: the exact sum cannot tell.
        {{1e-25}, {}, std::nullopt}, {{QString("1e-30")}, {}, std::nullopt}, {{0.1, 1e-25}, {0.1}, std::nullopt},
        {{QString("0.000000000000000000010")}, {}, false}, {{QString("1.5000000000000000000000")}, {1.5}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::sumIsZero(c.added, c.subtracted), c.zero)
            << QVariant(c.added).toStringList().join(',').toStdString();
    }
    // An invalid QVariant has no amount at all, so sumIsZero throws instead of answering.
    EXPECT_THROW(Currency::sumIsZero({QVariant()}), Currency::Error);
}

// Half to even worked through: 2.00015 sits midway between 2.0001 and 2.0002 and goes up to the
// even last digit, while 2.00025 goes down to 2.0002. 2.000250001 is past midway and so becomes
// 2.0003. Text may carry blanks around it, a plus sign, an exponent, or a bare leading or trailing
// point.
TEST(CurrencyTest, RoundsExactlyToFourDecimalsHalvesToEven) {
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QString("2.00005"), "2"},           {QString("2.00015"), "2.0002"},     {QString("2.00025"), "2.0002"},
        {QString("2.000250001"), "2.0003"},  {QString("-2.00015"), "-2.0002"},   {QString("-2.00025"), "-2.0002"},
        {QString("0.00005"), "0"},           {QString("-0.00005"), "0"},         {QString("1.23456789"), "1.2346"},
        {QString(" 12.5 "), "12.5"},         {QString("+7"), "7"},               {QString("1e3"), "1000"},
        {QString("2.5E-3"), "0.0025"},       {QString(".5"), "0.5"},             {QString("5."), "5"},
        {QString("5e-30"), "0"},             {QString("0e999"), "0"},            {QString("0.000049999999"), "0"},
        // Binary floating-point values count as the decimal they show.
        {0.00015, "0.0002"},                 {2.00025, "2.0002"},                {1.005, "1.005"},
        {-0.00025, "-0.0002"},               {1e-25, "0"},                        {123456789.12345, "123456789.1234"},
        {qint64(42), "42"},                  {-7, "-7"},
        {QString("922337203685477.5807"), "922337203685477.5807"},
        {QString("-922337203685477.5808"), "-922337203685477.5808"},
        {QString("922337203685477.58074"), "922337203685477.5807"},
    };
    // Each value goes through of and then toText, which drops trailing zeros and a bare point, so
    // 12.5000 prints as 12.5 and 5. as 5.
    for (const auto& c : cases)
        EXPECT_EQ(Currency::of(c.value).toText(), QString(c.text)) << c.value.toString().toStdString();
}

TEST(CurrencyTest, SumsAreExactAndRoundedOnce) {
    EXPECT_EQ(Currency::ofSum({0.1, 0.2}).toText(), "0.3");
    // The subtracted list takes away from the added one: 10 + 150.5 - 30.25 is 130.25.
    EXPECT_EQ(Currency::ofSum({10, 150.5}, {30.25}).toText(), "130.25");
    // Rounded once: 0.00003 + 0.00003 is 0.00006 -> 0.0001 (rounding each first would give 0).
    EXPECT_EQ(Currency::ofSum({QString("0.00003"), QString("0.00003")}).toText(), "0.0001");
    EXPECT_EQ(Currency::ofSum({QString("0.00010")}, {QString("0.00005")}).toText(), "0"); // 0.00005: to even
    // An empty list sums to zero units rather than failing.
    EXPECT_EQ(Currency::ofSum({}).units(), 0);
    // An intermediate sum beyond the range is fine when the result is in it.
    EXPECT_EQ(Currency::ofSum({QString("922337203685477"), QString("922337203685477")}, {QString("922337203685477")})
                  .toText(),
              "922337203685477");
}

TEST(CurrencyTest, AddingAndSubtractingAmountsStopsAtTheRangesEnds) {
    // The range ends are the qint64 limits counted in ten-thousandths, 922337203685477.5807 and
    // -922337203685477.5808.
    const Currency largest = Currency::fromUnits(std::numeric_limits<qint64>::max());
    const Currency smallest = Currency::fromUnits(std::numeric_limits<qint64>::min());
    EXPECT_EQ((Currency::of(QString("0.1")) + Currency::of(QString("0.2"))).toText(), "0.3");
    EXPECT_EQ((Currency::of(12) - Currency::of(QString("12.0001"))).toText(), "-0.0001");
    // The negative end is one unit further from zero than the positive end, so their sum is -1
    // unit.
    EXPECT_EQ(largest + smallest, Currency::fromUnits(-1));
    EXPECT_EQ(largest - largest, Currency());
    // Returns true only for an Error whose failure is Overflow; a call that returns normally gives
    // false, so a wrapped-around result fails the test.
    const auto overflows = [](const std::function<Currency()>& f) {
        try {
            f();
        } catch (const Currency::Error& e) {
            return e.failure() == Currency::Failure::Overflow;
        }
        return false;
    };
    EXPECT_TRUE(overflows([&] { return largest + Currency::fromUnits(1); }));
    EXPECT_TRUE(overflows([&] { return smallest - Currency::fromUnits(1); }));
    // The smallest amount has no positive counterpart, so zero minus it overflows.
    EXPECT_TRUE(overflows([&] { return Currency() - smallest; }));
    EXPECT_TRUE(overflows([&] { return smallest + smallest; }));
}

// An invalid QVariant is Empty, while a null QString variant, an empty string and partial numbers
// such as 1e or a lone sign are NotANumber. Anything past the range, infinity and 1e20 included,
// is Overflow.
TEST(CurrencyTest, ValuesThatGiveNoAmount) {
    using F = Currency::Failure;
    const struct {
        QVariant value;
        F failure;
    } cases[] = {
        {QVariant(), F::Empty},
        {QVariant(QMetaType(QMetaType::QString)), F::NotANumber},
        {QString(""), F::NotANumber},
        {QString("abc"), F::NotANumber},
        {QString("12abc"), F::NotANumber},
        {QString("1,000"), F::NotANumber},
        {QString("1e"), F::NotANumber},
        {QString("-"), F::NotANumber},
        {QString("."), F::NotANumber},
        {std::numeric_limits<double>::quiet_NaN(), F::NotANumber},
        {std::numeric_limits<double>::infinity(), F::Overflow},
        {QString("922337203685477.58075"), F::Overflow},
        {QString("1e300"), F::Overflow},
        {1e20, F::Overflow},
        {QVariant::fromValue(std::numeric_limits<quint64>::max()), F::Overflow},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf({c.value}), c.failure) << c.value.toString().toStdString();
    // The first value that gives none is named, wherever it stands.
    EXPECT_EQ(failureOf({1, 2}, {QVariant()}), F::Empty);
    // Subtracting a negative adds it: 900000000000000 minus -900000000000000 is 1.8e15, past the
    // largest amount of about 9.2e14.
    EXPECT_EQ(failureOf({QString("900000000000000")}, {QString("-900000000000000")}), F::Overflow);
}

TEST(CurrencyTest, TextsAndStoredValues) {
    EXPECT_EQ(Currency::fromUnits(std::numeric_limits<qint64>::min()).toText(), "-922337203685477.5808");
    EXPECT_EQ(Currency::fromUnits(-1).toText(), "-0.0001");
    EXPECT_EQ(Currency::fromUnits(120000).toText(), "12");
    EXPECT_EQ(Currency::fromUnits(125000).toText(), "12.5");
    // Whole amounts are stored as whole numbers, others as the nearest floating-point number,
    // which reads back as the same amount.
    EXPECT_EQ(Currency::fromUnits(120000).toVariant(), QVariant(qint64(12)));
    // 3 units is 0.0003, which is not whole, so it is stored as a double.
    EXPECT_EQ(Currency::fromUnits(3).toVariant(), QVariant(0.0003));
    // Fifteen significant digits must survive the trip through a double and read back as the same
    // amount.
    const Currency large = Currency::of(QString("12345678901.2345"));
    EXPECT_EQ(Currency::of(large.toVariant()), large);
}
} // namespace
