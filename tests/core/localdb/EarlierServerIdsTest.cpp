// A "data.mdb" of the earlier version holds products, services and order copies with their
// server ids, but not the database those ids belong to. The first start of this version adds the
// column and gives those rows the server active in the settings (on the demonstration host, the
// folder of the user number of each row's enterprise), once.
#include "core/AppState.h"
#include "core/localdb/GetData.h"
#include "platform/Database.h"
#include "platform/Settings.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class EarlierServerIdsTest : public ScriptedTest {
protected:
    void SetUp() override {
        App::CentralHost = QStringLiteral("central.example");
        App::DemoHost = QStringLiteral("demo.example");
    }
    void TearDown() override {
        App::resetState();
        ScriptedTest::TearDown();
    }
    static void setting(const QString& key, const QString& value) { Settings::SaveSetting("config", key, value); }

    // The earlier file: two enterprises' login rows (1001 with server id 5, 1002 with 6), their
    // products and a service, a product never uploaded, and orders whose parties are 1001, 1002
    // or neither, with their lines and a line whose order is gone.
    void writeEarlierFile() const {
        const QString path = folder.databasePath();
        QFile::remove(path);
        ProgramFolder::buildEarlierDatabase(path);
        Database db;
        db.Open(path);
        for (const char* sql : {
                 "INSERT INTO QYXX (id, R_ID, user_no, qiye) VALUES (1, 5, '1001', '绿叶茶庄'), (2, 6, '1002', '云南茶厂')",
                 "INSERT INTO XIMU (id, QIYE_ID, R_ID, XIMU) VALUES (1, 1, 1, '西湖龙井'), (2, 2, 1, '普洱'), "
                 "(3, 1, 0, '未上传')",
                 "INSERT INTO FUWU (id, QIYE_ID, R_ID, XIMU) VALUES (1, 2, 3, '送货')",
                 "INSERT INTO GOHU (id, R_ID, kehu_id, gosh_id, GOHU_NO) VALUES (1, 7, 5, 88, 'G-7'), "
                 "(2, 8, 99, 6, 'G-8'), (3, 9, 99, 98, 'G-9')",
                 "INSERT INTO GOKU (id, R_ID, GOHU_ID, XIMU, XIMU_ID) VALUES (1, 7, 1, '甲', 31), (2, 8, 2, '乙', 32), "
                 "(3, 9, 3, '丙', 33), (4, 10, 999, '丁', 34)",
             })
            db.Execute(QString::fromUtf8(sql));
    }
    // "table id R_DB" of every row, R_DB "-" when empty.
    QStringList recorded() const {
        Database db;
        db.Open(folder.databasePath());
        QStringList rows;
        for (const char* table : {"XIMU", "FUWU", "GOHU", "GOKU"}) {
            SqlStatement read(db.handle(), QStringLiteral("SELECT id, coalesce(R_DB, '-') FROM %1 ORDER BY id")
                                               .arg(QLatin1String(table)));
            while (read.step())
                rows << QStringLiteral("%1 %2 %3").arg(QLatin1String(table), read.column(0).toString(), read.column(1).toString());
        }
        return rows;
    }

    ProgramFolder folder;
};

} // namespace

TEST_F(EarlierServerIdsTest, TheFirstStartGivesTheEarlierRowsTheServerActiveInTheSettingsOnce) {
    struct Case {
        const char* active;
        QString activateServer, ftpServer, ftpFolder;
        QString of1001, of1002, ofNobody; // the databases of the rows of 1001, 1002 and of no enterprise here
    };
    const Case cases[] = {
        {"nothing stored: the central service", "", "", "", "central", "central", "central"},
        {"the central service, the own host stored", "central.example", "www.shop.com", "/shop", "central", "central",
         "central"},
        {"the own host with its folder", "WWW.shop.com", "WWW.shop.com", "/shop/", "www.shop.com:80/shop",
         "www.shop.com:80/shop", "www.shop.com:80/shop"},
        {"the demonstration host: each user's folder", "demo.example", "demo.example", "", "demo.example:80/1001",
         "demo.example:80/1002", "demo.example:80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        writeEarlierFile();
        setting("ActivateServer", c.activateServer);
        setting("WebServer", c.activateServer.isEmpty() ? QString() : QStringLiteral("central.example"));
        setting("FtpServer", c.ftpServer);
        setting("FtpFolder", c.ftpFolder);
        {
            GetData data;
            ASSERT_TRUE(GetData::LocalConnection()->isOpen());
        }
        const QStringList expected = {
            "XIMU 1 " + c.of1001, "XIMU 2 " + c.of1002, "XIMU 3 -", // never uploaded: no server id, no database
            "FUWU 1 " + c.of1002,
            "GOHU 1 " + c.of1001,   // 1001 the customer
            "GOHU 2 " + c.of1002,   // 1002 the supplier
            "GOHU 3 " + c.ofNobody, // neither party has a login row here
            "GOKU 1 " + c.of1001, "GOKU 2 " + c.of1002, "GOKU 3 " + c.ofNobody, // as their orders
            "GOKU 4 " + c.ofNobody, // its order is gone
        };
        EXPECT_EQ(recorded(), expected);
        {
            // Nothing else of the rows changed.
            Database db;
            db.Open(folder.databasePath());
            SqlStatement read(db.handle(), "SELECT group_concat(QIYE_ID || ':' || R_ID || ':' || XIMU, ',') FROM XIMU");
            ASSERT_TRUE(read.step());
            EXPECT_EQ(read.column(0).toString(), QStringLiteral("1:1:西湖龙井,2:1:普洱,1:0:未上传"));
        }

        // Once: a later start with another server active leaves every row where it belongs, and
        // writes nothing.
        const QByteArray before = readAll(folder.databasePath());
        setting("ActivateServer", "other.example");
        setting("FtpServer", "other.example");
        {
            GetData data;
            ASSERT_TRUE(GetData::LocalConnection()->isOpen());
        }
        EXPECT_EQ(recorded(), expected);
        EXPECT_EQ(readAll(folder.databasePath()), before);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}
