#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/FrmSetting.h"
#include "core/MDIFrmMAIN.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "platform/HttpTransfer.h"
#include "platform/Settings.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "OrdinaryUser.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The text of the message box that confirming shows when it changes the active server; compared
// with what DialogScript recorded.
const QString changedServer = QStringLiteral("你已经更改了当前服务器！必须重新登录！");
// What the HTTP control's proxy holds until a MakeSetting sets it.
const QString untouchedProxy = QStringLiteral("untouched");

// The settings window inside a main window whose central host is a stand-in, on a program folder
// of its own (the login window that a change of server opens reads its "data.mdb").
class SettingWindowTest : public ScriptedTest {
protected:
    // The central and demonstration hosts are set before the main window is built and before any
    // MakeSetting runs. applySettings then leaves the marker in place for the test body.
    void SetUp() override {
        App::CentralHost = service.host();
        App::DemoHost = QStringLiteral("demo.example");
        main = std::make_unique<MDIFrmMAIN>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        applySettings();
    }
    // Unloads the registered windows while the main window that holds them still exists. The
    // shared HTTP control outlives the fixture, so its access type and proxy are put back;
    // otherwise the next test would start with this test's proxy or marker.
    void TearDown() override {
        WindowRegistry::unloadAll();
        main.reset();
        HttpTransfer::shared().AccessType = HttpTransfer::DefaultConnection;
        HttpTransfer::shared().Proxy.clear();
        ScriptedTest::TearDown();
    }

    // The default "(missing)" lets a test tell a key that was never stored from one stored empty.
    static QString setting(const QString& key, const QString& missing = QStringLiteral("(missing)")) {
        return Settings::GetSetting("config", key, missing);
    }
    static void save(const QString& key, const QString& value) { Settings::SaveSetting("config", key, value); }

    // Runs MakeSetting on what is stored, then marks the HTTP control so that a later
    // MakeSetting shows.
    void applySettings() {
        // MakeSetting runs first and the marker is planted after it, so the marker lasts only
        // until the next MakeSetting writes the proxy.
        main->MakeSetting();
        HttpTransfer::shared().Proxy = untouchedProxy;
    }
    // True once anything has replaced the marker. With the defaults the proxy also ends up
    // differing from it, as the defaults test shows, so any MakeSetting run after applySettings
    // counts.
    static bool makeSettingRan() { return HttpTransfer::shared().Proxy != untouchedProxy; }

    // Waits on the MDI frame that holds the window, not on the window itself. EXPECT is used
    // rather than ASSERT because gtest allows ASSERT only in functions that return void.
    FrmSetting* open() {
        FrmSetting* w = WindowRegistry::show<FrmSetting>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }
    // Clicks the centre of the tab's rectangle, so the switch goes through the same mouse path a
    // user takes.
    static void clickTab(FrmSetting* w, int index) {
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(index).center());
    }
    // The visibility check makes a test fail on a control the user could not reach. The click
    // lands 4 pixels from the left edge at mid-height, where a check box or radio button draws its
    // indicator; that point also hits push buttons.
    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // Select-all and Delete come before typing, so the edit ends with exactly the given text
    // whatever it held. An empty text leaves it empty, as the empty page-size case needs.
    static void replaceText(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A window closed with deleteLater is destroyed only when DeferredDelete events are processed,
    // so without this flush the QPointer would still be live. The registry must also no longer
    // find a settings window.
    static bool closed(const QPointer<FrmSetting>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() && WindowRegistry::find<FrmSetting>() == nullptr;
    }
    // Index of the checked option, or -1 when neither is checked, as for OptionSTATIC when the
    // stored "Static" is neither 0 nor 1.
    static int marked(const std::array<QRadioButton*, 2>& options) {
        for (int i = 0; i < 2; ++i)
            if (options[i]->isChecked()) return i;
        return -1;
    }
    // Same as marked, over the three access-type options.
    static int selectedAccess(FrmSetting* w) {
        for (int i = 0; i < 3; ++i)
            if (w->OptionAccessTYPE[i]->isChecked()) return i;
        return -1;
    }
    // Removing the file and then calling setFile on the same path makes the program drop what it
    // read and start empty. DialogScript is cleared so each case counts only its own message
    // boxes.
    void resetSettings() {
        WindowRegistry::unloadAll();
        QFile::remove(Settings::file());
        Settings::setFile(Settings::file()); // the program reads the emptied file afresh
        DialogScript::reset();
    }

    ProgramFolder folder;
    // service.host() serves both as the central host and as the expected text of the first server
    // option.
    StandInService service;
    std::unique_ptr<MDIFrmMAIN> main;
};

} // namespace

// Each control is looked up by object name, so renaming an object fails here even while the member
// pointer still works.
TEST_F(SettingWindowTest, WindowShowsItsTabsAndControls) {
    FrmSetting* w = open();
    EXPECT_EQ(w->windowTitle(), "网络设置");
    ASSERT_EQ(w->TabStrip1->count(), 4);
    EXPECT_EQ(w->TabStrip1->tabText(0), "服务设置");
    EXPECT_EQ(w->TabStrip1->tabText(1), "网站设置");
    EXPECT_EQ(w->TabStrip1->tabText(2), "网络连接");
    EXPECT_EQ(w->TabStrip1->tabText(3), "系统选项");
    for (const char* name :
         {"imgStep(4)", "TabStrip1", "FraStep(0)", "FraStep(1)", "FraStep(2)", "FraStep(3)", "OptionServer(0)",
          "OptionServer(1)", "lblStep(0)", "txtHost", "txtUserName", "txtPassword", "OptionSTATIC(0)", "OptionSTATIC(1)",
          "OptionAccessTYPE(0)", "OptionAccessTYPE(1)", "OptionAccessTYPE(2)", "Frame2", "TextHttpProxyIP",
          "TextHttpProxyPORT", "Frame3", "TextFtpProxyIP", "TextFtpProxyPORT", "CheckAutoDial", "CheckAutoPeer",
          "CheckViewPict", "TextPage", "Picture1", "Command3", "Command4"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;

    // Gathers the texts of every label in the first frame; each expected text only has to be among
    // them, in any order.
    QStringList labels;
    for (const QLabel* l : w->FraStep[0]->findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"服务网站", "√注册用户名称", "√运行网站建设向导", "√运行网站建设向导，修改网站风格",
                             "√管理静态网站内容", "显示网站", "√管理动态网站内容", "√管理演示网站"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // demo.example in this text is the host that SetUp gives App::DemoHost.
    EXPECT_EQ(w->lblStep[0]->text(), "用户主机地址(域名)在注册信息处填写。设置FTP帐号的用户名和口令。如果是演示网站"
                                     "demo.example帐户和密码为空。");
    EXPECT_EQ(w->OptionSTATIC[0]->text(), "动态网站");
    EXPECT_EQ(w->OptionSTATIC[1]->text(), "静态网站");
    EXPECT_EQ(w->OptionAccessTYPE[0]->text(), "默认");
    EXPECT_EQ(w->OptionAccessTYPE[1]->text(), "拨号上网");
    EXPECT_EQ(w->OptionAccessTYPE[2]->text(), "网络代理");
    EXPECT_EQ(w->Frame2->title(), "HTTP协议");
    EXPECT_EQ(w->Frame3->title(), "FTP协议");
    EXPECT_EQ(w->CheckAutoDial->text(), "未连网时是否提醒调用拨号网络");
    EXPECT_EQ(w->CheckAutoPeer->text(), "启动时启动消息窗口");
    EXPECT_EQ(w->CheckViewPict->text(), "在所有窗口中显示图片");
    EXPECT_EQ(w->Command3->text(), "确认");
    EXPECT_EQ(w->Command4->text(), "退出");
    // txtHost shows the stored FtpServer (see the load test) but is disabled, read-only and
    // frameless, so it reads as a label.
    EXPECT_FALSE(w->txtHost->isEnabled());
    EXPECT_TRUE(w->txtHost->isReadOnly());
    EXPECT_FALSE(w->txtHost->hasFrame());
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);

    // The window sits in the main window, centred.
    QWidget* frame = WindowRegistry::frameOf(w);
    // The frame must be a subwindow of the main window's MDI area. Its centre may lie up to 2
    // pixels from the viewport's centre, which allows for rounding when sizes are odd.
    EXPECT_TRUE(main->mdiArea()->subWindowList().contains(qobject_cast<QMdiSubWindow*>(frame)));
    const QRect client = main->mdiArea()->viewport()->rect();
    EXPECT_NEAR(frame->geometry().center().x(), client.center().x(), 2);
    EXPECT_NEAR(frame->geometry().center().y(), client.center().y(), 2);
}

TEST_F(SettingWindowTest, TabsShowTheirOwnFrameOnTheClientArea) {
    FrmSetting* w = open();
    auto visibleFrames = [w] {
        QList<int> shown;
        for (int i = 0; i < 4; ++i)
            if (w->FraStep[i]->isVisible()) shown << i;
        return shown;
    };
    EXPECT_EQ(visibleFrames(), QList<int>{0});
    // The order 2, 1, 3, 0, 3 moves in both directions and returns to a tab left earlier, so every
    // switch must hide the previous frame, not only show the next one.
    for (int i : {2, 1, 3, 0, 3}) {
        clickTab(w, i);
        EXPECT_EQ(visibleFrames(), QList<int>{i});
    }
    // All four frames cover the same area below the tabs.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(w->FraStep[i]->geometry(), w->FraStep[0]->geometry());
    EXPECT_GT(w->FraStep[0]->height(), 0);
    // In window coordinates the top of the first frame lies at or below the bottom of the tab
    // strip, so no frame covers the tabs.
    EXPECT_GE(w->FraStep[0]->mapTo(w, QPoint(0, 0)).y(), w->TabStrip1->mapTo(w, QPoint(0, w->TabStrip1->height())).y());
    EXPECT_FALSE(w->CheckViewPict->isVisible()); // never shown, also on its tab
}

TEST_F(SettingWindowTest, LoadsEveryKeyAndConfirmingUnchangedStoresTheSame) {
    const QList<QPair<QString, QString>> stored = {
        {"FtpServer", "own.example"}, {"FtpUser", "ftpuser"},        {"Static", "1"},
        {"AccessType", "2"},          {"HttpProxyIP", "10.0.0.1"},   {"HttpProxyPORT", "8080"},
        {"FtpProxyIP", "10.0.0.2"},   {"FtpProxyPORT", "2121"},      {"AutoDial", "0"},
        {"AutoPeer", "1"},            {"PageSize", "35"},            {"ViewPict", "1"},
    };
    // All twelve keys are stored, and applySettings runs before the window opens, so the program
    // has taken them over before the window loads them.
    for (const auto& [key, value] : stored) save(key, value);
    applySettings();

    QPointer<FrmSetting> w = open();
    // The first server option is the central host and the second is the stored FtpServer. With no
    // ActivateServer stored, the first one is marked.
    EXPECT_EQ(w->OptionServer[0]->text(), service.host());
    EXPECT_EQ(w->OptionServer[1]->text(), "own.example");
    EXPECT_EQ(marked(w->OptionServer), 0); // the server in use
    EXPECT_EQ(w->txtHost->text(), "own.example");
    EXPECT_EQ(w->txtUserName->text(), "ftpuser");
    // The FTP password starts empty because it is never stored (see the edit test).
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_EQ(marked(w->OptionSTATIC), 1);
    EXPECT_EQ(selectedAccess(w), 2);
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_TRUE(w->Frame3->isEnabled());
    EXPECT_EQ(w->TextHttpProxyIP->text(), "10.0.0.1");
    EXPECT_EQ(w->TextHttpProxyPORT->text(), "8080");
    EXPECT_EQ(w->TextFtpProxyIP->text(), "10.0.0.2");
    EXPECT_EQ(w->TextFtpProxyPORT->text(), "2121");
    EXPECT_FALSE(w->CheckAutoDial->isChecked());
    EXPECT_TRUE(w->CheckAutoPeer->isChecked());
    EXPECT_EQ(w->TextPage->text(), "35");
    EXPECT_TRUE(w->CheckViewPict->isChecked());

    // Clearing App::Settings before confirming means every value checked below was set by the
    // confirm's own MakeSetting, not by the earlier applySettings.
    App::Settings = MemorySettings{};
    click(w->Command3);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_TRUE(closed(w));
    for (const auto& [key, value] : stored) EXPECT_EQ(setting(key), value) << key.toStdString();
    // Confirming also writes ActivateServer and WebServer, although neither key was saved, both as
    // the central host.
    EXPECT_EQ(setting("ActivateServer"), service.host());
    EXPECT_EQ(setting("WebServer"), service.host());
    EXPECT_TRUE(makeSettingRan());
    EXPECT_EQ(HttpTransfer::shared().Proxy, "http=10.0.0.1:8080");

    const MemorySettings& s = App::Settings;
    EXPECT_EQ(s.AccessMode, 2);
    EXPECT_EQ(s.HttpProxy, "http=10.0.0.1:8080");
    EXPECT_EQ(s.FtpProxy, "ftp=ftp://10.0.0.2:2121");
    EXPECT_EQ(s.AutoDialFlag, 0);
    EXPECT_EQ(s.AutoPeerFlag, 1);
    EXPECT_EQ(s.ListPageSize, 35);
    EXPECT_EQ(s.ViewPictFlag, 1);
    EXPECT_EQ(s.StaticSite, 1);
}

TEST_F(SettingWindowTest, MissingKeysLoadTheirDefaultsAndAreStoredOnConfirm) {
    // On an empty file every control takes its default: the central server is marked, dynamic
    // site, default access, ports 80 and 21, AutoDial on, 20 rows per page.
    QPointer<FrmSetting> w = open();
    EXPECT_EQ(w->OptionServer[0]->text(), service.host());
    EXPECT_TRUE(w->OptionServer[1]->text().isEmpty());
    EXPECT_TRUE(w->txtHost->text().isEmpty());
    EXPECT_TRUE(w->txtUserName->text().isEmpty());
    EXPECT_EQ(marked(w->OptionSTATIC), 0);
    EXPECT_EQ(selectedAccess(w), 0);
    EXPECT_EQ(w->TextHttpProxyPORT->text(), "80");
    EXPECT_EQ(w->TextFtpProxyPORT->text(), "21");
    EXPECT_TRUE(w->CheckAutoDial->isChecked());
    EXPECT_FALSE(w->CheckAutoPeer->isChecked());
    EXPECT_FALSE(w->CheckViewPict->isChecked());
    EXPECT_EQ(w->TextPage->text(), "20");

    click(w->Command3);
    EXPECT_TRUE(closed(w));
    // Confirming writes each default out, so the file afterwards holds every one of these keys.
    const QList<QPair<QString, QString>> expected = {
        {"FtpUser", ""},         {"AccessType", "0"},  {"AutoDial", "1"},      {"AutoPeer", "0"},
        {"PageSize", "20"},      {"ViewPict", "0"},    {"Static", "0"},        {"HttpProxyIP", ""},
        {"HttpProxyPORT", "80"}, {"FtpProxyIP", ""},   {"FtpProxyPORT", "21"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(setting(key), value) << key.toStdString();
    // A dynamic site without an own host stays on the central server: nothing to log in again.
    EXPECT_EQ(setting("ActivateServer"), service.host());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_TRUE(makeSettingRan());
}

TEST_F(SettingWindowTest, UserEditsEveryControlAndConfirms) {
    save("FtpServer", "own.example");
    applySettings();
    QPointer<FrmSetting> w = open();

    // The tabs are clicked before their controls are used, since click asserts that a control is
    // visible.
    clickTab(w, 1);
    replaceText(w->txtUserName, "shopftp");
    replaceText(w->txtPassword, "ftp-secret");
    click(w->OptionSTATIC[1]);
    clickTab(w, 2);
    click(w->OptionAccessTYPE[2]);
    replaceText(w->TextHttpProxyIP, "proxy.lan");
    replaceText(w->TextHttpProxyPORT, "3128");
    replaceText(w->TextFtpProxyIP, "ftpproxy.lan");
    replaceText(w->TextFtpProxyPORT, "2100");
    clickTab(w, 3);
    // Each click toggles the default: AutoDial goes from 1 to 0 and AutoPeer from 0 to 1.
    click(w->CheckAutoDial);
    click(w->CheckAutoPeer);
    replaceText(w->TextPage, "50");
    click(w->Command3);
    EXPECT_TRUE(closed(w));

    const QList<QPair<QString, QString>> expected = {
        {"FtpUser", "shopftp"},        {"AccessType", "2"},       {"AutoDial", "0"},     {"AutoPeer", "1"},
        {"PageSize", "50"},            {"ViewPict", "0"},         {"Static", "1"},       {"HttpProxyIP", "proxy.lan"},
        {"HttpProxyPORT", "3128"},     {"FtpProxyIP", "ftpproxy.lan"}, {"FtpProxyPORT", "2100"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(setting(key), value) << key.toStdString();
    const MemorySettings& s = App::Settings;
    EXPECT_EQ(s.AccessMode, 2);
    EXPECT_EQ(s.HttpProxy, "http=proxy.lan:3128");
    EXPECT_EQ(s.FtpProxy, "ftp=ftp://ftpproxy.lan:2100");
    EXPECT_EQ(s.AutoDialFlag, 0);
    EXPECT_EQ(s.AutoPeerFlag, 1);
    EXPECT_EQ(s.ListPageSize, 50);
    EXPECT_EQ(s.StaticSite, 1);
    // Confirming hands the access type and the HTTP proxy to the shared HTTP control.
    EXPECT_EQ(HttpTransfer::shared().AccessType, 2);
    EXPECT_EQ(HttpTransfer::shared().Proxy, "http=proxy.lan:3128");

    // The FTP password is never stored.
    QFile file(Settings::file());
    // Reads the raw bytes of the file, so the typed password is found whatever key or section it
    // might sit under.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("ftp-secret"));
}

TEST_F(SettingWindowTest, SiteTypeDecidesTheActiveServer) {
    // "{C}" stands for the central host.
    struct Case {
        const char* name;
        QString ftp;           // "FtpServer"
        QString active;        // the active server before
        int clickedServer;     // server option clicked before confirming, or -1
        int siteType;          // 0 dynamic, 1 static, -1 neither (an unknown "Static")
        QString storedActive;  // "ActivateServer" after confirming
        bool newLogin;         // a change of server: message and login window instead of MakeSetting
    };
    // Example: own.example stored as FtpServer, central server active, dynamic site chosen.
    // ActivateServer becomes own.example, and because the server changed, the message and login
    // window replace MakeSetting. A static site always ends on the central server. A stored
    // "Static" of 7 marks neither site option, and then the clicked server decides.
    const Case cases[] = {
        {"dynamic site moves to the own host", "own.example", "{C}", -1, 0, "own.example", true},
        {"static site stays on the central server", "own.example", "{C}", -1, 1, "{C}", false},
        {"static site overrides a click on the own host", "own.example", "{C}", 1, 1, "{C}", false},
        {"dynamic site overrides a click on the central server", "own.example", "own.example", 0, 0, "own.example",
         false},
        {"dynamic site on the own host already", "own.example", "own.example", -1, 0, "own.example", false},
        {"static site moves back to the central server", "own.example", "own.example", -1, 1, "{C}", true},
        {"dynamic site without an own host stays central", "", "{C}", -1, 0, "{C}", false},
        {"no site type keeps the clicked server", "own.example", "{C}", 1, -1, "own.example", true},
        {"no site type and no click keeps the server in use", "own.example", "own.example", -1, -1, "own.example",
         false},
        {"both hosts the same", "{C}", "{C}", -1, 0, "{C}", false},
    };
    // Replaces "{C}" with service.host(), so the table can name the central host.
    auto hosts = [this](QString text) { return text.replace("{C}", service.host()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on an emptied file. Saving "Static" as 7 puts the stored site type
        // outside 0 and 1.
        resetSettings();
        save("WebServer", service.host());
        save("FtpServer", hosts(c.ftp));
        save("ActivateServer", hosts(c.active));
        if (c.siteType < 0) save("Static", "7");
        applySettings();
        // The snapshot of the addressing before confirming lets a new-login case prove that
        // nothing moved. The assertion shows that applySettings took over the stored
        // ActivateServer.
        const ServerAddressing before = App::Addressing;
        ASSERT_EQ(before.ActiveServerUrl, "http://" + hosts(c.active));

        QPointer<FrmSetting> w = open();
        if (c.clickedServer >= 0) {
            click(w->OptionServer[c.clickedServer]);
            // A server click writes ActivateServer at once, before any confirm.
            EXPECT_EQ(setting("ActivateServer"), w->OptionServer[c.clickedServer]->text()); // at once
        }
        if (c.siteType >= 0) {
            clickTab(w, 1);
            click(w->OptionSTATIC[c.siteType]);
        } else {
            EXPECT_EQ(marked(w->OptionSTATIC), -1);
        }
        // The OK answer is queued before the click, because the box is shown while Command3's
        // click is handled.
        if (c.newLogin) DialogScript::expect(Dialogs::Ok);
        click(w->Command3);
        EXPECT_TRUE(closed(w));

        EXPECT_EQ(setting("ActivateServer"), hosts(c.storedActive));
        // With no site type chosen, the stored 7 is written back unchanged.
        EXPECT_EQ(setting("Static"), c.siteType < 0 ? QStringLiteral("7") : QString::number(c.siteType));
        frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
        if (c.newLogin) {
            ASSERT_EQ(DialogScript::shown().size(), 1);
            EXPECT_EQ(DialogScript::shown()[0].text, changedServer);
            EXPECT_EQ(DialogScript::shown()[0].title, AppInfo::Title());
            EXPECT_EQ(DialogScript::shown()[0].style, Dialogs::OkOnly);
            ASSERT_NE(login, nullptr);
            EXPECT_TRUE(login->isVisible());
            // The login window opens with the password field focused, for typing the new server's
            // password.
            EXPECT_EQ(login->focusWidget(), login->txtPassword);
            // No MakeSetting: requests keep going to the old server until a login succeeds.
            EXPECT_FALSE(makeSettingRan());
            EXPECT_EQ(App::Addressing.ActiveServerUrl, before.ActiveServerUrl);
            EXPECT_EQ(App::Addressing.LinkPath, before.LinkPath);
        } else {
            EXPECT_TRUE(DialogScript::shown().isEmpty());
            EXPECT_EQ(login, nullptr);
            EXPECT_TRUE(makeSettingRan());
            // Without a change of server, MakeSetting moves the addressing to whatever
            // ActivateServer now holds.
            EXPECT_EQ(App::Addressing.ActiveServerUrl, "http://" + hosts(c.storedActive));
        }
    }
}

TEST_F(SettingWindowTest, BothHostsTheSameAreMarkedInTurn) {
    // When FtpServer equals the central host, both options carry the same text. After loading, the
    // second is checked, the first is not, and ActivateServer holds that host.
    save("FtpServer", service.host());
    applySettings();
    FrmSetting* w = open();
    EXPECT_FALSE(w->OptionServer[0]->isChecked());
    EXPECT_TRUE(w->OptionServer[1]->isChecked());
    EXPECT_EQ(setting("ActivateServer"), service.host());
}

TEST_F(SettingWindowTest, ServerClickIsStoredAtOnceAndKeptOnExit) {
    save("FtpServer", "own.example");
    applySettings();
    QPointer<FrmSetting> w = open();
    EXPECT_EQ(marked(w->OptionServer), 0);
    // Clicking the own host checks it and stores it at once. Exit (Command4) then leaves that key
    // as it is, but App::Addressing stays on the central server and MakeSetting does not run.
    click(w->OptionServer[1]);
    EXPECT_TRUE(w->OptionServer[1]->isChecked());
    EXPECT_EQ(setting("ActivateServer"), "own.example");
    click(w->Command4);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(setting("ActivateServer"), "own.example");
    EXPECT_EQ(App::Addressing.ActiveServerUrl, "http://" + service.host());
    EXPECT_FALSE(makeSettingRan());
    EXPECT_TRUE(DialogScript::shown().isEmpty());

    // The next opening marks the server still in use, which stores it back.
    w = open();
    EXPECT_EQ(marked(w->OptionServer), 0);
    EXPECT_EQ(setting("ActivateServer"), service.host());
}

TEST_F(SettingWindowTest, ServerOptionWithoutAHostStoresNothing) {
    // With no FtpServer stored, the second option has no text, and clicking it leaves
    // ActivateServer on the central host.
    FrmSetting* w = open();
    ASSERT_TRUE(w->OptionServer[1]->text().isEmpty());
    click(w->OptionServer[1]);
    EXPECT_EQ(setting("ActivateServer"), service.host());
}

TEST_F(SettingWindowTest, ProxyFramesFollowTheAccessType) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        int selected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, 0}, {"default", "0", 0},      {"direct", "1", 1},
        {"proxy", "2", 2},                   {"not a number", "x", 0}, {"out of range", "3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSettings();
        if (c.stored) save("AccessType", *c.stored);
        applySettings();
        FrmSetting* w = open();
        EXPECT_EQ(selectedAccess(w), c.selected);
        EXPECT_EQ(w->Frame2->isEnabled(), c.selected == 2);
        EXPECT_EQ(w->Frame3->isEnabled(), c.selected == 2);
        clickTab(w, 2);
        // The sequence 2, 0, 2, 1, 2 enters the proxy option from each of the other options and
        // leaves it to each of them. Both frames are enabled only while option 2 is checked.
        for (int option : {2, 0, 2, 1, 2}) {
            click(w->OptionAccessTYPE[option]);
            EXPECT_EQ(selectedAccess(w), option);
            EXPECT_EQ(w->Frame2->isEnabled(), option == 2);
            EXPECT_EQ(w->Frame3->isEnabled(), option == 2);
        }
    }
}

// The proxy address is still stored and built when another access type is chosen. With no
// HttpProxyPORT stored, the port defaults to 80, giving "http=kept.lan:80".
TEST_F(SettingWindowTest, ProxyTextsAreStoredWhateverTheAccessType) {
    save("AccessType", "2");
    save("HttpProxyIP", "old.lan");
    applySettings();
    QPointer<FrmSetting> w = open();
    clickTab(w, 2);
    replaceText(w->TextHttpProxyIP, "kept.lan");
    click(w->OptionAccessTYPE[1]);
    EXPECT_FALSE(w->Frame2->isEnabled());
    click(w->Command3);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(setting("AccessType"), "1");
    EXPECT_EQ(setting("HttpProxyIP"), "kept.lan");
    EXPECT_EQ(App::Settings.AccessMode, 1);
    EXPECT_EQ(App::Settings.HttpProxy, "http=kept.lan:80");
}

TEST_F(SettingWindowTest, PageSizeOutsideOneTo32767IsNotTakenOver) {
    struct Case {
        const char* name;
        QString typed;
        QString stored; // "PageSize" afterwards (35 before)
        int rows;       // ListPageSize afterwards
    };
    // Text outside 1 to 32767, or without a leading number, leaves both the stored 35 and
    // ListPageSize unchanged and shows no message. "12abc" is stored as typed and read as 12.
    const Case cases[] = {
        {"zero", "0", "35", 35},
        {"negative", "-3", "35", 35},
        {"not a number", "abc", "35", 35},
        {"empty", "", "35", 35},
        {"one above the range", "32768", "35", 35},
        {"far above", "99999", "35", 35},
        {"one", "1", "1", 1},
        {"largest", "32767", "32767", 32767},
        {"leading number", "12abc", "12abc", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSettings();
        save("PageSize", "35");
        applySettings();
        QPointer<FrmSetting> w = open();
        clickTab(w, 3);
        replaceText(w->TextPage, c.typed);
        click(w->Command3);
        EXPECT_TRUE(closed(w));
        EXPECT_EQ(setting("PageSize"), c.stored);
        EXPECT_EQ(App::Settings.ListPageSize, c.rows);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}

TEST_F(SettingWindowTest, ExitStoresNothing) {
    // The edits never reach the file, ListPageSize keeps its default of 20, and MakeSetting does
    // not run.
    QPointer<FrmSetting> w = open();
    clickTab(w, 1);
    replaceText(w->txtUserName, "typed");
    clickTab(w, 3);
    replaceText(w->TextPage, "40");
    click(w->Command4);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(setting("FtpUser"), "(missing)");
    EXPECT_EQ(setting("PageSize"), "(missing)");
    EXPECT_EQ(App::Settings.ListPageSize, 20);
    EXPECT_FALSE(makeSettingRan());
}

TEST_F(SettingWindowTest, ConfirmOnASettingsFileThatCannotBeWrittenTellsItOnce) {
    // The host in use is the central one, stored: the window marks it at load.
    ASSERT_EQ(setting("ActivateServer"), service.host());
    save("PageSize", "20");
    const QString file = Settings::file();
    // The file's bytes before the test, compared at the end.
    const QByteArray before = readAll(file);
    // The user made the settings file read-only.
    for (const QString& path : {folder.path(), QFileInfo(file).absolutePath()}) OrdinaryUser::setMode(path, 0777);
    OrdinaryUser::setMode(file, 0444);
    QPointer<FrmSetting> w;
    {
        const OrdinaryUser user;
        // The load marks the server in use, which stores it again: that write fails and is told.
        DialogScript::expect(Dialogs::Ok);
        w = open();
        ASSERT_EQ(DialogScript::shown().size(), 1);
        clickTab(w, 3);
        replaceText(w->TextPage, "35");
        clickTab(w, 2);
        click(w->OptionAccessTYPE[2]);
        // 确认 is one action: told once more, for all its keys.
        DialogScript::expect(Dialogs::Ok);
        click(w->Command3);
    }
    // Two boxes with the same text: one from loading the window, one for the whole confirm.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList(2, Settings::NotSavedText(file)));
    EXPECT_TRUE(DialogScript::shownTexts()[0].contains(file));
    EXPECT_TRUE(closed(w));
    // The running program uses what the user chose; the file keeps what it held, and its mode.
    EXPECT_EQ(App::Settings.ListPageSize, 35);
    EXPECT_EQ(App::Settings.AccessMode, 2);
    EXPECT_TRUE(makeSettingRan());
    EXPECT_EQ(readAll(file), before);
    EXPECT_FALSE(QFile::permissions(file) & QFile::WriteOwner);
}
