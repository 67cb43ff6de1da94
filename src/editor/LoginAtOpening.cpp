#include "editor/LoginAtOpening.h"

#include "core/AppState.h"
#include "platform/Dialogs.h"

LoginAtOpening::LoginAtOpening() : qiyeId_(App::Login.QiyeId), localQiyeId_(App::Login.LocalQiyeId) {}

QString LoginAtOpening::changedMessage() { return QStringLiteral("登录已经改变！请关闭本窗口后重新打开！"); }

QString LoginAtOpening::nobodyMessage() { return QStringLiteral("尚未登录！请登录后再保存！"); }

bool LoginAtOpening::holds() const {
    return App::Login.QiyeId == qiyeId_ && App::Login.LocalQiyeId == localQiyeId_;
}

bool LoginAtOpening::confirm() const {
    if (holds()) return true;
    // A refused login leaves nobody: logging in again as the window's enterprise lets it save.
    const bool nobody = App::Login.QiyeId == 0 && App::Login.LocalQiyeId == 0;
    Dialogs::MsgBox(nobody ? nobodyMessage() : changedMessage(), Dialogs::OkOnly);
    return false;
}
