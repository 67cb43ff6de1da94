#pragma once
#include "core/AppState.h"
#include "site/EnterpriseFields.h"

// The two local copies of the registered enterprise: its login row in "data.mdb" and its
// enterprise row in the site database, and the owner of the site database's content rows. Each
// is given the registered enterprise (QiyeId, UserNo, and the LocalQiyeId of its login, as the
// registration's reply left them), opens what it needs and releases it. A failure reaches the
// caller as DbError; the callers decide how to tell it.
namespace LocalEnterprise {

// The login row of the enterprise (LocalLoginRow::Write): its own row (the one of its login
// first), else the first row when that belongs to nobody, else a new row; another enterprise's
// row stays its own. R_ID, user_no, user_pass (the salted hash of the password as typed, blanks
// included) and qiye (as typed). Returns the row's id.
qint64 SaveInventoryEnterprise(const EnterpriseFields& fields, const LoginState& enterprise);

// The enterprise row of the site database, through a connection of its own: the first row (by
// rowid) is overwritten, or one is added when the table is empty. The set decides the columns:
// the wizard's write id (the enterprise's QiyeId), user_no, user_pass (hashed as above), qiye, DIZH, YOBI, DIHU,
// ZHYE and EMAIL always, HAYE_ID and HAYE only when their source is not empty; the enterprise
// window's write the others too, each when its source is not empty, so that an emptied box never
// clears a stored value. Ids are stored as numbers (the number their text begins with).
void SaveLocalEnterprise(const EnterpriseFields& fields, EnterpriseFields::Set set, const LoginState& enterprise);

// Gives every row of XIMU, FUWU, QUST, DOCU and MUMU in the site database the owner `qiyeId`, in
// one transaction: after a failure no table is changed.
void RekeyLocalCatalogue(qint64 qiyeId);

} // namespace LocalEnterprise
