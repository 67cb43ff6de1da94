#pragma once
#include "platform/FtpSession.h"

#include <QList>
#include <QString>

#include <memory>

// The program's FTP client: one object holds one FTP session to one host. The backup and the
// site builder create one per job, open it, connect, work in the site's folders, and close it.
//
// Failures show in two ways: a failed connection leaves ActiveSession false; any other step that
// fails (a change of folder, a folder that could not be made, a transfer with its check and its
// rename into place, a rename), whatever the host replied or if nothing came, sets the sticky
// hError: a job goes on only while it is clear, and uploads nothing after it. Steps a job may see
// refused are no failure here: a folder that is there already counts as made, and an upload's
// fallbacks for hosts that refuse renames or deletes are its own. Two failures are put before the
// user at once: a folder the server says is missing ("系统找不到指定的目录") and a time-out, with
// the question whether to end the session; the job tells every other one with the host's words
// (LastError, LastReply).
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
    // Each returns whether the folder is now the current one (is there); an empty path asks for
    // a folder and does nothing else.
    bool SetDirectory(const QString& sPathFromRoot);
    bool CreatDirectory(const QString& sPathToRoot);
    // Uploads. Returns whether the file is in place whole; a failure also sets hError.
    bool cmdPutFile(const QString& szFileRemote, const QString& szFileLocal, qint32 dwtype);
    // Reacts to an error code of a failed operation. `szCallFunction` is not used.
    void ErrorOut(qint32 dError, const QString& szCallFunction);

    // The last failure that ErrorOut was given: its error code (FtpSession::Error) and the
    // server's last reply then (empty when there was none). Kept after the session has closed,
    // so that a caller can tell the user what went wrong.
    qint32 LastError() const { return lastError_; }
    QString LastReply() const { return lastReply_; }
    // Why the local file of the last failed transfer could not be written or read, as the system
    // gave it ("磁盘空间不足"); empty when it gave none.
    QString LocalFileProblem() const { return localProblem_; }
    // The files on the host that the last upload of this object left behind (a temporary name the
    // host would not delete, an earlier file set aside), with what each holds, in the order they
    // were left; a caller of several uploads notes them after each. Kept after the session has
    // closed.
    QList<FtpSession::LeftFile> LeftFiles() const { return leftFiles_; }
    // What the last upload left beside its result: what its name on the host holds after a
    // failure, a temporary file in its way, the counts of a cut upload, a lack of room (see
    // FtpSession::UploadNotes). Empty after any other operation.
    FtpSession::UploadNotes UploadNotes() const { return notes_; }
    // The last failed upload's temporary file was refused for lack of room while the earlier file
    // was still on the host (see FtpSession::uploadLackedRoomBesideEarlier).
    bool LackedRoomBesideEarlier() const { return notes_.lackedRoomBesideEarlier; }
    // The last failed upload was taken (226) but the host held another number of bytes
    // (LastError IncompleteUpload): what it held, and what it should have held.
    qint64 HeldBytes() const { return notes_.held.held; }
    qint64 ExpectedLeast() const { return notes_.held.least; }
    qint64 ExpectedMost() const { return notes_.held.most; }

private:
    void closeHandles();
    // A connection is open: the flag and the handles behind it.
    bool inSession() const;
    // A step of the job failed: told as ErrorOut tells it, and the session is marked failed.
    void StepFailed(qint32 dError, const QString& szCallFunction);

    std::unique_ptr<FtpSession> hOpen; // the session; its connection is hConnection
    bool hConnection = false;
    qint32 lastError_ = 0;
    QString lastReply_;
    QString localProblem_;
    QList<FtpSession::LeftFile> leftFiles_;
    FtpSession::UploadNotes notes_;
};
