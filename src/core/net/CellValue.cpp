/*
 * Turns texts into numbers in two ways: LeadingValue, Val and ValInt read whatever number a text
 * begins with and give 0 when there is none. IsNumber, NumberValue and WholeNumber instead accept
 * only a text that is a number from start to end, read in the C locale. ValInt and WholeNumber
 * share roundEven, which turns a value past ±9.2e18 into RequestError.
 */
#include "core/net/CellValue.h"

#include "core/net/RequestError.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace CellValue {

double LeadingValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    QString number;
    // A sign with no digits after it, as in "-x", still ends as 0 at the digits check below.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number += text[i++];
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) { number += text[i++]; digits = true; }
    if (i < n && text[i] == u'.') {
        number += text[i++];
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) { number += text[i++]; digits = true; }
    }
    if (!digits) return 0;
    // The exponent is taken only when it has at least one digit: "12e" and "12e+" read 12, while
    // "1e3x" reads 1000.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) exponent += text[j++];
        bool expDigits = false;
        while (j < n && text[j].unicode() < 128 && text[j].isDigit()) { exponent += text[j++]; expDigits = true; }
        if (expDigits) number += exponent;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    // A number too large for a double fails the conversion with its infinity.
    if (!ok) return std::isinf(v) ? v : 0;
    return std::isfinite(v) ? v : 0;
}

double Val(const QString& text) {
    const double v = LeadingValue(text);
    return std::isfinite(v) ? v : 0;
}

namespace {
qint64 roundEven(double v) {
    double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    if (r >= 9.2e18 || r <= -9.2e18) throw RequestError("number out of range");
    return static_cast<qint64>(r);
}
} // namespace

qint64 ValInt(const QString& text) {
    double v = Val(text);
    // An out-of-range value gives 0 here, instead of the RequestError that WholeNumber raises
    // through roundEven.
    if (v >= 9.2e18 || v <= -9.2e18) return 0;
    return roundEven(v);
}

namespace {
std::optional<double> number(const QString& text) {
    bool ok = false;
    // Unlike TrimBlanks, trimmed also drops tabs and line breaks; what is left must be a number to
    // its end.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
} // namespace

bool IsNumber(const QString& text) { return number(text).has_value(); }

std::optional<double> NumberValue(const QString& text) { return number(text); }

qint64 WholeNumber(const QString& text) {
    const std::optional<double> v = number(text);
    if (!v) throw RequestError("a cell that should hold a number does not");
    return roundEven(*v);
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

} // namespace CellValue
