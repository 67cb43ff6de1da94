#include "core/localdb/EarlierServerIds.h"

#include "core/ServerDatabase.h"
#include "platform/Database.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace {

const QString Unnamed = QStringLiteral(" WHERE R_ID <> 0 AND R_DB IS NULL");

// Whether a table of the file has all the columns named (a file the user changed by other means
// may lack a table or a column; the rest of it is still looked at).
bool hasColumns(Database& db, const QString& table, const QStringList& names) {
    SqlStatement columns(db.handle(), QStringLiteral("SELECT upper(name) FROM pragma_table_info(?)"));
    columns.bind({table});
    QStringList have;
    while (columns.step()) have << columns.column(0).toString();
    for (const QString& name : names)
        if (!have.contains(name.toUpper())) return false;
    return true;
}

bool anyUnnamed(Database& db, const QStringList& tables) {
    for (const QString& table : tables) {
        SqlStatement any(db.handle(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1%2)").arg(table, Unnamed));
        if (any.step() && any.column(0).toLongLong() != 0) return true;
    }
    return false;
}

// The database of the server active in the settings, for a user number (its folder on the
// demonstration host), each user number worked out once.
class ActiveDatabase {
public:
    QString of(const QString& userNo) {
        const auto known = databases_.constFind(userNo);
        if (known != databases_.constEnd()) return *known;
        return *databases_.insert(userNo, ServerDatabase::OfStoredSettings(userNo));
    }

private:
    QHash<QString, QString> databases_;
};

// A catalogue table: its rows belong to the enterprise of their local login row (QIYE_ID), whose
// user number names its folder on the demonstration host.
int recordCatalogue(Database& db, const QString& table, bool logins, ActiveDatabase& active) {
    QList<QPair<QVariant, QString>> owners;
    {
        const QString userNo = logins ? QStringLiteral("(SELECT user_no FROM QYXX WHERE QYXX.id = %1.QIYE_ID)").arg(table)
                                      : QStringLiteral("NULL");
        SqlStatement list(db.handle(), QStringLiteral("SELECT DISTINCT QIYE_ID, %1 FROM %2%3").arg(userNo, table, Unnamed));
        while (list.step()) owners.append({list.column(0), list.column(1).toString()});
    }
    int recorded = 0;
    for (const auto& [owner, userNo] : owners)
        recorded += db.Execute(QStringLiteral("UPDATE %1 SET R_DB = ?%2 AND QIYE_ID IS ?").arg(table, Unnamed),
                               {active.of(userNo), owner});
    return recorded;
}

// The order headers: an order belongs to the enterprise of this computer that is one of its
// parties (a local login row whose server id is the customer's, else the supplier's).
int recordOrders(Database& db, bool logins, ActiveDatabase& active) {
    QList<QPair<qint64, QString>> orders;
    {
        const QString party = QStringLiteral("(SELECT user_no FROM QYXX WHERE QYXX.R_ID <> 0 AND QYXX.R_ID = GOHU.%1 "
                                             "ORDER BY QYXX.id LIMIT 1)");
        const QString userNo =
            logins ? QStringLiteral("COALESCE(%1, %2)").arg(party.arg(QStringLiteral("kehu_id")), party.arg(QStringLiteral("gosh_id")))
                   : QStringLiteral("NULL");
        SqlStatement list(db.handle(), QStringLiteral("SELECT id, %1 FROM GOHU%2").arg(userNo, Unnamed));
        while (list.step()) orders.append({list.column(0).toLongLong(), list.column(1).toString()});
    }
    int recorded = 0;
    for (const auto& [id, userNo] : orders)
        recorded += db.Execute(QStringLiteral("UPDATE GOHU SET R_DB = ? WHERE id = ?"), {active.of(userNo), id});
    return recorded;
}

// The order lines: their header's database; a line without a header that names one, the
// server's.
int recordLines(Database& db, bool headers, ActiveDatabase& active) {
    int recorded = 0;
    if (headers)
        recorded += db.Execute(QStringLiteral("UPDATE GOKU SET R_DB = (SELECT R_DB FROM GOHU WHERE GOHU.id = GOKU.GOHU_ID)"
                                              "%1 AND EXISTS (SELECT 1 FROM GOHU WHERE GOHU.id = GOKU.GOHU_ID AND "
                                              "GOHU.R_DB IS NOT NULL)")
                                   .arg(Unnamed));
    recorded += db.Execute(QStringLiteral("UPDATE GOKU SET R_DB = ?%1").arg(Unnamed), {active.of(QString())});
    return recorded;
}

} // namespace

namespace EarlierServerIds {

int Record(Database& db) {
    const QStringList serverIds = {QStringLiteral("R_ID"), QStringLiteral("R_DB")};
    const auto holds = [&](const QString& table, QStringList more) { return hasColumns(db, table, serverIds + more); };
    const bool ximu = holds(QStringLiteral("XIMU"), {QStringLiteral("QIYE_ID")});
    const bool fuwu = holds(QStringLiteral("FUWU"), {QStringLiteral("QIYE_ID")});
    const bool gohu = holds(QStringLiteral("GOHU"), {QStringLiteral("id"), QStringLiteral("kehu_id"), QStringLiteral("gosh_id")});
    const bool goku = holds(QStringLiteral("GOKU"), {QStringLiteral("GOHU_ID")});
    QStringList tables;
    if (ximu) tables << QStringLiteral("XIMU");
    if (fuwu) tables << QStringLiteral("FUWU");
    if (gohu) tables << QStringLiteral("GOHU");
    if (goku) tables << QStringLiteral("GOKU");
    if (!anyUnnamed(db, tables)) return 0;

    // The user numbers of the rows' enterprises, where the local login rows can be read.
    const bool logins = hasColumns(db, QStringLiteral("QYXX"), {QStringLiteral("id"), QStringLiteral("R_ID"),
                                                                QStringLiteral("user_no")});
    ActiveDatabase active;
    db.BeginTrans();
    try {
        int recorded = 0;
        if (ximu) recorded += recordCatalogue(db, QStringLiteral("XIMU"), logins, active);
        if (fuwu) recorded += recordCatalogue(db, QStringLiteral("FUWU"), logins, active);
        if (gohu) recorded += recordOrders(db, logins, active);
        if (goku) recorded += recordLines(db, gohu, active);
        db.CommitTrans();
        return recorded;
    } catch (...) {
        try {
            db.RollbackTrans();
        } catch (const DbError&) {
            // The engine ended the transaction itself: nothing to undo.
        }
        throw;
    }
}

} // namespace EarlierServerIds
