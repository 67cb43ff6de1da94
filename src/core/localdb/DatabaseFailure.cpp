#include "core/localdb/DatabaseFailure.h"

#include "core/AppInfo.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"

void ShowDatabaseFailure(const DbError& error) {
    if (error.reported()) return;
    Dialogs::MsgBox(QStringLiteral("网络锁定失败，操作无效"), Dialogs::OkOnly, AppInfo::Title());
    Dialogs::MsgBox(QString::number(error.number()) + QStringLiteral(": ") + error.text(), Dialogs::OkOnly,
                    AppInfo::Title());
}
