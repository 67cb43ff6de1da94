#pragma once
#include "core/localdb/GetData.h"

#include <QString>
#include <QVariant>

// The stock lines of one kind (stock-in, stock-out or transfer lines) of the current period or
// of the carried-over documents, with the queries of their totals and the stock rows they feed.
// Every total is the sum of `shli` taken by a query grouped by the item, through the accessor
// that locks the lines as they should be locked, so a total over no line is absent (the record
// set has no row) and a total over quantities that are all empty is empty. Every value is a
// bound parameter; the sums look the lines up through the indexes on their item and document.
class StockTotals {
public:
    using Accessor = Recordset (GetData::*)(const QString&, const QVariantList&);

    // The totals' column in the record sets below.
    static const QString Total;

    // The lines of the current period ("") or of the carried-over documents ("2").
    static StockTotals stockIn(const QString& suffix = {});  // RUKU, documents JIHU (jihu_id)
    static StockTotals stockOut(const QString& suffix = {}); // CHKU, documents XISH (xish_id)
    static StockTotals transfers(const QString& suffix = {}); // ZHKU, documents ZHHU (zhhu_id)

    // The lines' table and the column that names their document.
    const QString& lines() const { return lines_; }
    const QString& link() const { return link_; }

    // The total of the item's lines, whatever their document.
    Recordset ofItem(GetData& data, const QVariant& item) const;
    // The quantities (shli) of the item's lines, whatever their document, one row a line, each
    // a number as the database's sums read it (a text as its leading number, 0 when it has
    // none; a null stays null).
    Recordset quantitiesOfItem(GetData& data, const QVariant& item) const;
    // The total of the item's lines whose document names `warehouse` in its column `place`
    // (kufa_id; for transfers kufa_a_id, the source, or kufa_b_id, the destination).
    Recordset inWarehouse(GetData& data, const QString& place, const QVariant& item, const QVariant& warehouse) const;
    // The same for the warehouse that the document `document` names in `place`, which the
    // record set carries as "warehouse" beside the total. No row when the document is missing,
    // names no warehouse, or the warehouse has no line of the item.
    Recordset inWarehouseOf(GetData& data, const QString& place, const QVariant& item, const QVariant& document) const;

    // All lines of the document `document`, in the order the database returns them.
    Recordset ofDocument(GetData& data, const QVariant& document) const;

    // The stock row (KUCU) of an item in a warehouse; no row when the pair has none.
    static Recordset stockRow(GetData& data, const QVariant& warehouse, const QVariant& item);

    // The closing stock of an item row, qcs + rks - cks, and of a stock row,
    // qcs + rks - cks + zrs - zcs, from the values the row holds now (set but not yet saved
    // included); empty when any of them is empty.
    static QVariant itemClosing(const Recordset& item);
    static QVariant warehouseClosing(const Recordset& stock);

private:
    StockTotals(Accessor accessor, QString lines, QString link, QString documents);
    Recordset warehouseTotal(GetData& data, const QString& place, const QString& condition, const QVariantList& params) const;

    Accessor accessor_;
    QString lines_, link_, documents_;
};
