#include "MainWindowFixture.h"

#include "core/FrmSetting.h"
#include "core/frmLOGIN_WEB.h"

#include <QLineEdit>

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Calculator.h"
#include "core/MenuRow.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/frmHELP.h"
#include "core/frmSplash.h"

#include "FileBytes.h"
#include "ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeySequence>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// Child windows a test opens next to those of the program.
class FirstWindow : public QWidget {
public:
    FirstWindow() { setWindowTitle(QStringLiteral("甲窗口")); resize(200, 120); }
};
class SecondWindow : public QWidget {
public:
    SecondWindow() { setWindowTitle(QStringLiteral("乙窗口")); resize(200, 120); }
};

const QString separator = QStringLiteral("-");

// Items the menus keep hidden in every state.
const QStringList hiddenItems = {"mnuIcq",  "mnuGroup", "mnuOnline",     "mnuTupi_WEB",
                                 "mnuShow", "mnuView2", "mnuView", "mnuHelp_online"};
const QStringList hiddenMenus = {"mnuMessage", "mnuOrder"};

// The buttons of Toolbar1 in order: key, caption, the menu item whose command it runs.
struct Button {
    QString key, caption, item;
};
const Button buttons[] = {
    {"Qyxx", "注册信息", "mnuRegister_QY"}, {"Update", "建站向导", "mnuUpdate"}, {"Server", "服务设置", "mnuInternet"},
    {"Http", "查看网站", "mnuHTTP_WEB"},    {"Ximu", "商品管理", "mnuXimu_WEB"}, {"Fuwu", "服务管理", "mnuFuwu_WEB"},
    {"Docu", "文件管理", "mnuDocu_WEB"},    {"Exit", "退出", "mnuExit"},
};

class MainCommandsTest : public MainWindowTest {
protected:
    void TearDown() override {
        WindowRegistry::unloadAll();
        AppPaths::setProgramFolder({});
        MainWindowTest::TearDown();
    }

    // A main window on screen with its settings read, as after the start-up.
    MDIFrmMAIN& shownWindow() {
        MDIFrmMAIN& w = newWindow();
        w.MakeSetting();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    static QAction* item(const MDIFrmMAIN& w, const QString& name) {
        QAction* a = w.menuItem(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    // The user picks a menu item: only an item that is there and enabled does anything.
    static void choose(const MDIFrmMAIN& w, const QString& name) {
        QAction* a = item(w, name);
        if (a) a->trigger();
    }
    static void click(const MDIFrmMAIN& w, const QString& key) {
        QToolButton* b = w.toolButton(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        // The main part of the button, left of a drop-down arrow.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    // Opens a menu of the menu bar with the mouse and returns the entries it shows.
    static QList<QAction*> openMenu(MDIFrmMAIN& w, QMenu* menu) {
        QMenuBar* bar = w.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
        const QList<QAction*> entries = menu->actions();
        menu->hide();
        return entries;
    }
    static QStringList hiddenShown(const MDIFrmMAIN& w) {
        QStringList shown;
        for (const QString& name : hiddenItems)
            if (QAction* a = w.menuItem(name); !a || a->isVisible()) shown << name;
        for (const QString& name : hiddenMenus)
            if (auto* m = w.findChild<QMenu*>(name); !m || m->menuAction()->isVisible()) shown << name;
        if (w.mnuWebServer.value(0) && w.mnuWebServer[0]->isVisible()) shown << "mnuWebServer(0)";
        return shown;
    }
    static QMdiSubWindow* activeChild(const MDIFrmMAIN& w) { return w.mdiArea()->activeSubWindow(); }
    // The loaded window of a class, by the class's name.
    static QWidget* loadedWindow(const QString& className) {
        for (QWidget* window : WindowRegistry::loaded())
            if (window->metaObject()->className() == className) return window;
        return nullptr;
    }
};

QString describe(const QAction* a) {
    if (a->isSeparator()) return a->isVisible() ? separator : separator + " hidden";
    return a->objectName() + " " + a->text() + (a->isVisible() ? "" : " hidden");
}

} // namespace

TEST_F(MainCommandsTest, MenuTreeHasItsCaptionsNamesAndHiddenItems) {
    struct Menu {
        QString name, caption;
        bool hidden;
        QStringList entries; // "name caption", "-" for a separator, " hidden" appended when hidden
    };
    const Menu menus[] = {
        {"mnuLogin", "注册信息(&L)", false,
         {"mnuLogin_QY 登录", "-", "mnuRegister_QY 注册企业信息", "-", "mnuWebServer 当前服务器 hidden"}},
        {"mnuMessage", "收发消息(&M)", true,
         {"mnuPeer 接收消息", "mnuXIXI 历史消息", "mnuIcq 信息 hidden", "mnuGroup 分组 hidden", "mnuOnline 在线 hidden",
          "-"}},
        {"mnuWizards", "管理向导(&W)", false, {"mnuUpdate 建站向导", "-", "mnuSave 数据备份和恢复"}},
        {"mnuService", "信息管理(&I)", false,
         {"mnuXimu 商品管理(脱机)", "mnuFuwu 服务管理(脱机)", "-", "mnuXimu_WEB 商品管理", "mnuFuwu_WEB 服务管理",
          "mnuDocu_WEB 文件管理", "mnuQust_WEB 调查管理", "mnuMumu_WEB 其他管理", "mnuForum_WEB 论坛管理",
          "mnuTupi_WEB 图片管理 hidden", "-", "mnuLebi_WEB 商品类别管理", "mnuShxi_WEB 商品属性管理", "-",
          "mnuHTTP_WEB 查看网站"}},
        {"mnuUSER", "客户管理(&U)", false, {"mnuYHXX_WEB 客户信息", "mnuDIHU_XS 销售订单(BTOC)"}},
        {"mnuOrder", "订单管理(&O)", true,
         {"mnuGOHU_XS 销售订单(BTOB)", "mnuQueryXish 销售订单统计", "-", "mnuSelect 征订商品检索",
          "mnuGOHU_JH 进货订单", "mnuQueryJIHU 进货订单统计"}},
        {"mnuSystem", "系统管理(&S)", false,
         {"mnuDial 拨号网络", "mnuInternet 网络设置", "mnuCalc 计算器", "mnuShow 显示窗口 hidden", "- hidden"}},
        {"mnuHelpM", "帮助(&H)", false,
         {"mnuView2 公共信息 hidden", "mnuView 变动信息 hidden", "mnuHelp_online 在线帮助 hidden", "mnuHelp 帮助", "-",
          "mnuAbout 关于禾木云集", "-", "mnuUPLOAD 软件升级"}},
    };
    MDIFrmMAIN& w = newWindow();
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), std::size(menus) + 1);
    for (size_t i = 0; i < std::size(menus); ++i) {
        const Menu& m = menus[i];
        SCOPED_TRACE(m.name.toStdString());
        QMenu* menu = bar[qsizetype(i)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), m.name);
        EXPECT_EQ(menu->title(), m.caption);
        EXPECT_EQ(menu->menuAction()->isVisible(), !m.hidden);
        QStringList entries;
        for (const QAction* a : menu->actions()) entries << describe(a);
        EXPECT_EQ(entries, m.entries);
    }
    // 退出 is an item of the menu bar itself, with the same access key as 帮助.
    QAction* exit = bar.last();
    EXPECT_EQ(exit->menu(), nullptr);
    EXPECT_EQ(exit->objectName(), "mnuExit");
    EXPECT_EQ(exit->text(), "退出(&H)");
    EXPECT_TRUE(exit->isVisible());

    // The access keys as the menu bar reads them.
    const std::pair<QString, QString> keys[] = {{"mnuLogin", "Alt+L"}, {"mnuMessage", "Alt+M"}, {"mnuWizards", "Alt+W"},
                                                {"mnuService", "Alt+I"}, {"mnuUSER", "Alt+U"},    {"mnuOrder", "Alt+O"},
                                                {"mnuSystem", "Alt+S"},  {"mnuHelpM", "Alt+H"}};
    for (const auto& [name, key] : keys) {
        auto* menu = w.findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        EXPECT_EQ(QKeySequence::mnemonic(menu->title()), QKeySequence(key)) << name.toStdString();
    }
    EXPECT_EQ(QKeySequence::mnemonic(exit->text()), QKeySequence("Alt+H"));
}

TEST_F(MainCommandsTest, ToolbarHasItsButtonsInOrder) {
    MDIFrmMAIN& w = newWindow();
    QStringList keys, captions;
    for (QAction* a : w.Toolbar1->actions()) {
        auto* b = qobject_cast<QToolButton*>(w.Toolbar1->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        keys << b->objectName();
        captions << b->text();
        // A picture of the desktop's icon theme that shows what the button does, under its caption.
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        const MenuRow* row = nullptr;
        for (const MenuRow& r : MDIFrmMAIN::menus())
            if (r.kind == MenuRow::Button && r.name == b->objectName()) row = &r;
        ASSERT_NE(row, nullptr);
        if (QIcon::hasThemeIcon(QString::fromLatin1(row->picture))) {
            EXPECT_EQ(b->icon().name(), QString::fromLatin1(row->picture));
        }
    }
    QStringList expectedKeys, expectedCaptions;
    for (const Button& b : buttons) {
        expectedKeys << b.key;
        expectedCaptions << b.caption;
        EXPECT_EQ(w.toolButton(b.key), w.Toolbar1->findChild<QToolButton*>(b.key));
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(captions, expectedCaptions);
    EXPECT_NE(w.toolButton("Http")->menu(), nullptr);
}

TEST_F(MainCommandsTest, MakeEnabledFollowsTheOnlineMode) {
    enum Expect { Enabled, Disabled, Unchanged };
    struct Row {
        QString name; // a menu item, or "button:" + the key of a toolbar button
        Expect offline, online;
    };
    const Row rows[] = {
        {"mnuQueryJIHU", Enabled, Enabled},      {"mnuQueryXish", Enabled, Enabled},
        {"mnuXIXI", Enabled, Enabled},           {"mnuXimu", Enabled, Enabled},
        {"mnuFuwu", Enabled, Enabled},           {"button:Http", Enabled, Enabled},
        {"mnuPeer", Disabled, Enabled},          {"mnuRegister_QY", Disabled, Enabled},
        {"mnuYHXX_WEB", Disabled, Enabled},      {"mnuXimu_WEB", Disabled, Enabled},
        {"mnuFuwu_WEB", Disabled, Enabled},      {"mnuMumu_WEB", Disabled, Enabled},
        {"mnuQust_WEB", Disabled, Enabled},      {"mnuForum_WEB", Disabled, Enabled},
        {"mnuDocu_WEB", Disabled, Enabled},      {"mnuLebi_WEB", Disabled, Enabled},
        {"mnuShxi_WEB", Disabled, Enabled},      {"mnuTupi_WEB", Disabled, Enabled},
        {"mnuHTTP_WEB", Disabled, Enabled},      {"mnuUpdate", Disabled, Enabled},
        {"mnuSave", Disabled, Enabled},          {"mnuView", Disabled, Enabled},
        {"mnuView2", Disabled, Enabled},         {"mnuHelp_online", Disabled, Enabled},
        {"mnuSelect", Disabled, Enabled},        {"mnuGOHU_JH", Disabled, Enabled},
        {"mnuGOHU_XS", Disabled, Enabled},       {"mnuDIHU_XS", Disabled, Enabled},
        {"button:Qyxx", Disabled, Enabled},      {"button:Update", Disabled, Enabled},
        {"button:Ximu", Disabled, Enabled},      {"button:Fuwu", Disabled, Enabled},
        {"button:Docu", Disabled, Enabled},      {"mnuUPLOAD", Unchanged, Enabled},
    };
    MDIFrmMAIN& w = newWindow();

    // Every item and button of the window, by name; those not in the table keep their state.
    QStringList all;
    for (const QAction* a : w.findChildren<QAction*>())
        if (a->objectName().startsWith("mnu") && !a->menu() && a->objectName() != "mnuWebServer") all << a->objectName();
    for (const Button& b : buttons) all << "button:" + b.key;
    all.removeDuplicates();
    for (const Row& r : rows) ASSERT_TRUE(all.contains(r.name)) << r.name.toStdString();
    auto expectationOf = [&](const QString& name, int mode) {
        for (const Row& r : rows)
            if (r.name == name) return mode == 0 ? r.offline : mode == 1 ? r.online : Unchanged;
        return Unchanged;
    };

    // What the user sees: the enabled state of each item and button.
    auto state = [&] {
        QMap<QString, bool> enabled;
        for (const QString& name : all) {
            if (name.startsWith("button:")) {
                enabled[name] = w.toolButton(name.mid(7))->isEnabled();
            } else {
                enabled[name] = w.isItemEnabled(name);
                // A visible item shows the state it holds.
                QAction* a = w.menuItem(name);
                if (a->isVisible()) {
                    EXPECT_EQ(a->isEnabled(), enabled[name]) << name.toStdString();
                }
            }
        }
        return enabled;
    };

    // Everything is enabled before the first run; each run then works on what the one before
    // it left: offline, online and other values, in turn. Items and buttons outside the table
    // thus stay enabled throughout.
    QMap<QString, bool> expected = state();
    for (const bool on : std::as_const(expected)) ASSERT_TRUE(on);
    for (const int mode : {2, 0, 2, -1, 1, 7, 0, 1, 0}) {
        SCOPED_TRACE(QStringLiteral("OnlineMode %1").arg(mode).toStdString());
        App::Login.OnlineMode = mode;
        w.MakeEnabled();
        for (const QString& name : all) {
            const Expect e = expectationOf(name, mode);
            if (e != Unchanged) expected[name] = e == Enabled;
        }
        EXPECT_EQ(state(), expected);
        EXPECT_EQ(hiddenShown(w), QStringList());
    }
}

TEST_F(MainCommandsTest, StartUpKeepsTheOfflineStateUntilTheTrayIsPressed) {
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(App::Login.OnlineMode, 1); // the probe found the server
    EXPECT_FALSE(w.menuItem("mnuXimu_WEB")->isEnabled());
    EXPECT_FALSE(w.toolButton("Ximu")->isEnabled());

    // The user pressed the tray icon while the window was hidden.
    w.hide();
    TrayIcon::shared().pressLeftButton();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w.menuItem("mnuXimu_WEB")->isEnabled());
    EXPECT_TRUE(w.toolButton("Ximu")->isEnabled());

    // A failed login left OnlineMode 0: the next press disables the online items again.
    App::Login.OnlineMode = 0;
    w.showMinimized();
    TrayIcon::shared().pressLeftButton();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(w.menuItem("mnuXimu_WEB")->isEnabled());
    EXPECT_FALSE(w.toolButton("Ximu")->isEnabled());
    EXPECT_EQ(hiddenShown(w), QStringList());

    // While a modal window has the tray on its waiting picture, presses do nothing.
    App::Login.OnlineMode = 1;
    w.hide();
    TrayWaiting();
    TrayIcon::shared().pressLeftButton();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.menuItem("mnuXimu_WEB")->isEnabled());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainCommandsTest, ServerItemSavesTheChoiceAndAsksForANewLoginWhenItChanges) {
    save("FtpServer", "own.example");
    MDIFrmMAIN& w = newWindow();
    w.MakeSetting();
    ASSERT_EQ(w.mnuWebServer.size(), 3);
    const QString central = App::CentralHost;
    const ServerAddressing before = App::Addressing;
    ASSERT_EQ(before.ActiveServerUrl, "http://" + central);

    struct Step {
        const char* what;
        int index;
        QString storedBefore;   // what another hand left in "ActivateServer" before the click
        QString storedAfter;
        QStringList messages;
    };
    const QString changed = QStringLiteral("你已经更改了当前服务器！必须重新登录！");
    const Step steps[] = {
        {"the active server, its setting changed elsewhere", 1, "elsewhere.example", central, {}},
        {"the own host", 2, central, "own.example", {changed}},
        {"the own host again", 2, "own.example", "own.example", {changed}},
        {"back to the active server", 1, "own.example", central, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        DialogScript::reset();
        save("ActivateServer", s.storedBefore);
        for (qsizetype i = 0; i < s.messages.size(); ++i) DialogScript::expect(Dialogs::Ok);
        w.mnuWebServer[s.index]->trigger();
        EXPECT_EQ(setting("ActivateServer"), s.storedAfter);
        EXPECT_EQ(DialogScript::shownTexts(), s.messages);
        for (const Dialogs::Box& box : DialogScript::shown()) {
            EXPECT_EQ(box.buttons(), Dialogs::OkOnly);
            EXPECT_EQ(box.title, AppInfo::Title());
        }
        for (qsizetype i = 0; i < w.mnuWebServer.size(); ++i)
            EXPECT_EQ(w.mnuWebServer[i]->isChecked(), i == s.index) << i;
        // The addressing waits for the next login.
        EXPECT_EQ(App::Addressing.ActiveServerUrl, before.ActiveServerUrl);
        EXPECT_EQ(App::Addressing.LinkPath, before.LinkPath);
        EXPECT_EQ(App::Addressing.ViewPath, before.ViewPath);
        EXPECT_EQ(w.panel("WebServer")->text(), before.ActiveServerUrl);
        // A change asks for a new login: the login window opens.
        frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
        if (s.messages.isEmpty()) {
            EXPECT_EQ(login, nullptr);
        } else {
            EXPECT_NE(login, nullptr);
        }
        WindowRegistry::unloadAll();
    }
}

TEST_F(MainCommandsTest, ViewSiteOpensTheSitesStartPage) {
    struct Case {
        const char* what;
        std::optional<QString> ftpServer, ftpFolder, isStatic;
        QString userNo;
        QStringList opened;
        QStringList messages;
    };
    const QString empty = QStringLiteral("网站为空，无法显示！");
    const Case cases[] = {
        {"no site host", {}, "/shop", "1", "", {}, {empty}},
        {"an empty site host", "", "/shop", "0", "", {}, {empty}},
        {"static", "host", "/shop", "1", "", {"http://host/shop/index.htm"}, {}},
        {"dynamic", "host", "/shop", "0", "", {"http://host/shop/default.asp"}, {}},
        {"type not stored", "host", "", {}, "", {"http://host/default.asp"}, {}},
        {"demonstration host", "demo.example", "/ignored", "1", "8001", {"http://demo.example/8001/index.htm"}, {}},
    };
    for (const Case& c : cases) {
        for (const bool fromToolbar : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fromToolbar ? ", toolbar" : ", menu"));
            QFile::remove(Settings::file());
            Settings::setFile(Settings::file()); // the program reads the emptied file afresh
            DialogScript::reset();
            opened.clear();
            const std::pair<const char*, const std::optional<QString>*> stored[] = {
                {"FtpServer", &c.ftpServer}, {"FtpFolder", &c.ftpFolder}, {"Static", &c.isStatic}};
            for (const auto& [key, value] : stored)
                if (value->has_value()) save(key, **value);
            App::Login.UserNo = c.userNo;
            MDIFrmMAIN& w = shownWindow();
            App::Login.OnlineMode = 1;
            w.MakeEnabled();
            for (qsizetype i = 0; i < c.messages.size(); ++i) DialogScript::expect(Dialogs::Ok);
            if (fromToolbar)
                click(w, "Http");
            else
                choose(w, "mnuHTTP_WEB");
            EXPECT_EQ(opened, c.opened);
            EXPECT_EQ(DialogScript::shownTexts(), c.messages);
            for (const Dialogs::Box& box : DialogScript::shown()) {
                EXPECT_EQ(box.buttons(), Dialogs::OkOnly);
                EXPECT_EQ(box.title, AppInfo::Title());
            }
        }
    }
}

TEST_F(MainCommandsTest, ViewSiteButtonWorksOfflineAndTheMenuItemDoesNot) {
    save("FtpServer", "host");
    save("FtpFolder", "/shop");
    save("Static", "1");
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 0;
    w.MakeEnabled();
    choose(w, "mnuHTTP_WEB");
    EXPECT_TRUE(opened.isEmpty());
    click(w, "Http");
    EXPECT_EQ(opened, QStringList{"http://host/shop/index.htm"});
}

TEST_F(MainCommandsTest, HelpOpensTheHelpFileInTheProgramFolder) {
    AppPaths::setProgramFolder(dir.path());
    writeAll(QDir(dir.path()).filePath("help.chm"), "help");
    MDIFrmMAIN& w = shownWindow();
    choose(w, "mnuHelp");
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(QDir(dir.path()).filePath("help.chm")).toString()});
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainCommandsTest, SoftwareUpdateOpensTheProductPage) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    w.MakeEnabled();
    choose(w, "mnuUPLOAD");
    EXPECT_EQ(opened, QStringList{AppInfo::ProductWebPage()});
    EXPECT_EQ(AppInfo::ProductWebPage(), "http://" + App::CentralHost + "/");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainCommandsTest, DialUpStartsNothingAndSaysItIsNotAvailable) {
    MDIFrmMAIN& w = shownWindow();
    DialogScript::expect(Dialogs::Ok);
    choose(w, "mnuDial");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"本平台不提供拨号网络！"});
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown()[0].style, Dialogs::OkOnly);
    EXPECT_EQ(DialogScript::shown()[0].title, AppInfo::Title());
    EXPECT_EQ(ModalScript::shownCount(), 0);
    EXPECT_TRUE(WindowRegistry::loaded().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainCommandsTest, WhatTheDesktopCannotOpenIsNamedInABox) {
    // A desktop without a browser or a help viewer: its opener reports failure. (The template
    // drop-down's items are tried with the main window's start-up.)
    opens = false;
    AppPaths::setProgramFolder(dir.path());
    save("FtpServer", "shop:Secret77@host");
    save("FtpFolder", "/shop");
    save("Static", "1");
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    w.MakeEnabled();

    const QString help = QDir::toNativeSeparators(QDir(dir.path()).filePath("help.chm"));
    writeAll(help, "help"); // there, but nothing opens it
    struct Case {
        const char* what;
        std::function<void()> act;
        QString opened;
        QString text;
    };
    const Case cases[] = {
        {"查看网站", [&] { choose(w, "mnuHTTP_WEB"); }, "http://shop:Secret77@host/shop/index.htm",
         "无法打开网址“http://host/shop/index.htm”！"},
        {"查看网站 on the toolbar", [&] { click(w, "Http"); }, "http://shop:Secret77@host/shop/index.htm",
         "无法打开网址“http://host/shop/index.htm”！"},
        {"帮助", [&] { choose(w, "mnuHelp"); }, QUrl::fromLocalFile(QDir(dir.path()).filePath("help.chm")).toString(),
         "无法打开文件“" + help + "”！"},
        {"软件升级", [&] { choose(w, "mnuUPLOAD"); }, AppInfo::ProductWebPage(),
         "无法打开网址“" + AppInfo::ProductWebPage() + "”！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        opened.clear();
        DialogScript::expect(Dialogs::Ok);
        c.act();
        EXPECT_EQ(opened, QStringList{c.opened});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{c.text});
        for (const Dialogs::Box& box : DialogScript::shown()) {
            EXPECT_EQ(box.style, Dialogs::OkOnly);
            EXPECT_EQ(box.title, AppInfo::Title());
            EXPECT_FALSE(box.text.contains("Secret77"));
        }
    }
}

TEST_F(MainCommandsTest, ExitAsksFromTheMenuBarAndTheToolbar) {
    struct Case {
        const char* what;
        bool fromToolbar;
        int answer;
    };
    const Case cases[] = {
        {"menu, No", false, Dialogs::No},
        {"toolbar, No", true, Dialogs::No},
        {"toolbar, Yes", true, Dialogs::Yes},
        {"menu, Yes", false, Dialogs::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        MDIFrmMAIN& w = newWindow();
        ASSERT_TRUE(w.Load());
        DialogScript::expect(c.answer);
        if (c.fromToolbar)
            click(w, "Exit");
        else
            choose(w, "mnuExit");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{"是否要退出本系统！！！"});
        EXPECT_EQ(w.isVisible(), c.answer == Dialogs::No);
        EXPECT_EQ(TrayIcon::shared().isAdded(), c.answer == Dialogs::No);
        window.reset();
    }
}

TEST_F(MainCommandsTest, CalculatorOpensOnceOutsideTheMainWindow) {
    MDIFrmMAIN& w = shownWindow();
    choose(w, "mnuCalc");
    auto* calc = WindowRegistry::find<Calculator>();
    ASSERT_NE(calc, nullptr);
    EXPECT_TRUE(calc->isVisible());
    EXPECT_TRUE(calc->isWindow());
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    choose(w, "mnuCalc");
    EXPECT_EQ(WindowRegistry::find<Calculator>(), calc);
    EXPECT_EQ(WindowRegistry::loaded().size(), 1);
}

TEST_F(MainCommandsTest, AboutShowsTheSplashAndBringsItToTheFront) {
    MDIFrmMAIN& w = shownWindow();
    choose(w, "mnuAbout");
    frmSplash* splash = WindowRegistry::find<frmSplash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(splash));

    FirstWindow* other = WindowRegistry::load<FirstWindow>();
    ASSERT_EQ(activeChild(w), WindowRegistry::frameOf(other));
    choose(w, "mnuAbout");
    EXPECT_EQ(WindowRegistry::find<frmSplash>(), splash);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(splash));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);

    // It stays until the user clicks on it.
    QPointer<frmSplash> guard(splash);
    QTest::mouseClick(splash, Qt::LeftButton, {}, splash->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(MainCommandsTest, SplashShowsAtStartUpAndTheStartTimerUnloadsIt) {
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    frmSplash* splash = WindowRegistry::find<frmSplash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(WindowRegistry::frameOf(splash)->parentWidget(), w.mdiArea()->viewport());
    QPointer<frmSplash> guard(splash);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Timer1->isActive(), 20000);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(WindowRegistry::find<frmSplash>(), nullptr);
    // The timer opened the login window in the splash's place.
    frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList(), QList<QMdiSubWindow*>{qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(login))});
}

TEST_F(MainCommandsTest, LoadKeepsTheWindowOrderAndShowBringsTheWindowToTheFront) {
    MDIFrmMAIN& w = shownWindow();
    const MenuRow load = MenuRow::opens<FirstWindow>("test", "甲", MenuRow::Load);
    const MenuRow show = MenuRow::opens<FirstWindow>("test", "甲", MenuRow::Show);
    load.action(w);
    FirstWindow* first = WindowRegistry::find<FirstWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    SecondWindow* second = WindowRegistry::load<SecondWindow>();
    ASSERT_EQ(activeChild(w), WindowRegistry::frameOf(second));

    load.action(w);
    EXPECT_EQ(WindowRegistry::find<FirstWindow>(), first);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(second));
    show.action(w);
    EXPECT_EQ(WindowRegistry::find<FirstWindow>(), first);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(first));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainCommandsTest, EachItemLoadsOrShowsItsWindow) {
    struct Item {
        QString name, window;
        MenuRow::Opening how;
    };
    const Item items[] = {
        {"mnuRegister_QY", "FrmRegister_WEB", MenuRow::Show}, {"mnuPeer", "frmPeer", MenuRow::Show},
        {"mnuXIXI", "frmXIXI", MenuRow::Show},                {"mnuUpdate", "FrmWebWizard", MenuRow::Load},
        {"mnuSave", "FrmSave", MenuRow::Load},                {"mnuXimu", "FrmXIMU", MenuRow::Load},
        {"mnuFuwu", "FrmFUWU", MenuRow::Load},                {"mnuXimu_WEB", "FrmXIMU_WEB", MenuRow::Load},
        {"mnuFuwu_WEB", "FrmFUWU_WEB", MenuRow::Load},        {"mnuDocu_WEB", "frmDOCU_WEB", MenuRow::Load},
        {"mnuQust_WEB", "FrmQUST_WEB", MenuRow::Load},        {"mnuMumu_WEB", "FrmMUMU_WEB", MenuRow::Load},
        {"mnuForum_WEB", "frmPUBL_WEB", MenuRow::Load},       {"mnuTupi_WEB", "FrmTUPI_WEB", MenuRow::Load},
        {"mnuLebi_WEB", "frmLEBI_WEB", MenuRow::Load},        {"mnuShxi_WEB", "FrmSHXI_WEB", MenuRow::Load},
        {"mnuYHXX_WEB", "FrmYHXX_WEB", MenuRow::Load},        {"mnuDIHU_XS", "FrmQueryDH_XS", MenuRow::Load},
        {"mnuGOHU_XS", "FrmQueryGH_XS", MenuRow::Show},       {"mnuQueryXish", "FrmQueryXISH", MenuRow::Show},
        {"mnuSelect", "FrmSelect", MenuRow::Load},            {"mnuGOHU_JH", "FrmQueryGH_JH", MenuRow::Show},
        {"mnuQueryJIHU", "FrmQueryJIHU", MenuRow::Show},      {"mnuInternet", "FrmSetting", MenuRow::Show},
        {"mnuCalc", "Calculator", MenuRow::Show},             {"mnuView2", "FrmView2", MenuRow::Load},
        {"mnuView", "FrmView", MenuRow::Load},                {"mnuHelp_online", "frmHELP", MenuRow::Show},
        {"mnuAbout", "frmSplash", MenuRow::Show},
    };
    MDIFrmMAIN& w = newWindow();
    QStringList opening;
    for (const MenuRow& row : MDIFrmMAIN::menus())
        if (!row.window.isEmpty()) opening << row.name;
    EXPECT_EQ(opening.size(), qsizetype(std::size(items)));
    for (const Item& i : items) {
        SCOPED_TRACE(i.name.toStdString());
        const MenuRow* row = w.menuRow(i.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->window, i.window);
        EXPECT_EQ(row->how, i.how);
        EXPECT_NE(w.menuItem(i.name), nullptr);
    }
}

TEST_F(MainCommandsTest, OneRowConnectsAnItemAndOneMoreItsButton) {
    // A window joins the program: one row puts its item into 信息管理(&I), one more gives it a
    // toolbar button; both are enabled online only.
    const QList<MenuRow> program = MDIFrmMAIN::menus();
    struct Restore {
        QList<MenuRow> rows;
        ~Restore() { MDIFrmMAIN::setMenus(rows); }
    } restore{program};
    QList<MenuRow> rows = program;
    qsizetype at = 0;
    while (at < rows.size() && rows[at].name != "mnuShxi_WEB") ++at;
    ASSERT_LT(at, rows.size());
    rows.insert(at + 1, MenuRow::opens<FirstWindow>("mnuTest_WEB", "测试管理", MenuRow::Load).online());
    rows.append(MenuRow::button("Test", "测试", "mnuTest_WEB", "document-new", QStyle::SP_FileIcon).online());
    MDIFrmMAIN::setMenus(rows);

    MDIFrmMAIN& w = shownWindow();
    QAction* item = w.menuItem("mnuTest_WEB");
    ASSERT_NE(item, nullptr);
    const QList<QAction*> entries = w.mnuService->actions();
    const qsizetype shxi = entries.indexOf(w.menuItem("mnuShxi_WEB"));
    ASSERT_GE(shxi, 0);
    EXPECT_EQ(entries.value(shxi + 1), item);
    EXPECT_EQ(item->text(), "测试管理");
    QToolButton* button = w.toolButton("Test");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(w.Toolbar1->widgetForAction(w.Toolbar1->actions().last()), button);
    EXPECT_FALSE(button->icon().isNull());

    App::Login.OnlineMode = 0;
    w.MakeEnabled();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    App::Login.OnlineMode = 1;
    w.MakeEnabled();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    click(w, "Test");
    FirstWindow* window = WindowRegistry::find<FirstWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    WindowRegistry::load<SecondWindow>();
    choose(w, "mnuTest_WEB"); // loads: the window already open stays behind
    EXPECT_EQ(WindowRegistry::find<FirstWindow>(), window);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(WindowRegistry::find<SecondWindow>()));
}

TEST_F(MainCommandsTest, ItemsAndButtonsOfWindowsNotYetInTheProgramDoNothing) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    w.MakeEnabled();
    QStringList pending;
    for (const MenuRow& row : MDIFrmMAIN::menus())
        if (row.kind == MenuRow::Item && !row.action) pending << row.name;
    // The items that run no command open nothing either.
    EXPECT_TRUE(pending.contains("mnuIcq"));
    EXPECT_TRUE(pending.contains("mnuGroup"));
    EXPECT_TRUE(pending.contains("mnuOnline"));
    for (const QString& name : pending) {
        SCOPED_TRACE(name.toStdString());
        choose(w, name);
        EXPECT_TRUE(WindowRegistry::loaded().isEmpty());
        EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_EQ(ModalScript::shownCount(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainCommandsTest, ItemsOpenTheirWindows) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    App::Login.QiyeId = 3;
    w.MakeEnabled();
    service.replyTable("/link/select_page.asp", {{"0"}});
    choose(w, "mnuLogin_QY");
    frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return login->txtPassword->hasFocus(); }, 5000));
    click(w, "Server");
    EXPECT_NE(WindowRegistry::find<FrmSetting>(), nullptr);
    click(w, "Ximu");
    EXPECT_NE(loadedWindow("FrmXIMU_WEB"), nullptr);
    choose(w, "mnuFuwu_WEB");
    EXPECT_NE(loadedWindow("FrmFUWU_WEB"), nullptr);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 4);

    // 商品管理 loads: its window, open behind the others, stays where it is.
    QMdiSubWindow* front = w.mdiArea()->activeSubWindow();
    ASSERT_EQ(front, WindowRegistry::frameOf(loadedWindow("FrmFUWU_WEB")));
    choose(w, "mnuXimu_WEB");
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), front);
    // 网络设置 shows: its window comes to the front.
    choose(w, "mnuInternet");
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), WindowRegistry::frameOf(WindowRegistry::find<FrmSetting>()));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 4);
}

TEST_F(MainCommandsTest, TheCatalogueAndContentItemsLoadTheirWindows) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    App::Login.QiyeId = 3;
    w.MakeEnabled();
    service.replyTable("/link/select_page.asp", {{"0"}});
    service.replyTable("/link/select_fields.asp", {});
    struct Item {
        QString name, window, title;
        bool visible;
    };
    const Item items[] = {
        {"mnuShxi_WEB", "FrmSHXI_WEB", "商品属性管理", true},
        {"mnuLebi_WEB", "frmLEBI_WEB", "商品类别管理", true},
        {"mnuMumu_WEB", "FrmMUMU_WEB", "其他登记", true},
        {"mnuTupi_WEB", "FrmTUPI_WEB", "图片登记", false},
        {"mnuQust_WEB", "FrmQUST_WEB", "调查登记", true},
        {"mnuForum_WEB", "frmPUBL_WEB", "论坛管理", true},
        {"mnuYHXX_WEB", "FrmYHXX_WEB", "个人用户", true},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name.toStdString());
        QAction* entry = item(w, i.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isVisible(), i.visible);
        EXPECT_TRUE(w.isItemEnabled(i.name));
        const MenuRow* row = w.menuRow(i.name);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->action);
        // A hidden item is reached by no visible command: its command runs as the item would.
        const auto pick = [&] {
            if (i.visible) choose(w, i.name);
            else row->action(w);
        };
        EXPECT_EQ(loadedWindow(i.window), nullptr);
        pick();
        QWidget* editor = loadedWindow(i.window);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), i.title);
        EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(editor));
        // Chosen again, the item loads: the one window stays as it is.
        const qsizetype open = w.mdiArea()->subWindowList().size();
        pick();
        EXPECT_EQ(loadedWindow(i.window), editor);
        EXPECT_EQ(w.mdiArea()->subWindowList().size(), open);
    }
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), qsizetype(std::size(items)));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_EQ(hiddenShown(w), QStringList());
}

TEST_F(MainCommandsTest, TheOrderItemsOpenTheirListsEmpty) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    App::Login.QiyeId = 3;
    w.MakeEnabled();
    service.clearRequests();
    struct Item {
        QString name, window, title;
        bool visible;
        MenuRow::Opening how;
    };
    const Item items[] = {
        {"mnuDIHU_XS", "FrmQueryDH_XS", "商品销售订单", true, MenuRow::Load},
        {"mnuGOHU_JH", "FrmQueryGH_JH", "商品进货订单", false, MenuRow::Show},
        {"mnuGOHU_XS", "FrmQueryGH_XS", "商品销售订单", false, MenuRow::Show},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name.toStdString());
        // The item's menu: 客户管理(&U), or the hidden 订单管理(&O).
        QMenu* menu = i.visible ? w.mnuUSER : w.mnuOrder;
        EXPECT_TRUE(menu->actions().contains(item(w, i.name)));
        EXPECT_EQ(menu->menuAction()->isVisible(), i.visible);
        EXPECT_TRUE(w.isItemEnabled(i.name));
        const MenuRow* row = w.menuRow(i.name);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->action);
        // The hidden menu's items are reached through their command.
        const auto pick = [&] {
            if (i.visible) choose(w, i.name);
            else row->action(w);
        };
        pick();
        QWidget* list = loadedWindow(i.window);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->windowTitle(), i.title);
        EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(list));
        // Chosen again behind another window: a shown list comes forward, a loaded one stays.
        auto* other = w.mdiArea()->addSubWindow(new QWidget);
        other->show();
        w.mdiArea()->setActiveSubWindow(other);
        pick();
        EXPECT_EQ(loadedWindow(i.window), list);
        EXPECT_EQ(activeChild(w) == WindowRegistry::frameOf(list), i.how == MenuRow::Show);
        delete other;
    }
    EXPECT_TRUE(service.requests().isEmpty()) << "no list fills when it opens";
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainCommandsTest, TheDocumentItemAndItsButtonLoadTheDocumentEditor) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    App::Login.QiyeId = 3;
    w.MakeEnabled();
    EXPECT_TRUE(w.isItemEnabled("mnuDocu_WEB"));
    EXPECT_TRUE(w.toolButton("Docu")->isEnabled());
    service.clearRequests();
    click(w, "Docu");
    QWidget* editor = loadedWindow("frmDOCU_WEB");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "文件登记");
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(editor));
    // The item loads: the window already open stays the one window.
    choose(w, "mnuDocu_WEB");
    EXPECT_EQ(loadedWindow("frmDOCU_WEB"), editor);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // The news editor is opened by nothing of the main window.
    EXPECT_EQ(loadedWindow("frmXIWE_WEB"), nullptr);
    for (const MenuRow& row : MDIFrmMAIN::menus()) EXPECT_NE(row.window, "frmXIWE_WEB") << row.name.toStdString();
    EXPECT_TRUE(service.requests().isEmpty()); // the editor asks nothing until a node is clicked
    EXPECT_EQ(hiddenShown(w), QStringList());
}

TEST_F(MainCommandsTest, SystemMenuListsTheOpenChildWindows) {
    MDIFrmMAIN& w = shownWindow();
    auto windowEntries = [&] {
        QStringList texts;
        const QList<QAction*> entries = openMenu(w, w.mnuSystem);
        // The list follows the hidden separator that ends the menu's own items.
        qsizetype i = 0;
        while (i < entries.size() && !(entries[i]->isSeparator() && !entries[i]->isVisible())) ++i;
        for (++i; i < entries.size(); ++i)
            texts << (entries[i]->isSeparator() ? separator
                                                : entries[i]->text() + (entries[i]->isChecked() ? " *" : ""));
        return texts;
    };
    EXPECT_EQ(windowEntries(), QStringList());

    FirstWindow* first = WindowRegistry::load<FirstWindow>();
    WindowRegistry::load<SecondWindow>();
    EXPECT_EQ(windowEntries(), QStringList({"-", "&1 甲窗口", "&2 乙窗口 *"}));

    // Choosing an entry brings its window to the front.
    openMenu(w, w.mnuSystem);
    QAction* entry = w.mnuSystem->actions().at(w.mnuSystem->actions().size() - 2);
    ASSERT_EQ(entry->text(), "&1 甲窗口");
    entry->trigger();
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(first));
    EXPECT_EQ(windowEntries(), QStringList({"-", "&1 甲窗口 *", "&2 乙窗口"}));

    WindowRegistry::unload<FirstWindow>();
    EXPECT_EQ(windowEntries(), QStringList({"-", "&1 乙窗口 *"}));
    WindowRegistry::unload<SecondWindow>();
    EXPECT_EQ(windowEntries(), QStringList());
    EXPECT_EQ(hiddenShown(w), QStringList());
}

TEST_F(MainCommandsTest, AWindowShownFromTheMenuStaysInFrontOfTheLoginWindow) {
    MDIFrmMAIN& w = shownWindow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    frmLOGIN_WEB* login = ShowLoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(login)));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), login->txtPassword);

    // 系统管理(&S) → 网络设置, with the mouse.
    QMenuBar* bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.mnuSystem->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mnuSystem->isVisible(); }, 10000));
    QTest::mouseClick(w.mnuSystem, Qt::LeftButton, {}, w.mnuSystem->actionGeometry(w.menuItem("mnuInternet")).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.mnuSystem->isVisible(); }, 10000));
    // The menu has closed: the window system gives the main window its activation back.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QCoreApplication::processEvents();

    // The settings window is in front and has the focus; the login window stays open behind it.
    FrmSetting* shown = WindowRegistry::find<FrmSetting>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(shown));
    EXPECT_EQ(w.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), WindowRegistry::frameOf(shown));
    EXPECT_TRUE(shown->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(login->isVisible());
}

TEST_F(MainCommandsTest, OnlineHelpItemStaysHiddenAndShowsTheHelpWindow) {
    service.replyTable("/link/select_fields.asp", {{"3", "入门"}});
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 1;
    w.MakeEnabled();
    EXPECT_FALSE(w.menuItem("mnuHelp_online")->isVisible());
    EXPECT_TRUE(w.isItemEnabled("mnuHelp_online"));

    // No visible command reaches the item; its command shows the window.
    const MenuRow* help = w.menuRow("mnuHelp_online");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->action);
    help->action(w);
    frmHELP* window = WindowRegistry::find<frmHELP>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(window));
    EXPECT_EQ(service.requestsTo("/link/select_fields.asp").size(), 1);

    WindowRegistry::load<FirstWindow>();
    help->action(w);
    EXPECT_EQ(WindowRegistry::find<frmHELP>(), window);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(window));
    EXPECT_EQ(service.requestsTo("/link/select_fields.asp").size(), 1);
    EXPECT_FALSE(w.menuItem("mnuHelp_online")->isVisible());
}

TEST_F(MainCommandsTest, TheStatisticsItemsOpenTheirWizardsOfflineAndBringThemForwardUnchanged) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 0;
    w.MakeEnabled();
    for (const auto& [name, window, title] :
         {std::tuple{"mnuQueryJIHU", "FrmQueryJIHU", "订单进货统计"}, std::tuple{"mnuQueryXish", "FrmQueryXISH", "订单销售统计"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(w.isItemEnabled(name));
        const MenuRow* row = w.menuRow(name);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->action);
        // The menu 订单管理(&O) is hidden: the item's command runs as the item would.
        row->action(w);
        QWidget* wizard = loadedWindow(window);
        ASSERT_NE(wizard, nullptr);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->windowTitle(), title);
        EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(wizard));
    }
    // Shown again, the purchase wizard comes to the front on the step it was left on.
    QWidget* purchase = loadedWindow("FrmQueryJIHU");
    QTest::mouseClick(purchase->findChild<QPushButton*>("cmdNav(3)"), Qt::LeftButton);
    w.menuRow("mnuQueryJIHU")->action(w);
    EXPECT_EQ(loadedWindow("FrmQueryJIHU"), purchase);
    EXPECT_EQ(activeChild(w), WindowRegistry::frameOf(purchase));
    EXPECT_TRUE(purchase->findChild<QWidget*>("FraStep(1)")->isVisible());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainCommandsTest, ClosingTheMainWindowClosesTheStatisticsReportsItOwns) {
    MDIFrmMAIN& w = shownWindow();
    App::Login.OnlineMode = 0;
    w.MakeEnabled();
    w.menuRow("mnuQueryJIHU")->action(w);
    QWidget* wizard = loadedWindow("FrmQueryJIHU");
    ASSERT_NE(wizard, nullptr);
    for (int step = 0; step < 5; ++step)
        QTest::mouseClick(wizard->findChild<QPushButton*>("cmdNav(3)"), Qt::LeftButton);
    QTest::mouseClick(wizard->findChild<QPushButton*>("cmdNav(4)"), Qt::LeftButton);
    QPointer<QWidget> preview;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "ReportPreview" && top->isVisible()) preview = top;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->parentWidget(), &w);
    // The wizard closed: its report stays.
    QTest::mouseClick(wizard->findChild<QPushButton*>("cmdNav(1)"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    // The program's exit: the report goes with the main window.
    DialogScript::expect(Dialogs::Yes);
    EXPECT_TRUE(w.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview && preview->isVisible());
    EXPECT_FALSE(preview);
}
