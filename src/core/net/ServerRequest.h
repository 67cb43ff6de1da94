#pragma once
#include "core/net/GetHtml.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// One NAME=value pair of a request's query, in the order the page expects.
struct RequestParam {
    QString name;
    QVariant value;
    bool asIs = false; // the value goes into the address as it is, without UrlEncode
};
using RequestParams = QList<RequestParam>;

// Reads one reply row: calls GetRowItem once per asked column, in order. May raise
// RequestError (for example for a cell that should be a number) to fail the request.
using RowReader = std::function<void(GetHtml& html)>;

// Whether a reply without a table is a failure (updates, the login, the online probe) or an
// empty answer (the reading forms).
enum class TableRule { Optional, Required };

// base + page + "?" + NAME=value pairs joined by "&", every value through UrlEncode (but those
// marked to go as they are).
QString RequestAddress(const QString& base, const QString& page, const RequestParams& params);

// The request procedure every window runs: fetches the address with the hourglass on `window`,
// keeps the reply's first table in ResponseText and hands each row to `onRow`. Returns false,
// showing nothing, when the transfer or a read fails (rows read before the failure stay read)
// or, with TableRule::Required, when the reply has no table. The pointer is restored on every
// way out. When the transfer itself failed (no connection, no answer in time, an error status),
// `transferFailure` (when given) receives the transfer's reason, which never holds the address;
// it is left alone on every other way out. `failure` (when given) receives, on every way out
// with false, the reason in the user's words (TransferFailureText; a reply without a table where
// one is required: ReplyWithoutTable).
bool ServerRequest(QObject* window, const QString& address, const RowReader& onRow,
                   TableRule rule = TableRule::Optional, QString* transferFailure = nullptr,
                   QString* failure = nullptr);

// As ServerRequest, but reads the whole table at once into `grid` (GetHtml::GetARRAY, `columns`
// cells a row) before the caller sees any of it: a reply that cannot be read whole gives false
// and leaves `grid` as it was. A reply without a table is a grid of no rows.
bool ServerGrid(QObject* window, const QString& address, int columns, ReplyGrid& grid);
