#include "core/net/LoginReplyRow.h"

#include "core/net/CellValue.h"
#include "core/net/RequestError.h"
#include "core/net/ServerRequest.h"

namespace {

// Cell 1 as an enterprise id: digits only, blanks around them allowed ("0" is the refusal).
// A sign, a fraction, an exponent or any other text is no id, and fails the request.
qint64 enterpriseId(const QString& cell) {
    const QString digits = CellValue::TrimBlanks(cell);
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') ok = false;
    const qint64 id = ok ? digits.toLongLong(&ok) : 0;
    if (!ok) throw RequestError("the reply's enterprise id is not a whole number");
    return id;
}

} // namespace

LoginReplyRow::Outcome LoginReplyRow::Request(QObject* window, const QString& address, LoginReplyRow& row,
                                              QString* transferFailure, QString* unreadable) {
    bool refused = false;
    int rows = 0;
    QString failure; // the transfer's reason
    QString why;     // any failure's, in the user's words
    LoginReplyRow last;
    const bool ok = ServerRequest(
        window, address,
        [&](GetHtml& html) {
            if (refused) return; // a refusal ends the reading; later rows do not count
            const qint64 id = enterpriseId(html.GetRowItem());
            if (id == 0) {
                refused = true;
                return;
            }
            last.QiyeId = id;
            last.UserNo = html.GetRowItem();
            last.QiyeName = html.GetRowItem();
            ++rows;
        },
        TableRule::Required, &failure, &why);
    if (!ok && !failure.isEmpty()) {
        if (transferFailure) *transferFailure = failure;
        return Outcome::Unreached;
    }
    if (!ok) {
        if (unreadable) *unreadable = why;
        return Outcome::Unreadable;
    }
    if (refused || rows == 0) return Outcome::Refused;
    row = last;
    return Outcome::Accepted;
}
