#include "platform/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, ConvertsBothWays) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("Ab1 %&"), QByteArray("Ab1 %&")},
        {QStringLiteral("禾木"), QByteArray("\xBA\xCC\xC4\xBE")},
        {QStringLiteral("x云集y"), QByteArray("x\xD4\xC6\xBC\xAFy")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gbk::fromUnicode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(Gbk::toUnicode(c.bytes), c.text) << c.text.toStdString();
    }
}

TEST(Gbk, CharacterOutsideGbkBecomesQuestionMark) {
    EXPECT_EQ(Gbk::fromUnicode(QStringLiteral("a\U0001F600b木")), QByteArray("a?b\xC4\xBE"));
}

TEST(Gbk, BytesThatAreNotGbkBecomeReplacementCharacters) {
    // 0xFF is no lead byte; a lead byte at the very end has no second byte.
    EXPECT_EQ(Gbk::toUnicode(QByteArray("a\xFF" "b\xBA")), QStringLiteral("a\uFFFDb\uFFFD"));
}

TEST(Gbk, LongTextConvertsWhole) {
    QString text;
    for (int i = 0; i < 5000; ++i) text += QStringLiteral("禾a");
    const QByteArray bytes = Gbk::fromUnicode(text);
    EXPECT_EQ(bytes.size(), 15000);
    EXPECT_EQ(Gbk::toUnicode(bytes), text);
}

TEST(Gbk, FindsTheFirstCharacterGbkCannotHold) {
    struct Case {
        QString text;
        qsizetype at;
    };
    const Case cases[] = {
        {QString(), -1},
        {QStringLiteral("禾木 ?&\r\n€"), -1},
        {QStringLiteral("a\U0001F600b"), 1},
        {QStringLiteral("好\u2014\U0001F600"), 2}, // the dash is in GBK, the emoji is not
        {QStringLiteral("?\uAC00"), 1},            // a Hangul syllable, after a real "?"
    };
    for (const Case& c : cases) EXPECT_EQ(Gbk::unencodableAt(c.text), c.at) << c.text.toStdString();
}

TEST(GbkWholeLength, KeepsBackOnlyAFirstHalfAtTheEnd) {
    const struct {
        QByteArray bytes;
        qsizetype whole;
    } cases[] = {
        {QByteArray(), 0},
        {QByteArray("abc"), 3},
        {QByteArray("a\xD6\xD0"), 3},
        {QByteArray("a\xD6"), 1},
        {QByteArray("\xD6\xD0\xD6"), 2},
        {QByteArray("\xD6\x41"), 2},  // a second byte may be ASCII
        {QByteArray("\x80" "a"), 2},  // 0x80 stands alone
        {QByteArray("a\xFF"), 2},     // 0xFF is no first half
    };
    for (const auto& c : cases) EXPECT_EQ(Gbk::wholeLength(c.bytes), c.whole) << c.bytes.toHex().toStdString();
}
