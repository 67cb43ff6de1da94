#pragma once
#include "core/net/ServerRequest.h"

// A field query: the rows of a table that match a condition, cells in field-list order.
struct FieldsQuery {
    QString table;   // "STABLE"
    QString fields;  // "STRDATA": column names, each followed by ","
    QString filter;  // "STOTHER"
    QString order;   // "STORDER", sent only when not empty
    QString page = QStringLiteral("select_fields.asp"); // or "detail_fields.asp", "login/_vti_detail_field_s.asp"

    RequestParams params() const;
    QString address(const QString& base) const;
    // A reply without a table succeeds with no rows, unless `rule` requires one. `failure` (when
    // given) receives the reason of a failed request in the user's words (ServerRequest).
    bool run(QObject* window, const QString& base, const RowReader& onRow,
             TableRule rule = TableRule::Optional, QString* failure = nullptr) const;
};
