#pragma once
#include "core/AppState.h"
#include "core/net/LoginReplyRow.h"
#include "core/net/SendCheck.h"
#include "site/EnterpriseFields.h"

#include <QString>

#include <QList>

class QObject;
class QWidget;

// The registration of an enterprise with the service, or the change of its registration, through
// "update_login.asp": a new registration while nobody is logged in (QiyeId 0), otherwise a
// change of the enterprise QiyeId. An accepted reply makes the registered enterprise the current
// one.
namespace EnterpriseRegistration {

// The box of a local write that failed other than in the database (the password's hash could
// not be made).
extern const QString LocalWriteFailed;

// The checks of the wizard's fields, on the texts as typed (lengths in characters, blanks
// counted): the message of the first check that fails, or an empty text when all pass.
QString FirstFailedCheck(const EnterpriseFields& fields);
// Shows the message of the first failed check in a box with an OK button; true when all pass.
bool CheckEnterpriseFields(const EnterpriseFields& fields);

// The texts a registration sends, each with its box's name: the request's and, for the
// enterprise window, the introduction and the user message it posts after it. A save checks
// them all before its first request (SendCheck), so that none goes out with "?" in place of a
// character GBK cannot carry.
TextsToSend SentTexts(const EnterpriseFields& fields, EnterpriseFields::Set set);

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
// when the wizard may go on. Fields GBK cannot carry are refused before anything is sent (the box
// names the field and the character), and nothing is written. A request that is not accepted
// shows "用户注册(修改)失败！！！" and writes nothing. A local write that fails is told in a box
// ("number: text"); the registration stays done.
bool RegisterStep(QObject* window, const EnterpriseFields& fields);

// Where one cell of the registered data goes: the text or the tag of a box.
struct Cell {
    enum Part { Text, Tag };
    QWidget* box;
    Part part;
};

// Fills boxes with the registered data of the enterprise `qiyeId`: a "select_fields.asp" query of
// table QYXX on `base` for `fieldList` (its first field the id); the other cells of the last row
// whose id is `qiyeId` go to `cells` in order. A request that fails, a reply that cannot be read
// whole and a reply without a row of that enterprise leave the boxes as they were and give false,
// with the reason in the user's words in `failure` (when given): a window then has nothing it
// may send back as the enterprise's registration.
bool LoadEnterprise(QObject* window, const QString& base, qint64 qiyeId, const QString& fieldList,
                    const QList<Cell>& cells, QString* failure = nullptr);

// What a window that shows the registered data says when they could not be read (`reason`, in the
// user's words), and when a save is asked for after that: nothing is sent then, so that boxes the
// read never filled do not blank the registration at the service. Opening the window anew reads
// the data again.
QString LoadFailedText(const QString& reason);
// `action` names what the user asked for ("保存", "进行下一步").
QString NotLoadedText(const QString& action);

// The local copies after an accepted registration of `enterprise` (the login state its reply
// left): the login row, the site database's enterprise row with the set's columns (for the wizard
// also the owner of its content rows), then, while that enterprise is still the one logged in,
// the site's host and folder ("FtpServer", "FtpFolder") from the web-site field. A local write
// that fails is told in one box ("number: text"); the others are still made. When the enterprise
// is logged in without a local login row (LocalQiyeId 0), it takes the row written.
void KeepLocalCopies(const EnterpriseFields& fields, EnterpriseFields::Set set, const LoginState& enterprise);

} // namespace EnterpriseRegistration
