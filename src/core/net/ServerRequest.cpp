#include "core/net/ServerRequest.h"

#include "core/AppState.h"
#include "core/net/TransferFailure.h"
#include "core/net/UrlEncode.h"
#include "platform/BusyPointer.h"

#include <exception>

QString RequestAddress(const QString& base, const QString& page, const RequestParams& params) {
    QString address = base + page;
    for (qsizetype i = 0; i < params.size(); ++i) {
        address += i == 0 ? QLatin1Char('?') : QLatin1Char('&');
        address += params[i].name;
        address += QLatin1Char('=');
        address += params[i].asIs ? params[i].value.toString() : UrlEncode(params[i].value);
    }
    return address;
}

namespace {

// Fetches the address and keeps the reply's first table (or nothing) in ResponseText.
void fetchTable(GetHtml& html, const QString& address) {
    ResponseText = html.GetUrl(App::Login.NetMode, address);
    ResponseText = html.ParseResponse(ResponseText);
}

} // namespace

bool ServerRequest(QObject* window, const QString& address, const RowReader& onRow, TableRule rule,
                   QString* transferFailure, QString* failure) {
    BusyPointer busy(window);
    try {
        GetHtml html;
        fetchTable(html, address);
        if (rule == TableRule::Required && ResponseText.isEmpty()) {
            if (failure) *failure = ReplyWithoutTable;
            return false;
        }
        for (;;) {
            ResponseText = html.GetRow(ResponseText);
            if (ResponseText.isEmpty()) break;
            const qsizetype rowStart = ResponseText.offset();
            if (onRow) onRow(html);
            // A reader that took no cell of the row (one that stops reading) must not find the
            // same row again.
            if (ResponseText.offset() == rowStart) ResponseText = ResponseText.from(rowStart + 3);
        }
        return true;
    } catch (const TransferError& e) {
        if (transferFailure) *transferFailure = QString::fromUtf8(e.what());
        if (failure) *failure = TransferFailureText(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception& e) {
        // Reads past the last cell and failed conversions end the request as failed without a
        // message, as transfer errors do; the caller decides what the user sees.
        if (failure) *failure = TransferFailureText(e);
        return false;
    }
}

bool ServerGrid(QObject* window, const QString& address, int columns, ReplyGrid& grid) {
    BusyPointer busy(window);
    try {
        GetHtml html;
        fetchTable(html, address);
        grid = html.GetARRAY(columns);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
