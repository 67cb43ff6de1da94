#pragma once
#include <QObject>
#include <QString>

// The reply row of "login.asp" and "update_login.asp": cell 1 the enterprise's server id
// (0 = refused; digits only, blanks around them allowed), cell 2 its user number, cell 3 its name.
struct LoginReplyRow {
    qint64 QiyeId = 0;
    QString UserNo;
    QString QiyeName;

    enum class Outcome {
        Unreached,  // the transfer failed: no answer, a time-out, no connection, an error status
        Unreadable, // a reply without a table, or a cell 1 that is not digits
        Refused,    // a row with cell 1 equal to 0, or a table without rows
        Accepted,   // the values of the last row read
    };

    // Fetches the address and reads its rows. `row` is written only when accepted; when the
    // transfer failed, `transferFailure` (when given) receives its reason, which never holds the
    // address; when the reply could not be read, `unreadable` (when given) receives why, in the
    // user's words.
    static Outcome Request(QObject* window, const QString& address, LoginReplyRow& row,
                           QString* transferFailure = nullptr, QString* unreadable = nullptr);
};
