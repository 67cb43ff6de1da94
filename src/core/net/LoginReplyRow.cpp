#include "core/net/LoginReplyRow.h"

#include "core/net/CellValue.h"
#include "core/net/ServerRequest.h"

LoginReplyRow::Outcome LoginReplyRow::Request(QObject* window, const QString& address, LoginReplyRow& row) {
    bool refused = false;
    int rows = 0;
    LoginReplyRow last;
    const bool ok = ServerRequest(
        window, address,
        [&](GetHtml& html) {
            if (refused) return; // a refusal ends the reading; later rows do not count
            const qint64 id = CellValue::WholeNumber(html.GetRowItem());
            if (id == 0) {
                refused = true;
                return;
            }
            last.QiyeId = id;
            last.UserNo = html.GetRowItem();
            last.QiyeName = html.GetRowItem();
            ++rows;
        },
        TableRule::Required);
    if (!ok) return Outcome::Failed;
    if (refused || rows == 0) return Outcome::Refused;
    row = last;
    return Outcome::Accepted;
}
