// The offline product and service editors: the enterprise's local rows, the local save, the
// upload while online (the server's row named by R_ID, the reply's id kept in R_ID), the closing
// question, the market price's check and 打印.
#include "EditorTestSupport.h"
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "OrdinaryUser.h"
#include "ReportPreviews.h"

#include "catalogue/FrmFUWU.h"
#include "catalogue/FrmXIMU.h"
#include "core/ServerDatabase.h"

#include "platform/Twips.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace {
const QString Question = QStringLiteral("数据尚未保存，是否保存");
// The database's reason for a value the table refuses, as a failed local save tells it after its
// failure text.
const QString Refused = QStringLiteral(" 数据不符合数据库的规定（某个字段不接受所填的值）");

struct OfflineKind {
    const char* name;
    bool service;
    QString table;
    QString serverTable;
};
const QList<OfflineKind> BothOffline = {
    {"product", false, "XIMU", "ximu"},
    {"service", true, "FUWU", "FUWU"},
};
} // namespace

class OfflineEditorTest : public EditorTest {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        EditorTest::SetUp();
        App::Login.OnlineMode = 0;
    }
    void TearDown() override {
        closeReportPreviews();
        App::Login.OnlineMode = 0;
        EditorTest::TearDown();
    }

    // A local row of an enterprise; returns its id. A row with a server id holds one of the
    // service's database (the window's server).
    static qint64 addLocalRow(const QString& table, qint64 qiye, const QString& number, const QString& name,
                              qint64 serverId = 0, const QString& values = {}) {
        GetData data;
        data.DBExec(QStringLiteral("INSERT INTO %1 (QIYE_ID, qiye, R_ID, R_DB, XIMU_NO, XIMU, JIGEX, ZHKO, JISH, SHXI, "
                                   "NOTH) VALUES (?, '禾木商行', ?, ?, ?, ?, 12.5, '18.50', '介绍', ?, 1)")
                        .arg(table),
                    {qiye, serverId, serverId != 0 ? QVariant(ServerDatabase::Of(App::Addressing)) : QVariant(), number,
                     name, values});
        Recordset last = data.GetCOMM(QStringLiteral("SELECT max(id) AS id FROM %1").arg(table));
        return last.value(QStringLiteral("id")).toLongLong();
    }
    // A case starts afresh: no window, no requests, no boxes shown.
    QWidget* openOffline(bool service) {
        WindowRegistry::unloadAll();
        this->service.clearRequests();
        DialogScript::reset();
        service ? static_cast<QWidget*>(WindowRegistry::load<FrmFUWU>())
                : static_cast<QWidget*>(WindowRegistry::load<FrmXIMU>());
        QWidget* w = service ? static_cast<QWidget*>(WindowRegistry::find<FrmFUWU>())
                             : static_cast<QWidget*>(WindowRegistry::find<FrmXIMU>());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static void clearLocal() {
        GetData().DBExec(QStringLiteral("DELETE FROM XIMU"));
        GetData().DBExec(QStringLiteral("DELETE FROM FUWU"));
    }
    static qint64 localRid(const QString& table) {
        const auto rows = localRows(table, "R_ID");
        return rows.size() == 1 ? rows[0][0].toLongLong() : -1;
    }
};

TEST_F(OfflineEditorTest, ListsTheEnterprisesLocalRowsAndShowsTheFirst) {
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        const qint64 first = addLocalRow(k.table, 3, " N-1 ", " 茶叶 ", 0, "红,");
        addLocalRow(k.table, 5, "N-X", "别家的");
        const qint64 second = addLocalRow(k.table, 3, "N-2", "瓷器", 77);
        GetData().DBExec(QStringLiteral("UPDATE %1 SET NOTH=0 WHERE id=?").arg(k.table), {second});
        QWidget* w = openOffline(k.service);

        EXPECT_EQ(w->windowTitle(), k.service ? "服务登记(本地)" : "商品登记(本地)");
        QTreeWidget* v = list(w);
        ASSERT_EQ(v->topLevelItemCount(), 2);
        EXPECT_EQ(v->headerItem()->text(0), "商品名称");
        EXPECT_EQ(KeyedItems::key(v->topLevelItem(0)), QString::number(first) + " ID");
        EXPECT_EQ(KeyedItems::key(v->topLevelItem(1)), QString::number(second) + " ID");
        EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(v->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // The first row is shown, trimmed of blanks.
        EXPECT_EQ(text(w, 0), "N-1");
        EXPECT_EQ(text(w, 1), "茶叶");
        EXPECT_EQ(text(w, 2), "12.5");
        EXPECT_EQ(text(w, 3), "18.50");
        EXPECT_EQ(text(w, 9), "红,");
        EXPECT_TRUE(action(w, "Save")->isEnabled());
        EXPECT_EQ(action(w, "Print") != nullptr, !k.service);

        clickRow(w, 1);
        EXPECT_EQ(text(w, 1), "瓷器");
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    }
}

TEST_F(OfflineEditorTest, WithoutLocalRowsSaveWaitsForAdd) {
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        QWidget* w = openOffline(k.service);
        EXPECT_EQ(list(w)->topLevelItemCount(), 0);
        EXPECT_FALSE(action(w, "Save")->isEnabled());
        clickTool(w, "Add");
        EXPECT_TRUE(action(w, "Save")->isEnabled());
        EXPECT_EQ(text(w, 0), "NO");
        EXPECT_EQ(text(w, 1), k.service ? "新添服务" : "新添商品");
        EXPECT_EQ(text(w, 2), "0");
        EXPECT_EQ(text(w, 3), "");
        QTreeWidgetItem* added = list(w)->topLevelItem(0);
        EXPECT_EQ(KeyedItems::key(added), "");
        EXPECT_EQ(added->checkState(0), Qt::Checked);

        replaceText(w, 1, "  新茶 ");
        clickTool(w, "Save");
        EXPECT_EQ(status(w), "本地保存成功！！！");
        // The new row's key, and the item's text as typed; the row's name trimmed.
        const auto rows = localRows(k.table, "id, QIYE_ID, qiye, R_ID, XIMU_NO, XIMU, NOTH");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(KeyedItems::key(added), QString::number(rows[0][0].toLongLong()) + " ID");
        EXPECT_EQ(added->text(0), "  新茶 ");
        EXPECT_EQ(rows[0][1], qint64(3));
        EXPECT_EQ(rows[0][2], "禾木商行");
        EXPECT_EQ(rows[0][3], qint64(0));
        EXPECT_EQ(rows[0][4], "NO");
        EXPECT_EQ(rows[0][5], "新茶");
        EXPECT_EQ(rows[0][6], qint64(1));
        EXPECT_TRUE(service.requests().isEmpty());

        // Saved again: the same row.
        replaceText(w, 0, "N-9");
        clickTool(w, "Save");
        EXPECT_EQ(localRows(k.table, "XIMU_NO"), QList<QVariantList>({{"N-9"}}));
        EXPECT_TRUE(w->close());
    }
}

// The states of a product: new, stored locally, uploaded; and the uploads that fail.
TEST_F(OfflineEditorTest, SaveStatesFromOfflineToUploaded) {
    struct Step {
        const char* name;
        bool online;
        QString reply;       // the update's reply page; empty: nothing is sent
        QString status;      // the status bar afterwards
        QString stother;     // what the update named; empty: no update
        qint64 rid;          // R_ID afterwards
    };
    const QString noTable = "<html><body>busy</body></html>";
    const QString noRows = "<table></table>";
    const QString zero = StandInService::tableHtml({{"0"}});
    const QString empty = StandInService::tableHtml({{""}});
    const QString id501 = StandInService::tableHtml({{"501"}});
    const Step steps[] = {
        {"a new row saved offline", false, {}, "本地保存成功！！！", {}, 0},
        {"online, a reply without a table", true, noTable, "网络保存失败！！！", "id=0 and qiye_id=4711", 0},
        {"a retry, a table without rows", true, noRows, "网络保存失败！！！", "id=0 and qiye_id=4711", 0},
        {"the first upload", true, id501, "网络保存成功！！！", "id=0 and qiye_id=4711", 501},
        {"saved again", true, id501, "网络保存成功！！！", "id=501 and qiye_id=4711", 501},
        {"a reply id 0", true, zero, "网络保存失败！！！", "id=501 and qiye_id=4711", 501},
        {"an empty reply id", true, empty, "网络保存失败！！！", "id=501 and qiye_id=4711", 501},
        {"no table again", true, noTable, "网络保存失败！！！", "id=501 and qiye_id=4711", 501},
        {"the retry names the same product", true, id501, "网络保存成功！！！", "id=501 and qiye_id=4711", 501},
        {"offline again", false, {}, "本地保存成功！！！", {}, 501},
    };
    clearLocal();
    QWidget* w = openOffline(false);
    clickTool(w, "Add");
    replaceText(w, 1, "白瓷杯");
    replaceText(w, 3, "15.00");
    replaceText(w, 8, "景德镇");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        service.clearRequests();
        App::Login.OnlineMode = s.online ? 1 : 0;
        if (!s.reply.isEmpty()) service.reply(UpdatePage, s.reply);
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(status(w), s.status);
        EXPECT_EQ(localRid("XIMU"), s.rid);
        const auto ups = updates();
        if (s.stother.isEmpty()) {
            EXPECT_TRUE(service.requests().isEmpty());
            continue;
        }
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(ups[0].value("stother"), s.stother);
        const bool uploaded = s.status == "网络保存成功！！！";
        const auto ps = posts();
        ASSERT_EQ(ps.size(), uploaded ? 1 : 0);
        if (uploaded) {
            EXPECT_EQ(ps[0].formValue("stother"), "id=501 and qiye_id=4711");
            EXPECT_EQ(ps[0].formValue("JISH"), "景德镇");
            EXPECT_EQ(ps[0].formValue("stable"), "ximu");
            for (const auto& [name, value] : ps[0].form) EXPECT_NE(name, "structn");
        }
        // The local save came first: the window holds no unsaved edit.
        EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
    }
    // One local row throughout, its market price as typed.
    EXPECT_EQ(localRows("XIMU", "XIMU, ZHKO"), QList<QVariantList>({{"白瓷杯", "15.00"}}));
}

TEST_F(OfflineEditorTest, TheUploadSendsTheBoxesAsTheyStand) {
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        const qint64 id = addLocalRow(k.table, 3, "N-1", "茶叶", 88, "红,大,");
        GetData().DBExec(QStringLiteral("UPDATE %1 SET NOTH=0 WHERE id=?").arg(k.table), {id});
        if (!k.service) GetData().DBExec("UPDATE XIMU SET LEBI_ID=7, LEBI='茶' WHERE id=?", {id});
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(k.service);
        replaceText(w, 1, " 新茶 ");
        service.reply(UpdatePage, StandInService::tableHtml({{"88"}}));
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(status(w), "网络保存成功！！！");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1) << QString(ups[0].rawQuery).toStdString();
        const QStringList names = k.service
                                      ? QStringList{"stable", "structn", "stother", "QIYE_ID", "QIYE", "XIMU_NO", "XIMU",
                                                    "JIGEX", "ZHKO", "NOTH"}
                                      : QStringList{"stable", "structn", "stother", "QIYE_ID", "QIYE", "XIMU_NO", "XIMU",
                                                    "JIGEX", "ZHKO", "LEBI_ID", "LEBI", "SHXI", "NOTH"};
        EXPECT_EQ(ups[0].names(), names);
        EXPECT_EQ(ups[0].value("stable"), k.serverTable);
        EXPECT_EQ(ups[0].value("structn"), "18");
        EXPECT_EQ(ups[0].value("stother"), "id=88 and qiye_id=4711");
        EXPECT_EQ(ups[0].value("QIYE_ID"), "4711");
        EXPECT_EQ(ups[0].value("QIYE"), "禾木商行");
        EXPECT_EQ(ups[0].value("XIMU"), " 新茶 ");
        EXPECT_EQ(ups[0].value("JIGEX"), "12.5");
        EXPECT_EQ(ups[0].value("ZHKO"), "18.50");
        EXPECT_EQ(ups[0].value("NOTH"), "False");
        if (!k.service) {
            EXPECT_EQ(ups[0].value("LEBI_ID"), "7");
            EXPECT_EQ(ups[0].value("LEBI"), "茶");
            EXPECT_EQ(ups[0].value("SHXI"), "红,大,");
        }
        // The service's attribute values are never stored or sent, and survive the save.
        EXPECT_EQ(localRows(k.table, "XIMU, SHXI, R_ID"), QList<QVariantList>({{"新茶", "红,大,", qint64(88)}}));
        EXPECT_TRUE(w->close());
    }
}

// A row's R_ID is an id of the database it was uploaded to (or copied from). 保存 sends a row
// never uploaded, or one of the window's server, to the window's server, which then records its
// database; a row of another server's database is stored here and not sent (there the id names
// another row), and a box names the server it belongs to.
TEST_F(OfflineEditorTest, ARowIsUploadedOnlyToTheDatabaseItsServerIdBelongsTo) {
    const QString own = ServerDatabase::Of(App::Addressing);
    ASSERT_EQ(own, ServerDatabase::Central());
    const QString shop = QStringLiteral("www.shop.com:80/shop");
    struct Case {
        const char* name;
        bool online;
        qint64 serverId;
        QString database;   // of the row before the save
        QString stother;    // the update; empty: nothing is sent
        QString status;
        QString belongsTo;  // the server the box names; empty: no box
        qint64 serverIdAfter;
        QString databaseAfter;
    };
    const Case cases[] = {
        {"never uploaded", true, 0, {}, "id=0 and qiye_id=4711", "网络保存成功！！！", {}, 88, own},
        {"uploaded to the window's server", true, 88, own, "id=88 and qiye_id=4711", "网络保存成功！！！", {}, 88, own},
        {"of the site host's database", true, 7, shop, {}, "本地保存成功！！！", "服务器 www.shop.com/shop", 7, shop},
        {"of another user's folder on the demonstration host", true, 7, "demo.example:80/1002", {},
         "本地保存成功！！！", "服务器 demo.example/1002", 7, "demo.example:80/1002"},
        {"of another database, saved offline", false, 7, shop, {}, "本地保存成功！！！", {}, 7, shop},
    };
    // The local database stays open throughout, as the running program keeps it (its message
    // window holds it): what a save writes is what the file holds, not mended by a later open.
    const GetData open;
    for (const OfflineKind& k : BothOffline) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            clearLocal();
            const qint64 id = addLocalRow(k.table, 3, "N-1", "茶叶");
            GetData().DBExec(QStringLiteral("UPDATE %1 SET R_ID=?, R_DB=? WHERE id=?").arg(k.table),
                             {c.serverId, c.database.isEmpty() ? QVariant() : QVariant(c.database), id});
            App::Login.OnlineMode = c.online ? 1 : 0;
            QWidget* w = openOffline(k.service);
            replaceText(w, 1, "新茶");
            service.reply(UpdatePage, StandInService::tableHtml({{"88"}}));
            if (!c.belongsTo.isEmpty()) DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Save");
            waitForTransfers();

            EXPECT_EQ(status(w), c.status);
            const auto ups = updates();
            if (c.stother.isEmpty()) {
                EXPECT_TRUE(service.requests().isEmpty());
            } else {
                ASSERT_EQ(ups.size(), 1);
                EXPECT_EQ(ups[0].value("stother"), c.stother);
                EXPECT_EQ(posts().size(), 1);
            }
            const QStringList boxes = DialogScript::shownTexts();
            if (c.belongsTo.isEmpty()) {
                EXPECT_TRUE(boxes.isEmpty());
            } else {
                const QString item = k.service ? QStringLiteral("服务") : QStringLiteral("商品");
                EXPECT_EQ(boxes, QStringList({OfflineCatalogueEditor::OtherServerMessage(item, c.belongsTo,
                                                                                         QStringLiteral("中心服务器"))}));
            }
            // The edit is stored in either case; the row keeps the id and database it holds.
            EXPECT_EQ(localRows(k.table, "XIMU, R_ID, R_DB"),
                      QList<QVariantList>({{"新茶", c.serverIdAfter, c.databaseAfter}}));
            EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
            EXPECT_TRUE(w->close());
        }
    }
}

TEST_F(OfflineEditorTest, AFailedIntroductionPostFailsTheUpload) {
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        addLocalRow(k.table, 3, "N-1", "茶叶");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(k.service);
        replaceText(w, 8, "新介绍");
        service.reply(UpdatePage, StandInService::tableHtml({{"640"}}));
        service.refuse(UpdatePage, "POST");
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(status(w), "网络保存失败！！！");
        ASSERT_EQ(posts().size(), 1);
        // The product exists on the server now: its id is kept, so the next save changes it.
        EXPECT_EQ(localRid(k.table), 640);
        EXPECT_EQ(localRows(k.table, "JISH"), QList<QVariantList>({{"新介绍"}}));

        // The next save changes that product rather than making a second one.
        service.clearRequests();
        service.reply(UpdatePage, StandInService::tableHtml({{"640"}}));
        replaceText(w, 8, "再介绍");
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(status(w), "网络保存成功！！！");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=640 and qiye_id=4711");
        ASSERT_EQ(posts().size(), 1);
        EXPECT_EQ(posts()[0].formValue("stother"), "id=640 and qiye_id=4711");
        EXPECT_EQ(localRid(k.table), 640);
        EXPECT_TRUE(w->close());
    }
}

// The service took the upload, but the local database cannot keep the id it gave (its journal
// cannot be made by then): the status says why after the upload's failure text, the row keeps
// its R_ID, and no introduction is posted. The local save before it stands.
TEST_F(OfflineEditorTest, AnUploadedIdTheLocalDatabaseCannotKeepIsToldWithItsReason) {
    const QString database = folder.databasePath();
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        addLocalRow(k.table, 3, "N-1", "茶叶");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(k.service);
        replaceText(w, 1, "新名");
        service.reply(UpdatePage, StandInService::tableHtml({{"640"}}));
        // The journal's name is taken while the service answers the upload.
        service.hold(UpdatePage, "GET");
        service.whenHeld(UpdatePage, [this, &database] {
            EXPECT_TRUE(QFile::link(dir.filePath("gone/journal"), database + "-journal"));
            service.release(UpdatePage);
        });
        {
            // The connections stay open meanwhile, as in the program.
            const GetData kept;
            clickTool(w, "Save");
            waitForTransfers();
        }
        QFile::remove(database + "-journal");
        EXPECT_EQ(status(w).toStdString(),
                  ("网络保存失败！！！ " + QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1").arg(database))
                      .toStdString());
        EXPECT_EQ(updates().size(), 1);
        EXPECT_TRUE(posts().isEmpty());
        EXPECT_EQ(localRows(k.table, "XIMU, R_ID"), QList<QVariantList>({{"新名", qint64(0)}}));
        EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
        EXPECT_TRUE(w->close());
    }
}

TEST_F(OfflineEditorTest, ATextGbkCannotCarryIsStoredLocallyButNotSent) {
    const QString emoji = QStringLiteral("\U0001F600");
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        addLocalRow(k.table, 3, "N-1", "茶叶");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(k.service);
        commit(box(w, 1), "笑" + emoji);
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Save");
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"“名称”中的字符“" + emoji + "”无法保存到服务器，请修改后再保存。"}));
        EXPECT_EQ(status(w), "网络保存失败！！！");
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(localRows(k.table, "XIMU, R_ID"), QList<QVariantList>({{"茶叶笑" + emoji, qint64(0)}}));
        EXPECT_TRUE(w->close());
        DialogScript::reset();
    }
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: the
// upload is refused in a box that names the field as 企业信息 labels it and says that it is
// changed there; the local save stands, nothing goes to the service.
TEST_F(OfflineEditorTest, AnOwnNameGbkCannotCarryIsNamedAsEnterpriseInfoNamesItAndNotSent) {
    App::Login.QiyeName = QStringLiteral("演示商贸®有限公司");
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        clearLocal();
        addLocalRow(k.table, 3, "N-1", "茶叶");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(k.service);
        commit(box(w, 1), "新");
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Save");
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"}));
        EXPECT_EQ(status(w), "网络保存失败！！！");
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(localRows(k.table, "XIMU, R_ID"), QList<QVariantList>({{"茶叶新", qint64(0)}}));
        EXPECT_TRUE(w->close());
        DialogScript::reset();
    }
}

TEST_F(OfflineEditorTest, TheServiceEditorSavesOnlyAChange) {
    clearLocal();
    addLocalRow("FUWU", 3, "S-1", "保洁", 0, "周末,");
    App::Login.OnlineMode = 1;
    QWidget* w = openOffline(true);
    clickTool(w, "Save");
    EXPECT_EQ(status(w), "");
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(localRows("FUWU", "XIMU"), QList<QVariantList>({{"保洁"}}));

    // A tick is a change.
    tickRow(w, 0);
    EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
    service.reply(UpdatePage, StandInService::tableHtml({{"31"}}));
    clickTool(w, "Save");
    waitForTransfers();
    EXPECT_EQ(status(w), "网络保存成功！！！");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("NOTH"), "False");
    EXPECT_EQ(localRows("FUWU", "NOTH, R_ID, SHXI"), QList<QVariantList>({{qint64(0), qint64(31), "周末,"}}));
}

TEST_F(OfflineEditorTest, TheClosingQuestionSavesLocallyOnly) {
    enum class Answer { Yes, No, Cancel };
    struct Case {
        const char* name;
        Answer answer;
        bool priceRefused; // the local table refuses the typed price
        bool closes;
        QString status;
        QString stored; // the row's name afterwards
    };
    const Case cases[] = {
        {"Yes, stored", Answer::Yes, false, true, "保存成功！！！", "新名"},
        {"Yes, refused", Answer::Yes, true, false, "保存失败！！！" + Refused, "茶叶"},
        {"No", Answer::No, false, true, "", "茶叶"},
        {"Cancel", Answer::Cancel, false, false, "", "茶叶"},
    };
    useMdiArea();
    for (const OfflineKind& k : BothOffline) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            clearLocal();
            DialogScript::reset();
            service.clearRequests();
            addLocalRow(k.table, 3, "N-1", "茶叶");
            App::Login.OnlineMode = 1;
            QWidget* w = openOffline(k.service);
            QPointer<QWidget> alive(w);
            replaceText(w, 1, "新名");
            if (c.priceRefused) replaceText(w, 2, "abc");
            DialogScript::expect(c.answer == Answer::Yes ? Dialogs::Yes : c.answer == Answer::No ? Dialogs::No
                                                                                                  : Dialogs::Cancel);
            clickTool(w, "Exit");
            settle();
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
            EXPECT_EQ(alive.isNull(), c.closes);
            if (alive) {
                EXPECT_EQ(status(w), c.status);
                EXPECT_EQ(text(w, 1), "新名");
            }
            EXPECT_EQ(localRows(k.table, "XIMU"), QList<QVariantList>({{c.stored}}));
            // Nothing is uploaded, online as it is.
            EXPECT_TRUE(service.requests().isEmpty());
            if (alive) {
                DialogScript::expect(Dialogs::No);
                EXPECT_TRUE(w->close());
            }
            settle();
        }
    }
}

// A local save the database cannot write: on a full disk (the file cannot grow), or where the
// journal that keeps a write whole cannot be made (a folder the user may not write, or a folder
// in the way of the journal's name). Whichever way the save was asked for, the status says why
// after the failure text; nothing of the save is in the file, nothing is uploaded, the typed
// values stay in the window and it stays modified. With the obstacle gone, 保存 stores them.
TEST_F(OfflineEditorTest, ALocalSaveTheDatabaseCannotWriteSaysWhyAndKeepsTheTypedValues) {
    enum class Obstacle { FullDisk, LinkOnTheJournal, FolderOnTheJournal, FolderNotWritable };
    enum class Path { Save, ClosingYes, Print };
    struct Case {
        const char* name;
        Obstacle obstacle;
        QString reason; // the database's reason as the status tells it; %1: the database's path
    };
    const Case cases[] = {
        {"a full disk", Obstacle::FullDisk, QStringLiteral("磁盘空间不足，无法写入数据库：%1")},
        {"a link on the journal's name to a folder that is not there", Obstacle::LinkOnTheJournal,
         QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1")},
        {"a folder on the journal's name", Obstacle::FolderOnTheJournal, QStringLiteral("读写磁盘出错，数据库未能读写：%1")},
        // The file may be written, its folder not: the journal cannot be made there.
        {"a folder the user may not write", Obstacle::FolderNotWritable,
         QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1")},
    };
    struct PathCase {
        const char* name;
        Path path;
        bool newItem; // the item 增加 made, not the listed row
        QString failed;
    };
    const PathCase paths[] = {
        {"保存", Path::Save, false, "本地保存失败！！！"},
        {"保存 of a new item", Path::Save, true, "本地保存失败！！！"},
        {"the closing question's Yes", Path::ClosingYes, false, "保存失败！！！"},
        {"打印", Path::Print, false, "保存失败！！！"},
    };
    const QString database = folder.databasePath();
    const QString longIntro = QStringLiteral("景德镇白瓷，").repeated(20000); // far more than the file's free room
    useMdiArea();
    for (const OfflineKind& k : BothOffline) {
        for (const Case& c : cases) {
            for (const PathCase& p : paths) {
                if (p.path == Path::Print && k.service) continue; // the service editor prints nothing
                SCOPED_TRACE(std::string(k.name) + ", " + c.name + ", " + p.name);
                clearLocal();
                addLocalRow(k.table, 3, "N-1", "茶叶");
                // The file holds no free room of earlier cases: the long introduction must grow it.
                GetData::LocalConnection()->Execute(QStringLiteral("VACUUM"));
                App::Login.OnlineMode = 1;
                QWidget* w = openOffline(k.service);
                QPointer<QWidget> alive(w);
                if (p.newItem) clickTool(w, "Add");
                replaceText(w, 1, "新名");
                // The long introduction pasted, as a user puts in a text that long.
                QApplication::clipboard()->setText(longIntro);
                box(w, 8)->setFocus();
                QTest::keyClick(box(w, 8), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box(w, 8), Qt::Key_V, Qt::ControlModifier);
                ASSERT_EQ(text(w, 8), longIntro);
                const QList<QVariantList> before = localRows(k.table, "id, XIMU, JISH");

                {
                    // The connections stay open meanwhile, as in the program, where the message
                    // window keeps its access object for the whole run.
                    const GetData kept;
                    std::optional<FileSizeLimit> full;
                    std::optional<OrdinaryUser> user;
                    switch (c.obstacle) {
                    case Obstacle::FullDisk:
                        full.emplace(static_cast<rlim_t>(QFileInfo(database).size()));
                        break;
                    case Obstacle::LinkOnTheJournal:
                        ASSERT_TRUE(QFile::link(dir.filePath("gone/journal"), database + "-journal"));
                        break;
                    case Obstacle::FolderOnTheJournal:
                        ASSERT_TRUE(QDir().mkdir(database + "-journal"));
                        break;
                    case Obstacle::FolderNotWritable:
                        OrdinaryUser::setMode(folder.path(), 0555);
                        OrdinaryUser::setMode(database, 0666);
                        user.emplace();
                        break;
                    }
                    switch (p.path) {
                    case Path::Save:
                        clickTool(w, "Save");
                        break;
                    case Path::ClosingYes:
                        DialogScript::expect(Dialogs::Yes);
                        clickTool(w, "Exit");
                        settle();
                        break;
                    case Path::Print:
                        // A folder on the journal's name keeps the list from being read too: the
                        // print tells that in its boxes.
                        if (c.obstacle == Obstacle::FolderOnTheJournal) {
                            DialogScript::expect(Dialogs::Ok);
                            DialogScript::expect(Dialogs::Ok);
                        }
                        clickTool(w, "Print");
                        break;
                    }
                    waitForTransfers();
                }
                QFile::remove(database + "-journal");
                QDir().rmdir(database + "-journal");
                OrdinaryUser::setMode(folder.path(), 0700);
                closeReportPreviews();

                ASSERT_TRUE(alive) << "a failed save closed the window";
                if (p.path == Path::Print && c.obstacle == Obstacle::FolderOnTheJournal) {
                    EXPECT_EQ(DialogScript::shownTexts(),
                              QStringList({"网络锁定失败，操作无效",
                                           QString::number(DbError::EFail) + ": " + c.reason.arg(database)}));
                }
                EXPECT_EQ(status(w).toStdString(), (p.failed + " " + c.reason.arg(database)).toStdString());
                // The bar cuts a text wider than itself off (a longer path than this one runs past
                // it): its tooltip holds the text whole.
                EXPECT_EQ(w->findChild<QStatusBar*>("StatusBar1")->toolTip(), status(w));
                EXPECT_TRUE(service.requests().isEmpty());
                EXPECT_EQ(localRows(k.table, "id, XIMU, JISH"), before);
                // A new item stays without a row of its own.
                if (p.newItem) {
                    EXPECT_TRUE(KeyedItems::key(list(w)->currentItem()).isEmpty());
                }
                EXPECT_EQ(text(w, 1), "新名");
                EXPECT_EQ(text(w, 8), longIntro);
                EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());

                // Room again: the typed values are stored.
                App::Login.OnlineMode = 0;
                clickTool(w, "Save");
                EXPECT_EQ(status(w), "本地保存成功！！！");
                const QList<QVariantList> stored = {{"新名", longIntro}};
                EXPECT_EQ(localRows(k.table, "XIMU, JISH"),
                          p.newItem ? QList<QVariantList>({{"茶叶", "介绍"}}) + stored : stored);
                EXPECT_EQ(list(w)->topLevelItemCount(), p.newItem ? 2 : 1);
                EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
                EXPECT_TRUE(w->close());
                settle();
            }
        }
    }
}

// Another program holds the database's lock while the user clicks or ticks the second row: the
// row cannot be read. The user is told, the boxes keep nothing of the first row, and nothing can
// be saved into the second row (locally or on the server) until it is shown whole.
TEST_F(OfflineEditorTest, ARowThatCannotBeReadIsToldAndTakesNoValuesOfTheRowShownBefore) {
    enum class Way { Click, Tick };
    const std::pair<const char*, Way> ways[] = {{"a click", Way::Click}, {"a tick", Way::Tick}};
    const QString columns = "id, XIMU_NO, XIMU, JIGEX, ZHKO, JISH, SHXI, NOTH, R_ID";
    App::Login.OnlineMode = 1;
    for (const OfflineKind& k : BothOffline) {
        for (const auto& [wayName, way] : ways) {
            SCOPED_TRACE(std::string(k.name) + ", " + wayName);
            clearLocal();
            addLocalRow(k.table, 3, "N-1", "茶叶", 0, "红,");
            const qint64 second = addLocalRow(k.table, 3, "N-2", "瓷器", 0, "蓝,");
            GetData().DBExec(QStringLiteral("UPDATE %1 SET JIGEX=30, ZHKO='35', JISH='瓷器介绍' WHERE id=?").arg(k.table),
                             {second});
            QWidget* w = openOffline(k.service);
            ASSERT_EQ(text(w, 1), "茶叶");
            const QList<QVariantList> stored = localRows(k.table, columns);
            {
                // The program's connections stay open meanwhile.
                const GetData kept;
                LockHolder other(folder.databasePath());
                DialogScript::expect(Dialogs::Ok);
                DialogScript::expect(Dialogs::Ok);
                if (way == Way::Click) clickRow(w, 1);
                else tickRow(w, 1);
            }
            EXPECT_EQ(DialogScript::shownTexts(),
                      QStringList({"网络锁定失败，操作无效",
                                   QString::number(DbError::EFail) + ": 数据库正被另一个程序锁定"}));
            for (const int b : {0, 1, 2, 3, 8, 9}) EXPECT_EQ(text(w, b), "") << b;
            EXPECT_FALSE(action(w, "Save")->isEnabled());
            EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
            // A tick that could not be saved with the row goes back.
            EXPECT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Checked);

            clickTool(w, "Save");
            waitForTransfers();
            EXPECT_EQ(localRows(k.table, columns), stored);
            EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());

            // Read again, the row shows its own values and can be saved.
            clickRow(w, 1);
            EXPECT_EQ(text(w, 0), "N-2");
            EXPECT_EQ(text(w, 1), "瓷器");
            EXPECT_EQ(text(w, 2), "30");
            EXPECT_EQ(text(w, 8), "瓷器介绍");
            EXPECT_EQ(text(w, 9), "蓝,");
            EXPECT_TRUE(action(w, "Save")->isEnabled());
            EXPECT_EQ(DialogScript::shownTexts().size(), 2);
            // Nothing is left to save: closing asks nothing.
            EXPECT_TRUE(w->close());
            settle();
        }
    }
}

TEST_F(OfflineEditorTest, TheMarketPriceMustBeANumber) {
    clearLocal();
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        QWidget* w = openOffline(k.service);
        clickTool(w, "Add");
        w->activateWindow();
        // The market price of a new item is empty, which is no number; the service's discount
        // takes any text.
        box(w, 3)->setFocus(Qt::TabFocusReason);
        if (!k.service) DialogScript::expect(Dialogs::Ok);
        box(w, 0)->setFocus(Qt::TabFocusReason);
        if (k.service) {
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join("|").toStdString();
            EXPECT_EQ(QApplication::focusWidget(), box(w, 0));
        } else {
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({"必须是数值,请重新输入"}));
            EXPECT_EQ(QApplication::focusWidget(), box(w, 3));
        }
        DialogScript::reset();
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
}

TEST_F(OfflineEditorTest, PrintStoresUnsavedEditsLocallyThenShowsTheList) {
    clearLocal();
    addLocalRow("XIMU", 3, "N-1", "茶叶");
    App::Login.OnlineMode = 1;
    QWidget* w = openOffline(false);
    replaceText(w, 1, "龙井");
    clickTool(w, "Print");
    EXPECT_EQ(status(w), "保存成功！！！");
    EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
    EXPECT_EQ(localRows("XIMU", "XIMU, R_ID"), QList<QVariantList>({{"龙井", qint64(0)}}));
    EXPECT_TRUE(service.requests().isEmpty());

    const QList<QPrintPreviewDialog*> previews = shownReportPreviews();
    ASSERT_EQ(previews.size(), 1);
    QPrintPreviewDialog* preview = previews[0];
    EXPECT_EQ(preview->windowTitle(), "商品目录单");
    // The list holds the row as just saved.
    const QString printed = previewPages(preview, dir.filePath("list.pdf")).join('\f');
    EXPECT_TRUE(printed.contains("龙井"));
    EXPECT_FALSE(printed.contains("茶叶"));
    EXPECT_FALSE(preview->windowIcon().isNull());
    EXPECT_FALSE(preview->isModal());
    // The editor goes on working while the preview is open.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The boxes' texts go into the local table as typed; the table decides what it takes: a price is
// a number or empty, the market price or discount any text.
TEST_F(OfflineEditorTest, TheLocalTableDecidesWhatTheBoxesMayHold) {
    struct Case {
        const char* name;
        int box;
        QString typed;
        QString status;
        QVariant stored; // null: the row keeps what it had
    };
    const QList<Case> cases = {
        {"a price in words", 2, "十元", "本地保存失败！！！" + Refused, {}},
        {"an empty price", 2, "", "网络保存成功！！！", ""},
        {"a price", 2, "8.5", "网络保存成功！！！", 8.5},
        {"a discount in words", 3, "九折", "网络保存成功！！！", "九折"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLocal();
        addLocalRow("FUWU", 3, "S-1", "保洁");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(true);
        replaceText(w, c.box, c.typed);
        service.reply(UpdatePage, StandInService::tableHtml({{"52"}}));
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(status(w), c.status);
        const auto rows = localRows("FUWU", c.box == 2 ? "JIGEX" : "ZHKO");
        ASSERT_EQ(rows.size(), 1);
        if (c.stored.isNull()) {
            // A refused local save sends nothing, and the edits stay unsaved.
            EXPECT_EQ(rows[0][0], 12.5);
            EXPECT_TRUE(service.requests().isEmpty());
            EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
            DialogScript::expect(Dialogs::No);
        } else {
            EXPECT_EQ(rows[0][0], c.stored);
            ASSERT_EQ(updates().size(), 1);
            EXPECT_EQ(updates()[0].value(c.box == 2 ? "JIGEX" : "ZHKO"), c.typed);
        }
        EXPECT_TRUE(w->close());
    }
}

// A price too large for a number ("1e309") would be kept as an infinity, a value the box never
// showed: the local save refuses it with a box, whichever way the save is asked for, and nothing
// is stored or sent. The largest prices a number holds are stored.
TEST_F(OfflineEditorTest, APriceTooLargeForANumberIsRefusedWithABox) {
    const QString outOfRange = QStringLiteral("数值超出范围,请重新输入");
    struct Case {
        const char* name;
        QString typed;
        QVariant stored; // null: refused
    };
    const QList<Case> cases = {
        {"1e309", "1e309", {}},
        {"below the negative limit", "-1e309", {}},
        {"blanks and a capital E", " 1E400 ", {}},
        {"four hundred digits", QString(400, QLatin1Char('9')), {}},
        {"the largest power of ten", "1e308", 1e308},
    };
    useMdiArea();
    for (const OfflineKind& k : BothOffline) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            clearLocal();
            addLocalRow(k.table, 3, "N-1", "茶叶");
            App::Login.OnlineMode = 1;
            QWidget* w = openOffline(k.service);
            replaceText(w, 2, c.typed);
            service.reply(UpdatePage, StandInService::tableHtml({{"52"}}));
            if (c.stored.isNull()) DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Save");
            waitForTransfers();
            if (!c.stored.isNull()) {
                EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
                EXPECT_EQ(status(w), "网络保存成功！！！");
                EXPECT_EQ(localRows(k.table, "JIGEX"), QList<QVariantList>({{c.stored}}));
                ASSERT_EQ(updates().size(), 1);
                EXPECT_EQ(updates()[0].value("JIGEX"), c.typed);
                EXPECT_TRUE(w->close());
                continue;
            }
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({outOfRange}));
            EXPECT_EQ(status(w), "本地保存失败！！！");
            EXPECT_EQ(QApplication::focusWidget(), box(w, 2));
            EXPECT_EQ(localRows(k.table, "JIGEX"), QList<QVariantList>({{12.5}}));
            EXPECT_TRUE(service.requests().isEmpty());
            EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
            // The row shown again shows what is stored, never an infinity.
            clickRow(w, 0);
            EXPECT_EQ(text(w, 2), "12.5");

            // Yes to the closing question: the same box, the window stays open.
            replaceText(w, 2, c.typed);
            DialogScript::reset();
            DialogScript::expect(Dialogs::Yes);
            DialogScript::expect(Dialogs::Ok);
            QPointer<QWidget> alive(w);
            clickTool(w, "Exit");
            settle();
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("数据尚未保存，是否保存"), outOfRange}));
            ASSERT_TRUE(alive);
            EXPECT_EQ(status(w), "保存失败！！！");
            EXPECT_EQ(localRows(k.table, "JIGEX"), QList<QVariantList>({{12.5}}));
            if (!k.service) {
                // 打印's local save: the same box, and no list.
                DialogScript::reset();
                DialogScript::expect(Dialogs::Ok);
                clickTool(w, "Print");
                EXPECT_EQ(DialogScript::shownTexts(), QStringList({outOfRange}));
                EXPECT_TRUE(shownReportPreviews().isEmpty());
            }
            EXPECT_TRUE(service.requests().isEmpty());
            DialogScript::expect(Dialogs::No);
            EXPECT_TRUE(w->close());
            settle();
        }
    }
}

// A price pasted with a vertical tab or a form feed around it (word processors write their line
// breaks so): the table reads the number past them, and the save refuses it as it refuses the
// typed one.
TEST_F(OfflineEditorTest, APastedPriceTooLargeForANumberIsRefusedPastItsBlanks) {
    useMdiArea();
    for (const OfflineKind& k : BothOffline) {
        for (const QString& pasted : {QStringLiteral("\v1e309"), QStringLiteral("\f1e309"), QStringLiteral("\v\f 1e309\v")}) {
            SCOPED_TRACE(std::string(k.name) + ", " + pasted.toUtf8().toPercentEncoding().toStdString());
            clearLocal();
            addLocalRow(k.table, 3, "N-1", "茶叶");
            App::Login.OnlineMode = 1;
            QWidget* w = openOffline(k.service);
            auto* price = qobject_cast<QLineEdit*>(box(w, 2));
            ASSERT_NE(price, nullptr);
            price->setFocus();
            QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(price->text(), pasted);
            DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Save");
            waitForTransfers();
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("数值超出范围,请重新输入")}));
            EXPECT_EQ(status(w), "本地保存失败！！！");
            EXPECT_EQ(localRows(k.table, "JIGEX"), QList<QVariantList>({{12.5}}));
            EXPECT_TRUE(service.requests().isEmpty());
            DialogScript::reset();
            DialogScript::expect(Dialogs::No);
            EXPECT_TRUE(w->close());
            settle();
        }
    }
}

TEST_F(OfflineEditorTest, PrintAfterARefusedLocalSaveStillShowsTheList) {
    clearLocal();
    addLocalRow("XIMU", 3, "N-1", "茶叶");
    QWidget* w = openOffline(false);
    replaceText(w, 1, "龙井");
    replaceText(w, 2, "十元"); // the local table takes no price in words
    clickTool(w, "Print");
    EXPECT_EQ(status(w), "保存失败！！！" + Refused);
    EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
    EXPECT_EQ(localRows("XIMU", "XIMU, JIGEX"), QList<QVariantList>({{"茶叶", 12.5}}));
    // The list shows what is stored.
    const QList<QPrintPreviewDialog*> previews = shownReportPreviews();
    ASSERT_EQ(previews.size(), 1);
    const QString printed = previewPages(previews[0], dir.filePath("list.pdf")).join('\f');
    EXPECT_TRUE(printed.contains("茶叶"));
    EXPECT_FALSE(printed.contains("龙井"));
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
}

TEST_F(OfflineEditorTest, PrintAfterAnotherLoginStoresAndShowsNothing) {
    clearLocal();
    addLocalRow("XIMU", 3, "N-1", "茶叶");
    QWidget* w = openOffline(false);
    replaceText(w, 1, "龙井");
    // Another enterprise's local row logs in meanwhile.
    App::Login.LocalQiyeId += 1;
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Print");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")}));
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
    EXPECT_EQ(localRows("XIMU", "XIMU"), QList<QVariantList>({{"茶叶"}}));
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    App::Login.LocalQiyeId -= 1;
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
}

TEST_F(OfflineEditorTest, EachPrintShowsTheNewListInTheOnePreview) {
    clearLocal();
    addLocalRow("XIMU", 3, "N-1", "茶叶");
    QWidget* w = openOffline(false);
    clickTool(w, "Print");
    ASSERT_EQ(shownReportPreviews().size(), 1);
    QPointer<QPrintPreviewDialog> first = shownReportPreviews()[0];
    EXPECT_TRUE(previewPages(first, dir.filePath("first.pdf")).join('\f').contains("茶叶"));

    replaceText(w, 1, "龙井");
    clickTool(w, "Print");
    EXPECT_EQ(status(w), "保存成功！！！");
    const QList<QPrintPreviewDialog*> previews = shownReportPreviews();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0], first.data());
    EXPECT_FALSE(previews[0]->isModal());
    const QString printed = previewPages(previews[0], dir.filePath("second.pdf")).join('\f');
    EXPECT_TRUE(printed.contains("龙井"));
    EXPECT_FALSE(printed.contains("茶叶"));

    // Once the preview is closed, the next print opens one again.
    first->close();
    settle();
    EXPECT_TRUE(first.isNull());
    clickTool(w, "Print");
    EXPECT_EQ(shownReportPreviews().size(), 1);
}

// The market price must be a number whichever way the product is saved: 保存, 打印's local save
// and Yes to the closing question. The toolbar takes no focus, so the check runs before the save.
// An empty market price is saved empty (a new product's is), though leaving the empty box is
// refused.
TEST_F(OfflineEditorTest, EverySaveChecksTheMarketPrice) {
    enum class Path { Save, Print, CloseYes };
    struct Case {
        const char* name;
        Path path;
        QString price;
        bool accepted;
        QString status;
    };
    const QList<Case> cases = {
        {"保存, a number", Path::Save, "12", true, "网络保存成功！！！"},
        {"保存, a word", Path::Save, "面议", false, "本地保存失败！！！"},
        {"保存, commas between single digits", Path::Save, "1,2,3", false, "本地保存失败！！！"},
        {"保存, empty", Path::Save, "", true, "网络保存成功！！！"},
        {"打印, a number", Path::Print, "12", true, "保存成功！！！"},
        {"打印, a word", Path::Print, "面议", false, "保存失败！！！"},
        {"打印, empty", Path::Print, "", true, "保存成功！！！"},
        {"Yes on closing, a number", Path::CloseYes, "12", true, ""},
        {"Yes on closing, a word", Path::CloseYes, "面议", false, "保存失败！！！"},
        {"Yes on closing, empty", Path::CloseYes, "", true, ""},
    };
    useMdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLocal();
        closeReportPreviews();
        addLocalRow("XIMU", 3, "N-1", "茶叶");
        App::Login.OnlineMode = 1;
        QWidget* w = openOffline(false);
        QPointer<QWidget> alive(w);
        replaceText(w, 1, "龙井");
        replaceText(w, 3, c.price);
        service.reply(UpdatePage, StandInService::tableHtml({{"70"}}));
        switch (c.path) {
        case Path::Save:
            if (!c.accepted) DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Save");
            break;
        case Path::Print:
            if (!c.accepted) DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Print");
            break;
        case Path::CloseYes:
            DialogScript::expect(Dialogs::Yes);
            if (!c.accepted) DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Exit");
            break;
        }
        waitForTransfers();
        settle();
        QStringList shown;
        if (c.path == Path::CloseYes) shown << Question;
        if (!c.accepted) shown << "必须是数值,请重新输入";
        EXPECT_EQ(DialogScript::shownTexts(), shown);
        if (c.accepted) {
            EXPECT_EQ(localRows("XIMU", "XIMU, ZHKO"), QList<QVariantList>({{"龙井", c.price}}));
            EXPECT_EQ(alive.isNull(), c.path == Path::CloseYes);
            // Only 保存 uploads.
            EXPECT_EQ(updates().size(), c.path == Path::Save ? 1 : 0);
            if (c.path == Path::Save) {
                EXPECT_EQ(updates()[0].value("ZHKO"), c.price);
            }
            EXPECT_EQ(shownReportPreviews().size(), c.path == Path::Print ? 1 : 0);
        } else {
            // Nothing is stored or sent, the window stays open with the edits and the focus in
            // the market price's box, and no list is shown.
            EXPECT_EQ(localRows("XIMU", "XIMU, ZHKO"), QList<QVariantList>({{"茶叶", "18.50"}}));
            EXPECT_TRUE(service.requests().isEmpty());
            EXPECT_TRUE(shownReportPreviews().isEmpty());
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
            EXPECT_EQ(text(w, 3), c.price);
            EXPECT_EQ(box(w, 3)->window()->focusWidget(), box(w, 3));
        }
        if (alive) {
            if (!c.accepted || c.path != Path::CloseYes) {
                EXPECT_EQ(status(w), c.status);
            }
            DialogScript::reset();
            DialogScript::expect(Dialogs::No);
            EXPECT_TRUE(w->close());
        }
        DialogScript::reset();
        service.clearRequests();
        settle();
    }
}

// 增加 then 保存 stores the new item at once, its empty market price (or discount) empty; while
// online it is uploaded with the id 0. Nothing asks for a number.
TEST_F(OfflineEditorTest, AddThenSaveStoresTheNewItemWithItsEmptyBoxes) {
    for (const OfflineKind& k : BothOffline) {
        for (const int online : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + (online ? ", online" : ", offline"));
            clearLocal();
            App::Login.OnlineMode = online;
            QWidget* w = openOffline(k.service);
            ASSERT_EQ(list(w)->topLevelItemCount(), 0);
            ASSERT_FALSE(action(w, "Save")->isEnabled());
            clickTool(w, "Add");
            service.reply(UpdatePage, StandInService::tableHtml({{"61"}}));
            clickTool(w, "Save");
            waitForTransfers();
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join("|").toStdString();
            EXPECT_EQ(status(w), online ? "网络保存成功！！！" : "本地保存成功！！！");
            EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());
            const QString name = k.service ? "新添服务" : "新添商品";
            EXPECT_EQ(localRows(k.table, "XIMU_NO, XIMU, JIGEX, ZHKO, JISH, R_ID"),
                      QList<QVariantList>({{"NO", name, 0.0, "", "", qint64(online ? 61 : 0)}}));
            if (online) {
                ASSERT_EQ(updates().size(), 1);
                EXPECT_EQ(updates()[0].value("stother"), "id=0 and qiye_id=4711");
                EXPECT_EQ(updates()[0].value("ZHKO"), "");
            } else {
                EXPECT_TRUE(service.requests().isEmpty());
            }
            EXPECT_TRUE(w->close());
            settle();
        }
    }
}

// Box 8, the introduction, is labelled like the boxes above it, at its left.
TEST_F(OfflineEditorTest, TheIntroductionBoxHasItsLabel) {
    clearLocal();
    for (const OfflineKind& k : BothOffline) {
        SCOPED_TRACE(k.name);
        QWidget* w = openOffline(k.service);
        // The labels of the boxes above it: 编号, 名称, 价格, 市场价 (优惠), and 类别 for products.
        const int above = k.service ? 4 : 5;
        auto* label = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(above + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("介    绍"));
        EXPECT_TRUE(label->isVisible());
        QWidget* intro = box(w, 8);
        auto* pane = w->findChild<QWidget*>("Picture1");
        const QRect introAt(intro->mapTo(pane, QPoint(0, 0)), intro->size());
        EXPECT_EQ(label->parentWidget(), pane);
        EXPECT_LE(label->geometry().right(), introAt.left());
        EXPECT_LE(std::abs(label->geometry().top() - introAt.top()), Twips::pixels(60));
        // In the column of the labels above it.
        auto* first = w->findChild<QLabel*>("Label1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(label->geometry().left(), first->geometry().left());
        EXPECT_GT(label->geometry().top(), w->findChild<QLabel*>(QStringLiteral("Label%1").arg(above))->geometry().top());
        EXPECT_TRUE(w->close());
        settle();
    }
}
