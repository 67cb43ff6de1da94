/*
 * Checks the Database wrapper and DbError: a freshly built file must match what the schema script
 * produces in memory and carry the script's stamp, and opening a missing, damaged or empty file or
 * a folder must fail with EFail without creating anything. Every failure must carry its number and
 * a reason in Chinese. Statements go through Execute with bound values and are read back with
 * SqlStatement, whose step() moves to the next row and whose column(i) gives a QVariant.
 * ProgramFolder supplies a file that already has the schema's tables.
 */
#include "platform/Database.h"
#include "platform/DatabaseSchema.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>

namespace {
// True as soon as one character is a Han ideograph, so a message still counts as Chinese when it
// also holds a path or a number; an empty text gives false.
bool inChinese(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Han; });
}
} // namespace

TEST(DatabaseTest, NewlyBuiltDatabaseHasTheSchemaAndNoRows) {
    // Built by the build's own code into a folder of the test's; the script itself, run on a
    // database in memory, says what the file must hold.
    QTemporaryDir dir;
    const QString file = dir.filePath("data.mdb");
    ProgramFolder::buildDatabase(file);
    QFile script(QStringLiteral(HEMUSHOP_DATA_SQL));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray text = script.readAll();
    sqlite3* memory = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &memory), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(memory, text.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(memory);

    // SQLite's own objects, whose names start with sqlite, are left out. Ordering by type, then
    // name, makes the two lists line up whatever order the objects were created in.
    const QString objects = QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' "
                                           "ORDER BY type, name");
    // Each entry reads "type name: sql", so the comparison covers the exact CREATE text and not
    // just the names.
    const auto listOf = [&](sqlite3* db) {
        QStringList list;
        SqlStatement read(db, objects);
        while (read.step()) list << read.column(0).toString() + " " + read.column(1).toString() + ": " + read.column(2).toString();
        return list;
    };
    Database db;
    db.Open(file);
    const QStringList want = listOf(memory);
    sqlite3_close(memory);
    EXPECT_EQ(listOf(db.handle()), want);
    // Without this, an empty script would leave both lists empty and equal, and the test would
    // pass on nothing.
    EXPECT_TRUE(want.filter(QRegularExpression("^table XIMU: ")).size() == 1); // the script was read

    SqlStatement tables(db.handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    while (tables.step()) {
        const QString table = tables.column(0).toString();
        SqlStatement count(db.handle(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        ASSERT_TRUE(count.step()) << table.toStdString();
        EXPECT_EQ(count.column(0).toLongLong(), 0) << table.toStdString(); // delivered empty
    }
    // The stamp computed from the same script text must already be in user_version; an upgrade
    // skips a file that bears it.
    SqlStatement version(db.handle(), "PRAGMA user_version");
    ASSERT_TRUE(version.step());
    EXPECT_EQ(version.column(0).toLongLong(), DatabaseSchema(text).stamp()); // not upgraded again at the open
}

TEST(DatabaseTest, MissingOrDamagedFileFailsWithEFailAndIsNotCreated) {
    ProgramFolder folder;
    const QString missing = folder.path() + "/missing.mdb";
    const QString damaged = folder.path() + "/damaged.mdb";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString empty = folder.path() + "/empty.mdb";
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();

    // The folder itself is in the list too. The empty file matters because SQLite opens a
    // zero-length file as a new, empty database, so Open must refuse it rather than succeed.
    for (const QString& path : {missing, damaged, empty, folder.path()}) {
        Database db;
        try {
            db.Open(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), DbError::EFail) << path.toStdString();
            // Pins the value and not just the name: read as an int, 0x80004005 is -2147467259.
            EXPECT_EQ(e.number(), static_cast<int>(0x80004005u));
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
            EXPECT_TRUE(inChinese(e.text())) << e.text().toStdString();
        }
        EXPECT_FALSE(db.isOpen());
    }
    // Only the missing path is checked for existence: Open must not create it, as an open with
    // SQLITE_OPEN_CREATE would.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DatabaseTest, ClosedConnectionAndBadStatementsFailWithTheirNumbers) {
    ProgramFolder folder;
    Database db;
    struct Case {
        QString sql;
        QVariantList params;
        int number;
    };
    // A Database that was never opened fails with ConnectionClosed, not EFail.
    const Case closed{"SELECT 1", {}, DbError::ConnectionClosed};
    try {
        db.Execute(closed.sql);
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::ConnectionClosed);
        EXPECT_TRUE(inChinese(e.text())) << e.text().toStdString();
    }

    db.Open(folder.databasePath());
    // A syntax error, an unknown table and two statements in one string all give ErrorsInCommand.
    // A placeholder left unbound gives InvalidArgument, and NOTH = 5 breaks a rule of XIMU, so it
    // gives IntegrityViolation.
    const Case cases[] = {
        {"SELEC * FROM XIMU", {}, DbError::ErrorsInCommand},
        {"SELECT * FROM NOSUCHTABLE", {}, DbError::ErrorsInCommand},
        {"UPDATE XIMU SET XIMU = 'a'; DELETE FROM XIMU", {}, DbError::ErrorsInCommand},
        {"SELECT * FROM XIMU WHERE id = ?", {}, DbError::InvalidArgument},
        {"INSERT INTO XIMU (NOTH) VALUES (?)", {5}, DbError::IntegrityViolation},
    };
    for (const Case& c : cases) {
        try {
            db.Execute(c.sql, c.params);
            ADD_FAILURE() << c.sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.sql.toStdString() << " " << e.what();
            EXPECT_TRUE(inChinese(e.text())) << e.text().toStdString();
        }
    }
}

// Whatever raised them, the errors the user reads give their reason in Chinese; the number stays.
TEST(DatabaseTest, EveryErrorTellsItsReasonInChinese) {
    struct Case {
        const char* what;
        DbError error;
        QString text;
    };
    // Errors built from SQLite codes, from value problems and from plain numbers must all end up
    // with a fixed Chinese text.
    const Case cases[] = {
        {"another program's lock", DbError::fromSqlite(nullptr, SQLITE_BUSY), "数据库正被另一个程序锁定"},
        {"a damaged file", DbError::fromSqlite(nullptr, SQLITE_CORRUPT), "数据库文件已损坏"},
        {"a value of the wrong kind", DbError::ofValue(DbError::TypeMismatch), "类型不匹配"},
        {"a missing value", DbError::ofValue(DbError::InvalidUseOfNull), "无效使用空值"},
        {"a closed connection", DbError::connectionClosed(), "数据库连接没有打开，不能进行此操作"},
        {"no current row", DbError(DbError::NoCurrentRow, "Either BOF or EOF is True"), "没有当前记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.error.text(), c.text);
        // what() joins the decimal number, a colon and the text; for EFail it starts "-2147467259:
        // ".
        EXPECT_EQ(QString::fromUtf8(c.error.what()), QString::number(c.error.number()) + ": " + c.text);
    }
    // A lock does not get a number of its own; only its text says what went wrong.
    EXPECT_EQ(DbError::fromSqlite(nullptr, SQLITE_BUSY).number(), DbError::EFail);
}

TEST(DatabaseTest, ValuesAreBoundNotSpliced) {
    ProgramFolder folder;
    Database db;
    db.Open(folder.databasePath());
    // Spliced into the SQL, this text would close the statement and delete every row; reading it
    // back whole shows it travelled as a bound value.
    const QString hostile = "x'); DELETE FROM XIMU; --";
    EXPECT_EQ(db.Execute("INSERT INTO XIMU (XIMU, NOTH) VALUES (?, ?)", {hostile, true}), 1);
    EXPECT_EQ(db.Execute("INSERT INTO XIMU (XIMU) VALUES (?)", {QStringLiteral("二")}), 1);
    SqlStatement read(db.handle(), "SELECT XIMU, NOTH FROM XIMU ORDER BY id");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), hostile);
    // true is stored as the integer 1 and comes back as a qint64, not a bool.
    EXPECT_EQ(read.column(1), QVariant(qint64(1)));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), QStringLiteral("二"));
    // Exactly the two inserted rows: the DELETE inside the text never ran.
    EXPECT_FALSE(read.step());
}

// A write whose journal cannot be made beside the database is told as such, whatever the engine
// calls it: a folder the user may not write makes the engine call the file read-only
// (SQLITE_READONLY_DIRECTORY), although the file itself may be written; a journal's name that
// cannot be opened is SQLITE_CANTOPEN. A file that is read-only is still told as read-only.
TEST(DatabaseTest, AJournalThatCannotBeMadeIsToldAsSuchAndNotAsAReadOnlyFile) {
    ProgramFolder folder;
    Database db;
    db.Open(folder.databasePath());
    // Both journal cases share this text, which names the database's path.
    const QString journal = QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1").arg(folder.databasePath());
    struct Case {
        const char* what;
        int code;
        QString text;
        DbError::FileProblem problem;
    };
    const Case cases[] = {
        {"a folder the user may not write", SQLITE_READONLY_DIRECTORY, journal, DbError::FileProblem::ReadOnly},
        {"a journal's name that cannot be opened", SQLITE_CANTOPEN, journal, DbError::FileProblem::None},
        {"a read-only file", SQLITE_READONLY, "数据库文件是只读的，无法写入", DbError::FileProblem::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The codes are handed in directly rather than provoked, so no unwritable folder is
        // needed.
        const DbError error = DbError::fromSqlite(db.handle(), c.code);
        EXPECT_EQ(error.text().toStdString(), c.text.toStdString());
        EXPECT_EQ(error.number(), DbError::EFail);
        // problem() still tells the cases apart: the folder case reports ReadOnly, like a
        // read-only file, although its text is the journal's, while SQLITE_CANTOPEN reports None.
        EXPECT_EQ(error.problem(), c.problem);
    }
}
