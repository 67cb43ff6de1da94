/*
 * Builds the two local-store steps of an order save. header() and line() each return a closure
 * that, given the local database and the ids kept so far, finds or adds a GOHU or GOKU row and
 * writes the order's values into it. The header step reads the order's server id from the ids,
 * writes the row and keeps the local row's id. Each line step reads both of those ids, so the
 * header's step has to run before any line's. number() decides what every number column gets from
 * a cell's text.
 */
#include "orders/OrderMirror.h"

#include "core/localdb/GetData.h"
#include "core/net/CellValue.h"
#include "orders/OrderMath.h"

QVariant OrderMirror::number(const QString& text) {
    // A text of blanks only becomes the empty text, so an empty cell is stored as empty rather
    // than as 0.
    if (CellValue::TrimBlanks(text).isEmpty()) return QString();
    // The order windows' rule: "1,000" is no number, and is kept as the text it is.
    if (const std::optional<double> value = OrderMath::Number(text)) return *value;
    return text;
}

SavePlan::LocalStore OrderMirror::header(const Header& v, const QString& orderId, const QString& database,
                                         const QString& localId) {
    return [v, orderId, database, localId](GetData& data, SavePlan::Ids& ids) -> std::optional<qint64> {
        // The server id kept under orderId by an earlier step of the save.
        const qint64 order = ids.value(orderId);
        Recordset row = data.GetGOHU(QStringLiteral("SELECT * FROM GOHU WHERE R_ID=? AND R_DB=?"), {order, database});
        // A row already stored for this id and database is overwritten in place; only a new row
        // gets its two key columns set here.
        if (row.RecordCount() <= 0) {
            row.AddNew();
            row.setValue(QStringLiteral("R_ID"), order);
            row.setValue(QStringLiteral("R_DB"), database);
        }
        // An unset (invalid) date is stored as a null value instead of a date text.
        const auto date = [](const QDate& d) { return d.isValid() ? QVariant(OrderMath::DateText(d)) : QVariant(); };
        row.setValue(QStringLiteral("gosh_id"), v.supplierId);
        row.setValue(QStringLiteral("gosh"), v.supplier);
        row.setValue(QStringLiteral("kehu_id"), v.customerId);
        row.setValue(QStringLiteral("kehu"), v.customer);
        row.setValue(QStringLiteral("GOHU_NO"), v.number);
        row.setValue(QStringLiteral("GHRQ"), date(v.orderDate));
        row.setValue(QStringLiteral("FHRQ"), date(v.shipDate));
        row.setValue(QStringLiteral("JHHS"), v.customerConfirmed ? 1 : 0);
        row.setValue(QStringLiteral("XSHS"), v.supplierConfirmed ? 1 : 0);
        row.setValue(QStringLiteral("SH"), v.received ? 1 : 0);
        row.setValue(QStringLiteral("FH"), v.shipped ? 1 : 0);
        row.setValue(QStringLiteral("fhfs"), v.shipMethod);
        // The pane's texts: 条目 (not kept), 数量, 金额, 折扣, 应收, 合计, 税额.
        const QStringList columns = {QString(), QStringLiteral("shli"), QStringLiteral("jine"), QStringLiteral("ZHKO"),
                                     QStringLiteral("ynsh"), QStringLiteral("HEJI"), QStringLiteral("SHER")};
        // Index 0, the line count, is skipped. A totals list shorter than seven reads as empty
        // texts through value(), and those are stored as empty.
        for (qsizetype i = 1; i < columns.size(); ++i) row.setValue(columns[i], number(v.totals.value(i)));
        row.setValue(QStringLiteral("FEYO"), v.otherCharges);
        row.Update();
        // The row's id, read after Update(), is what each line step writes as GOHU_ID.
        ids.set(localId, row.value(QStringLiteral("id")).toLongLong());
        return std::nullopt;
    };
}

SavePlan::LocalStore OrderMirror::line(const QStringList& texts, const QString& orderId, const QString& database,
                                       const QString& localId) {
    return [texts, orderId, database, localId](GetData& data, SavePlan::Ids& ids) -> std::optional<qint64> {
        using M = OrderMath;
        const qint64 order = ids.value(orderId);
        // A blank or non-number product id gives Val 0 and so product 0; "12.5" rounds half to
        // even to 12.
        const qint64 product = M::RoundEven(M::Val(texts.value(M::ProductId)));
        Recordset row = data.GetGOKU(QStringLiteral("SELECT * FROM GOKU WHERE R_ID=? AND R_DB=? AND XIMU_ID=?"),
                                     {order, database, product});
        if (row.RecordCount() <= 0) row.AddNew();
        row.setValue(QStringLiteral("R_ID"), order);
        row.setValue(QStringLiteral("R_DB"), database);
        // The local header row's id, kept under localId by the header step's ids.set.
        row.setValue(QStringLiteral("GOHU_ID"), ids.value(localId));
        row.setValue(QStringLiteral("XIMU"), texts.value(M::Name));
        row.setValue(QStringLiteral("XIMU_BH"), texts.value(M::Code));
        const QList<QPair<QString, int>> numbers = {
            {QStringLiteral("shli"), M::Quantity}, {QStringLiteral("jige"), M::Price},
            {QStringLiteral("jine"), M::Amount},   {QStringLiteral("ZHKO"), M::Discount},
            {QStringLiteral("ynsh"), M::Receivable}, {QStringLiteral("BAXI"), M::Boxes},
            {QStringLiteral("LING"), M::Loose},    {QStringLiteral("GESH"), M::PiecesPerBox}};
        for (const auto& [column, cell] : numbers) row.setValue(column, number(texts.value(cell)));
        row.setValue(QStringLiteral("XIMU_ID"), product);
        // Product number and category are stored as trimmed texts, not through number().
        row.setValue(QStringLiteral("XIMU_NO"), CellValue::TrimBlanks(texts.value(M::ProductNo)));
        row.setValue(QStringLiteral("LEBI"), CellValue::TrimBlanks(texts.value(M::Category)));
        row.Update();
        return std::nullopt;
    };
}
