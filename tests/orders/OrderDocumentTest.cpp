// The order document: the companies' particulars from the service, the shaped record set over
// the local copy in a real "data.mdb", and the report as it prints (PDF read back with pdftotext).
#include "core/AppState.h"
#include "core/localdb/GetData.h"
#include "orders/OrderDocument.h"
#include "orders/rptGOHU.h"
#include "platform/FittedText.h"

#include "DialogScript.h"
#include "ProgramFolder.h"
#include "DrawnWords.h"
#include "ReportPreviews.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QWindow>

#include <memory>
#include <QTemporaryDir>

namespace {
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");

const OrderDocument::CompanyBlock Supplier = {"O'Brien's 茶行", "茶城路1号", "650000", " ", "李四", "农行", "6228", "TAX-1"};
const OrderDocument::CompanyBlock Customer = {"云南茶厂", "普洱路8号", "665000", "0879-1", "王五", "工行", "9558", "TAX-2"};

class OrderDocumentTest : public ScriptedTest {
protected:
    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
    }
    void TearDown() override {
        closeReportPreviews();
        App::resetState();
        ScriptedTest::TearDown();
    }
    // The local copy of order `serverId` with `lines` lines, written as the saves write it; the
    // lines' rows are added in reverse order of their names so that their ids decide the order.
    static qint64 addOrder(qint64 serverId, int lines) {
        GetData data;
        data.DBExec(QStringLiteral("INSERT INTO GOHU (R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO, GHRQ, FHRQ, fhfs, "
                                   "shli, jine, ZHKO, ynsh, FEYO, HEJI, SHER) VALUES (?, 4711, '绿叶茶庄', 88, "
                                   "'云南茶厂', ?, '2002-03-05', '2002-03-06', '快件', 10, 200, 30, 170, '12元', 182, "
                                   "23.66)"),
                    {serverId, QStringLiteral("G-%1").arg(serverId)});
        const qint64 local = data.GetGOHU(QStringLiteral("SELECT id FROM GOHU WHERE R_ID=?"), {serverId})
                                 .value(QStringLiteral("id"))
                                 .toLongLong();
        for (int i = 0; i < lines; ++i)
            data.DBExec(QStringLiteral("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, XIMU_BH, XIMU_NO, shli, jige, jine, ZHKO, "
                                       "ynsh, BAXI, LING, XIMU_ID) VALUES (?, ?, ?, ?, ?, 2, 10, 20, 0.85, 17, 0, 2, ?)"),
                        {serverId, local, QStringLiteral("商品%1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("BH%1").arg(i), QStringLiteral("NO%1").arg(i), 100 + i});
        return local;
    }
    QStringList printed(qint64 orderId) {
        GetData data;
        QPrintPreviewDialog* preview =
            rptGOHU::Show(data.GetCmdGohu(OrderDocument::command(orderId, Supplier, Customer)), &owner);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->windowTitle(), "商品订货清单");
        return previewPages(preview, dir.filePath(QStringLiteral("order.pdf")));
    }
    static QStringList lineRows(const QString& page) {
        QStringList found;
        for (const QString& line : page.split(u'\n'))
            if (line.simplified().startsWith(QStringLiteral("BH"))) found << line.simplified();
        return found;
    }

    StandInService service;
    ProgramFolder folder;
    QTemporaryDir dir;
    QWidget owner; // the window printed from
};
} // namespace

TEST_F(OrderDocumentTest, TheRecordSetHoldsTheHeaderWithTheCompaniesAndItsLinesInTheOrderOfTheirIds) {
    addOrder(66, 2);
    const qint64 local = addOrder(77, 3);
    GetData data;
    ShapedRecordset rs = data.GetCmdGohu(OrderDocument::command(77, Supplier, Customer));
    EXPECT_EQ(rs.name(), "Cmd_Gohu");
    ASSERT_EQ(rs.RecordCount(), 1);
    const QStringList names = rs.fieldNames();
    const QStringList companies = {"GSMC", "GSDZ", "GSYB", "GSDH", "GSLX", "GSKH", "GSZH", "GSSH",
                                   "KHMC", "KHDZ", "KHYB", "KHDH", "KHLX", "KHKH", "KHZH", "KHSH"};
    const QStringList local_columns = GetData().GetGOHU(QStringLiteral("SELECT * FROM GOHU")).fieldNames();
    EXPECT_EQ(names.mid(0, local_columns.size()), local_columns);
    EXPECT_EQ(names.mid(local_columns.size(), 16), companies);
    QStringList values;
    for (const QString& c : companies) values << rs.value(c).toString();
    EXPECT_EQ(values, Supplier + Customer) << "a single quote kept exactly, bound and not spliced";
    EXPECT_EQ(rs.value(QStringLiteral("id")).toLongLong(), local);

    EXPECT_EQ(rs.chapterNames(), QStringList({"Cmd_goku"}));
    ShapedRecordset lines = rs.chapter(QStringLiteral("Cmd_goku"));
    EXPECT_EQ(lines.fieldNames(), GetData().GetGOKU(QStringLiteral("SELECT * FROM GOKU")).fieldNames());
    QStringList names_of_lines;
    qint64 last = 0;
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext()) {
        names_of_lines << lines.value(QStringLiteral("XIMU")).toString();
        EXPECT_GT(lines.value(QStringLiteral("id")).toLongLong(), last);
        last = lines.value(QStringLiteral("id")).toLongLong();
        EXPECT_EQ(lines.value(QStringLiteral("GOHU_ID")).toLongLong(), local);
    }
    EXPECT_EQ(names_of_lines, QStringList({"商品000", "商品001", "商品002"}));
}

TEST_F(OrderDocumentTest, ACompanyIsReadRowAfterRowAndKeepsItsBlockWhenNothingComes) {
    service.replyTableWhen(FieldsPage, "STOTHER", "id=5",
                           {{"旧名", "a", "b", "c", "d", "e", "f", "g"},
                            {"新名", "路", "", "电话", "", "银行", "帐户", ""}});
    service.replyTableWhen(FieldsPage, "STOTHER", "id=6", {});
    OrderDocument::CompanyBlock block;
    EXPECT_TRUE(OrderDocument::LoadCompany(nullptr, 5, block));
    const OrderDocument::CompanyBlock read = {"新名", "路", " ", "电话", " ", "银行", "帐户", " "};
    EXPECT_EQ(block, read);
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value("STABLE"), "QYXX");
    EXPECT_EQ(asked[0].value("STRDATA"), "qiye,dizh,yobi,dihu,lixi,khyh,yhzh,shha,");

    EXPECT_TRUE(OrderDocument::LoadCompany(nullptr, 6, block)) << "an unknown company";
    EXPECT_EQ(block, read);
    service.refuse(FieldsPage);
    EXPECT_FALSE(OrderDocument::LoadCompany(nullptr, 5, block));
    EXPECT_EQ(block, read);
}

TEST_F(OrderDocumentTest, AThreeLineOrderPrintsItsHeaderOnceAndThreeLines) {
    addOrder(66, 1);
    addOrder(77, 3);
    const QStringList pages = printed(77);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    for (const QString& once : {QStringLiteral("商品订货清单"), QStringLiteral("O'Brien's 茶行"),
                                QStringLiteral("云南茶厂"), QStringLiteral("G-77"), QStringLiteral("12元")})
        EXPECT_EQ(page.count(once), 1) << once.toStdString();
    for (const char* caption : {"供商名称:", "客户名称:", "编号:", "条码:", "名称:", "应收:", "零:", "税款合计:"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(lineRows(page), QStringList({"BH0 NO0 商品000 2 10 20 0.85 17 0 2", "BH1 NO1 商品001 2 10 20 0.85 17 0 2",
                                           "BH2 NO2 商品002 2 10 20 0.85 17 0 2"}));
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))));
}

TEST_F(OrderDocumentTest, ATwoPageOrderNumbersItsPages) {
    addOrder(77, 60);
    const QStringList pages = printed(77);
    ASSERT_EQ(pages.size(), 2);
    const QString year = QString::number(QDate::currentDate().year());
    int lines = 0;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*2").arg(p + 1))));
        EXPECT_TRUE(pages[p].contains(year));
        lines += lineRows(pages[p]).size();
    }
    EXPECT_EQ(pages[0].count(QStringLiteral("商品订货清单")), 1);
    EXPECT_EQ(pages[1].count(QStringLiteral("商品订货清单")), 0) << "the group header prints once";
    EXPECT_EQ(lines, 60);
}

TEST_F(OrderDocumentTest, AnOrderWithoutALocalCopyPrintsAnEmptyDocument) {
    addOrder(66, 1);
    const QStringList pages = printed(0);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("商品订货清单")));
    EXPECT_TRUE(lineRows(pages[0]).isEmpty());
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))));
}

TEST_F(OrderDocumentTest, TheDocumentIsAWindowOfItsOwnerAndGoesWithIt) {
    addOrder(66, 1);
    auto owner = std::make_unique<QWidget>();
    owner->show();
    GetData data;
    const QPointer<QPrintPreviewDialog> preview =
        rptGOHU::Show(data.GetCmdGohu(OrderDocument::command(66, Supplier, Customer)), owner.get());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->parentWidget(), owner.get());
    // A window of another's does not keep the program running once the last main window closes.
    ASSERT_NE(preview->windowHandle(), nullptr);
    EXPECT_EQ(preview->windowHandle()->transientParent(), owner->windowHandle());
    owner.reset();
    EXPECT_TRUE(preview.isNull());

    // The next print opens the document again.
    EXPECT_EQ(printed(66).size(), 1);
    EXPECT_EQ(shownReportPreviews().size(), 1);
}

TEST_F(OrderDocumentTest, TheDocumentHasAnEmptyPageHeaderAndGroupFooterOfTheDefaultHeight) {
    const rptGOHU report;
    // The group sections belong to the orders' level (1); the page's sections to no level.
    const struct {
        Report::SectionKind kind;
        int level;
    } blank[] = {{Report::SectionKind::PageHeader, 0}, {Report::SectionKind::GroupFooter, 1}};
    for (const auto& b : blank) {
        const Report::Section* section = report.section(b.kind, b.level);
        ASSERT_NE(section, nullptr) << int(b.kind);
        EXPECT_TRUE(section->controls.isEmpty()) << section->name.toStdString();
        EXPECT_EQ(section->heightTwips, Report::DefaultSectionHeightTwips) << section->name.toStdString();
    }
    const struct {
        Report::SectionKind kind;
        int level;
        int height;
    } given[] = {{Report::SectionKind::GroupHeader, 1, 4320},
                 {Report::SectionKind::Detail, 0, 255},
                 {Report::SectionKind::PageFooter, 0, 405}};
    for (const auto& g : given) {
        ASSERT_NE(report.section(g.kind, g.level), nullptr) << int(g.kind);
        EXPECT_EQ(report.section(g.kind, g.level)->heightTwips, g.height) << int(g.kind);
    }
}

TEST_F(OrderDocumentTest, LongValuesAreDrawnInsideTheirBoxesAndNeighboursStayApart) {
    const qint64 local = addOrder(77, 1);
    {
        GetData data;
        // A line of long values: a code and a bar code that fill their boxes, a quantity wider
        // than its box, 15-digit loose pieces.
        data.DBExec(QStringLiteral("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, XIMU_BH, XIMU_NO, shli, jige, jine, ZHKO, ynsh, "
                                   "BAXI, LING) VALUES (77, ?, '青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘', 'BH2026000123', "
                                   "'69012345678901234567', 12345.678, 9999.99, 123444563.78, 0.85, 104927879.213, "
                                   "123456, 123456789012345)"),
                    {local});
        data.DBExec(QStringLiteral("UPDATE GOHU SET GOHU_NO = 'G-2026-12-14-000000000000000077', shli = 12345.678, "
                                   "jine = 1234567890123.45 WHERE R_ID = 77"));
    }
    const QStringList pages = printed(77);
    ASSERT_EQ(pages.size(), 1);
    const rptGOHU layout;
    const DrawnWords drawn(dir.filePath(QStringLiteral("order.pdf")));
    drawn.expectInsideTheLayout(layout);
    const auto in = [&drawn, &layout](const QString& text, const char* control, Report::SectionKind kind) {
        const QPair<double, double> box = DrawnWords::span(layout, kind, QString::fromLatin1(control), kind == Report::SectionKind::Detail ? 0 : 1);
        for (const DrawnWords::Word& w : drawn.reading(text))
            if (DrawnWords::within(w, box)) return true;
        return false;
    };
    using K = Report::SectionKind;
    // 编号 and 条码 side by side, not run together: the code cut at a whole character in its
    // own box, the bar code (a figure) whole in its own.
    bool code = false;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.size() >= 3 && QStringLiteral("BH2026000123").startsWith(w.text))
            code = DrawnWords::within(w, DrawnWords::span(layout, K::Detail, QStringLiteral("txtLXIMU_BH")));
    EXPECT_TRUE(code);
    EXPECT_TRUE(in(QStringLiteral("69012345678901234567"), "txtLXIMU_NO", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("BH0"), "txtLXIMU_BH", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("NO0"), "txtLXIMU_NO", K::Detail));
    // Figures whole, drawn smaller, or "###" when even 5 points are too large; never a part.
    EXPECT_TRUE(in(QStringLiteral("12345.678"), "txtLSHLI", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("9999.99"), "txtLJIGE", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("123444563.78"), "txtLJINE", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("104927879.213"), "txtLYNSH", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("123456"), "txtLBAXI", K::Detail));
    EXPECT_TRUE(in(FittedText::Overflow, "txtLLING", K::Detail));
    EXPECT_TRUE(in(QStringLiteral("12345.678"), "txtSHLI", K::GroupHeader));
    EXPECT_TRUE(in(QStringLiteral("1234567890123.45"), "txtJINE", K::GroupHeader));
    for (const DrawnWords::Word& w : drawn.all()) {
        for (const char* part : {"12345.", "3.6779", "123456789012345"}) EXPECT_NE(w.text, QString::fromUtf8(part));
        if (DrawnWords::within(w, DrawnWords::span(layout, K::Detail, QStringLiteral("txtLLING")))) {
            EXPECT_FALSE(w.text.size() > 1 && QStringLiteral("123456789012345").startsWith(w.text)) << w.text.toStdString();
        }
    }
    // The long name and order number: their beginnings, inside their boxes.
    bool name = false, number = false;
    for (const DrawnWords::Word& w : drawn.all()) {
        if (w.text.size() > 4 && QStringLiteral("青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘").startsWith(w.text))
            name = DrawnWords::within(w, DrawnWords::span(layout, K::Detail, QStringLiteral("txtLXIMU")));
        if (w.text.size() > 4 && QStringLiteral("G-2026-12-14-000000000000000077").startsWith(w.text))
            number = DrawnWords::within(w, DrawnWords::span(layout, K::GroupHeader, QStringLiteral("txtGOHU_NO"), 1));
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(number);
    // The footer's long date inside its box, within the right margin.
    const QString year = QString::number(QDate::currentDate().year());
    int dates = 0;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.startsWith(year)) {
            ++dates;
            EXPECT_TRUE(DrawnWords::within(w, DrawnWords::span(layout, K::PageFooter, QStringLiteral("Label9"))));
        }
    EXPECT_EQ(dates, 1);
}
