/*
 * Lays out the order document as fixed report sections, each control placed in twips and bound by
 * name to a column of the shaped data, which ShowReport then fills and previews. The group header
 * is built from a table of company lines, supplier on the left and customer on the right, and a
 * run of caption-and-field pairs. The detail is built from a table of line columns. Show keeps a
 * single preview across calls through a function-local guarded pointer.
 */
#include "orders/rptGOHU.h"

#include "platform/ShapedRecordset.h"
#include "platform/ShowReport.h"
#include "platform/TrayIcon.h"

#include <QPointer>
#include <QPrintPreviewDialog>

namespace {
// The company particulars: caption, supplier's column, customer's column, and the top.
struct CompanyLine {
    const char* caption;
    const char* supplier;
    const char* customer;
    int top;
};
// Each entry prints two caption-and-field pairs on one line, 285 twips below the previous one. The
// lines run from 660 to 2655, and the last, 240 high, ends at 2895, above the rule Line2 at 2985.
// The first entry has no caption, so its line takes 供商名称: and 客户名称: instead.
constexpr CompanyLine CompanyLines[] = {
    {nullptr, "GSMC", "KHMC", 660},        {"地址:", "GSDZ", "KHDZ", 945},
    {"邮编:", "GSYB", "KHYB", 1230},       {"电话:", "GSDH", "KHDH", 1515},
    {"联系人:", "GSLX", "KHLX", 1800},     {"开户银行:", "GSKH", "KHKH", 2085},
    {"银行帐户:", "GSZH", "KHZH", 2370},   {"税号:", "GSSH", "KHSH", 2655},
};

// Captions are UTF-8 string literals and are decoded as such; column names are plain ASCII and go
// through fromLatin1.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

rptGOHU::rptGOHU() {
    const QIcon icon = TrayIcon::pictureIcon(TrayIcon::Normal);
    setCaption(QStringLiteral("商品订货清单"));
    setIcon(icon);
    setWidthTwips(10290);
    setMarginsTwips(720, 720, 720, 720);
    setFont(songTi(9));
    // Each order (Cmd_Gohu) brings its header and footer, each of its lines (Cmd_goku) a detail.
    setLevels({QStringLiteral("Cmd_Gohu"), QStringLiteral("Cmd_goku")});

    // The page header and the group footer are blank room of the default height.
    addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"));
    Section& group = addSection(SectionKind::GroupHeader, QStringLiteral("GroupHeader"), 4320, 1);
    group.controls = {
        picture(QStringLiteral("Image1"), QRect(1020, 45, 540, 450), icon),
        label(QStringLiteral("Label1"), QRect(4320, 105, 1485, 300), QStringLiteral("商品订货清单"), Qt::AlignHCenter),
        rectangle(QStringLiteral("Line1"), QRect(0, 555, 10185, 15), Qt::black),
    };
    // Index 1 is Label1 only by the order of the list above; inserting a control before it would
    // give the larger title font to another control.
    group.controls[1].font = songTi(12);
    for (const CompanyLine& line : CompanyLines) {
        const QString n = QString::fromLatin1(line.supplier);
        // The supplier's bank caption stands at the section's edge.
        const int left = QByteArray(line.supplier) == "GSKH" ? 0 : 30;
        group.controls << label(QStringLiteral("lbl") + n, QRect(left, line.top, 1305, 240),
                                line.caption ? text(line.caption) : QStringLiteral("供商名称:"))
                       << field(QStringLiteral("txt") + n, QRect(1575, line.top, 3375, 240), n, Value::Text)
                       << label(QStringLiteral("lbl") + QString::fromLatin1(line.customer), QRect(5250, line.top, 1305, 240),
                                line.caption ? text(line.caption) : QStringLiteral("客户名称:"))
                       << field(QStringLiteral("txt") + QString::fromLatin1(line.customer), QRect(6735, line.top, 3375, 240),
                                QString::fromLatin1(line.customer), Value::Text);
    }
    // Labels are named from their position, so 订货单号: at top 3075 and left 105 becomes lbl3075_105.
    // No two labels may share both values.
    const auto lbl = [](const char* caption, int top, int left, int width, int height = 240) {
        return label(QStringLiteral("lbl%1_%2").arg(top).arg(left), QRect(left, top, width, height), text(caption));
    };
    // The order number and the ship method are texts; dates, quantities, amounts and tax figures.
    const auto fld = [](const char* column, int top, int left, int width, Value value = Value::Figure) {
        return field(QStringLiteral("txt") + QString::fromLatin1(column), QRect(left, top, width, 240),
                     QString::fromLatin1(column), value);
    };
    // Line2 closes the company block. Three rows follow at 3075, 3405 and 3720, then the grey
    // caption band at 4065. Each band label has the same left as the detail field below it, so
    // each value prints under its caption.
    group.controls << rectangle(QStringLiteral("Line2"), QRect(0, 2985, 10185, 15), Qt::black)
                   << lbl("订货单号:", 3075, 105, 900) << fld("GOHU_NO", 3060, 1050, 2520, Value::Text)
                   << lbl("销售日期:", 3075, 3630, 855) << fld("GHRQ", 3075, 4530, 1110)
                   << lbl("发货日期:", 3075, 5655, 870) << fld("FHRQ", 3075, 6570, 1260)
                   << lbl("发货方式:", 3075, 7845, 1290) << fld("FHFS", 3075, 9210, 900, Value::Text)
                   << lbl("数量合计:", 3405, 105, 915) << fld("SHLI", 3405, 1080, 1260)
                   << lbl("码洋合计:", 3405, 2430, 915) << fld("JINE", 3405, 3390, 1260)
                   << lbl("折扣合计:", 3405, 4725, 915) << fld("ZHKO", 3405, 5730, 1260)
                   << lbl("实洋合计:", 3405, 7065, 915) << fld("YNSH", 3405, 8055, 1260)
                   << lbl("其它费用:", 3720, 105, 915) << fld("FEYO", 3720, 1065, 1260)
                   << lbl("税款合计:", 3720, 2430, 915) << fld("SHER", 3720, 3405, 1260)
                   << lbl("应收合计:", 3720, 4725, 915) << fld("HEJI", 3720, 5745, 1260)
                   << rectangle(QStringLiteral("Shape1"), QRect(0, 4065, 10200, 255), QColor(224, 224, 224))
                   << lbl("编号:", 4095, 0, 795, 195) << lbl("条码:", 4095, 810, 1815, 195)
                   << lbl("名称:", 4095, 2625, 2025, 195) << lbl("数量:", 4095, 4680, 570, 195)
                   << lbl("定价:", 4095, 5295, 570, 195) << lbl("金额:", 4095, 6015, 1125, 195)
                   << lbl("折扣:", 4095, 7215, 570, 195) << lbl("应收:", 4095, 7860, 1140, 195)
                   << lbl("包箱:", 4095, 9000, 570, 195) << lbl("零:", 4095, 9570, 570, 195);

    // Each line is 255 twips high, as high as the caption band, and is framed by Shape2 at the
    // band's 10200-twip width.
    Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), 255);
    detail.controls = {rectangle(QStringLiteral("Shape2"), QRect(0, 0, 10200, 255))};
    // The code, the product number and the name are texts (a code of digits too); the quantity,
    // price, amount, discount factor, receivable, boxes and loose pieces figures.
    const struct {
        const char* column;
        int top, left, width;
        Value value;
    } lineFields[] = {{"XIMU_BH", 30, 0, 795, Value::Text},     {"XIMU_NO", 30, 810, 1800, Value::Text},
                      {"XIMU", 30, 2625, 2025, Value::Text},    {"SHLI", 25, 4680, 555, Value::Figure},
                      {"JIGE", 25, 5295, 570, Value::Figure},   {"JINE", 25, 6015, 1140, Value::Figure},
                      {"ZHKO", 25, 7215, 570, Value::Figure},   {"YNSH", 25, 7860, 1125, Value::Figure},
                      {"BAXI", 25, 9000, 570, Value::Figure},   {"LING", 25, 9570, 570, Value::Figure}};
    // Detail fields take the prefix txtL, so SHLI, JINE, ZHKO and YNSH get names distinct from the
    // group-header totals txtSHLI and so on. Each detail field is bound to its column in the
    // chapter Cmd_goku.
    for (const auto& f : lineFields)
        detail.controls << field(QStringLiteral("txtL") + QString::fromLatin1(f.column), QRect(f.left, f.top, f.width, 195),
                                 QStringLiteral("Cmd_goku"), QString::fromLatin1(f.column), QString(), f.value);

    addSection(SectionKind::GroupFooter, QStringLiteral("GroupFooter"), DefaultSectionHeightTwips, 1);

    // The page number is right-aligned to end at 3750, before the slash at 3825, and the page
    // count starts at 4020 after the slash.
    Section& footer = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 405);
    footer.controls = {
        date(QStringLiteral("Label9"), QRect(8730, 90, 1440, 240)),
        pageNumber(QStringLiteral("Label31"), QRect(3075, 90, 675, 240), Qt::AlignRight),
        label(QStringLiteral("Label32"), QRect(3825, 90, 135, 240), QStringLiteral("/")),
        pageCount(QStringLiteral("Label42"), QRect(4020, 90, 645, 240)),
    };
}

QPrintPreviewDialog* rptGOHU::Show(const ShapedRecordset& rows, QWidget* owner) {
    // One document window for every order window: a later print binds it anew.
    static QPointer<QPrintPreviewDialog> preview;
    // The guarded pointer turns null once the preview is deleted, so a closed preview is passed on
    // as no preview rather than as a dangling one.
    preview = ShowReport(rptGOHU(), rows, owner, preview.data());
    return preview;
}
