/*
 * Turns FTP failures of a site build into the user's words, and holds small steps the wizards
 * share: picking the FTP account, browsing for a picture, choosing the page size sent.
 * FtpFailure(int, …) maps an FtpSession error to a fixed text, falling back to the server's
 * trimmed reply. UploadReason puts the temporary-file case before it. The GetFtp overload and
 * UploadFailure then add NameAfterFailure's line on what the upload's name on the host holds now.
 * LeftFilesText and LeftFileLogLine describe the files left on the host through Named and Holding,
 * and TellFailure joins everything into one message box.
 */
#include "site/SiteBuildCommon.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/ConfigSettings.h"
#include "core/SiteAddress.h"
#include "core/net/GetFtp.h"
#include "core/net/CellValue.h"
#include "editor/FieldBoxes.h"
#include "platform/CommonDialog.h"
#include "platform/Dialogs.h"
#include "platform/FtpSession.h"
#include "platform/Settings.h"

#include <QLineEdit>

namespace SiteBuildCommon {

Account ChooseAccount(const QLineEdit* user, const QLineEdit* password, const ServerAddressing& site) {
    // On the demonstration host the fixed demo account is returned and neither box is read, so
    // both pointers may then go unused.
    if (SiteAddress::IsDemoSite(site.SiteUrl, App::DemoHost)) return {App::DemoFtpUser, App::DemoFtpPassword};
    return {user->text(), password->text()};
}

void BrowsePicture(CommonDialog& dialog, QLineEdit* box, const QString& filter) {
    dialog.DialogTitle = QStringLiteral("确认文件的路径");
    dialog.InitDir = AppPaths::ProgramFolder();
    dialog.FileName = QStringLiteral("*.jpg");
    dialog.Filter = filter;
    if (!dialog.ShowOpen()) return;
    // Reached only when ShowOpen returned true. The box gets the full path as text and the bare
    // file name as tag, so a cancel changes neither.
    FieldBoxes::setTextOf(box, dialog.FileName);
    FieldBoxes::setTagOf(box, dialog.FileTitle);
}

QString SentPageSize(const QString& typed, const QString& pageSizeDefault) {
    const QString stored = Settings::GetSetting(QStringLiteral("config"), QStringLiteral("PageSize"), pageSizeDefault);
    // The typed size is tried before the stored one, and the first that PageSizeStorable accepts
    // wins. Its leading number is what is sent, so a typed "20abc" goes out as "20".
    for (const QString& size : {typed, stored})
        if (ConfigSettings::PageSizeStorable(size)) return QString::number(CellValue::ValInt(size));
    return pageSizeDefault;
}

QString FtpFailure(int error, const QString& reply, const FtpSession::HeldBytes& held, const QString& localProblem) {
    // A local file's failure says the system's reason (a full disk) when it gave one.
    const QString local = localProblem.isEmpty() ? QString() : QStringLiteral("：") + localProblem;
    const QString said = reply.trimmed();
    switch (error) {
    case FtpSession::IncompleteUpload: {
        // A single count when both bounds agree; otherwise a range, e.g. least 100 and most 120
        // give "100 至 120".
        const QString expected = held.least == held.most
                                     ? QString::number(held.least)
                                     : QString::number(held.least) + QStringLiteral(" 至 ") + QString::number(held.most);
        return QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(held.held).arg(expected);
    }
    case FtpSession::Timeout:
        return QStringLiteral("主机没有回答");
    case FtpSession::ConnectionAborted:
        return QStringLiteral("与主机的连接中断");
    case FtpSession::CannotConnect:
        return QStringLiteral("无法连接主机");
    case FtpSession::NameNotResolved:
        return QStringLiteral("找不到主机");
    case FtpSession::FileNotFound:
        return QStringLiteral("本地文件无法读取") + local;
    case FtpSession::WriteFault:
        return QStringLiteral("本地文件无法写入") + local;
    case FtpSession::InvalidParameter:
        return QStringLiteral("主机地址、帐户或文件名不能使用");
    default:
        break;
    }
    // Only errors that no case above names reach here: the server's own words when it gave any,
    // else a general refusal.
    if (!said.isEmpty()) return QStringLiteral("服务器回答：") + said;
    return QStringLiteral("主机拒绝了操作");
}

namespace {

// Why an upload failed: a temporary file of an earlier upload in its way is named; a local file's
// failure says the system's reason (a full disk) when it gave one.
QString UploadReason(int error, const QString& reply, const FtpSession::UploadNotes& notes, const QString& localProblem) {
    // Every error except TemporaryInTheWay gets FtpFailure's text, with the byte counts of
    // notes.held.
    if (error != FtpSession::TemporaryInTheWay) return FtpFailure(error, reply, notes.held, localProblem);
    const QString said = reply.trimmed();
    // The server's answer is added in brackets only when it said something.
    const QString refusal = said.isEmpty() ? QString() : QStringLiteral("（服务器回答：") + said + QStringLiteral("）");
    return QStringLiteral("主机上有以前上传留下的临时文件 %1，主机拒绝删除%2；本次没有上传，请在主机上删除该文件后再试")
        .arg(notes.temporaryInTheWay, refusal);
}

// What a file left on the host holds.
QString Holding(const FtpSession::LeftFile& file) {
    using Holds = FtpSession::LeftFile::Holds;
    switch (file.holds) {
    case Holds::NewFile:
        // A new file that is also its only copy is told apart from a spare copy of it.
        return file.onlyCopy ? QStringLiteral("新文件") : QStringLiteral("新文件的副本");
    case Holds::PartOfNew:
        return QStringLiteral("新文件的一部分");
    case Holds::EarlierFile:
        return QStringLiteral("原有文件");
    case Holds::FromBefore:
        return QStringLiteral("以前留下的文件");
    }
    // Empty for a value that no case names.
    return QString();
}

QString Named(const FtpSession::LeftFile& file) { return file.path + QStringLiteral("（") + Holding(file) + QStringLiteral("）"); }

} // namespace

QString FtpFailure(const GetFtp& ftp, const Remedy& remedy) {
    const FtpSession::UploadNotes notes = ftp.UploadNotes();
    QString text = UploadReason(ftp.LastError(), ftp.LastReply(), notes, ftp.LocalFileProblem());
    // This line comes after the reason and before NameAfterFailure's line about the name.
    if (ftp.LackedRoomBesideEarlier())
        text += QStringLiteral("\n替换文件时主机须暂时同时存放新旧两份，空间不够；请在主机上腾出空间后再试");
    const QString name = NameAfterFailure(notes, remedy);
    if (!name.isEmpty()) text += QLatin1Char('\n') + name;
    return text;
}

QString UploadFailure(int error, const QString& reply, const FtpSession::UploadNotes& notes, const Remedy& remedy,
                      const QString& localProblem) {
    QString text = UploadReason(error, reply, notes, localProblem);
    const QString name = NameAfterFailure(notes, remedy);
    if (!name.isEmpty()) text += QLatin1Char('\n') + name;
    return text;
}

QString NameAfterFailure(const FtpSession::UploadNotes& notes, const Remedy& remedy) {
    using NameHolds = FtpSession::NameHolds;
    // The repair holds only where the next upload of the file can go on: not where every
    // temporary name of it holds a file the host will not delete, nor where the host lacked room
    // and keeps this upload's temporary copy. Where the whole file is, is always said.
    const bool noNextUpload = notes.noTemporaryNameLeft || notes.ownCopyTakesRoom;
    QStringList said;
    if (!remedy.whole.isEmpty()) said << remedy.whole;
    // The repair is dropped when the next upload cannot go on; where the whole file is stays in
    // either case.
    if (!remedy.repair.isEmpty() && !noNextUpload) said << remedy.repair;
    const QString fix = said.isEmpty() ? QString() : QStringLiteral("；") + said.join(QStringLiteral("，"));
    // The remedy text is appended only for Cut and Deleted; AsBefore yields empty, so the callers
    // add no line.
    switch (notes.name) {
    case NameHolds::AsBefore:
        return QString();
    case NameHolds::EarlierBack:
        return QStringLiteral("主机上的 %1 仍是原有文件").arg(notes.path);
    case NameHolds::Nothing:
        return QStringLiteral("主机上已没有 %1，原有文件另存在下列文件中").arg(notes.path);
    case NameHolds::Cut:
        return QStringLiteral("主机上的 %1 已不完整（上传中断）").arg(notes.path) + fix;
    case NameHolds::Deleted:
        return QStringLiteral("主机上已没有 %1，原有文件已删除，新文件未能上传").arg(notes.path) + fix;
    case NameHolds::Unknown:
        return QStringLiteral("未能确认主机上的 %1 现在是哪个文件").arg(notes.path);
    }
    return QString();
}

Remedy RebuildRemedy() { return {QStringLiteral("完整的文件在本机"), QStringLiteral("再次建站即可修复")}; }

Remedy UnusedFileRemedy() { return {QStringLiteral("下次建站将使用新的文件名，该文件可以删除"), QString()}; }

QString LeftFilesText(const QList<FtpSession::LeftFile>& files) {
    QStringList undeleted, kept;
    // Files that are the only copy go under the keep heading; all others under the undeleted
    // heading.
    for (const FtpSession::LeftFile& file : files) (file.onlyCopy ? kept : undeleted) << Named(file);
    QStringList parts;
    if (!undeleted.isEmpty()) parts << QStringLiteral("主机上留有未能删除的文件：\n") + undeleted.join(QLatin1Char('\n'));
    if (!kept.isEmpty()) parts << QStringLiteral("主机上留有以下文件，请勿删除：\n") + kept.join(QLatin1Char('\n'));
    // Empty when no files are given; with both kinds, the undeleted group comes first.
    return parts.join(QLatin1Char('\n'));
}

QString LeftFileLogLine(const FtpSession::LeftFile& file) {
    return (file.onlyCopy ? QStringLiteral("主机上留有文件，请勿删除：") : QStringLiteral("主机上留有未能删除的文件：")) + Named(file);
}

void TellFailure(const QString& headline, const QString& stage, const QString& reason,
                 const QList<FtpSession::LeftFile>& leftFiles) {
    QString text = headline + QStringLiteral("\n阶段：") + stage + QLatin1Char('\n') + reason;
    // The left files are appended only when there are any, so a build that left nothing shows just
    // headline, stage and reason.
    if (!leftFiles.isEmpty()) text += QLatin1Char('\n') + LeftFilesText(leftFiles);
    Dialogs::MsgBox(text, Dialogs::OkOnly);
}

} // namespace SiteBuildCommon
