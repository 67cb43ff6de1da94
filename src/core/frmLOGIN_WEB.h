#pragma once
#include "core/AppState.h"

#include <QWidget>

#include <array>
#include <functional>

class DbError;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 登录: the enterprise logs in with its user number and password. The local login row is looked
// up first; when the program is online the page "login.asp" of the active server then decides
// alone. A successful login switches the menus, re-applies the settings and closes the window;
// a failed one leaves nobody logged in, turns the program offline for the rest of the run and
// shows the main window logged out and offline. The local id of the enterprise (LocalQiyeId, the
// owner of its local catalogue rows) names a local login row only while that row is the one of
// the enterprise logged in: a login as an enterprise without a local row of its own does not
// take over the rows of the enterprise logged in before.
//
// Open it through ShowLoginWindow: a window whose user list cannot be read from the local
// database does not open.
class frmLOGIN_WEB : public QWidget {
    Q_OBJECT
public:
    explicit frmLOGIN_WEB(QWidget* parent = nullptr);

    // False when the load could not read the local login table (its boxes were shown).
    bool loadSucceeded() const { return loadSucceeded_; }

    // The folder of the data pages that the login asks, worked out from the stored settings and
    // the typed user number: "/link/" on the central server, else the site folder + "/link/",
    // where the site folder on the demonstration hosting host is "/" + the user number as one
    // path segment.
    static QString LoginFolder(const QString& activateServer, const QString& webServer, const QString& ftpServer,
                               const QString& ftpFolder, const QString& userNo);

    QLabel* Image1;
    std::array<QLabel*, 2> lblLabels{};
    QComboBox* cmbUser_no;
    QLineEdit* txtPassword;
    QWidget* Picture1;
    QPushButton* CmdRegister;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // What 新用户 opens once the login window has closed. The program sets it at start (the core
    // knows no window of the other subsystems); while none is set the button only closes the
    // login window.
    static void setRegisterOpener(std::function<void()> opener);

protected:
    bool event(QEvent* event) override;

private:
    bool FillUserList();
    // The local lookup: on a match, writes the row's values into `login` and returns true.
    // Raises DbError.
    bool LoginLocal(const QString& userNo, const QString& password, LoginState& login);
    // The server login: writes the reply's values into `login` when the server accepts. When
    // the server was not reached, `unreached` receives the failed transfer's reason.
    bool LoginServer(const QString& address, LoginState& login, QString& unreached, QString& unreadable);
    // Whether the local login row `localId` is the one of the enterprise `qiyeId` (its R_ID)
    // with the user number `userNo`. Raises DbError.
    static bool LocalRowBelongs(qint64 localId, qint64 qiyeId, const QString& userNo);

    void cmdOK_Click();
    void cmdCancel_Click();
    void CmdRegister_Click();
    void showLoggedOut();
    void closeWindow();

    bool loadSucceeded_ = true;
};

// Loads the login window (when it is not loaded), brings it to the front and puts the focus in
// its password box. Returns the window, or null when it could not load.
frmLOGIN_WEB* ShowLoginWindow();
