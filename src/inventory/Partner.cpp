/*
 * Describes the supplier and customer tables for the recalculations and builds the queries they
 * run through those descriptions. suppliers() and customers() return two fixed descriptions, each
 * built once on first use. totals() and totalsBy() build one grouped sum query over any source
 * table, and row() opens the partner's own row by id. Every query goes through the accessor named
 * in the description, so the same code serves GOSH and KEHU.
 */
#include "inventory/Partner.h"

Recordset Partner::totals(GetData& data, Accessor through, const QString& source, const QStringList& columns,
                          const QVariant& id) const {
    return totalsBy(data, through, source, key, columns, id);
}

Recordset Partner::totalsBy(GetData& data, Accessor through, const QString& source, const QString& by,
                            const QStringList& columns, const QVariant& id) {
    QString sums;
    // With `by` gosh_id, source JHHS and columns ynsh and yish, the query reads SELECT gosh_id,
    // sum(ynsh) AS ynsh, sum(yish) AS yish FROM JHHS WHERE gosh_id = ? GROUP BY gosh_id; an empty
    // list of columns selects the key alone.
    for (const QString& column : columns) sums += QStringLiteral(", sum(%1) AS %1").arg(column);
    return (data.*through)(QStringLiteral("SELECT %1%2 FROM %3 WHERE %1 = ? GROUP BY %1").arg(by, sums, source), {id});
}

Recordset Partner::row(GetData& data, const QVariant& id) const {
    return (data.*accessor)(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
}

const Partner& Partner::suppliers() {
    // The values follow the order of Partner's fields, from accessor to openingTitle, so a
    // reordered field would shift every value after it.
    static const Partner partner{&GetData::GetGOSH,       QStringLiteral("GOSH"),   QStringLiteral("gosh_id"),
                                 QStringLiteral("gsmc"),  &GetData::GetJIHU,       QStringLiteral("JIHU"),
                                 QStringLiteral("JIHU2"), StockTotals::stockIn(),  &GetData::GetJHHS,
                                 QStringLiteral("JHHS"),  QStringLiteral("供商数据整理"), QStringLiteral("供商结转数据整理")};
    return partner;
}

const Partner& Partner::customers() {
    static const Partner partner{&GetData::GetKEHU,       QStringLiteral("KEHU"),   QStringLiteral("kehu_id"),
                                 QStringLiteral("khmc"),  &GetData::GetXISH,       QStringLiteral("XISH"),
                                 QStringLiteral("XISH2"), StockTotals::stockOut(), &GetData::GetXSHS,
                                 QStringLiteral("XSHS"),  QStringLiteral("客户数据整理"), QStringLiteral("客户结转数据整理")};
    return partner;
}
