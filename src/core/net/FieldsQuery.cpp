/*
 * Builds the field query's parameters and address, and hands each reply row to the caller's reader
 * through ServerRequest.
 */
#include "core/net/FieldsQuery.h"

RequestParams FieldsQuery::params() const {
    RequestParams p{{QStringLiteral("STABLE"), table}, {QStringLiteral("STRDATA"), fields},
                    {QStringLiteral("STOTHER"), filter}};
    // STORDER is left out entirely when no order is set, rather than sent empty.
    if (!order.isEmpty()) p.append({QStringLiteral("STORDER"), order});
    return p;
}

QString FieldsQuery::address(const QString& base) const { return RequestAddress(base, page, params()); }

bool FieldsQuery::run(QObject* window, const QString& base, const RowReader& onRow, TableRule rule,
                      QString* failure) const {
    return ServerRequest(window, address(base), onRow, rule, nullptr, failure);
}
