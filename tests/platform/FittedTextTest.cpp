// Texts fitted to the boxes of report controls: first as FittedText gives them for a device of
// a printer's resolution, then as a report draws them into a PDF file, read back with
// `pdftotext -bbox`.
#include "core/localdb/GetData.h"
#include "platform/FittedText.h"
#include "platform/Report.h"
#include "DrawnWords.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <vector>

namespace {
constexpr double Dpi = 600;

// A device of the PDF writer's resolution.
QImage device() {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    return image;
}

double units(int twips) { return twips * Dpi / 1440; }

double widthOf(const FittedText& fitted, QImage& on) {
    return QFontMetricsF(fitted.font, &on).horizontalAdvance(fitted.text);
}

// Whether `part` is `whole` up to the end of one of its characters.
bool endsAtAWholeCharacter(const QString& part, const QString& whole) {
    if (!whole.startsWith(part)) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(part.size());
    return finder.isAtBoundary();
}
} // namespace

TEST(FittedTextTest, FiguresAreNumbersDatesAndTimes) {
    for (const char* figure : {"0", "-12.5", "1e+20", "9999.99", "2002-03-05", "2002-03-05 10:15:00", "1,234", "3/4", "12%"})
        EXPECT_TRUE(FittedText::isFigure(QString::fromUtf8(figure))) << figure;
    for (const char* text : {"", "-", "e", "P-0001", "12元", "白瓷茶杯", "inf", "1 2 a"})
        EXPECT_FALSE(FittedText::isFigure(QString::fromUtf8(text))) << text;
}

TEST(FittedTextTest, AFigureTooWideIsDrawnSmallerDownToFivePointsThenAsHashes) {
    QImage on = device();
    const QFont font = Report::songTi(9);
    struct Case {
        const char* text;
        int boxTwips;
        const char* shown; // nullptr: the text itself
        bool smaller;
    };
    const Case cases[] = {
        {"24", 540, nullptr, false},
        {"9999.99", 540, nullptr, true},
        {"12345.67", 540, nullptr, true},
        {"123456.789", 540, nullptr, true},
        {"123456789012345", 540, "###", false},
        {"1.23456789012346e+14", 540, "###", false},
        {"123456", 255, "###", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const FittedText fitted = FittedText::fit(text, FittedText::Kind::Figure, font, units(c.boxTwips), &on);
        EXPECT_EQ(fitted.text, c.shown ? QString::fromUtf8(c.shown) : text);
        EXPECT_LE(widthOf(fitted, on), units(c.boxTwips));
        EXPECT_GE(fitted.font.pointSizeF(), FittedText::SmallestPoints);
        EXPECT_LE(fitted.font.pointSizeF(), 9);
        if (c.smaller) {
            EXPECT_LT(fitted.font.pointSizeF(), 9);
        }
        if (!c.shown && !c.smaller) {
            EXPECT_EQ(fitted.font.pointSizeF(), 9);
        }
        if (c.shown) {
            // Not even at the smallest size does the figure fit.
            QFont smallest = font;
            smallest.setPointSizeF(FittedText::SmallestPoints);
            EXPECT_GT(QFontMetricsF(smallest, &on).horizontalAdvance(text), units(c.boxTwips));
        }
    }
    // A size a quarter point larger would not fit: the figure is drawn as large as it can be.
    const QString text = QStringLiteral("12345.67");
    const FittedText fitted = FittedText::fit(text, FittedText::Kind::Figure, font, units(540), &on);
    QFont larger = fitted.font;
    larger.setPointSizeF(fitted.font.pointSizeF() + 0.25);
    EXPECT_GT(QFontMetricsF(larger, &on).horizontalAdvance(text), units(540));

    // A box too narrow for "###" shows as many of its marks as fit, and none past the box.
    const FittedText marks = FittedText::fit(QStringLiteral("123456"), FittedText::Kind::Figure, font, units(60), &on);
    EXPECT_TRUE(FittedText::Overflow.startsWith(marks.text));
    EXPECT_LT(marks.text.size(), 3);
    EXPECT_LE(widthOf(marks, on), units(60));
}

TEST(FittedTextTest, ATextIsCutAfterItsLastWholeCharacterThatFits) {
    QImage on = device();
    const QFont font = Report::songTi(9);
    const QString accented = QStringLiteral("e\u0301").repeated(20);          // é as e and a combining accent
    const QString supplementary = QString::fromUcs4(U"\U00020000").repeated(20); // one character, two UTF-16 units
    const QString mixed = QStringLiteral("白瓷茶杯 Tom's tea P-0001 白瓷茶杯");
    for (const QString& text : {accented, supplementary, mixed}) {
        for (const int box : {0, 100, 300, 700, 1500}) {
            SCOPED_TRACE(text.toStdString() + " in " + std::to_string(box));
            const FittedText fitted = FittedText::fit(text, FittedText::Kind::Words, font, units(box), &on);
            EXPECT_EQ(fitted.font, font);
            EXPECT_LE(widthOf(fitted, on), units(box));
            EXPECT_TRUE(endsAtAWholeCharacter(fitted.text, text)) << fitted.text.toStdString();
            // One more character would not fit.
            if (fitted.text.size() < text.size()) {
                QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
                finder.setPosition(fitted.text.size());
                const qsizetype next = finder.toNextBoundary();
                EXPECT_GT(QFontMetricsF(font, &on).horizontalAdvance(text.left(next)), units(box));
            }
        }
    }
    const FittedText whole = FittedText::fit(mixed, FittedText::Kind::Words, font, units(5000), &on);
    EXPECT_EQ(whole.text, mixed);
}

TEST(FittedTextTest, ACutNeverEndsInsideANumber) {
    // Texts with numbers in them, in boxes from nothing to wider than the text. A cut that would
    // fall inside a number drops the number whole; a text that begins with its number (after a
    // sign) is fitted as a figure: smaller, then "###".
    QImage on = device();
    const QFont font = Report::songTi(9);
    const struct {
        const char* text;
        std::vector<const char*> shown; // every text a box may show; the first ones must be seen
        size_t mustBeSeen;
    } cases[] = {
        {"12345.67元", {"12345.67", "12345.67元", "###"}, 3},
        {"¥9999.99", {"¥9999.99", "###"}, 2},
        {"2002年6月20日", {"2002年6月", "2002年6月20日", "###", "2002年6月20", "2002年6", "2002年", "2002"}, 3},
        {"合计12345.67元", {"合计", "合计12345.67", "合计12345.67元", "合", ""}, 3},
        {"1,234,567 pieces", {"1,234,567", "1,234,567 pieces", "1,234,567 ", "1,234,567 p", "1,234,567 pi",
                              "1,234,567 pie", "1,234,567 piec", "1,234,567 piece", "###"}, 3},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QStringList shown;
        for (const char* s : c.shown) shown << QString::fromUtf8(s);
        QStringList seen;
        for (int box = 0; box <= 2000; box += 10) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(box));
            const FittedText fitted = FittedText::fit(text, FittedText::Kind::Words, font, units(box), &on);
            // (In a box too narrow even for "###", as many of its marks as fit.)
            const bool marks = shown.contains(FittedText::Overflow) && FittedText::Overflow.startsWith(fitted.text);
            EXPECT_TRUE(shown.contains(fitted.text) || marks) << fitted.text.toStdString();
            EXPECT_LE(widthOf(fitted, on), units(box));
            // Only the whole text or "###" is drawn smaller; a cut keeps the size.
            if (fitted.text != text && !FittedText::Overflow.startsWith(fitted.text)) {
                EXPECT_EQ(fitted.font, font);
            }
            if (!seen.contains(fitted.text)) seen << fitted.text;
        }
        for (size_t i = 0; i < c.mustBeSeen; ++i) EXPECT_TRUE(seen.contains(shown[i])) << c.text << ": " << c.shown[i];
    }
    // A caption cut at the smallest size keeps its numbers whole the same way.
    const FittedText caption =
        FittedText::fit(QStringLiteral("合计金额123456789.25元"), FittedText::Kind::Caption, font, units(700), &on);
    EXPECT_EQ(caption.text, QStringLiteral("合计金额"));
    EXPECT_EQ(caption.font.pointSizeF(), FittedText::SmallestPoints);
}

TEST(FittedTextTest, ACaptionIsDrawnSmallerBeforeItIsCut) {
    QImage on = device();
    const QFont font = Report::songTi(9);
    const QString caption = QStringLiteral("退货应收合计:");
    const FittedText smaller = FittedText::fit(caption, FittedText::Kind::Caption, font, units(1000), &on);
    EXPECT_EQ(smaller.text, caption);
    EXPECT_LT(smaller.font.pointSizeF(), 9);
    EXPECT_LE(widthOf(smaller, on), units(1000));
    const FittedText cut = FittedText::fit(caption, FittedText::Kind::Caption, font, units(400), &on);
    EXPECT_EQ(cut.font.pointSizeF(), FittedText::SmallestPoints);
    EXPECT_FALSE(cut.text.isEmpty());
    EXPECT_TRUE(caption.startsWith(cut.text));
    EXPECT_LT(cut.text.size(), caption.size());
    EXPECT_LE(widthOf(cut, on), units(400));
}

// A report drawn into a PDF file: every value stays inside its control, neighbours that touch
// stay apart, and a figure is never shown in part.
class FittedReportTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    QTemporaryDir dir;
};

TEST_F(FittedReportTest, EveryTextIsDrawnInsideItsControl) {
    // Three fields side by side, the first two touching; one row per case.
    const struct {
        const char* narrow;
        const char* next;
        const char* name;
    } rows[] = {
        {"9999.99", "24", "白瓷茶杯"},
        {"12345.67", "123456", "白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯"},
        {"123456.789", "2002-03-05", "Tom's tea"},
        {"123456789012345", "1234567890123", "P-20260000000000000001"},
    };
    QStringList selects;
    QVariantList values;
    for (const auto& r : rows) {
        selects << QStringLiteral("SELECT ? AS narrow, ? AS next, ? AS name");
        values << QString::fromUtf8(r.narrow) << QString::fromUtf8(r.next) << QString::fromUtf8(r.name);
    }
    GetData data;
    const Recordset recordset = data.GetXIMU(selects.join(QStringLiteral(" UNION ALL ")), values);

    Report report;
    report.setWidthTwips(4000);
    report.setFont(Report::songTi(9));
    Report::Section& line = report.addSection(Report::SectionKind::Detail, QStringLiteral("Detail"), 255);
    line.controls = {Report::field(QStringLiteral("narrow"), QRect(0, 30, 570, 195), QStringLiteral("narrow")),
                     Report::field(QStringLiteral("next"), QRect(570, 30, 570, 195), QStringLiteral("next")),
                     Report::field(QStringLiteral("name"), QRect(1200, 30, 1500, 195), QStringLiteral("name"))};
    Report::Section& footer = report.addSection(Report::SectionKind::PageFooter, QStringLiteral("Footer"), 400);
    footer.controls = {Report::date(QStringLiteral("date"), QRect(2700, 90, 1200, 240)),
                       Report::label(QStringLiteral("caption"), QRect(0, 90, 500, 240), QStringLiteral("页码合计:")),
                       Report::pageNumber(QStringLiteral("page"), QRect(500, 90, 200, 240))};
    report.setDataSource(recordset);
    const QString pdf = dir.filePath(QStringLiteral("fitted.pdf"));
    ASSERT_TRUE(report.writePdf(pdf));

    const DrawnWords drawn(pdf);
    drawn.expectInsideTheLayout(report);
    const auto span = [&report](const char* name) {
        const auto kind = QByteArray(name) == "date" || QByteArray(name) == "caption" ? Report::SectionKind::PageFooter
                                                                                       : Report::SectionKind::Detail;
        return DrawnWords::span(report, kind, QString::fromLatin1(name));
    };
    // The figures whole, inside their boxes; smaller where they are wider than the box.
    const double fullHeight = drawn.reading(QStringLiteral("24")).value(0).box.height();
    ASSERT_GT(fullHeight, 0);
    for (const char* figure : {"9999.99", "12345.67", "123456.789"}) {
        SCOPED_TRACE(figure);
        const QList<DrawnWords::Word> found = drawn.reading(QString::fromUtf8(figure));
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(DrawnWords::within(found[0], span("narrow")));
        EXPECT_LT(found[0].box.height(), fullHeight) << "drawn smaller";
        EXPECT_GE(found[0].box.height(), fullHeight * FittedText::SmallestPoints / 9 - 0.1) << "not below 5 points";
    }
    for (const char* figure : {"24", "123456", "2002-03-05"}) {
        ASSERT_EQ(drawn.reading(QString::fromUtf8(figure)).size(), 1) << figure;
        EXPECT_TRUE(DrawnWords::within(drawn.reading(QString::fromUtf8(figure))[0], span("next"))) << figure;
    }
    // A figure that does not fit even at 5 points: "###" in each of the two boxes, and no part
    // of the figure anywhere.
    const QList<DrawnWords::Word> hashes = drawn.reading(FittedText::Overflow);
    ASSERT_EQ(hashes.size(), 2);
    EXPECT_TRUE(DrawnWords::within(hashes[0], span("narrow")) || DrawnWords::within(hashes[1], span("narrow")));
    EXPECT_TRUE(DrawnWords::within(hashes[0], span("next")) || DrawnWords::within(hashes[1], span("next")));
    for (const DrawnWords::Word& w : drawn.all()) {
        EXPECT_FALSE(w.text.startsWith(QStringLiteral("12345678"))) << w.text.toStdString();
        EXPECT_FALSE(w.text.startsWith(QStringLiteral("1234567890"))) << w.text.toStdString();
    }
    // The names: whole when they fit, else their beginning up to a whole character.
    EXPECT_EQ(drawn.reading(QStringLiteral("白瓷茶杯")).size(), 1);
    EXPECT_EQ(drawn.reading(QStringLiteral("Tom's")).size(), 1);
    EXPECT_EQ(drawn.reading(QStringLiteral("tea")).size(), 1);
    int cut = 0;
    for (const DrawnWords::Word& w : drawn.all()) {
        const QString whole = QStringLiteral("白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯");
        if (w.text.size() <= 4 || !whole.startsWith(w.text)) continue;
        ++cut;
        EXPECT_LT(w.text.size(), whole.size());
        EXPECT_TRUE(DrawnWords::within(w, span("name")));
    }
    EXPECT_EQ(cut, 1);
    // A code whose number does not fit: cut before the number, never inside it.
    ASSERT_EQ(drawn.reading(QStringLiteral("P-")).size(), 1);
    EXPECT_TRUE(DrawnWords::within(drawn.reading(QStringLiteral("P-"))[0], span("name")));
    for (const DrawnWords::Word& w : drawn.all()) EXPECT_FALSE(w.text.startsWith(QStringLiteral("P-2"))) << w.text.toStdString();
    // The page footer: the date inside its box, the caption whole.
    EXPECT_EQ(drawn.reading(QStringLiteral("页码合计:")).size(), 1);
    const QString year = QString::number(QDate::currentDate().year());
    bool date = false;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.startsWith(year)) date = DrawnWords::within(w, span("date"));
    EXPECT_TRUE(date);
}
