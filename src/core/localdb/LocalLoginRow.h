#pragma once
#include "core/AppState.h"

#include <QString>

class GetData;

// The local login rows (table QYXX of "data.mdb"): one row per enterprise that registered or
// saved local rows on this computer, against which the login checks the user number and the
// password offline. Each row's id is the owner (QIYE_ID) of that enterprise's local rows.
namespace LocalLoginRow {

// What a login row holds of its enterprise.
struct Enterprise {
    qint64 qiyeId = 0;  // R_ID: the enterprise's id on the server
    QString userNo;     // user_no
    QString qiye;       // qiye: its name
    QString passHash;   // user_pass, in its stored form (PasswordHash)
};

// Writes the login row of an enterprise and returns its id. The row written is the one that
// already belongs to the enterprise (its R_ID and user number, or its R_ID and the id
// `preferred`; `preferred` first when it is one of them), else the
// first row (lowest id) when it belongs to nobody (R_ID 0), else a new row: a row of another
// enterprise, and the rows it owns, stay that enterprise's. Raises DbError.
qint64 Write(GetData& data, const Enterprise& enterprise, qint64 preferred = 0);

} // namespace LocalLoginRow

// The owner (QIYE_ID) of the local rows one save stores, for the login at the save's start:
// LocalQiyeId. An enterprise logged in online without a local login row of its own gets one
// when it stores its first local row (with the user number and name of its login and the password
// it logged in with, in the stored form), and the login takes that row's id as LocalQiyeId: its
// local rows are its own, listed at its next login and never at another enterprise's. Rows
// stored while nobody is logged in stay owner 0.
class LocalOwner {
public:
    // The login as it is now.
    LocalOwner();

    // The owner to write, the login row written first where needed. Raises DbError.
    qint64 take(GetData& data) const;

private:
    qint64 qiyeId_ = 0;
    qint64 localQiyeId_ = 0;
    LocalLoginRow::Enterprise enterprise_;
};
