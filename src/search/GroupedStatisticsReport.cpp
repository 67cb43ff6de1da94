/*
 * Builds the layout shared by the grouped statistics reports as seven sections added in this
 * order: report header, page header, detail, product footer, top-level footer, page footer and
 * report footer. StatisticsReportStyle::apply runs first and sets the caption, icon, width,
 * margins, font and level list; the icon is read back afterwards for the header picture. Detail
 * fields bind to d.levels[2], the product footer to d.levels[1] and the top-level footer to
 * d.levels[0], so d.levels needs at least three entries. Sums name the upper-case column, and
 * money figures use the format in Amounts.
 */
#include "search/GroupedStatisticsReport.h"

#include "search/StatisticsReportStyle.h"

namespace {
// The format for the four money figures, three decimals. The two quantity figures pass an empty
// format instead.
const QString Amounts = QStringLiteral("0.000");
// Texts in a row band stand 25 twips below its top and are 225 twips high.
QRect row(int left, int width) { return QRect(left, 25, width, 225); }
} // namespace

GroupedStatisticsReport::GroupedStatisticsReport(const Differences& d) {
    // This has to run before icon() is read below, because apply is what sets the icon.
    StatisticsReportStyle::apply(*this, d.title, d.widthTwips, d.levels);
    const QIcon icon = this->icon();
    const int width = d.widthTwips;
    // The last level feeds every detail field. An index of 2 requires d.levels to hold three or
    // more entries.
    const QString& lines = d.levels[2];

    Section& top = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 585);
    top.controls = {
        rectangle(QStringLiteral("Shape1"), QRect(0, 0, width, 585)),
        picture(QStringLiteral("Image1"), QRect(600, 60, 540, 450), icon),
        label(QStringLiteral("Label1"), d.titleTwips, d.title, Qt::AlignHCenter),
    };
    // Index 2 is the title label, the third entry of the list above. Reordering that list would
    // give the 12 pt title font to another control.
    top.controls[2].font = StatisticsReportStyle::titleFont(12);

    Section& header = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 270);
    // Each heading's left edge lies within a few twips of the detail field under it, for example
    // 2841 for both the second heading and txtJINE.
    header.controls = {
        rectangle(QStringLiteral("Shape2"), QRect(0, 0, width, 270)),
        label(QStringLiteral("Label2"), row(1701, 1134), QStringLiteral("数量:")),
        label(QStringLiteral("Label3"), row(2841, 1694), QStringLiteral("金额:")),
        label(QStringLiteral("Label4"), row(4535, 1695), QStringLiteral("应收:")),
        label(QStringLiteral("Label5"), row(6236, 1140), QStringLiteral("退货数量:")),
        label(QStringLiteral("Label6"), row(7370, 1692), QStringLiteral("退货金额:")),
        label(QStringLiteral("Label7"), row(9071, 1695), QStringLiteral("退货应收:")),
    };

    // The detail height comes from Differences, and the background rectangle takes the same height
    // so that it fills the band.
    Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), d.detailHeightTwips);
    detail.controls = {
        rectangle(QStringLiteral("Shape3"), QRect(0, 0, width, d.detailHeightTwips)),
        field(QStringLiteral("txtSHLI"), row(1695, 1140), lines, QStringLiteral("shli"), {}, Value::Figure),
        field(QStringLiteral("txtJINE"), row(2841, 1692), lines, QStringLiteral("jine"), Amounts, Value::Figure),
        field(QStringLiteral("txtYNSH"), row(4535, 1695), lines, QStringLiteral("ynsh"), Amounts, Value::Figure),
        field(QStringLiteral("txtTHSL"), row(6234, 1140), lines, QStringLiteral("thsl"), {}, Value::Figure),
        field(QStringLiteral("txtTHJE"), row(7365, 1707), lines, QStringLiteral("thje"), Amounts, Value::Figure),
        field(QStringLiteral("txtTHYS"), row(9071, 1710), lines, QStringLiteral("thys"), Amounts, Value::Figure),
    };

    // The product footer, bound to d.levels[1], names the product and sums all six figures. The
    // quantity sums pass no format.
    Section& product = addSection(SectionKind::GroupFooter, QStringLiteral("GroupFooter2"), 270, 2);
    product.controls = {
        rectangle(QStringLiteral("Shape4"), QRect(0, 0, width, 270)),
        field(QStringLiteral("txtXIMU"), row(30, 1665), d.levels[1], QStringLiteral("ximu"), {}, Value::Text),
        sum(QStringLiteral("sumSHLI2"), row(1695, 1155), QStringLiteral("SHLI")),
        sum(QStringLiteral("sumJINE2"), row(2841, 1692), QStringLiteral("JINE"), Amounts),
        sum(QStringLiteral("sumYNSH2"), row(4535, 1695), QStringLiteral("YNSH"), Amounts),
        sum(QStringLiteral("sumTHSL2"), row(6249, 1140), QStringLiteral("THSL")),
        sum(QStringLiteral("sumTHJE2"), row(7365, 1692), QStringLiteral("THJE"), Amounts),
        sum(QStringLiteral("sumTHYS2"), row(9071, 1710), QStringLiteral("THYS"), Amounts),
    };

    // The top-level footer has a light cyan background. Its name field takes its rectangle, column
    // and value kind from Differences, because a month is a figure while a category or partner is
    // text. It sums only the four money figures.
    Section& group = addSection(SectionKind::GroupFooter, QStringLiteral("GroupFooter1"), 270, 1);
    group.controls = {
        rectangle(QStringLiteral("Shape5"), QRect(0, 0, width, 270), StatisticsReportStyle::LightCyan),
        field(QStringLiteral("txtGroup"), d.groupNameTwips, d.levels[0], d.groupNameColumn, {}, d.groupNameValue),
        sum(QStringLiteral("sumJINE1"), row(2834, 1701), QStringLiteral("JINE"), Amounts),
        sum(QStringLiteral("sumYNSH1"), row(4535, 1695), QStringLiteral("YNSH"), Amounts),
        sum(QStringLiteral("sumTHJE1"), row(7365, 1707), QStringLiteral("THJE"), Amounts),
        sum(QStringLiteral("sumTHYS1"), row(9071, 1710), QStringLiteral("THYS"), Amounts),
    };

    // Unlike the other bands, this one has no background rectangle. Its texts are 240 twips high
    // from the band's top.
    Section& footer = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 270);
    footer.controls = {
        label(QStringLiteral("Label8"), QRect(1701, 0, 1140, 240), QStringLiteral("第[%p]页")),
        label(QStringLiteral("Label9"), QRect(2835, 0, 1440, 240), QStringLiteral("共[%P]页")),
        label(QStringLiteral("Label10"), QRect(5669, 0, 2265, 240), QStringLiteral("%d")),
    };

    // The band height comes from Differences, but its rectangle stays 270 high. With
    // rptGOKU_DAWE's 600, for example, the lower 330 twips stay blank.
    Section& end = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), d.reportFooterHeightTwips);
    end.controls = {
        rectangle(QStringLiteral("Shape6"), QRect(0, 0, width, 270)),
        label(QStringLiteral("Label11"), row(25, 750), QStringLiteral("总计")),
        sum(QStringLiteral("sumJINE"), row(2834, 1701), QStringLiteral("JINE"), Amounts),
        sum(QStringLiteral("sumYNSH"), row(4535, 1695), QStringLiteral("YNSH"), Amounts),
        sum(QStringLiteral("sumTHJE"), row(7350, 1707), QStringLiteral("THJE"), Amounts),
        sum(QStringLiteral("sumTHYS"), row(9071, 1695), QStringLiteral("THYS"), Amounts),
    };
}
