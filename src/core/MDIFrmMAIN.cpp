#include "core/MDIFrmMAIN.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/SettingNumber.h"
#include "core/ShellUtilities.h"
#include "core/SiteAddress.h"
#include "core/WindowParts.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/frmSplash.h"
#include "core/net/CellValue.h"
#include "core/net/ServerRequest.h"
#include "core/net/TemplateRow.h"
#include "platform/Dialogs.h"
#include "platform/HttpTransfer.h"
#include "platform/Pictures.h"
#include "platform/Settings.h"
#include "platform/TrayIcon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

QPointer<QLabel> StatusPanel;

namespace {
const QString Config = QStringLiteral("config");

QList<MenuRow>& programRows() {
    static QList<MenuRow> rows;
    return rows;
}

QPointer<MDIFrmMAIN>& current() {
    static QPointer<MDIFrmMAIN> window;
    return window;
}

QString& lockFilePath() {
    static QString path;
    return path;
}

std::chrono::seconds& probeLimit() {
    static std::chrono::seconds limit = MDIFrmMAIN::DefaultProbeTimeout;
    return limit;
}

// A caption shown as it is: "&" in a host or template name is no access key.
QString plainCaption(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The window's caption: the fixed title and the version ("V2.7").
QString mainCaption() {
    return QStringLiteral("禾木云集Plumacraft澄湖建站坊之网上商店") +
           QStringLiteral("V%1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor());
}
} // namespace

MDIFrmMAIN::MDIFrmMAIN(QWidget* parent) : QMainWindow(parent), rows_(programRows()), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIFrmMAIN"));
    // The caption is there from the first paint: the start-up probe of a server that does not
    // answer holds the window for seconds before the load ends.
    setWindowTitle(mainCaption());
    setWindowIcon(TrayIcon::pictureIcon(TrayIcon::Normal));
    // The workspace: a quiet blue-grey ground behind the child windows.
    QLinearGradient ground(0, 0, 0, 900);
    ground.setColorAt(0, QColor(0x5f, 0x7f, 0x9f));
    ground.setColorAt(1, QColor(0x2f, 0x4f, 0x6f));
    mdiArea_->setBackground(QBrush(ground));
    setCentralWidget(mdiArea_);
    resize(1024, 720);

    createMenus();
    createToolbar();
    createStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MDIFrmMAIN::Timer1_Timer);

    connect(&TrayIcon::shared(), &TrayIcon::leftButtonPressed, this, &MDIFrmMAIN::TrayIcon_MouseDown);

    WindowRegistry::setMdiArea(mdiArea_);
    current() = this;
}

MDIFrmMAIN::~MDIFrmMAIN() {
    if (WindowRegistry::mdiArea() == mdiArea_) WindowRegistry::setMdiArea(nullptr);
}

MDIFrmMAIN* MDIFrmMAIN::instance() { return current(); }

void MDIFrmMAIN::setInstanceLockFile(const QString& path) { lockFilePath() = path; }

void MDIFrmMAIN::setProbeTimeout(std::chrono::seconds limit) { probeLimit() = limit; }

std::chrono::seconds MDIFrmMAIN::probeTimeout() { return probeLimit(); }

QString MDIFrmMAIN::instanceLockFile() {
    if (!lockFilePath().isEmpty()) return lockFilePath();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(folder).filePath((exe.isEmpty() ? QStringLiteral("hemushop") : exe) + QStringLiteral(".lock"));
}

// ---------------------------------------------------------------------------------------------
// Menus, toolbar, status bar

QMenu* MDIFrmMAIN::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menus_.insert(name, menu);
    return menu;
}

QAction* MDIFrmMAIN::addItem(QMenu* menu, const MenuRow& row) {
    QAction* item = menu ? menu->addAction(row.caption) : menuBar()->addAction(row.caption);
    item->setObjectName(row.name);
    items_.insert(row.name, item);
    connect(item, &QAction::triggered, this, [this, name = row.name] { runCommand(name); });
    return item;
}

namespace {
const char* const EnabledState = "Enabled";
}

void MDIFrmMAIN::setItemEnabled(const QString& name, bool enabled) {
    QAction* item = menuItem(name);
    if (!item) return;
    item->setEnabled(enabled);
    item->setProperty(EnabledState, enabled);
}

bool MDIFrmMAIN::isItemEnabled(const QString& name) const {
    const QAction* item = menuItem(name);
    if (!item) return false;
    const QVariant state = item->property(EnabledState);
    return state.isValid() ? state.toBool() : true; // enabled until MakeEnabled says otherwise
}

void MDIFrmMAIN::runCommand(const QString& item) {
    if (const MenuRow* row = menuRow(item); row && row->action) row->action(*this);
}

const MenuRow* MDIFrmMAIN::menuRow(const QString& name) const {
    for (const MenuRow& row : rows_)
        if (row.kind != MenuRow::Button && row.kind != MenuRow::Menu && row.name == name) return &row;
    return nullptr;
}

void MDIFrmMAIN::setMenus(QList<MenuRow> rows) { programRows() = std::move(rows); }

const QList<MenuRow>& MDIFrmMAIN::menus() { return programRows(); }

void MDIFrmMAIN::createMenus() {
    QMenu* menu = nullptr;
    for (const MenuRow& row : std::as_const(rows_)) {
        switch (row.kind) {
        case MenuRow::Menu:
            menu = addMenu(row.name, row.caption);
            menu->menuAction()->setVisible(!row.hidden);
            break;
        case MenuRow::Item:
            if (menu) addItem(menu, row)->setVisible(!row.hidden);
            break;
        case MenuRow::Separator:
            if (menu) menu->addSeparator()->setVisible(!row.hidden);
            break;
        case MenuRow::BarItem:
            addItem(nullptr, row)->setVisible(!row.hidden);
            break;
        case MenuRow::Button:
            break;
        }
    }
    mnuLogin = menus_.value(QStringLiteral("mnuLogin"));
    mnuMessage = menus_.value(QStringLiteral("mnuMessage"));
    mnuWizards = menus_.value(QStringLiteral("mnuWizards"));
    mnuService = menus_.value(QStringLiteral("mnuService"));
    mnuUSER = menus_.value(QStringLiteral("mnuUSER"));
    mnuOrder = menus_.value(QStringLiteral("mnuOrder"));
    mnuSystem = menus_.value(QStringLiteral("mnuSystem"));
    mnuHelpM = menus_.value(QStringLiteral("mnuHelpM"));

    // The server items end 注册信息(&L): item 0 is the hidden model of the items that
    // MakeSetting adds after it.
    auto* model = new QAction(QStringLiteral("当前服务器"), this);
    model->setObjectName(QStringLiteral("mnuWebServer"));
    model->setProperty("index", 0);
    model->setCheckable(true);
    model->setVisible(false);
    if (mnuLogin) mnuLogin->addAction(model);
    mnuWebServer = {model};

    // 系统管理(&S) ends with the open child windows, listed afresh each time the menu opens.
    if (mnuSystem) connect(mnuSystem, &QMenu::aboutToShow, this, &MDIFrmMAIN::refreshWindowList);
}

void MDIFrmMAIN::refreshWindowList() {
    for (QAction* item : std::as_const(windowList_)) {
        mnuSystem->removeAction(item);
        delete item;
    }
    windowList_.clear();
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        if (!sub->isHidden()) open << sub;
    if (open.isEmpty()) return;
    windowList_ << mnuSystem->addSeparator();
    for (qsizetype i = 0; i < open.size(); ++i) {
        QPointer<QMdiSubWindow> sub = open[i];
        QAction* item = mnuSystem->addAction(QStringLiteral("&%1 ").arg(i + 1) + plainCaption(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == mdiArea_->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] {
            if (!sub) return;
            if (sub->isMinimized()) sub->showNormal();
            mdiArea_->setActiveSubWindow(sub);
        });
        windowList_ << item;
    }
}

QToolButton* MDIFrmMAIN::addToolButton(const MenuRow& row) {
    auto* button = new QToolButton(Toolbar1);
    button->setObjectName(row.name);
    button->setText(row.caption);
    if (row.picture) button->setIcon(Pictures::themed(row.picture, row.fallback));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->addWidget(button)->setVisible(!row.hidden);
    toolButtons_.insert(row.name, button);
    // The button does what its menu item does, also while that item is disabled.
    connect(button, &QToolButton::clicked, this, [this, item = row.item] { runCommand(item); });
    return button;
}

void MDIFrmMAIN::createToolbar() {
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    for (const MenuRow& row : std::as_const(rows_))
        if (row.kind == MenuRow::Button) addToolButton(row);
    // "Http" also carries the drop-down of site templates.
    templateMenu_ = new QMenu(this);
    templateMenu_->setObjectName(QStringLiteral("HttpMenu"));
    if (QToolButton* http = toolButton(QStringLiteral("Http"))) {
        http->setMenu(templateMenu_);
        http->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QLabel* MDIFrmMAIN::addPanel(const QString& key) {
    auto* label = new QLabel(StatusBar1);
    label->setObjectName(key);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(90);
    panels_.insert(key, label);
    return label;
}

void MDIFrmMAIN::createStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addWidget(addPanel(QStringLiteral("UserName")), 2);
    StatusBar1->addWidget(addPanel(QStringLiteral("WebServer")), 2);
    StatusBar1->addWidget(addPanel(QStringLiteral("UserNo")), 2);
    StatusBar1->addWidget(addPanel(QStringLiteral("Link")), 1);
    StatusBar1->addPermanentWidget(addPanel(QStringLiteral("Time")));
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &MDIFrmMAIN::showClock);
    clock_->start();
    showClock();
}

void MDIFrmMAIN::showClock() { setPanel(QStringLiteral("Time"), QTime::currentTime().toString(QStringLiteral("HH:mm"))); }

void MDIFrmMAIN::setPanel(const QString& key, const QString& text) {
    if (QLabel* p = panel(key)) p->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool MDIFrmMAIN::Load() {
    TrayAdd();
    MakeEnabled(); // OnlineMode is still 0: the menus take their offline state
    MakeSetting();
    showMaximized();
    ShowSplash();

    LoginState& login = App::Login;
    login.QiyeId = 0;
    login.LoggedIn = false;
    login.DbPathMode = 0;
    login.HayeId = 0;
    login.NetMode = 1;

    login.OnlineMode = ProbeOnline() ? 1 : 0;
    LoadTemplateMenu();

    // A second copy ends here, after its probe and template list: no question, no logout, and
    // its tray icon stays. A lock that cannot be made is no second copy: the user is told why
    // the program cannot start.
    switch (TakeInstanceLock()) {
    case InstanceLock::Taken:
        break;
    case InstanceLock::HeldByOtherCopy:
        loadExitCode_ = 0;
        return false;
    case InstanceLock::Failed:
        loadExitCode_ = 1;
        return false;
    }

    StatusPanel = panel(QStringLiteral("UserNo"));
    setWindowTitle(mainCaption());
    MakeSetting(); // the panel "Link" now shows what the probe found
    Timer1->start();
    // The menus are not enabled again here: they stay offline until a login succeeds.
    return true;
}

MDIFrmMAIN::InstanceLock MDIFrmMAIN::TakeInstanceLock() {
    const QString path = instanceLockFile();
    auto lock = std::make_unique<QLockFile>(path);
    // The first copy holds its lock for the whole run, however long: never take it as stale
    // while its process lives. A lock left by a copy that has ended is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock_ = std::move(lock);
        return InstanceLock::Taken;
    }
    if (lock->error() == QLockFile::LockFailedError) return InstanceLock::HeldByOtherCopy;
    const QFileInfo file(path);
    const QString reason = !file.dir().exists() ? QStringLiteral("文件夹不存在")
                           : lock->error() == QLockFile::PermissionError ? QStringLiteral("没有写入的权限")
                                                                         : QStringLiteral("无法写入");
    Dialogs::MsgBox(QStringLiteral("程序无法启动：不能建立文件“%1”（%2）。").arg(QDir::toNativeSeparators(path), reason),
                    int(Dialogs::OkOnly) | int(Dialogs::Critical));
    return InstanceLock::Failed;
}

void MDIFrmMAIN::Timer1_Timer() {
    // While an exit is under way (a child window's save waits for the server) the login window
    // is not opened: it would appear after the children were closed and keep the program from
    // ending. The timer tries again; the unload stops it, an exit that is cancelled lets it run.
    if (closing_) return;
    Timer1->stop();
    ShowLoginAtStart();
    UnloadSplash();
}

void MDIFrmMAIN::ShowSplash() { WindowRegistry::show<frmSplash>(); }
void MDIFrmMAIN::UnloadSplash() { WindowRegistry::unload<frmSplash>(); }

void MDIFrmMAIN::ShowLoginAtStart() { ::ShowLoginWindow(); }
void MDIFrmMAIN::ShowLoginWindow() { ::ShowLoginWindow(); }

namespace {
std::function<void()>& peerWindowLoader() {
    static std::function<void()> loader;
    return loader;
}
} // namespace

void MDIFrmMAIN::setPeerWindowLoader(std::function<void()> loader) { peerWindowLoader() = std::move(loader); }

void MDIFrmMAIN::LoadPeerWindow() {
    if (peerWindowLoader()) peerWindowLoader()();
}

// ---------------------------------------------------------------------------------------------
// Settings and addressing

void MDIFrmMAIN::MakeSetting() {
    LoginState& login = App::Login;
    ServerAddressing& a = App::Addressing;
    MemorySettings& s = App::Settings;

    showLinkPanel();

    const SiteAddress::StoredHosts stored = SiteAddress::Stored();
    const SiteAddress::StoredHosts hosts = SiteAddress::Settled(stored, App::CentralHost);
    if (hosts.ActivateServer != stored.ActivateServer || hosts.WebServer != stored.WebServer) {
        Settings::SaveSetting(Config, QStringLiteral("ActivateServer"), hosts.ActivateServer);
        Settings::SaveSetting(Config, QStringLiteral("WebServer"), hosts.WebServer);
    }
    a = SiteAddress::Build(hosts, login.UserNo, App::DemoHost);
    const QString http = QStringLiteral("http://");
    const QString& web = hosts.WebServer;
    const QString& ftp = hosts.FtpServer;

    setPanel(QStringLiteral("WebServer"), a.ActiveServerUrl);
    if (login.QiyeId != 0) {
        setPanel(QStringLiteral("UserNo"), login.UserNo);
        setPanel(QStringLiteral("UserName"), login.QiyeName);
    }

    // Server menu: item 0 stays; items 1 (central host) and 2 (own host) are made anew.
    while (mnuWebServer.size() > 1) delete mnuWebServer.takeLast();
    auto addServerItem = [this](const QString& caption) {
        auto* item = new QAction(plainCaption(caption), this);
        item->setObjectName(QStringLiteral("mnuWebServer"));
        item->setProperty("index", int(mnuWebServer.size()));
        item->setData(caption);
        item->setCheckable(true);
        item->setVisible(true);
        const int index = int(mnuWebServer.size());
        connect(item, &QAction::triggered, this, [this, index] { mnuWebServer_Click(index); });
        if (mnuLogin) mnuLogin->addAction(item);
        mnuWebServer.append(item);
    };
    addServerItem(web);
    if (!ftp.isEmpty()) addServerItem(ftp);
    for (qsizetype i = 1; i < mnuWebServer.size(); ++i)
        mnuWebServer[i]->setChecked(http + mnuWebServer[i]->data().toString() == a.ActiveServerUrl);

    const QString httpProxyIp = Settings::GetSetting(Config, QStringLiteral("HttpProxyIP"));
    const QString httpProxyPort = Settings::GetSetting(Config, QStringLiteral("HttpProxyPORT"), QStringLiteral("80"));
    const QString ftpProxyIp = Settings::GetSetting(Config, QStringLiteral("FtpProxyIP"));
    const QString ftpProxyPort = Settings::GetSetting(Config, QStringLiteral("FtpProxyPORT"), QStringLiteral("21"));
    s.AccessMode = SettingNumber(Config, QStringLiteral("AccessType"), 0);
    s.HttpProxy = QStringLiteral("http=") + httpProxyIp + QStringLiteral(":") + httpProxyPort;
    s.FtpProxy = QStringLiteral("ftp=ftp://") + ftpProxyIp + QStringLiteral(":") + ftpProxyPort;

    s.AutoDialFlag = SettingNumber(Config, QStringLiteral("AutoDial"), 1);
    s.AutoPeerFlag = SettingNumber(Config, QStringLiteral("AutoPeer"), 0);
    s.ListPageSize = SettingNumber(Config, QStringLiteral("PageSize"), 20);
    s.ViewPictFlag = SettingNumber(Config, QStringLiteral("ViewPict"), 0);
    s.StaticSite = SettingNumber(Config, QStringLiteral("Static"), 0);

    if (s.AutoPeerFlag == 1) LoadPeerWindow();

    HttpTransfer::shared().AccessType = s.AccessMode;
    HttpTransfer::shared().Proxy = s.HttpProxy;
}

void MDIFrmMAIN::ShowLoggedOut() {
    // A login that failed at the local database leaves the OnlineMode as the probe found it;
    // the online windows still stay closed to a program where nobody is logged in.
    enableFor(0);
    showLinkPanel();
    setPanel(QStringLiteral("UserNo"), {});
    setPanel(QStringLiteral("UserName"), {});
}

void MDIFrmMAIN::showLinkPanel() {
    if (App::Login.OnlineMode == 0)
        setPanel(QStringLiteral("Link"), QStringLiteral("脱机"));
    else if (App::Login.OnlineMode == 1)
        setPanel(QStringLiteral("Link"), QStringLiteral("在线"));
}

void MDIFrmMAIN::MakeEnabled() { enableFor(App::Login.OnlineMode); }

void MDIFrmMAIN::enableFor(int mode) {
    if (mode != 0 && mode != 1) return;
    const bool online = mode == 1;
    for (const MenuRow& row : std::as_const(rows_)) {
        bool enabled = false;
        switch (row.enabling) {
        case MenuRow::Untouched: continue;
        case MenuRow::Always: enabled = true; break;
        case MenuRow::OnlineOnly: enabled = online; break;
        case MenuRow::EnabledOnline:
            if (!online) continue;
            enabled = true;
            break;
        }
        if (row.kind == MenuRow::Button) {
            if (QToolButton* button = toolButton(row.name)) button->setEnabled(enabled);
        } else {
            setItemEnabled(row.name, enabled);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void MDIFrmMAIN::mnuWebServer_Click(int index) {
    if (index < 0 || index >= mnuWebServer.size()) return;
    for (QAction* item : std::as_const(mnuWebServer)) item->setChecked(false);
    mnuWebServer[index]->setChecked(true);
    {
        const Settings::WriteGroup storing; // the user's choice: a file that cannot be written is told
        Settings::SaveSetting(Config, QStringLiteral("ActivateServer"), mnuWebServer[index]->data().toString());
    }
    // The addressing stays as it is: the new server takes effect with the next login.
    if (QStringLiteral("http://") + Settings::GetSetting(Config, QStringLiteral("ActivateServer")) !=
        App::Addressing.ActiveServerUrl) {
        Dialogs::MsgBox(QStringLiteral("你已经更改了当前服务器！必须重新登录！"), Dialogs::OkOnly);
        ShowLoginWindow();
    }
}

void MDIFrmMAIN::mnuHTTP_WEB_Click() {
    const ServerAddressing& a = App::Addressing;
    if (UrlHost(a.SiteUrl).isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("网站为空，无法显示！"), Dialogs::OkOnly);
        return;
    }
    const QString page = App::Settings.StaticSite == 1 ? QStringLiteral("index.htm") : QStringLiteral("default.asp");
    ShellOpen(this, a.SiteUrl + a.SiteFolder + page);
}

// There is no dial-up networking on this platform: nothing to start, and the user is told so.
void MDIFrmMAIN::mnuDial_Click() { Dialogs::MsgBox(QStringLiteral("本平台不提供拨号网络！"), Dialogs::OkOnly); }

void MDIFrmMAIN::mnuHelp_Click() {
    ShellOpenFile(this, QDir(AppPaths::ProgramFolder()).filePath(QStringLiteral("help.chm")));
}

void MDIFrmMAIN::mnuUPLOAD_Click() { ShellOpen(this, AppInfo::ProductWebPage()); }

void MDIFrmMAIN::TrayIcon_MouseDown() {
    // While the icon shows its waiting picture a modal window is up: the press does nothing.
    if (TrayIcon::shared().picture() != TrayIcon::Normal) return;
    MakeEnabled();
    showMaximized();
}

// ---------------------------------------------------------------------------------------------
// Requests to the central service

bool MDIFrmMAIN::ProbeOnline() {
    const HttpTransfer::ShortWait quick(HttpTransfer::shared(), probeTimeout());
    const ServerAddressing& a = App::Addressing;
    bool online = false;
    const bool ok = ServerRequest(
        this, RequestAddress(a.WebServerUrl + a.WebLinkPath, QStringLiteral("logon.asp"), {}),
        [&](GetHtml& html) {
            if (online) return; // found: the remaining rows are not read
            if (CellValue::WholeNumber(html.GetRowItem()) == 1) online = true;
        },
        TableRule::Required);
    return ok && online;
}

bool MDIFrmMAIN::Logout() {
    const HttpTransfer::ShortWait quick(HttpTransfer::shared(), probeTimeout());
    const ServerAddressing& a = App::Addressing;
    return ServerRequest(
        this,
        RequestAddress(a.WebServerUrl + a.WebLinkPath, QStringLiteral("logout.asp"),
                       {{QStringLiteral("USER_NO"), App::Login.UserNo}}),
        [](GetHtml& html) { html.GetRowItem(); }, TableRule::Required);
}

bool MDIFrmMAIN::LoadTemplateMenu() {
    const HttpTransfer::ShortWait quick(HttpTransfer::shared(), probeTimeout());
    const ServerAddressing& a = App::Addressing;
    QList<TemplateRow> rows;
    const bool ok =
        TemplateRow::Request(this, RequestAddress(a.WebServerUrl + a.WebViewPath, QStringLiteral("template.asp"), {}), rows);
    for (const TemplateRow& row : rows) {
        // A key already in the drop-down stops the filling; the items before it stay.
        if (!row.key.isEmpty()) {
            for (const QAction* item : templateMenu_->actions())
                if (item->property("key").toString().compare(row.key, Qt::CaseInsensitive) == 0) return false;
        }
        QAction* item = templateMenu_->addAction(plainCaption(row.caption));
        item->setProperty("key", row.key);
        item->setData(row.address);
        connect(item, &QAction::triggered, this, [this, item] { ShellOpen(this, item->data().toString()); });
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Exit

void MDIFrmMAIN::closeEvent(QCloseEvent* event) {
    // The program is ending: nothing more to ask or undo.
    if (unloaded_) {
        event->accept();
        return;
    }
    // A close that arrives while an exit is under way (a child window's save waits for the
    // server, and events run meanwhile) is not a second exit: the first one decides.
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    const auto done = qScopeGuard([this] { closing_ = false; });

    // Work that must not be broken off (a site build) keeps the program running: its window's
    // words say why, and nothing else happens.
    if (const QString busy = WindowParts::anyWorkUnderWay(); !busy.isEmpty()) {
        Dialogs::MsgBox(busy, int(Dialogs::OkOnly) | int(Dialogs::Exclamation));
        event->ignore();
        return;
    }

    const int answer = Dialogs::MsgBox(QStringLiteral("是否要退出本系统！！！"),
                                       int(Dialogs::YesNo) | int(Dialogs::Critical) | int(Dialogs::DefaultButton2));
    if (answer != Dialogs::Yes) {
        event->ignore();
        return;
    }
    // The child windows close first: one that keeps itself open (its unsaved changes) keeps the
    // program running.
    mdiArea_->closeAllSubWindows();
    for (const QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    // The windows of their own outside the main window (the calculator, the report previews the
    // main window owns) close with it, so that no window keeps the program running once the main
    // window has gone.
    for (QWidget* window : WindowRegistry::loaded()) {
        if (window == this || !window->isWindow() || !window->isVisible() || qobject_cast<QDialog*>(window)) continue;
        window->close();
    }
    for (QWidget* owned : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (owned->isWindow() && owned->isVisible()) owned->close();
    Unload();
    event->accept();
}

void MDIFrmMAIN::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Timer1->stop();
    if (ProbeOnline()) Logout();
    TrayRemove();
    // The next copy of the program may start from here on.
    instanceLock_.reset();
}
