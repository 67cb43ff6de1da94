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
