#pragma once
#include <QString>
#include <QStringList>

#include <memory>

class FtpSession;

// The program's FTP client: one object holds one FTP session to one host. The backup and the
// site builder create one per job, open it, connect, work in the site's folders, and close it.
//
// Failures show in three ways: a failed connection leaves ActiveSession false; a folder the
// server says is missing and a time-out the user ends set the sticky hError (with a box); a
// failed upload or download returns false and sets hError. Every other failure is silent.
class GetFtp {
public:
    // Connection flag: passive mode (without it, active mode).
    static constexpr qint32 INTERNET_FLAG_PASSIVE = 0x8000000;
    // Transfer flags.
    static constexpr qint32 FTP_TRANSFER_TYPE_ASCII = 1;
    static constexpr qint32 FTP_TRANSFER_TYPE_BINARY = 2;
    // Error codes that ErrorOut reacts to.
    static constexpr qint32 ERROR_INTERNET_TIMEOUT = 12002;
    static constexpr qint32 ERROR_INTERNET_EXTENDED_ERROR = 12003;

    GetFtp();
    ~GetFtp();
    GetFtp(const GetFtp&) = delete;
    GetFtp& operator=(const GetFtp&) = delete;

    bool ActiveSession = false; // true while a connection is open
    bool hError = false;        // sticky: nothing sets it back

    // Opens the session (the connection settings). `dwtype` is not used.
    void cmdInternetOpen(qint32 dwtype = 0);
    // Closes the connection and the session.
    void cmdClosehOpen();
    // Connects and logs in; does nothing while connected or without a session. `tempHost` is
    // a host name, optionally with ":port".
    void cmdConnect(const QString& tempHost, const QString& tempUser, const QString& tempPass, qint32 nFlag);
    // Closes the connection and keeps the session.
    void cmdDisconnect();
    void cmdRenameFile(const QString& szExisting, const QString& szNew);
    // Downloads; an existing local file is replaced once the download is complete. Returns
    // false (and sets hError) when the download failed.
    bool cmdGetFile(const QString& szFileRemote, const QString& szFileLocal, qint32 dwtype);
    void SetDirectory(const QString& sPathFromRoot);
    void CreatDirectory(const QString& sPathToRoot);
    // Uploads. Returns false when nothing was uploaded; a failed transfer also sets hError.
    bool cmdPutFile(const QString& szFileRemote, const QString& szFileLocal, qint32 dwtype);
    // Reacts to an error code of a failed operation. `szCallFunction` is not used.
    void ErrorOut(qint32 dError, const QString& szCallFunction);

    // The last failure that ErrorOut was given: its error code (FtpSession::Error) and the
    // server's last reply then (empty when there was none). Kept after the session has closed,
    // so that a caller can tell the user what went wrong.
    qint32 LastError() const { return lastError_; }
    QString LastReply() const { return lastReply_; }
    // The files on the host (absolute paths) that the uploads of this object left behind because
    // they could not be deleted (a temporary name, an earlier file set aside), in the order they
    // were left. Kept after the session has closed.
    QStringList LeftFiles() const { return leftFiles_; }
    // The last failed upload's temporary file was refused for lack of room while the earlier file
    // was still on the host (see FtpSession::uploadLackedRoomBesideEarlier).
    bool LackedRoomBesideEarlier() const { return lackedRoom_; }

private:
    void closeHandles();
    // A connection is open: the flag and the handles behind it.
    bool inSession() const;

    std::unique_ptr<FtpSession> hOpen; // the session; its connection is hConnection
    bool hConnection = false;
    qint32 lastError_ = 0;
    QString lastReply_;
    QStringList leftFiles_;
    bool lackedRoom_ = false;
};
