#pragma once
#include "core/AppState.h"
#include "platform/FtpSession.h"

#include <QString>
#include <QList>
#include <QStringList>

class CommonDialog;
class GetFtp;
class QLineEdit;

// What the two site wizards and the backup window do alike: the FTP account they log in with,
// the choice of a picture, the page size a build sends, and the words in which a failed build
// is told.
namespace SiteBuildCommon {

// The account for the enterprise's FTP host: the one typed into the two boxes, or, when the
// site of `site` (its SiteUrl) lives on the demonstration hosting host, the demonstration account
// (the boxes are then not read).
struct Account {
    QString user;
    QString password;
};
Account ChooseAccount(const QLineEdit* user, const QLineEdit* password, const ServerAddressing& site);

// The file dialog for a picture: title "确认文件的路径", the program's folder, the name "*.jpg"
// and `filter`; it takes an existing file only. The box then holds the file's full path as text
// and its name without folder as tag; a cancel leaves the box as it was (the preset pattern is
// no picture).
void BrowsePicture(CommonDialog& dialog, QLineEdit* box, const QString& filter);

// The page size a build sends as "stpagesize": the number that the settings' check reads from
// `typed` ("20" of "20abc") when the lists can use it, else that of the size stored before under
// "PageSize", else `pageSizeDefault`. The text after a number, which the settings keep as typed,
// never reaches the generator.
QString SentPageSize(const QString& typed, const QString& pageSizeDefault);

// Why an FTP operation failed, in the user's words: the server's reply when it gave one, else
// what became of the connection. `error` is an FtpSession::Error; for an upload the host holds
// another number of bytes of (IncompleteUpload), `held` tells both counts; for a local file that
// could not be written or read, `localProblem` is the system's reason ("磁盘空间不足").
QString FtpFailure(int error, const QString& reply, const FtpSession::HeldBytes& held = {},
                   const QString& localProblem = {});
// What a box says of a file a failed upload left cut on the host: where the whole file is
// (`whole`), and what puts it right (`repair`), said only where the next upload of the file can
// go on.
struct Remedy {
    QString whole;
    QString repair;
};

// The same for the last failure of a session; an upload whose temporary file the host refused
// for room beside the earlier file also says that the host has to hold both for a moment, and a
// failed upload says what its name on the host holds now where the failure changed it (with
// `remedy` for a name left cut: where the whole file is and what puts it right).
QString FtpFailure(const GetFtp& ftp, const Remedy& remedy = {});
// The same for a failed upload of a session used directly: why (a local file's failure with
// `localProblem`, the system's reason), and what its name on the host holds now.
QString UploadFailure(int error, const QString& reply, const FtpSession::UploadNotes& notes, const Remedy& remedy,
                      const QString& localProblem = {});
// What the name of a failed upload holds on the host, where the failure changed it or left it in
// doubt; empty otherwise. The remedy's repair is left out where the next upload of the file
// cannot go on (every temporary name of it taken, or the host lacking room while it keeps this
// upload's copy).
QString NameAfterFailure(const FtpSession::UploadNotes& notes, const Remedy& remedy);
// The remedy of a build for a file it left cut on the host: the whole file is on this computer,
// and the next build uploads it again.
Remedy RebuildRemedy();
// The same for a file the next build will not upload again (a first site database, whose name is
// chosen anew by the next build): it may be deleted.
Remedy UnusedFileRemedy();

// The files an upload left on the host, in the user's words, each with what it holds: those the
// host would not delete under a line that says so, and those that are the only copy of a file
// (the name on the host holds another, or none) under a line that says to keep them.
QString LeftFilesText(const QList<FtpSession::LeftFile>& files);
// The build log's line for one such file.
QString LeftFileLogLine(const FtpSession::LeftFile& file);

// The one message box of a failed build: the headline, the stage that failed and why, then the
// files the build left on the host, if any.
void TellFailure(const QString& headline, const QString& stage, const QString& reason,
                 const QList<FtpSession::LeftFile>& leftFiles = {});

} // namespace SiteBuildCommon
