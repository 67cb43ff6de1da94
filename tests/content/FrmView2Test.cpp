#include "content/FrmView2.h"
#include "core/net/UrlEncode.h"
#include "platform/Twips.h"
#include "ViewWindowTest.h"

namespace {

class FrmView2Test : public ViewWindowTest {
protected:
    // Serves two columns and the table's rows for the next click.
    std::function<void(int)> serve(const QList<QStringList>& tableRows) {
        return [this, tableRows](int) {
            service.replyTable(FieldsPage, {{"名称", "1500"}, {"价格", "900"}});
            service.replyTable(RowsPage, tableRows);
        };
    }
    // Serves them, then clicks the view in row `row`.
    void show(FrmView2* window, int row, const QList<QStringList>& tableRows) {
        serve(tableRows)(row);
        clickView(window, row);
    }
};

} // namespace

TEST_F(FrmView2Test, LoadingListsEveryViewWithItsValuesInHiddenColumns) {
    service.replyTable(FieldsPage, {{"4", " 供求信息 ", " 1 ", " 3 ", " GQXX "}, {"6", "展会", "", "2", "ZHAN"}});
    auto* window = WindowRegistry::load<FrmView2>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), "固定信息");
    EXPECT_EQ(window->objectName(), "FrmView2");

    const auto requests = service.requestsTo(FieldsPage);
    ASSERT_EQ(requests.size(), 1);
    // No condition: all rows, in the reply's order.
    EXPECT_EQ(requests[0].params, Params({{"STABLE", "FUWU2"}, {"STRDATA", "id,fuwu,wezh,zidu,biao,"}}));

    EXPECT_EQ(keys(window->ListView1), QStringList({"4 ID", "6 ID"}));
    EXPECT_EQ(rows(window->ListView1),
              QList<QStringList>({{"供求信息", "1", "3", "GQXX"}, {"展会", "", "2", "ZHAN"}}));
    expectPictures(window, window->ListView1);
    expectListColumns(window, 4);
}

TEST_F(FrmView2Test, AClickReadsTheColumnsThenTheRowsOfTheViewsTable) {
    const QString table = "供求 & <表>";
    auto* window = open<FrmView2>({{"2", "其它", "", "2", "QITA"}, {"4", "供求信息", "abc", "4", table}});
    show(window, 1, {{"11", " 大米 ", " 2.5 ", "公斤"}, {"12", "小麦", "1.8", " 吨 "}});

    EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, RowsPage}));
    EXPECT_EQ(service.requestsTo(FieldsPage).value(0).params,
              Params({{"STABLE", "ZIDU2"}, {"STRDATA", "bimi,chdu,"}, {"STOTHER", "FUWU_ID=4"}}));
    // The table name and the cell count, each through the encoder.
    const auto rowsRequest = service.requestsTo(RowsPage).value(0);
    EXPECT_EQ(rowsRequest.rawQuery, ("STABLE=" + UrlEncode(table) + "&STRUCTN=" + UrlEncode(4)).toLatin1());
    EXPECT_EQ(rowsRequest.params, Params({{"STABLE", "供求 & &lt;表&gt;"}, {"STRUCTN", "4"}}));

    EXPECT_EQ(columns(window->ListView2),
              QList<Column>({{"名称", Twips::pixels(1500)}, {"价格", Twips::pixels(900)}}));
    EXPECT_EQ(keys(window->ListView2), QStringList({"11 ID", "12 ID"}));
    EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"大米", "2.5", "公斤"}, {"小麦", "1.8", "吨"}}));
    expectPictures(window, window->ListView2);

    // The same view again reads it anew.
    service.clearRequests();
    show(window, 1, {{"13", "玉米", "1.2", "公斤"}});
    EXPECT_EQ(requestedPaths(), QStringList({FieldsPage, RowsPage}));
    EXPECT_EQ(columns(window->ListView2).size(), 2);
    EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"玉米", "1.2", "公斤"}}));
}

TEST_F(FrmView2Test, ACellCountOfTwoOrLessGivesKeyAndTextOnly) {
    auto* window = open<FrmView2>({{"1", "二", "", "2", "T"},
                                   {"2", "一", "", "1", "T"},
                                   {"3", "零", "", "0", "T"},
                                   {"4", "负", "", "-3", "T"},
                                   {"5", "最小", "", "-32768", "T"}});
    clickEach(window, serve({{"11", "大米", "2.5"}, {"12", "小麦", "1.8"}}), [&](int i) {
        EXPECT_EQ(service.requestsTo(RowsPage).value(0).value("STRUCTN"), window->ListView1->itemAt(i)->text(2));
        EXPECT_EQ(keys(window->ListView2), QStringList({"11 ID", "12 ID"}));
        EXPECT_EQ(rows(window->ListView2), QList<QStringList>({{"大米"}, {"小麦"}}));
    });
}

// Each row enters the grid with its key and text, then takes its further cells: a key read
// twice ends the rows before that row, a row short of cells ends them after it, shown as far as
// it was read.
TEST_F(FrmView2Test, RowsStopAtADuplicateKeyOrAFailedReadAndKeepTheRowsBefore) {
    struct Case {
        QString what;
        QString cellCount;
        QList<QStringList> reply;
        QList<QStringList> rows;
        QString page; // when set, the reply as it stands in place of `reply`
    };
    const QList<Case> cases = {
        {"a key read twice", "3", {{"1", "甲", "a"}, {"2", "乙", "b"}, {"1", "丙", "c"}, {"3", "丁", "d"}},
         {{"甲", "a"}, {"乙", "b"}}, {}},
        // The third cell of the first row is the first of the second; the next row read is
        // the one after it.
        {"short rows run on", "3", {{"1", "甲"}, {"a", "2", "乙", "b"}, {"3", "丙", "c"}},
         {{"甲", "a"}, {"丙", "c"}}, {}},
        {"a failing last row", "3", {{"1", "甲", "a"}, {"2", "乙", "b"}, {"3", " 丙 "}},
         {{"甲", "a"}, {"乙", "b"}, {"丙"}}, {}},
        {"a failing last row of four cells", "4", {{"1", "甲", "a", "x"}, {"2", "乙", " b "}},
         {{"甲", "a", "x"}, {"乙", "b"}}, {}},
        // The first row runs on through every cell of the reply and then fails.
        {"the largest cell count", "32767", {{"1", "甲", "a"}, {"2", "乙", "b"}},
         {{"甲", "a", "2", "乙", "b"}}, {}},
        {"a table without rows", "3", {}, {}, {}},
        {"a reply without a table", "3", {}, {}, "<html>none</html>"},
    };
    QList<QStringList> views;
    for (int i = 0; i < cases.size(); ++i)
        views << QStringList{QString::number(i + 1), cases[i].what, "", cases[i].cellCount, "T"};
    auto* window = open<FrmView2>(views);
    clickEach(
        window,
        [&](int i) {
            serve(cases[i].reply)(i);
            if (!cases[i].page.isEmpty()) service.reply(RowsPage, cases[i].page);
        },
        [&](int i) {
            EXPECT_EQ(service.requestsTo(RowsPage).value(0).value("STRUCTN"), cases[i].cellCount);
            EXPECT_EQ(rows(window->ListView2), cases[i].rows);
            EXPECT_EQ(columns(window->ListView2).size(), 2);
            EXPECT_TRUE(DialogScript::shown().isEmpty());
        });
}

// The last view row, short of cells, ends the list and stays listed with the values it gave.
TEST_F(FrmView2Test, AViewListCutShortKeepsWhatItListed) {
    auto* window = open<FrmView2>({{"4", "供求信息", "1", "3", "GQXX"}, {"6", "展会", " x ", " 2 "}});
    EXPECT_EQ(keys(window->ListView1), QStringList({"4 ID", "6 ID"}));
    EXPECT_EQ(rows(window->ListView1), QList<QStringList>({{"供求信息", "1", "3", "GQXX"}, {"展会", "x", "2"}}));
    expectPictures(window, window->ListView1);
}

TEST_F(FrmView2Test, ACellCountThatIsNoSixteenBitWholeNumberAsksForNoRows) {
    auto* window = open<FrmView2>({{"1", "甲", "", "2.5", "T"},
                                   {"2", "乙", "", "x", "T"},
                                   {"3", "丙", "", "", "T"},
                                   {"4", "丁", "", "40000", "T"},
                                   {"5", "戊", "", "32768", "T"},
                                   {"6", "己", "", "-32769", "T"},
                                   {"7", "庚", "", "\t3", "T"}});
    clickEach(window, serve({{"11", "大米", "2.5"}}), [&](int) {
        EXPECT_EQ(requestedPaths(), QStringList({FieldsPage}));
        EXPECT_EQ(columns(window->ListView2).size(), 2);
        EXPECT_EQ(window->ListView2->count(), 0);
    });
}
