#pragma once
#include "core/WindowEnterprise.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace SiteBuildCommon {
struct Remedy;
}

class GetFtp;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 数据备份和恢复: copies the database of the enterprise's dynamic site from its FTP host into a
// local backup file, and puts such a file back onto the host. Its second frame edits part of
// the connection settings. Both jobs are the enterprise's the window was opened for (the site
// database's name kept under its user number, its site's data folder): after a login as another
// enterprise, or a refused one, before a job or while it connects, the job is refused and nothing
// moves.
class FrmSave : public QWidget {
    Q_OBJECT
public:
    explicit FrmSave(QWidget* parent = nullptr);
    ~FrmSave() override;

    // The FTP transfer type of both transfers: binary from the load on.
    qint32 TransferType = 0;

    void LoadConnectionSettings();
    void SaveConnectionSettings();
    // The local file of a transfer, chosen in the main window's file dialog; empty when the
    // dialog was cancelled.
    QString ChooseBackupFile();
    QString ChooseRestoreFile();
    void BackupSiteDatabase(const QString& localPath);
    void RestoreSiteDatabase(const QString& localPath);

    QLabel* imgStep6;                        // "imgStep(6)"
    std::array<QFrame*, 9> FraStep{};        // 1 the account, 8 the connection; others unused
    std::array<QLabel*, 2> lblStep{};
    // Account frame
    QLineEdit* txtHost;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    std::array<QRadioButton*, 2> OptionSTATIC{};
    QFrame* Frame1;
    QCheckBox* chkPassive;
    QRadioButton* optBin;
    QRadioButton* optAscii;
    // Connection frame
    std::array<QRadioButton*, 3> OptionAccessTYPE{};
    QLineEdit* TextHttpProxyIP;
    QLineEdit* TextHttpProxyPORT;
    QLineEdit* TextFtpProxyIP;
    QLineEdit* TextFtpProxyPORT;
    QPushButton* Command5;                   // 保存
    // Bottom bar
    QWidget* picNav;
    QPushButton* Command8;                   // 连接设置
    std::array<QPushButton*, 4> cmdNav{};    // 1 退出, 2 备份, 3 恢复; 0 unused

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildAccountFrame();
    void buildConnectionFrame();
    void buildBar();

    // The transfer of the site database (GetFtp's download or upload): host file name, local
    // path, transfer type; true when it succeeded.
    using Transfer = bool (GetFtp::*)(const QString&, const QString&, qint32);
    // Connects, transfers the site database named by "AutoREG" and tells the outcome.
    // While it runs, the window and the program close only after it (`underWay` says so).
    // `remedy` says, for a database a failed upload left cut on the host, where the whole one is.
    void TransferSiteDatabase(Transfer transfer, const QString& localPath, const QString& done, const QString& failed,
                              const QString& underWay, const SiteBuildCommon::Remedy& remedy);
    // Whether the window's enterprise is still the one logged in, during a job; when not, the box
    // says why and the job's session is closed.
    bool JobStillHolds();
    // The main window's file dialog with `proposed` as the name: a save dialog (which takes a new
    // name) or an open dialog (an existing file only).
    QString ChooseFile(const QString& proposed, bool save);

    // The session of the last transfer, replaced by the next one.
    std::unique_ptr<GetFtp> Ftp;
    // True while a transfer runs: another one does not start meanwhile.
    bool Transferring = false;
    // The enterprise whose site database the window backs up and restores.
    WindowEnterprise enterprise_;
};
