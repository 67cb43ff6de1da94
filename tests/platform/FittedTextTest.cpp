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

TEST(FittedTextTest, ATextIsDrawnSmallerThenCutAfterItsLastWholeCharacterWithAMark) {
    QImage on = device();
    const QFont font = Report::songTi(9);
    const QString accented = QStringLiteral("e\u0301").repeated(20);          // é as e and a combining accent
    const QString supplementary = QString::fromUcs4(U"\U00020000").repeated(20); // one character, two UTF-16 units
    const QString mixed = QStringLiteral("白瓷茶杯 Tom's tea P-0001 白瓷茶杯");
    QFont smallest = font;
    smallest.setPointSizeF(FittedText::SmallestPoints);
    for (const QString& text : {accented, supplementary, mixed}) {
        for (const int box : {0, 100, 300, 700, 1500, 2500, 5000}) {
            SCOPED_TRACE(text.toStdString() + " in " + std::to_string(box));
            const FittedText fitted = FittedText::fit(text, FittedText::Kind::Words, font, units(box), &on);
            EXPECT_LE(widthOf(fitted, on), units(box));
            EXPECT_GE(fitted.font.pointSizeF(), FittedText::SmallestPoints);
            EXPECT_LE(fitted.font.pointSizeF(), 9);
            if (fitted.text == text) {
                // Whole, as large as it fits.
                QFont larger = fitted.font;
                larger.setPointSizeF(fitted.font.pointSizeF() + 0.25);
                if (fitted.font.pointSizeF() < 9) {
                    EXPECT_GT(QFontMetricsF(larger, &on).horizontalAdvance(text), units(box));
                }
                continue;
            }
            // Not whole even at 5 points: cut there, the cut marked.
            EXPECT_GT(QFontMetricsF(smallest, &on).horizontalAdvance(text), units(box));
            EXPECT_EQ(fitted.font.pointSizeF(), FittedText::SmallestPoints);
            if (fitted.text.isEmpty()) {
                EXPECT_GT(QFontMetricsF(smallest, &on).horizontalAdvance(FittedText::Ellipsis), units(box))
                    << "nothing only where not even the mark fits";
                continue;
            }
            ASSERT_TRUE(fitted.text.endsWith(FittedText::Ellipsis)) << fitted.text.toStdString();
            const QString kept = fitted.text.chopped(FittedText::Ellipsis.size());
            EXPECT_TRUE(endsAtAWholeCharacter(kept, text)) << fitted.text.toStdString();
            // One more character would not fit.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            finder.setPosition(kept.size());
            const qsizetype next = finder.toNextBoundary();
            EXPECT_GT(QFontMetricsF(smallest, &on).horizontalAdvance(text.left(next) + FittedText::Ellipsis), units(box));
        }
    }
    const FittedText whole = FittedText::fit(mixed, FittedText::Kind::Words, font, units(5000), &on);
    EXPECT_EQ(whole.text, mixed);
    EXPECT_EQ(whole.font, font);
}

TEST(FittedTextTest, ACodeShowsItsDigitsWholeOrCutWithAMark) {
    // A code or a text with numbers in it, in boxes from nothing to wider than the text: whole
    // (drawn smaller where needed), or its characters that fit at 5 points with "…" after them,
    // digits included; never a beginning without the mark, never "###". Once "BH2026000123" and
    // "BH2026000124" both showed "BH".
    QImage on = device();
    const QFont font = Report::songTi(9);
    QFont smallest = font;
    smallest.setPointSizeF(FittedText::SmallestPoints);
    for (const char* code : {"BH2026000123", "G2026-000123456789", "合计12345.67元", "12345.67元", "¥9999.99"}) {
        const QString text = QString::fromUtf8(code);
        bool wholeFull = false, wholeSmaller = false, cutInDigits = false;
        for (int box = 0; box <= 2500; box += 10) {
            SCOPED_TRACE(std::string(code) + " in " + std::to_string(box));
            const FittedText fitted = FittedText::fit(text, FittedText::Kind::Words, font, units(box), &on);
            EXPECT_LE(widthOf(fitted, on), units(box));
            if (fitted.text == text) {
                (fitted.font == font ? wholeFull : wholeSmaller) = true;
                continue;
            }
            EXPECT_EQ(fitted.font.pointSizeF(), FittedText::SmallestPoints);
            if (fitted.text.isEmpty()) continue; // not even "…" fits
            ASSERT_TRUE(fitted.text.endsWith(FittedText::Ellipsis)) << fitted.text.toStdString();
            const QString kept = fitted.text.chopped(FittedText::Ellipsis.size());
            EXPECT_TRUE(text.startsWith(kept));
            if (!kept.isEmpty() && kept.back().isDigit()) cutInDigits = true;
        }
        EXPECT_TRUE(wholeFull) << code;
        EXPECT_TRUE(wholeSmaller) << code;
        EXPECT_TRUE(cutInDigits) << code;
    }
    // Two codes of a series that do not fit whole are told apart as far as they fit.
    const FittedText a = FittedText::fit(QStringLiteral("BH2026000123"), FittedText::Kind::Words, font, units(600), &on);
    const FittedText b = FittedText::fit(QStringLiteral("BH2026000124"), FittedText::Kind::Words, font, units(600), &on);
    EXPECT_NE(a.text, QStringLiteral("BH"));
    EXPECT_TRUE(a.text == QStringLiteral("BH2026000123") || a.text.contains(QStringLiteral("BH2026")))
        << a.text.toStdString();
    EXPECT_TRUE(b.text == QStringLiteral("BH2026000124") || b.text.contains(QStringLiteral("BH2026")))
        << b.text.toStdString();

    // A caption keeps its rule: cut at the smallest size before a number it cannot show whole.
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
    line.controls = {Report::field(QStringLiteral("narrow"), QRect(0, 30, 570, 195), QStringLiteral("narrow"),
                                   Report::Value::Figure),
                     Report::field(QStringLiteral("next"), QRect(570, 30, 570, 195), QStringLiteral("next"),
                                   Report::Value::Figure),
                     Report::field(QStringLiteral("name"), QRect(1200, 30, 1500, 195), QStringLiteral("name"),
                                   Report::Value::Text)};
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
    // The names: whole when they fit (drawn smaller where needed), else their beginning up to a
    // whole character with "…" after it.
    EXPECT_EQ(drawn.reading(QStringLiteral("白瓷茶杯")).size(), 1);
    EXPECT_EQ(drawn.reading(QStringLiteral("Tom's")).size(), 1);
    EXPECT_EQ(drawn.reading(QStringLiteral("tea")).size(), 1);
    int cut = 0;
    for (const DrawnWords::Word& w : drawn.all()) {
        const QString whole = QStringLiteral("白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯白瓷茶杯");
        if (!w.text.startsWith(QStringLiteral("白瓷茶杯白"))) continue;
        ++cut;
        ASSERT_TRUE(w.text.endsWith(FittedText::Ellipsis)) << w.text.toStdString();
        EXPECT_TRUE(whole.startsWith(w.text.chopped(1)));
        EXPECT_LT(w.text.size(), whole.size());
        EXPECT_TRUE(DrawnWords::within(w, span("name")));
    }
    EXPECT_EQ(cut, 1);
    // A long code: whole, drawn smaller, inside its box.
    const QList<DrawnWords::Word> code = drawn.reading(QStringLiteral("P-20260000000000000001"));
    ASSERT_EQ(code.size(), 1);
    EXPECT_TRUE(DrawnWords::within(code[0], span("name")));
    EXPECT_LT(code[0].box.height(), fullHeight);
    // The page footer: the date inside its box, the caption whole.
    EXPECT_EQ(drawn.reading(QStringLiteral("页码合计:")).size(), 1);
    const QString year = QString::number(QDate::currentDate().year());
    bool date = false;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.startsWith(year)) date = DrawnWords::within(w, span("date"));
    EXPECT_TRUE(date);
}
