#pragma once
#include "core/net/ServerRequest.h"

// The removal of rows through "delete.asp": "stable" and "stother" (the rows' condition). The
// reply's rows give, in their first cell, 0 for a row that is gone.
struct DeleteRequest {
    QString table;     // "stable"
    QString condition; // "stother"

    RequestParams params() const;
    QString address(const QString& base) const;

    // A reply without a table, or a first cell that is not a number, fails; otherwise `gone` tells
    // whether a reply row read 0.
    bool run(QObject* window, const QString& base, bool& gone) const;
};
