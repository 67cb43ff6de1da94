/*
 * A four-tab settings window covering the server choice, the FTP account and site type, the
 * connection type with its proxies, and system options. The constructor builds one frame per tab,
 * wires the options and buttons, then LoadSettings fills the controls from ConfigSettings::Read.
 * Only the current tab's frame shows, and eventFilter keeps all four sized to the client frame.
 * Confirming runs SaveSettings: it stores the typed values through ConfigSettings::Store inside
 * one write group, picks and stores the active server from the site type, then either asks for a
 * new login or has the main window apply the settings.
 */
#include "core/FrmSetting.h"

#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "core/SettingNumber.h"
#include "core/WindowParts.h"
#include "core/frmLOGIN_WEB.h"
#include "core/net/CellValue.h"
#include "platform/Dialogs.h"
#include "platform/FilledBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <optional>

namespace {
const QString Config = QStringLiteral("config");

QString setting(const QString& key, const QString& defaultValue = {}) {
    return Settings::GetSetting(Config, key, defaultValue);
}
void save(const QString& key, const QString& value) { Settings::SaveSetting(Config, key, value); }

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Check boxes are stored as "1" or "0". LoadSettings reads these back through SettingNumberOf.
QString checkValue(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

FrmSetting::FrmSetting(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmSetting"));
    setWindowTitle(QStringLiteral("网络设置"));
    // The size is given in twips and converted by Twips::size; it is fixed, so the window cannot
    // be resized.
    setFixedSize(Twips::size(7470, 4875));
    WindowParts::keepFixedSingleBorder(this);

    imgStep4 = WindowParts::picture(QStringLiteral("imgStep(4)"), QStyle::SP_ComputerIcon, 64, Qt::AlignTop | Qt::AlignHCenter);
    imgStep4->setFixedWidth(Twips::pixels(1500));

    TabStrip1 = new QTabBar;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The tab order matches the FraStep indexes: TabStrip1_Click shows FraStep[i] for tab i.
    for (const char* caption : {"服务设置", "网站设置", "网络连接", "系统选项"}) TabStrip1->addTab(QString::fromUtf8(caption));
    TabStrip1->setExpanding(false);

    // A QTabBar has no page area of its own. This frame under it serves as one, and the four step
    // frames inside it are placed by eventFilter, not by a layout.
    client_ = new QFrame;
    client_->setObjectName(QStringLiteral("TabStrip1Client"));
    static_cast<QFrame*>(client_)->setFrameShape(QFrame::StyledPanel);
    client_->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        FraStep[i] = new QFrame(client_);
        FraStep[i]->setObjectName(QStringLiteral("FraStep(%1)").arg(i));
    }

    // 服务设置
    {
        QFrame* f = FraStep[0];
        // The server options start without captions. LoadSettings later sets their text and their
        // "host" property from the stored hosts.
        OptionServer[0] = new QRadioButton(f);
        OptionServer[0]->setObjectName(QStringLiteral("OptionServer(0)"));
        OptionServer[1] = new QRadioButton(f);
        OptionServer[1]->setObjectName(QStringLiteral("OptionServer(1)"));
        auto* grid = new QGridLayout(f);
        int row = 0;
        grid->addWidget(label(QStringLiteral("服务网站"), f), row, 0);
        grid->addWidget(OptionServer[0], row++, 1);
        for (const char* text : {"√注册用户名称", "√运行网站建设向导", "√运行网站建设向导，修改网站风格", "√管理静态网站内容"})
            grid->addWidget(label(QString::fromUtf8(text), f), row++, 1);
        grid->addWidget(separator(f), row++, 0, 1, 2);
        grid->addWidget(separator(f), row++, 0, 1, 2);
        grid->addWidget(label(QStringLiteral("显示网站"), f), row, 0);
        grid->addWidget(OptionServer[1], row++, 1);
        for (const char* text : {"√管理动态网站内容", "√管理演示网站"}) grid->addWidget(label(QString::fromUtf8(text), f), row++, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(row, 1);
        // The group makes the two options exclusive; each button's id equals its index.
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) group->addButton(OptionServer[i], i);
    }

    // 网站设置
    {
        QFrame* f = FraStep[1];
        lblStep[0] = new QLabel(QStringLiteral("用户主机地址(域名)在注册信息处填写。设置FTP帐号的用户名和口令。如果是演示网站") +
                                    App::DemoHost + QStringLiteral("帐户和密码为空。"),
                                f);
        lblStep[0]->setObjectName(QStringLiteral("lblStep(0)"));
        lblStep[0]->setWordWrap(true);
        txtHost = lineEdit(QStringLiteral("txtHost"), f);
        // The FTP host is shown here but never edited. SaveSettings does not read this box back.
        txtHost->setEnabled(false);
        txtHost->setReadOnly(true);
        txtHost->setFrame(false);
        QFont song(QStringLiteral("宋体"));
        song.setPointSizeF(10.5);
        txtHost->setFont(song);
        QPalette menuGround = txtHost->palette();
        const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
        // The Disabled group is painted too, because the box is disabled and would otherwise take
        // the disabled base colour.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) menuGround.setColor(group, QPalette::Base, menu);
        txtHost->setPalette(menuGround);
        txtUserName = lineEdit(QStringLiteral("txtUserName"), f);
        txtPassword = WindowParts::passwordBox(QStringLiteral("txtPassword"));
        OptionSTATIC[0] = new QRadioButton(QStringLiteral("动态网站"), f);
        OptionSTATIC[0]->setObjectName(QStringLiteral("OptionSTATIC(0)"));
        OptionSTATIC[1] = new QRadioButton(QStringLiteral("静态网站"), f);
        OptionSTATIC[1]->setObjectName(QStringLiteral("OptionSTATIC(1)"));
        auto* form = new QFormLayout;
        form->addRow(label(QStringLiteral("主机地址："), f), txtHost);
        form->addRow(label(QStringLiteral("FTP帐户*"), f), txtUserName);
        form->addRow(label(QStringLiteral("FTP密码*"), f), txtPassword);
        auto* options = new QHBoxLayout;
        options->addWidget(OptionSTATIC[0]);
        options->addWidget(OptionSTATIC[1]);
        options->addStretch(1);
        auto* layout = new QVBoxLayout(f);
        layout->addWidget(lblStep[0]);
        layout->addLayout(form);
        layout->addLayout(options);
        layout->addStretch(1);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) group->addButton(OptionSTATIC[i], i);
    }

    // 网络连接
    {
        QFrame* f = FraStep[2];
        // A caption's index is the AccessType value stored for it: 0, 1 or 2.
        const char* captions[] = {"默认", "拨号上网", "网络代理"};
        auto* group = new QButtonGroup(this);
        auto* options = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            OptionAccessTYPE[i] = new QRadioButton(QString::fromUtf8(captions[i]), f);
            OptionAccessTYPE[i]->setObjectName(QStringLiteral("OptionAccessTYPE(%1)").arg(i));
            group->addButton(OptionAccessTYPE[i], i);
            options->addWidget(OptionAccessTYPE[i]);
        }
        options->addStretch(1);
        // Marked before loading, so a stored AccessType other than "0", "1" or "2" leaves the
        // first option selected.
        OptionAccessTYPE[0]->setChecked(true);
        // Builds one proxy group box and hands its address and port boxes back through the
        // references.
        auto proxyFrame = [f](const QString& name, const QString& caption, QLineEdit*& ip, QLineEdit*& port,
                              const QString& ipName, const QString& portName) {
            auto* box = new QGroupBox(caption, f);
            box->setObjectName(name);
            ip = lineEdit(ipName, box);
            port = lineEdit(portName, box);
            auto* row = new QHBoxLayout(box);
            row->addWidget(label(QStringLiteral("代理地址"), box));
            row->addWidget(ip, 3);
            row->addWidget(label(QStringLiteral("代理端口"), box));
            row->addWidget(port, 1);
            return box;
        };
        Frame2 = proxyFrame(QStringLiteral("Frame2"), QStringLiteral("HTTP协议"), TextHttpProxyIP, TextHttpProxyPORT,
                            QStringLiteral("TextHttpProxyIP"), QStringLiteral("TextHttpProxyPORT"));
        Frame3 = proxyFrame(QStringLiteral("Frame3"), QStringLiteral("FTP协议"), TextFtpProxyIP, TextFtpProxyPORT,
                            QStringLiteral("TextFtpProxyIP"), QStringLiteral("TextFtpProxyPORT"));
        auto* layout = new QVBoxLayout(f);
        layout->addLayout(options);
        layout->addWidget(Frame2);
        layout->addWidget(Frame3);
        layout->addStretch(1);
    }

    // 系统选项
    {
        QFrame* f = FraStep[3];
        CheckAutoDial = new QCheckBox(QStringLiteral("未连网时是否提醒调用拨号网络"), f);
        CheckAutoDial->setObjectName(QStringLiteral("CheckAutoDial"));
        CheckAutoPeer = new QCheckBox(QStringLiteral("启动时启动消息窗口"), f);
        CheckAutoPeer->setObjectName(QStringLiteral("CheckAutoPeer"));
        CheckViewPict = new QCheckBox(QStringLiteral("在所有窗口中显示图片"), f);
        CheckViewPict->setObjectName(QStringLiteral("CheckViewPict"));
        // Hidden, but LoadSettings still sets it and SaveSettings still stores its state.
        CheckViewPict->setVisible(false);
        TextPage = lineEdit(QStringLiteral("TextPage"), f);
        auto* page = new QHBoxLayout;
        page->addWidget(label(QStringLiteral("分页显示行数："), f));
        page->addWidget(TextPage);
        page->addStretch(1);
        auto* layout = new QVBoxLayout(f);
        layout->addWidget(CheckAutoDial);
        layout->addWidget(CheckAutoPeer);
        layout->addWidget(CheckViewPict);
        layout->addLayout(page);
        layout->addStretch(1);
    }

    Command3 = WindowParts::button(QStringLiteral("Command3"), QStringLiteral("确认"));
    Command4 = WindowParts::button(QStringLiteral("Command4"), QStringLiteral("退出"));
    Picture1 = WindowParts::buttonPanel({}, {Command3, Command4});

    auto* tabs = new QVBoxLayout;
    tabs->setSpacing(0);
    tabs->addWidget(TabStrip1);
    tabs->addWidget(client_, 1);
    WindowParts::layOut(this, imgStep4, tabs, Picture1);

    connect(TabStrip1, &QTabBar::currentChanged, this, &FrmSetting::TabStrip1_Click);
    // The options act when they become selected, whether by a click or by the program.
    for (int i = 0; i < 3; ++i)
        connect(OptionAccessTYPE[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the option that turns on acts; the one turning off sends toggled(false) and is
            // passed over.
            if (on) OptionAccessTYPE_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(OptionServer[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) OptionServer_Click(i);
        });
        // A click on the option already marked writes its server again as well.
        connect(OptionServer[i], &QRadioButton::clicked, this, [this, i] {
            // clicked also comes after the toggle, so a click that changes the selection runs
            // OptionServer_Click twice; the second save writes the same value.
            if (OptionServer[i]->isChecked()) OptionServer_Click(i);
        });
    }
    connect(Command3, &QPushButton::clicked, this, &FrmSetting::Command3_Click);
    // Closes without saving anything.
    connect(Command4, &QPushButton::clicked, this, [this] { WindowParts::closeWindow(this); });

    // The load: the first tab's frame shows, then the settings fill the controls.
    for (int i = 1; i < 4; ++i) FraStep[i]->hide();
    // Runs after the connections, so the options it checks fire their handlers. The server option
    // stores the active server, and the access option enables or disables the proxy frames.
    LoadSettings();
}

bool FrmSetting::eventFilter(QObject* watched, QEvent* e) {
    // The frames cover the tab strip's client area.
    if (watched == client_ && e->type() == QEvent::Resize)
        for (QFrame* frame : FraStep) frame->setGeometry(client_->contentsRect());
    // The event is passed on, never consumed.
    return QWidget::eventFilter(watched, e);
}

void FrmSetting::TabStrip1_Click(int index) {
    for (QFrame* frame : FraStep) frame->hide();
    // An index of -1, which QTabBar sends when it has no current tab, leaves every frame hidden.
    if (index >= 0 && index < int(FraStep.size())) FraStep[index]->show();
}

void FrmSetting::OptionAccessTYPE_Click(int index) {
    const bool proxy = index == 2;
    // Only the proxy choice (index 2) enables both proxy frames. Their texts stay and are stored
    // whatever the choice.
    Frame2->setEnabled(proxy);
    Frame3->setEnabled(proxy);
}

void FrmSetting::OptionServer_Click(int index) {
    // A chosen server is stored at once. An option without a host (no own host registered yet)
    // names no server, and the active server is never stored empty.
    const QString host = OptionServer[index]->text();
    if (!host.isEmpty()) save(QStringLiteral("ActivateServer"), host);
}

void FrmSetting::LoadSettings() {
    // The defaults fill any missing key, so only texts stored as empty reach the isEmpty checks
    // below.
    const ConfigSettings stored = ConfigSettings::Read(QStringLiteral("20"));
    const QString& web = stored.WebServer;
    const QString& ftp = stored.FtpServer;
    const QString& ftpUser = stored.FtpUser;
    const QString& staticSite = stored.Static;
    const QString& accessType = stored.AccessType;
    const QString& autoDial = stored.AutoDial;
    const QString& autoPeer = stored.AutoPeer;
    const QString& pageSize = stored.PageSize;
    const QString& viewPict = stored.ViewPict;
    // Kept so that a stored site type matching neither option is written back unchanged by
    // SaveSettings.
    staticAtLoad_ = staticSite;

    // A host is shown as it is: "&" is no access key.
    OptionServer[0]->setText(QString(web).replace(QLatin1Char('&'), QStringLiteral("&&")));
    OptionServer[1]->setText(QString(ftp).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The unescaped host is kept apart from the caption for the comparisons and saves below. For
    // example, "a&b" shows as "a&&b" in the text, but the property holds "a&b".
    OptionServer[0]->setProperty("host", web);
    OptionServer[1]->setProperty("host", ftp);

    // The option of the server in use is marked, which stores it as the active server again.
    for (QRadioButton* option : OptionServer)
        if (QStringLiteral("http://") + option->property("host").toString() == App::Addressing.ActiveServerUrl)
            option->setChecked(true);

    // An empty stored value leaves the box as it is.
    if (!ftp.isEmpty()) FilledBox::set(txtHost, ftp);
    if (!ftpUser.isEmpty()) FilledBox::set(txtUserName, ftpUser);
    if (!autoDial.isEmpty()) CheckAutoDial->setChecked(SettingNumberOf(autoDial) != 0);
    if (!autoPeer.isEmpty()) CheckAutoPeer->setChecked(SettingNumberOf(autoPeer) != 0);

    // Only the exact texts count: "01" or " 1" give -1 and leave the option marked in the
    // constructor.
    const int access = accessType == QLatin1String("0")   ? 0
                       : accessType == QLatin1String("1") ? 1
                       : accessType == QLatin1String("2") ? 2
                                                          : -1;
    if (access >= 0) OptionAccessTYPE[access]->setChecked(true);
    // The proxy frames follow the selected access type from the start.
    for (int i = 0; i < 3; ++i)
        if (OptionAccessTYPE[i]->isChecked()) OptionAccessTYPE_Click(i);

    // The proxy boxes are filled even with empty texts, unlike the boxes above.
    FilledBox::set(TextHttpProxyIP, stored.HttpProxyIP);
    FilledBox::set(TextHttpProxyPORT, stored.HttpProxyPORT);
    FilledBox::set(TextFtpProxyIP, stored.FtpProxyIP);
    FilledBox::set(TextFtpProxyPORT, stored.FtpProxyPORT);
    if (!pageSize.isEmpty()) FilledBox::set(TextPage, pageSize);
    if (!viewPict.isEmpty()) CheckViewPict->setChecked(SettingNumberOf(viewPict) != 0);

    // Any other stored value marks neither option. SaveSettings then keeps the stored type and
    // chooses no server.
    if (staticSite == QLatin1String("0")) OptionSTATIC[0]->setChecked(true);
    else if (staticSite == QLatin1String("1")) OptionSTATIC[1]->setChecked(true);
}

void FrmSetting::SaveSettings() {
    // The keys are stored as one action: a file that cannot be written is told once.
    std::optional<Settings::WriteGroup> storing(std::in_place);
    // WebServer and FtpServer stay empty here; Store never writes them.
    ConfigSettings typed;
    typed.FtpUser = txtUserName->text();
    typed.HttpProxyIP = TextHttpProxyIP->text();
    typed.HttpProxyPORT = TextHttpProxyPORT->text();
    typed.FtpProxyIP = TextFtpProxyIP->text();
    typed.FtpProxyPORT = TextFtpProxyPORT->text();
    typed.PageSize = TextPage->text();
    typed.AutoDial = checkValue(CheckAutoDial);
    typed.AutoPeer = checkValue(CheckAutoPeer);
    typed.ViewPict = checkValue(CheckViewPict);
    // The exclusive group starts with option 0 marked, so one option is always checked and
    // AccessType is always set.
    for (int i = 0; i < 3; ++i)
        if (OptionAccessTYPE[i]->isChecked()) typed.AccessType = QString::number(i);

    // The site type decides the active server: the own host for a dynamic site, the central
    // server for a static one. Without an own host a dynamic site stays on the central server.
    QString staticSite = staticAtLoad_;
    // -1 means that no site type is marked, and the active server is left as stored.
    int server = -1;
    if (OptionSTATIC[0]->isChecked()) {
        staticSite = QStringLiteral("0");
        // For example, a dynamic site with no FTP server stored falls to option 0.
        server = OptionServer[1]->property("host").toString().isEmpty() ? 0 : 1;
    } else if (OptionSTATIC[1]->isChecked()) {
        staticSite = QStringLiteral("1");
        server = 0;
    }
    if (server >= 0) {
        // Checking the option runs OptionServer_Click, which may save its caption first. The save
        // below then writes the host, or the central host when the option has none, and so has the
        // last word.
        OptionServer[server]->setChecked(true);
        QString host = OptionServer[server]->property("host").toString();
        if (host.isEmpty()) host = App::CentralHost;
        save(QStringLiteral("ActivateServer"), host);
    }

    // Stored with the rest; a page size the lists cannot use is not taken over.
    typed.Static = staticSite;
    // Also refreshes App::Settings from what is now stored.
    typed.Store();
    storing.reset();

    if (QStringLiteral("http://") + setting(QStringLiteral("ActivateServer")) != App::Addressing.ActiveServerUrl) {
        // The new server takes effect with the next successful login, which applies the settings.
        Dialogs::MsgBox(QStringLiteral("你已经更改了当前服务器！必须重新登录！"), Dialogs::OkOnly, AppInfo::Title());
        ShowLoginWindow();
    } else if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) {
        main->MakeSetting();
    }
}

void FrmSetting::Command3_Click() {
    // The window closes after saving. Nothing in SaveSettings stops the close.
    SaveSettings();
    WindowParts::closeWindow(this);
}
