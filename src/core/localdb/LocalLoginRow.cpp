#include "core/localdb/LocalLoginRow.h"

#include "core/localdb/GetData.h"

namespace LocalLoginRow {

qint64 Write(GetData& data, const Enterprise& enterprise, qint64 preferred) {
    // The enterprise's row has its server id and its user number (two enterprises of the
    // demonstration host, each in a folder of its own, can have the same server id); the
    // preferred row, already known as the enterprise's, also when its user number changed.
    Recordset rs = data.GetQYXX(QStringLiteral("SELECT * FROM QYXX WHERE R_ID = ? AND (lower(trim(user_no)) = lower(trim(?)) OR id = ?) "
                                               "ORDER BY (id = ?) DESC, id LIMIT 1"),
                                {enterprise.qiyeId, enterprise.userNo, preferred, preferred});
    if (rs.Eof()) {
        rs = data.GetQYXX(QStringLiteral("SELECT * FROM QYXX ORDER BY id LIMIT 1"));
        // A first row of nobody is taken over; one of another enterprise stays its own.
        if (rs.Eof() || rs.value(QStringLiteral("R_ID")).toLongLong() != 0) rs.AddNew();
    }
    rs.setValue(QStringLiteral("R_ID"), enterprise.qiyeId);
    rs.setValue(QStringLiteral("user_no"), enterprise.userNo);
    // Without a password (its hash could not be made) a row keeps the one it has, and a new row
    // has none: it never logs in offline.
    if (!enterprise.passHash.isEmpty()) rs.setValue(QStringLiteral("user_pass"), enterprise.passHash);
    rs.setValue(QStringLiteral("qiye"), enterprise.qiye);
    rs.Update();
    return rs.value(QStringLiteral("id")).toLongLong();
}

} // namespace LocalLoginRow

LocalOwner::LocalOwner()
    : qiyeId_(App::Login.QiyeId), localQiyeId_(App::Login.LocalQiyeId),
      enterprise_{App::Login.QiyeId, App::Login.UserNo, App::Login.QiyeName, App::Login.LocalPassHash} {}

qint64 LocalOwner::take(GetData& data) const {
    if (localQiyeId_ != 0 || qiyeId_ == 0) return localQiyeId_;
    LoginState& login = App::Login;
    const bool current = login.QiyeId == qiyeId_;
    // Another save of the same login has written the row meanwhile.
    if (current && login.LocalQiyeId != 0) return login.LocalQiyeId;
    const qint64 id = LocalLoginRow::Write(data, enterprise_);
    if (current && login.LocalQiyeId == 0) login.LocalQiyeId = login.LocalRowTaken = id;
    return id;
}
