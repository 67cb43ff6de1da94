#include "platform/DatabaseSchema.h"

#include "DialogScript.h"
#include "LockHolder.h"
#include "ProgramFolder.h"
#include "UmaskScope.h"
#include "core/localdb/GetData.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {
// "data.mdb" as an earlier version delivered it: no services table, products without the brand,
// attribute and box columns; and rows the user entered.
const char* const kEarlierSchema = R"(
CREATE TABLE QYXX (id INTEGER PRIMARY KEY AUTOINCREMENT, R_ID INTEGER NOT NULL DEFAULT 0, user_no TEXT,
                   user_pass TEXT, qiye TEXT);
CREATE TABLE XIMU (id INTEGER PRIMARY KEY AUTOINCREMENT, QIYE_ID INTEGER, qiye TEXT, R_ID INTEGER NOT NULL DEFAULT 0,
                   XIMU_NO TEXT, XIMU TEXT, JIGEX REAL, ZHKO REAL, LEBI_ID INTEGER, LEBI TEXT, JISH TEXT,
                   NOTH INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MINE (note TEXT); -- a table of the user's own
INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (31, 'U100', '$argon2id$stored', '禾木');
INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU, JIGEX, NOTH) VALUES (1, 'P-1', '茶杯', 12.5, 1), (1, 'P-2', '茶壶', 30, 0);
INSERT INTO MINE VALUES ('kept');
)";

void writeDatabase(const QString& file, const char* sql) {
    QFile::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every row of the query as text, cells joined by "|".
QStringList rows(const QString& file, const QString& sql) {
    Database db;
    db.Open(file);
    SqlStatement read(db.handle(), sql);
    QStringList result;
    while (read.step()) {
        QStringList cells;
        for (int i = 0; i < read.columnCount(); ++i) cells << read.column(i).toString();
        result << cells.join('|');
    }
    return result;
}

QStringList columns(const QString& file, const QString& table) {
    return rows(file, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
}

struct ToolRun {
    int status = -1;
    QString out, err;
};

// Runs the build's own tool on a file, as the build does.
ToolRun runTool(const QString& file, const QString& script = QStringLiteral(HEMUSHOP_DATA_SQL)) {
    QProcess tool;
    tool.start(QStringLiteral(HEMUSHOP_MAKEDB), {script, file});
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput()),
            QString::fromLocal8Bit(tool.readAllStandardError())};
}

// The same, for a run that must succeed; what it printed.
QString runBuildTool(const QString& file) {
    const ToolRun run = runTool(file);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.out;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of a table in rowid order, each value as an SQL literal (12 and 12.0 and '12' differ),
// of the columns named (by default all the table has).
QStringList snapshot(const QString& file, const QString& table, QStringList names = {}) {
    if (names.isEmpty()) names = columns(file, table);
    QStringList cells;
    for (const QString& column : names) cells << QStringLiteral("quote(\"%1\")").arg(column);
    return rows(file, QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid").arg(cells.join(','), table));
}

// The tables of a file (but SQLite's own), each with its columns.
QMap<QString, QStringList> tableColumns(const QString& file) {
    QMap<QString, QStringList> tables;
    for (const QString& table :
         rows(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        tables[table] = columns(file, table);
    return tables;
}

// Every table of a file but one (and SQLite's own), with its rows: of the columns in `shape` (a
// file's tables and columns as they were before an upgrade added some), by default all.
QMap<QString, QStringList> otherTables(const QString& file, const QString& except,
                                       const QMap<QString, QStringList>& shape = {}) {
    QMap<QString, QStringList> tables;
    for (const QString& table :
         rows(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        if (table != except) tables[table] = snapshot(file, table, shape.value(table));
    return tables;
}

// "data.mdb" of the earlier version with orders in it, a view over the order lines (as the
// statistics make), an index and a trigger of the user's own on them, and a deleted last line.
void writeEarlierOrders(const QString& file) {
    ProgramFolder::buildEarlierDatabase(file);
    Database db;
    db.Open(file);
    db.Execute("INSERT INTO QYXX (R_ID, user_no, qiye) VALUES (31, 'U100', '禾木')");
    db.Execute("INSERT INTO XIMU (QIYE_ID, XIMU_NO, XIMU, JIGEX, GESH) VALUES (1, 'P-1', '茶杯', 12.5, 10)");
    db.Execute("INSERT INTO GOHU (R_ID, GOHU_NO, gosh, GHRQ, shli, jine) VALUES "
               "(77, 'G-77', '云南茶厂', '2002-03-05', 14, 130), (78, 'G-78', '西湖茶厂', NULL, 1, 100)");
    db.Execute("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, XIMU_BH, shli, jige, jine, ZHKO, ynsh, BAXI, LING, XIMU_ID, "
               "GESH, XIMU_NO, LEBI) VALUES "
               "(501, 1, '普洱', 'P-31', 12, 2.5, 30, 0.8, 24, 2, 2, 31, 5, 'NO-31', '茶叶'), "
               "(502, 1, '龙井', 'L-32', 2, 50, 100, 1, 100, 0, 2, 32, '', 'NO-32', '绿茶'), "
               "(601, 2, '白茶', NULL, 1, 100, 100, 1, 100, NULL, NULL, 33, NULL, NULL, NULL), "
               "(602, 2, '红茶', 'H-34', 1, 8, 8, 1, 8, 0, 1, 34, 10, 'NO-34', '红茶')");
    db.Execute("DELETE FROM GOKU WHERE R_ID = 602");
    db.Execute("CREATE VIEW vOrderLines AS SELECT GOHU.GOHU_NO, GOKU.XIMU, GOKU.jige, GOKU.GESH FROM GOKU "
               "JOIN GOHU ON GOHU.id = GOKU.GOHU_ID");
    db.Execute("CREATE INDEX iGOKU_XIMU ON GOKU (XIMU_ID)");
    db.Execute("CREATE TABLE MINE (note TEXT)");
    db.Execute("CREATE TRIGGER tGOKU AFTER INSERT ON GOKU BEGIN INSERT INTO MINE VALUES ('line ' || NEW.XIMU); END");
}

class DatabaseSchemaTest : public ScriptedTest {
protected:
    ProgramFolder folder;
};
} // namespace

TEST_F(DatabaseSchemaTest, EarlierFileKeepsItsRowsAndGainsWhatTheSchemaAdds) {
    const QString fresh = folder.path() + "/fresh.mdb";
    ProgramFolder::buildDatabase(fresh);
    struct Case {
        const char* by;
        std::function<void(const QString& file)> upgrade;
    };
    const Case cases[] = {
        {"the build", [](const QString& file) { EXPECT_TRUE(runBuildTool(file).contains("up to date")); }},
        {"opening it",
         [&](const QString& file) {
             ASSERT_EQ(file, folder.databasePath());
             GetData data;
             EXPECT_TRUE(GetData::LocalConnection()->isOpen());
             // The program writes the new columns at once.
             Recordset rs = data.GetXIMU("SELECT * FROM XIMU WHERE XIMU_NO = 'P-2'");
             rs.setValue("SHXI", "红,大,");
             rs.Update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        const QString file = folder.databasePath();
        writeDatabase(file, kEarlierSchema);
        c.upgrade(file);
        // The same columns as a new file (the added ones come last).
        for (const char* table : {"QYXX", "XIMU", "FUWU"}) {
            QStringList have = columns(file, table), want = columns(fresh, table);
            have.sort();
            want.sort();
            EXPECT_EQ(have.join(','), want.join(',')) << table;
        }
        EXPECT_EQ(rows(file, "SELECT id, R_ID, user_no, user_pass, qiye FROM QYXX"),
                  QStringList({"1|31|U100|$argon2id$stored|禾木"}));
        EXPECT_EQ(rows(file, "SELECT id, XIMU_NO, XIMU, JIGEX, NOTH, GESH FROM XIMU ORDER BY id"),
                  QStringList({"1|P-1|茶杯|12.5|1|", "2|P-2|茶壶|30|0|"}));
        EXPECT_EQ(rows(file, "SELECT note FROM MINE"), QStringList({"kept"})); // nothing is dropped
        EXPECT_TRUE(rows(file, "SELECT * FROM FUWU").isEmpty());
        // The added columns keep their rules: a price that is no number is still refused.
        Database db;
        db.Open(file);
        EXPECT_THROW(db.Execute("UPDATE XIMU SET CHYE_ID = 'x' WHERE id = 1"), DbError);
        EXPECT_EQ(db.Execute("INSERT INTO FUWU (XIMU) VALUES ('保洁')"), 1);
    }
    EXPECT_EQ(rows(folder.databasePath(), "SELECT SHXI FROM XIMU ORDER BY id"), QStringList({"", "红,大,"}));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(DatabaseSchemaTest, BuildRunTwiceLeavesTheFileAndItsRowsAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("data.mdb");
    EXPECT_TRUE(runBuildTool(file).contains("built"));
    EXPECT_EQ(columns(file, "XIMU"), columns(folder.databasePath(), "XIMU"));
    {
        Database db;
        db.Open(file);
        db.Execute("INSERT INTO XIMU (XIMU) VALUES ('用户的商品')");
        db.Execute("INSERT INTO QYXX (user_no) VALUES ('U1')");
    }
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(runBuildTool(file), ""); // nothing to do, and nothing said
    EXPECT_EQ(runBuildTool(file), "");
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before); // not a byte written
    EXPECT_EQ(rows(file, "SELECT XIMU FROM XIMU"), QStringList({"用户的商品"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"data.mdb"})); // no file left behind
}

TEST_F(DatabaseSchemaTest, ViewsIndexesAndOddColumnsAreAddedNothingDropped) {
    const QString file = folder.path() + "/own.mdb";
    writeDatabase(file, R"(
        CREATE TABLE T (id INTEGER PRIMARY KEY, a TEXT);
        CREATE VIEW vT AS SELECT id FROM T;
        CREATE VIEW vMine AS SELECT a FROM T;
        INSERT INTO T (a) VALUES ('one');
    )");
    const DatabaseSchema schema(R"(
        -- a later version of the same schema
        CREATE TABLE T (
            id INTEGER PRIMARY KEY,
            a TEXT, -- the first column
            "b c" TEXT DEFAULT 'x,y' /* a name with a blank; a default with a comma */,
            [d] INTEGER CHECK (d IS NULL OR d IN (1, 2)),
            e REAL DEFAULT (1.5),
            UNIQUE (a, e),
            CHECK (a <> 'forbidden')
        );
        CREATE TABLE U (id INTEGER PRIMARY KEY, t_id INTEGER);
        CREATE INDEX iU ON U (t_id);
        CREATE VIEW vT AS SELECT id, a, "b c" FROM T;
        CREATE VIEW vU AS SELECT * FROM vT JOIN U ON U.t_id = vT.id;
    )");
    Database db;
    db.Open(file);
    const QStringList added = schema.upgrade(db.handle());
    EXPECT_EQ(added, QStringList({"column T.b c", "column T.d", "column T.e", "table U", "views vT (replaced)",
                                  "index iU", "view vT", "view vU"}));
    EXPECT_EQ(rows(file, "SELECT * FROM vT"), QStringList({"1|one|x,y"}));
    EXPECT_EQ(rows(file, "SELECT a, d, e FROM T"), QStringList({"one||1.5"}));
    EXPECT_THROW(db.Execute("UPDATE T SET d = 3"), DbError);
    EXPECT_EQ(rows(file, "SELECT name FROM sqlite_master WHERE name = 'vMine'"), QStringList({"vMine"}));
    EXPECT_TRUE(schema.upgrade(db.handle()).isEmpty()); // up to date now
    EXPECT_EQ(rows(file, "PRAGMA user_version"), QStringList({QString::number(schema.stamp())}));

    // A file that bears the script's stamp is not looked at again: what the user changed stays.
    db.Execute("DROP INDEX iU");
    EXPECT_TRUE(schema.upgrade(db.handle()).isEmpty());
    EXPECT_TRUE(rows(file, "SELECT name FROM sqlite_master WHERE name = 'iU'").isEmpty());
}

TEST_F(DatabaseSchemaTest, AnEarlierFileTakesPricesInWordsWithEveryRowIdViewIndexAndTriggerKept) {
    const QString file = folder.path() + "/earlier.mdb";
    writeEarlierOrders(file);
    const QMap<QString, QStringList> earlier = tableColumns(file);
    const QStringList lines = snapshot(file, "GOKU");
    const QMap<QString, QStringList> others = otherTables(file, "GOKU");
    const QStringList viewed = rows(file, "SELECT * FROM vOrderLines ORDER BY XIMU");
    ASSERT_EQ(lines.size(), 3);
    ASSERT_EQ(viewed.size(), 3);
    {
        // As it is, the file refuses a price in words.
        Database db;
        db.Open(file);
        EXPECT_THROW(db.Execute("UPDATE GOKU SET jige = '面议' WHERE id = 1"), DbError);
    }

    const DatabaseSchema schema = DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL));
    Database db;
    db.Open(file);
    const QStringList changed = schema.upgrade(db.handle());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.first(), "table GOKU (rebuilt: jige, GESH)");
    // Rebuilt once; the columns of this version are added as to any table.
    EXPECT_EQ(changed.filter("GOKU"), QStringList({"table GOKU (rebuilt: jige, GESH)", "column GOKU.R_DB"}))
        << changed.join('\n').toStdString();

    // Every line with its id and its values as stored (numbers stay REAL, the empty text stays a
    // text); every other table as it was; the view, index and trigger in place and working.
    EXPECT_EQ(snapshot(file, "GOKU", earlier.value("GOKU")), lines);
    EXPECT_EQ(otherTables(file, "GOKU", earlier), others);
    EXPECT_EQ(rows(file, "SELECT * FROM vOrderLines ORDER BY XIMU"), viewed);
    EXPECT_EQ(rows(file, "SELECT type, name FROM sqlite_master WHERE tbl_name = 'GOKU' ORDER BY type"),
              QStringList({"index|iGOKU_XIMU", "table|GOKU", "trigger|tGOKU"}));
    EXPECT_EQ(rows(file, "SELECT name FROM sqlite_master WHERE name LIKE 'GOKU%'"), QStringList({"GOKU"}));
    EXPECT_EQ(rows(file, "PRAGMA integrity_check"), QStringList({"ok"}));
    // The statistics' views over the order copies, which the same upgrade adds, read the rebuilt
    // table.
    for (const char* view : {"vgskh", "vLEBI", "vXIMU"})
        EXPECT_NO_THROW(rows(file, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(view)))) << view;
    EXPECT_EQ(rows(file, "SELECT XIMU FROM GOKU INDEXED BY iGOKU_XIMU WHERE XIMU_ID = 31"), QStringList({"普洱"}));

    // The price and the pieces per box take words; numbers stay numbers; the other columns keep
    // their rules; a new line does not take the id of the deleted one.
    EXPECT_EQ(db.Execute("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, jige, GESH) VALUES (603, 2, '散茶', '面议', '每箱')"), 1);
    EXPECT_EQ(db.Execute("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, jige, GESH) VALUES (604, 2, '花茶', 12, '6')"), 1);
    EXPECT_EQ(rows(file, "SELECT id, quote(jige), quote(GESH) FROM GOKU WHERE R_ID >= 603 ORDER BY id"),
              QStringList({"5|'面议'|'每箱'", "6|12.0|6.0"}));
    EXPECT_THROW(db.Execute("UPDATE GOKU SET shli = 'abc' WHERE id = 1"), DbError);
    EXPECT_EQ(rows(file, "SELECT note FROM MINE"), QStringList({"line 散茶", "line 花茶"}));
    EXPECT_EQ(rows(file, "SELECT XIMU, jige FROM vOrderLines WHERE XIMU = '散茶'"), QStringList({"散茶|面议"}));

    // A second upgrade does nothing, and nothing is rebuilt even when the stamp is gone.
    const QByteArray upgraded = bytesOf(file);
    EXPECT_TRUE(schema.upgrade(db.handle()).isEmpty());
    EXPECT_EQ(bytesOf(file), upgraded);
    db.Execute("PRAGMA user_version = 0");
    EXPECT_TRUE(schema.upgrade(db.handle()).isEmpty());
    EXPECT_EQ(rows(file, "PRAGMA user_version"), QStringList({QString::number(schema.stamp())}));
    EXPECT_EQ(rows(file, "SELECT count(*) FROM GOKU"), QStringList({"5"}));
}

TEST_F(DatabaseSchemaTest, ARebuildThatFailsLeavesTheFileAsItWas) {
    const QString file = folder.path() + "/earlier.mdb";
    writeEarlierOrders(file);
    {
        // A line whose quantity is a word, written past the rules: the new table refuses it.
        Database db;
        db.Open(file);
        db.Execute("PRAGMA ignore_check_constraints = ON");
        db.Execute("INSERT INTO GOKU (R_ID, XIMU, shli) VALUES (700, '坏行', 'abc')");
    }
    const QByteArray before = bytesOf(file);
    {
        Database db;
        db.Open(file);
        EXPECT_THROW(DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).upgrade(db.handle()), DbError);
        EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0); // no transaction left open
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(rows(file, "SELECT count(*) FROM GOKU"), QStringList({"4"}));
    EXPECT_EQ(rows(file, "SELECT count(*) FROM vOrderLines"), QStringList({"3"}));
    EXPECT_EQ(QDir(folder.path()).entryList({"earlier*"}, QDir::Files), QStringList({"earlier.mdb"}));
}

TEST_F(DatabaseSchemaTest, OnlyAConstraintTheScriptTookOffAColumnRebuildsItsTable) {
    struct Case {
        const char* what;
        const char* file;
        const char* script;
        QStringList changed;
    };
    const Case cases[] = {
        {"a CHECK taken off", "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL CHECK (typeof(a) = 'real'), b TEXT)",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL, b TEXT)", {"table T (rebuilt: a)"}},
        {"a CHECK still there, otherwise written", "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL CHECK (a > 0), b TEXT)",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL CHECK (a > 1), b TEXT)", {}},
        {"a CHECK added", "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL, b TEXT)",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL CHECK (a > 0), b TEXT)", {}},
        {"a word CHECK in a text", "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL DEFAULT 'CHECK (x)', b TEXT)",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL, b TEXT)", {}},
        {"a column the script lacks keeps its CHECK",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL, b TEXT, mine INTEGER CHECK (mine > 0))",
         "CREATE TABLE T (id INTEGER PRIMARY KEY, a REAL, b TEXT)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.path() + "/own.mdb";
        writeDatabase(file, (QByteArray(c.file) + "; INSERT INTO T (id, a, b) VALUES (3, 2.5, 'x');").constData());
        Database db;
        db.Open(file);
        EXPECT_EQ(DatabaseSchema(c.script).upgrade(db.handle()), c.changed);
        const QStringList kept = snapshot(file, "T");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].startsWith("3|3|2.5|'x'")) << kept[0].toStdString();
    }
}

TEST_F(DatabaseSchemaTest, UpgradeThatCannotBeDoneChangesNothing) {
    const QString file = folder.path() + "/own.mdb";
    writeDatabase(file, "CREATE TABLE T (id INTEGER PRIMARY KEY, a TEXT); INSERT INTO T (a) VALUES ('one');");
    // A new table, then a column that SQLite cannot add to a table with rows in it.
    const DatabaseSchema schema("CREATE TABLE T (id INTEGER PRIMARY KEY, a TEXT, b TEXT NOT NULL);"
                                "CREATE TABLE A (id INTEGER PRIMARY KEY);");
    Database db;
    db.Open(file);
    EXPECT_THROW(schema.upgrade(db.handle()), DbError);
    EXPECT_EQ(rows(file, "SELECT name FROM sqlite_master ORDER BY name"), QStringList({"T"}));
    EXPECT_EQ(columns(file, "T"), QStringList({"id", "a"}));
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0); // no transaction left open
    EXPECT_EQ(rows(file, "PRAGMA user_version"), QStringList({"0"}));  // not marked as brought up to date
    EXPECT_THROW(DatabaseSchema("CREATE TABLE").upgrade(db.handle()), DbError); // a broken script
}

TEST_F(DatabaseSchemaTest, NewFileHasThePermissionsTheUmaskAllows) {
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    const Case cases[] = {{022, 0644}, {002, 0664}, {077, 0600}, {0, 0666}};
    for (const Case& c : cases) {
        SCOPED_TRACE("umask " + QString::number(c.umask, 8).toStdString());
        QTemporaryDir dir;
        const QString built = dir.filePath("built.mdb"), byTool = dir.filePath("data.mdb");
        {
            UmaskScope mask(c.umask);
            EXPECT_EQ(DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).apply(built),
                      DatabaseSchema::Outcome::Created);
            EXPECT_TRUE(runBuildTool(byTool).contains("built"));
        }
        for (const QString& file : {built, byTool}) {
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, c.mode) << file.toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"built.mdb", "data.mdb"}));
    }
}

TEST_F(DatabaseSchemaTest, ExistingFileThatCannotBeBroughtUpToDateIsLeftAloneAndTheBuildGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const QString& file)> spoil;
        std::function<std::shared_ptr<void>(const QString& file)> hold; // kept while the tool runs
    };
    const auto none = [](const QString&) { return std::shared_ptr<void>(); };
    const Case cases[] = {
        {"damaged",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         none},
        {"at odds with the script (a view where a table goes)",
         [](const QString& file) { writeDatabase(file, "CREATE TABLE MINE (n TEXT); CREATE VIEW FUWU AS SELECT n FROM MINE;"); },
         none},
        {"locked by the running program", [](const QString& file) { writeDatabase(file, kEarlierSchema); },
         [](const QString& file) { return std::make_shared<LockHolder>(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath("data.mdb");
        c.spoil(file);
        const QByteArray before = bytesOf(file);
        ToolRun run;
        {
            const std::shared_ptr<void> held = c.hold(file);
            run = runTool(file);
        }
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.startsWith("warning: " + file + " was not brought up to date and is left as it is"))
            << run.err.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"data.mdb"}));
    }

    // What the build itself gets wrong still fails it: a broken script (the file is not touched
    // then either), a new file that cannot be made.
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.sql"), file = dir.filePath("data.mdb");
    QFile script(broken);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("CREATE TABLE");
    script.close();
    writeDatabase(file, kEarlierSchema);
    const QByteArray before = bytesOf(file);
    EXPECT_EQ(runTool(file, broken).status, 1);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(runTool(dir.filePath("no such folder/data.mdb")).status, 1);
}
