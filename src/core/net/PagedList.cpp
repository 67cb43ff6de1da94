/*
 * Builds the addresses of a paged list's two requests and runs each through ServerRequest.
 * countAddress and pageCount ask select_page.asp for the number of pages; pageAddress and page
 * fetch one page and hand each row to the caller's reader. The layout changes only the order of
 * the parameters, and for FilterLast whether empty ones are sent.
 */
#include "core/net/PagedList.h"

#include "core/net/CellValue.h"

#include <algorithm>
#include <climits>
#include <optional>

QString PagedList::countAddress(const QString& base) const {
    RequestParams params{{QStringLiteral("STABLE"), table}};
    // FilterAfterTable sends STOTHER right after STABLE even when it is empty; FilterLast sends it
    // last, and only when it is set.
    if (layout == Layout::FilterAfterTable) params.append({QStringLiteral("STOTHER"), filter});
    params.append({QStringLiteral("STPAGESIZE"), pageSize});
    if (layout == Layout::FilterLast && !filter.isEmpty()) params.append({QStringLiteral("STOTHER"), filter});
    return RequestAddress(base, QStringLiteral("select_page.asp"), params);
}

QString PagedList::pageAddress(const QString& base, int page) const {
    if (layout == Layout::FilterAfterTable) {
        // Every parameter is sent here, empty or not, in this fixed order.
        return RequestAddress(base, QStringLiteral("select_onepage.asp"),
                              {{QStringLiteral("STABLE"), table},
                               {QStringLiteral("STRDATA"), fields},
                               {QStringLiteral("STOTHER"), filter},
                               {QStringLiteral("STPAGE"), page},
                               {QStringLiteral("STPAGESIZE"), pageSize},
                               {QStringLiteral("STORDER"), order}});
    }
    RequestParams params{{QStringLiteral("STABLE"), table},
                         {QStringLiteral("STRDATA"), fields},
                         {QStringLiteral("STPAGE"), page},
                         {QStringLiteral("STPAGESIZE"), pageSize}};
    if (!filter.isEmpty()) params.append({QStringLiteral("STOTHER"), filter});
    if (!order.isEmpty()) params.append({QStringLiteral("STORDER"), order});
    return RequestAddress(base, QStringLiteral("select_onepage.asp"), params);
}

bool PagedList::pageCount(QObject* window, const QString& base, int& pages, QString* failure) const {
    // A reply without rows tells nothing: the count stays as it was.
    std::optional<qint64> last;
    const bool ok = ServerRequest(
        window, countAddress(base), [&](GetHtml& html) { last = CellValue::ValInt(html.GetRowItem()); },
        TableRule::Optional, nullptr, failure);
    // Each row overwrites last, so only the last row's cell 1 counts; the clamp turns a reply of
    // -3 into 0 and one above INT_MAX into INT_MAX.
    if (ok && last) pages = static_cast<int>(std::clamp<qint64>(*last, 0, INT_MAX));
    return ok;
}

bool PagedList::page(QObject* window, const QString& base, int page, const RowReader& onRow,
                     QString* failure) const {
    return ServerRequest(window, pageAddress(base, page), onRow, TableRule::Optional, nullptr, failure);
}
