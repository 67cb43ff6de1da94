/*
 * Sends a removal to "delete.asp" and reads its reply rows, where a first cell of 0 marks a
 * removed row.
 */
#include "core/net/DeleteRequest.h"

#include "core/net/CellValue.h"

RequestParams DeleteRequest::params() const {
    return {{QStringLiteral("stable"), table}, {QStringLiteral("stother"), condition}};
}

QString DeleteRequest::address(const QString& base) const {
    return RequestAddress(base, QStringLiteral("delete.asp"), params());
}

bool DeleteRequest::run(QObject* window, const QString& base, bool& gone) const {
    bool zero = false;
    const bool ok = ServerRequest(
        window, address(base), [&zero](GetHtml& html) { zero = CellValue::WholeNumber(html.GetRowItem()) == 0 || zero; },
        TableRule::Required);
    // `gone` is set only when the request succeeded and some row read 0.
    gone = ok && zero;
    return ok;
}
