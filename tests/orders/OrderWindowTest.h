#pragma once
// What the tests of the two order windows between enterprises share: the stand-in service, a
// program folder with its local database, the login, and driving a window's lines and toolbar.
#include "core/AppState.h"
#include "core/ServerDatabase.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "orders/TradeOrderEditor.h"

#include "MdiAreaTest.h"
#include "ProgramFolder.h"
#include "ReportPreviews.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>
#include <QTest>

class OrderWindowTest : public MdiAreaTest {
protected:
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString UpdatePage = QStringLiteral("/link/update.asp");

    void SetUp() override {
        MdiAreaTest::SetUp();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        App::Login.QiyeName = QStringLiteral("绿叶茶庄");
        App::Selection.SelGohuId = 0;
        App::Selection.SelQiyeId = 88;
        App::Selection.SelQiyeName = QStringLiteral("云南茶厂");
        // Every print reads both companies' particulars: the service has them.
        serveCompanies();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    void TearDown() override {
        closeReportPreviews();
        WindowRegistry::unloadAll();
        App::resetState();
        MdiAreaTest::TearDown();
    }

    // The database of the orders' ids on the windows' server, under which a save keeps its
    // local copy.
    static QString ownDatabase() { return ServerDatabase::Of(App::Addressing); }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint cellPoint(TradeOrderEditor* w, int row, int column) {
        QTreeWidgetItem* item = w->ListView1->itemAt(row);
        return w->ListView1->visualRect(w->ListView1->indexFromItem(item, column)).center();
    }
    void click(TradeOrderEditor* w, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w->ListView1->viewport(), button, {}, cellPoint(w, row, column));
    }
    QLineEdit* editor(TradeOrderEditor* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    // Opens the cell's editor, types the text over the selected one, and moves the focus to
    // `next` (by default the order-number box).
    void typeIntoCell(TradeOrderEditor* w, int row, int column, const char* editorName, const QString& text,
                      QWidget* next = nullptr) {
        click(w, row, column);
        QLineEdit* e = editor(w, editorName);
        ASSERT_TRUE(e->isVisible());
        ASSERT_TRUE(e->hasFocus());
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, text);
        (next ? next : w->header->txtFields->box(1))->setFocus();
    }
    void clickTool(TradeOrderEditor* w, const char* key) {
        QTest::mouseClick(w->toolbar()->widgetForAction(w->toolbar()->button(key)), Qt::LeftButton);
    }
    QList<StandInService::Request> updates() const { return service.requestsTo(UpdatePage); }
    static QList<QVariantList> rows(const QString& sql) {
        Recordset rs = GetData().GetXIMU(sql);
        return QList<QVariantList>(rs.snapshotRows().begin(), rs.snapshotRows().end());
    }
    void acceptSave(const QStringList& ids) {
        for (const QString& id : ids) service.queueTable(UpdatePage, {{id}});
    }
    // 打印 in `w`, which shows order 77 "G2002305-1", prints that order although another window
    // chose order 5 meanwhile, whose local copy exists: first before any save, when order 77 has
    // no local copy (no document, without a message: the status bar says to save first); then
    // after `edit` and a save that the service accepts with `ids`.
    void expectPrintsItsOwnOrder(TradeOrderEditor* w, const std::function<void()>& edit, const QStringList& ids) {
        GetData().DBExec(QStringLiteral("INSERT INTO GOHU (R_DB, R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO) "
                                        "VALUES (?, 5, 4711, '绿叶茶庄', 88, '云南茶厂', 'G-OTHER')"),
                    {ownDatabase()});
        App::Selection.SelGohuId = 5;
        clickTool(w, "Print");
        EXPECT_TRUE(shownReportPreviews().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单尚未在本机保存，请先保存再打印");
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        EXPECT_EQ(service.requestsTo(FieldsPage).size(), 4) << "the order's header and lines, then both companies";

        edit();
        acceptSave(ids);
        clickTool(w, "Save");
        ASSERT_FALSE(w->isModified());
        App::Selection.SelGohuId = 5;
        const QString printed = printFrom(w);
        EXPECT_EQ(printed.count(QStringLiteral("商品订货清单")), 1);
        EXPECT_TRUE(printed.contains(QStringLiteral("G2002305-1")));
        EXPECT_FALSE(printed.contains(QStringLiteral("G-OTHER")));
    }
    // What a login leaves of the login state: enterprise `id` logged in (0: a refused login,
    // which leaves nobody).
    static void logInAs(qint64 id, const QString& userNo, const QString& name) {
        App::Login.QiyeId = id;
        App::Login.LocalQiyeId = 0;
        App::Login.UserNo = id == 0 ? App::Login.UserNo : userNo;
        App::Login.QiyeName = id == 0 ? App::Login.QiyeName : name;
    }
    // The three enterprises' particulars on the service: the own one (4711), the partner (88)
    // and 7, which logs in meanwhile.
    void serveCompanies() {
        service.replyTableWhen(FieldsPage, "STOTHER", "id=4711",
                               {{"绿叶茶庄", "茶城路1号", "650000", "0871-1", "李四", "农行", "6228", "TAX-4711"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=88",
                               {{"云南茶厂", "普洱路8号", "665000", "0879-1", "王五", "工行", "9558", "TAX-88"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=7",
                               {{"第三商贸公司", "第三路3号", "300003", "030-3", "赵六", "建行", "6333", "TAX-7"}});
    }
    // 打印 in an order window opened by `open` (order 77, of which this computer keeps a copy)
    // after a login as enterprise 7, or a refused login, with the window unchanged and after
    // `edit`: one box says why, as the editors' saves say it, and nothing is saved, asked for or
    // shown.
    void expectPrintRefusedAfterAnotherLogin(const std::function<TradeOrderEditor*()>& open,
                                             const std::function<void(TradeOrderEditor*)>& edit) {
        const struct {
            const char* what;
            qint64 id;
            QString told;
        } logins[] = {
            {"7 logs in", 7, QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")},
            {"a login is refused", 0, QStringLiteral("尚未登录！请登录后再保存！")},
        };
        serveCompanies();
        GetData().DBExec(QStringLiteral("INSERT INTO GOHU (R_DB, R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO) "
                                        "VALUES (?, 77, 88, '云南茶厂', 4711, '绿叶茶庄', 'G2002305-1')"),
                    {ownDatabase()});
        for (const auto& login : logins) {
            for (const bool unsaved : {false, true}) {
                SCOPED_TRACE(std::string(login.what) + (unsaved ? ", unsaved changes" : ", no changes"));
                closeReportPreviews();
                WindowRegistry::unloadAll();
                settle();
                DialogScript::reset();
                logInAs(4711, QStringLiteral("U4711"), QStringLiteral("绿叶茶庄"));
                TradeOrderEditor* w = open();
                if (unsaved) edit(w);
                ASSERT_EQ(w->isModified(), unsaved);
                service.clearRequests();
                logInAs(login.id, QStringLiteral("U7"), QStringLiteral("第三商贸公司"));
                DialogScript::expect(Dialogs::Ok);
                clickTool(w, "Print");
                EXPECT_EQ(DialogScript::shownTexts(), QStringList({login.told}));
                EXPECT_TRUE(service.requests().isEmpty());
                EXPECT_TRUE(shownReportPreviews().isEmpty());
                EXPECT_EQ(w->isModified(), unsaved);
            }
        }
    }
    // 打印 with unsaved changes (`edit`) in an order window opened by `open`: enterprise 7 logs in
    // while the save of the order's header waits. The save, both companies' particulars and the
    // document are the window's: the own enterprise is asked for as 4711 (the supplier first,
    // then the customer: `asked`), the header is sent with it as `ownIdField`, and 7's
    // particulars print nowhere.
    void expectPrintDuringALoginStaysTheWindows(const std::function<TradeOrderEditor*()>& open,
                                                const std::function<void(TradeOrderEditor*)>& edit,
                                                const QStringList& ids, const QString& ownIdField,
                                                const QStringList& asked) {
        serveCompanies();
        logInAs(4711, QStringLiteral("U4711"), QStringLiteral("绿叶茶庄"));
        TradeOrderEditor* w = open();
        edit(w);
        acceptSave(ids);
        service.clearRequests();
        service.hold(UpdatePage);
        service.whenHeld(UpdatePage, [this] {
            logInAs(7, QStringLiteral("U7"), QStringLiteral("第三商贸公司"));
            service.release(UpdatePage);
        });
        const QString printed = printFrom(w);
        ASSERT_EQ(App::Login.QiyeId, 7);
        EXPECT_FALSE(w->isModified());
        ASSERT_EQ(updates().size(), ids.size());
        EXPECT_EQ(updates()[0].value(ownIdField), "4711");
        QStringList companies;
        for (const auto& request : service.requestsTo(FieldsPage)) companies << request.value("STOTHER");
        EXPECT_EQ(companies, asked);
        EXPECT_EQ(printed.count(QStringLiteral("绿叶茶庄")), 1) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("TAX-4711")));
        EXPECT_FALSE(printed.contains(QStringLiteral("第三商贸公司")));
        EXPECT_FALSE(printed.contains(QStringLiteral("TAX-7")));
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
    // 打印 in an order window opened by `open` (order 77, of which this computer keeps a copy;
    // its supplier is asked for as `supplier`, its customer as `customer`: "id=…"). A first
    // print shows both companies. Then one company's particulars are not read (its request is
    // refused, or its reply has no row): a box says whose and why, the customer is not asked once
    // the supplier was not read, and no document shows, neither with blank particulars nor with
    // those of the first print. Served again with new particulars, the next print shows those.
    void expectNoDocumentWithoutBothCompanies(const std::function<TradeOrderEditor*()>& open, const QString& supplier,
                                              const QString& customer) {
        const QString refused = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
        const QString noRow = QStringLiteral("服务器上没有这家企业的资料");
        const QString supplierText = QStringLiteral("供商的企业资料没有读到，订单不能打印：");
        const QString customerText = QStringLiteral("客户的企业资料没有读到，订单不能打印：");
        const struct {
            const char* what;
            QString failing; // the company not read
            bool refuse;     // its request refused (else answered without a row)
            QString told;
            QStringList asked;
        } cases[] = {
            {"the supplier refused", supplier, true, supplierText + refused, {supplier}},
            {"the supplier without a row", supplier, false, supplierText + noRow, {supplier}},
            {"the customer refused", customer, true, customerText + refused, {supplier, customer}},
            {"the customer without a row", customer, false, customerText + noRow, {supplier, customer}},
        };
        GetData().DBExec(QStringLiteral("INSERT INTO GOHU (R_DB, R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO) "
                                        "VALUES (?, 77, 88, '云南茶厂', 4711, '绿叶茶庄', 'G2002305-1')"),
                    {ownDatabase()});
        TradeOrderEditor* w = open();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            closeReportPreviews();
            DialogScript::reset();
            serveCompanies();
            const QString first = printFrom(w);
            ASSERT_TRUE(first.contains(QStringLiteral("TAX-4711")) && first.contains(QStringLiteral("TAX-88")));
            const QString firstTax = QStringLiteral("TAX-") + c.failing.mid(3);

            closeReportPreviews();
            service.clearRequests();
            if (c.refuse) service.replyWithStatusWhen(FieldsPage, "STOTHER", c.failing, 503, QStringLiteral("<p>忙</p>"));
            else service.replyTableWhen(FieldsPage, "STOTHER", c.failing, {});
            DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Print");
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
            EXPECT_TRUE(shownReportPreviews().isEmpty());
            QStringList asked;
            for (const auto& request : service.requestsTo(FieldsPage)) asked << request.value("STOTHER");
            EXPECT_EQ(asked, c.asked);

            service.replyTableWhen(FieldsPage, "STOTHER", c.failing,
                                   {{"新名称", "新路9号", "650009", "0871-9", "钱七", "中行", "6009", "TAX-NEW"}});
            const QString again = printFrom(w);
            EXPECT_TRUE(again.contains(QStringLiteral("TAX-NEW"))) << again.toStdString();
            EXPECT_FALSE(again.contains(firstTax)) << again.toStdString();
        }
    }
    // 打印 on `w`: the text of the document then on screen, its pages joined; empty when none shows.
    QString printFrom(TradeOrderEditor* w) {
        clickTool(w, "Print");
        const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
        EXPECT_EQ(shown.size(), 1);
        if (shown.isEmpty()) return {};
        return previewPages(shown[0], printDir.filePath(QStringLiteral("order.pdf"))).join(QLatin1Char('\f'));
    }

    StandInService service;
    ProgramFolder folder;
    QTemporaryDir printDir;
};
