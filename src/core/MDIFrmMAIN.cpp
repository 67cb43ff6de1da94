#include "core/MDIFrmMAIN.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/SettingNumber.h"
#include "core/ShellUtilities.h"
#include "core/WindowCommand.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/frmSplash.h"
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

    connect(&TrayIcon::shared(), &TrayIcon::leftButtonPressed, this, &MDIFrmMAIN::TrayIcon_MouseDown);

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

QMenu* MDIFrmMAIN::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* MDIFrmMAIN::addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    items_.insert(name, item);
    connect(item, &QAction::triggered, this, [this, name] { runCommand(name); });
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
    if (const auto command = commands_.value(item)) command();
}

void MDIFrmMAIN::createMenus() {
    auto hide = [](QAction* item) { item->setVisible(false); };

    mnuLogin = addMenu(QStringLiteral("mnuLogin"), QStringLiteral("注册信息(&L)"));
    addItem(mnuLogin, QStringLiteral("mnuLogin_QY"), QStringLiteral("登录"));
    mnuLogin->addSeparator();
    addItem(mnuLogin, QStringLiteral("mnuRegister_QY"), QStringLiteral("注册企业信息"));
    mnuLogin->addSeparator();
    // The server items end the menu: item 0 is the hidden model of the items that MakeSetting
    // adds after it.
    QAction* model = mnuLogin->addAction(QStringLiteral("当前服务器"));
    model->setObjectName(QStringLiteral("mnuWebServer"));
    model->setProperty("index", 0);
    model->setCheckable(true);
    hide(model);
    mnuWebServer = {model};

    mnuMessage = addMenu(QStringLiteral("mnuMessage"), QStringLiteral("收发消息(&M)"));
    hide(mnuMessage->menuAction());
    addItem(mnuMessage, QStringLiteral("mnuPeer"), QStringLiteral("接收消息"));
    addItem(mnuMessage, QStringLiteral("mnuXIXI"), QStringLiteral("历史消息"));
    hide(addItem(mnuMessage, QStringLiteral("mnuIcq"), QStringLiteral("信息")));
    hide(addItem(mnuMessage, QStringLiteral("mnuGroup"), QStringLiteral("分组")));
    hide(addItem(mnuMessage, QStringLiteral("mnuOnline"), QStringLiteral("在线")));
    mnuMessage->addSeparator();

    mnuWizards = addMenu(QStringLiteral("mnuWizards"), QStringLiteral("管理向导(&W)"));
    addItem(mnuWizards, QStringLiteral("mnuUpdate"), QStringLiteral("建站向导"));
    mnuWizards->addSeparator();
    addItem(mnuWizards, QStringLiteral("mnuSave"), QStringLiteral("数据备份和恢复"));

    mnuService = addMenu(QStringLiteral("mnuService"), QStringLiteral("信息管理(&I)"));
    addItem(mnuService, QStringLiteral("mnuXimu"), QStringLiteral("商品管理(脱机)"));
    addItem(mnuService, QStringLiteral("mnuFuwu"), QStringLiteral("服务管理(脱机)"));
    mnuService->addSeparator();
    addItem(mnuService, QStringLiteral("mnuXimu_WEB"), QStringLiteral("商品管理"));
    addItem(mnuService, QStringLiteral("mnuFuwu_WEB"), QStringLiteral("服务管理"));
    addItem(mnuService, QStringLiteral("mnuDocu_WEB"), QStringLiteral("文件管理"));
    addItem(mnuService, QStringLiteral("mnuQust_WEB"), QStringLiteral("调查管理"));
    addItem(mnuService, QStringLiteral("mnuMumu_WEB"), QStringLiteral("其他管理"));
    addItem(mnuService, QStringLiteral("mnuForum_WEB"), QStringLiteral("论坛管理"));
    hide(addItem(mnuService, QStringLiteral("mnuTupi_WEB"), QStringLiteral("图片管理")));
    mnuService->addSeparator();
    addItem(mnuService, QStringLiteral("mnuLebi_WEB"), QStringLiteral("商品类别管理"));
    addItem(mnuService, QStringLiteral("mnuShxi_WEB"), QStringLiteral("商品属性管理"));
    mnuService->addSeparator();
    addItem(mnuService, QStringLiteral("mnuHTTP_WEB"), QStringLiteral("查看网站"));

    mnuUSER = addMenu(QStringLiteral("mnuUSER"), QStringLiteral("客户管理(&U)"));
    addItem(mnuUSER, QStringLiteral("mnuYHXX_WEB"), QStringLiteral("客户信息"));
    addItem(mnuUSER, QStringLiteral("mnuDIHU_XS"), QStringLiteral("销售订单(BTOC)"));

    mnuOrder = addMenu(QStringLiteral("mnuOrder"), QStringLiteral("订单管理(&O)"));
    hide(mnuOrder->menuAction());
    addItem(mnuOrder, QStringLiteral("mnuGOHU_XS"), QStringLiteral("销售订单(BTOB)"));
    addItem(mnuOrder, QStringLiteral("mnuQueryXish"), QStringLiteral("销售订单统计"));
    mnuOrder->addSeparator();
    addItem(mnuOrder, QStringLiteral("mnuSelect"), QStringLiteral("征订商品检索"));
    addItem(mnuOrder, QStringLiteral("mnuGOHU_JH"), QStringLiteral("进货订单"));
    addItem(mnuOrder, QStringLiteral("mnuQueryJIHU"), QStringLiteral("进货订单统计"));

    mnuSystem = addMenu(QStringLiteral("mnuSystem"), QStringLiteral("系统管理(&S)"));
    addItem(mnuSystem, QStringLiteral("mnuDial"), QStringLiteral("拨号网络"));
    addItem(mnuSystem, QStringLiteral("mnuInternet"), QStringLiteral("网络设置"));
    addItem(mnuSystem, QStringLiteral("mnuCalc"), QStringLiteral("计算器"));
    hide(addItem(mnuSystem, QStringLiteral("mnuShow"), QStringLiteral("显示窗口")));
    hide(mnuSystem->addSeparator());
    // The open child windows follow, listed afresh each time the menu opens.
    connect(mnuSystem, &QMenu::aboutToShow, this, &MDIFrmMAIN::refreshWindowList);

    mnuHelpM = addMenu(QStringLiteral("mnuHelpM"), QStringLiteral("帮助(&H)"));
    hide(addItem(mnuHelpM, QStringLiteral("mnuView2"), QStringLiteral("公共信息")));
    hide(addItem(mnuHelpM, QStringLiteral("mnuView"), QStringLiteral("变动信息")));
    hide(addItem(mnuHelpM, QStringLiteral("mnuHelp_online"), QStringLiteral("在线帮助")));
    addItem(mnuHelpM, QStringLiteral("mnuHelp"), QStringLiteral("帮助"));
    mnuHelpM->addSeparator();
    addItem(mnuHelpM, QStringLiteral("mnuAbout"), QStringLiteral("关于禾木云集"));
    mnuHelpM->addSeparator();
    addItem(mnuHelpM, QStringLiteral("mnuUPLOAD"), QStringLiteral("软件升级"));

    // 退出 is an item of the menu bar itself.
    QAction* exit = menuBar()->addAction(QStringLiteral("退出(&H)"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    items_.insert(exit->objectName(), exit);
    connect(exit, &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuExit")); });

    // What the items do. The items that open windows take their command from the one table
    // of those windows; 信息, 分组 and 在线 do nothing.
    for (const WindowCommand& c : WindowCommand::all()) commands_.insert(c.item, [&c] { c.run(); });
    commands_.insert(QStringLiteral("mnuLogin_QY"), [this] { ShowLoginWindow(); });
    commands_.insert(QStringLiteral("mnuHTTP_WEB"), [this] { mnuHTTP_WEB_Click(); });
    commands_.insert(QStringLiteral("mnuDial"), [this] { mnuDial_Click(); });
    commands_.insert(QStringLiteral("mnuShow"), [this] { show(); });
    commands_.insert(QStringLiteral("mnuHelp"), [this] { mnuHelp_Click(); });
    commands_.insert(QStringLiteral("mnuUPLOAD"), [this] { mnuUPLOAD_Click(); });
    commands_.insert(QStringLiteral("mnuExit"), [this] { close(); });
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
    // Buttons in order, each doing what its menu item does.
    const struct {
        const char* key;
        const char* caption;
        const char* item;
    } buttons[] = {
        {"Qyxx", "注册信息", "mnuRegister_QY"}, {"Update", "建站向导", "mnuUpdate"},
        {"Server", "服务设置", "mnuInternet"},  {"Http", "查看网站", "mnuHTTP_WEB"},
        {"Ximu", "商品管理", "mnuXimu_WEB"},    {"Fuwu", "服务管理", "mnuFuwu_WEB"},
        {"Docu", "文件管理", "mnuDocu_WEB"},    {"Exit", "退出", "mnuExit"},
    };
    for (const auto& b : buttons) {
        QToolButton* button = addToolButton(QString::fromUtf8(b.key), QString::fromUtf8(b.caption));
        const QString item = QString::fromUtf8(b.item);
        connect(button, &QToolButton::clicked, this, [this, item] { runCommand(item); });
    }
    // "Http" also carries the drop-down of site templates.
    QToolButton* http = toolButton(QStringLiteral("Http"));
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
        const int index = int(mnuWebServer.size());
        connect(item, &QAction::triggered, this, [this, index] { mnuWebServer_Click(index); });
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
    const bool online = mode == 1;

    // Enabled in both states.
    static const QStringList always = {
        QStringLiteral("mnuQueryJIHU"), QStringLiteral("mnuQueryXish"), QStringLiteral("mnuXIXI"),
        QStringLiteral("mnuXimu"),      QStringLiteral("mnuFuwu"),
    };
    // Enabled online only.
    static const QStringList onlineOnly = {
        QStringLiteral("mnuPeer"),        QStringLiteral("mnuRegister_QY"), QStringLiteral("mnuYHXX_WEB"),
        QStringLiteral("mnuXimu_WEB"),    QStringLiteral("mnuFuwu_WEB"),    QStringLiteral("mnuMumu_WEB"),
        QStringLiteral("mnuQust_WEB"),    QStringLiteral("mnuForum_WEB"),   QStringLiteral("mnuDocu_WEB"),
        QStringLiteral("mnuLebi_WEB"),    QStringLiteral("mnuShxi_WEB"),    QStringLiteral("mnuTupi_WEB"),
        QStringLiteral("mnuHTTP_WEB"),    QStringLiteral("mnuUpdate"),      QStringLiteral("mnuSave"),
        QStringLiteral("mnuView"),        QStringLiteral("mnuView2"),       QStringLiteral("mnuHelp_online"),
        QStringLiteral("mnuSelect"),      QStringLiteral("mnuGOHU_JH"),     QStringLiteral("mnuGOHU_XS"),
        QStringLiteral("mnuDIHU_XS"),
    };
    static const QStringList onlineOnlyButtons = {
        QStringLiteral("Qyxx"), QStringLiteral("Update"), QStringLiteral("Ximu"), QStringLiteral("Fuwu"),
        QStringLiteral("Docu"),
    };

    for (const QString& name : always) setItemEnabled(name, true);
    for (const QString& name : onlineOnly) setItemEnabled(name, online);
    // The template drop-down works online and offline alike.
    if (QToolButton* http = toolButton(QStringLiteral("Http"))) http->setEnabled(true);
    for (const QString& key : onlineOnlyButtons)
        if (QToolButton* button = toolButton(key)) button->setEnabled(online);
    // 软件升级 is enabled online and left as it is offline.
    if (online) setItemEnabled(QStringLiteral("mnuUPLOAD"), true);
}

// ---------------------------------------------------------------------------------------------
// Commands

void MDIFrmMAIN::mnuWebServer_Click(int index) {
    if (index < 0 || index >= mnuWebServer.size()) return;
    for (QAction* item : std::as_const(mnuWebServer)) item->setChecked(false);
    mnuWebServer[index]->setChecked(true);
    Settings::SaveSetting(Config, QStringLiteral("ActivateServer"), mnuWebServer[index]->data().toString());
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

// There is no dial-up networking on this platform: nothing to start, and nothing to say.
void MDIFrmMAIN::mnuDial_Click() {}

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
