#include "core/localdb/GetData.h"
#include "core/localdb/DatabaseFailure.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "OrdinaryUser.h"
#include "ProgramFolder.h"
#include "UmaskScope.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace {
using std::chrono::milliseconds;

class GetDataTest : public ScriptedTest {
protected:
    void TearDown() override {
        GetData::setCreationCheck({});
        GetData::setProgramEnd({});
        GetData::setOpenAttemptHook({});
        ScriptedTest::TearDown();
    }
    QString dbAddress() const { return Settings::GetSetting("config", "dbAddress", "(none)"); }
    static int errorOf(const std::function<void()>& action, QString* text = nullptr) {
        try {
            action();
        } catch (const DbError& e) {
            if (text) *text = e.text();
            return e.number();
        }
        return 0;
    }
    // Reads one value through a connection of the test's own.
    QVariant storedValue(const QString& sql) {
        Database own;
        own.Open(folder.databasePath());
        SqlStatement read(own.handle(), sql);
        return read.step() ? read.column(0) : QVariant();
    }

    ProgramFolder folder;
};
} // namespace

TEST_F(GetDataTest, FirstInstanceOpensBothConnectionsAndSavesThePath) {
    ASSERT_EQ(GetData::DataEnvCount(), 0);
    GetData data;
    EXPECT_EQ(GetData::DataEnvCount(), 1);
    ASSERT_TRUE(GetData::LocalConnection());
    ASSERT_TRUE(GetData::ShapeConnection());
    EXPECT_NE(GetData::LocalConnection(), GetData::ShapeConnection());
    EXPECT_TRUE(GetData::LocalConnection()->isOpen());
    EXPECT_TRUE(GetData::ShapeConnection()->isOpen());
    EXPECT_EQ(GetData::LocalConnection()->path(), folder.databasePath());
    EXPECT_EQ(dbAddress(), folder.databasePath());
    EXPECT_EQ(data.GetDataPath("other.mdb"), folder.path() + "/other.mdb");
    EXPECT_EQ(dbAddress(), folder.path() + "/other.mdb");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(GetDataTest, ConnectionsStayOpenWhileAnyInstanceLives) {
    auto first = std::make_unique<GetData>();
    const Connection local = GetData::LocalConnection();
    const Connection shape = GetData::ShapeConnection();
    auto second = std::make_unique<GetData>();
    EXPECT_EQ(GetData::DataEnvCount(), 2);
    first.reset();
    EXPECT_EQ(GetData::DataEnvCount(), 1);
    EXPECT_EQ(GetData::LocalConnection(), local);
    EXPECT_EQ(GetData::ShapeConnection(), shape);
    EXPECT_TRUE(local->isOpen());
    EXPECT_TRUE(shape->isOpen());

    // A window replacing its instance creates the new one first: the count never reaches 0.
    auto replacement = std::make_unique<GetData>();
    second = std::move(replacement);
    EXPECT_EQ(GetData::DataEnvCount(), 1);
    EXPECT_EQ(GetData::LocalConnection(), local);
}

TEST_F(GetDataTest, LastInstanceEndedThenNewOneOpensBothAnew) {
    Recordset kept;
    Connection oldLocal;
    Connection oldShape;
    {
        GetData data;
        oldLocal = GetData::LocalConnection();
        oldShape = GetData::ShapeConnection();
        data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('a')");
        kept = data.GetXIMU("SELECT * FROM XIMU");
    }
    EXPECT_EQ(GetData::DataEnvCount(), 0);
    EXPECT_TRUE(oldLocal->isOpen()); // nothing closes them

    GetData data;
    EXPECT_EQ(GetData::DataEnvCount(), 1);
    EXPECT_NE(GetData::LocalConnection(), oldLocal);
    EXPECT_NE(GetData::ShapeConnection(), oldShape);
    EXPECT_TRUE(GetData::LocalConnection()->isOpen());
    EXPECT_TRUE(GetData::ShapeConnection()->isOpen());

    // A record set kept from the replaced connection still works, after its last other owner went.
    oldLocal.reset();
    oldShape.reset();
    kept.MoveFirst();
    kept.setValue("XIMU", "kept");
    kept.Update();
    EXPECT_EQ(storedValue("SELECT XIMU FROM XIMU").toString(), "kept");
}

TEST_F(GetDataTest, UnusableDatabaseGivesOneClearBoxAndFailsTheAccessors) {
    struct Case {
        const char* what;
        // Spoils the file; what it returns is kept alive while the instance is created.
        std::function<std::shared_ptr<void>(const ProgramFolder&)> spoil;
        QString says; // the start of the box's text
    };
    const Case cases[] = {
        {"missing",
         [](const ProgramFolder& f) {
             EXPECT_TRUE(QFile::remove(f.databasePath()));
             return nullptr;
         },
         QStringLiteral("找不到本地数据库文件")},
        {"damaged",
         [](const ProgramFolder& f) {
             QFile file(f.databasePath());
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(4096, 'x'));
             return nullptr;
         },
         QStringLiteral("本地数据库文件已损坏")},
        {"read-only",
         [](const ProgramFolder& f) {
             OrdinaryUser::setMode(f.path(), 0777); // the folder may be written, the file not
             OrdinaryUser::setMode(f.settingsFile(), 0666);
             OrdinaryUser::setMode(f.databasePath(), 0444);
             return std::make_shared<OrdinaryUser>();
         },
         QStringLiteral("本地数据库文件是只读的")},
        {"locked by another program",
         [](const ProgramFolder& f) { return std::make_shared<LockHolder>(f.databasePath()); },
         QStringLiteral("本地数据库文件正被另一个程序使用")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder own;
        Settings::SaveSetting("config", "dbAddress", "stale");
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        QStringList attempts;            // "dbAddress" as each attempt to open finds it
        std::vector<milliseconds> waits; // how long each attempt may wait for a lock
        GetData::setOpenAttemptHook([&](const QString& address, milliseconds wait) {
            attempts << address;
            waits.push_back(wait);
        });
        std::optional<GetData> data;
        {
            std::shared_ptr<void> spoiled = c.spoil(own);
            data.emplace();
        }
        GetData::setOpenAttemptHook({});
        EXPECT_EQ(GetData::DataEnvCount(), 1); // the instance exists all the same

        // One box for both connections, saying what is wrong and where the file is.
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith(c.says)) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(own.databasePath()));
        EXPECT_EQ(boxes[0].style, Dialogs::OkOnly);
        EXPECT_EQ(boxes[0].title, AppInfo::Title());
        // Each connection: the first attempt and three retries, "dbAddress" written anew each
        // time (never the stale value again); a lock is waited for a few seconds in all.
        EXPECT_EQ(attempts, QStringList(8, own.databasePath()));
        EXPECT_EQ(dbAddress(), own.databasePath());
        // All attempts share one wait: each is handed what is left of it.
        ASSERT_EQ(waits.size(), 8u);
        EXPECT_GT(waits[0], milliseconds(0));
        EXPECT_LE(waits[0], Database::LockWait);
        for (size_t i = 1; i < waits.size(); ++i) EXPECT_LE(waits[i], waits[i - 1]) << i;
        if (c.says.endsWith(QStringLiteral("使用"))) {
            // The first attempt waited out all of it: nothing is left for the others.
            EXPECT_EQ(std::vector<milliseconds>(waits.begin() + 1, waits.end()), std::vector<milliseconds>(7, milliseconds(0)));
        }
        EXPECT_FALSE(GetData::LocalConnection()->isOpen());
        EXPECT_FALSE(GetData::ShapeConnection()->isOpen());

        // The accessors fail with an error that says the user has been told.
        const Recordset before = data->rsQYXX;
        DbError error(0, {});
        try {
            data->GetQYXX("SELECT * FROM QYXX LIMIT 1");
        } catch (const DbError& e) {
            error = e;
        }
        EXPECT_EQ(error.number(), DbError::ConnectionClosed);
        EXPECT_TRUE(error.reported());
        EXPECT_EQ(error.text(), boxes[0].text);
        EXPECT_FALSE(data->rsQYXX.isOpen());
        EXPECT_FALSE(data->rsQYXX.sameAs(before)); // the new, unopened record set
        EXPECT_EQ(errorOf([&] { data->GetCmdXimu("SELECT * FROM XIMU"); }), DbError::ConnectionClosed);
        EXPECT_EQ(errorOf([&] { data->DBExec("DELETE FROM XIMU"); }), DbError::ConnectionClosed);
        EXPECT_EQ(DialogScript::shown().size(), 1); // told once

        // Another instance meanwhile (another window's attempt) opens nothing anew: its first
        // failing accessor shows the same box, once.
        DialogScript::expect(Dialogs::Ok);
        {
            GetData other;
            EXPECT_EQ(DialogScript::shown().size(), 1);
            QString text;
            EXPECT_EQ(errorOf([&] { other.GetLOGIN("SELECT * FROM QYXX"); }, &text), DbError::ConnectionClosed);
            EXPECT_EQ(text, boxes[0].text);
            EXPECT_EQ(errorOf([&] { other.DBExec("DELETE FROM XIMU"); }), DbError::ConnectionClosed);
        }
        const auto after = DialogScript::shown();
        ASSERT_EQ(after.size(), 2);
        EXPECT_EQ(after[1].text, boxes[0].text);
        data.reset();
    }
    // A usable file again: it opens, and its errors are the ordinary ones.
    GetData data;
    EXPECT_TRUE(GetData::LocalConnection()->isOpen());
    DbError error(0, {});
    try {
        data.GetQYXX("SELECT * FROM NOSUCHTABLE");
    } catch (const DbError& e) {
        error = e;
    }
    EXPECT_EQ(error.number(), DbError::ErrorsInCommand);
    EXPECT_FALSE(error.reported());
}

TEST_F(GetDataTest, LockThatEndsWithinTheWaitIsRiddenOut) {
    auto holder = std::make_unique<LockHolder>(folder.databasePath());
    std::vector<milliseconds> waits;
    GetData::setOpenAttemptHook([&](const QString&, milliseconds wait) {
        // The other program ends its write once the first attempt has found the file locked.
        if (!waits.empty()) holder.reset();
        waits.push_back(wait);
    });
    GetData data;
    GetData::setOpenAttemptHook({});
    EXPECT_FALSE(holder);
    // The plain connection's first attempt, its retry, the shape connection's attempt.
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_GT(waits[0], milliseconds(0));
    EXPECT_LE(waits[0], Database::LockWait);
    EXPECT_EQ(waits[1], milliseconds(0)); // the first attempt waited for the lock all the time it had
    EXPECT_TRUE(GetData::LocalConnection()->isOpen());
    EXPECT_TRUE(GetData::ShapeConnection()->isOpen());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(GetDataTest, FileThatCannotBeBroughtUpToDateGetsItsOwnBoxAndIsNotUsed) {
    // A file of the user's in which the services' table name is taken by a view of their own:
    // the table cannot be added.
    const QString path = folder.databasePath();
    ASSERT_TRUE(QFile::remove(path));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE MINE (note TEXT); INSERT INTO MINE VALUES ('kept');"
                                   "CREATE VIEW FUWU AS SELECT note FROM MINE;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    int attempts = 0;
    GetData::setOpenAttemptHook([&](const QString&, milliseconds) { ++attempts; });
    DialogScript::expect(Dialogs::Ok);
    GetData data;
    GetData::setOpenAttemptHook({});
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("本地数据库文件无法更新到本版本所需的结构"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(path));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("文件中的数据没有改动")));
    EXPECT_EQ(boxes[0].style, Dialogs::OkOnly);
    EXPECT_EQ(attempts, 1); // tried once (it is no passing fault), and the shape connection not at all
    EXPECT_FALSE(GetData::LocalConnection()->isOpen());
    EXPECT_FALSE(GetData::ShapeConnection()->isOpen());
    DbError error(0, {});
    try {
        data.GetCmdXimu("SELECT * FROM MINE");
    } catch (const DbError& e) {
        error = e;
    }
    EXPECT_EQ(error.number(), DbError::ConnectionClosed);
    EXPECT_TRUE(error.reported());
    EXPECT_EQ(error.text(), boxes[0].text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before); // nothing in it changed
}

TEST_F(GetDataTest, UpgradeOnAFullDiskIsToldAsSuchAndALaterStartWithRoomUpgrades) {
    // A file of an earlier version, on a disk with no room for what the upgrade adds: the write
    // is refused whole, or cut short.
    const QString path = folder.databasePath();
    const struct {
        const char* what;
        qint64 room;
    } cases[] = {{"no room at all", 0}, {"room for part of a page", 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        ASSERT_TRUE(QFile::remove(path));
        ProgramFolder::buildEarlierDatabase(path);
        {
            Database earlier;
            earlier.Open(path);
            earlier.Execute("INSERT INTO XIMU (XIMU) VALUES ('mine')");
        }
        const QByteArray before = readAll(path);
        {
            const FileSizeLimit full(static_cast<rlim_t>(before.size() + c.room));
            DialogScript::expect(Dialogs::Ok);
            GetData data;
            EXPECT_FALSE(GetData::LocalConnection()->isOpen());
        }
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith("磁盘空间不足，无法更新数据库：")) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(path));
        EXPECT_TRUE(boxes[0].text.contains("文件中的数据没有改动"));
        EXPECT_FALSE(boxes[0].text.contains("不相容"));
        EXPECT_EQ(readAll(path), before);
        EXPECT_FALSE(QFile::exists(path + "-journal"));

        // With room again, the next start brings the same file up to date, the row kept.
        DialogScript::reset();
        GetData data;
        ASSERT_TRUE(GetData::LocalConnection()->isOpen());
        EXPECT_EQ(data.GetXIMU("XIMU").value("XIMU").toString(), "mine");
        EXPECT_EQ(data.GetFUWU("FUWU").RecordCount(), 0); // a table the earlier version lacked
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}

TEST_F(GetDataTest, ASaveOnAFullDiskIsToldAsSuch) {
    GetData data;
    data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('first')");
    const QString path = folder.databasePath();
    const QByteArray before = readAll(path);
    DbError error(0, {});
    {
        const FileSizeLimit full(static_cast<rlim_t>(before.size()));
        try {
            data.DBExec("INSERT INTO XIMU (XIMU) VALUES (hex(randomblob(20000)))");
        } catch (const DbError& e) {
            error = e;
        }
    }
    EXPECT_EQ(error.problem(), DbError::FileProblem::DiskFull);
    EXPECT_TRUE(error.text().startsWith("磁盘空间不足，无法写入数据库：" + path)) << error.text().toStdString();
    // The windows tell it with the error's text.
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    ShowDatabaseFailure(error);
    ASSERT_EQ(DialogScript::shownTexts().size(), 2);
    EXPECT_EQ(DialogScript::shownTexts()[1], QString::number(DbError::EFail) + ": " + error.text());
    // Nothing of the failed save is in the file; the next save with room goes through.
    EXPECT_EQ(readAll(path), before);
    data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('second')");
    EXPECT_EQ(data.GetXIMU("SELECT group_concat(XIMU) AS names FROM (SELECT XIMU FROM XIMU ORDER BY id)")
                  .value("names")
                  .toString(),
              "first,second");
}

TEST_F(GetDataTest, UnwritableProgramFolderKeepsTheDatabaseInTheUsersDataFolder) {
    // The delivered file as the build's tool makes it (with the permissions it gives), holding a
    // row of its own.
    ASSERT_TRUE(QFile::remove(folder.databasePath()));
    {
        UmaskScope mask(022);
        QProcess tool;
        tool.start(QStringLiteral(HEMUSHOP_MAKEDB), {QStringLiteral(HEMUSHOP_DATA_SQL), folder.databasePath()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    {
        Database delivered;
        delivered.Open(folder.databasePath());
        delivered.Execute("INSERT INTO XIMU (XIMU) VALUES ('delivered')");
    }
    QTemporaryDir userData;
    const QString dataFolder = userData.filePath("hemushop");
    AppPaths::setUserDataFolder(dataFolder);
    OrdinaryUser::setMode(userData.path(), 0777);
    OrdinaryUser::setMode(folder.path(), 0555); // an installed program
    Settings::setFile(userData.filePath("settings.ini"));
    const QString copy = dataFolder + "/data.mdb";
    {
        OrdinaryUser user;
        {
            GetData data;
            EXPECT_EQ(dbAddress(), copy);
            EXPECT_EQ(GetData::LocalConnection()->path(), copy);
            EXPECT_EQ(GetData::ShapeConnection()->path(), copy);
            EXPECT_EQ(data.GetXIMU("XIMU").value("XIMU").toString(), "delivered");
            data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('mine')");
        }
        // The next start finds the user's copy and keeps it.
        GetData data;
        EXPECT_EQ(GetData::LocalConnection()->path(), copy);
        EXPECT_EQ(data.GetXIMU("SELECT * FROM XIMU ORDER BY id").RecordCount(), 2);
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    OrdinaryUser::setMode(folder.path(), 0700);
    {
        // The program's folder may be written again (say, the program was moved or its rights
        // changed): the user's copy with the user's rows stays the one in use.
        GetData data;
        EXPECT_EQ(GetData::LocalConnection()->path(), copy);
        EXPECT_EQ(dbAddress(), copy);
        EXPECT_EQ(data.GetXIMU("SELECT * FROM XIMU ORDER BY id").RecordCount(), 2);
    }
    Database delivered;
    delivered.Open(folder.databasePath(), std::chrono::milliseconds(0));
    SqlStatement count(delivered.handle(), "SELECT count(*) FROM XIMU");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.column(0).toLongLong(), 1); // the delivered file is left as it was
}

namespace {
// What a database file holds as SQLite reads it alone: its integrity verdict, then its product
// names in order ("ok|a,b"); the error when it cannot be read.
QString stateOf(const QString& path) {
    sqlite3* db = nullptr;
    QString state;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        for (const char* sql : {"PRAGMA integrity_check(1)", "SELECT group_concat(XIMU) FROM (SELECT XIMU FROM XIMU ORDER BY id)"}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
                state += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + "|";
            else
                state += QString::fromUtf8(sqlite3_errmsg(db)) + "|";
            sqlite3_finalize(statement);
        }
    } else {
        state = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close_v2(db);
    return state;
}

void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}
} // namespace

TEST_F(GetDataTest, DeliveredFileLeftMidWriteIsCopiedForTheUserAsTheDatabaseReadsIt) {
    // A program that used the delivered file ended during a write (a power cut): beside the file
    // lies a hot rollback journal (the file holds half a transaction), or a write-ahead log (the
    // committed rows are in the log only). The folder cannot be written by the user.
    const QString committed = "committed 1,committed 2";
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "write-ahead log" : "hot journal");
        ProgramFolder own;
        DialogScript::reset();
        QTemporaryDir scratch;
        const QString live = scratch.filePath("data.mdb");
        ASSERT_TRUE(QFile::copy(own.databasePath(), live));
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(live.toUtf8().constData(), &writer), SQLITE_OK);
        if (log) run(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
        run(writer, "INSERT INTO XIMU (XIMU) VALUES ('committed 1'); INSERT INTO XIMU (XIMU) VALUES ('committed 2')");
        if (!log) {
            // A transaction too large for the page cache: its pages reach the file before the
            // commit, the originals wait in the journal.
            run(writer, "PRAGMA cache_size=2; BEGIN; UPDATE XIMU SET XIMU = 'never committed';"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                        "INSERT INTO XIMU (XIMU) SELECT hex(randomblob(300)) FROM n");
        }
        // The files as the power cut leaves them.
        const QString suffix = log ? "-wal" : "-journal";
        ASSERT_TRUE(QFile::exists(live + suffix));
        ASSERT_TRUE(QFile::remove(own.databasePath()));
        ASSERT_TRUE(QFile::copy(live, own.databasePath()));
        ASSERT_TRUE(QFile::copy(live + suffix, own.databasePath() + suffix));
        sqlite3_close_v2(writer);
        const QByteArray delivered = readAll(own.databasePath());
        const QByteArray journal = readAll(own.databasePath() + suffix);
        // The fault: the file copied alone is not the database.
        const QString plain = scratch.filePath("plain.mdb");
        ASSERT_TRUE(QFile::copy(own.databasePath(), plain));
        ASSERT_NE(stateOf(plain), "ok|" + committed + "|");

        QTemporaryDir userData;
        const QString dataFolder = userData.filePath("hemushop");
        AppPaths::setUserDataFolder(dataFolder);
        OrdinaryUser::setMode(userData.path(), 0777);
        OrdinaryUser::setMode(own.path(), 0555);
        Settings::setFile(userData.filePath("settings.ini"));
        const QString copy = dataFolder + "/data.mdb";
        {
            OrdinaryUser user;
            GetData data;
            EXPECT_EQ(GetData::LocalConnection()->path(), copy);
            QStringList names;
            for (Recordset rs = data.GetXIMU("SELECT XIMU FROM XIMU ORDER BY id"); !rs.Eof(); rs.MoveNext())
                names << rs.value("XIMU").toString();
            EXPECT_EQ(names.join(","), committed);
            data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('mine')");
        }
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        // The copy is whole and holds exactly the committed rows and the user's own; nothing of
        // the work is left beside it (only the database's own files); the delivered files are
        // as they were.
        EXPECT_EQ(stateOf(copy), "ok|" + committed + ",mine|");
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QRegularExpression("^(?!data\\.mdb(-wal|-shm|-journal)?$)")),
                  QStringList());
        EXPECT_EQ(readAll(own.databasePath()), delivered);
        EXPECT_EQ(readAll(own.databasePath() + suffix), journal);
        OrdinaryUser::setMode(own.path(), 0700);
    }
    AppPaths::setUserDataFolder({});
}

TEST_F(GetDataTest, ACopyThatCannotBeMadeWholeIsNotKeptAndIsTold) {
    // The delivered file is damaged beyond what its journal could mend.
    {
        Database delivered;
        delivered.Open(folder.databasePath());
        delivered.Execute("INSERT INTO XIMU (XIMU) VALUES ('delivered')");
    }
    QByteArray bytes = readAll(folder.databasePath());
    ASSERT_GT(bytes.size(), 3 * 4096);
    for (qsizetype i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = char(0xA5); // pages 2 and 3 overwritten
    writeAll(folder.databasePath(), bytes);

    QTemporaryDir userData;
    const QString dataFolder = userData.filePath("hemushop");
    AppPaths::setUserDataFolder(dataFolder);
    OrdinaryUser::setMode(userData.path(), 0777);
    OrdinaryUser::setMode(folder.path(), 0555);
    Settings::setFile(userData.filePath("settings.ini"));
    const QString copy = dataFolder + "/data.mdb";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "next start");
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        {
            OrdinaryUser user;
            GetData data;
            EXPECT_THROW(data.GetXIMU("XIMU"), DbError);
        }
        // One box, as for a database that cannot be used, naming where the copy should be.
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith("随程序提供的本地数据库文件无法完整地复制到：")) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(copy));
        EXPECT_TRUE(boxes[0].text.contains("已损坏"));
        // No broken copy is kept for the next start to use.
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_TRUE(QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    OrdinaryUser::setMode(folder.path(), 0700);
    AppPaths::setUserDataFolder({});
}

TEST_F(GetDataTest, ErrorDuringCreationShowsTheCriticalBoxAndEndsTheProgram) {
    int ended = 0;
    GetData::setProgramEnd([&] { ++ended; });
    GetData::setCreationCheck([] { throw DbError(DbError::EFail, "broken"); });
    DialogScript::expect(Dialogs::Ok);
    {
        GetData data;
        EXPECT_EQ(GetData::DataEnvCount(), 0);
    }
    EXPECT_EQ(GetData::DataEnvCount(), 0); // the failed instance was never counted
    EXPECT_EQ(ended, 1);
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "数据库操作失败 - " + QString::number(DbError::EFail)); // the reason in the user's words
    EXPECT_EQ(boxes[0].style, Dialogs::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("进销存服务器启动错误"));
}

TEST_F(GetDataTest, AccessorsShareTheirRecordSetWithTheMember) {
    GetData data;
    // A member no accessor has filled is a new, closed record set of its own.
    EXPECT_FALSE(data.rsXIMU.isOpen());
    EXPECT_FALSE(data.rsXIMU.sameAs(data.rsFUWU));
    EXPECT_FALSE(data.CmdXimu.isOpen());

    data.DBExec("INSERT INTO XIMU (XIMU, R_ID) VALUES ('one', 5)");
    Recordset kept = data.GetXIMU("SELECT * FROM XIMU WHERE R_ID=?", {5});
    EXPECT_TRUE(kept.sameAs(data.rsXIMU));
    EXPECT_EQ(kept.RecordCount(), 1);

    Recordset next = data.GetXIMU("SELECT * FROM XIMU WHERE R_ID=?", {6});
    EXPECT_TRUE(next.sameAs(data.rsXIMU));
    EXPECT_FALSE(kept.sameAs(data.rsXIMU));
    EXPECT_EQ(next.RecordCount(), 0);
    // The kept one stays usable.
    kept.MoveFirst();
    EXPECT_EQ(kept.value("XIMU").toString(), "one");

    // Invalid SQL: the error reaches the caller and the member holds a new, unopened record set.
    EXPECT_EQ(errorOf([&] { data.GetXIMU("SELECT * FROM"); }), DbError::ErrorsInCommand);
    EXPECT_FALSE(data.rsXIMU.isOpen());
    EXPECT_FALSE(data.rsXIMU.sameAs(next));
    EXPECT_TRUE(next.isOpen());

    // Each accessor fills only its own member.
    Recordset services = data.GetFUWU("FUWU");
    EXPECT_TRUE(services.sameAs(data.rsFUWU));
    EXPECT_FALSE(data.rsXIMU.isOpen());
    EXPECT_FALSE(data.rsQYXX.isOpen());
}

TEST_F(GetDataTest, LoginRowIsAddedAndFoundWithBoundParameters) {
    GetData data;
    Recordset rs = data.GetQYXX("SELECT * FROM QYXX ORDER BY id LIMIT 1");
    ASSERT_EQ(rs.RecordCount(), 0);
    rs.AddNew();
    rs.setValue("R_ID", 31000);
    rs.setValue("user_no", "u'1");
    rs.setValue("user_pass", "$argon2id$stored");
    rs.setValue("qiye", QStringLiteral("禾木"));
    rs.Update();
    const qint64 id = rs.value("id").toLongLong();
    EXPECT_GT(id, 0);

    Recordset found = data.GetQYXX("SELECT * FROM QYXX WHERE user_no = ?", {"u'1"});
    ASSERT_EQ(found.RecordCount(), 1);
    EXPECT_EQ(found.value("id").toLongLong(), id);
    EXPECT_EQ(found.value("R_ID").toLongLong(), 31000);
    EXPECT_EQ(found.value("qiye").toString(), QStringLiteral("禾木"));
    // The text comparison of the database: letter case counts.
    EXPECT_EQ(data.GetQYXX("SELECT * FROM QYXX WHERE user_no = ?", {"U'1"}).RecordCount(), 0);
}

TEST_F(GetDataTest, DBExecCommitsOrRollsBackAndReturnsEmpty) {
    GetData data;
    data.DBExec("INSERT INTO XIMU (XIMU, JIGEX) VALUES (?, 1), (?, 2)", {"a", "b"});
    const QVariant result = data.DBExec("UPDATE XIMU SET JIGEX = JIGEX + 1");
    EXPECT_FALSE(result.isValid()); // an empty value, also after a statement that changed rows
    EXPECT_EQ(storedValue("SELECT sum(JIGEX) FROM XIMU").toDouble(), 5.0);

    // A statement that fails on its second row: nothing of it stays, and no transaction is left
    // open on the connection (which would hold back every later write from the other connection).
    QString text;
    EXPECT_EQ(errorOf([&] { data.DBExec("UPDATE XIMU SET JIGEX = CASE WHEN XIMU = 'b' THEN 'x' ELSE 9 END"); }, &text),
              DbError::IntegrityViolation);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(errorOf([&] { data.DBExec("NOT SQL"); }), DbError::ErrorsInCommand);
    EXPECT_NE(sqlite3_get_autocommit(GetData::LocalConnection()->handle()), 0);
    EXPECT_EQ(storedValue("SELECT sum(JIGEX) FROM XIMU").toDouble(), 5.0);

    Recordset rs = data.GetXIMU("XIMU");
    rs.AddNew();
    rs.setValue("XIMU", "after the failure");
    rs.Update();
    EXPECT_EQ(storedValue("SELECT count(*) FROM XIMU").toLongLong(), 3); // seen by another connection
}

TEST_F(GetDataTest, ShapeAccessorsRunOnTheShapeConnection) {
    GetData data;
    data.DBExec("INSERT INTO XIMU (QIYE_ID, XIMU) VALUES (3, 'a'), (3, 'b'), (4, 'c')");
    data.DBExec("INSERT INTO FUWU (QIYE_ID, XIMU) VALUES (3, 's1'), (4, 's2'), (3, 's3')");

    ShapedRecordset plain = data.GetCmdXimu("select * from ximu where qiye_id=3");
    EXPECT_TRUE(plain.sameAs(data.CmdXimu));
    EXPECT_EQ(plain.RecordCount(), 2);
    EXPECT_TRUE(plain.chapterNames().isEmpty());

    ShapeCommand services;
    services.name = "Cmd_fuwu";
    services.sql = "SELECT * FROM FUWU ORDER BY id DESC";
    services.relate = {{"QIYE_ID", "QIYE_ID"}};
    ShapeCommand top;
    top.name = "Cmd_ximu";
    top.sql = "SELECT * FROM XIMU ORDER BY id";
    top.children.push_back(services);
    ShapedRecordset shaped = data.GetCmdGoku(top);
    EXPECT_TRUE(shaped.sameAs(data.CmdGoku));
    EXPECT_FALSE(data.CmdXimu.sameAs(shaped));
    QStringList seen;
    for (shaped.MoveFirst(); !shaped.Eof(); shaped.MoveNext()) {
        ShapedRecordset chapter = shaped.chapter("Cmd_fuwu");
        QStringList names;
        for (chapter.MoveFirst(); !chapter.Eof(); chapter.MoveNext()) names << chapter.value("XIMU").toString();
        seen << shaped.value("XIMU").toString() + ":" + names.join(",");
    }
    EXPECT_EQ(seen, QStringList({"a:s3,s1", "b:s3,s1", "c:s2"}));

    EXPECT_EQ(errorOf([&] { data.GetCmdGohu("select * from nosuch"); }), DbError::ErrorsInCommand);
    EXPECT_FALSE(data.CmdGohu.isOpen());
}

TEST_F(GetDataTest, DataMembersByExactName) {
    GetData data;
    data.GetXIMU("XIMU");
    struct Case {
        QString name;
        const Recordset* member; // null = no data
    };
    const Case cases[] = {
        {"Lebi", &data.rsLEBI}, {"Ximu", &data.rsXIMU}, {"Login", &data.rsLOGIN}, {"Jihu", &data.rsJIHU},
        {"Xish", &data.rsXISH}, {"Ruku", &data.rsRUKU}, {"Chku", &data.rsCHKU},   {"ximu", nullptr},
        {"XIMU", nullptr},      {"Qyxx", nullptr},      {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Recordset> given = data.DataMember(c.name);
        EXPECT_EQ(given.has_value(), c.member != nullptr) << c.name.toStdString();
        if (given && c.member) {
            EXPECT_TRUE(given->sameAs(*c.member)) << c.name.toStdString();
        }
    }
    EXPECT_TRUE(data.DataMember("Ximu")->isOpen());
    EXPECT_FALSE(data.DataMember("Lebi")->isOpen());
}

TEST_F(GetDataTest, EveryAccessorFillsItsOwnMemberOnItsConnectionWithItsLock) {
    enum class On { Local, Shape };
    struct Case {
        const char* accessor;
        std::function<Recordset(GetData&)> call;
        std::function<Recordset&(GetData&)> member;
        On connection;
        LockType lock;
    };
    const QString sql = QStringLiteral("SELECT * FROM XIMU");
    ShapeCommand command;
    command.sql = sql;
#define SHAPE(accessor, member)                                                                             \
    {#accessor "(text)", [&](GetData& d) -> Recordset { return d.accessor(sql); },                            \
     [](GetData& d) -> Recordset& { return d.member; }, On::Shape, LockType::Optimistic},                   \
    {                                                                                                       \
        #accessor "(command)", [&](GetData& d) -> Recordset { return d.accessor(command); },                  \
            [](GetData& d) -> Recordset& { return d.member; }, On::Shape, LockType::Optimistic              \
    }
#define PLAIN(accessor, member, lockType)                                                                   \
    {                                                                                                       \
        #accessor, [&](GetData& d) -> Recordset { return d.accessor(sql); },                                  \
            [](GetData& d) -> Recordset& { return d.member; }, On::Local, LockType::lockType                 \
    }
    const Case cases[] = {
        SHAPE(GetCmdJihu, CmdJihu), SHAPE(GetCmdRuku, CmdRuku), SHAPE(GetCmdJhhs, CmdJhhs),
        SHAPE(GetCmdXish, CmdXish), SHAPE(GetCmdGohu, CmdGohu), SHAPE(GetCmdGoku, CmdGoku),
        SHAPE(GetCmdDihu, CmdDihu), SHAPE(GetCmdDiku, CmdDiku), SHAPE(GetCmdZhhu, CmdZhhu),
        SHAPE(GetCmdZhku, CmdZhku), SHAPE(GetCmdChku, CmdChku), SHAPE(GetCmdXshs, CmdXshs),
        SHAPE(GetCmdXimu, CmdXimu), SHAPE(GetCmdJxc, CmdJxc),
        PLAIN(GetCOMM, rsCOMM, Optimistic),   PLAIN(GetLOGIN, rsLOGIN, Optimistic), PLAIN(GetQYXX, rsQYXX, Optimistic),
        PLAIN(GetYHXX, rsYHXX, Optimistic),   PLAIN(GetBUME, rsBUME, Optimistic),   PLAIN(GetFUWU, rsFUWU, Optimistic),
        PLAIN(GetXIMU, rsXIMU, Optimistic),   PLAIN(GetLEBI, rsLEBI, Optimistic),   PLAIN(GetKUFA, rsKUFA, Optimistic),
        PLAIN(GetKEHU, rsKEHU, Optimistic),   PLAIN(GetGOSH, rsGOSH, Optimistic),   PLAIN(GetBAGO, rsBAGO, Optimistic),
        PLAIN(GetJIHU, rsJIHU, Optimistic),   PLAIN(GetXISH, rsXISH, Optimistic),   PLAIN(GetZHHU, rsZhhu, Optimistic),
        PLAIN(GetGOHU, rsGOHU, Optimistic),   PLAIN(GetDIHU, rsDihu, Optimistic),   PLAIN(GetRUKU, rsRUKU, Pessimistic),
        PLAIN(GetCHKU, rsCHKU, Pessimistic),  PLAIN(GetZHKU, rsZhku, Pessimistic),  PLAIN(GetGOKU, rsGOKU, Pessimistic),
        PLAIN(GetDIKU, rsDIKU, Pessimistic),  PLAIN(GetPIHA, rsPIHA, Pessimistic),  PLAIN(GetJHHS, rsJHHS, Optimistic),
        PLAIN(GetZIDU, rsZIDU, Optimistic),   PLAIN(GetSHXI, rsSHXI, Optimistic),   PLAIN(GetNERO, rsNERO, Optimistic),
        PLAIN(GetXSHS, rsXSHS, Optimistic),   PLAIN(GetYWHS, rsYWHS, Optimistic),   PLAIN(GetBGHS, rsBGHS, Optimistic),
        PLAIN(GetXIXI, rsXIXI, Optimistic),
    };
#undef SHAPE
#undef PLAIN

    GetData data;
    data.DBExec("INSERT INTO XIMU (XIMU) VALUES ('a')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessor);
        // What every member holds before the call: only this accessor's member may change.
        std::vector<Recordset> before;
        for (const Case& other : cases) before.push_back(other.member(data));
        const Recordset result = c.call(data);
        EXPECT_TRUE(result.sameAs(c.member(data)));
        EXPECT_FALSE(result.sameAs(before[static_cast<size_t>(&c - cases)]));
        EXPECT_EQ(result.RecordCount(), 1);
        EXPECT_EQ(result.ActiveConnection(),
                  c.connection == On::Local ? GetData::LocalConnection() : GetData::ShapeConnection());
        EXPECT_EQ(result.lockType(), c.lock);
        for (size_t i = 0; i < std::size(cases); ++i) {
            if (&cases[i].member(data) == &c.member(data)) continue; // its own (both forms of a shape accessor)
            EXPECT_TRUE(cases[i].member(data).sameAs(before[i])) << cases[i].accessor;
        }
    }
}
