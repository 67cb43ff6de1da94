/*
 * Tests Recordset against a SQLite database file provided by ProgramFolder, opened through two
 * Database connections: db is the one under test, and other adds rows and reads stored values back
 * with its own SQL so checks do not depend on Recordset itself. Each test builds rows with
 * addProduct, opens a Recordset on a query, a table name or a view, drives it with MoveFirst,
 * MoveNext, Find, AddNew, setValue and Update, and compares what it reads with what is stored.
 * Failures come as DbError exceptions, which errorOf turns into their number so case tables can
 * compare 0 for success with a specific code. Some tests also open a raw sqlite3 handle to change
 * the file outside both connections.
 */
#include "platform/Recordset.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {
class RecordsetTest : public ::testing::Test {
protected:
    // Both connections open the same file before every test; a Recordset on a Database that was
    // never opened fails with ConnectionClosed, as the invalid-sources test shows.
    void SetUp() override {
        db->Open(folder.databasePath());
        other->Open(folder.databasePath());
    }
    // Adds a product row through SQL of the test's own, returns its id.
    qint64 addProduct(const QString& name, qint64 qiyeId = 1, qint64 rId = 0) {
        // Every row gets JIGEX 10 and, unless given, enterprise 1 and R_ID 0.
        other->Execute("INSERT INTO XIMU (QIYE_ID, XIMU, R_ID, JIGEX) VALUES (?, ?, ?, 10)", {qiyeId, name, rId});
        // The highest id is the row just inserted, because ids only grow and nothing else writes
        // between the two statements.
        SqlStatement id(other->handle(), "SELECT max(id) FROM XIMU");
        id.step();
        return id.column(0).toLongLong();
    }
    // Reads through the second connection, so the result shows what reached the file rather than
    // what a Recordset caches. The column name is pasted into the SQL because names cannot be
    // bound. It returns an invalid QVariant when no row has that id.
    QVariant stored(qint64 id, const QString& column) {
        SqlStatement read(other->handle(), QStringLiteral("SELECT %1 FROM XIMU WHERE id = ?").arg(column));
        read.bind({id});
        return read.step() ? read.column(0) : QVariant();
    }
    // Walks from the first row until Eof. An empty set is skipped, giving an empty list. A walk
    // leaves the cursor past the last row, which later checks for NoCurrentRow rely on.
    static QStringList names(Recordset& rs) {
        QStringList list;
        if (rs.RecordCount() > 0)
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) list << rs.value("XIMU").toString();
        return list;
    }
    // Returns 0 when the action does not throw. Any DbError must carry a non-empty text.
    // Exceptions of other types are not caught.
    static int errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const DbError& e) {
            EXPECT_FALSE(e.text().isEmpty());
            return e.number();
        }
        return 0;
    }

    ProgramFolder folder;
    // Connection holds a shared pointer to a Database, so a record set can keep its connection
    // alive.
    Connection db = std::make_shared<Database>();
    Connection other = std::make_shared<Database>(); // a second connection to the same file
};
} // namespace

TEST_F(RecordsetTest, CountIsExactAndRowsComeInQueryOrder) {
    for (const char* name : {"c", "a", "b"}) addProduct(name);
    addProduct("other enterprise", 2);

    struct Case {
        QString source;
        QVariantList params;
        QStringList rows;
    };
    // The source may be a full SELECT with positional parameters or a bare table name in any
    // letter case. A bare name gives every enterprise's rows in id order.
    const Case cases[] = {
        {"SELECT * FROM XIMU WHERE QIYE_ID=1 ORDER BY XIMU", {}, {"a", "b", "c"}},
        {"SELECT * FROM XIMU WHERE QIYE_ID=? ORDER BY id", {1}, {"c", "a", "b"}},
        {"XIMU", {}, {"c", "a", "b", "other enterprise"}}, // a table name
        {"ximu", {}, {"c", "a", "b", "other enterprise"}},
        // No row: a value left unbound would read as null and give enterprise 1's rows.
        {"SELECT * FROM XIMU WHERE QIYE_ID = coalesce(?, 1)", {99}, {}},
    };
    for (const Case& c : cases) {
        Recordset rs;
        rs.Open(c.source, db, LockType::Optimistic, c.params);
        EXPECT_EQ(rs.RecordCount(), c.rows.size()) << c.source.toStdString();
        EXPECT_EQ(rs.Eof(), c.rows.isEmpty());
        EXPECT_EQ(names(rs), c.rows) << c.source.toStdString();
        // names() left the cursor at Eof, so both moving on and reading a field report that no row
        // is current.
        EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), DbError::NoCurrentRow);
        EXPECT_EQ(errorOf([&] { rs.value("XIMU"); }), DbError::NoCurrentRow);
    }
}

TEST_F(RecordsetTest, FindSearchesForwardFromTheCurrentRow) {
    const qint64 first = addProduct("It's");
    const qint64 second = addProduct("B");
    const qint64 third = addProduct("it's");
    Recordset rs;
    rs.Open("SELECT * FROM XIMU ORDER BY id", db);

    struct Case {
        QString criteria;
        bool fromFirst; // MoveFirst before the search; otherwise it starts at the current row
        qint64 found;   // 0 = none
        bool moveOn;    // MoveNext after the search
    };
    // Cases run in order on one record set, so a case with fromFirst false starts where the
    // previous one stopped. Trace: the second case ends on third; the third searches backwards
    // from there, fails and leaves Eof; the fourth restarts and finds first; the fifth finds first
    // again from that row. The sixth finds first, then moves on to second, so the seventh reaches
    // third.
    const Case cases[] = {
        {QStringLiteral("ID=%1").arg(second), true, second, false},
        {QStringLiteral("id = %1").arg(third), true, third, false},
        {QStringLiteral("id = %1").arg(first), false, 0, false}, // behind the current row
        {QStringLiteral("[id]=%1").arg(first), true, first, false},
        {QStringLiteral("id = %1").arg(first), false, first, false}, // the current row counts
        {"XIMU = 'IT''S'", true, first, true},                       // text ignores letter case
        {"XIMU = 'it''s'", false, third, false},
        {QStringLiteral("id > %1").arg(first), true, second, false},
        {QStringLiteral("id <> %1").arg(first), true, second, false},
        {QStringLiteral("id >= %1").arg(third), true, third, false},
        {"id = 12345", true, 0, false},
    };
    for (const Case& c : cases) {
        if (c.fromFirst) rs.MoveFirst();
        const bool found = rs.Find(c.criteria);
        EXPECT_EQ(found, c.found != 0) << c.criteria.toStdString();
        EXPECT_EQ(rs.Eof(), c.found == 0) << c.criteria.toStdString();
        if (c.found) {
            EXPECT_EQ(rs.value("id").toLongLong(), c.found) << c.criteria.toStdString();
        }
        if (c.moveOn) rs.MoveNext();
    }
    rs.MoveFirst();
    // A criterion without an operator, or a word compared with the number column id, is an invalid
    // argument. An unknown column is reported as a missing item.
    EXPECT_EQ(errorOf([&] { rs.Find("id 5"); }), DbError::InvalidArgument);
    EXPECT_EQ(errorOf([&] { rs.Find("id = five"); }), DbError::InvalidArgument);
    EXPECT_EQ(errorOf([&] { rs.Find("nosuch = 5"); }), DbError::ItemNotFound);
}

TEST_F(RecordsetTest, AddNewAndUpdateGiveTheNewIdAndTheDefaults) {
    const qint64 existing = addProduct("old");
    Recordset rs;
    rs.Open("SELECT * FROM XIMU WHERE QIYE_ID=1", db);
    ASSERT_EQ(rs.RecordCount(), 1);

    // AddNew makes a blank row current at once, so Eof is false before anything is stored.
    rs.AddNew();
    EXPECT_FALSE(rs.Eof());
    rs.setValue("QIYE_ID", 1);
    rs.setValue("XIMU", QStringLiteral("新添商品"));
    rs.setValue("jigex", "12.5"); // a number typed as text
    rs.setValue("NOTH", true);
    rs.Update();

    // After Update the cursor stays on the new row, which now shows its generated id and the
    // values the database filled in.
    const qint64 id = rs.value("id").toLongLong();
    EXPECT_GT(id, existing);
    EXPECT_EQ(rs.value("R_ID"), QVariant(qint64(0))); // the column's default
    EXPECT_EQ(rs.value("XIMU").toString(), QStringLiteral("新添商品"));
    // The text "12.5" comes back as the number 12.5, and true is stored as the integer 1.
    EXPECT_EQ(rs.value("JIGEX"), QVariant(12.5));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(stored(id, "XIMU").toString(), QStringLiteral("新添商品"));
    EXPECT_EQ(stored(id, "NOTH"), QVariant(qint64(1)));
    EXPECT_EQ(stored(id, "R_ID"), QVariant(qint64(0)));

    // The new row is part of the record set: a walk and a find reach it.
    EXPECT_EQ(names(rs), QStringList({"old", QStringLiteral("新添商品")}));
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find(QStringLiteral("id = %1").arg(id)));

    // Changing it writes the same row, no new one.
    rs.setValue("XIMU", "renamed");
    rs.Update();
    EXPECT_EQ(stored(id, "XIMU").toString(), "renamed");
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(RecordsetTest, IdsOfDeletedRowsAreNeverHandedOutAgain) {
    const qint64 id = addProduct("gone");
    // Empties the table, so only the id counter can keep the new id above the deleted one. AddNew
    // followed by Update with no values inserts a row holding only defaults.
    other->Execute("DELETE FROM XIMU");
    Recordset rs;
    rs.Open("XIMU", db);
    rs.AddNew();
    rs.Update();
    EXPECT_GT(rs.value("id").toLongLong(), id);
}

TEST_F(RecordsetTest, KeptRecordSetReadsNewerValuesAndWritesOnlyItsOwnChanges) {
    const qint64 id = addProduct("name");
    const qint64 added = addProduct("second");
    Recordset kept;
    kept.Open("SELECT * FROM XIMU ORDER BY id", db);
    ASSERT_EQ(kept.value("XIMU").toString(), "name");

    // Another record set changes the introduction and adds a row.
    Recordset second;
    second.Open(QStringLiteral("SELECT * FROM XIMU WHERE id = %1").arg(id), db);
    second.setValue("JISH", "newer introduction");
    second.Update();
    other->Execute("INSERT INTO XIMU (XIMU) VALUES ('added later')");

    // The kept one reads the row anew when it becomes current, and keeps its set of rows.
    kept.MoveNext();
    kept.MoveFirst();
    EXPECT_EQ(kept.value("JISH").toString(), "newer introduction");
    // The row inserted after Open is not added: the set of rows is fixed when the record set
    // opens.
    EXPECT_EQ(kept.RecordCount(), 2);
    EXPECT_EQ(names(kept), QStringList({"name", "second"}));

    // Its own change does not overwrite the other one's newer value.
    second.setValue("JISH", "newest introduction");
    second.Update();
    kept.MoveFirst();
    ASSERT_TRUE(kept.Find(QStringLiteral("id=%1").arg(id)));
    kept.setValue("XIMU", "renamed");
    kept.Update();
    EXPECT_EQ(stored(id, "XIMU").toString(), "renamed");
    EXPECT_EQ(stored(id, "JISH").toString(), "newest introduction");
    EXPECT_EQ(stored(added, "XIMU").toString(), "second");
}

TEST_F(RecordsetTest, MovingOnSavesPendingChanges) {
    const qint64 id = addProduct("first");
    addProduct("second");
    Recordset rs;
    rs.Open("SELECT * FROM XIMU ORDER BY id", db);
    // No Update is called: moving to another row stores the pending change itself.
    rs.setValue("XIMU", "changed");
    rs.MoveNext();
    EXPECT_EQ(stored(id, "XIMU").toString(), "changed");
}

TEST_F(RecordsetTest, ViewOpensLikeATableAndWritesItsTable) {
    other->Execute("CREATE VIEW vShown AS SELECT id, XIMU, NOTH FROM XIMU WHERE NOTH = 1");
    addProduct("hidden");
    const qint64 shown = addProduct("shown");
    // Only this row passes the view's NOTH = 1 filter.
    other->Execute("UPDATE XIMU SET NOTH = 1 WHERE id = ?", {shown});

    for (const QString& source : {QStringLiteral("vShown"), QStringLiteral("SELECT * FROM vShown")}) {
        Recordset rs;
        rs.Open(source, db);
        EXPECT_EQ(rs.RecordCount(), 1) << source.toStdString();
        EXPECT_EQ(rs.value("XIMU").toString(), "shown");
        // Field names follow the view's column list in its order.
        EXPECT_EQ(rs.fieldNames(), QStringList({"id", "XIMU", "NOTH"}));
    }
    Recordset rs;
    rs.Open("vShown", db);
    rs.setValue("XIMU", "renamed through the view");
    // The change made through the view lands in the XIMU row behind it.
    rs.Update();
    EXPECT_EQ(stored(shown, "XIMU").toString(), "renamed through the view");
}

TEST_F(RecordsetTest, InvalidSourcesAndClosedRecordSetsFail) {
    addProduct("a");
    struct Case {
        QString source;
        int number;
    };
    const Case cases[] = {
        {"SELECT * FROM", DbError::ErrorsInCommand},
        {"NOSUCHTABLE", DbError::ErrorsInCommand},
        {"SELECT nosuch FROM XIMU", DbError::ErrorsInCommand},
        {"SELECT * FROM XIMU; DELETE FROM XIMU", DbError::ErrorsInCommand},
    };
    for (const Case& c : cases) {
        Recordset rs;
        EXPECT_EQ(errorOf([&] { rs.Open(c.source, db); }), c.number) << c.source.toStdString();
        // A failed Open leaves the record set closed, so every later call fails with ObjectClosed
        // instead of using a half-opened state.
        EXPECT_FALSE(rs.isOpen());
        EXPECT_EQ(errorOf([&] { rs.RecordCount(); }), DbError::ObjectClosed);
        EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), DbError::ObjectClosed);
        EXPECT_EQ(errorOf([&] { rs.value("id"); }), DbError::ObjectClosed);
    }
    Recordset unopened;
    // A Database that was never opened and a null connection fail the same way.
    EXPECT_EQ(errorOf([&] { unopened.Open("XIMU", std::make_shared<Database>()); }), DbError::ConnectionClosed);
    EXPECT_EQ(errorOf([&] { unopened.Open("XIMU", nullptr); }), DbError::ConnectionClosed);
    EXPECT_EQ(stored(1, "XIMU").toString(), "a"); // the second statement never ran
}

TEST_F(RecordsetTest, ComputedAndJoinedColumnsAreReadOnly) {
    addProduct("a");
    struct Case {
        QString source;
        QString column;
        bool rowsCanBeAdded;
    };
    // Without an id column no field can be changed and no row can be added. A computed column
    // cannot be set, but rows can still be added because the row id is present. A join of several
    // tables allows neither.
    const Case cases[] = {
        {"SELECT XIMU, QIYE_ID FROM XIMU", "XIMU", false},             // no row id among the columns
        {"SELECT id, XIMU || '!' AS shout FROM XIMU", "shout", true},  // a computed column
        {"SELECT x.id, f.XIMU FROM XIMU x, XIMU y, FUWU f", "XIMU", false}, // two tables
    };
    // The join is a cross product, so FUWU needs a row or the query would be empty and the ASSERT
    // below would stop the test.
    other->Execute("INSERT INTO FUWU (XIMU) VALUES ('s')");
    for (const Case& c : cases) {
        Recordset rs;
        rs.Open(c.source, db);
        ASSERT_GT(rs.RecordCount(), 0);
        EXPECT_EQ(errorOf([&] { rs.setValue(c.column, "x"); }), DbError::NotUpdatable) << c.source.toStdString();
        EXPECT_EQ(errorOf([&] { rs.AddNew(); }), c.rowsCanBeAdded ? 0 : DbError::NotUpdatable)
            << c.source.toStdString();
    }
    Recordset rs;
    // The ReadOnly lock refuses changes even on a plain table.
    rs.Open("XIMU", db, LockType::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs.setValue("XIMU", "x"); }), DbError::NotUpdatable);
}

TEST_F(RecordsetTest, NumberColumnsRefuseTextsThatAreNoNumbers) {
    struct Case {
        QString table;
        QString column;
        QVariant value;
        QVariant stored; // null = refused
    };
    // A null stored value means Update must be refused. Empty text stays empty text even in number
    // columns. ZHKO keeps its text exactly, trailing zeros and leading zeros included. Integer
    // columns refuse 4.5, and NOTH takes true or false but not 2.
    const Case cases[] = {
        {"XIMU", "JIGEX", "12.5", 12.5},
        {"XIMU", "JIGEX", "7", 7.0},
        {"XIMU", "JIGEX", "abc", {}},
        {"XIMU", "JIGEX", "", ""}, // a price box left empty
        {"FUWU", "ZHKO", "", ""},
        // The market price and the discount are kept as typed, never turned into numbers.
        {"XIMU", "ZHKO", "9.9", "9.9"},
        {"XIMU", "ZHKO", "15.00", "15.00"},
        {"XIMU", "ZHKO", "0012", "0012"},
        {"XIMU", "ZHKO", "面议", "面议"},
        {"XIMU", "R_ID", "42", qint64(42)},
        {"XIMU", "R_ID", "4.5", {}},
        {"XIMU", "LEBI_ID", "x", {}},
        {"XIMU", "GESH", "12", qint64(12)},
        {"XIMU", "NOTH", false, qint64(0)},
        {"XIMU", "NOTH", 2, {}},
        {"FUWU", "JIGEX", "abc", {}},
        {"FUWU", "ZHKO", "3", "3"},
        {"FUWU", "ZHKO", "1.50", "1.50"},
        {"FUWU", "NOTH", true, qint64(1)},
        {"QYXX", "R_ID", "x", {}},
        {"QYXX", "R_ID", 31000, qint64(31000)},
    };
    for (const Case& c : cases) {
        const std::string label = (c.table + "." + c.column + "=" + c.value.toString()).toStdString();
        Recordset rs;
        rs.Open(c.table, db);
        rs.AddNew();
        // setValue accepts anything; the refusal only comes at Update.
        rs.setValue(c.column, c.value);
        if (c.stored.isNull()) {
            EXPECT_EQ(errorOf([&] { rs.Update(); }), DbError::IntegrityViolation) << label;
            // The refused row is dropped; the record set goes on working.
            EXPECT_EQ(rs.RecordCount(), 0) << label;
            // A blank row added after the refusal still stores, so the refusal did not break the
            // record set.
            rs.AddNew();
            rs.Update();
            EXPECT_EQ(rs.RecordCount(), 1) << label;
        } else {
            rs.Update();
            EXPECT_EQ(rs.value(c.column), c.stored) << label;
        }
        // Emptied through the other connection, so each case, with its fresh record set, starts on
        // an empty table.
        other->Execute(QStringLiteral("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(RecordsetTest, RefusedChangeOfARowLeavesItsStoredValues) {
    const qint64 id = addProduct("a");
    Recordset rs;
    rs.Open("XIMU", db);
    rs.setValue("XIMU", "b");
    rs.setValue("JIGEX", "no number");
    // Both pending changes are dropped: the record set shows the stored "a" again. The next Update
    // stores only the new XIMU and does not retry the bad JIGEX.
    EXPECT_EQ(errorOf([&] { rs.Update(); }), DbError::IntegrityViolation);
    EXPECT_EQ(rs.value("XIMU").toString(), "a");
    EXPECT_EQ(stored(id, "XIMU").toString(), "a");
    rs.setValue("XIMU", "c");
    rs.Update();
    EXPECT_EQ(stored(id, "XIMU").toString(), "c");
}

TEST_F(RecordsetTest, CopiesAreTheSameRecordSetAndKeepTheirConnection) {
    addProduct("a");
    Recordset copy;
    {
        Connection own = std::make_shared<Database>();
        own->Open(folder.databasePath());
        Recordset rs;
        rs.Open("XIMU", own);
        // Assignment shares one record set rather than copying it, so the row added through rs
        // shows in the copy's count.
        copy = rs;
        EXPECT_TRUE(copy.sameAs(rs));
        rs.AddNew();
        rs.Update();
        EXPECT_EQ(copy.RecordCount(), 2);
    } // the connection's last owner is now the record set
    // Works after own went out of scope, because the shared Connection is still held by the record
    // set.
    copy.MoveFirst();
    copy.setValue("XIMU", "still works");
    copy.Update();
    EXPECT_EQ(stored(copy.value("id").toLongLong(), "XIMU").toString(), "still works");

    // Another record set on the same rows is not the same record set: its cursor is its own.
    Recordset separate;
    separate.Open("XIMU", db);
    EXPECT_FALSE(separate.sameAs(copy));
    // Moving separate does not move copy, so the two now sit on different rows.
    separate.MoveNext();
    EXPECT_EQ(copy.value("XIMU").toString(), "still works"); // still on the first row
    EXPECT_NE(separate.value("id"), copy.value("id"));
}

TEST_F(RecordsetTest, UpdateOfARowDeletedMeanwhileFails) {
    struct Case {
        const char* deletedBy;
        std::function<void(qint64 id)> remove;
    };
    const Case cases[] = {
        {"another connection of the program", [&](qint64 id) { other->Execute("DELETE FROM XIMU WHERE id = ?", {id}); }},
        {"another program",
         [&](qint64 id) {
             sqlite3* raw = nullptr;
             // Opened read-write without the create flag, so it only works on the existing file.
             sqlite3_open_v2(folder.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
             EXPECT_EQ(sqlite3_exec(raw, QStringLiteral("DELETE FROM XIMU WHERE id = %1").arg(id).toUtf8().constData(),
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(raw);
         }},
    };
    for (const Case& c : cases) {
        // Labels each failure with which kind of deletion caused it.
        SCOPED_TRACE(c.deletedBy);
        const qint64 gone = addProduct("gone");
        const qint64 kept = addProduct("kept");
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM XIMU WHERE id IN (%1, %2) ORDER BY id").arg(gone).arg(kept), db);
        c.remove(gone);
        rs.setValue("XIMU", "changed");
        // The update finds no row to change and stores nothing, not even a new row under the old
        // id.
        EXPECT_EQ(errorOf([&] { rs.Update(); }), DbError::RowNotFound);
        EXPECT_FALSE(stored(gone, "XIMU").isValid()); // nothing was stored
        // The record set goes on working.
        rs.MoveNext();
        rs.setValue("XIMU", "renamed");
        rs.Update();
        EXPECT_EQ(stored(kept, "XIMU").toString(), "renamed");
    }
}

TEST_F(RecordsetTest, ChangesByAnotherProgramShowWhenAWalkOrSearchStarts) {
    const qint64 id = addProduct("old");
    addProduct("second");
    Recordset rs;
    rs.Open("SELECT * FROM XIMU ORDER BY id", db);
    EXPECT_EQ(rs.value("XIMU").toString(), "old");
    sqlite3* raw = nullptr;
    sqlite3_open_v2(folder.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    auto change = [&](const char* name) {
        // The name is pasted between quotes, so it must not contain a quote; the names used here
        // do not.
        const QByteArray sql = QStringLiteral("UPDATE XIMU SET XIMU = '%1' WHERE id = %2").arg(name).arg(id).toUtf8();
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    change("by the other program");
    // Starting a walk re-reads the row, picking up the change made outside the program's
    // connections.
    rs.MoveFirst();
    EXPECT_EQ(rs.value("XIMU").toString(), "by the other program");
    change("again");
    // The cursor is already on this row, and Find counts the current row, yet it still re-reads
    // and shows the second outside change.
    EXPECT_TRUE(rs.Find(QStringLiteral("id = %1").arg(id)));
    EXPECT_EQ(rs.value("XIMU").toString(), "again");
    sqlite3_close(raw);
}
