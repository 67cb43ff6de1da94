/*
 * Checks ShapedRecordset, which opens a ShapeCommand tree against a Connection. Each parent row
 * then carries, under each child command's name, a chapter holding the child rows whose relate
 * columns agree with it. The fixture builds three small tables in a ProgramFolder database.
 * orders() gives the usual two-level command, which the tests extend to three levels, to bound
 * child parameters or to loose typing, and also break on purpose. The tests walk a parent with
 * MoveFirst/MoveNext or Find and read chapters by name, expecting DbError numbers for a missing
 * row, a missing name or a bad relation.
 */
#include "platform/ShapedRecordset.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

namespace {
// Small order tables of the test's own: headers, their lines, and notes on each line.
class ShapedRecordsetTest : public ::testing::Test {
protected:
    // Headers 1 to 3 belong to QIYE_ID 7 and header 4 to QIYE_ID 8, so orders(7) never sees header
    // 4.
    void SetUp() override {
        db->Open(folder.databasePath());
        db->Execute("CREATE TABLE H (id INTEGER PRIMARY KEY, NO TEXT, QIYE_ID INTEGER)");
        db->Execute("CREATE TABLE L (id INTEGER PRIMARY KEY, H_ID INTEGER, XIMU TEXT, SHLI INTEGER)");
        db->Execute("CREATE TABLE N (id INTEGER PRIMARY KEY, H_ID INTEGER, XIMU TEXT, NOTE TEXT)");
        db->Execute("INSERT INTO H VALUES (1, 'A-1', 7), (2, 'A-2', 7), (3, 'A-3', 7), (4, 'B-1', 8)");
        // Header 2 has three lines (tea, cup, pot), header 1 has one (rice), header 4 has one
        // (salt) and header 3 has none.
        db->Execute("INSERT INTO L VALUES (10, 2, 'tea', 5), (11, 1, 'rice', -2), (12, 2, 'cup', 1), "
                    "(13, 4, 'salt', 3), (14, 2, 'pot', 2)");
        // Header 2 has two tea notes and one cup note, and header 1 also has a tea note, so
        // matching on XIMU alone would mix the orders.
        db->Execute("INSERT INTO N VALUES (20, 2, 'tea', 'green'), (21, 2, 'cup', 'blue'), (22, 2, 'tea', 'loose'), "
                    "(23, 1, 'tea', 'other order')");
    }
    static QStringList column(ShapedRecordset rs, const QString& name) {
        QStringList values;
        // RecordCount is checked first, so an empty chapter gives an empty list without calling
        // MoveFirst on it.
        if (rs.RecordCount() > 0)
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) values << rs.value(name).toString();
        return values;
    }
    // Returns the number of the DbError the action throws, or 0 if it throws none; any other
    // exception goes on to the test.
    static int errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const DbError& e) {
            return e.number();
        }
        return 0;
    }

    ProgramFolder folder;
    Connection db = std::make_shared<Database>();
};

// The child SQL has no WHERE: only the relate pair {parent column, child column} picks each
// header's lines. The parent column is written ID though the table names it id. The top query
// binds the QIYE_ID and sorts NO descending, and 'it''s' is the SQL way to put one quote in a
// literal.
ShapeCommand orders(qint64 qiyeId) {
    ShapeCommand lines;
    lines.name = "Cmd_lines";
    lines.sql = "SELECT * FROM L ORDER BY XIMU";
    lines.relate = {{"ID", "H_ID"}};
    ShapeCommand top;
    top.name = "Cmd_orders";
    top.sql = "SELECT *, 'it''s' AS GSMC FROM H WHERE QIYE_ID = ? ORDER BY NO DESC";
    top.params = {qiyeId};
    top.children.push_back(lines);
    return top;
}
} // namespace

TEST_F(ShapedRecordsetTest, EveryParentRowCarriesItsChildRowsInChildOrder) {
    ShapedRecordset rs;
    rs.Open(orders(7), db);
    EXPECT_EQ(rs.name(), "Cmd_orders");
    EXPECT_EQ(rs.chapterNames(), QStringList({"Cmd_lines"}));
    EXPECT_EQ(column(rs, "NO"), QStringList({"A-3", "A-2", "A-1"}));
    EXPECT_EQ(column(rs, "GSMC"), QStringList({"it's", "it's", "it's"})); // a constant column

    struct Case {
        qint64 order;
        QStringList lines;
    };
    // Descending NO gives headers 3, 2, 1. Header 2's lines come in the child's XIMU order, and
    // header 3 gets an empty chapter rather than an error.
    const Case cases[] = {{3, {}}, {2, {"cup", "pot", "tea"}}, {1, {"rice"}}};
    rs.MoveFirst();
    for (const Case& c : cases) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.value("id").toLongLong(), c.order);
        const ShapedRecordset lines = rs.chapter("Cmd_lines");
        EXPECT_EQ(lines.name(), "Cmd_lines");
        EXPECT_EQ(lines.RecordCount(), c.lines.size());
        EXPECT_EQ(column(lines, "XIMU"), c.lines) << c.order;
        EXPECT_EQ(column(lines, "H_ID"), QStringList(c.lines.size(), QString::number(c.order)));
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
    // Past the last row there is no current parent, so no chapter can be picked.
    EXPECT_EQ(errorOf([&] { rs.chapter("Cmd_lines"); }), DbError::NoCurrentRow);
    rs.MoveFirst();
    EXPECT_EQ(errorOf([&] { rs.chapter("Cmd_nothing"); }), DbError::ItemNotFound);
}

TEST_F(ShapedRecordsetTest, ThreeLevelsRelatedByTwoColumns) {
    ShapeCommand notes;
    notes.name = "Cmd_notes";
    notes.sql = "SELECT * FROM N ORDER BY id";
    // Two pairs must both agree: for header 2, line tea gets notes 20 and 22 but not note 23
    // (header 1's tea), and pot gets none.
    notes.relate = {{"H_ID", "H_ID"}, {"XIMU", "XIMU"}};
    ShapeCommand top = orders(7);
    top.children.front().children.push_back(notes);

    ShapedRecordset rs;
    rs.Open(top, db);
    // Find takes a criteria text and moves to the first matching parent row.
    ASSERT_TRUE(rs.Find("id = 2"));
    ShapedRecordset lines = rs.chapter("Cmd_lines");
    QStringList seen;
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext())
        seen << lines.value("XIMU").toString() + ":" + column(lines.chapter("Cmd_notes"), "NOTE").join("+");
    EXPECT_EQ(seen, QStringList({"cup:blue", "pot:", "tea:green+loose"}));
}

TEST_F(ShapedRecordsetTest, ChildQueryWithABoundValue) {
    ShapeCommand top = orders(7);
    top.children.front().sql = "SELECT * FROM L WHERE SHLI >= ? ORDER BY XIMU";
    // SHLI >= 2 keeps tea (5) and pot (2) of header 2 but drops cup (1) and rice (-2), so headers
    // 3 and 1 end up empty.
    top.children.front().params = {2};
    ShapedRecordset rs;
    rs.Open(top, db);
    QStringList seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        seen << rs.value("NO").toString() + ":" + column(rs.chapter("Cmd_lines"), "XIMU").join(",");
    EXPECT_EQ(seen, QStringList({"A-3:", "A-2:pot,tea", "A-1:"}));

    // The value is bound, never spliced: a text that looks like SQL is only a value.
    top.children.front().sql = "SELECT * FROM L WHERE XIMU = ?";
    // Spliced into the SQL, this text would match every line; bound as a value, it matches no
    // XIMU.
    top.children.front().params = {"tea' OR '1'='1"};
    rs.Close();
    rs.Open(top, db);
    ASSERT_TRUE(rs.Find("id = 2"));
    EXPECT_EQ(rs.chapter("Cmd_lines").RecordCount(), 0);
    top.children.front().params = {"tea"};
    rs.Close();
    rs.Open(top, db);
    ASSERT_TRUE(rs.Find("id = 2"));
    EXPECT_EQ(column(rs.chapter("Cmd_lines"), "id"), QStringList({"10"}));
}

TEST_F(ShapedRecordsetTest, RelatedValuesAgreeAsNumbersOrAsText) {
    // Lines related by a text column to numbers of the order: 2 and 2.0 agree, "2" too, null never.
    db->Execute("CREATE TABLE M (id INTEGER PRIMARY KEY, REF, XIMU TEXT)");
    // REF has no declared type, so SQLite keeps 2, 2.0 and '2' as integer, real and text; '02'
    // must not agree with 2, and NULL agrees with no header.
    db->Execute("INSERT INTO M VALUES (1, 2, 'int'), (2, 2.0, 'real'), (3, '2', 'text'), (4, NULL, 'null'), "
                "(5, '02', 'other text'), (6, 1, 'order one')");
    ShapeCommand top = orders(7);
    top.sql = "SELECT * FROM H ORDER BY id"; // every order
    top.params.clear();
    top.children.front().name = "Cmd_m";
    top.children.front().sql = "SELECT * FROM M ORDER BY id";
    top.children.front().relate = {{"ID", "REF"}};
    ShapedRecordset rs;
    rs.Open(top, db);
    QStringList seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        seen << rs.value("id").toString() + ":" + column(rs.chapter("Cmd_m"), "XIMU").join(",");
    // Header 4 is included because the top query no longer filters, yet it has no M rows.
    EXPECT_EQ(seen, QStringList({"1:order one", "2:int,real,text", "3:", "4:"}));
}

TEST_F(ShapedRecordsetTest, PlainQueryHasNoChaptersAndTopLevelStaysChangeable) {
    ShapedRecordset rs;
    // A plain SQL text opens a single level with no chapters; 8 is bound to the one placeholder.
    rs.Open("SELECT * FROM H WHERE QIYE_ID = ?", db, LockType::Optimistic, {8});
    EXPECT_TRUE(rs.chapterNames().isEmpty());
    EXPECT_EQ(column(rs, "NO"), QStringList({"B-1"}));
    rs.MoveFirst();
    rs.setValue("NO", "B-2");
    rs.Update();
    // A separate statement reads the table itself, so the check sees what Update wrote and not the
    // recordset's own copy.
    SqlStatement read(db->handle(), "SELECT NO FROM H WHERE id = 4");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), "B-2");
}

TEST_F(ShapedRecordsetTest, WrongRelationFailsTheOpen) {
    struct Case {
        QString parentColumn;
        QString childColumn;
        QString childSql;
        int number;
    };
    // A missing parent or child column gives ItemNotFound, and a child query that SQLite rejects
    // gives ErrorsInCommand.
    const Case cases[] = {
        {"NOSUCH", "H_ID", "SELECT * FROM L", DbError::ItemNotFound},
        {"ID", "NOSUCH", "SELECT * FROM L", DbError::ItemNotFound},
        {"ID", "H_ID", "SELECT * FROM NOSUCHTABLE", DbError::ErrorsInCommand},
    };
    for (const Case& c : cases) {
        ShapeCommand top = orders(7);
        top.children.front().relate = {{c.parentColumn, c.childColumn}};
        top.children.front().sql = c.childSql;
        ShapedRecordset rs;
        EXPECT_EQ(errorOf([&] { rs.Open(top, db); }), c.number) << c.childSql.toStdString();
        // A failed Open leaves the recordset closed, not half open.
        EXPECT_FALSE(rs.isOpen());
    }
}
