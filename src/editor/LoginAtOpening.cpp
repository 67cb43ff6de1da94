#include "editor/LoginAtOpening.h"

#include "core/AppState.h"
#include "platform/Dialogs.h"

LoginAtOpening::LoginAtOpening() : qiyeId_(App::Login.QiyeId), localQiyeId_(App::Login.LocalQiyeId) {}

LoginAtOpening::LoginAtOpening(qint64 qiyeId, qint64 localQiyeId) : qiyeId_(qiyeId), localQiyeId_(localQiyeId) {}

QString LoginAtOpening::changedMessage() { return QStringLiteral("登录已经改变！请关闭本窗口后重新打开！"); }

QString LoginAtOpening::nobodyMessage() { return QStringLiteral("尚未登录！请登录后再保存！"); }

bool LoginAtOpening::holds() const {
    if (App::Login.QiyeId != qiyeId_) return false;
    if (App::Login.LocalQiyeId == localQiyeId_) return true;
    // The same login of an enterprise without a local login row, whose row was written since.
    return qiyeId_ != 0 && localQiyeId_ == 0 && App::Login.LocalQiyeId == App::Login.LocalRowTaken;
}

bool LoginAtOpening::confirm() const {
    if (holds()) return true;
    // A refused login leaves nobody: logging in again as the window's enterprise lets it save.
    const bool nobody = App::Login.QiyeId == 0 && App::Login.LocalQiyeId == 0;
    Dialogs::MsgBox(nobody ? nobodyMessage() : changedMessage(), Dialogs::OkOnly);
    return false;
}
