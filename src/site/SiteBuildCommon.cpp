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
    if (SiteAddress::IsDemoSite(site.SiteUrl, App::DemoHost)) return {App::DemoFtpUser, App::DemoFtpPassword};
    return {user->text(), password->text()};
}

void BrowsePicture(CommonDialog& dialog, QLineEdit* box, const QString& filter) {
    dialog.DialogTitle = QStringLiteral("确认文件的路径");
    dialog.InitDir = AppPaths::ProgramFolder();
    dialog.FileName = QStringLiteral("*.jpg");
    dialog.Filter = filter;
    if (!dialog.ShowOpen()) return;
    FieldBoxes::setTextOf(box, dialog.FileName);
    FieldBoxes::setTagOf(box, dialog.FileTitle);
}

QString SentPageSize(const QString& typed, const QString& pageSizeDefault) {
    const QString stored = Settings::GetSetting(QStringLiteral("config"), QStringLiteral("PageSize"), pageSizeDefault);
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
    if (!said.isEmpty()) return QStringLiteral("服务器回答：") + said;
    return QStringLiteral("主机拒绝了操作");
}

QString FtpFailure(const GetFtp& ftp) {
    QString text = FtpFailure(ftp.LastError(), ftp.LastReply(), {ftp.HeldBytes(), ftp.ExpectedLeast(), ftp.ExpectedMost()},
                              ftp.LocalFileProblem());
    if (ftp.LackedRoomBesideEarlier())
        text += QStringLiteral("\n替换文件时主机须暂时同时存放新旧两份，空间不够；请在主机上腾出空间后再试");
    return text;
}

QString LeftFilesText(const QStringList& files) {
    return QStringLiteral("主机上留有未能删除的文件：\n") + files.join(QLatin1Char('\n'));
}

QString LeftFileLogLine(const QString& file) { return QStringLiteral("主机上留有未能删除的文件：") + file; }

void TellFailure(const QString& headline, const QString& stage, const QString& reason, const QStringList& leftFiles) {
    QString text = headline + QStringLiteral("\n阶段：") + stage + QLatin1Char('\n') + reason;
    if (!leftFiles.isEmpty()) text += QLatin1Char('\n') + LeftFilesText(leftFiles);
    Dialogs::MsgBox(text, Dialogs::OkOnly);
}

} // namespace SiteBuildCommon
