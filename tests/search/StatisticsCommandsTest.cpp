// The statistics commands opened on a real "data.mdb" holding orders of both sides, walked
// level by level as the reports walk them.
#include "search/BuildStatisticsCommand.h"
#include "ProgramFolder.h"
#include "StatisticsOrders.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {
using Kind = StatisticsChoices::Kind;
using Side = StatisticsChoices::Side;

// Gives, for each kind, the name of every level of the shaped record set from the top down.
// walkAll checks the top's name against the first name, and each deeper name opens a chapter. The
// three grouped kinds have three levels (group, product, line); Detail has two (product, line).
QStringList levelNames(Kind kind) {
    switch (kind) {
    case Kind::ByCategory: return {"Cmd_goku_lebi", "Cmd_goku_lebi_ximu", "Cmd_goku_lebi_ximu_goku"};
    case Kind::ByPartner: return {"Cmdgoku_gosh", "Cmdgoku_gosh_ximu", "Cmdgoku_gosh_ximu_goku"};
    case Kind::ByMonth: return {"Cmdgoku_month", "Cmdgoku_month_ximu", "Cmdgoku_month_ximu_goku"};
    case Kind::Detail: return {"Cmd_Ximu_R", "Cmd_ximu_goku"};
    }
    return {};
}

// What a walk through every chapter finds: the top level's rows (by `topColumn`), the lines
// under each, and the sums of the lines' columns over the whole walk.
struct Walk {
    // Top values in the provider's order. A value is listed each time it comes, so the Detail walk
    // lists 红楼梦 twice.
    QStringList tops;
    // Leaf lines counted per top value; equal top values share one count.
    QMap<QString, int> linesUnder;
    // Keyed by the lower-cased column name and summed over every leaf line. Only the numeric
    // columns give sums the tests read, and a column that no line has reads 0 through value().
    QMap<QString, double> sums;
    // Each leaf line as a map from lower-cased column names to values.
    QList<QVariantMap> lines;
};

// Recurses down the chapters by name: `depth` is the index in `names` of the level `rows` belongs
// to, and the last name marks the leaf level. For ByCategory (three names) walkAll enters at depth
// 1, which opens chapter names[2] at depth 2; since 2 + 1 == 3, those rows are the lines. For
// Detail (two names), depth 1 is already the leaf.
void walkLevel(ShapedRecordset rows, const QStringList& names, int depth, const QString& top, Walk& walk) {
    // An empty chapter adds nothing and is left before MoveFirst is called on it.
    if (rows.RecordCount() == 0) return;
    rows.MoveFirst();
    while (!rows.Eof()) {
        if (depth + 1 == names.size()) {
            QVariantMap line;
            // Keys and sums go by lower-cased names, so the checks find "jine" however the
            // provider cases its columns.
            for (const QString& column : rows.fieldNames()) {
                line.insert(column.toLower(), rows.value(column));
                walk.sums[column.toLower()] += rows.value(column).toDouble();
            }
            walk.lines << line;
            // Counted under the top row's value, which is passed unchanged down every level.
            walk.linesUnder[top] += 1;
        } else {
            walkLevel(rows.chapter(names[depth + 1]), names, depth + 1, top, walk);
        }
        rows.MoveNext();
    }
}

// Opens the data file anew, builds the command for the kind, and walks every top row with all its
// chapters. `topColumn` names the column whose value labels a top row.
Walk walkAll(const StatisticsChoices& choices, Kind kind, const QString& topColumn) {
    GetData data;
    ShapedRecordset top = data.GetCmdGoku(BuildStatisticsCommand(choices, kind));
    const QStringList names = levelNames(kind);
    // Checks that the command built the kind asked for: its top level carries the kind's first
    // level name.
    EXPECT_EQ(top.name(), names[0]);
    Walk walk;
    if (top.RecordCount() == 0) return walk;
    top.MoveFirst();
    while (!top.Eof()) {
        const QString name = top.value(topColumn).toString();
        walk.tops << name;
        // Inserts the name with zero, so a top row whose chapters hold no lines still appears in
        // linesUnder.
        walk.linesUnder[name] += 0;
        // The top row's own chapter is the second level, so the walk below starts at depth 1.
        walkLevel(top.chapter(names[1]), names, 1, name, walk);
        top.MoveNext();
    }
    return walk;
}

// Sets only the side and the own enterprise (7); each test sets the other choices it needs.
StatisticsChoices purchase() {
    StatisticsChoices c;
    c.side = Side::Purchase;
    c.OwnId = StatisticsOrders::Own;
    return c;
}
} // namespace

// The ProgramFolder member is built with the fixture, before SetUp runs, so it is in place when
// add() writes the orders.
class StatisticsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { StatisticsOrders::add(); }
    ProgramFolder folder;
};

// Worked totals: without choices, six lines count (J-1's three, plus J-2, J-3 and J-4). Amounts
// are 50 - 20 + 12.5 + 30 + 10 + 4 = 86.5 and receivables 45 - 18 + 12.5 + 30 + 10 + 4 = 83.5,
// while enterprise 8's J-9 stays out. June keeps J-1 and J-2, giving 72.5 and 69.5; partner 12
// keeps only J-2's 30.
TEST_F(StatisticsCommandsTest, EachKindCountsEveryLineOfItsSideOnceWithTheChoicesApplied) {
    struct Case {
        const char* what;
        Side side;
        Kind kind;
        const char* topColumn;
        std::optional<QDate> from, to;
        std::optional<qint64> partner;
        std::optional<QString> category, product;
        QStringList tops;
        int lines;
        double jine, ynsh;
    };
    const QDate june1(2002, 6, 1), june30(2002, 6, 30);
    const Case cases[] = {
        // A product bought from two partners and a renamed partner: each line once.
        {"category, no choice", Side::Purchase, Kind::ByCategory, "lebi", {}, {}, {}, {}, {},
         {"O'Brien's", "图书", "文具"}, 6, 86.5, 83.5},
        // Both bounds count; a category without lines in the range keeps its (empty) chapter.
        {"category, June", Side::Purchase, Kind::ByCategory, "lebi", june1, june30, {}, {}, {},
         {"O'Brien's", "图书", "文具"}, 4, 72.5, 69.5},
        {"category, partner 12", Side::Purchase, Kind::ByCategory, "lebi", {}, {}, 12, {}, {},
         {"O'Brien's", "图书", "文具"}, 1, 30, 30},
        {"category with a quote", Side::Purchase, Kind::ByCategory, "lebi", {}, {}, {}, QString("O'Brien's"), {},
         {"O'Brien's"}, 1, 12.5, 12.5},
        {"partner", Side::Purchase, Kind::ByPartner, "dawe", {}, {}, {}, {}, {},
         {"甲供应商", "甲供应商(新)", "乙供应商"}, 6, 86.5, 83.5},
        {"partner, June", Side::Purchase, Kind::ByPartner, "dawe", june1, june30, {}, {}, {},
         {"甲供应商", "乙供应商"}, 4, 72.5, 69.5},
        {"month", Side::Purchase, Kind::ByMonth, "month_id", {}, {}, {}, {}, {},
         {"2002年5月", "2002年6月", "2002年7月"}, 6, 86.5, 83.5},
        {"detail", Side::Purchase, Kind::Detail, "ximu", {}, {}, {}, {}, {},
         {"红楼梦", "Tom's tea", "铅笔", "红楼梦"}, 6, 86.5, 83.5},
        // The product applies at both levels; the category never in the detail.
        {"detail, product with a quote", Side::Purchase, Kind::Detail, "ximu", {}, {}, {}, QString("图书"),
         QString("Tom's tea"), {"Tom's tea"}, 1, 12.5, 12.5},
        {"sales, category", Side::Sales, Kind::ByCategory, "lebi", {}, {}, {}, {}, {}, {"图书"}, 1, 40, 40},
        {"sales, partner", Side::Sales, Kind::ByPartner, "dawe", {}, {}, {}, {}, {}, {"丙客户"}, 1, 40, 40},
        {"sales, partner 21 in June", Side::Sales, Kind::Detail, "ximu", june1, june30, 21, {}, {}, {"西游记"}, 1, 40,
         40},
        {"sales, purchase partner id", Side::Sales, Kind::Detail, "ximu", {}, {}, 11, {}, {}, {}, 0, 0, 0},
    };
    // Each case starts from purchase() and overwrites every choice, so an empty optional in the
    // table leaves that choice open. In the last case, partner 11 only ever sells to enterprise 7,
    // so on the sales side nothing is left and the sums read 0 from the empty map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsChoices choices = purchase();
        choices.side = c.side;
        choices.DateFrom = c.from;
        choices.DateTo = c.to;
        choices.PartnerId = c.partner;
        choices.CategoryName = c.category;
        choices.ProductName = c.product;
        const Walk walk = walkAll(choices, c.kind, QString::fromUtf8(c.topColumn));
        QStringList tops = walk.tops;
        QStringList expected = c.tops;
        if (c.kind == Kind::ByMonth) { // months come in the provider's order
            tops.sort();
            expected.sort();
        }
        EXPECT_EQ(tops, expected);
        EXPECT_EQ(walk.lines.size(), c.lines);
        EXPECT_DOUBLE_EQ(walk.sums.value("jine"), c.jine);
        EXPECT_DOUBLE_EQ(walk.sums.value("ynsh"), c.ynsh);
    }
}

// June 1 alone with category 图书 leaves J-1's two 红楼梦 lines. The return (-2, -20, -18) repeats its
// figures in the return columns thsl, thje and thys; the sale (5, 50, 45) has zeros there.
TEST_F(StatisticsCommandsTest, ReturnsFillTheReturnColumnsAndOtherLinesGiveZero) {
    StatisticsChoices choices = purchase();
    choices.DateFrom = QDate(2002, 6, 1);
    choices.DateTo = QDate(2002, 6, 1);
    choices.CategoryName = QStringLiteral("图书");
    for (Kind kind : {Kind::ByCategory, Kind::ByPartner, Kind::ByMonth}) {
        const QString topColumn = kind == Kind::ByCategory ? "lebi" : kind == Kind::ByPartner ? "dawe" : "month_id";
        const Walk walk = walkAll(choices, kind, topColumn);
        QList<QList<double>> figures;
        for (const QVariantMap& line : walk.lines)
            figures << QList<double>{line["shli"].toDouble(), line["jine"].toDouble(), line["ynsh"].toDouble(),
                                     line["thsl"].toDouble(), line["thje"].toDouble(), line["thys"].toDouble()};
        // Lists compare element by element, so after sorting the return, starting with -2, comes
        // first.
        std::sort(figures.begin(), figures.end());
        const QList<QList<double>> expected = {{-2, -20, -18, -2, -20, -18}, {5, 50, 45, 0, 0, 0}};
        if (kind == Kind::ByCategory) {
            EXPECT_EQ(figures, expected);
        } else { // the category does not apply: the line of O'Brien's comes too
            // Three lines: the category choice does not narrow ByPartner or ByMonth, so J-1's
            // Tom's tea line (1, 12.5, 12.5, 0, 0, 0) joins, and the return still sorts first.
            ASSERT_EQ(figures.size(), 3);
            EXPECT_EQ(figures.first(), expected.first());
            EXPECT_TRUE(figures.contains(expected.last()));
        }
    }
}

TEST_F(StatisticsCommandsTest, TheLinesOfAProductGoOnlyUnderTheirOwnPartnerAndTheirPartnersName) {
    // By category: 红楼梦 under 图书 twice, once per partner, each with its own lines.
    GetData data;
    ShapedRecordset top = data.GetCmdGoku(BuildStatisticsCommand(purchase(), Kind::ByCategory));
    // Find moves the top to the 图书 row; the chapter below it lists each product once per partner,
    // with the partner's id.
    ASSERT_TRUE(top.Find("LEBI = '图书'"));
    ShapedRecordset products = top.chapter("CMD_GOKU_LEBI_XIMU"); // names match without regard to case
    QMap<qint64, double> byPartner;
    products.MoveFirst();
    while (!products.Eof()) {
        ShapedRecordset lines = products.chapter("Cmd_goku_lebi_ximu_goku");
        for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext())
            byPartner[products.value("GOSH_ID").toLongLong()] += lines.value("SHLI").toDouble();
        products.MoveNext();
    }
    // Partner 11 has J-1's 5 - 2 and J-3's 1 (bought under its new name); partner 12 has J-2's 3.
    // Enterprise 8's 100 from partner 11 must not appear.
    EXPECT_EQ(byPartner, (QMap<qint64, double>{{11, 5 - 2 + 1}, {12, 3}}));

    // By partner: the renamed partner is listed once per name, each name with its own lines.
    top = data.GetCmdGoku(BuildStatisticsCommand(purchase(), Kind::ByPartner));
    QMap<QString, double> byName;
    for (top.MoveFirst(); !top.Eof(); top.MoveNext()) {
        ShapedRecordset chapter = top.chapter("Cmdgoku_gosh_ximu");
        for (chapter.MoveFirst(); !chapter.Eof(); chapter.MoveNext()) {
            ShapedRecordset lines = chapter.chapter("Cmdgoku_gosh_ximu_goku");
            for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext())
                byName[top.value("DAWE").toString()] += lines.value("JINE").toDouble();
        }
    }
    // 甲供应商 gets J-1's 50 - 20 + 12.5 and J-4's 4, making 46.5. The new name gets only J-3's 10,
    // though both names share partner id 11.
    EXPECT_EQ(byName, (QMap<QString, double>{{"甲供应商", 46.5}, {"甲供应商(新)", 10}, {"乙供应商", 30}}));
}

// The sales side holds only X-1. JIGE is the unit price, and LING the quantity, as addLine writes
// it.
TEST_F(StatisticsCommandsTest, TheDetailLinesCarryTheOrderAndThePartnersName) {
    StatisticsChoices sales = purchase();
    sales.side = Side::Sales;
    const Walk walk = walkAll(sales, Kind::Detail, "ximu");
    ASSERT_EQ(walk.lines.size(), 1);
    const QVariantMap& line = walk.lines.first();
    EXPECT_EQ(line["gohu_no"].toString(), "X-1");
    EXPECT_EQ(line["ghrq"].toString(), "2002-06-15");
    EXPECT_EQ(line["dawe"].toString(), "丙客户");
    EXPECT_DOUBLE_EQ(line["jige"].toDouble(), 20);
    EXPECT_DOUBLE_EQ(line["ling"].toDouble(), 2);
}

TEST_F(StatisticsCommandsTest, AMissingTableReachesTheCaller) {
    GetData data;
    // With the lines' table gone, the database error comes out of GetCmdGoku as a DbError rather
    // than as an empty record set.
    data.DBExec(QStringLiteral("DROP TABLE GOKU"));
    EXPECT_THROW(data.GetCmdGoku(BuildStatisticsCommand(purchase(), Kind::ByCategory)), DbError);
}

TEST_F(StatisticsCommandsTest, AFileWithoutTheListViewsGainsThemAndKeepsItsOrders) {
    {
        GetData data;
        // A file of the version before: without the views, and stamped with another schema.
        for (const char* view : {"vgskh", "vLEBI", "vXIMU"}) data.DBExec(QStringLiteral("DROP VIEW %1").arg(view));
        data.DBExec(QStringLiteral("PRAGMA user_version = 1"));
        EXPECT_THROW(data.GetXIMU(QStringLiteral("SELECT * FROM vLEBI")), DbError);
    }
    GetData data; // opened anew: the file is brought up to date
    // The upgrade keeps every row add() wrote: six orders (J-1 to J-4, X-1, J-9) and 3 + 1 + 1 + 1
    // + 1 + 1 = 8 lines.
    EXPECT_EQ(data.GetGOHU(QStringLiteral("SELECT id FROM GOHU")).RecordCount(), 6);
    EXPECT_EQ(data.GetGOKU(QStringLiteral("SELECT id FROM GOKU")).RecordCount(), 8);
    // Partner 11 comes under two names, so the distinct (id, name) pairs for kehu_id 7 are
    // 11/甲供应商, 11/甲供应商(新) and 12/乙供应商.
    Recordset partners = data.GetXIMU(QStringLiteral("SELECT distinct gosh_id,gosh FROM vgskh where kehu_id=7"));
    EXPECT_EQ(partners.RecordCount(), 3);
    Recordset categories = data.GetXIMU(QStringLiteral("SELECT distinct lebi FROM vLEBI WHERE GOSH_ID=7"));
    ASSERT_EQ(categories.RecordCount(), 1);
    EXPECT_EQ(categories.value("lebi").toString(), "图书");
    // The category goes in as a bound parameter, so its quote needs no escaping.
    Recordset products = data.GetXIMU(QStringLiteral("SELECT distinct ximu FROM vXIMU WHERE kehu_id=7 AND lebi=?"),
                                      {QStringLiteral("O'Brien's")});
    ASSERT_EQ(products.RecordCount(), 1);
    EXPECT_EQ(products.value("ximu").toString(), "Tom's tea");
}

TEST_F(StatisticsCommandsTest, OrdersWithoutADateCountInEveryKindAndTheirMonthIsNamedByItsMarksAlone) {
    StatisticsOrders::addUndated();
    struct Case {
        Side side;
        Kind kind;
        const char* topColumn;
    };
    const Case cases[] = {{Side::Purchase, Kind::ByCategory, "lebi"}, {Side::Purchase, Kind::ByPartner, "dawe"},
                          {Side::Purchase, Kind::ByMonth, "month_id"}, {Side::Purchase, Kind::Detail, "ximu"},
                          {Side::Sales, Kind::ByCategory, "lebi"},    {Side::Sales, Kind::ByPartner, "dawe"},
                          {Side::Sales, Kind::ByMonth, "month_id"},    {Side::Sales, Kind::Detail, "ximu"}};
    for (const bool june : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(int(c.side)) + "/" + std::to_string(int(c.kind)) + (june ? " June" : ""));
            StatisticsChoices choices = purchase();
            choices.side = c.side;
            if (june) {
                choices.DateFrom = QDate(2002, 6, 1);
                choices.DateTo = QDate(2002, 6, 30);
            }
            const Walk walk = walkAll(choices, c.kind, QString::fromUtf8(c.topColumn));
            // Without a date range every kind counts the undated lines (the fixture's six and
            // two, its one and one of the sales side); a range leaves them out of every kind.
            const bool purchases = c.side == Side::Purchase;
            if (!june) {
                // Without a range, purchases are the fixture's 6 lines plus J-5's 2, and sales are
                // X-1 plus X-2. Amounts are 86.5 + 20 - 1 and 40 + 20.
                EXPECT_EQ(walk.lines.size(), purchases ? 8 : 2);
                EXPECT_DOUBLE_EQ(walk.sums.value("jine"), purchases ? 86.5 + 20 - 1 : 40 + 20);
                EXPECT_DOUBLE_EQ(walk.sums.value("ynsh"), purchases ? 83.5 + 18 - 1 : 40 + 20);
                // The return sum is checked for the three grouped kinds only; on the sales side
                // there is no return, hence 0.
                if (c.kind != Kind::Detail) {
                    EXPECT_DOUBLE_EQ(walk.sums.value("thje"), purchases ? -20 - 1 : 0);
                }
            } else {
                // The June range gives the same counts and amounts as without the undated orders.
                EXPECT_EQ(walk.lines.size(), purchases ? 4 : 1);
                EXPECT_DOUBLE_EQ(walk.sums.value("jine"), purchases ? 72.5 : 40);
            }
            if (c.kind == Kind::ByMonth) {
                // The undated lines' month has no year or month number, only the marks 年月, and a
                // June range drops it. It counts J-5's two lines or X-2's one.
                EXPECT_EQ(walk.tops.contains(QStringLiteral("年月")), !june);
                if (!june) {
                    EXPECT_EQ(walk.linesUnder.value(QStringLiteral("年月")), purchases ? 2 : 1);
                }
            }
        }
    }
}
