/*
 * Builds SQL over one kind of stock line table and runs it through a GetData member function
 * chosen when the object is made. Each factory fixes a matching trio of names (line table,
 * document link column, document table), all carrying the same suffix. Every query method formats
 * those names into its SQL and binds only the values. inWarehouse and inWarehouseOf share
 * warehouseTotal and differ only in the warehouse condition they insert. The closing helpers add
 * and subtract row values through RecalcValues.
 */
#include "inventory/StockTotals.h"

#include "inventory/RecalcValues.h"

const QString StockTotals::Total = QStringLiteral("total");

// Private, so only the factories make instances and the three names always belong together.
StockTotals::StockTotals(Accessor accessor, QString lines, QString link, QString documents)
    : accessor_(accessor), lines_(std::move(lines)), link_(std::move(link)), documents_(std::move(documents)) {}

StockTotals StockTotals::stockIn(const QString& suffix) {
    // For example, stockIn("2") gives lines RUKU2, link jihu_id and documents JIHU2.
    return StockTotals(&GetData::GetRUKU, QStringLiteral("RUKU") + suffix, QStringLiteral("jihu_id"),
                       QStringLiteral("JIHU") + suffix);
}

StockTotals StockTotals::stockOut(const QString& suffix) {
    return StockTotals(&GetData::GetCHKU, QStringLiteral("CHKU") + suffix, QStringLiteral("xish_id"),
                       QStringLiteral("XISH") + suffix);
}

StockTotals StockTotals::transfers(const QString& suffix) {
    return StockTotals(&GetData::GetZHKU, QStringLiteral("ZHKU") + suffix, QStringLiteral("zhhu_id"),
                       QStringLiteral("ZHHU") + suffix);
}

Recordset StockTotals::ofItem(GetData& data, const QVariant& item) const {
    // Table names cannot be bound parameters, so they are formatted into the text; only the item
    // is bound.
    return (data.*accessor_)(
        QStringLiteral("SELECT ximu_id, sum(shli) AS total FROM %1 WHERE ximu_id = ? GROUP BY ximu_id").arg(lines_), {item});
}

Recordset StockTotals::quantitiesOfItem(GetData& data, const QVariant& item) const {
    // total() and sum() read a text as the number it is, or else as its leading number (0 when
    // it has none), as a cast does.
    return (data.*accessor_)(QStringLiteral("SELECT CASE WHEN typeof(shli) IN ('text', 'blob') THEN CAST(shli AS NUMERIC) "
                                            "ELSE shli END AS shli FROM %1 WHERE ximu_id = ?")
                                 .arg(lines_),
                             {item});
}

Recordset StockTotals::warehouseTotal(GetData& data, const QString& place, const QString& condition,
                                      const QVariantList& params) const {
    // place is used twice, as %4. place and condition are inserted as text, so params must follow
    // the placeholders in order: the item first, then whatever the condition binds.
    return (data.*accessor_)(QStringLiteral("SELECT l.ximu_id, d.%4 AS warehouse, sum(l.shli) AS total FROM %1 AS l "
                                            "JOIN %2 AS d ON d.id = l.%3 WHERE l.ximu_id = ? AND d.%4 = %5 "
                                            "GROUP BY l.ximu_id")
                                 .arg(lines_, documents_, link_, place, condition),
                             params);
}

Recordset StockTotals::inWarehouse(GetData& data, const QString& place, const QVariant& item,
                                   const QVariant& warehouse) const {
    // With the condition "?", the parameters are the item and then the warehouse.
    return warehouseTotal(data, place, QStringLiteral("?"), {item, warehouse});
}

Recordset StockTotals::inWarehouseOf(GetData& data, const QString& place, const QVariant& item,
                                     const QVariant& document) const {
    // The subquery reads the document's own place column. When it yields null, the equality
    // matches nothing, so no row comes back.
    return warehouseTotal(data, place, QStringLiteral("(SELECT %1 FROM %2 WHERE id = ?)").arg(place, documents_),
                          {item, document});
}

Recordset StockTotals::ofDocument(GetData& data, const QVariant& document) const {
    return (data.*accessor_)(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(lines_, link_), {document});
}

Recordset StockTotals::stockRow(GetData& data, const QVariant& warehouse, const QVariant& item) {
    // Always runs through GetKUFA, whatever accessor an instance holds.
    return data.GetKUFA(QStringLiteral("SELECT * FROM KUCU WHERE kufa_id = ? AND ximu_id = ?"), {warehouse, item});
}

QVariant StockTotals::itemClosing(const Recordset& item) {
    using V = RecalcValues;
    // The addition comes first: qcs 10, rks 5 and cks 3 give 12.
    return V::minus(V::plus(item.value(QStringLiteral("qcs")), item.value(QStringLiteral("rks"))),
                    item.value(QStringLiteral("cks")));
}

QVariant StockTotals::warehouseClosing(const Recordset& stock) {
    using V = RecalcValues;
    // This continues from itemClosing: zrs 2 and zcs 4 turn that 12 into 10.
    return V::minus(V::plus(itemClosing(stock), stock.value(QStringLiteral("zrs"))), stock.value(QStringLiteral("zcs")));
}
