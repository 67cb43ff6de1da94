#include "core/WindowEnterprise.h"

#include "core/ServerDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

WindowEnterprise::WindowEnterprise() : WindowEnterprise(App::Login, App::Addressing) {}

WindowEnterprise::WindowEnterprise(const LoginState& login, const ServerAddressing& addressing)
    : qiyeId_(login.QiyeId), userNo_(login.UserNo), qiyeName_(login.QiyeName), localQiyeId_(login.LocalQiyeId),
      addressing_(addressing) {}

QString WindowEnterprise::picturePage(const QString& table, qint64 id) const {
    return dataPages() + QStringLiteral("image.asp?stable=") + table + QStringLiteral("&id=") + QString::number(id);
}

QString WindowEnterprise::database() const { return ServerDatabase::Of(addressing_); }

bool WindowEnterprise::sameAs(const WindowEnterprise& other) const {
    return qiyeId_ == other.qiyeId_ && dataPages() == other.dataPages();
}

QString WindowEnterprise::changedMessage() { return QStringLiteral("登录已经改变！请关闭本窗口后重新打开！"); }

QString WindowEnterprise::nobodyMessage() { return QStringLiteral("尚未登录！请登录后再保存！"); }

qint64 WindowEnterprise::localQiyeId() const {
    if (localQiyeId_ != 0) return localQiyeId_;
    const LoginState& login = App::Login;
    // The row the enterprise has now, while it is the one logged in: written since by its first
    // local save or its registration, or found by a later login of it.
    if (qiyeId_ != 0 && login.QiyeId == qiyeId_) return login.LocalQiyeId;
    return 0;
}

bool WindowEnterprise::holds() const {
    const LoginState& login = App::Login;
    if (login.QiyeId != qiyeId_) return false;
    if (login.LocalQiyeId == localQiyeId_) return true;
    // An enterprise the server knows that had no local login row when the window opened: the
    // row its login has now is its own (written for it since, or found by a later login of it; a
    // login keeps only a row of its own enterprise).
    return qiyeId_ != 0 && localQiyeId_ == 0;
}

bool WindowEnterprise::confirm() const {
    if (holds()) return true;
    // A refused login leaves nobody: logging in again as the window's enterprise lets it act.
    const bool nobody = App::Login.QiyeId == 0 && App::Login.LocalQiyeId == 0;
    Dialogs::MsgBox(nobody ? nobodyMessage() : changedMessage(), Dialogs::OkOnly);
    return false;
}

QString WindowEnterprise::flag(const QString& key) const {
    if (userNo_.isEmpty()) return {};
    return Settings::GetSetting(userNo_, key);
}

void WindowEnterprise::setFlag(const QString& key, const QString& value) const {
    if (!userNo_.isEmpty()) Settings::SaveSetting(userNo_, key, value);
}
