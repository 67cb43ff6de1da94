// Three enterprises on one computer, logged in through the login window against a stand-in
// central service that knows them all: the site wizard, 企业信息 and the local rows each stay
// with one enterprise, whoever logs in meanwhile.
#include "SiteRows.h"
#include "WebWizardFixture.h"

#include "catalogue/FrmXIMU.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/localdb/GetData.h"
#include "editor/FieldBoxes.h"
#include "site/FrmRegister_WEB.h"
#include "site/FrmSave.h"

#include "FileBytes.h"
#include "PictureBytes.h"
#include "FtpServerFixture.h"
#include "TransferWait.h"
#include "UserInput.h"
#include "WindowSystemInput.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString LoginPage = QStringLiteral("/link/login.asp");
const QString SelectFields = QStringLiteral("/link/select_fields.asp");
const QString UpdateLogin = QStringLiteral("/link/update_login.asp");
const QString Update = QStringLiteral("/link/update.asp");
const QString Changed = QStringLiteral("登录已经改变！请关闭本窗口后重新打开！");
const QString Nobody = QStringLiteral("尚未登录！请登录后再保存！");

struct Enterprise {
    qint64 id;
    QString userNo;
    QString password;
    QString name;
    QString site;
};
const Enterprise E1001{1001, "U1001", "pw1001", "禾木贸易公司", "http://shop1001.example/s1001"};
const Enterprise E1002{1002, "U1002", "pw1002", "远方贸易公司", "http://shop1002.example/s1002"};
const Enterprise E1003{1003, "U1003", "pw1003", "新星商贸公司", "http://shop1003.example/s1003"};
const Enterprise* const All[] = {&E1001, &E1002, &E1003};

class OneEnterpriseTest : public WebWizardTest {
protected:
    void SetUp() override {
        WebWizardTest::SetUp();
        // The service logs each enterprise in with its own password and refuses anything else; it
        // gives each its registered data (the wizard's ten fields, 企业信息's twenty-six) and
        // takes every change and long text.
        service.replyTable(LoginPage, {{"0", "", ""}});
        for (const Enterprise* e : All) {
            const QString id = QString::number(e->id);
            service.replyTableWhen(LoginPage, "USER_PASS", e->password, {{id, e->userNo, e->name}});
            service.replyTableWhen(SelectFields, "STOTHER", "id=" + id, {fieldsOf(*e)});
        }
        service.replyTable(Update, {{"501"}});
        App::Login.OnlineMode = 1;
    }

    // The registered data of an enterprise in the order of the field list asked for.
    static QStringList fieldsOf(const Enterprise& e) {
        return {QString::number(e.id), e.password, e.name, "北京路1号", "100000", "1380013" + QString::number(e.id),
                e.site, "shop@example.com", "5", "工业"};
    }
    // 企业信息's twenty-six cells.
    static QStringList windowFieldsOf(const Enterprise& e) {
        return {QString::number(e.id), e.password, e.name, "北京路1号", "100000", "1380013" + QString::number(e.id),
                e.site, "shop@example.com", "139", "5", "工业", "", "", "", "", "", "", "", "1", "11", "110",
                "中国", "北京", "海淀", "介绍" + e.userNo, "留言" + e.userNo};
    }
    // Starts a case of a table afresh: no window open, no box shown or queued, nobody logged in
    // (online mode).
    static void startCase() {
        WindowRegistry::unloadAll();
        DialogScript::reset();
        App::Login = LoginState{};
        App::Login.OnlineMode = 1;
    }
    // Removes every enterprise's local login row and every local product.
    void removeLocalRows() {
        execute(folder.databasePath(), "DELETE FROM QYXX");
        execute(folder.databasePath(), "DELETE FROM XIMU");
    }
    void serveWindowFields() {
        for (const Enterprise* e : All)
            service.replyTableWhen(SelectFields, "STOTHER", "id=" + QString::number(e->id), {windowFieldsOf(*e)});
    }

    // A login through the login window, answered by its box; true when it succeeded.
    static bool logIn(const QString& userNo, const QString& password) {
        frmLOGIN_WEB* login = ShowLoginWindow();
        EXPECT_NE(login, nullptr);
        if (!login) return false;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(login)));
        login->cmbUser_no->setEditText(userNo);
        login->txtPassword->setFocus();
        QTest::keyClick(login->txtPassword, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(login->txtPassword, Qt::Key_Delete);
        typeText(login->txtPassword, password);
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        // A refused login keeps its window open.
        WindowRegistry::unload<frmLOGIN_WEB>();
        return App::Login.LoggedIn;
    }
    static bool logIn(const Enterprise& e) { return logIn(e.userNo, e.password); }
    // The login window with a user number and password typed, not yet confirmed.
    static frmLOGIN_WEB* typeLogin(const QString& userNo, const QString& password) {
        frmLOGIN_WEB* login = ShowLoginWindow();
        EXPECT_NE(login, nullptr);
        if (!login) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(login)));
        login->cmbUser_no->setEditText(userNo);
        login->txtPassword->setFocus();
        typeText(login->txtPassword, password);
        return login;
    }

    QList<QVariantList> loginRows() const {
        return rowsOf(folder.databasePath(), "SELECT id, R_ID, user_no, user_pass, qiye FROM QYXX ORDER BY id");
    }
    // The local login row of an enterprise, written as its registration writes it; returns its id.
    static qint64 addLoginRow(const Enterprise& e) {
        GetData data;
        data.DBExec("INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (?, ?, ?, ?)",
                    {e.id, e.userNo, PasswordHash::Hash(e.password), e.name});
        return data.GetCOMM("SELECT max(id) AS id FROM QYXX").value("id").toLongLong();
    }
    static qint64 addLocalProduct(qint64 owner, const QString& name) {
        GetData data;
        data.DBExec("INSERT INTO XIMU (QIYE_ID, qiye, R_ID, XIMU_NO, XIMU, JIGEX, NOTH) VALUES (?, '', 0, 'N-1', ?, 1, 1)",
                    {owner, name});
        return data.GetCOMM("SELECT max(id) AS id FROM XIMU").value("id").toLongLong();
    }

    static void clickOk(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2)); }
    static void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    FrmRegister_WEB* openEnterprise() {
        FrmRegister_WEB* w = WindowRegistry::load<FrmRegister_WEB>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }

    // The offline product editor: the names it lists.
    static QWidget* openLocalProducts() {
        WindowRegistry::unload<FrmXIMU>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::load<FrmXIMU>();
        QWidget* w = WindowRegistry::find<FrmXIMU>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static QStringList listed(QWidget* products) {
        QStringList names;
        const QTreeWidget* list = products->findChild<QTreeWidget*>("ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
        return names;
    }
    static void clickTool(QWidget* w, const char* key) {
        auto* bar = w->findChild<QToolBar*>("Toolbar1");
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction*>(QString::fromLatin1(key))), Qt::LeftButton);
    }
    static QStringList stothers(const QList<StandInService::Request>& requests) {
        QStringList out;
        for (const auto& r : requests) out << (r.method == "POST" ? r.formValue("stother") : r.value("stother"));
        return out;
    }
};

// The enterprises' sites on a real FTP server standing for the demonstration hosting host, where
// a site lives in the folder of its user number and the demonstration account reaches it. The
// generator folder offers a style, a data page, a front page and a picture.
class OneEnterpriseHostTest : public OneEnterpriseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        OneEnterpriseTest::SetUp();
        App::DemoHost = server.host();
        App::DemoFtpUser = FtpServerFixture::user();
        App::DemoFtpPassword = FtpServerFixture::password();
        save("FtpServer", server.host());
        save("FtpFolder", "");
        service.replyTable("/view/link.asp", {{"plist"}});
        service.replyTable("/view/tefa.asp", {{"about"}});
        service.replyTable("/view/images.asp", {{"pic.gif"}});
        service.reply("/view/view/blue.htm", "BODY { Color: Red }");
        service.reply("/view/link/plist.htm", "Products");
        service.reply("/view/tefa/about.htm", "About");
        service.replyBytes("/view/view/pic.gif", PictureBytes::gif(1));
        service.reply("/view/conn.asp", "<% Conn %>");
        service.reply("/view/defaulta.asp", "<html>Default</html>");
    }
    void TearDown() override {
        App::DemoFtpUser.clear();
        App::DemoFtpPassword.clear();
        OneEnterpriseTest::TearDown();
    }
    static QMap<QString, QString> flagsOf(const Enterprise& e) {
        QMap<QString, QString> flags;
        for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"})
            flags.insert(QString::fromLatin1(key), Settings::GetSetting(e.userNo, QString::fromLatin1(key)));
        return flags;
    }
    // The folders on the host that hold anything.
    QStringList hostFolders() const { return QDir(server.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    FtpServerFixture server;
};

} // namespace

// The wizard opened under 1001 shows 1001's registration. After a login as 1002, or a refused
// login, 下一步 sends no registration (which would give 1002 1001's data and password, or register
// 1001's data anew), writes no local row and no site host, and says why as the editors do. Once
// 1001 has logged in again, the same 下一步 changes 1001's registration.
TEST_F(OneEnterpriseTest, TheWizardRegistersOnlyTheEnterpriseItWasOpenedUnder) {
    struct Case {
        const char* name;
        QString userNo, password;
        QString told;
    };
    const Case cases[] = {
        {"1002 logs in", E1002.userNo, E1002.password, Changed},
        {"a login is refused", E1001.userNo, "wrong", Nobody},
    };
    save("FtpServer", "shop1001.example");
    save("FtpFolder", "/s1001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        ASSERT_TRUE(logIn(E1001));
        FrmWebWizard* w = reopen();
        ASSERT_EQ(w->TxtField0[1]->text(), E1001.name);
        EXPECT_EQ(w->TxtField0[0]->text(), E1001.password);

        logIn(c.userNo, c.password);
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        next(w);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
        EXPECT_TRUE(service.requestsTo(UpdateLogin).isEmpty());
        EXPECT_EQ(w->CurrentStep, 0);
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_EQ(setting("FtpServer"), "shop1001.example");
        EXPECT_EQ(setting("FtpFolder"), "/s1001");

        // 1001 again (online, as after the program's next start): its change goes out.
        App::Login.OnlineMode = 1;
        ASSERT_TRUE(logIn(E1001));
        service.queueTable(UpdateLogin, {{"1001", "U1001", E1001.name}});
        DialogScript::reset();
        next(w);
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join("|").toStdString();
        ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("stother"), "id=1001");
        EXPECT_EQ(w->CurrentStep, 1);
        ASSERT_EQ(loginRows().size(), 1);
        EXPECT_EQ(loginRows()[0][1].toLongLong(), 1001);
        execute(folder.databasePath(), "DELETE FROM QYXX");
    }
}

// Registered as 1001 in its first step, the wizard builds nothing on step 6 after 1002 has logged
// in: no FTP session, no per-user flags, the log stays empty.
TEST_F(OneEnterpriseTest, TheWizardBuildsNothingAfterAnotherLogin) {
    save("FtpServer", "shop1001.example");
    save("FtpFolder", "/s1001");
    ASSERT_TRUE(logIn(E1001));
    FrmWebWizard* w = reopen();
    goTo(w, 1);
    // A static site: the program goes on logging in at the central service.
    click(w->OptionSTATIC[1]);
    goTo(w, 6);
    ASSERT_TRUE(logIn(E1002));
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    next(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Changed}));
    EXPECT_EQ(w->CurrentStep, 6);
    EXPECT_TRUE(w->txtResults->toPlainText().isEmpty());
    for (const Enterprise* e : All)
        for (const char* flag : {"AutoREG", "CSS", "HTML", "DEFAULT"})
            EXPECT_EQ(Settings::GetSetting(e->userNo, QString::fromLatin1(flag)), "") << flag;
}

// 1002 logs in while 企业信息's first post (简介) of 1001's save waits. The save stays 1001's: the
// second post names 1001, the box shows 1001, both local copies are 1001's with its password, and
// the site host stays the one of the enterprise logged in. Offline afterwards 1001 logs in with its
// own password, and 1002 not with 1001's.
TEST_F(OneEnterpriseTest, ALoginDuringTheEnterpriseWindowsSaveLeavesTheSaveToItsEnterprise) {
    serveWindowFields();
    save("FtpServer", "shop1001.example");
    save("FtpFolder", "/s1001");
    ASSERT_TRUE(logIn(E1001));
    QPointer<FrmRegister_WEB> w = openEnterprise();
    ASSERT_EQ(w->TxtField0[1]->text(), E1001.name);
    typeInto(w->TxtField0[5], "http://new1001.example/n1001");
    service.replyTable(UpdateLogin, {{"1001", "U1001", E1001.name}});
    service.hold(Update, QStringLiteral("POST"));
    bool loggedInMeanwhile = false;
    service.whenHeld(Update, [&] {
        // The post is let go as the user logs in: the login's request waits for the transfer, and
        // the save's wait for its post ends only once the login has.
        service.release(Update);
        loggedInMeanwhile = logIn(E1002);
    });
    service.clearRequests();
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    clickOk(w->cmdOK);
    waitForTransfers();
    ASSERT_TRUE(loggedInMeanwhile);
    ASSERT_EQ(App::Login.QiyeId, 1002);

    EXPECT_EQ(stothers(service.requestsTo(Update)), QStringList({"id=1001", "id=1001"}));
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2); // the login's box, then the save's
    EXPECT_EQ(shown[1], "网络注册/修改成功！！！\r\n用户编号：U1001\r\n用户名称：" + E1001.name);
    const QList<QVariantList> rows = loginRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toLongLong(), 1001);
    EXPECT_EQ(rows[0][2].toString(), "U1001");
    EXPECT_TRUE(PasswordHash::Verify(rows[0][3].toString(), E1001.password));
    EXPECT_EQ(rows[0][4].toString(), E1001.name);
    EXPECT_EQ(rowsOf(folder.siteDatabasePath(), "SELECT id, user_no FROM QYXX"), QList<QVariantList>({{qint64(1001), "U1001"}}));
    EXPECT_EQ(setting("FtpServer"), "shop1001.example");
    EXPECT_EQ(App::Login.LocalQiyeId, 0) << "1002 did not take 1001's row";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    App::Login.OnlineMode = 0;
    EXPECT_FALSE(logIn(E1002.userNo, E1001.password));
    EXPECT_TRUE(logIn(E1001));
    EXPECT_EQ(App::Login.QiyeId, 1001);
}

// The program's 退出 while 企业信息's post waits: as for the editors, the exit stops (after its
// question), the save runs to its end, its failed post is told, the window closes after its box
// and the program goes on.
TEST_F(OneEnterpriseTest, TheProgramsExitDuringTheEnterpriseWindowsSaveWaitsForItAndStops) {
    serveWindowFields();
    ASSERT_TRUE(logIn(E1001));
    QPointer<FrmRegister_WEB> w = openEnterprise();
    typeInto(w->TxtField0[1], "禾木贸易有限公司");
    service.replyTable(UpdateLogin, {{"1001", "U1001", "禾木贸易有限公司"}});
    auto* exit = main->findChild<QToolButton*>("Exit");
    ASSERT_NE(exit, nullptr);
    service.hold(Update, QStringLiteral("POST"));
    // The user presses the program's 退出 while the introduction is posted.
    service.whenHeld(Update, [&] { WindowSystemInput::queueClick(exit, exit->rect().center()); });
    QStringList boxes;
    bool windowDuringTheQuestion = false;
    Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
        boxes << box.text;
        if (box.text == "是否要退出本系统！！！") {
            windowDuringTheQuestion = !w.isNull() && w->isVisible();
            // The post's connection ends without an answer.
            service.release(Update, true);
            return int(Dialogs::Yes);
        }
        return int(Dialogs::Ok);
    });
    service.clearRequests();
    clickOk(w->cmdOK);
    waitForTransfers();
    QCoreApplication::processEvents();
    DialogScript::install();

    ASSERT_EQ(boxes.size(), 2) << boxes.join("|").toStdString();
    EXPECT_EQ(boxes[0], "是否要退出本系统！！！");
    EXPECT_EQ(boxes[1], "网络注册/修改失败！！！\r\n未能保存：简介\r\n用户编号：U1001\r\n用户名称：禾木贸易有限公司");
    EXPECT_TRUE(windowDuringTheQuestion);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(service.requestsTo("/link/logout.asp").isEmpty());
    EXPECT_EQ(service.requestsTo(Update).size(), 2);
}

// 1001 has its local login row and a local product. 1003, logged in online without a local row,
// registers its data (in 企业信息, or in the wizard's first step): its login row is added beside
// 1001's, which stays 1001's with everything it owns. At its next login 1003 lists none of 1001's
// products; offline, 1001 still logs in and lists its own.
TEST_F(OneEnterpriseTest, ARegistrationBesideAnotherEnterprisesLoginRowAddsARow) {
    struct Case {
        const char* name;
        bool wizard;
    };
    for (const Case c : {Case{"企业信息", false}, Case{"the wizard's first step", true}}) {
        SCOPED_TRACE(c.name);
        startCase();
        removeLocalRows();
        const qint64 row1001 = addLoginRow(E1001);
        addLocalProduct(row1001, "茶叶");
        const QList<QVariantList> before = loginRows();
        if (!c.wizard) serveWindowFields();
        else
            for (const Enterprise* e : All)
                service.replyTableWhen(SelectFields, "STOTHER", "id=" + QString::number(e->id), {fieldsOf(*e)});
        ASSERT_TRUE(logIn(E1003));
        ASSERT_EQ(App::Login.LocalQiyeId, 0);
        service.replyTable(UpdateLogin, {{"1003", "U1003", E1003.name}});

        if (c.wizard) {
            FrmWebWizard* w = reopen();
            ASSERT_EQ(w->TxtField0[1]->text(), E1003.name);
            next(w);
            ASSERT_EQ(w->CurrentStep, 1);
        } else {
            QPointer<FrmRegister_WEB> w = openEnterprise();
            ASSERT_EQ(w->TxtField0[1]->text(), E1003.name);
            DialogScript::expect(Dialogs::Ok);
            clickOk(w->cmdOK);
            waitForTransfers();
        }

        const QList<QVariantList> rows = loginRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], before[0]);
        EXPECT_EQ(rows[1][1].toLongLong(), 1003);
        EXPECT_EQ(rows[1][2].toString(), "U1003");
        EXPECT_TRUE(PasswordHash::Verify(rows[1][3].toString(), E1003.password));
        // 1003 works under its own row from now on.
        EXPECT_EQ(App::Login.LocalQiyeId, rows[1][0].toLongLong());

        // 1003's next login lists none of 1001's products.
        WindowRegistry::unloadAll();
        ASSERT_TRUE(logIn(E1003));
        EXPECT_TRUE(listed(openLocalProducts()).isEmpty());
        // Offline, 1001 logs in from its row and lists its product.
        App::Login.OnlineMode = 0;
        ASSERT_TRUE(logIn(E1001));
        EXPECT_EQ(App::Login.LocalQiyeId, row1001);
        EXPECT_EQ(listed(openLocalProducts()), QStringList({"茶叶"}));
        WindowRegistry::unloadAll();
    }
}

// On a new computer (no local row at all) 1001, logged in online, saves a local product: its login
// row is written first, as the registration writes it, and the product is 1001's. 1001 then
// registers its data, logs in again and lists the product; 1002, logged in online without a local
// row, does not.
TEST_F(OneEnterpriseTest, TheFirstLocalSaveOfAnEnterpriseWithoutALocalRowWritesItsLoginRow) {
    serveWindowFields();
    ASSERT_TRUE(loginRows().isEmpty());
    ASSERT_TRUE(logIn(E1001));
    ASSERT_EQ(App::Login.LocalQiyeId, 0);
    QWidget* products = openLocalProducts();
    EXPECT_TRUE(listed(products).isEmpty());
    clickTool(products, "Add");
    auto* name = products->findChild<QLineEdit*>("txtFields(1)");
    ASSERT_NE(name, nullptr);
    typeInto(name, "龙井");
    clickTool(products, "Save");
    waitForTransfers();

    const QList<QVariantList> rows = loginRows();
    ASSERT_EQ(rows.size(), 1);
    const qint64 row1001 = rows[0][0].toLongLong();
    EXPECT_EQ(rows[0][1].toLongLong(), 1001);
    EXPECT_EQ(rows[0][2].toString(), "U1001");
    EXPECT_TRUE(PasswordHash::Verify(rows[0][3].toString(), E1001.password));
    EXPECT_EQ(rows[0][4].toString(), E1001.name);
    EXPECT_EQ(App::Login.LocalQiyeId, row1001);
    EXPECT_EQ(rowsOf(folder.databasePath(), "SELECT QIYE_ID, XIMU FROM XIMU"), QList<QVariantList>({{row1001, "龙井"}}));
    // The upload went as 1001's.
    ASSERT_EQ(service.requestsTo(Update).size(), 2);
    EXPECT_EQ(service.requestsTo(Update)[0].value("QIYE_ID"), "1001");
    WindowRegistry::unloadAll();

    // 1001 registers its data in 企业信息: the same row.
    service.replyTable(UpdateLogin, {{"1001", "U1001", E1001.name}});
    FrmRegister_WEB* w = openEnterprise();
    DialogScript::expect(Dialogs::Ok);
    clickOk(w->cmdOK);
    waitForTransfers();
    ASSERT_EQ(loginRows().size(), 1);
    EXPECT_EQ(loginRows()[0][0].toLongLong(), row1001);

    ASSERT_TRUE(logIn(E1001));
    EXPECT_EQ(listed(openLocalProducts()), QStringList({"龙井"}));
    ASSERT_TRUE(logIn(E1002));
    EXPECT_EQ(App::Login.LocalQiyeId, 0);
    EXPECT_TRUE(listed(openLocalProducts()).isEmpty());
    WindowRegistry::unloadAll();
}

// 1003 registers in the wizard and builds its dynamic site; right after the first upload (the style
// sheet), while the log lets input in, 1001 logs in (from its local row: the program is offline).
// The rest of the build stays 1003's: the database goes up under a name of 1003's into 1003's
// folder, the connection page is asked for 1003 naming that file, every page and picture lands in
// 1003's folder, and the flags are 1003's. 1001's own database name and flags stay as they were,
// and nothing lands in 1001's folder.
TEST_F(OneEnterpriseHostTest, ALoginDuringTheBuildLeavesEveryStageToTheEnterpriseItStartedFor) {
    ASSERT_TRUE(logIn(E1003));
    App::Login.OnlineMode = 0;
    addLoginRow(E1001);
    Settings::SaveSetting(E1001.userNo, "AutoREG", "55555");
    const QMap<QString, QString> flags1001 = flagsOf(E1001);

    FrmWebWizard* w = reopen();
    ASSERT_EQ(w->TxtField0[1]->text(), E1003.name);
    goTo(w, 6);
    for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckDefault, w->CheckCSS}) ASSERT_TRUE(box->isChecked());
    ASSERT_TRUE(w->OptionSTATIC[0]->isChecked());

    bool loginAsked = false;
    bool loggedIn = false;
    QObject::connect(w->txtResults, &QPlainTextEdit::textChanged, w, [&] {
        if (loginAsked || !w->txtResults->toPlainText().contains(">样式单上传完毕")) return;
        loginAsked = true;
        // The user's login, let in with the next log line.
        QTimer::singleShot(0, w, [&] { loggedIn = logIn(E1001); });
    });
    service.clearRequests();
    DialogScript::reset();
    next(w);
    ASSERT_TRUE(loggedIn);
    ASSERT_EQ(App::Login.QiyeId, 1001);
    EXPECT_EQ(w->CurrentStep, 7);
    EXPECT_EQ(w->txtResults->toPlainText().split('\n').last(), ">建站完成");
    EXPECT_EQ(DialogScript::shownTexts().size(), 1) << "the login's box alone: " << DialogScript::shownTexts().join("|").toStdString();

    const QMap<QString, QString> flags1003 = flagsOf(E1003);
    const QString name = flags1003.value("AutoREG");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_NE(name, "55555");
    EXPECT_EQ(flags1003.value("CSS"), "1");
    EXPECT_EQ(flags1003.value("HTML"), "1");
    EXPECT_EQ(flags1003.value("DEFAULT"), "1");
    EXPECT_EQ(flagsOf(E1001), flags1001);

    EXPECT_EQ(hostFolders(), QStringList({"U1003"}));
    for (const QString& file : {name + ".dat", QString("conn.asp"), QString("default.asp"), QString("link/plist.asp"),
                                QString("about.asp"), QString("pic.gif"), QString("style.css")})
        EXPECT_TRUE(QFile::exists(server.localPath("/U1003/" + file))) << file.toStdString();
    const auto conn = service.requestsTo("/view/conn.asp");
    ASSERT_EQ(conn.size(), 1);
    EXPECT_EQ(conn[0].value("stuserno"), "U1003");
    EXPECT_EQ(conn[0].value("stdatabase"), "/U1003/" + name + ".dat");
}

// 1001's backup window: a backup and a restore, each with a login while the window connects to
// the host (the user confirms the login window meanwhile), as 1002 or refused. The job is
// refused with the editors' texts and nothing moves under another name or any other: no backup
// file is written, and neither enterprise's database on the host changes.
TEST_F(OneEnterpriseHostTest, ABackupOrRestoreWithALoginDuringTheConnectionIsRefused) {
    const QByteArray site1001("database of 1001"), site1002("database of 1002");
    const QString backup = QDir(folder.path()).filePath("backup.bak");
    const QString restore = QDir(folder.path()).filePath("restore.bak");
    writeAll(restore, "to be restored");
    struct Case {
        const char* name;
        bool restoring;
        QString userNo, password;
        QString login, told;
        qint64 after;
    };
    const Case cases[] = {
        {"a backup, 1002 logs in", false, E1002.userNo, E1002.password,
         "网络登录成功！！！注册用户\r\n用户编号：U1002\r\n用户名称：" + E1002.name, Changed, 1002},
        {"a restore, 1002 logs in", true, E1002.userNo, E1002.password,
         "网络登录成功！！！注册用户\r\n用户编号：U1002\r\n用户名称：" + E1002.name, Changed, 1002},
        {"a backup, a login is refused", false, E1001.userNo, "wrong", "无效的用户名或密码，请重试!", Nobody, 0},
        {"a restore, a login is refused", true, E1001.userNo, "wrong", "无效的用户名或密码，请重试!", Nobody, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        ASSERT_TRUE(QDir().mkpath(server.localPath("/U1001")));
        ASSERT_TRUE(QDir().mkpath(server.localPath("/U1002")));
        writeAll(server.localPath("/U1001/11111.dat"), site1001);
        writeAll(server.localPath("/U1002/22222.dat"), site1002);
        Settings::SaveSetting(E1001.userNo, "AutoREG", "11111");
        Settings::SaveSetting(E1002.userNo, "AutoREG", "22222");
        QFile::remove(backup);
        ASSERT_TRUE(logIn(E1001));

        FrmSave* w = WindowRegistry::load<FrmSave>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        frmLOGIN_WEB* login = typeLogin(c.userNo, c.password);
        ASSERT_NE(login, nullptr);
        DialogScript::reset();
        DialogScript::expectFile(c.restoring ? restore : backup);
        if (c.restoring) DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok); // the login's box
        DialogScript::expect(Dialogs::Ok); // the job's
        // The user confirms the login once the window waits for the host.
        QTimer::singleShot(0, w, [login] { WindowSystemInput::queueClick(login->cmdOK, QPoint(4, login->cmdOK->height() / 2)); });
        clickOk(c.restoring ? w->cmdNav[3] : w->cmdNav[2]);
        QCoreApplication::processEvents();

        ASSERT_EQ(App::Login.QiyeId, c.after);
        QStringList expected = {c.login, c.told};
        if (c.restoring) expected.prepend("恢复将覆盖网站现有的数据库，是否继续？");
        EXPECT_EQ(DialogScript::shownTexts(), expected);
        EXPECT_EQ(DialogScript::fileRequests().size(), 1) << "the file was chosen before the login";
        EXPECT_FALSE(QFile::exists(backup));
        EXPECT_EQ(readAll(server.localPath("/U1001/11111.dat")), site1001);
        EXPECT_EQ(readAll(server.localPath("/U1002/22222.dat")), site1002);
        EXPECT_EQ(QDir(server.localPath("/U1001")).entryList(QDir::Files), QStringList({"11111.dat"}));
        EXPECT_EQ(QDir(server.localPath("/U1002")).entryList(QDir::Files), QStringList({"22222.dat"}));
        WindowRegistry::unload<frmLOGIN_WEB>();
    }
}

// 企业信息 opened for 1001: after a login as 1002, or a refused login, 图片 opens no page (on 1002's
// page a logo would go into 1002's record) and says why, as 保存 does. Once 1001 has logged in
// again, 图片 opens 1001's page.
TEST_F(OneEnterpriseTest, ThePictureButtonOpensOnlyThePageOfTheEnterpriseTheWindowWasOpenedFor) {
    struct Case {
        const char* name;
        QString userNo, password;
        QString told;
    };
    const Case cases[] = {
        {"1002 logs in", E1002.userNo, E1002.password, Changed},
        {"a login is refused", E1001.userNo, "wrong", Nobody},
    };
    serveWindowFields();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        ASSERT_TRUE(logIn(E1001));
        FrmRegister_WEB* w = openEnterprise();
        ASSERT_EQ(w->TxtField0[1]->text(), E1001.name);
        const QString page1001 = App::Addressing.ActiveServerUrl + App::Addressing.LinkPath + "image.asp?stable=qyxx&id=1001";

        logIn(c.userNo, c.password);
        opened.clear();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        clickOk(w->Command1);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

        App::Login.OnlineMode = 1;
        ASSERT_TRUE(logIn(E1001));
        DialogScript::reset();
        clickOk(w->Command1);
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(opened, QStringList({page1001}));
    }
}

// 1001, logged in online on a computer without its local login row, opens its local products
// and saves one: the save writes its login row. 1001 then logs in again, at once or after a
// refused login (offline then, from that row): the window is still its own, and its next save
// goes through without a box, as 1001's.
TEST_F(OneEnterpriseTest, AWindowWorksAgainWhenItsEnterpriseLogsInAgainAfterItsLoginRowWasWritten) {
    struct Case {
        const char* name;
        bool refusedFirst;
    };
    for (const Case c : {Case{"1001 logs in again", false}, Case{"a refused login, then 1001 again", true}}) {
        SCOPED_TRACE(c.name);
        startCase();
        removeLocalRows();
        ASSERT_TRUE(logIn(E1001));
        ASSERT_EQ(App::Login.LocalQiyeId, 0);
        QWidget* products = openLocalProducts();
        const auto addProduct = [&](const QString& name) {
            clickTool(products, "Add");
            auto* box = products->findChild<QLineEdit*>("txtFields(1)");
            ASSERT_NE(box, nullptr);
            typeInto(box, name);
            clickTool(products, "Save");
            waitForTransfers();
        };
        addProduct("龙井");
        ASSERT_EQ(loginRows().size(), 1);
        const qint64 row1001 = loginRows()[0][0].toLongLong();

        if (c.refusedFirst) {
            ASSERT_FALSE(logIn(E1001.userNo, "wrong"));
        }
        ASSERT_TRUE(logIn(E1001));
        ASSERT_EQ(App::Login.QiyeId, 1001);
        ASSERT_EQ(App::Login.LocalQiyeId, row1001);
        DialogScript::reset();
        addProduct("碧螺春");
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsOf(folder.databasePath(), "SELECT QIYE_ID, XIMU FROM XIMU ORDER BY id"),
                  QList<QVariantList>({{row1001, "龙井"}, {row1001, "碧螺春"}}));
        EXPECT_EQ(loginRows().size(), 1);
        WindowRegistry::unloadAll();
    }
}

// Nobody logged in, the wizard registers a new enterprise, which the service numbers 1003. While
// the registration's request waits, the user confirms a login as 1001 in the login window; it
// comes in right after the request. 下一步 then builds nothing (the wizard's enterprise is 1003).
// Once 1003 has logged in, the wizard goes on and builds 1003's site in 1003's folder on the
// demonstration host, where its registration put it, with 1003's flags; 1001's stay unset.
TEST_F(OneEnterpriseHostTest, AfterALoginDuringTheWizardsRegistrationTheRegisteredEnterpriseBuildsInItsOwnFolder) {
    App::Login = LoginState{};
    App::Login.OnlineMode = 1;
    main->MakeSetting();
    FrmWebWizard* w = reopen();
    const QStringList typed = {E1003.password, E1003.name, "北京路1号", "100000", "13800138000",
                               "http://" + server.host(), "shop@example.com"};
    for (int i = 0; i < typed.size(); ++i) w->TxtField0[i]->setText(typed[i]);
    service.queueTable(UpdateLogin, {{"1003", E1003.userNo, E1003.name}});

    frmLOGIN_WEB* login = typeLogin(E1001.userNo, E1001.password);
    ASSERT_NE(login, nullptr);
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok); // the login's box
    // The user confirms the login while the registration waits for the service.
    QTimer::singleShot(0, w, [login] { WindowSystemInput::queueClick(login->cmdOK, QPoint(4, login->cmdOK->height() / 2)); });
    next(w);
    QCoreApplication::processEvents();
    ASSERT_EQ(App::Login.QiyeId, 1001);
    ASSERT_EQ(w->CurrentStep, 1);
    WindowRegistry::unload<frmLOGIN_WEB>();

    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    next(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Changed}));
    EXPECT_EQ(w->CurrentStep, 1);

    ASSERT_TRUE(logIn(E1003));
    DialogScript::reset();
    goTo(w, 6);
    next(w);
    EXPECT_EQ(w->CurrentStep, 7);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(w->txtResults->toPlainText().split('\n').last(), ">建站完成");

    const QString name = flagsOf(E1003).value("AutoREG");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(flagsOf(E1003).value("DEFAULT"), "1");
    for (const QString& flag : flagsOf(E1001)) EXPECT_TRUE(flag.isEmpty());
    EXPECT_EQ(hostFolders(), QStringList({"U1003"}));
    for (const QString& file : {name + ".dat", QString("conn.asp"), QString("default.asp"), QString("link/plist.asp")})
        EXPECT_TRUE(QFile::exists(server.localPath("/U1003/" + file))) << file.toStdString();
    const auto conn = service.requestsTo("/view/conn.asp");
    ASSERT_EQ(conn.size(), 1);
    EXPECT_EQ(conn[0].value("stuserno"), "U1003");
    EXPECT_EQ(conn[0].value("stdatabase"), "/U1003/" + name + ".dat");
}
