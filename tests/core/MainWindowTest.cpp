#include "MainWindowFixture.h"

#include "core/AppInfo.h"
#include "core/WindowRegistry.h"
#include "platform/DbError.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {
// Indexes of the checked server items, in menu order; the hidden item 0 still takes index 0, so
// the first real server is 1.
QList<int> tickedServerItems(const MDIFrmMAIN& w) {
    QList<int> ticked;
    for (qsizetype i = 0; i < w.mnuWebServer.size(); ++i)
        if (w.mnuWebServer[i]->isChecked()) ticked << int(i);
    return ticked;
}
// Captions of the visible server items only, which counts the real server entries without the
// hidden item 0.
QStringList visibleServerItems(const MDIFrmMAIN& w) {
    QStringList captions;
    for (const QAction* item : w.mnuWebServer)
        if (item->isVisible()) captions << item->text();
    return captions;
}
// Gives a placeholder instead of dereferencing null, so a missing panel fails the comparison with
// a readable value.
QString panelText(const MDIFrmMAIN& w, const QString& key) {
    QLabel* p = w.panel(key);
    return p ? p->text() : QStringLiteral("<no panel>");
}
} // namespace

// Loads on an empty settings file: the central host is written as both the active and the web
// server, and every address, proxy and flag takes its default.
TEST_F(MainWindowTest, FirstRunWithNoSettings) {
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());

    EXPECT_EQ(setting("ActivateServer"), App::CentralHost);
    EXPECT_EQ(setting("WebServer"), App::CentralHost);
    const ServerAddressing& a = App::Addressing;
    EXPECT_EQ(a.ActiveServerUrl, "http://" + App::CentralHost);
    EXPECT_EQ(a.WebServerUrl, a.ActiveServerUrl);
    // With no site host stored, SiteUrl is left as the bare scheme.
    EXPECT_EQ(a.SiteUrl, "http://");
    EXPECT_EQ(a.LinkPath, "/link/");
    EXPECT_EQ(a.ViewPath, "/view/");

    // One visible server item, ticked; item 0 stays hidden.
    EXPECT_EQ(visibleServerItems(w), QStringList{App::CentralHost});
    EXPECT_FALSE(w.mnuWebServer[0]->isVisible());
    EXPECT_EQ(w.mnuWebServer[0]->text(), "当前服务器");
    EXPECT_EQ(tickedServerItems(w), QList<int>{1});
    // The server items are part of the login menu, not a menu of their own.
    EXPECT_TRUE(w.mnuLogin->actions().contains(w.mnuWebServer[1]));

    const MemorySettings& s = App::Settings;
    EXPECT_EQ(s.ListPageSize, 20);
    EXPECT_EQ(s.AccessMode, 0);
    // Both proxy strings come from an empty host and a default port: "http=" + "" + ":80".
    EXPECT_EQ(s.HttpProxy, "http=:80");
    EXPECT_EQ(s.FtpProxy, "ftp=ftp://:21");
    EXPECT_EQ(s.AutoDialFlag, 1);
    EXPECT_EQ(s.AutoPeerFlag, 0);
    EXPECT_EQ(s.ViewPictFlag, 0);
    EXPECT_EQ(s.StaticSite, 0);
    // The HTTP proxy and access mode are copied into the shared transfer object, which later
    // requests use.
    EXPECT_EQ(HttpTransfer::shared().Proxy, "http=:80");
    EXPECT_EQ(HttpTransfer::shared().AccessType, 0);

    // The probe found the server; the status bar says so.
    EXPECT_EQ(App::Login.OnlineMode, 1);
    EXPECT_EQ(panelText(w, "Link"), "在线");
    EXPECT_EQ(panelText(w, "WebServer"), a.ActiveServerUrl);
    // StatusPanel is the shared pointer that other code writes the user number through; it must be
    // this window's UserNo panel.
    EXPECT_EQ(StatusPanel.data(), w.panel("UserNo"));
    EXPECT_EQ(App::Login.QiyeId, 0);
    EXPECT_FALSE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.NetMode, 1);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("禾木云集Plumacraft澄湖建站坊之网上商店V%1.%2")
                                   .arg(AppInfo::VersionMajor())
                                   .arg(AppInfo::VersionMinor()));
    // Pins the caption's version to 2.7, beyond checking that the caption is built from AppInfo.
    EXPECT_TRUE(w.windowTitle().endsWith("V2.7"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(WindowRegistry::mdiArea(), w.mdiArea());

    EXPECT_TRUE(TrayIcon::shared().isAdded());
    EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Normal);
    EXPECT_EQ(TrayIcon::shared().tip(), "初始化");

    // Timer1 runs once, one second after the load.
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);
    // The timer is single-shot; QTRY keeps the event loop running, for up to 20 seconds, until it
    // has fired and stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Timer1->isActive(), 20000);

    // The clock panel shows the time by itself.
    EXPECT_TRUE(QTime::fromString(panelText(w, "Time"), "HH:mm").isValid()) << panelText(w, "Time").toStdString();
}

// Each case stores only some of ActivateServer, WebServer, FtpServer and FtpFolder, resets App,
// and runs MakeSetting() without a probe. For example "own host with a folder" turns "host" and
// "/shop" into LinkPath "/shop/link/" and ViewPath "/shop/", and ticks item 2. When FtpServer is
// the demonstration host, the site folders use "/" + UserNo + "/" and ignore FtpFolder. That gives
// "/1234/", or "//" before a login. A WebServer other than the central host resets both servers to
// it. Every case that stores FtpServer shows a second item.
TEST_F(MainWindowTest, AddressingFollowsTheStoredSettings) {
    // "{C}" stands for the central host, "{D}" for the demonstration host; a missing value is
    // a key that is not stored.
    struct Case {
        const char* name;
        std::optional<QString> active, web, ftp, folder;
        QString userNo;
        qint64 qiyeId;
        QString storedActive, storedWeb, activeUrl, linkPath, viewPath, siteFolder, siteLinkFolder;
        QList<int> ticked;
        int visibleItems;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, {}, "", 0, "{C}", "{C}", "http://{C}", "/link/", "/view/", "/", "/link/", {1}, 1},
        {"own host with a folder", "host", "{C}", "host", "/shop", "", 0, "host", "{C}", "http://host", "/shop/link/",
         "/shop/", "/shop/", "/shop/link/", {2}, 2},
        {"demonstration host with a user number", "{C}", "{C}", "{D}", "/elsewhere", "1234", 7, "{C}", "{C}",
         "http://{C}", "/link/", "/view/", "/1234/", "/1234/link/", {1}, 2},
        {"demonstration host before a login", "{C}", "{C}", "{D}", {}, "", 0, "{C}", "{C}", "http://{C}", "/link/",
         "/view/", "//", "//link/", {1}, 2},
        {"demonstration host active", "{D}", "{C}", "{D}", {}, "1234", 7, "{D}", "{C}", "http://{D}", "/1234/link/",
         "/1234/", "/1234/", "/1234/link/", {2}, 2},
        {"hand-edited WebServer", "host", "elsewhere.example", "host", "/shop", "", 0, "{C}", "{C}", "http://{C}",
         "/link/", "/view/", "/shop/", "/shop/link/", {1}, 2},
        {"empty active server", "", "{C}", "host", "", "", 0, "{C}", "{C}", "http://{C}", "/link/", "/view/", "/",
         "/link/", {1}, 2},
    };
    // Takes the text by value so that replace() works on a copy and the case table stays
    // unchanged.
    auto hosts = [](QString text) {
        return text.replace("{C}", App::CentralHost).replace("{D}", App::DemoHost);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a settings file with no keys, so the keys a case leaves missing
        // really are missing.
        QFile::remove(Settings::file());
        Settings::setFile(Settings::file()); // the program reads the emptied file afresh
        // Pointers to the optional members let one loop save exactly the keys a case has.
        const std::pair<const char*, const std::optional<QString>*> stored[] = {
            {"ActivateServer", &c.active}, {"WebServer", &c.web}, {"FtpServer", &c.ftp}, {"FtpFolder", &c.folder}};
        for (const auto& [key, value] : stored)
            if (value->has_value()) save(key, hosts(**value));
        // The hosts are set again after the reset, so that the placeholders and the derived URLs
        // match the fixture's values.
        App::resetState();
        App::CentralHost = service.host();
        App::DemoHost = QStringLiteral("demo.example");
        App::Login.UserNo = c.userNo;
        App::Login.QiyeId = c.qiyeId;
        // A company name is given only with a company id, which the UserName panel check then
        // mirrors.
        App::Login.QiyeName = c.qiyeId ? QStringLiteral("禾木商行") : QString();

        MDIFrmMAIN& w = newWindow();
        w.MakeSetting();
        const ServerAddressing& a = App::Addressing;
        EXPECT_EQ(setting("ActivateServer"), hosts(c.storedActive));
        EXPECT_EQ(setting("WebServer"), hosts(c.storedWeb));
        EXPECT_EQ(a.ActiveServerUrl, hosts(c.activeUrl));
        // WebServerUrl is the central host in every case, whatever ActivateServer holds.
        EXPECT_EQ(a.WebServerUrl, "http://" + App::CentralHost);
        EXPECT_EQ(a.LinkPath, c.linkPath);
        EXPECT_EQ(a.ViewPath, c.viewPath);
        EXPECT_EQ(a.SiteFolder, c.siteFolder);
        EXPECT_EQ(a.SiteDataFolder, c.siteFolder);
        EXPECT_EQ(a.SiteImageFolder, c.siteFolder);
        EXPECT_EQ(a.SiteLinkFolder, c.siteLinkFolder);
        EXPECT_EQ(tickedServerItems(w), c.ticked);
        EXPECT_EQ(visibleServerItems(w).size(), c.visibleItems);
        EXPECT_EQ(panelText(w, "WebServer"), a.ActiveServerUrl);
        // The user number shows only with a nonzero company id: "/1234/" cases with id 7 show
        // "1234", and the others show an empty panel.
        EXPECT_EQ(panelText(w, "UserNo"), c.qiyeId ? c.userNo : QString());
        EXPECT_EQ(panelText(w, "UserName"), App::Login.QiyeName);
        EXPECT_EQ(panelText(w, "Link"), "脱机");

        // A second run rebuilds the server items instead of adding to them.
        w.MakeSetting();
        // The size is the visible items plus the hidden item 0; a rerun that appended items would
        // be larger.
        EXPECT_EQ(w.mnuWebServer.size(), c.visibleItems + 1);
    }
}

// A numeric setting is read by its leading number. The reader skips leading spaces and stops at
// the first character that cannot belong to the number, so "12abc" gives 12 and "-4" stays
// negative. It gives 0 for empty or non-numeric text, and a missing key takes the field's default
// (PageSize 20, AutoDial 1). Halves round to even: "2.5" gives 2 and "3.5" gives 4. 40000 passes
// unclipped.
TEST_F(MainWindowTest, NumericSettingsReadTheirLeadingNumber) {
    struct Case {
        QString key;
        std::optional<QString> stored;
        // A pointer to member picks which MemorySettings field the case reads back.
        int MemorySettings::*field;
        int expected;
    };
    const Case cases[] = {
        {"PageSize", {}, &MemorySettings::ListPageSize, 20},
        {"PageSize", "abc", &MemorySettings::ListPageSize, 0},
        {"PageSize", "12abc", &MemorySettings::ListPageSize, 12},
        {"PageSize", "", &MemorySettings::ListPageSize, 0},
        {"PageSize", " 30", &MemorySettings::ListPageSize, 30},
        {"PageSize", "2.5", &MemorySettings::ListPageSize, 2},
        {"PageSize", "3.5", &MemorySettings::ListPageSize, 4},
        {"PageSize", "-4", &MemorySettings::ListPageSize, -4},
        {"PageSize", "40000", &MemorySettings::ListPageSize, 40000},
        {"AutoDial", {}, &MemorySettings::AutoDialFlag, 1},
        {"AutoDial", "0", &MemorySettings::AutoDialFlag, 0},
        {"ViewPict", "1yes", &MemorySettings::ViewPictFlag, 1},
        {"Static", "x1", &MemorySettings::StaticSite, 0},
        {"Static", "1", &MemorySettings::StaticSite, 1},
        {"AccessType", "1", &MemorySettings::AccessMode, 1},
        {"AccessType", "zwei", &MemorySettings::AccessMode, 0},
    };
    MDIFrmMAIN& w = newWindow();
    // One window serves every case; the key is deleted before and after each one so no value leaks
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + " = " + c.stored.value_or("<missing>")).toStdString());
        Settings::DeleteSetting("config", c.key);
        if (c.stored) save(c.key, *c.stored);
        w.MakeSetting();
        EXPECT_EQ(App::Settings.*c.field, c.expected);
        Settings::DeleteSetting("config", c.key);
    }
    // The last MakeSetting() ran with AccessType "zwei", so both sides are 0 here.
    EXPECT_EQ(HttpTransfer::shared().AccessType, App::Settings.AccessMode);
}

// Ports are joined as text, not parsed: "8080x" is kept whole, and an empty port leaves the
// trailing colon.
TEST_F(MainWindowTest, ProxiesTakeTheirPortsAsText) {
    save("HttpProxyIP", "10.0.0.1");
    save("HttpProxyPORT", "8080x");
    save("FtpProxyIP", "ftp.proxy");
    save("FtpProxyPORT", "");
    newWindow().MakeSetting();
    EXPECT_EQ(App::Settings.HttpProxy, "http=10.0.0.1:8080x");
    EXPECT_EQ(App::Settings.FtpProxy, "ftp=ftp://ftp.proxy:");
    EXPECT_EQ(HttpTransfer::shared().Proxy, App::Settings.HttpProxy);
}

// Each case gives logon.asp a different reply and runs a full Load(). The mode is 1 only when a 1
// comes among the rows before the first row that is no number. So "0","1" and "1","x" are online,
// while "x","1", "2","3", an empty table, a page without a table and a dead server are offline.
TEST_F(MainWindowTest, ProbeDecidesTheOnlineMode) {
    struct Case {
        const char* name;
        QString reply; // empty: the server is down
        int onlineMode;
    };
    const Case cases[] = {
        {"rows 0 and 1", StandInService::tableHtml({{"0"}, {"1"}}), 1},
        {"row 1 before a row that is no number", StandInService::tableHtml({{"1"}, {"x"}}), 1},
        {"rows 2 and 3", StandInService::tableHtml({{"2"}, {"3"}}), 0},
        {"an empty table", StandInService::tableHtml({}), 0},
        {"no table", "<html><body>busy</body></html>", 0},
        {"a row that is no number", StandInService::tableHtml({{"x"}, {"1"}}), 0},
        {"server down", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInService down;
        down.stop();
        service.clearRequests();
        if (c.reply.isEmpty()) {
            App::CentralHost = down.host();
        } else {
            App::CentralHost = service.host();
            service.reply("/link/logon.asp", c.reply);
        }
        service.replyTable("/view/template.asp", {{"t1", "模板", "http://t.example/"}});
        App::Login.OnlineMode = 7; // the load sets it either way

        MDIFrmMAIN& w = newWindow();
        ASSERT_TRUE(w.Load());
        EXPECT_EQ(App::Login.OnlineMode, c.onlineMode);
        EXPECT_EQ(panelText(w, "Link"), c.onlineMode ? "在线" : "脱机");
        // The wait cursor of the probe must be undone whatever the outcome.
        EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
        if (c.reply.isEmpty()) {
            // Nothing reached the stand-in; the template drop-down stays empty.
            EXPECT_TRUE(service.requests().isEmpty());
            // With the server unreachable, the template drop-down gets no items.
            EXPECT_TRUE(w.toolButton("Http")->menu()->actions().isEmpty());
        } else {
            EXPECT_EQ(service.requestsTo("/link/logon.asp").size(), 1);
            // The one template row set above gives exactly one item.
            EXPECT_EQ(w.toolButton("Http")->menu()->actions().size(), 1);
        }
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        window.reset(); // the next case is a new run
    }
}

// The probe time-out is cut to one second, so a host that accepts the connection but never replies
// is given up quickly. Load() still succeeds and runs offline.
TEST_F(MainWindowTest, StartUpAgainstAServerThatDoesNotAnswerGivesUpAfterItsShortTimeOutAndRunsOffline) {
    // The central host takes connections and never answers; the start-up's requests give up
    // after the probe's time-out, set short here.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    App::CentralHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    // Restores the default time-out in its destructor, so an early return from an ASSERT does not
    // leave the short one for later tests.
    struct ShortProbe {
        ShortProbe() { MDIFrmMAIN::setProbeTimeout(std::chrono::seconds(1)); }
        ~ShortProbe() { MDIFrmMAIN::setProbeTimeout(MDIFrmMAIN::DefaultProbeTimeout); }
    } shortProbe;
    MDIFrmMAIN& w = newWindow();

    // Meanwhile the window keeps painting, under the hourglass, and the requests wait under the
    // probe's time-out, not the long one of other requests.
    int paints = 0;
    bool hourglass = false;
    QList<std::chrono::seconds> limits;
    // Watches paints of the MDI viewport. Returning false lets each paint go through, so counting
    // does not block painting.
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) onPaint();
            return false;
        }
    } watch;
    // The window carries its caption from the first paint, also while the probe waits.
    const QString caption = QStringLiteral("禾木云集Plumacraft澄湖建站坊之网上商店V%1.%2")
                                .arg(AppInfo::VersionMajor())
                                .arg(AppInfo::VersionMinor());
    QStringList titlesPainted;
    watch.onPaint = [&] {
        ++paints;
        // Collects each distinct caption seen at a paint; only the full caption may appear, so the
        // title is set before the first paint.
        if (!titlesPainted.contains(w.windowTitle())) titlesPainted << w.windowTitle();
        if (w.cursor().shape() == Qt::WaitCursor) {
            hourglass = true;
            // Records the transfer's current limit only while the hourglass shows, so it is the
            // probe's limit.
            limits.append(HttpTransfer::shared().getLimit());
        }
    };
    w.mdiArea()->viewport()->installEventFilter(&watch);

    // A silent server is not a load failure: Load() returns true and the window runs offline.
    ASSERT_TRUE(w.Load());
    w.mdiArea()->viewport()->removeEventFilter(&watch);
    EXPECT_EQ(App::Login.OnlineMode, 0);
    EXPECT_EQ(panelText(w, "Link"), "脱机");
    EXPECT_TRUE(w.toolButton("Http")->menu()->actions().isEmpty());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_GT(paints, 0);
    EXPECT_EQ(titlesPainted, QStringList{caption});
    EXPECT_TRUE(hourglass);
    ASSERT_FALSE(limits.isEmpty());
    for (const std::chrono::seconds limit : limits) EXPECT_EQ(limit.count(), 1);
    // After start-up the limit goes back to the ordinary GET time-out.
    EXPECT_EQ(HttpTransfer::shared().getLimit(), HttpTransfer::GetTimeout); // and back afterwards
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// The fields of template rows are trimmed, and a key that repeats an earlier one in any letter
// case ends the list, so "t6" is never added. Every row before it gets an item, but triggering
// passes only http and https addresses to the opener. QUrl gives "HTTPS" in lower case.
TEST_F(MainWindowTest, TemplateDropDownStopsAtADuplicateKeyAndOpensOnlyWebAddresses) {
    service.replyTable("/view/template.asp", {
                                                 {" t1 ", " 模板一 ", " http://a.example/1.htm "},
                                                 {"t2", "Shop & Co", "HTTPS://b.example/2"},
                                                 {"t3", "本地文件", "file:///etc/passwd"},
                                                 {"t4", "脚本", "javascript:alert(1)"},
                                                 {"t5", "程序", "/usr/bin/xterm"},
                                                 {"T1", "重复", "http://c.example/"}, // keys match in any letter case
                                                 {"t6", "之后", "http://d.example/"},
                                             });
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    QToolButton* http = w.toolButton("Http");
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->text(), "查看网站");
    EXPECT_EQ(http->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_TRUE(http->isEnabled());
    ASSERT_EQ(service.requestsTo("/view/template.asp").size(), 1);

    const QList<QAction*> items = http->menu()->actions();
    QStringList captions, keys;
    for (const QAction* item : items) {
        captions << item->text();
        keys << item->property("key").toString();
    }
    // "&" is doubled so that QAction shows it literally instead of taking it as a mnemonic marker.
    EXPECT_EQ(captions, QStringList({"模板一", "Shop && Co", "本地文件", "脚本", "程序"}));
    EXPECT_EQ(keys, QStringList({"t1", "t2", "t3", "t4", "t5"}));

    // Every item is triggered; the file, script and program entries must reach the opener not at
    // all.
    for (QAction* item : items) item->trigger();
    EXPECT_EQ(opened, QStringList({"http://a.example/1.htm", "https://b.example/2"}));
}

// When the opener reports failure, the window shows one Ok box that names the address.
TEST_F(MainWindowTest, ATemplateTheDesktopCannotOpenIsNamedInABox) {
    service.replyTable("/view/template.asp", {{"t1", "简洁模板", "http://t.example/one.htm"}});
    opens = false; // no browser on this desktop
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    const QList<QAction*> items = w.toolButton("Http")->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    // Clears the boxes of the load and queues the Ok answer for the box that the trigger raises.
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    items[0]->trigger();
    EXPECT_EQ(opened, QStringList{"http://t.example/one.htm"});
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"无法打开网址“http://t.example/one.htm”！"});
}

TEST_F(MainWindowTest, ExitAsksAndLogsOutOnlyWhenOnline) {
    struct Case {
        const char* name;
        int answer;
        QString probeAtExit;
        bool closes;
        bool logout;
    };
    const Case cases[] = {
        {"No", Dialogs::No, "1", false, false},
        {"Yes while online", Dialogs::Yes, "1", true, true},
        {"Yes while offline", Dialogs::Yes, "0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The load always sees an online server; the reply is changed after the load, so only the
        // probe at exit varies.
        service.replyTable("/link/logon.asp", {{"1"}});
        MDIFrmMAIN& w = newWindow();
        ASSERT_TRUE(w.Load());
        App::Login.UserNo = QStringLiteral("用户01");
        service.replyTable("/link/logon.asp", {{c.probeAtExit}});
        service.clearRequests();
        DialogScript::reset();

        DialogScript::expect(c.answer);
        EXPECT_EQ(w.close(), c.closes);
        ASSERT_EQ(DialogScript::shown().size(), 1);
        const Dialogs::Box box = DialogScript::shown().first();
        EXPECT_EQ(box.text, "是否要退出本系统！！！");
        EXPECT_EQ(box.buttons(), Dialogs::YesNo);
        EXPECT_EQ(box.icon(), Dialogs::Critical);
        EXPECT_EQ(box.defaultButton(), Dialogs::DefaultButton2);
        EXPECT_EQ(box.title, AppInfo::Title());

        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(TrayIcon::shared().isAdded(), !c.closes);
        // The exit probe runs only once the answer is Yes.
        EXPECT_EQ(service.requestsTo("/link/logon.asp").size(), c.closes ? 1 : 0);
        const auto logouts = service.requestsTo("/link/logout.asp");
        ASSERT_EQ(logouts.size(), c.logout ? 1 : 0);
        if (c.logout) {
            EXPECT_EQ(logouts[0].names(), QStringList{"USER_NO"});
            EXPECT_EQ(logouts[0].value("USER_NO"), "用户01");
        }
        window.reset();
    }
}

TEST_F(MainWindowTest, ExitGoesOnWhenTheServerIsDown) {
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    service.stop();
    DialogScript::expect(Dialogs::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(TrayIcon::shared().isAdded());
}

// A child that ignores its close event stops the exit even after Yes. The main window stays, the
// tray icon remains, and neither the probe nor the logout is sent.
TEST_F(MainWindowTest, ExitWaitsForAChildWindowThatStaysOpen) {
    // A child window that refuses to close (as an editor with unsaved changes does on Cancel).
    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    // The child is opened through the registry, the one that the main window's close goes through.
    Stubborn* child = WindowRegistry::load<Stubborn>();
    service.clearRequests();
    DialogScript::expect(Dialogs::Yes);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(TrayIcon::shared().isAdded());
    EXPECT_TRUE(service.requests().isEmpty());
}

// A second window on the same lock file shows itself and runs the probe and the template request.
// Then Load() returns false, before Timer1 starts and without a box or a logout.
TEST_F(MainWindowTest, SecondInstanceEndsDuringItsLoad) {
    MDIFrmMAIN& first = newWindow();
    ASSERT_TRUE(first.Load());
    const QString caption = first.windowTitle();
    service.clearRequests();

    {
        // On the stack, so it is destroyed at the end of the block while the first window still
        // holds the lock.
        MDIFrmMAIN second;
        EXPECT_FALSE(second.Load());
        // It showed its window and asked the server before it found the first copy.
        EXPECT_TRUE(second.isVisible());
        EXPECT_EQ(service.requestsTo("/link/logon.asp").size(), 1);
        EXPECT_EQ(service.requestsTo("/view/template.asp").size(), 1);
        // It ends before its timer and second settings run (its window carried the caption from
        // its first paint); its tray icon stays.
        EXPECT_FALSE(second.Timer1->isActive());
        EXPECT_EQ(second.windowTitle(), caption);
        EXPECT_TRUE(TrayIcon::shared().isAdded());
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        EXPECT_TRUE(service.requestsTo("/link/logout.asp").isEmpty());
    }

    // Once the first copy has ended, a new one runs.
    window.reset();
    EXPECT_TRUE(newWindow().Load());
}

// CommonDialog passes its title and folder to the file request and converts the Filter. Each
// "description| pattern" pair keeps only its description, joined by ";;", and "(*.*)" becomes
// "(*)". A cancel, which is an empty reply, returns false and keeps FileName and FileTitle. A
// FileName that is a pattern is not offered as the starting place, but a real name is.
TEST_F(MainWindowTest, FileDialogKeepsItsValuesOnCancel) {
    MDIFrmMAIN& w = newWindow();
    CommonDialog& d = w.dlgFindDB;
    d.DialogTitle = "确认文件的路径";
    d.InitDir = dir.path();
    d.FileName = "*.jpg";
    d.Filter = "jpgfile (*.jpg)| *.jpg|giffile (*.gif)| *.gif|其他 (*.*)| *.*";

    DialogScript::expectFile(dir.filePath("logo.jpg"));
    EXPECT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.FileName, dir.filePath("logo.jpg"));
    EXPECT_EQ(d.FileTitle, "logo.jpg");
    const Dialogs::FileRequest request = DialogScript::fileRequests().last();
    EXPECT_EQ(request.title, "确认文件的路径");
    EXPECT_EQ(request.folder, dir.path());
    EXPECT_EQ(request.filter, "jpgfile (*.jpg);;giffile (*.gif);;其他 (*)");
    EXPECT_FALSE(request.save);

    DialogScript::expectFile({});
    EXPECT_FALSE(d.ShowOpen());
    EXPECT_EQ(d.FileName, dir.filePath("logo.jpg"));
    EXPECT_EQ(d.FileTitle, "logo.jpg");
    // A proposed name (not a pattern) is offered in the starting folder.
    EXPECT_EQ(DialogScript::fileRequests().last().folder, dir.filePath("logo.jpg"));
}

// Without the database file, the timer's turn ends with one Ok box. The box starts with the
// not-found text and holds the path, but no DbError code. No child window opens.
TEST_F(MainWindowTest, StartWithAnUnusableDatabaseSaysSoOnce) {
    ASSERT_TRUE(QFile::remove(folder.databasePath()));
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    DialogScript::expect(Dialogs::Ok);
    // The Ok answer is queued before the timer fires, so the box raised by the login step is
    // answered.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Timer1->isActive(), 20000); // the login window's turn came
    // One box that says what is wrong and where: no error numbers, no second box; the login
    // window, which cannot read its user list, does not open.
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("找不到本地数据库文件"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(folder.databasePath()));
    EXPECT_EQ(boxes[0].title, AppInfo::Title());
    EXPECT_FALSE(boxes[0].text.contains(QString::number(DbError::EFail)));
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}
