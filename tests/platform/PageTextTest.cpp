/*
 * Checks how PageText chooses a character set for a fetched page and turns its bytes into text.
 * declaredCharset reports the label from the Content-Type, or else from a meta tag near the top of
 * the page, in lower case and as written. decode uses that set, but a byte-order mark overrides
 * both, and GBK is used when nothing usable is named. Table-driven cases pass each input to both
 * functions under SCOPED_TRACE, so a failure names its case. One test checks that HttpTransfer
 * reports the Content-Type of the final answer after a redirect, which is the value these
 * functions take.
 */
#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"
#include "platform/PageText.h"

#include "StandInService.h"

#include <gtest/gtest.h>

namespace {
// Full-width punctuation and Han characters, so the UTF-8 and GBK bytes of this text differ and
// only the right decoder gives it back.
const QString Chinese = QStringLiteral("今日行情：大米");

// The declarations under test go into the head and the encoded text into the body, as a real page
// would place them.
QByteArray page(const QByteArray& head, const QByteArray& body) {
    return "<html><head>" + head + "</head><body>" + body + "</body></html>";
}
} // namespace

TEST(PageText, ReadsAPageInTheCharacterSetItNames) {
    const QByteArray utf8 = Chinese.toUtf8();
    const QByteArray gbk = Gbk::fromUnicode(Chinese);
    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
        QByteArray charset; // as declared, in lower case
        QString text;        // what the body reads as
    };
    // The label is reported as written, so "utf8" stays "utf8". An unknown label is still reported
    // but decodes as GBK. The Content-Type wins over a meta tag. A meta that names UTF-16 in a
    // page read byte by byte as ASCII is reported as utf-8.
    const Case cases[] = {
        {"UTF-8 in the Content-Type", "text/html; charset=UTF-8", page("", utf8), "utf-8", Chinese},
        {"quoted, with blanks", "text/html;charset = \"utf-8\"", page("", utf8), "utf-8", Chinese},
        {"a <meta charset> only", "text/html", page("<meta charset=\"utf-8\">", utf8), "utf-8", Chinese},
        {"a <meta http-equiv> only", "text/html",
         page("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">", utf8), "utf-8", Chinese},
        {"a meta without a set, then one with", "", page("<meta name=x content=y><meta charset=utf8>", utf8), "utf8",
         Chinese},
        {"the Content-Type wins over the page", "text/html; charset=utf-8",
         page("<meta charset=gb2312>", utf8), "utf-8", Chinese},
        {"nothing declared: GBK", "text/html", page("", gbk), "", Chinese},
        {"no Content-Type at all: GBK", "", page("", gbk), "", Chinese},
        {"GB2312 declared: GBK", "text/html; charset=gb2312", page("", gbk), "gb2312", Chinese},
        {"GBK declared in the page", "text/html", page("<meta charset=GBK>", gbk), "gbk", Chinese},
        {"a set the system does not know: GBK", "text/html; charset=x-no-such-set", page("", gbk), "x-no-such-set",
         Chinese},
        {"another set the system knows", "text/html; charset=ISO-8859-1", page("", "caf\xE9"), "iso-8859-1",
         QStringLiteral("café")},
        {"UTF-16 named in an ASCII page reads as UTF-8", "", page("<meta charset=utf-16>", utf8), "utf-8", Chinese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checking the label separately means a case passes only when the declaration is found in
        // the expected place, not merely when the text happens to decode.
        EXPECT_EQ(PageText::declaredCharset(c.body, c.contentType), c.charset);
        const QString text = PageText::decode(c.body, c.contentType);
        // contains rather than equality, because decode returns the whole page with its markup;
        // the streamed text shows what was decoded.
        EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
    }
}

TEST(PageText, BytesNotValidInTheSetBecomeReplacementCharacters) {
    // Each invalid byte becomes one U+FFFD and decoding goes on after it; the big5 case ends in
    // the middle of a character, which also gives one replacement.
    EXPECT_EQ(PageText::decode("a\xFF" "b", "text/html; charset=utf-8"), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(PageText::decode("a\x81" "b", "text/html; charset=windows-1252"), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(PageText::decode("b\xA4", "text/html; charset=big5"), QStringLiteral("b\uFFFD")); // cut short
    EXPECT_EQ(PageText::decode({}, "text/html; charset=utf-8"), QString());
}

TEST(PageText, AMetaFarDownThePageIsNotLookedFor) {
    // The meta comes after 20000 blanks, past the part of the page that is searched, so nothing is
    // reported and the GBK fallback still reads the body.
    const QByteArray body = page(QByteArray(20000, ' ') + "<meta charset=utf-8>", Gbk::fromUnicode(Chinese));
    EXPECT_EQ(PageText::declaredCharset(body, "text/html"), "");
    EXPECT_TRUE(PageText::decode(body, "text/html").contains(Chinese));
}

TEST(PageText, TheTransferGivesTheContentTypeOfTheLastAnswer) {
    StandInService service;
    service.replyBytes("/a.htm", "x", "text/html; charset=utf-8");
    service.replyBytes("/b.htm", "y", "text/plain");
    service.redirect("/moved.htm", service.url() + "/b.htm");
    // Starts as "stale" so that an out-parameter left unwritten fails the first check.
    QByteArray type = "stale";
    EXPECT_EQ(HttpTransfer::shared().OpenURL(service.url() + "/a.htm", &type), "x");
    EXPECT_EQ(type, "text/html; charset=utf-8");
    // After a redirect: the page's own, not the redirect's.
    EXPECT_EQ(HttpTransfer::shared().OpenURL(service.url() + "/moved.htm", &type), "y");
    EXPECT_EQ(type, "text/plain");
}

// As browsers read pages (the WHATWG Encoding rules): a byte-order mark decides before anything
// the page or its Content-Type declares, and the mark is no part of the text.
TEST(PageText, AByteOrderMarkDecidesBeforeAnyDeclaration) {
    const QByteArray utf8Bom = "\xEF\xBB\xBF";
    const QByteArray body = page("", Chinese.toUtf8());
    QByteArray utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    // Each UTF-16 unit is split into its bytes in both orders after the matching mark; for example
    // 'h' (0x0068) gives 68 00 in UTF-16LE and 00 68 in UTF-16BE.
    for (const QChar c : QString::fromLatin1(page("", "")) + Chinese) {
        const char16_t u = c.unicode();
        utf16le += char(u & 0xFF);
        utf16le += char(u >> 8);
        utf16be += char(u >> 8);
        utf16be += char(u & 0xFF);
    }
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray contentType;
    };
    const Case cases[] = {
        {"UTF-8 with a mark, nothing declared", utf8Bom + body, ""},
        {"UTF-8 with a mark, GB2312 in the Content-Type", utf8Bom + body, "text/html; charset=gb2312"},
        {"UTF-8 with a mark, GBK in the page", utf8Bom + page("<meta charset=gbk>", Chinese.toUtf8()), "text/html"},
        {"UTF-16LE with a mark", utf16le, "text/html; charset=gbk"},
        {"UTF-16BE with a mark", utf16be, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = PageText::decode(c.body, c.contentType);
        EXPECT_TRUE(text.contains(Chinese)) << text.toStdString();
        // A leading "<html>" shows the mark was removed rather than decoded into a U+FEFF
        // character.
        EXPECT_TRUE(text.startsWith("<html>")) << "the mark is no text";
    }
}

// The labels of GBK (gbk, gb2312, ...) are read with the gb18030 decoder, a superset of GBK in
// which the byte 0x80 is the euro sign; a page that declares nothing stays GBK.
TEST(PageText, GbkLabelsAreReadAsGb18030) {
    // "®" (four bytes), "䶮" (two bytes), "€" (0x80) and "中文" in GB18030.
    const QByteArray bytes = "\x81\x30\x85\x33" "\xFE\x9F" "\x80" "\xD6\xD0\xCE\xC4";
    const QString text = QStringLiteral("®䶮€中文");
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray contentType;
    };
    // Every GBK-family label, whether in the Content-Type or in the page, must give the full text
    // with no U+FFFD. That shows the four-byte, two-byte and single-byte sequences were all
    // decoded.
    const Case cases[] = {
        {"gbk in the Content-Type", page("", bytes), "text/html; charset=gbk"},
        {"gb2312 in the Content-Type", page("", bytes), "text/html; charset=GB2312"},
        {"gb2312 in the page", page("<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">", bytes), ""},
        {"x-gbk", page("", bytes), "text/html; charset=x-gbk"},
        {"gb18030", page("", bytes), "text/html; charset=gb18030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString read = PageText::decode(c.body, c.contentType);
        EXPECT_TRUE(read.contains(text)) << read.toStdString();
        EXPECT_FALSE(read.contains(QChar(0xFFFD)));
    }
    // Nothing declared: GBK, as before.
    EXPECT_EQ(PageText::decode("\x80\xD6\xD0\xCE\xC4", ""), QStringLiteral("€中文"));
}
