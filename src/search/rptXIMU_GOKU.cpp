/*
 * Builds the order-detail report band by band: a centred title in the report header, framed column
 * headings in the page header, and one framed detail row per record of "Cmd_ximu_goku". A
 * light-cyan group footer shows XIMU from "Cmd_Ximu_R" with sums of SHLI, JINE and YNSH. A label
 * fills the page footer, and the report footer stays empty. Every band's frame spans the same
 * Width, and each detail field lines up under its heading.
 */
#include "search/rptXIMU_GOKU.h"

#include "search/StatisticsReportStyle.h"

namespace {
// A heading of the page header: 25 twips below the band's top, 240 high.
QRect heading(int left, int width) { return QRect(left, 25, width, 240); }
// A text of a row band: 25 twips below its top, 225 high.
QRect row(int left, int width) { return QRect(left, 25, width, 225); }
} // namespace

rptXIMU_GOKU::rptXIMU_GOKU() {
    const QString products = QStringLiteral("Cmd_Ximu_R");
    const QString lines = QStringLiteral("Cmd_ximu_goku");
    // The report width in twips. The style receives it, and every band's frame rectangle is this
    // wide, so the frames stand flush.
    constexpr int Width = 11052;
    // Style and title are set before any section is added. The two command names are the sources
    // that the fields below read from.
    StatisticsReportStyle::apply(*this, QStringLiteral("商品订单明细表"), Width, {products, lines});

    Section& top = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 285);
    top.controls = {label(QStringLiteral("Label1"), QRect(3300, 0, 3480, 285), QStringLiteral("商品订单明细表"),
                          Qt::AlignHCenter)};
    // The title is the report header's only control, so index 0 is the label just made.
    top.controls[0].font = StatisticsReportStyle::titleFont(14.25);

    Section& header = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 300);
    // Each heading keeps the left edge and width of its detail field. For example, "单号:" spans 12
    // to 1701 and txtGOHU_NO spans 27 to 1701, and both "日期:" and txtGHRQ begin at 1701.
    header.controls = {
        rectangle(QStringLiteral("Shape1"), QRect(0, 0, Width, 300)),
        label(QStringLiteral("Label2"), heading(12, 1689), QStringLiteral("单号:")),
        label(QStringLiteral("Label3"), heading(1701, 1134), QStringLiteral("日期:")),
        label(QStringLiteral("Label4"), heading(2835, 2267), QStringLiteral("发行商:")),
        label(QStringLiteral("Label5"), heading(5106, 849), QStringLiteral("数量:")),
        label(QStringLiteral("Label6"), heading(5970, 840), QStringLiteral("单价:")),
        label(QStringLiteral("Label7"), heading(6803, 1701), QStringLiteral("金额:")),
        label(QStringLiteral("Label8"), heading(8504, 1501), QStringLiteral("应收:")),
        label(QStringLiteral("Label9"), heading(10020, 450), QStringLiteral("包箱:")),
        label(QStringLiteral("Label10"), heading(10485, 285), QStringLiteral("零:")),
    };

    Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), 285);
    detail.controls = {
        rectangle(QStringLiteral("Shape2"), QRect(0, 0, Width, 285)),
        field(QStringLiteral("txtGOHU_NO"), row(27, 1674), lines, QStringLiteral("GOHU_NO"), {}, Value::Text),
        field(QStringLiteral("txtGHRQ"), row(1701, 1134), lines, QStringLiteral("GHRQ"), {}, Value::Figure),
        field(QStringLiteral("txtDAWE"), row(2835, 2267), lines, QStringLiteral("DAWE"), {}, Value::Text),
        field(QStringLiteral("txtSHLI"), row(5106, 849), lines, QStringLiteral("SHLI"), {}, Value::Figure),
        field(QStringLiteral("txtJIGE"), row(5970, 840), lines, QStringLiteral("JIGE"), {}, Value::Figure),
        field(QStringLiteral("txtJINE"), row(6803, 1701), lines, QStringLiteral("JINE"), {}, Value::Figure),
        field(QStringLiteral("txtYNSH"), row(8504, 1501), lines, QStringLiteral("YNSH"), {}, Value::Figure),
        field(QStringLiteral("txtBAXI"), row(10020, 450), lines, QStringLiteral("BAXI"), {}, Value::Figure),
        field(QStringLiteral("txtLING"), row(10485, 285), lines, QStringLiteral("LING"), {}, Value::Figure),
    };

    // Only this group footer reads the products command. Its sums name just a column (SHLI, JINE,
    // YNSH), and sumYNSH sits exactly under 应收 at 8504, width 1501.
    Section& product = addSection(SectionKind::GroupFooter, QStringLiteral("GroupFooter1"), 285, 1);
    product.controls = {
        rectangle(QStringLiteral("Shape3"), QRect(0, 0, Width, 285), StatisticsReportStyle::LightCyan),
        field(QStringLiteral("txtXIMU"), QRect(25, 30, 2250, 225), products, QStringLiteral("XIMU"), {}, Value::Text),
        sum(QStringLiteral("sumSHLI"), row(5127, 858), QStringLiteral("SHLI")),
        sum(QStringLiteral("sumJINE"), row(6810, 1707), QStringLiteral("JINE")),
        sum(QStringLiteral("sumYNSH"), row(8504, 1501), QStringLiteral("YNSH")),
    };

    Section& footer = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 390);
    footer.controls = {label(QStringLiteral("Label11"), QRect(75, 75, 1440, 240), QStringLiteral("%p"))};

    // It is added with no controls, so it only reserves 315 twips at the report's end.
    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 315);
}
