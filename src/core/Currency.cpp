#include "core/Currency.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
// Values are added as whole numbers of 10^-20: exact for every decimal a value shows.
constexpr int kScale = 20;
constexpr int kPlaces = 4;
using Exact = __int128;

Exact power10(int n) {
    Exact p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The decimal digits in `digits` (no sign), times 10^exponent, as a number of 10^-kScale;
// digits beyond the scale are rounded off, halves to the even neighbour, and `roundedOff` set
// when any of them is not 0.
Exact scaled(const QString& digits, int exponent, bool& roundedOff) {
    // Up to 37 digits fit (10^37 < 2^127).
    constexpr int kMaxDigits = 37;
    qsizetype keep = digits.size();
    const int shift = exponent + kScale; // how far the digits move left
    if (shift < 0) {
        // All digits below half of the smallest step: nothing is left.
        if (digits.size() + shift < 0) {
            roundedOff = roundedOff || digits.count(u'0') != digits.size();
            return 0;
        }
        keep = digits.size() + shift;
    }
    QStringView kept = QStringView(digits).left(keep);
    while (!kept.isEmpty() && kept.front() == u'0') kept = kept.mid(1);
    if (kept.size() + std::max(shift, 0) > kMaxDigits) throw Currency::Error(Currency::Failure::Overflow);
    Exact value = 0;
    for (const QChar c : kept) value = value * 10 + (c.unicode() - u'0');
    if (shift > 0) return value * power10(shift);
    if (keep < digits.size()) {
        // The dropped digits: above one half, exactly one half, or below.
        const QStringView dropped = QStringView(digits).mid(keep);
        const bool restZero = [&] {
            for (const QChar c : dropped.mid(1))
                if (c != u'0') return false;
            return true;
        }();
        const int first = dropped.front().unicode() - u'0';
        roundedOff = roundedOff || first != 0 || !restZero;
        if (first > 5 || (first == 5 && (!restZero || value % 2 != 0))) value += 1;
    }
    return value;
}

// A decimal text: blanks around it, an optional sign, digits with an optional decimal point
// (at least one digit), and an optional exponent.
Exact parse(const QString& text, bool& roundedOff) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i] == u' ') ++i;
    while (end > i && text[end - 1] == u' ') --end;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    QString digits;
    int exponent = 0;
    bool point = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            if (point) --exponent;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty()) throw Currency::Error(Currency::Failure::NotANumber);
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) negativeExponent = text[i++] == u'-';
        if (i >= end) throw Currency::Error(Currency::Failure::NotANumber);
        long long e = 0;
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i) e = std::min(e * 10 + (text[i].unicode() - u'0'), 100000LL);
        exponent += static_cast<int>(negativeExponent ? -e : e);
    }
    if (i != end) throw Currency::Error(Currency::Failure::NotANumber);
    // A huge exponent on digits that are all zeros is still zero.
    if (digits.count(u'0') == digits.size()) return 0;
    const Exact value = scaled(digits, exponent, roundedOff);
    return negative ? -value : value;
}

Exact exactOf(const QVariant& value, bool& roundedOff) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        throw Currency::Error(Currency::Failure::Empty);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Bool:
        return Exact(value.toLongLong()) * power10(kScale);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max())) throw Currency::Error(Currency::Failure::Overflow);
        return Exact(static_cast<qint64>(v)) * power10(kScale);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isnan(d)) throw Currency::Error(Currency::Failure::NotANumber);
        if (std::isinf(d)) throw Currency::Error(Currency::Failure::Overflow);
        return parse(QString::number(d, 'g', QLocale::FloatingPointShortest), roundedOff);
    }
    case QMetaType::QString:
        return parse(value.toString(), roundedOff);
    default:
        if (value.isNull()) throw Currency::Error(Currency::Failure::Empty);
        throw Currency::Error(Currency::Failure::NotANumber);
    }
}

// The exact sum of the values in `added` less those in `subtracted`, in 10^-kScale;
// `roundedOff` set when a value had digits beyond the scale.
Exact exactSum(const QVariantList& added, const QVariantList& subtracted, bool& roundedOff) {
    Exact total = 0;
    auto add = [&](const QVariant& value, bool subtract) {
        const Exact v = exactOf(value, roundedOff);
        if (subtract ? __builtin_sub_overflow(total, v, &total) : __builtin_add_overflow(total, v, &total))
            throw Currency::Error(Currency::Failure::Overflow);
    };
    for (const QVariant& v : added) add(v, false);
    for (const QVariant& v : subtracted) add(v, true);
    return total;
}

// Rounds a number of 10^-kScale to ten-thousandths, halves to the even neighbour.
qint64 rounded(Exact value) {
    const Exact unit = power10(kScale - kPlaces);
    Exact q = value / unit;
    const Exact r = value % unit; // carries the sign of value
    const Exact twice = (r < 0 ? -r : r) * 2;
    if (twice > unit || (twice == unit && q % 2 != 0)) q += value < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw Currency::Error(Currency::Failure::Overflow);
    return static_cast<qint64>(q);
}
} // namespace

const char* Currency::Error::what() const noexcept {
    switch (failure_) {
    case Failure::Empty:
        return "no value for an amount";
    case Failure::NotANumber:
        return "not a number";
    case Failure::Overflow:
        return "amount out of range";
    }
    return "";
}

Currency Currency::fromUnits(qint64 units) { return Currency(units); }

Currency Currency::of(const QVariant& value) { return ofSum({value}); }

Currency Currency::ofSum(const QVariantList& added, const QVariantList& subtracted) {
    bool roundedOff = false;
    return Currency(rounded(exactSum(added, subtracted, roundedOff)));
}

std::optional<bool> Currency::sumIsZero(const QVariantList& added, const QVariantList& subtracted) {
    bool roundedOff = false;
    const Exact sum = exactSum(added, subtracted, roundedOff);
    if (roundedOff) return std::nullopt;
    return sum == 0;
}

Currency operator+(Currency a, Currency b) {
    qint64 units = 0;
    if (__builtin_add_overflow(a.units_, b.units_, &units)) throw Currency::Error(Currency::Failure::Overflow);
    return Currency(units);
}

Currency operator-(Currency a, Currency b) {
    qint64 units = 0;
    if (__builtin_sub_overflow(a.units_, b.units_, &units)) throw Currency::Error(Currency::Failure::Overflow);
    return Currency(units);
}

QString Currency::toText() const {
    const bool negative = units_ < 0;
    // Through an unsigned magnitude: the smallest amount has no positive counterpart.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(units_) : static_cast<quint64>(units_);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, kPlaces, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QVariant Currency::toVariant() const {
    if (units_ % 10000 == 0) return QVariant(static_cast<qint64>(units_ / 10000));
    return QVariant(toText().toDouble());
}
