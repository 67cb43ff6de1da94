#include "core/net/GetFtp.h"

#include "platform/Dialogs.h"
#include "platform/FtpSession.h"

namespace {
FtpSession::TransferType transferType(qint32 dwtype) {
    return (dwtype & 3) == GetFtp::FTP_TRANSFER_TYPE_ASCII ? FtpSession::TransferType::Ascii
                                                            : FtpSession::TransferType::Binary;
}

bool isMissingFolder(const FtpSession& session) {
    // A change of directory the server refused with 550: the folder is not there.
    return session.lastReplyCode() == 550 && session.lastCommand() == QLatin1String("CWD");
}
} // namespace

GetFtp::GetFtp() = default;
GetFtp::~GetFtp() { closeHandles(); }

void GetFtp::closeHandles() {
    if (hConnection && hOpen) hOpen->disconnect();
    hConnection = false;
    hOpen.reset();
}

void GetFtp::cmdInternetOpen(qint32 /*dwtype*/) {
    ActiveSession = false;
    // The session always connects directly: the proxy of the settings (AccessMode 2, an FTP
    // proxy) is a kind that libcurl cannot speak through.
    closeHandles();
    hOpen = std::make_unique<FtpSession>();
}

void GetFtp::cmdClosehOpen() {
    closeHandles();
    ActiveSession = false;
}

void GetFtp::cmdConnect(const QString& tempHost, const QString& tempUser, const QString& tempPass, qint32 nFlag) {
    if (ActiveSession || !hOpen) return;
    const auto mode = (nFlag & INTERNET_FLAG_PASSIVE) ? FtpSession::Mode::Passive : FtpSession::Mode::Active;
    hConnection = hOpen->connect(tempHost, tempUser, tempPass, mode);
    ActiveSession = hConnection;
    if (!hConnection) ErrorOut(hOpen->lastError(), QStringLiteral("InternetConnect"));
}

void GetFtp::cmdDisconnect() {
    if (hConnection && hOpen) hOpen->disconnect();
    hConnection = false;
    ActiveSession = false;
}

bool GetFtp::inSession() const {
    // The flag is public: a caller may have set it without a connection behind it.
    return ActiveSession && hOpen && hConnection;
}

void GetFtp::cmdRenameFile(const QString& szExisting, const QString& szNew) {
    notes_ = {};
    if (!inSession()) {
        Dialogs::MsgBox(QStringLiteral("Not in session"), Dialogs::OkOnly);
        hError = true;
        return;
    }
    if (!hOpen->rename(szExisting, szNew)) StepFailed(hOpen->lastError(), QStringLiteral("FtpRenameFile"));
}

bool GetFtp::cmdGetFile(const QString& szFileRemote, const QString& szFileLocal, qint32 dwtype) {
    notes_ = {};
    if (!inSession()) {
        Dialogs::MsgBox(QStringLiteral("Not in session"), Dialogs::OkOnly);
        hError = true;
        return false;
    }
    if (hOpen->getFile(szFileRemote, szFileLocal, transferType(dwtype))) return true;
    localProblem_ = hOpen->localFileProblem();
    StepFailed(hOpen->lastError(), QStringLiteral("FtpGetFile"));
    return false;
}

bool GetFtp::cmdPutFile(const QString& szFileRemote, const QString& szFileLocal, qint32 dwtype) {
    notes_ = {};
    leftFiles_.clear();
    if (!inSession()) {
        hError = true;
        return false;
    }
    const bool put = hOpen->putFile(szFileRemote, szFileLocal, transferType(dwtype));
    // What this upload left: a file an earlier upload left may have gone since.
    leftFiles_ = hOpen->takeLeftFiles();
    notes_ = put ? FtpSession::UploadNotes{} : hOpen->uploadNotes();
    if (put) return true;
    localProblem_ = hOpen->localFileProblem();
    StepFailed(hOpen->lastError(), QStringLiteral("FtpPutFile"));
    return false;
}

bool GetFtp::SetDirectory(const QString& sPathFromRoot) {
    notes_ = {};
    if (sPathFromRoot.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("未选择目录"), Dialogs::OkOnly);
        return false;
    }
    if (!hOpen) return StepFailed(FtpSession::InvalidHandle, QStringLiteral("SetDirectory")), false;
    if (hOpen->setDirectory(sPathFromRoot)) return true;
    StepFailed(hOpen->lastError(), QStringLiteral("SetDirectory"));
    return false;
}

bool GetFtp::CreatDirectory(const QString& sPathToRoot) {
    notes_ = {};
    if (sPathToRoot.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("未选择目录"), Dialogs::OkOnly);
        return false;
    }
    if (!hOpen) return StepFailed(FtpSession::InvalidHandle, QStringLiteral("CreatDirectory")), false;
    // A folder that is there already counts as made.
    if (hOpen->createDirectory(sPathToRoot)) return true;
    StepFailed(hOpen->lastError(), QStringLiteral("CreatDirectory"));
    return false;
}

void GetFtp::StepFailed(qint32 dError, const QString& szCallFunction) {
    ErrorOut(dError, szCallFunction);
    // Whatever the host replied, or if nothing came (also when the user goes on after a
    // time-out): the job cannot rely on the step.
    hError = true;
}

void GetFtp::ErrorOut(qint32 dError, const QString& /*szCallFunction*/) {
    lastError_ = dError;
    lastReply_ = hOpen ? hOpen->lastResponse() : QString();
    if (dError == ERROR_INTERNET_EXTENDED_ERROR) {
        if (hOpen && isMissingFolder(*hOpen)) {
            Dialogs::MsgBox(QStringLiteral("系统找不到指定的目录"), Dialogs::OkOnly);
            hError = true;
        }
        // Any other reply is told by the job, with the host's words.
    } else if (dError == ERROR_INTERNET_TIMEOUT) {
        if (Dialogs::MsgBox(QStringLiteral("网络连接错误是否退出?"), Dialogs::YesNo) == Dialogs::Yes) {
            closeHandles();
            ActiveSession = false;
            hError = true;
        }
    }
}
