/*
 * Parses order-line texts into numbers, writes numbers back as plain decimal text, recalculates a
 * line's derived cells and sums the lines. A text containing a comma is never a number, and
 * NumberOrOverflow also accepts a decimal too large for a double as its infinity. The Step
 * functions rewrite a derived cell in place when its inputs read as numbers, and NewQuantity,
 * NewPrice and NewDiscount chain them so each cell is computed after the cells it reads.
 * RecalcTotals sums exactly in currency units while every value fits, and otherwise falls back to
 * double sums with inRange false.
 */
#include "orders/OrderMath.h"

#include "core/Currency.h"
#include "core/net/CellValue.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
// A "," makes a text no number: the C locale's parser would read "1,000" as 1000.
bool grouped(const QString& text) { return text.contains(u','); }

// A decimal number too large for a double, as its infinity.
std::optional<double> overflow(const QString& text) {
    if (grouped(text)) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok && std::isinf(value)) return value;
    return std::nullopt;
}
} // namespace

double OrderMath::Val(const QString& text) {
    const std::optional<double> value = NumberOrOverflow(text);
    // Text that is no number counts as 0, as do "0" and "-0".
    return !value || *value == 0 ? 0 : *value; // a negative zero ("-0") reads as 0
}

bool OrderMath::Overflows(const QString& text) { return overflow(text).has_value(); }

std::optional<double> OrderMath::Number(const QString& text) {
    if (grouped(text)) return std::nullopt;
    return CellValue::NumberValue(text);
}

bool OrderMath::Blank(const QString& text) { return CellValue::TrimBlanks(text).isEmpty(); }

// Blank text is not "no number": only non-blank text that neither parses nor overflows is.
bool OrderMath::NoNumber(const QString& text) { return !Blank(text) && !NumberOrOverflow(text); }

std::optional<double> OrderMath::NumberOrOverflow(const QString& text) {
    if (const std::optional<double> value = overflow(text)) return value;
    return Number(text);
}

// A factor may be infinite. Products of infinite factors become infinite or NaN, and DoubleText
// writes them as "0".
std::optional<double> OrderMath::Factor(const QString& text) { return NumberOrOverflow(text); }

OrderMath::Check OrderMath::NumberCheck(const QString& message) {
    return [message](const QString& text) -> std::optional<QString> {
        if (!Number(text)) return message;
        return std::nullopt;
    };
}

OrderMath::Check OrderMath::NumberAtMostCheck(double most, const QString& message) {
    return [most, message](const QString& text) -> std::optional<QString> {
        const std::optional<double> value = Number(text);
        if (!value || *value > most) return message;
        return std::nullopt;
    };
}

QString OrderMath::DoubleText(double value) {
    // Zero and non-finite values, including NaN and infinities, become "0".
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // Rounded to 15 significant digits first, then written without an exponent.
    const double rounded = QLocale::c().toString(value, 'g', 15).toDouble();
    if (rounded == 0) return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    // Decimals keep 15 significant digits in the fixed format: 1234.5 has exponent 3, so 11
    // decimals give "1234.50000000000", trimmed below to "1234.5". 1e20 gets 0 decimals and no
    // exponent.
    const int decimals = std::max(0, 14 - exponent);
    QString text = QLocale::c().toString(rounded, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QLatin1String("-0")) return QStringLiteral("0");
    return text;
}

qint64 OrderMath::RoundEven(double value) {
    if (std::isnan(value)) return 0;
    // 2.5 gives 2 and 3.5 gives 4. Results at or beyond 9.2e18, infinities included, are clamped
    // to the qint64 limits, and NaN gives 0.
    const double r = std::nearbyint(value); // the default rounding mode takes halves to even
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

// Errors from the currency type reach the caller as Currency::Error, which InCurrencyRange turns
// into false.
qint64 OrderMath::Currency(double value) {
    // A number too large for a double (from a text like "1e400") has no currency value.
    if (!std::isfinite(value)) throw ::Currency::Error(::Currency::Failure::Overflow);
    // Rounded on the decimal digits the double stands for, not on its binary neighbour.
    return ::Currency::of(DoubleText(value)).units();
}

bool OrderMath::InCurrencyRange(double value) {
    try {
        (void)Currency(value);
        return true;
    } catch (const ::Currency::Error&) {
        return false;
    }
}

QString OrderMath::CurrencyText(qint64 units) { return ::Currency::fromUnits(units).toText(); }

QString OrderMath::DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString OrderMath::NewOrderNumber(const QDate& today) {
    // No zero padding of month or day. The text ends in "-".
    return QStringLiteral("G%1%2%3-").arg(today.year()).arg(today.month()).arg(today.day());
}

QString OrderMath::NewWebShopOrderNumber(qint64 qiyeId, const QDate& today) {
    // "D-", the enterprise id, "-", then year, month and day without padding.
    return QStringLiteral("D-%1-%2%3%4").arg(qiyeId).arg(today.year()).arg(today.month()).arg(today.day());
}

void OrderMath::StepAmount(QStringList& line) {
    const auto quantity = Factor(line[Quantity]);
    const auto price = Factor(line[Price]);
    // When either factor is no number, the Amount cell keeps its earlier text.
    if (quantity && price) line[Amount] = DoubleText(*quantity * *price);
}

void OrderMath::StepReceivable(QStringList& line, const LineCells& cells) {
    const auto amount = Factor(line[cells.amount]);
    const auto discount = Factor(line[cells.discount]);
    if (amount && discount) line[cells.receivable] = DoubleText(*amount * *discount);
}

// Pieces per box 12 and quantity 30 give 30 / 12 = 2 boxes and 30 - 24 = 6 loose. Quantity -30
// gives -2 boxes and -6 loose. Pieces 0.4 round to 0 and leave all 30 loose.
void OrderMath::StepBoxes(QStringList& line) {
    const auto pieces = Factor(line[PiecesPerBox]);
    if (!pieces) return;
    if (*pieces <= 0) {
        line[Boxes] = QStringLiteral("0");
        line[Loose] = QStringLiteral("0");
        return;
    }
    const auto quantity = Factor(line[Quantity]);
    if (!quantity) return;
    // Pieces per box too large for a double (out of range): no whole box.
    const qint64 wholePieces = std::isfinite(*pieces) ? RoundEven(*pieces) : 0;
    if (wholePieces == 0) {
        // Fewer than half a piece per box: no whole box, every piece is loose.
        line[Boxes] = QStringLiteral("0");
        line[Loose] = DoubleText(*quantity);
        return;
    }
    const qint64 boxes = RoundEven(*quantity) / wholePieces; // truncated toward zero
    line[Boxes] = QString::number(boxes);
    line[Loose] = DoubleText(*quantity - double(boxes) * *pieces);
}

void OrderMath::NewQuantity(QStringList& line) {
    // Amount is computed before Receivable because StepReceivable reads the Amount cell.
    StepAmount(line);
    StepReceivable(line);
    StepBoxes(line);
}

void OrderMath::NewPrice(QStringList& line) {
    StepAmount(line);
    StepReceivable(line);
}

void OrderMath::NewDiscount(QStringList& line) { StepReceivable(line); }

void OrderMath::ZeroForBlank(QStringList& line) {
    // Blank Price and PiecesPerBox cells become "0" before FromPicker reads them.
    for (const int cell : {Price, PiecesPerBox})
        if (Blank(line[cell])) line[cell] = QStringLiteral("0");
}

void OrderMath::FromPicker(QStringList& line) {
    ZeroForBlank(line);
    // A picked value: empty counts as 0, anything else must be a number.
    const auto picked = [](const QString& text) -> std::optional<double> {
        if (Blank(text)) return 0.0;
        return NumberOrOverflow(text);
    };
    const std::optional<double> quantity = picked(line[Quantity]);
    const std::optional<double> price = picked(line[Price]);
    const std::optional<double> discount = picked(line[Discount]);
    std::optional<double> amount;
    if (quantity && price) amount = *quantity * *price;
    // Unlike the Step functions, an unreadable factor clears Amount and Receivable here instead of
    // keeping their old texts.
    line[Amount] = amount ? DoubleText(*amount) : QString();
    line[Receivable] = amount && discount ? DoubleText(*amount * *discount) : QString();
    const QString& pieces = line[PiecesPerBox];
    if (NoNumber(pieces)) {
        line[Boxes].clear();
        line[Loose].clear();
    } else if (Val(pieces) > 0) {
        StepBoxes(line);
    } else {
        line[Boxes] = QStringLiteral("0");
        line[Loose] = QStringLiteral("0");
    }
}

QStringList OrderMath::Totals::texts() const {
    // Out of range, the totals are written from the double sums. In range, they are written from
    // the exact currency units.
    if (!inRange)
        return {QString::number(count), DoubleText(approximate[0]), DoubleText(approximate[1]),
                DoubleText(approximate[2]), DoubleText(approximate[3]), DoubleText(approximate[4]), DoubleText(tax)};
    return {QString::number(count), QString::number(quantity), CurrencyText(amount), CurrencyText(discount),
            CurrencyText(receivable), CurrencyText(total), DoubleText(tax)};
}

// Walks the lines once, keeping exact Currency sums and double sums side by side. The first value
// that leaves the currency range stops the exact sums, but the double sums and the count go on to
// the last line.
OrderMath::Totals OrderMath::RecalcTotals(const QList<QStringList>& lines, const QString& otherCharges,
                                          const LineCells& cells) {
    using Amount = ::Currency;
    Totals t;
    Amount amount, receivable;
    double quantitySum = 0, amountSum = 0, receivableSum = 0;
    for (const QStringList& line : lines) {
        ++t.count;
        // The quantity sum is rounded to a whole number after each line.
        quantitySum = std::nearbyint(quantitySum + Val(line.value(cells.quantity)));
        // The quantity total is kept in the currency's range like the amounts.
        if (!InCurrencyRange(quantitySum)) t.inRange = false;
        amountSum += Val(line.value(cells.amount));
        receivableSum += Val(line.value(cells.receivable));
        // Once out of range, a line adds only to the double sums and the count.
        if (!t.inRange) continue;
        try {
            // The line's own values first: a factor outside the range makes an amount no
            // currency value can hold, even where the product happens to be small.
            for (const int cell : {cells.quantity, cells.price, cells.discount}) (void)Currency(line.value(cell));
            // The amount and receivable cells are added as exact currency units, so rounding in
            // the sums happens per cell, not once on the whole.
            amount = amount + Amount::fromUnits(Currency(line.value(cells.amount)));
            receivable = receivable + Amount::fromUnits(Currency(line.value(cells.receivable)));
        } catch (const Amount::Error&) {
            t.inRange = false;
        }
    }
    t.quantity = RoundEven(quantitySum);
    if (t.inRange) {
        try {
            // Discount is derived as amount minus receivable rather than summed from the discount
            // cells.
            const Amount discount = amount - receivable;
            const Amount total = receivable + Amount::fromUnits(Currency(otherCharges));
            t.amount = amount.units();
            t.discount = discount.units();
            t.receivable = receivable.units();
            t.total = total.units();
            // Tax is a double computed from the total's currency value, not a currency amount.
            t.tax = CurrencyValue(t.total) * TaxRate;
            return t;
        } catch (const Amount::Error&) {
            t.inRange = false;
        }
    }
    // Fallback for any range failure, including one raised while adding other charges. Other
    // charges enter through Val here, so a charge that is no number counts as 0.
    const double total = receivableSum + Val(otherCharges);
    t.approximate[0] = quantitySum;
    t.approximate[1] = amountSum;
    t.approximate[2] = amountSum - receivableSum;
    t.approximate[3] = receivableSum;
    t.approximate[4] = total;
    t.tax = total * TaxRate;
    return t;
}
