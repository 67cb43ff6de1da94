/*
 * Checks UrlEncode on values of several types: every byte of the result is percent-encoded,
 * letters and digits too, after <, > and CRLF are replaced, and most expectations are built by
 * percent() from the bytes the replaced text should have.
 */
#include "core/net/UrlEncode.h"

#include <gtest/gtest.h>

namespace {
// The percent form of a text's GBK bytes, for expectations written as text.
QString percent(const QByteArray& bytes) {
    QString out;
    // Casting to unsigned char keeps a byte such as 0xBA from printing as a negative number; width
    // 2 with '0' padding gives %09 for a tab, and toUpper matches the uppercase digits UrlEncode
    // writes.
    for (char c : bytes) out += QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}
} // namespace

TEST(UrlEncode, EncodesEveryByteAfterTheReplacements) {
    struct Case {
        QVariant value;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Ab1"), QStringLiteral("%41%62%31")},
        {QStringLiteral("\t"), QStringLiteral("%09")},
        {QString(), QString()},
        {QStringLiteral("禾木"), QStringLiteral("%BA%CC%C4%BE")},
        {QStringLiteral("x<y"), percent("x&lt;y")},
        {QStringLiteral("a>b"), percent("a&gt;b")},
        {QStringLiteral("A\r\nB"), percent("A<br>B")},
        {QStringLiteral("A\rB\nC"), percent("A\rB\nC")}, // a lone CR or LF stays
        {QStringLiteral("<\r\n>"), percent("&lt;<br>&gt;")},
        {QStringLiteral("a&b=c%d+e f"), percent("a&b=c%d+e f")},
        {true, percent("True")},
        {false, percent("False")},
        {42, percent("42")},
        {qint64(-7), percent("-7")},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncode(c.value), c.expected) << c.value.toString().toStdString();
}
