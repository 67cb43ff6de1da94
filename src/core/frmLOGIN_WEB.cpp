#include "core/frmLOGIN_WEB.h"

#include "core/AppInfo.h"
#include "core/MDIFrmMAIN.h"
#include "core/PasswordHash.h"
#include "core/WindowParts.h"
#include "core/WindowRegistry.h"
#include "core/localdb/DatabaseFailure.h"
#include "core/localdb/GetData.h"
#include "core/net/LoginReplyRow.h"
#include "core/net/SendCheck.h"
#include "core/net/ServerRequest.h"
#include "core/net/TransferFailure.h"
#include "platform/BusyPointer.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FilledBox.h"
#include "platform/Gbk.h"
#include "platform/Settings.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace {
const QString Config = QStringLiteral("config");

// Nobody logged in: what an attempt that does not succeed leaves behind. OnlineMode and the
// program's other state are not the login's.
void clearLogin(LoginState& login) {
    login.QiyeId = 0;
    login.LocalQiyeId = 0;
    login.UserNo.clear();
    login.QiyeName.clear();
    login.LocalPassHash.clear();
    login.LocalRowTaken = 0;
    login.LoggedIn = false;
}

// The box of a login whose request did not reach the server: the server's host (never the
// address, which holds the password) and the failed transfer's reason.
// The server's host (and port) as the boxes name it: never the address, which holds the password.
QString hostOf(const QString& address) {
    const QUrl url(address);
    QString host = url.host();
    if (url.port() >= 0) host += QLatin1Char(':') + QString::number(url.port());
    return host;
}

QString unreachedText(const QString& address, const QString& reason) {
    return QStringLiteral("无法连接服务器 %1，请检查网络后重试!\r\n原因：%2").arg(hostOf(address), TransferFailureText(reason));
}

QString unreadableText(const QString& address, const QString& reason) {
    return QStringLiteral("服务器 %1 的回答无法识别，不能确认用户名和密码，请稍后重试!\r\n原因：%2")
        .arg(hostOf(address), reason);
}

std::function<void()>& registerOpener() {
    static std::function<void()> opener;
    return opener;
}
} // namespace

void frmLOGIN_WEB::setRegisterOpener(std::function<void()> opener) { registerOpener() = std::move(opener); }

frmLOGIN_WEB::frmLOGIN_WEB(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLOGIN_WEB"));
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(Twips::size(7455, 4830));
    WindowParts::keepFixedSingleBorder(this);

    Image1 = WindowParts::picture(QStringLiteral("Image1"), QStyle::SP_DialogApplyButton, 64, Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    Image1->setFixedWidth(Twips::pixels(2400));

    lblLabels[0] = WindowParts::label(nullptr, QStringLiteral("lblLabels(0)"), QStringLiteral("用户编号(&U):"));
    cmbUser_no = new QComboBox;
    cmbUser_no->setObjectName(QStringLiteral("cmbUser_no"));
    cmbUser_no->setEditable(true);
    cmbUser_no->setInsertPolicy(QComboBox::NoInsert);
    cmbUser_no->setCompleter(nullptr); // the typed number stays as typed
    lblLabels[0]->setBuddy(cmbUser_no);

    lblLabels[1] = WindowParts::label(nullptr, QStringLiteral("lblLabels(1)"), QStringLiteral("密    码(&P):"));
    txtPassword = WindowParts::passwordBox(QStringLiteral("txtPassword"));
    lblLabels[1]->setBuddy(txtPassword);

    CmdRegister = WindowParts::button(QStringLiteral("CmdRegister"), QStringLiteral("新用户"));
    cmdOK = WindowParts::button(QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdOK->setDefault(true);
    cmdCancel = WindowParts::button(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    Picture1 = WindowParts::buttonPanel({CmdRegister}, {cmdOK, cmdCancel});

    auto* fields = new QGridLayout;
    fields->addWidget(lblLabels[0], 0, 0);
    fields->addWidget(cmbUser_no, 0, 1);
    fields->addWidget(lblLabels[1], 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->setRowStretch(2, 1);
    WindowParts::layOut(this, Image1, fields, Picture1);

    connect(cmdOK, &QPushButton::clicked, this, &frmLOGIN_WEB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLOGIN_WEB::cmdCancel_Click);
    connect(CmdRegister, &QPushButton::clicked, this, &frmLOGIN_WEB::CmdRegister_Click);

    // The load: the registry centres the window when it shows it; the list is filled here.
    loadSucceeded_ = FillUserList();
}

bool frmLOGIN_WEB::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        // Inside the main window the frame is activated, not this widget: its activation puts
        // the focus in the password box as the window's own would, once the frame has given
        // the focus back to the control that had it before.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, txtPassword,
                    [this] { QTimer::singleShot(0, txtPassword, [this] { txtPassword->setFocus(); }); });
        break;
    case QEvent::WindowActivate:
        // A window of its own: the system's activation. Inside the main window this event
        // only says the main window became active again (after a menu, or another program):
        // the login window may be behind another child window then, and must not take the
        // focus and come to the front.
        if (isWindow()) txtPassword->setFocus();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

QString frmLOGIN_WEB::LoginFolder(const QString& activateServer, const QString& webServer, const QString& ftpServer,
                                  const QString& ftpFolder, const QString& userNo) {
    if (activateServer == webServer) return QStringLiteral("/link/");
    QString site = ftpFolder;
    if (ftpServer == App::DemoHost) {
        // The user number as one path segment: every byte of its GBK form but letters, digits,
        // "-", "_" and "~" is escaped, "." included, so that no number reads as "." or "..".
        site = QStringLiteral("/") + QString::fromLatin1(Gbk::fromUnicode(userNo).toPercentEncoding({}, "."));
    }
    return site + QStringLiteral("/link/");
}

bool frmLOGIN_WEB::FillUserList() {
    try {
        GetData data;
        Recordset rs = data.GetQYXX(QStringLiteral("SELECT * FROM QYXX LIMIT 1"));
        while (!rs.Eof()) {
            const QString userNo = rs.value(QStringLiteral("user_no")).toString();
            cmbUser_no->addItem(userNo);
            FilledBox::set(cmbUser_no, userNo);
            rs.MoveNext();
        }
        return true;
    } catch (const DbError& e) {
        ShowDatabaseFailure(e);
        return false;
    }
}

bool frmLOGIN_WEB::LoginLocal(const QString& userNo, const QString& password, LoginState& login) {
    GetData data;
    Recordset rs = data.GetQYXX(QStringLiteral("SELECT * FROM QYXX WHERE user_no = ?"), {userNo});
    while (!rs.Eof()) {
        const QString stored = rs.value(QStringLiteral("user_pass")).toString();
        bool match = false;
        if (PasswordHash::IsHash(stored)) {
            match = PasswordHash::Verify(stored, password);
        } else if (!stored.isEmpty() && stored == password) {
            // A row of an earlier version holds the password's text: it logs in this once and
            // keeps the hash from now on. (A row without a password never logs in.)
            match = true;
            try {
                rs.setValue(QStringLiteral("user_pass"), PasswordHash::Hash(password));
                rs.Update();
            } catch (const std::runtime_error&) {
                // The hash could not be made (no memory for it): the row keeps its old form
                // until the next login. A database error (DbError) still reaches the caller.
            }
        }
        if (match) {
            login.LocalQiyeId = rs.value(QStringLiteral("id")).toLongLong();
            login.QiyeId = rs.value(QStringLiteral("R_ID")).toLongLong();
            login.UserNo = rs.value(QStringLiteral("user_no")).toString();
            login.QiyeName = rs.value(QStringLiteral("qiye")).toString();
            return true;
        }
        rs.MoveNext();
    }
    return false;
}

bool frmLOGIN_WEB::LocalRowBelongs(qint64 localId, qint64 qiyeId, const QString& userNo) {
    GetData data;
    Recordset rs = data.GetQYXX(QStringLiteral("SELECT R_ID, user_no FROM QYXX WHERE id = ?"), {localId});
    return !rs.Eof() && rs.value(QStringLiteral("R_ID")).toLongLong() == qiyeId &&
           rs.value(QStringLiteral("user_no")).toString().trimmed().compare(userNo.trimmed(), Qt::CaseInsensitive) == 0;
}

bool frmLOGIN_WEB::LoginServer(const QString& address, LoginState& login, QString& unreached, QString& unreadable) {
    LoginReplyRow row;
    if (LoginReplyRow::Request(this, address, row, &unreached, &unreadable) != LoginReplyRow::Outcome::Accepted)
        return false;
    login.QiyeId = row.QiyeId;
    login.UserNo = row.UserNo;
    login.QiyeName = row.QiyeName;
    return true;
}

void frmLOGIN_WEB::cmdOK_Click() {
    LoginState& login = App::Login;
    // An attempt that asks the server sends the user number and the password: one GBK cannot
    // carry is refused before anything happens, and the window stays as it is.
    if (login.OnlineMode != 0 &&
        !SendCheck::Sendable({{SendCheck::FieldName(lblLabels[0]->text()), cmbUser_no->currentText()},
                              {SendCheck::FieldName(lblLabels[1]->text()), txtPassword->text(), SendCheck::Origin::Box, true}},
                             SendCheck::Action::Login))
        return;
    // The attempt works on a copy: the program's login state changes only by its outcome.
    LoginState attempt = login;
    bool ok = false;
    std::optional<DbError> failure;
    QString address;   // the server login's, when one was asked
    QString unreached;  // the transfer's reason, when the server was not reached
    QString unreadable; // why the server's answer could not be read, when it could not
    {
        BusyPointer busy(this);
        const QString active = Settings::GetSetting(Config, QStringLiteral("ActivateServer"));
        const QString web = Settings::GetSetting(Config, QStringLiteral("WebServer"));
        const QString ftp = Settings::GetSetting(Config, QStringLiteral("FtpServer"));
        const QString ftpFolder = Settings::GetSetting(Config, QStringLiteral("FtpFolder"));
        const QString userNo = cmbUser_no->currentText();
        const QString password = txtPassword->text();
        const QString folder = LoginFolder(active, web, ftp, ftpFolder, userNo);

        bool local = false;
        try {
            local = LoginLocal(userNo, password, attempt);
        } catch (const DbError& e) {
            failure = e;
        }
        if (failure) {
            // The attempt ends here: no request goes to the server.
        } else if (login.OnlineMode == 0) {
            ok = local;
        } else {
            // The address holds the password, as the page expects it: it goes to the transfer
            // only and is never written anywhere else.
            address =
                RequestAddress(QStringLiteral("http://") + active + folder, QStringLiteral("login.asp"),
                               {{QStringLiteral("USER_NO"), userNo}, {QStringLiteral("USER_PASS"), password}});
            ok = LoginServer(address, attempt, unreached, unreadable);
        }
        // The local id stays only with the enterprise whose local login row it names: after a
        // login as another enterprise (one the server knows, without a local row of its own)
        // the local rows of the one before are neither listed, uploaded nor written under it.
        // The user number is compared too: on the demonstration host each user number's folder
        // counts its enterprise ids from 1, so two enterprises can have the same server id.
        if (ok && !failure && attempt.LocalQiyeId != 0) {
            try {
                if (!LocalRowBelongs(attempt.LocalQiyeId, attempt.QiyeId, attempt.UserNo)) attempt.LocalQiyeId = 0;
            } catch (const DbError& e) {
                failure = e;
                ok = false;
            }
        }
        // An enterprise without a local login row of its own keeps its password in the row's
        // stored form for the row its first local save writes; any other login keeps none.
        attempt.LocalPassHash.clear();
        attempt.LocalRowTaken = 0;
        if (ok && !failure && attempt.LocalQiyeId == 0 && attempt.QiyeId != 0) {
            try {
                attempt.LocalPassHash = PasswordHash::Hash(password);
            } catch (const std::runtime_error&) {
                // No memory for the hash: the row, when written, has no password.
            }
        }
    }

    if (failure) {
        clearLogin(login);
        ShowDatabaseFailure(*failure);
        showLoggedOut();
        closeWindow();
        return;
    }

    if (ok) {
        attempt.LoggedIn = true;
        login = attempt;
        Dialogs::MsgBox(QStringLiteral("网络登录成功！！！注册用户\r\n用户编号：") + login.UserNo +
                            QStringLiteral("\r\n用户名称：") + login.QiyeName,
                        Dialogs::OkOnly, AppInfo::Title());
        if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) {
            main->MakeEnabled();
            main->MakeSetting();
        }
        closeWindow();
        return;
    }

    clearLogin(login);
    // Only a refusal says the password was wrong; a request that never got its answer, or an
    // answer that cannot be read, says so instead: the password may well be right.
    const QString text = !unreached.isEmpty()    ? unreachedText(address, unreached)
                         : !unreadable.isEmpty() ? unreadableText(address, unreadable)
                                                 : QStringLiteral("无效的用户名或密码，请重试!");
    Dialogs::MsgBox(text, Dialogs::OkOnly, QStringLiteral("登录"));
    txtPassword->clear();
    txtPassword->setFocus();
    txtPassword->selectAll();
    // Later attempts use the local login table only; not after an answer that could not be read:
    // the server was reached, and the next attempt asks it again.
    if (unreadable.isEmpty()) login.OnlineMode = 0;
    showLoggedOut();
}

void frmLOGIN_WEB::showLoggedOut() {
    // Nobody is logged in now, also when an earlier login was standing: the main window must not
    // offer the online windows or show that login any longer.
    if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) main->ShowLoggedOut();
}

void frmLOGIN_WEB::cmdCancel_Click() {
    App::Login.LoggedIn = false;
    txtPassword->clear();
    closeWindow();
}

void frmLOGIN_WEB::CmdRegister_Click() {
    closeWindow();
    if (const std::function<void()>& open = registerOpener()) open();
}

void frmLOGIN_WEB::closeWindow() {
    // Closing the frame closes and releases the window (and its frame in the main window).
    WindowParts::closeWindow(this);
}

frmLOGIN_WEB* ShowLoginWindow() {
    frmLOGIN_WEB* window = WindowRegistry::show<frmLOGIN_WEB>();
    if (!window->loadSucceeded()) {
        WindowRegistry::unload<frmLOGIN_WEB>();
        return nullptr;
    }
    window->txtPassword->setFocus();
    return window;
}
