// The product list as it prints: written to PDF through the preview's own drawing and read back
// with pdftotext, page by page.
#include "catalogue/rptXIMU.h"
#include "platform/FittedText.h"
#include "core/AppState.h"
#include "core/localdb/GetData.h"
#include "platform/ShowReport.h"
#include "DialogScript.h"
#include "DrawnWords.h"
#include "ReportPreviews.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Splits on runs of whitespace and drops empty pieces, so pdftotext's leading and column spacing
// do not count as words; e.g. "  P-0001   白瓷茶杯0001  12.5  24" gives four words.
QStringList words(const QString& line) {
    return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}
} // namespace

class ProductListReportTest : public ScriptedTest {
protected:
    // The local enterprise id 3 is what addProducts inserts under and what both queries bind, so
    // enterprise 5's rows must stay out of every print.
    void SetUp() override { App::Login.LocalQiyeId = 3; }
    void TearDown() override {
        // Any preview that ShowReport left open is closed before the base class tears down.
        closeReportPreviews();
        ScriptedTest::TearDown();
    }

    // `count` products of enterprise 3 ("P-0001" 白瓷茶杯0001 ...), two of enterprise 5.
    static void addProducts(int count) {
        GetData data;
        // Number and name are zero-padded to four digits from i. NOTH alternates 1/0, and R_ID is
        // 900+i on every third product and 0 otherwise, so product 3 gets NOTH 1 and R_ID 903.
        for (int i = 1; i <= count; ++i)
            data.DBExec(QStringLiteral("INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU, JIGEX, GESH, NOTH, R_ID) "
                                       "VALUES (3, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("白瓷茶杯%1").arg(i, 4, 10, QLatin1Char('0')), 12.5, 24, i % 2, i % 3 ? 0 : 900 + i});
        // Both enterprise-5 names share the prefix 别家, which every printed page is checked not to
        // contain.
        data.DBExec(QStringLiteral("INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU) VALUES (5, 'Q-0001', '别家商品')"));
        data.DBExec(QStringLiteral("INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU) VALUES (5, 'Q-0002', '别家商品二')"));
    }
    // The list the offline product editor prints, through the preview it shows, as a PDF.
    QStringList printedPages() {
        GetData data;
        // The query has no ORDER BY; the final check still expects the rows in insertion order
        // 1..Rows.
        const ShapedRecordset rows =
            data.GetCmdXimu(QStringLiteral("select * from ximu where qiye_id=?"), {App::Login.LocalQiyeId});
        QPrintPreviewDialog* preview = ShowReport(rptXIMU(), rows);
        // The preview must be visible before its pages are exported.
        EXPECT_TRUE(preview->isVisible());
        // Writes the preview's pages to a PDF in the temporary folder and returns the text of each
        // page.
        return previewPages(preview, dir.filePath(QStringLiteral("list.pdf")));
    }

    ProgramFolder folder;
    // The temporary folder is deleted with its contents when the fixture goes, so each test's PDFs
    // go with it.
    QTemporaryDir dir;
};

TEST_F(ProductListReportTest, ALongListPrintsEveryRowOnceUnderTheHeaderOfEachPage) {
    constexpr int Rows = 130;
    addProducts(Rows);
    const QStringList pages = printedPages();
    // 130 rows are expected to fill at least three pages, so more than one page break is
    // exercised.
    ASSERT_GE(pages.size(), 3);
    // Matches "page / pages" with optional spaces, e.g. "2 / 3" captures 2 and 3.
    const QRegularExpression pageOf(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
    const QString year = QString::number(QDate::currentDate().year());
    QList<int> listed;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains(QStringLiteral("商品目录/报价单")));
        for (const char* heading : {"编号:", "名称:", "价格:", "包箱:", "数量:", "金额:"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(heading))) << heading;
        EXPECT_FALSE(page.contains(QStringLiteral("别家")));
        // The footer: this page's number, "/", the number of pages, and the date.
        QStringList footer;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (line.contains(pageOf) && !line.contains(QStringLiteral("P-"))) footer << line;
        ASSERT_EQ(footer.size(), 1) << page.toStdString();
        const QRegularExpressionMatch m = pageOf.match(footer[0]);
        // The footer's first number is the 1-based page index and its second is the total page
        // count.
        EXPECT_EQ(m.captured(1).toInt(), p + 1);
        EXPECT_EQ(m.captured(2).toInt(), pages.size());
        EXPECT_TRUE(footer[0].contains(year));
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.contains(QStringLiteral("P-"))) continue;
            // Number, name, price, pieces per box; 数量 and 金额 stay empty.
            const QStringList w = words(line);
            // Four words because the 数量 and 金额 columns are printed empty; a fifth word would mean
            // something was drawn there.
            ASSERT_EQ(w.size(), 4) << line.toStdString();
            // mid(2) drops "P-", so "P-0042" gives 42, and the expected name is rebuilt from that
            // number to check that each row prints its own name.
            const int n = w[0].mid(2).toInt();
            EXPECT_EQ(w[1], QStringLiteral("白瓷茶杯%1").arg(n, 4, 10, QLatin1Char('0')));
            EXPECT_EQ(w[2], "12.5");
            EXPECT_EQ(w[3], "24");
            listed << n;
        }
    }
    // Every local row of the enterprise, published or not, uploaded or not, once, in order.
    QList<int> expected;
    for (int i = 1; i <= Rows; ++i) expected << i;
    // Comparing in print order catches rows lost, repeated across a page break, or reordered.
    EXPECT_EQ(listed, expected);
}

TEST_F(ProductListReportTest, AnEmptyListIsOnePageWithItsHeaderAndFooter) {
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    rptXIMU report;
    GetData data;
    // No rows were inserted in this test, so the report gets an empty data source.
    report.setDataSource(data.GetCmdXimu(QStringLiteral("select * from ximu where qiye_id=?"), {3}));
    ASSERT_TRUE(report.writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("商品目录/报价单")));
    // \b keeps this from matching inside longer numbers; the footer must read page 1 of 1.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b1\\s*/\\s*1\\b"))));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("P-")));
}

TEST_F(ProductListReportTest, AFileThatCannotBeWrittenIsAFailure) {
    rptXIMU report;
    // The folders in this path do not exist inside the temporary folder, so writePdf must return
    // false.
    EXPECT_FALSE(report.writePdf(dir.filePath(QStringLiteral("no/such/folder/list.pdf"))));
}

TEST_F(ProductListReportTest, LongValuesAreDrawnInsideTheirColumnsAndNeverAsOtherNumbers) {
    // Number, name, price, pieces per box.
    const struct {
        const char* number;
        const char* name;
        QVariant price;
        QVariant pieces;
        const char* priceShown; // as drawn: the whole price, or "###"
        // Defaults to a whole number; only the all-digit product number expects Cut.
        DrawnWords::Shown numberShown = DrawnWords::Shown::Whole;
    } rows[] = {
        {"P-0001", "白瓷茶杯", 9999.99, 24, "9999.99"},
        {"P-0002", "白瓷茶杯", 12345.67, 123456, "12345.67"},
        {"P-0003", "白瓷茶杯", 123456.789, 999999, "123456.789"},
        {"P-2026-0000000000000000004", "青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘茶巾茶夹", 1234567890.125, 24, "###"},
        // A product number of digits only is a text: cut with "…", never "###".
        {"69012345678928000000000000000000000000000005", "红茶", 10, 24, "10", DrawnWords::Shown::Cut},
    };
    {
        GetData data;
        for (const auto& r : rows)
            data.DBExec(QStringLiteral("INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU, JIGEX, GESH) VALUES (3, ?, ?, ?, ?)"),
                        {QString::fromUtf8(r.number), QString::fromUtf8(r.name), r.price, r.pieces});
    }
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    {
        GetData data;
        QPrintPreviewDialog* preview = ShowReport(
            rptXIMU(), data.GetCmdXimu(QStringLiteral("select * from ximu where qiye_id=?"), {App::Login.LocalQiyeId}));
        // All five rows must fit on a single page.
        ASSERT_EQ(previewPages(preview, pdf).size(), 1);
    }
    const rptXIMU layout;
    const DrawnWords drawn(pdf);
    drawn.expectInsideTheLayout(layout);
    // Each row's fields in their own boxes, on the row's line.
    using S = DrawnWords::Shown;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        const QString number = QString::fromUtf8(r.number);
        const QString name = QString::fromUtf8(r.name);
        const QString price = QString::fromUtf8(r.priceShown);
        // When the price cell shows FittedText::Overflow, the check is given the full price with
        // S::Overflow instead of the drawn text.
        const bool overflow = price == FittedText::Overflow;
        drawn.expectSection(layout, Report::SectionKind::Detail, 0,
                            {{"Text2", number, r.numberShown},
                             {"txtXIMU", name},
                             {"txtJIGE", overflow ? r.price.toString() : price, overflow ? S::Overflow : S::Whole},
                             {"Text1", r.pieces.toString()}});
    }
    // No price shown shorter than it is; the long number whole (drawn smaller), never a part of it.
    const QPair<double, double> prices = DrawnWords::span(layout, Report::SectionKind::Detail, QStringLiteral("txtJIGE"));
    for (const DrawnWords::Word& w : drawn.all()) {
        const QString longNumber = QStringLiteral("P-2026-0000000000000000004");
        // No word longer than one character may be a leading part of the long number, e.g.
        // "P-2026" alone would mean it was cut.
        EXPECT_FALSE(w.text != longNumber && longNumber.startsWith(w.text) && w.text.size() > 1) << w.text.toStdString();
        if (!DrawnWords::within(w, prices)) continue;
        EXPECT_FALSE(w.text.size() > 1 && QStringLiteral("1234567890.125").startsWith(w.text)) << w.text.toStdString();
        // Each is a real price cut one character short: 9999.99 → "9999.9", 12345.67 → "12345.",
        // 123456.789 → "123456".
        for (const char* price : {"9999.9", "12345.", "123456"}) EXPECT_NE(w.text, QString::fromUtf8(price));
    }
    // The long date of the footer inside its box, within the right margin.
    const QString year = QString::number(QDate::currentDate().year());
    int dates = 0;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.startsWith(year)) {
            ++dates;
            EXPECT_TRUE(DrawnWords::within(w, DrawnWords::span(layout, Report::SectionKind::PageFooter, "Label9")));
            // Twips divided by 20 give points, so the date's right edge must not pass the left
            // margin plus the report width.
            EXPECT_LE(w.box.right(), (layout.marginsTwips().left() + layout.widthTwips()) / 20.0);
        }
    // Exactly one word starts with the current year, so the date is drawn once and not split.
    EXPECT_EQ(dates, 1);
}
