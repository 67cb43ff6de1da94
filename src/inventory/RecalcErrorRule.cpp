/*
 * Implements the parts of the error rule that its templates leave to compiled code: which number a
 * lock shows, what each kind of error displays and whether the step runs again.
 */
#include "inventory/RecalcErrorRule.h"

#include "core/AppInfo.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"

#include <sqlite3.h>

int RecalcErrorRule::numberOf(const DbError& error) {
    if (!error.isLock()) return error.number();
    // SQLite's SQLITE_LOCKED gives the table number 536; any other lock code gives 541.
    return error.engineCode() == SQLITE_LOCKED ? TableLocked : FileLocked;
}

void RecalcErrorRule::handle(const DbError& error) {
    const int number = numberOf(error);
    if (error.isLock()) {
        Dialogs::MsgBox(QStringLiteral("网络锁定失败，请稍候再试") + QString::number(number) + QStringLiteral(": ") +
                            error.text(),
                        Dialogs::OkOnly, AppInfo::Title());
        return;
    }
    Dialogs::MsgBox(error.text() + QStringLiteral(" - ") + (number >= 0 ? QStringLiteral(" ") : QString()) +
                        QString::number(number),
                    Dialogs::OkOnly | Dialogs::Exclamation, QStringLiteral("加载窗体错误"));
    // Only an error that is not a lock gets here; step() lets Stopped pass on up to run().
    throw Stopped();
}

void RecalcErrorRule::save(Recordset& row, const QList<std::pair<QString, QVariant>>& values) {
    step([&] {
        for (const auto& [column, value] : values) row.setValue(column, value);
        row.Update();
    });
}
