#include "site/FrmSave.h"

#include "site/ConnectionBoxes.h"
#include "site/SiteBuildCommon.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/ConfigSettings.h"
#include "core/MDIFrmMAIN.h"
#include "core/SettingNumber.h"
#include "core/WindowParts.h"
#include "core/net/GetFtp.h"
#include "editor/FieldBoxes.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Settings.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString Config = QStringLiteral("config");

// Where the parts of the window lie, in twips.
constexpr int WindowWidth = 7320, WindowHeight = 4725;
constexpr int FrameLeft = 2505, FrameTop = -15, FrameWidth = 4650, FrameHeight = 4200;
constexpr int BarHeight = 501, ButtonWidth = 1110, ButtonHeight = 312, ButtonTop = 120;

QString setting(const QString& key, const QString& defaultValue = {}) {
    return Settings::GetSetting(Config, key, defaultValue);
}
void save(const QString& key, const QString& value) { Settings::SaveSetting(Config, key, value); }

template <class T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

FrmSave::FrmSave(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmSave"));
    setWindowTitle(QStringLiteral("数据备份和恢复"));
    WindowParts::keepFixedSingleBorder(this);
    setFixedSize(Twips::size(WindowWidth, WindowHeight));

    imgStep6 = named(new QLabel(this), QStringLiteral("imgStep(6)"));
    imgStep6->setFrameShape(QFrame::StyledPanel);
    imgStep6->setFrameShadow(QFrame::Sunken);
    imgStep6->setAlignment(Qt::AlignCenter);
    imgStep6->setPixmap(Pictures::themed("drive-harddisk", QStyle::SP_DriveHDIcon).pixmap(64, 64));
    imgStep6->setGeometry(Twips::rect(100, 100, 2160, 4080));

    buildAccountFrame();
    buildConnectionFrame();
    buildBar();

    // The load: the account frame in front, the connection frame behind it.
    FraStep[8]->hide();
    LoadConnectionSettings();
    chkPassive->setChecked(true);
    optBin->setChecked(true);
    TransferType = GetFtp::FTP_TRANSFER_TYPE_BINARY;
}

FrmSave::~FrmSave() = default;

void FrmSave::buildAccountFrame() {
    auto* f = named(new QFrame(this), QStringLiteral("FraStep(1)"));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->setGeometry(Twips::rect(FrameLeft, FrameTop, FrameWidth, FrameHeight));
    FraStep[1] = f;

    lblStep[0] = named(new QLabel(QStringLiteral("用户主机地址(域名)在注册信息处填写。设置FTP帐号的用户名和口令。如果是演示网站") +
                                      App::DemoHost + QStringLiteral("帐户和密码为空。"),
                                  f),
                       QStringLiteral("lblStep(0)"));
    lblStep[0]->setWordWrap(true);
    txtHost = named(new QLineEdit(f), QStringLiteral("txtHost"));
    txtHost->setReadOnly(true);
    txtHost->setEnabled(false);
    txtHost->setFrame(false);
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    txtHost->setFont(song);
    QPalette ground = txtHost->palette();
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) ground.setColor(group, QPalette::Base, menu);
    txtHost->setPalette(ground);
    txtUserName = named(new QLineEdit(f), QStringLiteral("txtUserName"));
    txtPassword = WindowParts::passwordBox(QStringLiteral("txtPassword"));

    OptionSTATIC[0] = named(new QRadioButton(QStringLiteral("动态网站"), f), QStringLiteral("OptionSTATIC(0)"));
    OptionSTATIC[1] = named(new QRadioButton(QStringLiteral("静态网站"), f), QStringLiteral("OptionSTATIC(1)"));
    OptionSTATIC[0]->setChecked(true);
    auto* kinds = new QButtonGroup(f);
    for (int i = 0; i < 2; ++i) kinds->addButton(OptionSTATIC[i], i);

    // The transfer settings: kept, never shown.
    Frame1 = named(new QFrame(f), QStringLiteral("Frame1"));
    chkPassive = named(new QCheckBox(QStringLiteral("Passive FTP syntax"), Frame1), QStringLiteral("chkPassive"));
    optBin = named(new QRadioButton(QStringLiteral("二进制"), Frame1), QStringLiteral("optBin"));
    optAscii = named(new QRadioButton(QStringLiteral("文本"), Frame1), QStringLiteral("optAscii"));
    Frame1->setVisible(false);
    connect(optBin, &QRadioButton::toggled, this, [this](bool on) {
        if (on) TransferType = GetFtp::FTP_TRANSFER_TYPE_BINARY;
    });
    connect(optAscii, &QRadioButton::toggled, this, [this](bool on) {
        if (on) TransferType = GetFtp::FTP_TRANSFER_TYPE_ASCII;
    });

    QGridLayout* grid = ConnectionBoxes::accountGrid(f, txtHost, txtUserName, txtPassword);
    auto* kind = new QHBoxLayout;
    kind->addWidget(OptionSTATIC[0]);
    kind->addWidget(OptionSTATIC[1]);
    kind->addStretch(1);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(lblStep[0]);
    layout->addLayout(grid);
    layout->addLayout(kind);
    layout->addStretch(1);
}

void FrmSave::buildConnectionFrame() {
    auto* f = named(new QFrame(this), QStringLiteral("FraStep(8)"));
    f->setFrameShape(QFrame::StyledPanel);
    // The connection frame covers the account frame while it is shown.
    f->setAutoFillBackground(true);
    f->setGeometry(Twips::rect(FrameLeft, FrameTop, FrameWidth, FrameHeight));
    FraStep[8] = f;

    lblStep[1] = named(new QLabel(QStringLiteral("设置网络连接方式，设定代理地址和端口"), f), QStringLiteral("lblStep(1)"));
    lblStep[1]->setWordWrap(true);
    const ConnectionBoxes boxes = ConnectionBoxes::make(f);
    OptionAccessTYPE = boxes.options;
    TextHttpProxyIP = boxes.httpAddress;
    TextHttpProxyPORT = boxes.httpPort;
    TextFtpProxyIP = boxes.ftpAddress;
    TextFtpProxyPORT = boxes.ftpPort;
    QHBoxLayout* options = boxes.optionRow;
    QGroupBox* http = boxes.httpFrame;
    QGroupBox* ftp = boxes.ftpFrame;
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(3);
    layout->addWidget(lblStep[1]);
    layout->addLayout(options);
    layout->addWidget(http);
    layout->addWidget(ftp);
    layout->addStretch(1);
    // 保存 has its own place near the frame's bottom.
    layout->addSpacing(Twips::pixels(330 + 120));
    Command5 = WindowParts::button(QStringLiteral("Command5"), QStringLiteral("保存"));
    Command5->setParent(f);
    Command5->setGeometry(Twips::rect(2985, 3765, 1185, 330));

    connect(Command5, &QPushButton::clicked, this, [this] {
        if (Transferring) return;
        SaveConnectionSettings();
        FraStep[8]->hide();
    });
}

void FrmSave::buildBar() {
    picNav = named(new QWidget(this), QStringLiteral("picNav"));
    picNav->setGeometry(Twips::rect(0, WindowHeight - BarHeight, WindowWidth, BarHeight));
    auto place = [this](QPushButton* button, int left) {
        button->setParent(picNav);
        button->setGeometry(Twips::rect(left, ButtonTop, ButtonWidth, ButtonHeight));
        return button;
    };
    Command8 = place(WindowParts::button(QStringLiteral("Command8"), QStringLiteral("连接设置")), 210);
    cmdNav[2] = place(WindowParts::button(QStringLiteral("cmdNav(2)"), QStringLiteral("备份(&B)")), 3690);
    cmdNav[3] = place(WindowParts::button(QStringLiteral("cmdNav(3)"), QStringLiteral("恢复(&R)")), 4800);
    cmdNav[1] = place(WindowParts::button(QStringLiteral("cmdNav(1)"), QStringLiteral("退出")), 6045);
    // 退出 is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmdNav[1], &QPushButton::click);

    connect(Command8, &QPushButton::clicked, this, [this] {
        if (Transferring) return;
        FraStep[8]->show();
        FraStep[8]->raise();
    });
    connect(cmdNav[2], &QPushButton::clicked, this, [this] {
        if (Transferring) return; // the buttons wait while a transfer runs
        if (!enterprise_.confirm()) return;
        const QString path = ChooseBackupFile();
        if (!path.isEmpty()) BackupSiteDatabase(path);
    });
    connect(cmdNav[3], &QPushButton::clicked, this, [this] {
        if (Transferring) return;
        if (!enterprise_.confirm()) return;
        const QString path = ChooseRestoreFile();
        if (!path.isEmpty()) RestoreSiteDatabase(path);
    });
    connect(cmdNav[1], &QPushButton::clicked, this, [this] { WindowParts::closeWindow(this); });
}

// --- Connection settings ---

void FrmSave::LoadConnectionSettings() {
    const ConfigSettings stored = ConfigSettings::Read(QString());
    if (stored.Static == QLatin1String("0")) OptionSTATIC[0]->setChecked(true);
    else if (stored.Static == QLatin1String("1")) OptionSTATIC[1]->setChecked(true);
    if (!stored.FtpServer.isEmpty()) FieldBoxes::setTextOf(txtHost, stored.FtpServer);
    if (!stored.FtpUser.isEmpty()) FieldBoxes::setTextOf(txtUserName, stored.FtpUser);
    for (int i = 0; i < 3; ++i)
        if (stored.AccessType == QString::number(i)) OptionAccessTYPE[i]->setChecked(true);
    FieldBoxes::setTextOf(TextHttpProxyIP, stored.HttpProxyIP);
    FieldBoxes::setTextOf(TextHttpProxyPORT, stored.HttpProxyPORT);
    FieldBoxes::setTextOf(TextFtpProxyIP, stored.FtpProxyIP);
    FieldBoxes::setTextOf(TextFtpProxyPORT, stored.FtpProxyPORT);
}

void FrmSave::SaveConnectionSettings() {
    QString access = QStringLiteral("0");
    for (int i = 0; i < 3; ++i)
        if (OptionAccessTYPE[i]->isChecked()) access = QString::number(i);
    const Settings::WriteGroup storing; // one action: a file that cannot be written is told once
    save(QStringLiteral("FtpUser"), txtUserName->text());
    save(QStringLiteral("AccessType"), access);
    save(QStringLiteral("Static"), OptionSTATIC[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    save(QStringLiteral("HttpProxyIP"), TextHttpProxyIP->text());
    save(QStringLiteral("HttpProxyPORT"), TextHttpProxyPORT->text());
    save(QStringLiteral("FtpProxyIP"), TextFtpProxyIP->text());
    save(QStringLiteral("FtpProxyPORT"), TextFtpProxyPORT->text());
    // The settings in memory follow; the HTTP control keeps its own until MakeSetting runs.
    MemorySettings& s = App::Settings;
    s.AccessMode = SettingNumberOf(setting(QStringLiteral("AccessType")));
    s.HttpProxy = ConfigSettings::HttpProxyOf(TextHttpProxyIP->text(), TextHttpProxyPORT->text());
    s.FtpProxy = ConfigSettings::FtpProxyOf(TextFtpProxyIP->text(), TextFtpProxyPORT->text());
    s.StaticSite = SettingNumberOf(setting(QStringLiteral("Static")));
}

// --- Files ---

QString FrmSave::ChooseFile(const QString& proposed, bool save) {
    MDIFrmMAIN* main = MDIFrmMAIN::instance();
    if (!main) return {};
    CommonDialog& dialog = main->dlgFindDB;
    dialog.DialogTitle = QStringLiteral("确认文件的路径");
    dialog.InitDir = AppPaths::ProgramFolder();
    dialog.FileName = proposed;
    dialog.Filter = QStringLiteral("备份文件 (*.bak)|*.bak|所有 (*.*)|*.*");
    // A cancel chooses nothing: no transfer follows.
    if (!(save ? dialog.ShowSave() : dialog.ShowOpen())) return {};
    return dialog.FileName;
}

QString FrmSave::ChooseBackupFile() {
    // A backup goes into a new file as well as over an existing one, which it replaces without
    // asking: the save dialog, without its overwrite question.
    return ChooseFile(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak"), true);
}

QString FrmSave::ChooseRestoreFile() { return ChooseFile(QString(), false); }

// --- Transfers ---

void FrmSave::BackupSiteDatabase(const QString& localPath) {
    TransferSiteDatabase(&GetFtp::cmdGetFile, localPath, QStringLiteral("数据备份完毕"), QStringLiteral("数据备份失败"),
                         QStringLiteral("正在备份数据，请在备份结束后再关闭"), {});
}

void FrmSave::RestoreSiteDatabase(const QString& localPath) {
    if (Dialogs::MsgBox(QStringLiteral("恢复将覆盖网站现有的数据库，是否继续？"), Dialogs::YesNo) != Dialogs::Yes) return;
    // A database a failed restore left cut on the host is put right by restoring the same file
    // again.
    TransferSiteDatabase(&GetFtp::cmdPutFile, localPath, QStringLiteral("数据恢复完毕"), QStringLiteral("数据恢复失败"),
                         QStringLiteral("正在恢复数据，请在恢复结束后再关闭"),
                         {QStringLiteral("完整的数据在所选的备份文件 %1 中").arg(QDir::toNativeSeparators(localPath)),
                          QStringLiteral("再次恢复即可修复")});
}

void FrmSave::closeEvent(QCloseEvent* event) {
    // A transfer holds the window's session until it ends: a close waits, with one box.
    if (WindowParts::refuseCloseDuringWork(this, event)) return;
    QWidget::closeEvent(event);
}

void FrmSave::TransferSiteDatabase(Transfer transfer, const QString& localPath, const QString& done, const QString& failed,
                                   const QString& underWay, const SiteBuildCommon::Remedy& remedy) {
    if (Transferring) return;
    Transferring = true;
    // The window's close and the program's exit wait for the transfer; the user's input held
    // while the host is waited for is let in after each step, while the transfer is still under
    // way, so that a close asked meanwhile is answered by that box and changes nothing.
    WindowParts::setWorkUnderWay(this, underWay);
    const QPointer<FrmSave> self(this);
    const auto ended = qScopeGuard([self] {
        if (!self) return;
        self->Transferring = false;
        WindowParts::setWorkUnderWay(self, QString());
    });
    // Nothing the held input does closes the window (its close is refused), but nothing of it is
    // touched should it be gone all the same.
    const auto letInputIn = [&self] {
        WindowParts::letHeldInputIn();
        return !self.isNull();
    };
    try {
        const SiteBuildCommon::Account account =
            SiteBuildCommon::ChooseAccount(txtUserName, txtPassword, enterprise_.addressing());
        const qint32 flags = chkPassive->isChecked() ? GetFtp::INTERNET_FLAG_PASSIVE : 0;

        Ftp = std::make_unique<GetFtp>();
        Ftp->cmdInternetOpen();
        Ftp->cmdConnect(txtHost->text(), account.user, account.password, flags);
        if (!letInputIn()) return;
        if (!Ftp->ActiveSession) {
            // Why, as the host said it or as the connection ended.
            Dialogs::MsgBox(QStringLiteral("连接失败\n") + SiteBuildCommon::FtpFailure(*Ftp), Dialogs::OkOnly);
            return;
        }
        // A login while the host was waited for: nothing moves under another enterprise's name.
        if (!JobStillHolds()) return;
        const QString name = enterprise_.flag(QStringLiteral("AutoREG"));
        if (!name.isEmpty()) {
            const bool entered = Ftp->SetDirectory(enterprise_.addressing().SiteDataFolder);
            if (!letInputIn()) return;
            if (!JobStillHolds()) return;
            // Outside the data folder nothing moves: a backup would overwrite the local file with
            // whatever lies in the login folder, a restore would upload into it. A change of
            // folder the host refused in any words (or never answered) ends the job here.
            const bool moved = entered && !Ftp->hError &&
                               ((*Ftp).*transfer)(name + QStringLiteral(".dat"), localPath, TransferType) && !Ftp->hError;
            if (!letInputIn()) return;
            // A failure says why, as the build's box does, and what the database's name on the
            // host holds where the failure changed it; the files the upload left on the host are
            // named in the same box, with what each holds.
            QString told = moved ? done : failed + QLatin1Char('\n') + SiteBuildCommon::FtpFailure(*Ftp, remedy);
            if (!Ftp->LeftFiles().isEmpty()) told += QLatin1Char('\n') + SiteBuildCommon::LeftFilesText(Ftp->LeftFiles());
            Dialogs::MsgBox(told, Dialogs::OkOnly);
        }
        Ftp->cmdDisconnect();
        Ftp->cmdClosehOpen();
    } catch (const std::exception&) {
        Dialogs::MsgBox(QStringLiteral("连接失败"), Dialogs::OkOnly);
    }
}

bool FrmSave::JobStillHolds() {
    if (enterprise_.confirm()) return true;
    Ftp->cmdDisconnect();
    Ftp->cmdClosehOpen();
    return false;
}
