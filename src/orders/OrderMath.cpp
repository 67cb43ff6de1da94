#include "orders/OrderMath.h"

#include "core/net/CellValue.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

double OrderMath::Val(const QString& text) { return CellValue::Val(text); }

std::optional<double> OrderMath::Leading(const QString& text) {
    // Where Val finds its number: after white space, an optional sign, then a digit, or a point
    // followed by a digit.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digit = [&text](qsizetype at) { return text[at].unicode() < 128 && text[at].isDigit(); };
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (i < n && digit(i)) return Val(text);
    if (i + 1 < n && text[i] == u'.' && digit(i + 1)) return Val(text);
    return std::nullopt;
}

QString OrderMath::DoubleText(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // Rounded to 15 significant digits first, then written without an exponent.
    const double rounded = QLocale::c().toString(value, 'g', 15).toDouble();
    if (rounded == 0) return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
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
    const double r = std::nearbyint(value); // the default rounding mode takes halves to even
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

qint64 OrderMath::Currency(double value) {
    // Rounded on the decimal digits the double stands for, not on its binary neighbour.
    QString text = DoubleText(value);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Beyond the currency range (outside what an order holds): kept at the range's end.
    constexpr qint64 Largest = std::numeric_limits<qint64>::max() / 10000;
    if (whole.size() > 15 || whole.toLongLong() >= Largest) return negative ? -Largest * 10000 : Largest * 10000;
    while (fraction.size() < 4) fraction += QLatin1Char('0');
    qint64 units = whole.toLongLong() * 10000 + fraction.left(4).toLongLong();
    const QString rest = fraction.mid(4);
    if (!rest.isEmpty()) {
        const bool aboveHalf = rest[0] > u'5' || (rest[0] == u'5' && rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
        const bool half = rest[0] == u'5' && !aboveHalf;
        if (aboveHalf || (half && units % 2 == 1)) ++units;
    }
    return negative ? -units : units;
}

QString OrderMath::CurrencyText(qint64 units) {
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

QString OrderMath::DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QDate> OrderMath::ReadDate(const QString& cell) {
    const QString text = CellValue::TrimBlanks(cell);
    for (const QChar separator : {QLatin1Char('-'), QLatin1Char('/')}) {
        const QStringList parts = text.split(separator);
        if (parts.size() != 3) continue;
        // yyyy-MM-dd with its two-digit month and day; y/M/d with plain numbers.
        if (separator == u'-' && (parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2)) continue;
        int values[3];
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            values[i] = parts[i].toInt(&ok);
            all = all && ok && !parts[i].isEmpty() && !parts[i].startsWith(u'+') && !parts[i].startsWith(u'-');
        }
        if (!all) continue;
        const QDate date(values[0], values[1], values[2]);
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

QString OrderMath::NewOrderNumber(const QDate& today) {
    return QStringLiteral("G%1%2%3-").arg(today.year()).arg(today.month()).arg(today.day());
}

QString OrderMath::NewWebShopOrderNumber(qint64 qiyeId, const QDate& today) {
    return QStringLiteral("D-%1-%2%3%4").arg(qiyeId).arg(today.year()).arg(today.month()).arg(today.day());
}

void OrderMath::StepAmount(QStringList& line) {
    const auto quantity = Leading(line[Quantity]);
    const auto price = Leading(line[Price]);
    if (quantity && price) line[Amount] = DoubleText(*quantity * *price);
}

void OrderMath::StepReceivable(QStringList& line, const LineCells& cells) {
    const auto amount = Leading(line[cells.amount]);
    const auto discount = Leading(line[cells.discount]);
    if (amount && discount) line[cells.receivable] = DoubleText(*amount * *discount);
}

void OrderMath::StepBoxes(QStringList& line) {
    const auto pieces = Leading(line[PiecesPerBox]);
    if (!pieces) return;
    if (*pieces <= 0) {
        line[Boxes] = QStringLiteral("0");
        line[Loose] = QStringLiteral("0");
        return;
    }
    const auto quantity = Leading(line[Quantity]);
    if (!quantity) return;
    const qint64 wholePieces = RoundEven(*pieces);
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
    StepAmount(line);
    StepReceivable(line);
    StepBoxes(line);
}

void OrderMath::NewPrice(QStringList& line) {
    StepAmount(line);
    StepReceivable(line);
}

void OrderMath::NewDiscount(QStringList& line) { StepReceivable(line); }

void OrderMath::FromPicker(QStringList& line) {
    line[Amount] = DoubleText(Val(line[Quantity]) * Val(line[Price]));
    line[Receivable] = DoubleText(Val(line[Amount]) * Val(line[Discount]));
    if (Val(line[PiecesPerBox]) > 0) {
        StepBoxes(line);
    } else {
        line[Boxes] = QStringLiteral("0");
        line[Loose] = QStringLiteral("0");
    }
}

QStringList OrderMath::Totals::texts() const {
    return {QString::number(count), QString::number(quantity), CurrencyText(amount), CurrencyText(discount),
            CurrencyText(receivable), CurrencyText(total), DoubleText(tax)};
}

OrderMath::Totals OrderMath::RecalcTotals(const QList<QStringList>& lines, const QString& otherCharges,
                                          const LineCells& cells) {
    Totals t;
    for (const QStringList& line : lines) {
        ++t.count;
        // The quantity sum is rounded to a whole number after each line.
        t.quantity = RoundEven(double(t.quantity) + Val(line.value(cells.quantity)));
        t.amount += Currency(line.value(cells.amount));
        t.receivable += Currency(line.value(cells.receivable));
    }
    t.discount = t.amount - t.receivable;
    t.total = t.receivable + Currency(otherCharges);
    t.tax = CurrencyValue(t.total) * TaxRate;
    return t;
}
