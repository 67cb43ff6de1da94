// The four statistics reports bound to the commands' record sets, written to PDF through their
// preview and read back with pdftotext.
#include "search/BuildStatisticsCommand.h"
#include "search/rptGOKU_DAWE.h"
#include "search/rptGOKU_LEBI.h"
#include "search/rptGOKU_MONTH.h"
#include "search/rptXIMU_GOKU.h"
#include "platform/DbError.h"
#include "platform/FittedText.h"
#include "platform/ShowReport.h"
#include "ProgramFolder.h"
#include "DrawnWords.h"
#include "ReportPreviews.h"
#include "StatisticsOrders.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {
using Kind = StatisticsChoices::Kind;

// Splits on runs of whitespace and drops empty pieces, so a line of the extracted text becomes its
// printed values. A value with a space, such as "Tom's tea", becomes two words, and the form feeds
// between pages count as whitespace.
QStringList words(const QString& line) {
    return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The lines of `text` that hold `word` as a word of their own.
QStringList linesWith(const QString& text, const QString& word) {
    // A match needs a whole word: "甲供应商" does not find the line of "甲供应商(新)", and "50.000" does
    // not find "150.000".
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (words(line).contains(word)) found << line;
    return found;
}
} // namespace

class StatisticsReportsTest : public ::testing::Test {
protected:
    void SetUp() override { StatisticsOrders::add(); }
    // Closes the previews the test opened; the binding tests count shownReportPreviews afterwards.
    void TearDown() override { closeReportPreviews(); }

    // Enterprise 7 in June, with the side left as StatisticsChoices sets it. The figures the tests
    // expect from it are those of the purchases J-1 and J-2.
    StatisticsChoices june() const {
        StatisticsChoices c;
        c.OwnId = StatisticsOrders::Own;
        c.DateFrom = QDate(2002, 6, 1);
        c.DateTo = QDate(2002, 6, 30);
        return c;
    }
    // The report's pages as printed, joined.
    QString printed(const Report& layout, const StatisticsChoices& choices, Kind kind) {
        GetData data;
        const ShapedRecordset rows = data.GetCmdGoku(BuildStatisticsCommand(choices, kind));
        QPrintPreviewDialog* preview = ShowReport(layout, rows);
        EXPECT_EQ(preview->windowTitle(), layout.caption());
        const QStringList pages = previewPages(preview, dir.filePath(QStringLiteral("report.pdf")));
        // Each report printed through here is expected on one page; the long report goes through
        // previewPages directly.
        EXPECT_EQ(pages.size(), 1);
        return pages.join(QLatin1Char('\f'));
    }

    ProgramFolder folder;
    QTemporaryDir dir;
};

// June by category: 红楼梦 from partner 11 is J-1's 5 - 2 (amount 30, receivable 45 - 18 = 27,
// returns -2, -20, -18), and from partner 12 J-2's 3 (30, 30). 图书 adds these to 60 and 57, and the
// total adds O'Brien's 12.5, giving 72.5 and 69.5.
TEST_F(StatisticsReportsTest, ByCategoryShowsProductSumsCategoryAmountsAndTheTotalInThreeDecimals) {
    const QString text = printed(rptGOKU_LEBI(), june(), Kind::ByCategory);
    for (const char* caption : {"商品出入库统计单-按一级类别", "数量:", "金额:", "应收:", "退货数量:", "退货金额:",
                                "退货应收:", "第[1]页", "共[1]页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    // "%d" of the page footer: today's date.
    EXPECT_TRUE(text.contains(QString::number(QDate::currentDate().year()) + "年"));
    // The footer's date placeholder must be replaced, never printed as is.
    EXPECT_FALSE(text.contains("%d"));
    // One detail row of six figures per line: 5, -2, 3 and 1 of June.
    EXPECT_EQ(linesWith(text, "50.000").size(), 1);
    EXPECT_EQ(words(linesWith(text, "50.000").value(0)), (QStringList{"5", "50.000", "45.000", "0", "0.000", "0.000"}));
    EXPECT_EQ(words(linesWith(text, "-20.000").value(0)),
              (QStringList{"-2", "-20.000", "-18.000", "-2", "-20.000", "-18.000"}));
    // The product footers: 红楼梦 once per partner, with its quantity and the return figures.
    const QStringList products = linesWith(text, "红楼梦");
    ASSERT_EQ(products.size(), 2);
    // Partner 11's product footer, the one with the return, comes before partner 12's.
    EXPECT_EQ(words(products[0]), (QStringList{"红楼梦", "3", "30.000", "27.000", "-2", "-20.000", "-18.000"}));
    EXPECT_EQ(words(products[1]), (QStringList{"红楼梦", "3", "30.000", "30.000", "0", "0.000", "0.000"}));
    // "Tom's tea" counts as two words, so its line has eight.
    EXPECT_EQ(words(linesWith(text, "Tom's").value(0)),
              (QStringList{"Tom's", "tea", "1", "12.500", "12.500", "0", "0.000", "0.000"}));
    // The category footers and the total: amounts only, no quantity.
    EXPECT_EQ(words(linesWith(text, "图书").value(0)), (QStringList{"图书", "60.000", "57.000", "-20.000", "-18.000"}));
    EXPECT_EQ(words(linesWith(text, "O'Brien's").value(0)), (QStringList{"O'Brien's", "12.500", "12.500", "0.000", "0.000"}));
    // 文具 has no line in June: its footer stands with its name.
    EXPECT_EQ(words(linesWith(text, "文具").value(0)), (QStringList{"文具", "0.000", "0.000", "0.000", "0.000"}));
    // The total holds amounts only, the sums of the three category footers: 60 + 12.5 + 0.
    EXPECT_EQ(words(linesWith(text, "总计").value(0)), (QStringList{"总计", "72.500", "69.500", "-20.000", "-18.000"}));
}

// Without a range, 甲供应商 covers J-1 and J-4: 50 - 20 + 12.5 + 4 = 46.5, receivable 45 - 18 + 12.5 +
// 4 = 43.5. The renamed partner keeps J-3's 10 in a row of its own.
TEST_F(StatisticsReportsTest, ByPartnerAndByMonthNameTheirGroups) {
    StatisticsChoices all = june();
    all.DateFrom.reset();
    all.DateTo.reset();
    const QString partners = printed(rptGOKU_DAWE(), all, Kind::ByPartner);
    EXPECT_TRUE(partners.contains("商品出入库统计单-按发行商"));
    EXPECT_EQ(words(linesWith(partners, "甲供应商").value(0)), (QStringList{"甲供应商", "46.500", "43.500", "-20.000", "-18.000"}));
    EXPECT_EQ(words(linesWith(partners, "甲供应商(新)").value(0)), (QStringList{"甲供应商(新)", "10.000", "10.000", "0.000", "0.000"}));
    EXPECT_EQ(words(linesWith(partners, "总计").value(0)), (QStringList{"总计", "86.500", "83.500", "-20.000", "-18.000"}));

    // June holds J-1 and J-2, 72.5 and 69.5 as in the June category report; the total adds May's 4
    // and July's 10, giving 86.5 and 83.5.
    const QString months = printed(rptGOKU_MONTH(), all, Kind::ByMonth);
    EXPECT_TRUE(months.contains("商品出入库统计单-按发行月份"));
    EXPECT_EQ(words(linesWith(months, "2002年6月").value(0)), (QStringList{"2002年6月", "72.500", "69.500", "-20.000", "-18.000"}));
    EXPECT_EQ(words(linesWith(months, "总计").value(0)), (QStringList{"总计", "86.500", "83.500", "-20.000", "-18.000"}));
}

// The detail list prints in the general format: whole numbers without decimals, 12.5 as it is.
TEST_F(StatisticsReportsTest, TheDetailListShowsEachLineWithItsOrderAndSumsPerProductInTheGeneralFormat) {
    const QString text = printed(rptXIMU_GOKU(), june(), Kind::Detail);
    for (const char* caption : {"商品订单明细表", "单号:", "日期:", "发行商:", "数量:", "单价:", "金额:", "应收:", "包箱:", "零:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    // J-2's line: order, date, partner, quantity 3, unit price 10, amount 30, receivable 30, BAXI
    // 0, and LING 3 (the quantity again).
    EXPECT_EQ(words(linesWith(text, "J-2").value(0)), (QStringList{"J-2", "2002-06-30", "乙供应商", "3", "10", "30", "30", "0", "3"}));
    EXPECT_EQ(words(linesWith(text, "Tom's").value(0)), (QStringList{"Tom's", "tea", "1", "12.5", "12.5"}));
    const QStringList products = linesWith(text, "红楼梦");
    ASSERT_EQ(products.size(), 2);
    // The product footers hold quantity, amount and receivable per product and partner, the
    // grouped report's figures without the decimals and without the returns.
    EXPECT_EQ(words(products[0]), (QStringList{"红楼梦", "3", "30", "27"}));
    EXPECT_EQ(words(products[1]), (QStringList{"红楼梦", "3", "30", "30"}));
    // J-3, dated in July, is outside the range.
    EXPECT_FALSE(text.contains("J-3"));
    // The page footer: the page number alone.
    EXPECT_TRUE(QRegularExpression("(^|\\n)\\s*1\\s*(\\n|$)").match(text).hasMatch()) << text.toStdString();
}

// Enterprise 99 has no orders. The grouped layout still prints its heading and a total of zeros,
// and the detail list its heading and captions.
TEST_F(StatisticsReportsTest, ARecordSetWithoutRowsRendersItsHeadingsAndAZeroTotal) {
    StatisticsChoices nobody = june();
    nobody.OwnId = 99;
    const QString grouped = printed(rptGOKU_LEBI(), nobody, Kind::ByCategory);
    EXPECT_TRUE(grouped.contains("商品出入库统计单-按一级类别"));
    EXPECT_EQ(words(linesWith(grouped, "总计").value(0)), (QStringList{"总计", "0.000", "0.000", "0.000", "0.000"}));
    const QString detail = printed(rptXIMU_GOKU(), nobody, Kind::Detail);
    EXPECT_TRUE(detail.contains("商品订单明细表"));
    EXPECT_TRUE(detail.contains("单号:"));
}

TEST_F(StatisticsReportsTest, ALayoutBoundToAnotherKindFailsBeforeAnyWindowOpens) {
    GetData data;
    const ShapedRecordset rows = data.GetCmdGoku(BuildStatisticsCommand(june(), Kind::ByMonth));
    // Rows of the ByMonth command under the by-category layout make ShowReport throw, and no
    // preview is left shown.
    EXPECT_THROW(ShowReport(rptGOKU_LEBI(), rows), DbError);
    EXPECT_TRUE(shownReportPreviews().isEmpty());
}

// Passing the first preview as the last argument binds the new rows to it. Partner 12 in June
// leaves only J-2's 30, and a single preview is shown.
TEST_F(StatisticsReportsTest, ALaterBindingRedrawsTheSamePreview) {
    GetData data;
    QPrintPreviewDialog* first = ShowReport(rptGOKU_LEBI(), data.GetCmdGoku(BuildStatisticsCommand(june(), Kind::ByCategory)));
    StatisticsChoices partner = june();
    partner.PartnerId = 12;
    QPrintPreviewDialog* again =
        ShowReport(rptGOKU_LEBI(), data.GetCmdGoku(BuildStatisticsCommand(partner, Kind::ByCategory)), nullptr, first);
    EXPECT_EQ(again, first);
    EXPECT_EQ(shownReportPreviews().size(), 1);
    const QString text = previewPages(again, dir.filePath("again.pdf")).join('\f');
    EXPECT_EQ(words(linesWith(text, "总计").value(0)), (QStringList{"总计", "30.000", "30.000", "0.000", "0.000"}));
}

// The level names are upper-cased on a local layout, while its fields keep the names as written;
// the output must still match the June by-category figures.
TEST_F(StatisticsReportsTest, LevelsAreBoundByNameWithoutRegardToLetterCase) {
    rptGOKU_LEBI layout;
    QStringList levels = layout.levels();
    for (QString& level : levels) level = level.toUpper();
    layout.setLevels(levels);
    // The fields name their levels as the layout wrote them; they are found all the same.
    const QString text = printed(layout, june(), Kind::ByCategory);
    EXPECT_EQ(words(linesWith(text, "图书").value(0)), (QStringList{"图书", "60.000", "57.000", "-20.000", "-18.000"}));
    EXPECT_EQ(words(linesWith(text, "Tom's").value(0)),
              (QStringList{"Tom's", "tea", "1", "12.500", "12.500", "0", "0.000", "0.000"}));
    EXPECT_EQ(words(linesWith(text, "总计").value(0)), (QStringList{"总计", "72.500", "69.500", "-20.000", "-18.000"}));
}

TEST_F(StatisticsReportsTest, NumbersPrintWith15SignificantDigitsAndThreeDecimalsRoundHalfAwayFromZero) {
    // value -> general form, "0.000"; the three-decimal text rounds the decimal number the value
    // stands for (1.0005 and 10.4995 are stored a little below themselves).
    struct Case {
        const char* key;
        double value;
        const char* general;
        const char* fixed;
    };
    // Worked cases: 0.9995 and 999.9995 carry into the next digit (1.000, 1000.000), ±0.0004
    // rounds to "0.000" without a sign, and 2.0004999 stays 2.000. 0.1 + 0.2 is
    // 0.30000000000000004, which shows as "0.3" at fifteen significant digits.
    const Case cases[] = {
        {"a", 1.0005, "1.0005", "1.001"},        {"b", 10.4995, "10.4995", "10.500"},
        {"c", -1.0005, "-1.0005", "-1.001"},     {"d", 12.5, "12.5", "12.500"},
        {"e", 58.0, "58", "58.000"},             {"f", 0.9995, "0.9995", "1.000"},
        {"g", 999.9995, "999.9995", "1000.000"}, {"h", 0.0004, "0.0004", "0.000"},
        {"i", -0.0004, "-0.0004", "0.000"},      {"j", 2.0004999, "2.0004999", "2.000"},
        {"k", 0.1 + 0.2, "0.3", "0.300"},
    };
    QStringList selects;
    QVariantList values;
    for (const Case& c : cases) {
        // Each case is one SELECT of the union, with its key and value bound in that order. w is
        // NULL, so only the two sum lines feed the footer's sum.
        selects << QStringLiteral("SELECT ? AS k, ? AS v, NULL AS w");
        values << QString::fromLatin1(c.key) << c.value;
    }
    // Two lines whose sum (of w) holds binary noise: 12.3 + 45.6 is 57.900000000000006.
    selects << QStringLiteral("SELECT 'sum1', 12.3, 12.3") << QStringLiteral("SELECT 'sum2', 45.6, 45.6");
    GetData data;
    const Recordset rows = data.GetXIMU(selects.join(QStringLiteral(" UNION ALL ")), values);

    auto layout = std::make_unique<Report>();
    // 9000 twips wide; every box is placed in twips and is 300 high.
    layout->setWidthTwips(9000);
    Report::Section& line = layout->addSection(Report::SectionKind::Detail, QStringLiteral("Detail"), 300);
    // The same column v is shown twice: "v" in the general form, "v3" with the format "0.000".
    line.controls = {Report::field(QStringLiteral("k"), QRect(0, 0, 1500, 300), QStringLiteral("k"), Report::Value::Text),
                     Report::field(QStringLiteral("v"), QRect(2000, 0, 2500, 300), QStringLiteral("v"),
                                   Report::Value::Figure),
                     Report::field(QStringLiteral("v3"), QRect(5000, 0, 2500, 300), {}, QStringLiteral("v"),
                                   QStringLiteral("0.000"), Report::Value::Figure)};
    Report::Section& end = layout->addSection(Report::SectionKind::ReportFooter, QStringLiteral("End"), 300);
    // The footer sums w. The case rows' NULLs add nothing, leaving 12.3 + 45.6.
    end.controls = {Report::label(QStringLiteral("total"), QRect(0, 0, 1500, 300), QStringLiteral("total")),
                    Report::sum(QStringLiteral("sum"), QRect(2000, 0, 2500, 300), QStringLiteral("w"))};
    layout->setDataSource(rows);
    // A copy of a bound report prints its own sections once the original is gone.
    const Report copy = *layout;
    layout.reset();
    const QString pdf = dir.filePath(QStringLiteral("numbers.pdf"));
    // The copy prints straight to PDF, without a preview.
    ASSERT_TRUE(copy.writePdf(pdf));
    const QString text = pdfPages(pdf).join(QLatin1Char('\f'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(words(linesWith(text, c.key).value(0)), (QStringList{c.key, c.general, c.fixed}));
    }
    // A sum line shows its own v like every other row: 12.3 and 12.300.
    EXPECT_EQ(words(linesWith(text, "sum1").value(0)), (QStringList{"sum1", "12.3", "12.300"}));
    const QStringList total = words(linesWith(text, "total").value(0));
    // Two words only: the label and the sum, which must print as "57.9", not with its binary
    // noise.
    ASSERT_EQ(total.size(), 2) << text.toStdString();
    EXPECT_EQ(total[0], "total");
    EXPECT_EQ(total[1], "57.9");
    EXPECT_FALSE(text.contains("57.900000000000006"));
}

TEST_F(StatisticsReportsTest, APageBreakInsideAGroupKeepsItsLinesAndTheReportHeaderStandsOnThePageOneOnly) {
    {
        // Sixty more lines of 红楼梦 bought from 乙供应商 in June: the chapter of 图书 runs over
        // the first page.
        GetData data;
        const qint64 order = StatisticsOrders::addOrder(data, 12, QStringLiteral("乙供应商"), StatisticsOrders::Own,
                                                        QStringLiteral("本店"), QStringLiteral("J-8"),
                                                        QStringLiteral("2002-06-20"));
        // Each added line is 1 x 10, receivable 10, bringing 图书 to 60 + 600 = 660 (receivable 57 +
        // 600 = 657) and the total to 672.5 and 669.5.
        for (int i = 0; i < 60; ++i)
            StatisticsOrders::addLine(data, order, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 1, 10, 10);
    }
    GetData data;
    const ShapedRecordset rows = data.GetCmdGoku(BuildStatisticsCommand(june(), Kind::ByCategory));
    QPrintPreviewDialog* preview = ShowReport(rptGOKU_LEBI(), rows);
    const QStringList pages = previewPages(preview, dir.filePath(QStringLiteral("long.pdf")));
    ASSERT_GE(pages.size(), 2);
    int lines = 0;
    // Checked on every page: the report heading on the first page only, the column captions
    // (退货应收:) on each, "第[n]页" with the page's number, and "共[N]页" with the page count.
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(pages[p].contains("商品出入库统计单-按一级类别"), p == 0);
        EXPECT_TRUE(pages[p].contains("退货应收:"));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("第[%1]页").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("共[%1]页").arg(pages.size())));
        // The sixty added lines are the only June lines with these six values, so counting them
        // over all pages shows that none is lost or printed twice at a break.
        for (const QString& l : pages[p].split('\n'))
            if (words(l) == QStringList{"1", "10.000", "10.000", "0", "0.000", "0.000"}) ++lines;
    }
    EXPECT_EQ(lines, 60);
    const QString text = pages.join('\f');
    // The group's footer once, after all its lines, with every line counted.
    EXPECT_EQ(linesWith(text, "图书").size(), 1);
    EXPECT_EQ(words(linesWith(pages.last(), "图书").value(0)), (QStringList{"图书", "660.000", "657.000", "-20.000", "-18.000"}));
    EXPECT_EQ(words(linesWith(pages.last(), "总计").value(0)), (QStringList{"总计", "672.500", "669.500", "-20.000", "-18.000"}));
}

TEST_F(StatisticsReportsTest, WithUndatedOrdersAndNoDateRangeTheFourReportsAgreeOnTheTotals) {
    // J-5 and X-2 carry an empty order date.
    StatisticsOrders::addUndated();
    StatisticsChoices all = june();
    all.DateFrom.reset();
    all.DateTo.reset();
    // The fixture's purchases and the undated ones: 86.5 + 20 - 1, receivable 83.5 + 18 - 1,
    // returns -20 - 1 and -18 - 1.
    const QStringList total{"总计", "105.500", "100.500", "-21.000", "-19.000"};
    EXPECT_EQ(words(linesWith(printed(rptGOKU_LEBI(), all, Kind::ByCategory), "总计").value(0)), total);
    EXPECT_EQ(words(linesWith(printed(rptGOKU_DAWE(), all, Kind::ByPartner), "总计").value(0)), total);
    const QString months = printed(rptGOKU_MONTH(), all, Kind::ByMonth);
    EXPECT_EQ(words(linesWith(months, "总计").value(0)), total);
    // The undated lines form a month of their own, named by its marks alone.
    EXPECT_EQ(words(linesWith(months, "年月").value(0)), (QStringList{"年月", "19.000", "17.000", "-1.000", "-1.000"}));
    // The detail list has no grand total: its product footers add up to the same amounts.
    const QString detail = printed(rptXIMU_GOKU(), all, Kind::Detail);
    // Product footers begin with the product's name and end with amount and receivable. Detail
    // rows begin with an order number, so the check on the first word skips them.
    double amount = 0, receivable = 0;
    for (const QString& line : detail.split(QLatin1Char('\n'))) {
        const QStringList w = words(line);
        if (w.isEmpty() || !QStringList({"红楼梦", "Tom's", "铅笔"}).contains(w[0])) continue;
        amount += w.value(w.size() - 2).toDouble();
        receivable += w.value(w.size() - 1).toDouble();
    }
    EXPECT_DOUBLE_EQ(amount, 105.5);
    EXPECT_DOUBLE_EQ(receivable, 100.5);
    // Both of J-5's lines print its number, though the order has no date.
    EXPECT_EQ(linesWith(detail, "J-5").size(), 2) << "the undated order's two lines";
}

TEST_F(StatisticsReportsTest, LongValuesAreDrawnInsideTheirBoxesInEveryReport) {
    // A month of its own (August) with one order of long values: a purchase line and a return of
    // one product with a long name, in a category of a long name, from a partner of a long
    // name. Binary fractions, so that every sum is exact.
    const QString category = QStringLiteral("青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘茶巾类");
    const QString partner = QStringLiteral("丁供应商茶叶进出口贸易有限责任公司云南普洱分公司");
    const QString product = QStringLiteral("青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘茶巾");
    const QString number = QStringLiteral("J-2026-000000000000000008");
    {
        GetData data;
        const qint64 order = StatisticsOrders::addOrder(data, 13, partner, StatisticsOrders::Own, QStringLiteral("本店"),
                                                        number, QStringLiteral("2002-08-20"));
        // Worked products: 1234567890123.5 x 64 = 79012344967904 and -987654321098.25 x 16 =
        // -15802469137572, both exact. The product's sums are 246913569025.25, 63209875830332, and
        // -9876543210987.5 - 234567890123.5 = -10111111101111.
        StatisticsOrders::addLine(data, order, category, 104, product, 1234567890123.5, 64, -9876543210987.5);
        StatisticsOrders::addLine(data, order, category, 104, product, -987654321098.25, 16, -234567890123.5);
        // addLine writes BAXI 0 and no DAWE; the detail list shows both, so the order's lines get
        // the long partner name and a six-digit BAXI.
        data.DBExec(QStringLiteral("UPDATE GOKU SET DAWE = ?, BAXI = 123456 WHERE GOHU_ID = ?"), {partner, order});
    }
    StatisticsChoices august = june();
    august.DateFrom = QDate(2002, 8, 1);
    august.DateTo = QDate(2002, 8, 31);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // The grouped reports: each field and sum in its own box, on its own line.
    struct Grouped {
        std::unique_ptr<Report> layout;
        Kind kind;
        QString group;
        S shown;
    };
    // The month name fits whole; the long category and partner names are expected cut.
    Grouped grouped[3] = {{std::make_unique<rptGOKU_LEBI>(), Kind::ByCategory, category, S::Cut},
                          {std::make_unique<rptGOKU_DAWE>(), Kind::ByPartner, partner, S::Cut},
                          {std::make_unique<rptGOKU_MONTH>(), Kind::ByMonth, QStringLiteral("2002年8月"), S::Whole}};
    // The page footer's date starts with the current year; exactly one drawn word may start with
    // it, inside Label10's box.
    const QString year = QString::number(QDate::currentDate().year());
    for (const Grouped& r : grouped) {
        SCOPED_TRACE(r.layout->caption().toStdString());
        printed(*r.layout, august, r.kind);
        const DrawnWords drawn(dir.filePath(QStringLiteral("report.pdf")));
        drawn.expectInsideTheLayout(*r.layout);
        drawn.expectSection(*r.layout, K::Detail, 0,
                            {{"txtSHLI", "1234567890123.5"},
                             {"txtJINE", "79012344967904.000"},
                             {"txtYNSH", "-9876543210987.500"},
                             {"txtTHSL", "0"},
                             {"txtTHJE", "0.000"},
                             {"txtTHYS", "0.000"}});
        // The second line is a return, so its return columns repeat its quantity, amount and
        // receivable.
        drawn.expectSection(*r.layout, K::Detail, 0,
                            {{"txtSHLI", "-987654321098.25"},
                             {"txtJINE", "-15802469137572.000"},
                             {"txtYNSH", "-234567890123.500"},
                             {"txtTHSL", "-987654321098.25"},
                             {"txtTHJE", "-15802469137572.000"},
                             {"txtTHYS", "-234567890123.500"}});
        // Level 2's footer is the product's and level 1's the group's. With one product in the one
        // group, both carry the product's sums, and so does the report's total.
        drawn.expectSection(*r.layout, K::GroupFooter, 2,
                            {{"txtXIMU", product, S::Cut},
                             {"sumSHLI2", "246913569025.25"},
                             {"sumJINE2", "63209875830332.000"},
                             {"sumYNSH2", "-10111111101111.000"},
                             {"sumTHSL2", "-987654321098.25"},
                             {"sumTHJE2", "-15802469137572.000"},
                             {"sumTHYS2", "-234567890123.500"}});
        drawn.expectSection(*r.layout, K::GroupFooter, 1,
                            {{"txtGroup", r.group, r.shown},
                             {"sumJINE1", "63209875830332.000"},
                             {"sumYNSH1", "-10111111101111.000"},
                             {"sumTHJE1", "-15802469137572.000"},
                             {"sumTHYS1", "-234567890123.500"}});
        drawn.expectSection(*r.layout, K::ReportFooter, 0,
                            {{"Label11", "总计"},
                             {"sumJINE", "63209875830332.000"},
                             {"sumYNSH", "-10111111101111.000"},
                             {"sumTHJE", "-15802469137572.000"},
                             {"sumTHYS", "-234567890123.500"}});
        // The footer's date in its own box.
        int dates = 0;
        for (const DrawnWords::Word& w : drawn.all())
            if (w.text.startsWith(year)) {
                ++dates;
                EXPECT_TRUE(DrawnWords::within(w, DrawnWords::span(*r.layout, K::PageFooter, QStringLiteral("Label10"))));
            }
        EXPECT_EQ(dates, 1);
    }
    // The detail list: each line's fields and its product's sums in their own boxes.
    const rptXIMU_GOKU detail;
    printed(detail, august, Kind::Detail);
    const DrawnWords drawn(dir.filePath(QStringLiteral("report.pdf")));
    drawn.expectInsideTheLayout(detail);
    drawn.expectSection(detail, K::Detail, 0,
                        {{"txtSHLI", "1234567890123.5"},
                         {"txtGOHU_NO", number},
                         {"txtGHRQ", "2002-08-20"},
                         {"txtDAWE", partner, S::Cut},
                         {"txtJIGE", "64"},
                         {"txtJINE", "79012344967904"},
                         {"txtYNSH", "-9876543210987.5"},
                         {"txtBAXI", "123456"},
                         {"txtLING", "1234567890123.5", S::Overflow}});
    drawn.expectSection(detail, K::Detail, 0,
                        {{"txtJINE", "-15802469137572"},
                         {"txtSHLI", "-987654321098.25", S::Overflow}, // too wide even at 5 points
                         {"txtGOHU_NO", number},
                         {"txtGHRQ", "2002-08-20"},
                         {"txtDAWE", partner, S::Cut},
                         {"txtJIGE", "16"},
                         {"txtJINE", "-15802469137572"},
                         {"txtYNSH", "-234567890123.5"},
                         {"txtBAXI", "123456"},
                         {"txtLING", "-987654321098.25", S::Overflow}});
    // The detail list's product footer holds quantity, amount and receivable, without decimals.
    drawn.expectSection(detail, K::GroupFooter, 1,
                        {{"txtXIMU", product},
                         {"sumSHLI", "246913569025.25"},
                         {"sumJINE", "63209875830332"},
                         {"sumYNSH", "-10111111101111"}});
    // Never a number shown shorter than it is; the order number whole (drawn smaller).
    const QPair<double, double> quantities = DrawnWords::span(detail, K::Detail, QStringLiteral("txtSHLI"));
    const QPair<double, double> pieces = DrawnWords::span(detail, K::Detail, QStringLiteral("txtLING"));
    for (const DrawnWords::Word& w : drawn.all()) {
        EXPECT_FALSE(w.text != number && number.startsWith(w.text) && w.text.size() > 1) << w.text.toStdString();
        if (!DrawnWords::within(w, quantities) && !DrawnWords::within(w, pieces)) continue;
        for (const QString& whole : {QStringLiteral("1234567890123.5"), QStringLiteral("-987654321098.25")})
            EXPECT_FALSE(w.text != whole && w.text.size() > 1 && whole.startsWith(w.text)) << w.text.toStdString();
    }
}

TEST_F(StatisticsReportsTest, TheDetailListPrintsEachOrderNumberWholeOrCutWithAMarkAfterItsDigits) {
    // Order numbers of a series once all printed as "G2026-", every line the same value.
    const QStringList numbers = {QStringLiteral("G2026-000123456789"), QStringLiteral("G2026-000123456790"),
                                 QStringLiteral("G2026-000123456791-00000000000000000000000000000001")};
    {
        GetData data;
        for (int i = 0; i < numbers.size(); ++i) {
            const qint64 order = StatisticsOrders::addOrder(data, 13, QStringLiteral("丁供应商"), StatisticsOrders::Own,
                                                            QStringLiteral("本店"), numbers[i],
                                                            QStringLiteral("2002-08-%1").arg(20 + i));
            StatisticsOrders::addLine(data, order, QStringLiteral("茶叶"), 104, QStringLiteral("龙井"), i + 1, 10,
                                      10 * (i + 1));
        }
    }
    StatisticsChoices august = june();
    august.DateFrom = QDate(2002, 8, 1);
    august.DateTo = QDate(2002, 8, 31);
    const rptXIMU_GOKU detail;
    printed(detail, august, Kind::Detail);
    const DrawnWords drawn(dir.filePath(QStringLiteral("report.pdf")));
    drawn.expectInsideTheLayout(detail);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // Each line its own number beside its own date and quantity: whole (drawn smaller where
    // needed), or cut after its first digits with "…".
    drawn.expectSection(detail, K::Detail, 0, {{"txtGOHU_NO", numbers[0]}, {"txtGHRQ", "2002-08-20"}, {"txtSHLI", "1"}});
    drawn.expectSection(detail, K::Detail, 0, {{"txtGOHU_NO", numbers[1]}, {"txtGHRQ", "2002-08-21"}, {"txtSHLI", "2"}});
    drawn.expectSection(detail, K::Detail, 0,
                        {{"txtGOHU_NO", numbers[2], S::Cut}, {"txtGHRQ", "2002-08-22"}, {"txtSHLI", "3"}});
    // Collects the words inside the order number's column that begin with G2026.
    const QPair<double, double> column = DrawnWords::span(detail, K::Detail, QStringLiteral("txtGOHU_NO"));
    QStringList shown;
    for (const DrawnWords::Word& word : drawn.all()) {
        if (!DrawnWords::within(word, column) || !word.text.startsWith(QStringLiteral("G2026"))) continue;
        shown << word.text;
        // The first two numbers must be drawn whole.
        if (numbers.mid(0, 2).contains(word.text)) continue;
        // The third number does not fit: it must end in the ellipsis mark, with the rest being its
        // own beginning, and keep at least "G2026-000123456791" so it stays apart from the other
        // two numbers.
        ASSERT_TRUE(word.text.endsWith(FittedText::Ellipsis)) << word.text.toStdString();
        EXPECT_TRUE(numbers[2].startsWith(word.text.chopped(1)));
        EXPECT_TRUE(word.text.startsWith(QStringLiteral("G2026-000123456791"))) << "the cut after its first digits";
    }
    // Three different words: each line's number is drawn once, and no two lines show the same
    // text.
    EXPECT_EQ(shown.size(), 3) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3) << "each line shows its own number";
}

TEST_F(StatisticsReportsTest, OrderNumbersOfDigitsOnlyPrintAsTextsNeverAsHashes) {
    // An order number of digits only once printed "###" when it did not fit at 5 points: the
    // field is an order number, a text, whatever its value looks like.
    const QStringList numbers = {QStringLiteral("20260820000000000001"),
                                 QStringLiteral("2026082100000000000000000000000000000000000000000000002")};
    {
        GetData data;
        for (int i = 0; i < numbers.size(); ++i) {
            const qint64 order = StatisticsOrders::addOrder(data, 13, QStringLiteral("丁供应商"), StatisticsOrders::Own,
                                                            QStringLiteral("本店"), numbers[i],
                                                            QStringLiteral("2002-08-%1").arg(20 + i));
            StatisticsOrders::addLine(data, order, QStringLiteral("茶叶"), 104, QStringLiteral("龙井"), i + 1, 10,
                                      10 * (i + 1));
        }
    }
    StatisticsChoices august = june();
    august.DateFrom = QDate(2002, 8, 1);
    august.DateTo = QDate(2002, 8, 31);
    const rptXIMU_GOKU detail;
    printed(detail, august, Kind::Detail);
    const DrawnWords drawn(dir.filePath(QStringLiteral("report.pdf")));
    drawn.expectInsideTheLayout(detail);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // A digits-only number is still an order number, a text: the short one prints whole.
    drawn.expectSection(detail, K::Detail, 0, {{"txtGOHU_NO", numbers[0]}, {"txtGHRQ", "2002-08-20"}, {"txtSHLI", "1"}});
    // The long one is cut as a text, never replaced by a number's overflow marks.
    drawn.expectSection(detail, K::Detail, 0,
                        {{"txtGOHU_NO", numbers[1], S::Cut}, {"txtGHRQ", "2002-08-21"}, {"txtSHLI", "2"}});
    // No drawn word may start with '#'.
    for (const DrawnWords::Word& w : drawn.all()) EXPECT_FALSE(w.text.startsWith(u'#')) << w.text.toStdString();
}
