#include "inventory/Consolidation.h"

#include "core/localdb/GetData.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"

namespace {
using Accessor = Recordset (GetData::*)(const QString&, const QVariantList&);

const QString kId = QStringLiteral("id");

// Runs a step as it is: the stock operations pass every error to their caller.
struct Direct {
    template <typename Step>
    auto operator()(Step&& work) const -> decltype(work()) {
        return work();
    }
};
// Runs a step under the error rule of the recalculations.
struct UnderRule {
    template <typename Step>
    auto operator()(Step&& work) const -> decltype(work()) {
        return RecalcErrorRule::step(std::forward<Step>(work));
    }
};

// Walks all rows of `rows` from the first, handing each to `handle`, and writes the progress
// after each. The row count is a 64-bit number: a table of any size is walked to its end.
template <typename Runner, typename Handle>
void walk(Recordset rows, const QString& title, const Runner& run, const Handle& handle) {
    const qint64 count = run([&] { return rows.RecordCount(); });
    if (count == 0) return;
    run([&] { rows.MoveFirst(); });
    for (qint64 row = 1; row <= count; ++row) {
        handle(rows);
        StatusText::replace(StatusText::progress(title, row, count));
        run([&] { rows.MoveNext(); });
    }
}

// The stock tables of the current period ("") or of the carried-over documents ("2").
struct StockTables {
    QString stockIn, purchases, stockOut, sales, transferLines, transfers;
    explicit StockTables(const QString& suffix)
        : stockIn(QStringLiteral("RUKU") + suffix), purchases(QStringLiteral("JIHU") + suffix),
          stockOut(QStringLiteral("CHKU") + suffix), sales(QStringLiteral("XISH") + suffix),
          transferLines(QStringLiteral("ZHKU") + suffix), transfers(QStringLiteral("ZHHU") + suffix) {}
};

// The total `shli` of an item's lines in `lines`, 0 when it has none.
QVariant itemTotal(GetData& data, Accessor accessor, const QString& lines, const QVariant& item) {
    const Recordset totals = (data.*accessor)(
        QStringLiteral("SELECT ximu_id, sum(shli) AS total FROM %1 WHERE ximu_id = ? GROUP BY ximu_id").arg(lines),
        {item});
    return RecalcValues::totalOrZero(totals, QStringLiteral("total"));
}

// The total `shli` of an item's lines in `lines` whose document in `documents` (by the line's
// `link`) names the warehouse in its column `place`; 0 when there is none.
QVariant warehouseTotal(GetData& data, Accessor accessor, const QString& lines, const QString& link,
                        const QString& documents, const QString& place, const QVariant& item, const QVariant& warehouse) {
    const Recordset totals = (data.*accessor)(QStringLiteral("SELECT l.ximu_id, sum(l.shli) AS total FROM %1 AS l JOIN %2 AS d "
                                                             "ON d.id = l.%3 WHERE l.ximu_id = ? AND d.%4 = ? "
                                                             "GROUP BY l.ximu_id")
                                                  .arg(lines, documents, link, place),
                                              {item, warehouse});
    return RecalcValues::totalOrZero(totals, QStringLiteral("total"));
}

// An item's totals in one warehouse.
struct WarehouseTotals {
    QVariant in, out, transferredOut, transferredIn;
};

WarehouseTotals warehouseTotals(GetData& data, const StockTables& t, const QVariant& item, const QVariant& warehouse) {
    WarehouseTotals totals;
    totals.in = warehouseTotal(data, &GetData::GetRUKU, t.stockIn, QStringLiteral("jihu_id"), t.purchases,
                               QStringLiteral("kufa_id"), item, warehouse);
    totals.out = warehouseTotal(data, &GetData::GetCHKU, t.stockOut, QStringLiteral("xish_id"), t.sales,
                                QStringLiteral("kufa_id"), item, warehouse);
    totals.transferredOut = warehouseTotal(data, &GetData::GetZHKU, t.transferLines, QStringLiteral("zhhu_id"),
                                           t.transfers, QStringLiteral("kufa_a_id"), item, warehouse);
    totals.transferredIn = warehouseTotal(data, &GetData::GetZHKU, t.transferLines, QStringLiteral("zhhu_id"),
                                          t.transfers, QStringLiteral("kufa_b_id"), item, warehouse);
    return totals;
}

// The stock row of an item in a warehouse (no row when the pair has none).
Recordset stockRow(GetData& data, const QVariant& warehouse, const QVariant& item) {
    return data.GetKUFA(QStringLiteral("SELECT * FROM KUCU WHERE kufa_id = ? AND ximu_id = ?"), {warehouse, item});
}

// Hands every warehouse's id to `handle`, in the order the database returns them.
template <typename Handle>
void eachWarehouse(GetData& data, const Handle& handle) {
    Recordset warehouses = data.GetKUFA(QStringLiteral("select * from kufa"));
    for (warehouses.MoveFirst(); !warehouses.Eof(); warehouses.MoveNext()) handle(warehouses.value(kId));
}
} // namespace

// A partner table with the tables its balance comes from.
struct Consolidation::Partner {
    Accessor walked;
    QString table; // GOSH, KEHU
    QString key;   // gosh_id, kehu_id
    Accessor documents;
    QString documentTable; // JIHU, XISH: the source of ynsh
    QString carriedTable;  // JIHU2, XISH2: the source of qcys
    Accessor settlements;
    QString settlementTable; // JHHS, XSHS: the source of yish
    QString title, openingTitle;

    // The totals of ynsh and yish in `source` for the partner `id`.
    Recordset totals(GetData& data, Accessor accessor, const QString& source, const QVariant& id) const {
        return (data.*accessor)(
            QStringLiteral("SELECT %1, sum(ynsh) AS ynsh, sum(yish) AS yish FROM %2 WHERE %1 = ? GROUP BY %1").arg(key, source),
            {id});
    }
};

namespace {
const QString kYnsh = QStringLiteral("ynsh");
const QString kYish = QStringLiteral("yish");
const QString kWesh = QStringLiteral("wesh");
const QString kQcys = QStringLiteral("qcys");
} // namespace

Consolidation::Consolidation(GetData& data) : data_(data) {}

void Consolidation::rsAll_willChange() {
    const StockTables current(QString{});
    walk(data_.GetXIMU(QStringLiteral("select * from ximu")), QStringLiteral("商品及库存数据整理"), Direct{},
         [&](Recordset& item) {
             const QVariant id = item.value(kId);
             const QVariant in = itemTotal(data_, &GetData::GetRUKU, current.stockIn, id);
             const QVariant out = itemTotal(data_, &GetData::GetCHKU, current.stockOut, id);
             item.setValue(QStringLiteral("rks"), in);
             item.setValue(QStringLiteral("cks"), out);
             item.setValue(QStringLiteral("jcs"),
                           RecalcValues::minus(RecalcValues::plus(item.value(QStringLiteral("qcs")), in), out));
             item.Update();
             eachWarehouse(data_, [&](const QVariant& warehouse) {
                 Recordset stock = stockRow(data_, warehouse, id);
                 const WarehouseTotals t = warehouseTotals(data_, current, id, warehouse);
                 stock.setValue(QStringLiteral("rks"), t.in);
                 stock.setValue(QStringLiteral("cks"), t.out);
                 stock.setValue(QStringLiteral("zcs"), t.transferredOut);
                 stock.setValue(QStringLiteral("zrs"), t.transferredIn);
                 using V = RecalcValues;
                 stock.setValue(QStringLiteral("jcs"),
                                V::minus(V::plus(V::minus(V::plus(stock.value(QStringLiteral("qcs")), t.in), t.out),
                                                 t.transferredIn),
                                         t.transferredOut));
                 stock.Update();
             });
         });
}

void Consolidation::rsALL2_willChange() {
    const StockTables carried(QStringLiteral("2"));
    using V = RecalcValues;
    walk(data_.GetXIMU(QStringLiteral("select * from ximu")), QStringLiteral("商品及库存结转数据整理"), Direct{},
         [&](Recordset& item) {
             const QVariant id = item.value(kId);
             const qint32 in = V::whole32(itemTotal(data_, &GetData::GetRUKU, carried.stockIn, id));
             const qint32 out = V::whole32(itemTotal(data_, &GetData::GetCHKU, carried.stockOut, id));
             item.setValue(QStringLiteral("qcs"), V::subtract32(in, out));
             item.Update();
             eachWarehouse(data_, [&](const QVariant& warehouse) {
                 Recordset stock = stockRow(data_, warehouse, id);
                 const WarehouseTotals t = warehouseTotals(data_, carried, id, warehouse);
                 const qint32 d = V::whole32(t.in), g = V::whole32(t.out), m = V::whole32(t.transferredOut),
                              r = V::whole32(t.transferredIn);
                 stock.setValue(QStringLiteral("qcs"), V::add32(V::subtract32(V::subtract32(d, g), m), r));
                 stock.Update();
             });
         });
}

void Consolidation::balances(const Partner& p) {
    RecalcErrorRule::run([&] {
        const UnderRule run;
        Recordset rows = run([&] { return (data_.*p.walked)(QStringLiteral("select * from ") + p.table.toLower(), {}); });
        walk(rows, p.title, run, [&](Recordset& row) {
            const QVariant id = run([&] { return row.value(kId); });
            const Recordset settled = run([&] { return p.totals(data_, p.settlements, p.settlementTable, id); });
            const Recordset documents = run([&] { return p.totals(data_, p.documents, p.documentTable, id); });
            const QVariant ynsh = run([&] { return RecalcValues::totalOrZero(documents, kYnsh); });
            const QVariant yish = run([&] { return RecalcValues::totalOrZero(settled, kYish); });
            const QVariant wesh = run([&] { return RecalcValues::currency({row.value(kQcys), ynsh}, {yish}); });
            run([&] {
                row.setValue(kYnsh, ynsh);
                row.setValue(kYish, yish);
                row.setValue(kWesh, wesh);
                row.Update();
            });
        });
    });
}

void Consolidation::openingBalances(const Partner& p) {
    RecalcErrorRule::run([&] {
        const UnderRule run;
        Recordset rows = run([&] { return (data_.*p.walked)(QStringLiteral("select * from ") + p.table.toLower(), {}); });
        walk(rows, p.openingTitle, run, [&](Recordset& row) {
            const QVariant id = run([&] { return row.value(kId); });
            const Recordset carried = run([&] { return p.totals(data_, p.documents, p.carriedTable, id); });
            // No settlement enters the opening balance: settlements are never carried over and
            // stay counted in full in yish.
            const QVariant qcys = run([&] { return RecalcValues::currency({RecalcValues::totalOrZero(carried, kYnsh)}); });
            const QVariant wesh = run([&] { return RecalcValues::currency({qcys, row.value(kYnsh)}, {row.value(kYish)}); });
            run([&] {
                row.setValue(kQcys, qcys);
                row.setValue(kWesh, wesh);
                row.Update();
            });
        });
    });
}

const Consolidation::Partner& Consolidation::suppliers() {
    static const Partner partner{&GetData::GetGOSH, QStringLiteral("GOSH"), QStringLiteral("gosh_id"),
                                 &GetData::GetJIHU, QStringLiteral("JIHU"), QStringLiteral("JIHU2"),
                                 &GetData::GetJHHS, QStringLiteral("JHHS"), QStringLiteral("供商数据整理"),
                                 QStringLiteral("供商结转数据整理")};
    return partner;
}

const Consolidation::Partner& Consolidation::customers() {
    static const Partner partner{&GetData::GetKEHU, QStringLiteral("KEHU"), QStringLiteral("kehu_id"),
                                 &GetData::GetXISH, QStringLiteral("XISH"), QStringLiteral("XISH2"),
                                 &GetData::GetXSHS, QStringLiteral("XSHS"), QStringLiteral("客户数据整理"),
                                 QStringLiteral("客户结转数据整理")};
    return partner;
}

void Consolidation::rsGOSH_willChange() { balances(suppliers()); }
void Consolidation::rsKEHU_willChange() { balances(customers()); }
void Consolidation::rsGOSH2_willChange() { openingBalances(suppliers()); }
void Consolidation::rsKEHU2_willChange() { openingBalances(customers()); }
