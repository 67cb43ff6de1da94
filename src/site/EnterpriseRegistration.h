#pragma once
#include "core/net/LoginReplyRow.h"
#include "site/EnterpriseFields.h"

#include <QString>

#include <array>

class QLineEdit;
class QObject;

// The registration of an enterprise with the service, or the change of its registration, through
// "update_login.asp": a new registration while nobody is logged in (QiyeId 0), otherwise a
// change of the enterprise QiyeId. An accepted reply makes the registered enterprise the current
// one.
namespace EnterpriseRegistration {

// The checks of the wizard's fields, on the texts as typed (lengths in characters, blanks
// counted): the message of the first check that fails, or an empty text when all pass.
QString FirstFailedCheck(const EnterpriseFields& fields);
// Shows the message of the first failed check in a box with an OK button; true when all pass.
bool CheckEnterpriseFields(const EnterpriseFields& fields);

// The registration request: base + "update_login.asp" with the set's parameters in order, texts
// with their blanks trimmed, ids as the number their text begins with.
QString RequestAddress(const QString& base, const EnterpriseFields& fields, EnterpriseFields::Set set);

// Sends the registration and reads the reply row. Only an accepted reply (a row whose first cell
// is a number other than 0) changes the login state: QiyeId, UserNo and QiyeName from the reply;
// any other outcome leaves it as it was.
LoginReplyRow::Outcome SendEnterprise(QObject* window, const QString& base, const EnterpriseFields& fields,
                                      EnterpriseFields::Set set);

// The wizard's registration step, run by 下一步 on its first step: the checks, the request to the
// central service and, once accepted, the local login row, the site database's enterprise row and
// owner, and the site's host and folder ("FtpServer", "FtpFolder") from the web-site field. True
// when the wizard may go on. A request that is not accepted shows "用户注册(修改)失败！！！" and
// writes nothing. A local write that fails is told in a box ("number: text"); the registration
// stays done.
bool RegisterStep(QObject* window, const EnterpriseFields& fields);

// Fills the wizard's boxes (password, name, address, postcode, phone, web site, e-mail, and the
// industry's tag and text) with the registered data of the enterprise QiyeId; a failed request
// leaves them as they were.
void LoadEnterprise(QObject* window, const std::array<QLineEdit*, 8>& boxes);

} // namespace EnterpriseRegistration
