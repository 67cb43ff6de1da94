#include "core/localdb/DatabaseFailure.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"

#include <optional>

void ShowDatabaseFailure(const DbError& error) {
    if (error.reported()) return;
    Dialogs::MsgBox(QStringLiteral("网络锁定失败，操作无效"), Dialogs::OkOnly, AppInfo::Title());
    Dialogs::MsgBox(QString::number(error.number()) + QStringLiteral(": ") + error.text(), Dialogs::OkOnly,
                    AppInfo::Title());
}

QString CopyFailureText(const DbError& error, const QString& path) {
    QString why;
    switch (error.problem()) {
    case DbError::FileProblem::Damaged:
        why = QStringLiteral("随程序提供的数据库文件已损坏，请重新安装本系统。");
        break;
    case DbError::FileProblem::DiskFull:
        why = QStringLiteral("磁盘空间不足，请腾出磁盘空间后重新启动本系统。");
        break;
    default:
        // The copy's own reasons (a folder that cannot be written, a copy that cannot be put in
        // place) are the program's words, not the user's: tell what can be done about them.
        why = QStringLiteral("该文件夹不能写入，或文件无法复制，请检查该文件夹的权限和磁盘空间。");
        break;
    }
    return QStringLiteral("随程序提供的本地数据库文件无法完整地复制到：\n%1\n%2").arg(path, why);
}

void OpenDataFile(Database& db, const QString& path) {
    try {
        db.Open(path);
    } catch (const DbError&) {
        const std::optional<DbError> copy = AppPaths::CopyFailure(path);
        if (!copy) throw;
        const QString text = CopyFailureText(*copy, path);
        Dialogs::MsgBox(text);
        throw DbError::inUserWords(copy->number(), text, copy->problem()).markReported();
    }
}
