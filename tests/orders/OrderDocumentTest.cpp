// The order document: the companies' particulars from the service, the shaped record set over
// the local copy in a real "data.mdb", and the report as it prints (PDF read back with pdftotext).
#include "core/AppState.h"
#include "core/ServerDatabase.h"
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
// Every request that LoadCompany sends goes to this page. The tests script the service's replies
// to it and count the requests it gets.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
// The database of the orders' ids: the central service's.
const QString Db = ServerDatabase::Central();

// The supplier's eight particulars in the order of the GS… columns: name, address, postcode,
// telephone, contact, bank, account and tax number. The name's single quote tests that the value
// is bound and not spliced. The lone space is the value LoadCompany keeps for an empty cell, as
// the company-reading test shows.
const OrderDocument::CompanyBlock Supplier = {"O'Brien's 茶行", "茶城路1号", "650000", " ", "李四", "农行", "6228", "TAX-1"};
// The customer's particulars, in the same order as the supplier's, for the KH… columns.
const OrderDocument::CompanyBlock Customer = {"云南茶厂", "普洱路8号", "665000", "0879-1", "王五", "工行", "9558", "TAX-2"};

// gtest builds a new fixture for each test. Each test therefore gets its own service, folder,
// temporary directory and owner window.
class OrderDocumentTest : public ScriptedTest {
protected:
    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
    }
    // Closes any previews left open by printed() first, then resets the shared state so the next
    // test starts from defaults, and only then runs the base teardown.
    void TearDown() override {
        closeReportPreviews();
        App::resetState();
        ScriptedTest::TearDown();
    }
    // The local copy of order `serverId` with `lines` lines, written as the saves write it; the
    // lines' rows are added in reverse order of their names so that their ids decide the order.
    // `database` is the one the order's id belongs to (the central service's unless told).
    static qint64 addOrder(qint64 serverId, int lines, const QString& database = Db, const QString& linePrefix = "商品") {
        GetData data;
        // The header's values are the same for every order except R_ID, R_DB and GOHU_NO. R_ID is
        // the server's id, R_DB is the database it belongs to, and GOHU_NO is "G-" plus the server
        // id. For example, server id 77 gives "G-77", which the print test expects exactly once.
        data.DBExec(QStringLiteral("INSERT INTO GOHU (R_ID, R_DB, gosh_id, gosh, kehu_id, kehu, GOHU_NO, GHRQ, FHRQ, "
                                   "fhfs, shli, jine, ZHKO, ynsh, FEYO, HEJI, SHER) VALUES (?, ?, 4711, '绿叶茶庄', 88, "
                                   "'云南茶厂', ?, '2002-03-05', '2002-03-06', '快件', 10, 200, 30, 170, '12元', 182, "
                                   "23.66)"),
                    {serverId, database, QStringLiteral("G-%1").arg(serverId)});
        // The largest id right after the insert is the id of the header just written. The lines
        // point at it through GOHU_ID.
        const qint64 local = data.GetGOHU(QStringLiteral("SELECT max(id) AS id FROM GOHU"))
                                 .value(QStringLiteral("id"))
                                 .toLongLong();
        // Each line's name is the prefix plus its index padded to three digits. For example, i = 2
        // gives "商品002", "BH2", "NO2" and XIMU_ID 102. The fixed figures make every printed row
        // read "BHi NOi name 2 10 20 0.85 17 0 2".
        for (int i = 0; i < lines; ++i)
            data.DBExec(QStringLiteral("INSERT INTO GOKU (R_ID, R_DB, GOHU_ID, XIMU, XIMU_BH, XIMU_NO, shli, jige, jine, "
                                       "ZHKO, ynsh, BAXI, LING, XIMU_ID) VALUES (?, ?, ?, ?, ?, ?, 2, 10, 20, 0.85, 17, 0, "
                                       "2, ?)"),
                        {serverId, database, local, linePrefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("BH%1").arg(i), QStringLiteral("NO%1").arg(i), 100 + i});
        return local;
    }
    // Shapes order `orderId` of the central database with the two company blocks and shows it as a
    // preview parented to `owner`. It checks that the preview is visible and has its title. It
    // returns each page's text, read from order.pdf in the temporary directory. The layout tests
    // read that same file back with DrawnWords.
    QStringList printed(qint64 orderId, const OrderDocument::CompanyBlock& supplier = Supplier,
                        const OrderDocument::CompanyBlock& customer = Customer) {
        GetData data;
        QPrintPreviewDialog* preview =
            rptGOHU::Show(data.GetCmdGohu(OrderDocument::command(orderId, Db, supplier, customer)), &owner);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->windowTitle(), "商品订货清单");
        return previewPages(preview, dir.filePath(QStringLiteral("order.pdf")));
    }
    // Keeps only the rows that start with "BH", which are the detail rows, because every code made
    // by addOrder begins with "BH". simplified() collapses the gaps between columns to single
    // spaces, so a row compares as one string.
    static QStringList lineRows(const QString& page) {
        QStringList found;
        for (const QString& line : page.split(u'\n'))
            if (line.simplified().startsWith(QStringLiteral("BH"))) found << line.simplified();
        return found;
    }

    StandInService service;
    ProgramFolder folder;
    // Holds order.pdf for the duration of the test. The directory and its contents are removed
    // when the fixture is destroyed.
    QTemporaryDir dir;
    QWidget owner; // the window printed from
};
} // namespace

// A second order (66) is added, so the record set must pick order 77 by its server id and leave
// out order 66's lines.
TEST_F(OrderDocumentTest, TheRecordSetHoldsTheHeaderWithTheCompaniesAndItsLinesInTheOrderOfTheirIds) {
    addOrder(66, 2);
    const qint64 local = addOrder(77, 3);
    GetData data;
    ShapedRecordset rs = data.GetCmdGohu(OrderDocument::command(77, Db, Supplier, Customer));
    EXPECT_EQ(rs.name(), "Cmd_Gohu");
    // Order 66 is in the table too, but only one header row comes back.
    ASSERT_EQ(rs.RecordCount(), 1);
    const QStringList names = rs.fieldNames();
    const QStringList companies = {"GSMC", "GSDZ", "GSYB", "GSDH", "GSLX", "GSKH", "GSZH", "GSSH",
                                   "KHMC", "KHDZ", "KHYB", "KHDH", "KHLX", "KHKH", "KHZH", "KHSH"};
    // The header's columns come first, in the order of SELECT * on GOHU. A new GOHU column
    // therefore moves the company columns along with it, and the test still holds.
    const QStringList local_columns = GetData().GetGOHU(QStringLiteral("SELECT * FROM GOHU")).fieldNames();
    EXPECT_EQ(names.mid(0, local_columns.size()), local_columns);
    // The 16 company columns follow directly: the supplier's eight (GS…) and then the customer's
    // eight (KH…).
    EXPECT_EQ(names.mid(local_columns.size(), 16), companies);
    QStringList values;
    for (const QString& c : companies) values << rs.value(c).toString();
    // The supplier's and customer's blocks joined give the 16 values in column order.
    EXPECT_EQ(values, Supplier + Customer) << "a single quote kept exactly, bound and not spliced";
    EXPECT_EQ(rs.value(QStringLiteral("id")).toLongLong(), local);

    // Exactly one child set, the order's lines.
    EXPECT_EQ(rs.chapterNames(), QStringList({"Cmd_goku"}));
    ShapedRecordset lines = rs.chapter(QStringLiteral("Cmd_goku"));
    EXPECT_EQ(lines.fieldNames(), GetData().GetGOKU(QStringLiteral("SELECT * FROM GOKU")).fieldNames());
    QStringList names_of_lines;
    qint64 last = 0;
    // `last` starts at 0, so each line's id must be greater than the one before it. This proves
    // the lines come in ascending id order. Each line must also point at order 77's local header.
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext()) {
        names_of_lines << lines.value(QStringLiteral("XIMU")).toString();
        EXPECT_GT(lines.value(QStringLiteral("id")).toLongLong(), last);
        last = lines.value(QStringLiteral("id")).toLongLong();
        EXPECT_EQ(lines.value(QStringLiteral("GOHU_ID")).toLongLong(), local);
    }
    EXPECT_EQ(names_of_lines, QStringList({"商品000", "商品001", "商品002"}));
}

// Two servers' databases each count their orders from 1: the local copies hold order 77 of the
// central service and order 77 of the enterprise's own host side by side. The document of each
// is its own header with its own lines, never the other's.
TEST_F(OrderDocumentTest, TheDocumentOfAnOrderHoldsOnlyTheCopyOfItsOwnDatabase) {
    // The R_DB under which the enterprise's own host keeps its copy of order 77.
    const QString site = QStringLiteral("www.shop.com:80/shop");
    // Both copies have server id 77. Their line prefixes differ so that a line of the wrong copy
    // would show.
    const qint64 central = addOrder(77, 2, Db, QStringLiteral("中心"));
    const qint64 own = addOrder(77, 3, site, QStringLiteral("网站"));
    const struct {
        QString database;
        qint64 header;
        QStringList lines;
    } cases[] = {
        {Db, central, {"中心000", "中心001"}},
        {site, own, {"网站000", "网站001", "网站002"}},
    };
    // For each database, one header (the copy of that database) and only its own lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        GetData data;
        ShapedRecordset rs = data.GetCmdGohu(OrderDocument::command(77, c.database, Supplier, Customer));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.value(QStringLiteral("id")).toLongLong(), c.header);
        ShapedRecordset lines = rs.chapter(QStringLiteral("Cmd_goku"));
        QStringList names;
        for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext()) names << lines.value(QStringLiteral("XIMU")).toString();
        EXPECT_EQ(names, c.lines);
    }
    // An order of a database that holds no copy of it prints nothing.
    GetData data;
    // No header row is stored under this database, so the set is empty.
    EXPECT_EQ(data.GetCmdGohu(OrderDocument::command(77, QStringLiteral("demo.host:80/1002"), Supplier, Customer))
                  .RecordCount(),
              0);
}

TEST_F(OrderDocumentTest, ACompanyIsReadRowAfterRowAndKeepsItsBlockWhenNothingComes) {
    // Company 5 gets two rows in reply. The block takes the last row, and its empty cells become a
    // single space.
    service.replyTableWhen(FieldsPage, "STOTHER", "id=5",
                           {{"旧名", "a", "b", "c", "d", "e", "f", "g"},
                            {"新名", "路", "", "电话", "", "银行", "帐户", ""}});
    // Company 6 gets a reply with no rows.
    service.replyTableWhen(FieldsPage, "STOTHER", "id=6", {});
    OrderDocument::CompanyBlock block;
    // There is no parent widget. The link path is passed in full, and the company id is 5.
    EXPECT_TRUE(OrderDocument::LoadCompany(nullptr, service.url() + "/link/", 5, block));
    const OrderDocument::CompanyBlock read = {"新名", "路", " ", "电话", " ", "银行", "帐户", " "};
    EXPECT_EQ(block, read);
    // One request for company 5. Its table is QYXX, and its columns are the block's eight, each
    // followed by a comma.
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value("STABLE"), "QYXX");
    EXPECT_EQ(asked[0].value("STRDATA"), "qiye,dizh,yobi,dihu,lixi,khyh,yhzh,shha,");

    // No rows still counts as a successful read. The block keeps what it held.
    EXPECT_TRUE(OrderDocument::LoadCompany(nullptr, service.url() + "/link/", 6, block)) << "an unknown company";
    EXPECT_EQ(block, read);
    // The page now refuses requests, so the read fails. The block stays as it was and is not
    // cleared.
    service.refuse(FieldsPage);
    EXPECT_FALSE(OrderDocument::LoadCompany(nullptr, service.url() + "/link/", 5, block));
    EXPECT_EQ(block, read);
}

TEST_F(OrderDocumentTest, AThreeLineOrderPrintsItsHeaderOnceAndThreeLines) {
    // Order 66's header would add a second title, a second supplier name and so on. The counts of
    // one show that only order 77 was printed.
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
    // Three rows in XIMU order, each with addOrder's fixed figures.
    EXPECT_EQ(lineRows(page), QStringList({"BH0 NO0 商品000 2 10 20 0.85 17 0 2", "BH1 NO1 商品001 2 10 20 0.85 17 0 2",
                                           "BH2 NO2 商品002 2 10 20 0.85 17 0 2"}));
    // The page footer shows "page / pages"; `\s*` allows any spacing around the slash.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))));
}

TEST_F(OrderDocumentTest, ATwoPageOrderNumbersItsPages) {
    // Sixty lines do not fit on one page, and they take exactly two.
    addOrder(77, 60);
    const QStringList pages = printed(77);
    ASSERT_EQ(pages.size(), 2);
    const QString year = QString::number(QDate::currentDate().year());
    int lines = 0;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        // Page p + 1 of 2 (e.g. "1 / 2", then "2 / 2"). Each page also carries the current year in
        // its footer date.
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*2").arg(p + 1))));
        EXPECT_TRUE(pages[p].contains(year));
        lines += lineRows(pages[p]).size();
    }
    EXPECT_EQ(pages[0].count(QStringLiteral("商品订货清单")), 1);
    EXPECT_EQ(pages[1].count(QStringLiteral("商品订货清单")), 0) << "the group header prints once";
    // The detail rows of both pages add up to 60, so no line was lost or printed twice.
    EXPECT_EQ(lines, 60);
}

TEST_F(OrderDocumentTest, AnOrderWithoutALocalCopyPrintsAnEmptyDocument) {
    addOrder(66, 1);
    // No header has server id 0. Order 66 exists but must not be printed instead.
    const QStringList pages = printed(0);
    // The report still yields one page, with only its page footer: no group header and no rows.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("商品订货清单")));
    EXPECT_TRUE(lineRows(pages[0]).isEmpty());
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1"))));
}

TEST_F(OrderDocumentTest, TheDocumentIsAWindowOfItsOwnerAndGoesWithIt) {
    addOrder(66, 1);
    // An owner of the test's own rather than the fixture's, so it can be destroyed in the middle
    // of the test.
    auto owner = std::make_unique<QWidget>();
    owner->show();
    GetData data;
    // QPointer turns null when the dialog is deleted, which lets the test see the preview go with
    // its owner.
    const QPointer<QPrintPreviewDialog> preview =
        rptGOHU::Show(data.GetCmdGohu(OrderDocument::command(66, Db, Supplier, Customer)), owner.get());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->parentWidget(), owner.get());
    // A window of another's does not keep the program running once the last main window closes.
    ASSERT_NE(preview->windowHandle(), nullptr);
    EXPECT_EQ(preview->windowHandle()->transientParent(), owner->windowHandle());
    // Deleting the owner deletes its child widgets, and the preview is one of them.
    owner.reset();
    EXPECT_TRUE(preview.isNull());

    // The next print opens the document again.
    EXPECT_EQ(printed(66).size(), 1);
    EXPECT_EQ(shownReportPreviews().size(), 1);
}

TEST_F(OrderDocumentTest, TheDocumentHasAnEmptyPageHeaderAndGroupFooterOfTheDefaultHeight) {
    // The layout alone is enough for this test; no data is loaded.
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
    // One ordinary line. The statement below adds a second line under the same header, with values
    // too long for their boxes.
    const qint64 local = addOrder(77, 1);
    {
        GetData data;
        // A line of long values: a code and a bar code that fill their boxes, a quantity wider
        // than its box, 15-digit loose pieces.
        data.DBExec(QStringLiteral("INSERT INTO GOKU (R_ID, R_DB, GOHU_ID, XIMU, XIMU_BH, XIMU_NO, shli, jige, jine, ZHKO, "
                                   "ynsh, BAXI, LING) VALUES (77, 'central', ?, '青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘', 'BH2026000123', "
                                   "'69012345678901234567', 12345.678, 9999.99, 123444563.78, 0.85, 104927879.213, "
                                   "123456, 123456789012345)"),
                    {local});
        // Widens every header field of order 77 beyond its box, including a negative total and
        // long texts.
        data.DBExec(QStringLiteral("UPDATE GOHU SET GOHU_NO = 'G-2026-12-14-000000000000000077', shli = 12345.678, "
                                   "jine = 1234567890123.45, ZHKO = 123456789.125, ynsh = 98765432.5, "
                                   "FEYO = '其它费用合计12345.67元', SHER = 12345678901.2345, HEJI = -98765432109.875, "
                                   "fhfs = '特快专递加急送货上门服务', GHRQ = '2002-12-31', FHRQ = '2003-01-01' "
                                   "WHERE R_ID = 77"));
    }
    // Each of the supplier's particulars is far longer than its box.
    const OrderDocument::CompanyBlock supplier = {
        "绿叶茶庄茶叶进出口贸易有限责任公司云南普洱分公司第一营业部", "云南省昆明市五华区茶城路一千二百三十四号茶叶大厦十八层",
        "650000650000650000650000650000650000650000", "0871-12345678-0871-12345678-0871-12345678",
        "李四王五赵六钱七孙八周九吴十郑十一王十二冯十三陈十四", "中国农业银行股份有限公司昆明市五华区茶城路支行营业部",
        "6228480012345678901234567890123456789012", "TAX-91530100123456789012345678901234567890"};
    const OrderDocument::CompanyBlock customer = {
        "云南茶厂普洱茶叶加工销售有限责任公司西双版纳勐海分公司", "云南省普洱市思茅区普洱路八百八十八号茶厂大院二号楼",
        "665000665000665000665000665000665000665000", "0879-87654321-0879-87654321-0879-87654321",
        "王五李四赵六钱七孙八周九吴十郑十一王十二冯十三陈十四", "中国工商银行股份有限公司普洱市思茅区普洱路支行营业部",
        "9558800012345678901234567890123456789012", "TAX-91530800123456789012345678901234567890"};
    const QStringList pages = printed(77, supplier, customer);
    ASSERT_EQ(pages.size(), 1);
    const rptGOHU layout;
    // Reads back the PDF that printed() wrote, word by word with positions.
    const DrawnWords drawn(dir.filePath(QStringLiteral("order.pdf")));
    // No drawn word may fall outside the boxes and margins of the layout.
    drawn.expectInsideTheLayout(layout);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // Each field in its own box, on its own line: figures whole (drawn smaller), or "###" when
    // even 5 points are too large, never a part; texts whole (drawn smaller), or, when even 5
    // points are too large, cut at a whole character with "…" after it.
    QList<DrawnWords::Field> header = {
        {"txtGOHU_NO", "G-2026-12-14-000000000000000077"}, {"txtGHRQ", "2002-12-31"},
        {"txtFHRQ", "2003-01-01"}, {"txtFHFS", "特快专递加急送货上门服务", S::Cut}, {"txtSHLI", "12345.678"},
        {"txtJINE", "1234567890123.45"}, {"txtZHKO", "123456789.125"}, {"txtYNSH", "98765432.5"},
        {"txtFEYO", "其它费用合计12345.67元"}, {"txtSHER", "12345678901.2345"}, {"txtHEJI", "-98765432109.875"},
    };
    const QStringList columns = {"GSMC", "GSDZ", "GSYB", "GSDH", "GSLX", "GSKH", "GSZH", "GSSH"};
    // Each supplier column's box is "txt" plus the column name. The customer's box swaps the "GS"
    // for "KH", so "GSMC".mid(2) = "MC" gives "txtKHMC".
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The particulars, numbers or not, fit whole at a smaller size.
        header.append({"txt" + columns[i], supplier[i]});
        header.append({"txtKH" + columns[i].mid(2), customer[i]});
    }
    drawn.expectSection(layout, K::GroupHeader, 1, header);
    // Only the loose pieces (LING) are too wide even at the smallest size, so that value is drawn
    // as overflow.
    drawn.expectSection(layout, K::Detail, 0,
                        {{"txtLXIMU_BH", "BH2026000123"},
                         {"txtLXIMU_NO", "69012345678901234567"},
                         {"txtLXIMU", "青花瓷茶具礼盒装二十四件套配紫砂壶及茶盘"},
                         {"txtLSHLI", "12345.678"},
                         {"txtLJIGE", "9999.99"},
                         {"txtLJINE", "123444563.78"},
                         {"txtLZHKO", "0.85"},
                         {"txtLYNSH", "104927879.213"},
                         {"txtLBAXI", "123456"},
                         {"txtLLING", "123456789012345", S::Overflow}});
    // The other line of the order, whole in its boxes.
    drawn.expectSection(layout, K::Detail, 0, {{"txtLXIMU_BH", "BH0"}, {"txtLXIMU_NO", "NO0"}, {"txtLSHLI", "2"}});
    // No figure shown shorter than it is; a text shown in part carries the mark of its cut.
    for (const DrawnWords::Word& w : drawn.all())
        for (const char* part : {"12345.", "3.6779", "123456789012345"})
            EXPECT_FALSE(w.text.startsWith(QString::fromUtf8(part)) && w.text != QStringLiteral("12345.678")) << w.text.toStdString();
    // A word that is the start of one of these values (more than one character long) but not the
    // whole value would be a cut without its "…". No such word may appear.
    for (const DrawnWords::Word& w : drawn.all())
        for (const char* whole : {"G-2026-12-14-000000000000000077", "其它费用合计12345.67元", "BH2026000123"})
            EXPECT_FALSE(w.text != QString::fromUtf8(whole) && QString::fromUtf8(whole).startsWith(w.text) &&
                         w.text.size() > 1)
                << w.text.toStdString();
    // The footer's long date inside its box, within the right margin.
    const QString year = QString::number(QDate::currentDate().year());
    // Exactly one word starts with the year, and it must lie inside Label9's box in the page
    // footer.
    int dates = 0;
    for (const DrawnWords::Word& w : drawn.all())
        if (w.text.startsWith(year)) {
            ++dates;
            EXPECT_TRUE(DrawnWords::within(w, DrawnWords::span(layout, K::PageFooter, QStringLiteral("Label9"))));
        }
    EXPECT_EQ(dates, 1);
}

TEST_F(OrderDocumentTest, CodesAndNumbersOfDigitsPrintAsTextsWholeOrCutNeverAsHashes) {
    // "69012345678928" (a GTIN-14 as cartons carry it) and "6901-2345-6789-2" once both printed
    // "###": the codes lost on paper, the lines alike. A field is a text or a figure by what it
    // holds, not by how its value looks.
    const qint64 local = addOrder(77, 0);
    const QString gtin = QStringLiteral("69012345678928");
    const QString dashed = QStringLiteral("6901-2345-6789-2");
    const QString barCode = QStringLiteral("690123456789280000000000000000000000");
    // Sixteen characters repeated four times plus "1" gives a 65-digit order number. It is too
    // long for its box and must be cut, not hashed.
    const QString number = QStringLiteral("2026121500000000").repeated(4) + QStringLiteral("1");
    {
        GetData data;
        // The same statement serves both lines. Only the name, the two codes and XIMU_ID differ.
        const QString line = QStringLiteral("INSERT INTO GOKU (R_ID, R_DB, GOHU_ID, XIMU, XIMU_BH, XIMU_NO, shli, jige, "
                                            "jine, ZHKO, ynsh, BAXI, LING, XIMU_ID) VALUES (77, 'central', ?, ?, ?, ?, 2, "
                                            "10, 20, 1, 20, 0, 2, ?)");
        data.DBExec(line, {local, QStringLiteral("普洱"), gtin, barCode, 31});
        data.DBExec(line, {local, QStringLiteral("龙井"), dashed, QStringLiteral("6901234567892"), 32});
        data.DBExec(QStringLiteral("UPDATE GOHU SET GOHU_NO = ? WHERE R_ID = 77"), {number});
    }
    // Postcode, telephone, account and tax number of digits only, too long for their boxes.
    OrderDocument::CompanyBlock supplier = Supplier;
    // Digit-only particulars: a 96-digit postcode, then a 132-digit telephone, and 120-digit
    // account and tax numbers (12 times 10 digits each). They fill block places 2, 3, 6 and 7,
    // which are the GSYB, GSDH, GSZH and GSSH boxes.
    supplier[2] = QStringLiteral("650000").repeated(16);
    supplier[3] = QStringLiteral("08711234567").repeated(12);
    supplier[6] = QStringLiteral("6228480012").repeated(12);
    supplier[7] = QStringLiteral("9153010012").repeated(12);
    ASSERT_EQ(printed(77, supplier, Customer).size(), 1);
    const rptGOHU layout;
    const DrawnWords drawn(dir.filePath(QStringLiteral("order.pdf")));
    drawn.expectInsideTheLayout(layout);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // The first line: the GTIN may show whole or cut, and the 36-digit bar code must be cut.
    drawn.expectSection(layout, K::Detail, 0,
                        {{"txtLXIMU", "普洱"}, {"txtLXIMU_BH", gtin, S::WholeOrCut}, {"txtLXIMU_NO", barCode, S::Cut},
                         {"txtLSHLI", "2"}});
    drawn.expectSection(layout, K::Detail, 0,
                        {{"txtLXIMU", "龙井"}, {"txtLXIMU_BH", dashed, S::WholeOrCut},
                         {"txtLXIMU_NO", "6901234567892"}});
    // The customer's postcode is short and stays whole. The long supplier values and the order
    // number show cut.
    drawn.expectSection(layout, K::GroupHeader, 1,
                        {{"txtGOHU_NO", number, S::Cut},
                         {"txtGSYB", supplier[2], S::Cut},
                         {"txtGSDH", supplier[3], S::Cut},
                         {"txtGSZH", supplier[6], S::Cut},
                         {"txtGSSH", supplier[7], S::Cut},
                         {"txtKHYB", Customer[2]}});
    // No "###" anywhere, and the two codes told apart.
    for (const DrawnWords::Word& w : drawn.all()) EXPECT_FALSE(w.text.startsWith(u'#')) << w.text.toStdString();
    // Words within the code column's box that start with "6901". There must be exactly two of
    // them, and they must differ, so the two lines' codes are told apart.
    QStringList codes;
    for (const DrawnWords::Word& w : drawn.all())
        if (DrawnWords::within(w, DrawnWords::span(layout, K::Detail, QStringLiteral("txtLXIMU_BH"))) &&
            w.text.startsWith(QStringLiteral("6901")))
            codes << w.text;
    EXPECT_EQ(codes.size(), 2);
    EXPECT_NE(codes.value(0), codes.value(1));
}
