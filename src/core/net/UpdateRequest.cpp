/*
 * Builds the update.asp address and reads the written id from cell 1 of each reply row; run keeps
 * the last id read, while runStored also refuses an empty or non-positive reply.
 */
#include "core/net/UpdateRequest.h"

#include "core/net/CellValue.h"
#include "core/net/RowFilter.h"
#include "core/net/TransferFailure.h"

QString UpdateRequest::RowCondition(qint64 id, const QString& ownerCondition) {
    // With id 42 and owner condition c, this gives "id=42 and c".
    QString c = QStringLiteral("id=") + RowFilter::Number(id);
    if (!ownerCondition.isEmpty()) c += QStringLiteral(" and ") + ownerCondition;
    return c;
}

RequestParams UpdateRequest::params() const {
    // Parameters go as stable, structn, stother, then the fields; plainNaming affects only stable
    // and stother.
    RequestParams p{{QStringLiteral("stable"), table, plainNaming}};
    if (structn) p.append({QStringLiteral("structn"), *structn});
    p.append({QStringLiteral("stother"), condition, plainNaming});
    p.append(fields);
    return p;
}

QString UpdateRequest::address(const QString& base) const {
    return RequestAddress(base, QStringLiteral("update.asp"), params());
}

bool UpdateRequest::run(QObject* window, const QString& base, qint64& id) const {
    // written starts as id, so a table with no rows leaves id unchanged, and id is changed only
    // when the request succeeds.
    qint64 written = id;
    const bool ok = ServerRequest(
        window, address(base), [&](GetHtml& html) { written = CellValue::WholeNumber(html.GetRowItem()); },
        TableRule::Required);
    if (ok) id = written;
    return ok;
}

bool UpdateRequest::runStored(QObject* window, const QString& base, qint64& id, bool rowOptional,
                              QString* failure) const {
    QList<qint64> replied;
    const bool ok = ServerRequest(
        window, address(base), [&replied](GetHtml& html) { replied.append(CellValue::WholeNumber(html.GetRowItem())); },
        TableRule::Required, nullptr, failure);
    if (!ok) return false;
    const auto refused = [failure] {
        if (failure) *failure = SaveRefused;
        return false;
    };
    // An empty table succeeds only with rowOptional; otherwise refused() sets SaveRefused and
    // yields false.
    if (replied.isEmpty()) return rowOptional || refused();
    for (const qint64 stored : replied)
        if (stored <= 0) return refused();
    id = replied.last();
    return true;
}
