#include "site/LocalEnterprise.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/PasswordHash.h"
#include "core/localdb/DatabaseFailure.h"
#include "core/localdb/GetData.h"
#include "core/localdb/LocalLoginRow.h"
#include "core/net/CellValue.h"
#include "platform/Database.h"

#include <QStringList>
#include <QVariantList>

namespace {

using Set = EnterpriseFields::Set;

// How a column of the site database's enterprise row is written.
enum class Write {
    Always,       // the source as it stands
    WhenNotEmpty, // only when the source is not the empty text
    IdWhenNotEmpty, // the number the source begins with, only when the source is not empty
};

struct SiteColumn {
    const char* name;
    QString EnterpriseFields::*source;
    Write write;
    bool wizard; // also written by the wizard (the enterprise window writes every column)
};

// The enterprise row's columns taken from the fields, in the order they are written; id,
// user_no and user_pass come before them (from the login state and the hash).
const SiteColumn SiteColumns[] = {
    {"qiye", &EnterpriseFields::qiye, Write::Always, true},
    {"DIZH", &EnterpriseFields::dizh, Write::Always, true},
    {"YOBI", &EnterpriseFields::yobi, Write::Always, true},
    {"DIHU", &EnterpriseFields::dihu, Write::Always, true},
    {"ZHYE", &EnterpriseFields::zhye, Write::Always, true},
    {"EMAIL", &EnterpriseFields::email, Write::Always, true},
    {"SHJI", &EnterpriseFields::shji, Write::WhenNotEmpty, false},
    {"HAYE_ID", &EnterpriseFields::haye_id, Write::IdWhenNotEmpty, true},
    {"HAYE", &EnterpriseFields::haye, Write::WhenNotEmpty, true},
    {"CHZH", &EnterpriseFields::chzh, Write::WhenNotEmpty, false},
    {"FUZH", &EnterpriseFields::fuzh, Write::WhenNotEmpty, false},
    {"LIXI", &EnterpriseFields::lixi, Write::WhenNotEmpty, false},
    {"HUJI", &EnterpriseFields::huji, Write::WhenNotEmpty, false},
    {"KHYH", &EnterpriseFields::khyh, Write::WhenNotEmpty, false},
    {"YHZH", &EnterpriseFields::yhzh, Write::WhenNotEmpty, false},
    {"SHHA", &EnterpriseFields::shha, Write::WhenNotEmpty, false},
    {"guji_id", &EnterpriseFields::guji_id, Write::IdWhenNotEmpty, false},
    {"Guji", &EnterpriseFields::guji, Write::WhenNotEmpty, false},
    {"shen_id", &EnterpriseFields::shen_id, Write::IdWhenNotEmpty, false},
    {"SHEN", &EnterpriseFields::shen, Write::WhenNotEmpty, false},
    {"area_id", &EnterpriseFields::area_id, Write::IdWhenNotEmpty, false},
    {"area", &EnterpriseFields::area, Write::WhenNotEmpty, false},
    {"JISH", &EnterpriseFields::jish, Write::WhenNotEmpty, false},
};

// The content tables whose rows belong to the enterprise of the site, in the order they are
// given their owner.
const char* const ContentTables[] = {"XIMU", "FUWU", "QUST", "DOCU", "MUMU"};

} // namespace

namespace LocalEnterprise {

qint64 SaveInventoryEnterprise(const EnterpriseFields& fields, const LoginState& enterprise) {
    GetData data;
    return LocalLoginRow::Write(data,
                                {enterprise.QiyeId, enterprise.UserNo, fields.qiye, PasswordHash::Hash(fields.user_pass)},
                                enterprise.LocalQiyeId);
}

void SaveLocalEnterprise(const EnterpriseFields& fields, EnterpriseFields::Set set, const LoginState& enterprise) {
    QStringList columns{QStringLiteral("id"), QStringLiteral("user_no"), QStringLiteral("user_pass")};
    QVariantList values{enterprise.QiyeId, enterprise.UserNo, PasswordHash::Hash(fields.user_pass)};
    for (const SiteColumn& column : SiteColumns) {
        if (set == Set::Wizard && !column.wizard) continue;
        const QString& source = fields.*column.source;
        if (column.write != Write::Always && source.isEmpty()) continue;
        columns << QString::fromLatin1(column.name);
        values << (column.write == Write::IdWhenNotEmpty ? QVariant(CellValue::Val(source)) : QVariant(source));
    }

    Database db;
    OpenDataFile(db, AppPaths::SiteDatabase());
    QVariant first;
    {
        SqlStatement query(db.handle(), QStringLiteral("SELECT rowid FROM QYXX ORDER BY rowid LIMIT 1"));
        if (query.step()) first = query.column(0);
    }
    // The column names are this file's own; every value is a bound parameter.
    if (first.isValid()) {
        values << first;
        db.Execute(QStringLiteral("UPDATE QYXX SET ") + columns.join(QStringLiteral(" = ?, ")) +
                       QStringLiteral(" = ? WHERE rowid = ?"),
                   values);
    } else {
        const QStringList marks(columns.size(), QStringLiteral("?"));
        db.Execute(QStringLiteral("INSERT INTO QYXX (") + columns.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                   values);
    }
    db.Close();
}

void RekeyLocalCatalogue(qint64 owner) {
    Database db;
    OpenDataFile(db, AppPaths::SiteDatabase());
    db.BeginTrans();
    try {
        for (const char* table : ContentTables)
            db.Execute(QStringLiteral("UPDATE %1 SET QIYE_ID = ?").arg(QLatin1String(table)), {owner});
        db.CommitTrans();
    } catch (...) {
        // Nothing of the transaction stays; a rollback that fails leaves it to the close, which
        // discards an unfinished transaction as well.
        try {
            db.RollbackTrans();
        } catch (const DbError&) {
        }
        throw;
    }
    db.Close();
}

} // namespace LocalEnterprise
