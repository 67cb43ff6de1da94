#include "core/MDIFrmMAIN.h"

#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/SettingNumber.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/net/CellValue.h"
#include "core/net/ServerRequest.h"
#include "core/net/TemplateRow.h"
#include "platform/Dialogs.h"
#include "platform/HttpTransfer.h"
#include "platform/Settings.h"
#include "platform/TrayIcon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

QPointer<QLabel> StatusPanel;

namespace {
const QString Config = QStringLiteral("config");

QPointer<MDIFrmMAIN>& current() {
    static QPointer<MDIFrmMAIN> window;
    return window;
}

QString& lockFilePath() {
    static QString path;
    return path;
}

// A caption shown as it is: "&" in a host or template name is no access key.
QString plainCaption(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
} // namespace

MDIFrmMAIN::MDIFrmMAIN(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIFrmMAIN"));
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

    WindowRegistry::setMdiArea(mdiArea_);
    current() = this;
}

MDIFrmMAIN::~MDIFrmMAIN() {
    if (WindowRegistry::mdiArea() == mdiArea_) WindowRegistry::setMdiArea(nullptr);
}

MDIFrmMAIN* MDIFrmMAIN::instance() { return current(); }

void MDIFrmMAIN::setInstanceLockFile(const QString& path) { lockFilePath() = path; }

QString MDIFrmMAIN::instanceLockFile() {
    if (!lockFilePath().isEmpty()) return lockFilePath();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(folder).filePath((exe.isEmpty() ? QStringLiteral("hemushop") : exe) + QStringLiteral(".lock"));
}

// ---------------------------------------------------------------------------------------------
// Menus, toolbar, status bar

void MDIFrmMAIN::createMenus() {
    mnuLogin = menuBar()->addMenu(QStringLiteral("注册信息(&L)"));
    mnuLogin->setObjectName(QStringLiteral("mnuLogin"));
    // The server items end the menu; the items above them go before item 0.
    QAction* model = mnuLogin->addAction(QStringLiteral("当前服务器"));
    model->setObjectName(QStringLiteral("mnuWebServer"));
    model->setProperty("index", 0);
    model->setCheckable(true);
    model->setVisible(false);
    mnuWebServer = {model};
}

QToolButton* MDIFrmMAIN::addToolButton(const QString& key, const QString& caption) {
    auto* button = new QToolButton(Toolbar1);
    button->setObjectName(key);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->addWidget(button);
    toolButtons_.insert(key, button);
    return button;
}

void MDIFrmMAIN::createToolbar() {
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Buttons in order; "Http" carries the drop-down of site templates.
    QToolButton* http = addToolButton(QStringLiteral("Http"), QStringLiteral("查看网站"));
    templateMenu_ = new QMenu(http);
    templateMenu_->setObjectName(QStringLiteral("HttpMenu"));
    http->setMenu(templateMenu_);
    http->setPopupMode(QToolButton::MenuButtonPopup);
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
    // its tray icon stays.
    if (OtherInstanceRunning()) return false;

    StatusPanel = panel(QStringLiteral("UserNo"));
    setWindowTitle(QStringLiteral("禾木云集Plumacraft澄湖建站坊之网上商店") + QStringLiteral("V%1.%2")
                                                                                 .arg(AppInfo::VersionMajor())
                                                                                 .arg(AppInfo::VersionMinor()));
    MakeSetting(); // the panel "Link" now shows what the probe found
    Timer1->start();
    // The menus are not enabled again here: they stay offline until a login succeeds.
    return true;
}

bool MDIFrmMAIN::OtherInstanceRunning() {
    auto lock = std::make_unique<QLockFile>(instanceLockFile());
    // The first copy holds its lock for the whole run, however long: never take it as stale
    // while its process lives.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return true;
    instanceLock_ = std::move(lock);
    return false;
}

void MDIFrmMAIN::Timer1_Timer() {
    Timer1->stop();
    ShowLoginAtStart();
    UnloadSplash();
}

// The splash window is opened here once it exists in the program; until then the start-up
// shows nothing in its place.
void MDIFrmMAIN::ShowSplash() {}
void MDIFrmMAIN::UnloadSplash() {}
void MDIFrmMAIN::ShowLoginAtStart() { ShowLoginWindow(); }

// The message window is loaded here once it exists in the program; until then "AutoPeer" 1
// has nothing to load.
void MDIFrmMAIN::LoadPeerWindow() {}

// ---------------------------------------------------------------------------------------------
// Settings and addressing

void MDIFrmMAIN::MakeSetting() {
    LoginState& login = App::Login;
    ServerAddressing& a = App::Addressing;
    MemorySettings& s = App::Settings;

    if (login.OnlineMode == 0)
        setPanel(QStringLiteral("Link"), QStringLiteral("脱机"));
    else if (login.OnlineMode == 1)
        setPanel(QStringLiteral("Link"), QStringLiteral("在线"));

    QString active = Settings::GetSetting(Config, QStringLiteral("ActivateServer"));
    QString web = Settings::GetSetting(Config, QStringLiteral("WebServer"));
    QString ftp = Settings::GetSetting(Config, QStringLiteral("FtpServer"));
    const QString ftpFolder = Settings::GetSetting(Config, QStringLiteral("FtpFolder"));

    // "WebServer" always names the central host, and a missing active server falls back to it.
    if (active.isEmpty() || web != App::CentralHost) {
        Settings::SaveSetting(Config, QStringLiteral("ActivateServer"), App::CentralHost);
        Settings::SaveSetting(Config, QStringLiteral("WebServer"), App::CentralHost);
        active = App::CentralHost;
    }
    web = Settings::GetSetting(Config, QStringLiteral("WebServer"));
    ftp = Settings::GetSetting(Config, QStringLiteral("FtpServer"));

    const QString http = QStringLiteral("http://");
    a.ActiveServerUrl = http + active;
    a.WebServerUrl = http + web;
    a.SiteUrl = http + ftp;
    a.WebLinkPath = QStringLiteral("/link/");
    a.WebViewPath = QStringLiteral("/view/");

    // On the demonstration hosting host a site lives in the folder named after the user number.
    const QString folder = a.SiteUrl != http + App::DemoHost ? ftpFolder : QStringLiteral("/") + login.UserNo;
    a.SiteFolder = folder + QStringLiteral("/");
    a.SiteDataFolder = folder + QStringLiteral("/");
    a.SiteImageFolder = folder + QStringLiteral("/");
    a.SiteLinkFolder = folder + QStringLiteral("/link/");

    if (a.ActiveServerUrl == a.WebServerUrl) {
        a.LinkPath = a.WebLinkPath;
        a.ViewPath = a.WebViewPath;
    } else {
        a.LinkPath = a.SiteLinkFolder;
        a.ViewPath = a.SiteImageFolder;
    }

    setPanel(QStringLiteral("WebServer"), a.ActiveServerUrl);
    if (login.QiyeId != 0) {
        setPanel(QStringLiteral("UserNo"), login.UserNo);
        setPanel(QStringLiteral("UserName"), login.QiyeName);
    }

    // Server menu: item 0 stays; items 1 (central host) and 2 (own host) are made anew.
    while (mnuWebServer.size() > 1) delete mnuWebServer.takeLast();
    auto addServerItem = [this](const QString& caption) {
        auto* item = new QAction(plainCaption(caption), mnuLogin);
        item->setObjectName(QStringLiteral("mnuWebServer"));
        item->setProperty("index", int(mnuWebServer.size()));
        item->setData(caption);
        item->setCheckable(true);
        item->setVisible(true);
        mnuLogin->addAction(item);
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

void MDIFrmMAIN::MakeEnabled() {
    const int mode = App::Login.OnlineMode;
    if (mode != 0 && mode != 1) return;
    // The template drop-down works online and offline alike.
    if (QToolButton* http = toolButton(QStringLiteral("Http"))) http->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Requests to the central service

bool MDIFrmMAIN::ProbeOnline() {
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
    const ServerAddressing& a = App::Addressing;
    return ServerRequest(
        this,
        RequestAddress(a.WebServerUrl + a.WebLinkPath, QStringLiteral("logout.asp"),
                       {{QStringLiteral("USER_NO"), App::Login.UserNo}}),
        [](GetHtml& html) { html.GetRowItem(); }, TableRule::Required);
}

bool MDIFrmMAIN::LoadTemplateMenu() {
    const ServerAddressing& a = App::Addressing;
    QList<TemplateRow> rows;
    const bool ok =
        TemplateRow::Request(this, RequestAddress(a.WebServerUrl + a.WebViewPath, QStringLiteral("template.asp"), {}), rows);
    for (const TemplateRow& row : rows) {
        // A key already in the drop-down stops the filling; the items before it stay.
        if (!row.key.isEmpty()) {
            for (const QAction* item : templateMenu_->actions())
                if (item->property("key").toString() == row.key) return false;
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
    Unload();
    event->accept();
}

void MDIFrmMAIN::Unload() {
    Timer1->stop();
    if (ProbeOnline()) Logout();
    TrayRemove();
}
