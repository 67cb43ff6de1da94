/*
 * Lays out the product list as a report 10290 twips wide with 720-twip margins and songTi(9) as
 * its default font: a page header of picture, title and headings, a one-line detail bound to the
 * data source's fields, and a page footer with page numbers and the date.
 */
#include "catalogue/rptXIMU.h"

#include "platform/TrayIcon.h"

rptXIMU::rptXIMU() {
    // The one icon serves as both the report's icon and the header picture Image1.
    const QIcon icon = TrayIcon::pictureIcon(TrayIcon::Normal);
    setCaption(QStringLiteral("商品目录单"));
    setIcon(icon);
    setWidthTwips(10290);
    setMarginsTwips(720, 720, 720, 720);
    setFont(songTi(9));
    const QFont title = songTi(12);

    // Section heights are in twips: the header's 855 is the grey band's top, 600, plus its height,
    // 255.
    Section& header = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 855);
    header.controls = {
        picture(QStringLiteral("Image1"), QRect(1020, 0, 540, 450), icon),
        label(QStringLiteral("Label7"), QRect(2685, 195, 2265, 300), QStringLiteral("商品目录/报价单"), Qt::AlignHCenter),
        rectangle(QStringLiteral("Shape3"), QRect(0, 600, 10200, 255), QColor(224, 224, 224)),
        label(QStringLiteral("Label11"), QRect(30, 630, 750, 195), QStringLiteral("编号:")),
        label(QStringLiteral("Label12"), QRect(1665, 645, 2025, 195), QStringLiteral("名称:")),
        label(QStringLiteral("Label17"), QRect(4680, 630, 570, 195), QStringLiteral("价格:")),
        label(QStringLiteral("Label15"), QRect(5280, 630, 570, 195), QStringLiteral("包箱:")),
        label(QStringLiteral("Label18"), QRect(6045, 645, 570, 195), QStringLiteral("数量:")),
        label(QStringLiteral("Label6"), QRect(6765, 645, 1125, 195), QStringLiteral("金额:")),
    };
    // Index 1 is Label7, the title, so reordering the list moves the 12-point font to another
    // control.
    header.controls[1].font = title;

    Section& detail = addSection(SectionKind::Detail, QStringLiteral("Detail"), 255);
    // Each detail field names a data-source column: Text fields show it as text, Figure fields as
    // a number; the frame repeats the band's 10200-twip width.
    detail.controls = {
        rectangle(QStringLiteral("Shape2"), QRect(0, 0, 10200, 255)),
        field(QStringLiteral("Text2"), QRect(15, 30, 1590, 195), QStringLiteral("XIMU_NO"), Value::Text),
        field(QStringLiteral("txtXIMU"), QRect(1650, 30, 2940, 195), QStringLiteral("XIMU"), Value::Text),
        field(QStringLiteral("txtJIGE"), QRect(4665, 25, 570, 195), QStringLiteral("JIGEX"), Value::Figure),
        field(QStringLiteral("Text1"), QRect(5295, 30, 570, 195), QStringLiteral("GESH"), Value::Figure),
    };

    // The page number is right-aligned so that it ends next to the "/" label, with the page count
    // just after.
    Section& footer = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 480);
    footer.controls = {
        pageNumber(QStringLiteral("Label31"), QRect(3075, 90, 675, 240), Qt::AlignRight),
        label(QStringLiteral("Label32"), QRect(3825, 90, 135, 240), QStringLiteral("/")),
        pageCount(QStringLiteral("Label42"), QRect(4020, 90, 645, 240)),
        date(QStringLiteral("Label9"), QRect(8730, 90, 1440, 240)),
    };
}
