/*
 * Tests for the FrmView window, driven through the scripted `service` that ViewWindowTest
 * provides. Loading the window asks FieldsPage for the view list, which fills ListView1. Clicking
 * a view asks FieldsPage again for that view's columns, then fetches the page at the view's
 * address, whose table after an anchor fills ListView2. Each test queues its replies on `service`
 * before the open or click they are for, then checks the requested paths, their parameters and
 * both grids. The table-driven tests list one view per case, and clickEach pairs each row with
 * that case's setup and checks.
 */
#include "content/FrmView.h"
#include "platform/Gbk.h"
#include "platform/Twips.h"
#include "FtpServerFixture.h"
#include "ViewWindowTest.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

namespace {

// Adds view rows and column replies to ViewWindowTest, since every click here makes a FieldsPage
// request for columns before the page is fetched.
class FrmViewTest : public ViewWindowTest {
protected:
    // A view row as the view list answers it: id, name, address, anchor, ordinal, cell count.
    QStringList view(const QString& id, const QString& name, const QString& page, const QString& anchor,
                     const QString& ordinal, const QString& cellCount) const {
        // The page path is joined to the running service's base URL, so the click's page fetch
        // reaches the same service that records requests, and requestedPaths can list it.
        return {id, name, service.url() + page, anchor, ordinal, cellCount};
    }
    // Serves the columns of every view, then clicks the view in row `row`.
    void show(FrmView* window, int row, const QList<QStringList>& columnRows) {
        // Queued just before the click, so the click's column request gets these rows and not the
        // view list served at opening.
        service.replyTable(FieldsPage, columnRows);
        clickView(window, row);
    }
    // Serves two columns for the next click.
    const std::function<void(int)> serveTwoColumns = [this](int) {
        service.replyTable(FieldsPage, {{"名称", "1500"}, {"价格", "900"}});
    };
};

} // namespace

TEST_F(FrmViewTest, LoadingListsTheViewsWithTheirValuesInHiddenColumns) {
    // The padding around cells shows that values are trimmed before they are listed; the expected
    // rows below have none.
    service.replyTable(FieldsPage, {{"7", "  今日行情 ", " http://quotes.example/a.htm ", " 行情 ", " 2 ", " 3 "},
                                    {"9", "外汇", "https://fx.example/", "FX", "0", "4"}});
    auto* window = WindowRegistry::load<FrmView>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), "即时信息");
    EXPECT_EQ(window->objectName(), "FrmView");

    const auto requests = service.requestsTo(FieldsPage);
    ASSERT_EQ(requests.size(), 1);
    // The view list is asked for once, with a fixed table, field list and condition. Its six
    // fields match the six cells of each served row.
    EXPECT_EQ(requests[0].params,
              Params({{"STABLE", "FUWU"}, {"STRDATA", "id,fuwu,wazh,guji,wezh,zidu,"}, {"STOTHER", "noth=true"}}));

    // Each key is the row's id followed by " ID", so "7" gives "7 ID". The id is left out of the
    // visible cells.
    EXPECT_EQ(keys(window->ListView1), QStringList({"7 ID", "9 ID"}));
    EXPECT_EQ(rows(window->ListView1),
              QList<QStringList>({{"今日行情", "http://quotes.example/a.htm", "行情", "2", "3"},
                                  {"外汇", "https://fx.example/", "FX", "0", "4"}}));
    expectPictures(window, window->ListView1);

    // Five list columns, one for each value after the id.
    expectListColumns(window, 5);

    // Before any click, the toolbar, status bar and right grid are all empty, and the splitter
    // already holds both grids.
    EXPECT_TRUE(window->Toolbar1->actions().isEmpty());
    EXPECT_TRUE(window->StatusBar1->currentMessage().isEmpty());
    EXPECT_EQ(window->ListView2->count(), 0);
    EXPECT_EQ(window->ListView2->columnCount(), 0);
    EXPECT_EQ(window->Splitter->left(), window->ListView1);
    EXPECT_EQ(window->Splitter->right(), window->ListView2);
    // Loading again returns the same window and makes no second view-list request, as the count of
    // 1 below confirms.
    EXPECT_EQ(WindowRegistry::load<FrmView>(), window); // a second load changes nothing
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
}

TEST_F(FrmViewTest, AViewIdListedTwiceEndsTheList) {
    // Id "1" comes back in the third row, so only the two rows before it are listed; the row with
    // id "3" after it is dropped as well.
    auto* window = open<FrmView>({{"1", "甲", "a", "", "0", "1"},
                                  {"2", "乙", "b", "", "0", "1"},
                                  {"1", "丙", "c", "", "0", "1"},
                                  {"3", "丁", "d", "", "0", "1"}});
    EXPECT_EQ(keys(window->ListView1), QStringList({"1 ID", "2 ID"}));
}

// Each view enters the list once its id and name are read; the last row, short of cells, ends
// the list and stays listed with the values it gave.
TEST_F(FrmViewTest, AViewListCutShortKeepsWhatItListed) {
    // The third row has three cells, not six. It is listed with its id, name and trimmed address,
    // and nothing is read after it.
    auto* window = open<FrmView>({{"1", "甲", " a ", "A", "0", "1"},
                                  {"2", "乙", "b", "B", "1", "2"},
                                  {"3", "丙", " c "}});
    EXPECT_EQ(keys(window->ListView1), QStringList({"1 ID", "2 ID", "3 ID"}));
    EXPECT_EQ(rows(window->ListView1),
              QList<QStringList>({{"甲", "a", "A", "0", "1"}, {"乙", "b", "B", "1", "2"}, {"丙", "c"}}));
    expectPictures(window, window->ListView1);
    // The column count stays at five even though the last row filled only two of them.
    EXPECT_EQ(window->ListView1->columnCount(), 5);
    // A short row is not treated as an error, so no dialog appears.
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FrmViewTest, AClickAsksForTheColumnsThenFetchesThePageAndShowsItsRows) {
    // The anchor is the paragraph text before the table, and the view's ordinal 1 picks the first
    // table after it.
    service.reply("/pages/quotes.htm",
                  "<html><p>今日行情</p><table class=x><tr><td>大米</td><td> 2.5 </td><td>公斤</td></tr>"
                  "<tr><td>小麦</td><td>1.8</td><td>公斤</td></tr></table></html>");
    auto* window = open<FrmView>({view("5", "其它", "/pages/other.htm", "x", "1", "1"),
                                  view("7", "今日行情", "/pages/quotes.htm", "今日行情", "1", "3")});
    // Widths are in twips and pass through Twips::pixels. "600twips" keeps its leading 600, while
    // "" and "宽" have no leading digits and become 0.
    show(window, 1, {{"品名", "1500"}, {"价格", ""}, {"单位", "600twips"}, {"备注", "宽"}});

    // The columns of the clicked view first, then its page, as the row gives its address.
    EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, "/pages/quotes.htm"}));
    EXPECT_EQ(service.requestsTo(FieldsPage).value(0).params,
              Params({{"STABLE", "ZIDU"}, {"STRDATA", "bimi,chdu,"}, {"STOTHER", "FUWU_ID=7"}}));
    // The page is fetched at its address alone, with no query added.
    EXPECT_TRUE(service.requestsTo("/pages/quotes.htm").value(0).rawQuery.isEmpty());

    // A width that does not start with a number gives a column of no width.
    EXPECT_EQ(columns(window->ListView2), QList<Column>({{"品名", Twips::pixels(1500)},
                                                         {"价格", 0},
                                                         {"单位", Twips::pixels(600)},
                                                         {"备注", 0}}));
    EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"大米", "2.5", "公斤"}, {"小麦", "1.8", "公斤"}}));
    // Rows read from a page carry an empty key, unlike the rows read from FieldsPage.
    EXPECT_EQ(keys(window->ListView2), QStringList({"", ""}));
    expectPictures(window, window->ListView2);

    // The same view again: the columns and the page are read anew, and the grid rebuilt.
    service.clearRequests();
    // This page has no html wrapper and has a newline after the bare table tag. That keeps the
    // first row mark at or past the cut point explained in the cut test, so the row is still read.
    service.reply("/pages/quotes.htm", "今日行情<table>\n<tr><td>玉米</td><td>1.2</td><td>公斤</td></tr></table>");
    show(window, 1, {{"品名", "1500"}, {"价格", "900"}, {"单位", "600"}});
    EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, "/pages/quotes.htm"}));
    EXPECT_EQ(columns(window->ListView2).size(), 3);
    EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"玉米", "1.2", "公斤"}}));

    // Another view that gives no row: its columns and an empty grid.
    show(window, 0, {{"其它", "900"}});
    EXPECT_EQ(columns(window->ListView2), QList<Column>({{"其它", Twips::pixels(900)}}));
    EXPECT_EQ(window->ListView2->count(), 0);
    EXPECT_TRUE(window->StatusBar1->currentMessage().isEmpty());
}

TEST_F(FrmViewTest, FailedColumnsStillShowThePageRows) {
    service.reply("/pages/p.htm", "A<table border=0><tr><td>1</td><td>2</td></tr></table>");
    auto* window = open<FrmView>({view("3", "甲", "/pages/p.htm", "A", "1", "2")});
    // The second column row lacks its width: the columns stop after the first.
    show(window, 0, {{"一", "900"}, {"二"}});
    EXPECT_EQ(columns(window->ListView2), QList<Column>({{"一", Twips::pixels(900)}}));
    // Both page cells are shown although only one column was built, so rows are not trimmed to the
    // column count.
    EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"1", "2"}}));
}

// The view's id is the number its key starts with: none gives 0.
TEST_F(FrmViewTest, AViewIdThatIsNoNumberAsksForTheColumnsOfView0) {
    service.reply("/pages/p.htm", "A<table>\n<tr><td>1</td><td>2</td></tr></table>");
    const QString page = service.url() + "/pages/p.htm";
    auto* window = open<FrmView>({{"", "空", page, "A", "1", "2"},
                                  {"abc", "字", page, "A", "1", "2"},
                                  {"12abc", "数字开头", page, "A", "1", "2"},
                                  {"99999999999999999999", "过大", page, "A", "1", "2"}});
    ASSERT_EQ(keys(window->ListView1), QStringList({" ID", "abc ID", "12abc ID", "99999999999999999999 ID"}));
    // Traced: "" and "abc" have no leading digits and give 0, "12abc" gives 12, and the
    // twenty-digit id is too large and also gives 0.
    const QStringList ids{"FUWU_ID=0", "FUWU_ID=0", "FUWU_ID=12", "FUWU_ID=0"};
    // Every click still fetches the page, so the id only changes the column request.
    clickEach(window, serveTwoColumns, [&](int i) {
        EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, "/pages/p.htm"}));
        EXPECT_EQ(service.requestsTo(FieldsPage).value(0).value("STOTHER"), ids[i]);
        EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"1", "2"}}));
    });
}

// Each view's page, anchor and ordinal against the rows the grid shows.
TEST_F(FrmViewTest, TheTableIsCutAfterTheAnchorAndReadRowByRow) {
    // Three tables, the first before the anchor NEWS. The second opens with an upper-case TABLE,
    // and the third closes with one.
    const QString page = "<html><table width=100%><tr><td>m1</td><td>m2</td></tr></table>"
                         "<p>NEWS</p><TABLE id=1><tr><td>a1</td><td>a2</td></tr></table>"
                         "<table id=2><tr><td>b1</td><td>b2</td></tr></TABLE><p>tail</p></html>";
    // The first closing tag after the anchor belongs to the inner table, so the cut ends there.
    // The second outer row is never reached, and the one row reads o1 and then i1.
    const QString nested = "NEWS<table id=outer><tr><td>o1</td><td><table><tr><td>i1</td><td>i2</td></tr></table></td></tr>"
                           "<tr><td>o3</td><td>o4</td></tr></table>";
    // Forty thousand characters, past 32767, for the two long-text cases below.
    const QString filler(40000, QLatin1Char('x'));
    struct Case {
        QString what;
        QString page;
        QString anchor;
        QString ordinal;
        QString cellCount;
        QList<QStringList> rows;
    };
    // The anchor is matched in its exact letter case, but table tags match in any case. The
    // ordinal counts tables from the anchor, with 0 and negative values acting as 1. An empty
    // anchor counts tables from the start of the page.
    const QList<Case> cases = {
        {"anchor in another letter case", page, "news", "1", "2", {}},
        {"ordinal 0 cuts from the anchor", page, "NEWS", "0", "2", {{"a1", "a2"}}},
        {"ordinal 1, a capital TABLE counted", page, "NEWS", "1", "2", {{"a1", "a2"}}},
        {"ordinal 2", page, "NEWS", "2", "2", {{"b1", "b2"}}},
        {"negative ordinal acts as 0", page, "NEWS", "-1", "2", {{"a1", "a2"}}},
        {"fewer tables than asked", page, "NEWS", "3", "2", {}},
        {"anchor after the last table", page, "tail", "1", "2", {}},
        {"empty anchor counts the page's tables", page, "", "1", "2", {{"m1", "m2"}}},
        {"empty anchor, third table", page, "", "3", "2", {{"b1", "b2"}}},
        {"anchor missing", page, "MISSING", "0", "2", {}},
        {"a nested table ends the cut", nested, "NEWS", "1", "2", {{"o1", "i1"}}},
        {"no closing table after the anchor", "NEWS<table>\n<tr><td>1</td><td>2</td></tr>", "NEWS", "1", "2", {}},
        // The cut starts 8 characters into "<table": past the "<" of a row mark right after a
        // bare "<table>", which then is no row.
        {"a row mark right after a bare table tag", "R<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table>",
         "R", "1", "2", {{"3", "4"}}},
        {"cells run on into the next row",
         "R<table>\n<tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td><td>5</td></tr>"
         "<tr><td>6</td><td>7</td><td>8</td></tr></table>",
         "R", "1", "3", {{"1", "2", "3"}, {"6", "7", "8"}}},
        {"a last row short of cells gives no rows",
         "R<table>\n<tr><td>1</td><td>2</td><td>3</td></tr><tr><td>4</td><td>5</td></tr></table>", "R", "1", "3", {}},
        {"upper-case row and cell tags give none", "R<table>\n<TR><TD>1</TD><TD>2</TD></TR></table>", "R", "1", "2", {}},
        {"header cells are not read",
         "R<table>\n<tr><th>h1</th><th>h2</th></tr><tr><td>1</td><td>2</td></tr></table>", "R", "1", "2", {{"1", "2"}}},
        {"cells beyond the count are passed over",
         "R<table>\n<tr><td>1</td><td>2</td><td>3</td></tr><tr><td>4</td><td>5</td><td>6</td></tr></table>", "R", "1",
         "1", {{"1"}, {"4"}}},
        {"a page longer than 32767 characters before its first row",
         "R<table><caption>" + filler + "</caption><tr><td>1</td><td>2</td></tr></table>", "R", "1", "2",
         {{"1", "2"}}},
        {"a cell longer than 32767 characters", "R<table>\n<tr><td>" + filler + "</td><td>2</td></tr></table>", "R",
         "1", "2", {{filler, "2"}}},
        // The whole page's "&lt;" and "&gt;" become "<" and ">" before the cut.
        {"escaped tags in a cell count as tags, other entities as written",
         "R<table>\n<tr><td>&lt;b&gt;x&lt;/b&gt;</td><td> a&amp;b <i>c</i> </td></tr></table>", "R", "1", "2",
         {{"x", "a&amp;b c"}}},
        {"an anchor written with &lt; and &gt; in the page",
         "<p>价格&lt;元&gt;</p><table>\n<tr><td>大米</td><td>2.5</td></tr></table>", "价格<元>", "1", "2",
         {{"大米", "2.5"}}},
        {"&LT; and &Gt; in any letter case", "<p>A&LT;B&Gt;</p><table>\n<tr><td>1</td><td>2</td></tr></table>",
         "A<B>", "1", "2", {{"1", "2"}}},
        {"a lone \"<\" from an entity in a cell stays text",
         "R<table>\n<tr><td>1 &lt; 2</td><td>3 &gt; 2</td></tr></table>", "R", "1", "2", {{"1 < 2", "3 > 2"}}},
        {"a cell count of 0 gives no rows", page, "NEWS", "1", "0", {}},
    };
    QList<QStringList> views;
    for (int i = 0; i < cases.size(); ++i) {
        // Each case gets its own page path, so requestedPaths shows which page a click fetched.
        const QString path = QStringLiteral("/pages/cut%1.htm").arg(i);
        service.reply(path, cases[i].page);
        views << view(QString::number(i + 1), cases[i].what, path, cases[i].anchor, cases[i].ordinal,
                      cases[i].cellCount);
    }
    auto* window = open<FrmView>(views);
    // Every case must be listed, or clickEach would pair rows with the wrong cases.
    ASSERT_EQ(window->ListView1->count(), cases.size());
    clickEach(window, serveTwoColumns, [&](int i) {
        EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, QStringLiteral("/pages/cut%1.htm").arg(i)}));
        EXPECT_EQ(columns(window->ListView2).size(), 2);
        EXPECT_EQ(rows(window->ListView2), cases[i].rows);
    });
}

// Outside pages come in the character set they name, most in UTF-8 now: the anchor is found and
// the rows read in each. A page that names none, GBK or GB2312 is read as GBK.
TEST_F(FrmViewTest, AnOutsidePageIsReadInTheCharacterSetItNames) {
    // %1 takes each case's head, so pages differ only in their character-set declaration and their
    // bytes.
    const QString html = "<html><head>%1</head><body><p>今日行情</p><table border=1><tr><td>大米</td><td>每公斤2.5元</td></tr>"
                         "<tr><td>小麦</td><td>每公斤1.8元</td></tr></table></body></html>";
    const QList<QStringList> expected{{"大米", "每公斤2.5元"}, {"小麦", "每公斤1.8元"}};
    struct Case {
        QString what;
        QByteArray contentType;
        QString head;
        bool utf8;
    };
    const QList<Case> cases = {
        {"UTF-8 with its Content-Type", "text/html; charset=utf-8", "", true},
        {"UTF-8 named only by <meta charset>", "text/html", "<meta charset=\"UTF-8\">", true},
        {"UTF-8 named only by <meta http-equiv>", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", true},
        {"GBK named by its Content-Type", "text/html; charset=GBK", "", false},
        {"GB2312 named in the page", "text/html", "<meta charset=gb2312>", false},
        {"nothing named", "text/html", "", false},
    };
    QList<QStringList> views;
    for (int i = 0; i < cases.size(); ++i) {
        const QString path = QStringLiteral("/pages/set%1.htm").arg(i);
        const QString text = html.arg(cases[i].head);
        // UTF-8 cases are sent as UTF-8 bytes and the rest through Gbk::fromUnicode, each under
        // its own Content-Type header.
        service.replyBytes(path, cases[i].utf8 ? text.toUtf8() : Gbk::fromUnicode(text), cases[i].contentType);
        views << view(QString::number(i + 1), cases[i].what, path, "今日行情", "1", "2");
    }
    auto* window = open<FrmView>(views);
    ASSERT_EQ(window->ListView1->count(), cases.size());
    // Every case expects the same rows, so a page decoded in the wrong character set would miss
    // the anchor or garble the cell text.
    clickEach(window, serveTwoColumns, [&](int) { EXPECT_EQ(rows(window->ListView2), expected); });
}

// Views that cannot give rows: the columns and an empty grid; values that are not 16-bit whole
// numbers and addresses of other schemes never reach a server. The file and the FTP server
// hold the same page that gives rows over http, so only the scheme keeps their rows out.
TEST_F(FrmViewTest, AViewThatCannotGiveRowsShowsItsColumnsOnly) {
    // One page serves every case, so differences in rows come only from the address, the ordinal
    // and the cell count.
    const QString good = "R<table>\n<tr><td>1</td><td>2</td></tr></table>";
    service.reply("/pages/good.htm", good);
    const QString goodUrl = service.url() + "/pages/good.htm";

    // The same page is written to a local file for the file-address case.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("good.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good.toUtf8());
    file.close();
    const QString fileUrl = QUrl::fromLocalFile(file.fileName()).toString();

    // An FTP server holds the same bytes and is reached with the fixture's read-only user and a
    // percent-encoded password.
    FtpServerFixture ftp;
    ASSERT_TRUE(ftp.running()) << ftp.error().toStdString();
    ASSERT_TRUE(QDir().mkpath(ftp.localPath("/pages")));
    QFile served(ftp.localPath("/pages/good.htm"));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(good.toUtf8());
    served.close();
    const QString ftpUrl = "ftp://" + FtpServerFixture::readOnlyUser() + ":" +
                           QString::fromLatin1(QUrl::toPercentEncoding(FtpServerFixture::password())) + "@" +
                           ftp.host() + "/pages/good.htm";

    // Started only to take an address, then stopped, so a request to it finds no server listening.
    StandInService gone;
    const QString goneUrl = gone.url() + "/pages/good.htm";
    gone.stop();
    const QList<QStringList> goodRows{{"1", "2"}};
    struct Case {
        QString what;
        QString address;
        QString ordinal;
        QString cellCount;
        bool fetched;
        QList<QStringList> rows;
    };
    // `fetched` says whether the page request reaches a server. Blanks around a number are
    // allowed, but a tab, a fraction, a trailing word or a line break stops the fetch, and so does
    // any value outside -32768 to 32767. A cell count below 1 still fetches but shows no rows.
    const QList<Case> cases = {
        {"the page itself", goodUrl, "1", "2", true, goodRows},
        {"blanks around the numbers", goodUrl, " 1 ", " 2 ", true, goodRows},
        {"cell count below 1", goodUrl, "1", "-2", true, {}},
        {"ordinal with a fraction", goodUrl, "1.5", "2", false, {}},
        {"ordinal not a number", goodUrl, "abc", "2", false, {}},
        {"ordinal empty", goodUrl, "", "2", false, {}},
        {"ordinal after a tab", goodUrl, "\t1", "2", false, {}},
        {"ordinal at the 16-bit top", goodUrl, "32767", "2", true, {}},
        {"ordinal at the 16-bit bottom, as 0", goodUrl, "-32768", "2", true, goodRows},
        {"ordinal beyond 16 bits", goodUrl, "32768", "2", false, {}},
        {"ordinal below 16 bits", goodUrl, "-32769", "2", false, {}},
        {"cell count at the 16-bit top", goodUrl, "1", "32767", true, {}},
        {"cell count at the 16-bit bottom", goodUrl, "1", "-32768", true, {}},
        {"cell count beyond 16 bits", goodUrl, "1", "32768", false, {}},
        {"cell count below 16 bits", goodUrl, "1", "-32769", false, {}},
        {"cell count with a trailing word", goodUrl, "1", "2 cells", false, {}},
        {"cell count before a line break", goodUrl, "1", "2\n", false, {}},
        {"a file address", fileUrl, "1", "2", false, {}},
        {"an ftp address", ftpUrl, "1", "2", false, {}},
        {"an unreachable page", goneUrl, "1", "2", false, {}},
        {"an empty page", service.url() + "/pages/empty.htm", "1", "2", true, {}},
    };
    // The empty page is registered before any click; it is fetched but gives no table and so no
    // rows.
    service.reply("/pages/empty.htm", "");
    QList<QStringList> views;
    for (int i = 0; i < cases.size(); ++i)
        views << QStringList{QString::number(i + 1), cases[i].what, cases[i].address, "R", cases[i].ordinal,
                             cases[i].cellCount};
    auto* window = open<FrmView>(views);
    ASSERT_EQ(window->ListView1->count(), cases.size());
    clickEach(window, serveTwoColumns, [&](int i) {
        QStringList expected{FieldsPage};
        // Only fetched cases add the page's path to what the service saw. The file, ftp and
        // stopped-service addresses add nothing.
        if (cases[i].fetched) expected << QUrl(cases[i].address).path();
        EXPECT_EQ(requestedPaths(), expected);
        EXPECT_EQ(columns(window->ListView2).size(), 2);
        EXPECT_EQ(rows(window->ListView2), cases[i].rows);
        // No case raises a dialog, including those that fail to fetch.
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    });
}

// Outside pages are read as browsers read them: a UTF-8 page with a byte-order mark and no
// declaration, and GB18030 bytes under the label gbk (a superset of GBK: "®" in four bytes, "䶮"
// in two, "€" in the one byte 0x80), both show their rows.
TEST_F(FrmViewTest, APageWithAMarkOrGb18030BytesUnderAGbkLabelShowsItsRows) {
    // Only the first cell's text changes between cases; the anchor and the second cell are shared.
    const QString head = "<html><head></head><body><p>今日行情</p><table border=1><tr><td>";
    const QString tail = "</td><td>每公斤1.8元</td></tr></table></body></html>";
    struct Case {
        QString what;
        QByteArray body;
        QByteArray contentType;
        QList<QStringList> rows;
    };
    const QList<Case> cases = {
        {"UTF-8 with a mark, nothing named", "\xEF\xBB\xBF" + (head + "大米" + tail).toUtf8(), "text/html",
         {{"大米", "每公斤1.8元"}}},
        {"GB18030 bytes, GBK named", Gbk::fromUnicode(head + "大米") + "\x81\x30\x85\x33" "\xFE\x9F\x80" + Gbk::fromUnicode(tail),
         "text/html; charset=gbk", {{"大米®䶮€", "每公斤1.8元"}}},
    };
    QList<QStringList> views;
    for (int i = 0; i < cases.size(); ++i) {
        const QString path = QStringLiteral("/pages/read%1.htm").arg(i);
        // The bytes are sent unchanged under each case's Content-Type, so all decoding is left to
        // the window.
        service.replyBytes(path, cases[i].body, cases[i].contentType);
        views << view(QString::number(i + 1), cases[i].what, path, "今日行情", "1", "2");
    }
    auto* window = open<FrmView>(views);
    ASSERT_EQ(window->ListView1->count(), cases.size());
    // Each case expects its own first cell, so dropping or mangling any of its multi-byte
    // sequences fails the comparison.
    clickEach(window, serveTwoColumns, [&](int i) { EXPECT_EQ(rows(window->ListView2), cases[i].rows); });
}
