#pragma once
#include "core/net/ServerRequest.h"

#include <optional>

// The update of one row through "update.asp": the row is named by its id (0 asks for a new
// row), the reply's cell 1 is the id of the row written.
struct UpdateRequest {
    QString table;                 // "stable", in the letter case the window uses
    std::optional<int> structn;    // "structn", only for the tables that need it
    QString condition;             // "stother"
    RequestParams fields;          // NAME=value pairs, owner fields first where sent
    // "stable" and "stother" go as they are, without UrlEncode (the customer's order header:
    // a fixed table name and a condition made of numbers).
    bool plainNaming = false;

    // "id=" + id, joined by " and " with the owner's condition when there is one.
    static QString RowCondition(qint64 id, const QString& ownerCondition = {});

    RequestParams params() const;
    QString address(const QString& base) const;

    // A reply without a table fails; otherwise `id` gets cell 1 of the last row.
    bool run(QObject* window, const QString& base, qint64& id) const;
    // The update as a store reads its reply: true with `id` from the last row when every row's
    // cell 1 is an id above 0; no table, a cell that is no number, or an id of 0 or less fails.
    // A table without rows succeeds, with `id` as it was, only where `rowOptional`. `failure`
    // (when given) receives the reason of a failure in the user's words: the request layer's
    // (ServerRequest), or SaveRefused for a reply that names no row written.
    bool runStored(QObject* window, const QString& base, qint64& id, bool rowOptional,
                   QString* failure = nullptr) const;
};
