/*
 * Checks the order arithmetic on text cells: how a text is read as a number, how a line's amount,
 * receivable, boxes and loose pieces follow its quantity, price, discount and pieces per box, how
 * currency values round, and how totals are summed and range-checked. A line is a QStringList
 * indexed by OrderMath's cell constants. The line helper fills every other cell with "old", so a
 * cell a step leaves alone shows. Several tests cross-check one rule of what is a number across
 * Val, Factor, Number, NumberOrOverflow, NoNumber, the cell checks and OrderMirror::number.
 */
#include "orders/OrderMath.h"

#include "core/net/CellValue.h"
#include "orders/OrderMirror.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using M = OrderMath;

// A line with the given quantity, price, discount factor and pieces per box; the other cells
// hold "old" so that a cell left alone shows.
QStringList line(const QString& quantity, const QString& price = QStringLiteral("1"),
                 const QString& discount = QStringLiteral("1"), const QString& pieces = QStringLiteral("0")) {
    // Every cell starts as "old", including the ones the four assignments below overwrite.
    QStringList l(M::CellCount, QStringLiteral("old"));
    l[M::Quantity] = quantity;
    l[M::Price] = price;
    l[M::Discount] = discount;
    l[M::PiecesPerBox] = pieces;
    return l;
}
} // namespace

// Worked numbers: 12 in boxes of 5 makes 2 boxes and 2 loose. -7 makes -1 and -2: the box count
// goes toward zero, and the loose count keeps the quantity's sign. 2.5 in boxes of 2 makes 1 box
// and 0.5 loose. Zero or negative pieces per box give 0 and 0.
TEST(OrderMathTest, BoxesAndLoosePiecesFollowTheQuantityAndThePiecesPerBox) {
    struct Case {
        const char* quantity;
        const char* pieces;
        const char* boxes;
        const char* loose;
    } cases[] = {
        {"12", "5", "2", "2"},
        {"-7", "5", "-1", "-2"},
        {"2.5", "2", "1", "0.5"},
        {"12", "0", "0", "0"},
        {"12", "-1", "0", "0"},
        {"12", "0.3", "0", "12"},   // rounds to no piece per box: no whole box, every piece loose
        {"7", "0.5", "0", "7"},     // 0.5 rounds to 0 as well (halves to even)
        {"12", "", "old", "old"},   // no number at all: the cells stay
        {"12", "abc", "old", "old"},
        {"", "5", "old", "old"},
        {"12kg", "5", "old", "old"}, // no number either: "12kg" is not 12
    };
    for (const Case& c : cases) {
        QStringList l = line(QString::fromUtf8(c.quantity), QStringLiteral("1"), QStringLiteral("1"),
                             QString::fromUtf8(c.pieces));
        // StepBoxes writes only the two box cells. An unreadable quantity or piece count leaves
        // both as "old", where FromPicker writes "" instead.
        M::StepBoxes(l);
        EXPECT_EQ(l[M::Boxes], QString::fromUtf8(c.boxes)) << c.quantity << " / " << c.pieces;
        EXPECT_EQ(l[M::Loose], QString::fromUtf8(c.loose)) << c.quantity << " / " << c.pieces;
    }
}

TEST(OrderMathTest, EachChangeRecomputesItsSteps) {
    // Worked: 3 × 0.1 gives amount 0.3; times the discount 0.5 gives receivable 0.15. 3 pieces in
    // boxes of 2 make 1 box and 1 loose.
    QStringList l = line(QStringLiteral("3"), QStringLiteral("0.1"), QStringLiteral("0.5"), QStringLiteral("2"));
    M::NewQuantity(l);
    EXPECT_EQ(l[M::Amount], "0.3") << "3 x 0.1 written with 15 digits";
    EXPECT_EQ(l[M::Receivable], "0.15");
    EXPECT_EQ(l[M::Boxes], "1");
    EXPECT_EQ(l[M::Loose], "1");

    l[M::Price] = QStringLiteral("2");
    // Set to "kept" to show that NewPrice does not run the box step.
    l[M::Boxes] = QStringLiteral("kept");
    M::NewPrice(l);
    EXPECT_EQ(l[M::Amount], "6");
    EXPECT_EQ(l[M::Receivable], "3");
    EXPECT_EQ(l[M::Boxes], "kept") << "a price leaves the boxes";

    l[M::Discount] = QStringLiteral("-0.5");
    // The receivable follows the Amount cell as it stands, not price × quantity: 100 × -0.5 is
    // -50, whereas 2 × 3 × -0.5 would give -3.
    l[M::Amount] = QStringLiteral("100");
    M::NewDiscount(l);
    EXPECT_EQ(l[M::Receivable], "-50");
    EXPECT_EQ(l[M::Amount], "100") << "a discount recomputes the receivable only";

    // A factor that is no number at all leaves the dependent cell as it was.
    l[M::Price] = QStringLiteral("abc");
    M::NewPrice(l);
    EXPECT_EQ(l[M::Amount], "100");
    EXPECT_EQ(l[M::Receivable], "-50");
}

TEST(OrderMathTest, NumberTextsAndDoubleTexts) {
    // Val trims spaces and reads 0 for any text that is no number, including one that starts with
    // digits. Factor returns an empty optional for those same texts.
    EXPECT_EQ(M::Val(" 12 "), 12);
    EXPECT_EQ(M::Val(""), 0);
    EXPECT_EQ(M::Val("abc"), 0);
    EXPECT_EQ(M::Val("12kg"), 0) << "no number, never a shorter one";
    EXPECT_EQ(M::Factor(" -.5"), -0.5);
    EXPECT_FALSE(M::Factor(""));
    EXPECT_FALSE(M::Factor("abc"));
    EXPECT_FALSE(M::Factor("12kg"));
    EXPECT_FALSE(M::Factor("-"));

    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0.1 * 3, "0.3"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"}, {1.0 / 3, "0.333333333333333"},
        {1e20, "100000000000000000000"}, {123456789.123456789, "123456789.123457"}, {-14.3, "-14.3"},
        {1e-7, "0.0000001"}, {110 * 0.13, "14.3"},
    };
    // DoubleText writes at most 15 significant digits and never an exponent. 1/3 gives fifteen 3s,
    // 123456789.123456789 gives 123456789.123457, 1e20 and 1e-7 are written in full, and -0.0
    // gives "0". Cutting to 15 digits turns the binary results of 0.1 + 0.2 and 110 × 0.13 into
    // 0.3 and 14.3.
    for (const auto& d : doubles) EXPECT_EQ(M::DoubleText(d.value), QString::fromUtf8(d.text)) << d.text;
}

// Currency counts ten-thousandths: 1.23456 gives 12346 and 110 gives 1100000. The fifth decimal
// rounds half to even on the decimal digits: 0.00015 and 0.00025 both give 2 units, 0.00005 gives
// 0, and -0.00015 gives -2. CurrencyText writes the units back without trailing zeros.
TEST(OrderMathTest, CurrencyRoundsItsWrittenDigitsHalvesToEven) {
    const struct {
        double value;
        qint64 units;
        const char* text;
    } cases[] = {
        {1.23456, 12346, "1.2346"}, {0.00005, 0, "0"},       {0.00015, 2, "0.0002"},
        {0.00025, 2, "0.0002"},     {-0.00015, -2, "-0.0002"}, {110, 1100000, "110"},
        {0.1 * 3, 3000, "0.3"},     {-0.0001, -1, "-0.0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M::Currency(c.value), c.units) << c.text;
        EXPECT_EQ(M::CurrencyText(M::Currency(c.value)), QString::fromUtf8(c.text));
    }
    // The text overload: "12" gives 120000, and "12元" is no number, so it gives 0.
    EXPECT_EQ(M::Currency(QStringLiteral("12")), 120000);
    EXPECT_EQ(M::Currency(QStringLiteral("12元")), 0) << "no number counts nothing";
    // Ties go to the even integer on both signs, so -2.5 gives -2.
    EXPECT_EQ(M::RoundEven(2.5), 2);
    EXPECT_EQ(M::RoundEven(3.5), 4);
    EXPECT_EQ(M::RoundEven(-2.5), -2);
}

// texts() lists the line count, quantity, amount, discount, receivable, grand total and 0.13 of
// the grand total. Worked: amount 125 less receivable 100 gives discount 25; charges 10 give 110;
// and 110 × 0.13 gives 14.3. An order without lines gives seven zeros.
TEST(OrderMathTest, TotalsOfTheLinesAndTheOtherCharges) {
    EXPECT_EQ(M::RecalcTotals({}, QString()).texts(), QStringList({"0", "0", "0", "0", "0", "0", "0"}))
        << "an order without lines";

    QStringList a = line(QStringLiteral("4"));
    a[M::Amount] = QStringLiteral("125");
    a[M::Receivable] = QStringLiteral("100");
    EXPECT_EQ(M::RecalcTotals({a}, QStringLiteral("10")).texts(),
              QStringList({"1", "4", "125", "25", "100", "110", "14.3"}));
    // Spaces around the other charges are trimmed.
    EXPECT_EQ(M::RecalcTotals({a}, QStringLiteral(" 10 ")).texts()[5], "110");
    // Other charges that are no number count nothing (the window does not save them).
    for (const char* charges : {"10元", "１０", "1,0", "十"})
        EXPECT_EQ(M::RecalcTotals({a}, QString::fromUtf8(charges)).texts()[5], "100") << charges;

    QStringList half = line(QStringLiteral("0.5"));
    half[M::Amount] = half[M::Receivable] = QStringLiteral("abc");
    // Each line's quantity is rounded half to even before summing.
    EXPECT_EQ(M::RecalcTotals({half, half}, QString()).quantity, 0) << "0.5 rounds to 0 at each line";
    EXPECT_EQ(M::RecalcTotals({half, half}, QString()).amount, 0) << "a cell without a number counts 0";
    QStringList oneAndHalf = line(QStringLiteral("1.5"));
    EXPECT_EQ(M::RecalcTotals({oneAndHalf, oneAndHalf}, QString()).quantity, 4) << "1.5 -> 2, 3.5 -> 4";

    // Sums of currency values are exact.
    QStringList tenth = line(QStringLiteral("1"));
    tenth[M::Amount] = tenth[M::Receivable] = QStringLiteral("0.1");
    EXPECT_EQ(M::RecalcTotals({tenth, tenth, tenth}, QString()).texts()[2], "0.3");
}

TEST(OrderMathTest, FlagsDatesAndTheNewOrderNumber) {
    // Only the exact text "True" is set; case, a leading space, "1" and empty all read as clear.
    // FlagText writes "1" and "0".
    EXPECT_TRUE(M::Flag("True"));
    for (const char* clear : {"true", "TRUE", "1", "", " True"}) EXPECT_FALSE(M::Flag(clear)) << clear;
    EXPECT_EQ(M::FlagText(true), "1");
    EXPECT_EQ(M::FlagText(false), "0");

    // Order numbers are "G", the year, then the month and day without padding, then "-": 2002-3-5
    // gives G200235-. Web-shop numbers are "D-", the enterprise id, "-", and the same date digits.
    EXPECT_EQ(M::NewOrderNumber(QDate(2002, 3, 5)), "G200235-");
    EXPECT_EQ(M::NewOrderNumber(QDate(2026, 12, 14)), "G20261214-");
    EXPECT_EQ(M::NewWebShopOrderNumber(12, QDate(2002, 3, 5)), "D-12-200235");
    EXPECT_EQ(M::NewWebShopOrderNumber(4711, QDate(2026, 12, 14)), "D-4711-20261214");

    // DateText, unlike the order numbers, pads the month and day.
    EXPECT_EQ(M::DateText(QDate(2002, 3, 5)), "2002-03-05");
}

// A Check returns a message when the text fails and an empty optional when it passes. Both checks
// agree with Number, and for each accepted text, Number, Val and OrderMirror::number give the same
// value. No case here reaches atMost's 1e9 bound.
TEST(OrderMathTest, TheCellCheckTakesOnlyWhatValReadsAsTheSameNumber) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"1,000", false}, {"1,5", false},  {"12", true},    {" -3.5 ", true}, {"1e3", true},
        {".5", true},     {"+2", true},    {"12kg", false}, {"", false},      {"1 000", false},
    };
    const M::Check check = M::NumberCheck(QStringLiteral("no"));
    const M::Check atMost = M::NumberAtMostCheck(1e9, QStringLiteral("no"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(!check(text).has_value(), c.number);
        EXPECT_EQ(!atMost(text).has_value(), c.number);
        EXPECT_EQ(M::Number(text).has_value(), c.number);
        if (c.number) {
            EXPECT_EQ(M::Number(text), OrderMath::Val(text));
            EXPECT_EQ(OrderMirror::number(text), QVariant(OrderMath::Val(text)));
        }
    }
}

TEST(OrderMathTest, ATextWithACommaIsNoNumberForTheLineTheTotalsAndTheLocalCopy) {
    // A comma is never read as a separator: Val gives 0, Factor and Number give nothing, and
    // OrderMirror::number keeps the text itself.
    for (const char* text : {"1,000", "1,5", "2,000.5", ",5", "1,000kg"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(M::Val(t), 0);
        EXPECT_FALSE(M::Factor(t));
        EXPECT_FALSE(M::Number(t));
        EXPECT_EQ(OrderMirror::number(t), QVariant(t)) << "kept as the text it is";
    }
    // A picked line priced "1,000": no number, like a price in words; no amount is made of it.
    QStringList picked = line(QStringLiteral("2"), QStringLiteral("1,000"), QStringLiteral("1"), QStringLiteral("5"));
    // FromPicker keeps the price text and writes "" for the amount and the receivable.
    M::FromPicker(picked);
    EXPECT_EQ(picked[M::Price], "1,000");
    EXPECT_EQ(picked[M::Amount], "");
    EXPECT_EQ(picked[M::Receivable], "");
    // A line of the service whose amount is written "2,000" counts 0 in the totals.
    QStringList stored = line(QStringLiteral("2"));
    stored[M::Amount] = stored[M::Receivable] = QStringLiteral("2,000");
    // The stored line counts as 1 line with quantity 2, but every money total is 0, and the "1,5"
    // charges add nothing.
    EXPECT_EQ(M::RecalcTotals({stored}, QStringLiteral("1,5")).texts(), QStringList({"1", "2", "0", "0", "0", "0", "0"}));
}

TEST(OrderMathTest, NoSumLeavesTheCurrencysRange) {
    // 922337203685477 is inside the range on either sign; 1e15 and beyond are outside it.
    EXPECT_TRUE(M::InCurrencyRange(922337203685477.0));
    EXPECT_TRUE(M::InCurrencyRange(-922337203685477.0));
    EXPECT_FALSE(M::InCurrencyRange(1e15));
    EXPECT_FALSE(M::InCurrencyRange(-1e20));
    EXPECT_FALSE(M::InCurrencyRange(1e300));

    // Two lines of quantity 1e20: amounts no currency value holds; the pane shows the sums as
    // numbers, not wrapped ones.
    QStringList huge = line(QStringLiteral("1e20"));
    // 1e20 × price 1 × discount 1 gives an amount written in full.
    M::NewQuantity(huge);
    ASSERT_EQ(huge[M::Amount], "100000000000000000000");
    // Out of range, yet the texts are still the plain sums: 2e20 amount, 0 discount, 2e20
    // receivable and grand total, and 0.13 of that, 2.6e19.
    M::Totals t = M::RecalcTotals({huge, huge}, QStringLiteral("0"));
    EXPECT_FALSE(t.inRange);
    EXPECT_EQ(t.texts().mid(2), QStringList({"200000000000000000000", "0", "200000000000000000000",
                                             "200000000000000000000", "26000000000000000000"}));

    // Each line in range, their sum not.
    QStringList big = line(QStringLiteral("1"), QStringLiteral("500000000000000"));
    // One line of 5e14 is in range; two make 1e15, which is out of range, and texts()[2] still
    // shows the full sum.
    M::NewQuantity(big);
    EXPECT_TRUE(M::RecalcTotals({big}, QString()).inRange);
    t = M::RecalcTotals({big, big}, QString());
    EXPECT_FALSE(t.inRange);
    EXPECT_EQ(t.texts()[2], "1000000000000000");
    // The discount total (amount less receivable) out of range while both sums are in it.
    QStringList plus = line(QStringLiteral("1"), QStringLiteral("900000000000000"));
    M::NewQuantity(plus);
    // The minus line's discount factor -1 makes its receivable -9e14, so the discount total is
    // 9e14 − (−9e14) = 1.8e15, outside the range while the amount and the receivable are inside.
    QStringList minus = line(QStringLiteral("1"), QStringLiteral("900000000000000"), QStringLiteral("-1"));
    M::NewQuantity(minus);
    EXPECT_TRUE(M::RecalcTotals({plus}, QString()).inRange);
    t = M::RecalcTotals({minus}, QString());
    EXPECT_FALSE(t.inRange) << "900... less -900...";
    EXPECT_EQ(t.texts().mid(2, 3), QStringList({"900000000000000", "1800000000000000", "-900000000000000"}));
    // The other charges, and the grand total they make.
    EXPECT_FALSE(M::RecalcTotals({}, QStringLiteral("1e20")).inRange);
    EXPECT_FALSE(M::RecalcTotals({plus}, QStringLiteral("900000000000000")).inRange);
    // A factor out of range whose product is small: no currency value holds the price.
    QStringList factor = line(QStringLiteral("0"), QStringLiteral("1e200"));
    // 0 × 1e200 gives amount 0, yet the price itself is out of range, so the totals are too.
    M::NewQuantity(factor);
    EXPECT_EQ(factor[M::Amount], "0");
    EXPECT_FALSE(M::RecalcTotals({factor}, QString()).inRange);
    // At the range's end the sum is still exact.
    QStringList edge = line(QStringLiteral("1"));
    edge[M::Amount] = edge[M::Receivable] = QStringLiteral("922337203685477");
    // 922337203685477 + 0.5 gives 922337203685477.5 exactly, still in range.
    t = M::RecalcTotals({edge}, QStringLiteral("0.5"));
    EXPECT_TRUE(t.inRange);
    EXPECT_EQ(t.texts()[5], "922337203685477.5");
}

// Overflows is true only for a text that would otherwise be a number but lies beyond double's
// range; Val then returns ±HUGE_VAL. Trailing "kg" or a comma make no number, hence no overflow
// and a Val of 0. 1e-400 underflows to 0 without overflowing. Number takes no overflowing text.
TEST(OrderMathTest, ANumberTooLargeForADoubleIsOutOfRangeNotZero) {
    const struct {
        const char* text;
        bool overflows;
        double val;
    } cases[] = {
        {"1e400", true, HUGE_VAL},       {" -1e999 ", true, -HUGE_VAL}, {"1e400kg", false, 0},
        {"1e-400", false, 0},            {"1e300", false, 1e300},       {"1,0e400", false, 0},
        {"12", false, 12},               {"abc", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(M::Overflows(text), c.overflows);
        EXPECT_EQ(M::Val(text), c.val);
        EXPECT_FALSE(M::Number(text) && c.overflows);
    }
    // NaN is outside the range, and RoundEven turns it into 0.
    EXPECT_FALSE(M::InCurrencyRange(HUGE_VAL));
    EXPECT_FALSE(M::InCurrencyRange(std::nan("")));
    EXPECT_EQ(M::RoundEven(std::nan("")), 0);
    // A line whose quantity or price no double holds, or other charges so large, leave the
    // totals out of range; the sums of +inf and -inf stay defined.
    QStringList up = line(QStringLiteral("1e400"));
    QStringList down = line(QStringLiteral("-1e400"));
    EXPECT_FALSE(M::RecalcTotals({up}, QString()).inRange);
    EXPECT_FALSE(M::RecalcTotals({up, down}, QString()).inRange);
    // A price beyond double's range, at quantity 1.
    EXPECT_FALSE(M::RecalcTotals({line(QStringLiteral("1"), QStringLiteral("1e400"))}, QString()).inRange);
    EXPECT_FALSE(M::RecalcTotals({}, QStringLiteral("1e400")).inRange);
}

// The quantity total is range-checked like the money totals: 9e14 at price 0 is in range alone,
// while two lines sum to 1.8e15, which is out of range, and texts()[1] still holds the full sum.
TEST(OrderMathTest, TheQuantityTotalIsRangeChecked) {
    QStringList many = line(QStringLiteral("900000000000000"), QStringLiteral("0"));
    M::NewQuantity(many);
    EXPECT_TRUE(M::RecalcTotals({many}, QString()).inRange);
    const M::Totals t = M::RecalcTotals({many, many}, QString());
    EXPECT_FALSE(t.inRange);
    EXPECT_EQ(t.texts()[1], "1800000000000000");
}

// Quantity 12 and discount 0.5 throughout. Price 3 gives amount 36 and receivable 18; 5 pieces per
// box give 2 boxes and 2 loose. A blank price counts 0 and is written "0". A price that is no
// number leaves the amount and receivable "" while the boxes are still computed. Pieces per box
// that are no number leave both box cells "".
TEST(OrderMathTest, APickedLineFormsNoValueFromATextThatIsNoNumber) {
    const struct {
        const char* price;
        const char* pieces;
        const char* amount;
        const char* receivable;
        const char* boxes;
        const char* loose;
    } cases[] = {
        {"3", "5", "36", "18", "2", "2"},
        {"", "5", "0", "0", "2", "2"},         // an empty price counts 0
        {"3", "", "36", "18", "0", "0"},       // no pieces per box: no boxes
        {"3", "0", "36", "18", "0", "0"},
        {"1,000", "5", "", "", "2", "2"},      // no number: nothing made of it
        {"面议", "5", "", "", "2", "2"},
        {"３", "5", "", "", "2", "2"},
        {"3元", "5", "", "", "2", "2"},
        {"3", "1,000", "36", "18", "", ""},
        {"3", "5个", "36", "18", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.pieces);
        QStringList l = line(QStringLiteral("12"), QString::fromUtf8(c.price), QStringLiteral("0.5"),
                             QString::fromUtf8(c.pieces));
        M::FromPicker(l);
        // The picked text stays; a blank price or pieces per box says the 0 it counts.
        const auto kept = [](const char* text) { return *text ? QString::fromUtf8(text) : QStringLiteral("0"); };
        EXPECT_EQ(l[M::Price], kept(c.price));
        EXPECT_EQ(l[M::PiecesPerBox], kept(c.pieces));
        EXPECT_EQ(l[M::Amount], QString::fromUtf8(c.amount));
        EXPECT_EQ(l[M::Receivable], QString::fromUtf8(c.receivable));
        EXPECT_EQ(l[M::Boxes], QString::fromUtf8(c.boxes));
        EXPECT_EQ(l[M::Loose], QString::fromUtf8(c.loose));
    }
    // NoNumber is false for blank texts and for the overflowing "1e400", and true for commas,
    // full-width digits, words, units, "inf" and a lone "-".
    for (const char* blank : {"", " ", "   "}) EXPECT_FALSE(M::NoNumber(QString::fromUtf8(blank))) << blank;
    for (const char* number : {"12", " -3.5 ", "1e3", "1e400"}) EXPECT_FALSE(M::NoNumber(QString::fromUtf8(number))) << number;
    for (const char* text : {"1,000", "１２", "十二", "12kg", "inf", "-"}) EXPECT_TRUE(M::NoNumber(QString::fromUtf8(text))) << text;
}

// One table run through every reader. A trailing ideographic space (U+3000) is trimmed like ASCII
// whitespace, yet full-width and Arabic-Indic digits are refused. "inf", "nan", hex, an incomplete
// exponent and a doubled sign are refused too.
TEST(OrderMathTest, OneRuleOfWhatIsANumber) {
    const struct {
        const char* text;
        bool number;   // Number, NumberOrOverflow and the in-place check take it
        double value;  // what the totals count
    } cases[] = {
        {"12", true, 12},     {" -3.5 ", true, -3.5}, {"\t12\n", true, 12}, {".5", true, 0.5}, {"+2", true, 2},
        {"1e3", true, 1000},  {"1E-2", true, 0.01},  {"0", true, 0},        {"-0", true, 0},
        {"", false, 0},       {"   ", false, 0},     {"1,000", false, 0},   {"1,5", false, 0},
        {"１２", false, 0},   {"１2", false, 0},      {"十二", false, 0},    {"12kg", false, 0},
        {"12元", false, 0},   {"¥12", false, 0},      {"1 000", false, 0},   {"inf", false, 0},
        {"nan", false, 0},    {"0x10", false, 0},     {"1e", false, 0},      {"--1", false, 0},
        {"٣", false, 0},      {"12\u3000", true, 12},
    };
    const M::Check check = M::NumberCheck(QStringLiteral("no"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(M::Number(text).has_value(), c.number);
        EXPECT_EQ(M::NumberOrOverflow(text).has_value(), c.number);
        EXPECT_EQ(M::Factor(text).has_value(), c.number);
        EXPECT_EQ(!check(text).has_value(), c.number);
        // NoNumber is exactly the non-blank texts the rule refuses.
        EXPECT_EQ(M::NoNumber(text), !c.number && !M::Blank(text));
        EXPECT_EQ(M::Val(text), c.value);
    }
}
