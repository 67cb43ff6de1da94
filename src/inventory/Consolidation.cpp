/*
 * Recomputes the derived columns of whole inventory tables from their documents: item and
 * per-warehouse stock totals, opening stock from carried-over documents, and supplier and customer
 * balances and opening balances. Every operation goes through walk, which visits each row once,
 * hands it to a handler that computes and saves that row, and writes the progress. The runner
 * given to walk chooses the error handling: Direct lets a DbError reach the caller, while
 * UnderRule sends each database step through RecalcErrorRule::step inside one
 * RecalcErrorRule::run. Suppliers and customers share balances and openingBalances and differ only
 * in the Partner they pass.
 */
#include "inventory/Consolidation.h"

#include "core/localdb/GetData.h"
#include "inventory/Partner.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"
#include "inventory/StockTotals.h"

namespace {
const QString kId = QStringLiteral("id");

// Runs a step as it is: the stock operations pass every error to their caller.
struct Direct {
    template <typename Step>
    auto operator()(Step&& work) const -> decltype(work()) {
        // The step's own result is returned, so a call wrapped in Direct behaves as the bare call
        // and any exception passes through untouched.
        return work();
    }
};
// Runs a step under the error rule of the recalculations.
struct UnderRule {
    template <typename Step>
    auto operator()(Step&& work) const -> decltype(work()) {
        // The step is forwarded as it came; what follows when it throws is left to
        // RecalcErrorRule::step.
        return RecalcErrorRule::step(std::forward<Step>(work));
    }
};

// Walks all rows of `rows` from the first, handing each to `handle`, and writes the progress
// after each. The row count is a 64-bit number: a table of any size is walked to its end.
template <typename Runner, typename Handle>
void walk(Recordset rows, const QString& title, const Runner& run, const Handle& handle) {
    // The count is read once and the loop runs by it rather than by an end-of-table test, so each
    // counted row is handed over once as long as handle leaves the cursor on its row.
    const qint64 count = run([&] { return rows.RecordCount(); });
    // An empty table returns before MoveFirst and writes no progress.
    if (count == 0) return;
    run([&] { rows.MoveFirst(); });
    for (qint64 row = 1; row <= count; ++row) {
        handle(rows);
        // Rows done and the count are passed, so after the third of four rows the progress shows 3
        // of 4.
        StatusText::replace(StatusText::progress(title, row, count));
        // MoveNext runs after the last row too; the loop ends by the count, not by this move.
        run([&] { rows.MoveNext(); });
    }
}

// The total `shli` of an item's lines, 0 when it has none.
QVariant itemTotal(GetData& data, const StockTotals& lines, const QVariant& item) {
    return RecalcValues::totalOrZero(lines.ofItem(data, item), StockTotals::Total);
}

// The total `shli` of an item's lines whose document names the warehouse in its column
// `place`; 0 when there is none.
QVariant warehouseTotal(GetData& data, const StockTotals& lines, const QString& place, const QVariant& item,
                        const QVariant& warehouse) {
    return RecalcValues::totalOrZero(lines.inWarehouse(data, place, item, warehouse), StockTotals::Total);
}

// The stock lines of the current period ("") or of the carried-over documents ("2").
struct StockTables {
    // The suffix picks the tables: empty for the current period, "2" for the carried-over
    // documents.
    StockTotals stockIn, stockOut, transfers;
    explicit StockTables(const QString& suffix)
        : stockIn(StockTotals::stockIn(suffix)), stockOut(StockTotals::stockOut(suffix)),
          transfers(StockTotals::transfers(suffix)) {}
};

// An item's totals in one warehouse.
struct WarehouseTotals {
    QVariant in, out, transferredOut, transferredIn;
};

WarehouseTotals warehouseTotals(GetData& data, const StockTables& t, const QVariant& item, const QVariant& warehouse) {
    // In and out documents name their warehouse in kufa_id; a transfer counts out of kufa_a_id and
    // into kufa_b_id.
    const QString kufa = QStringLiteral("kufa_id");
    WarehouseTotals totals;
    totals.in = warehouseTotal(data, t.stockIn, kufa, item, warehouse);
    totals.out = warehouseTotal(data, t.stockOut, kufa, item, warehouse);
    totals.transferredOut = warehouseTotal(data, t.transfers, QStringLiteral("kufa_a_id"), item, warehouse);
    totals.transferredIn = warehouseTotal(data, t.transfers, QStringLiteral("kufa_b_id"), item, warehouse);
    return totals;
}

// Hands every warehouse's id to `handle`, in the order the database returns them.
template <typename Handle>
void eachWarehouse(GetData& data, const Handle& handle) {
    // Called once per item, so the work grows as items times warehouses, with one stock row read
    // and saved for each pair.
    Recordset warehouses = data.GetKUFA(QStringLiteral("select * from kufa"));
    for (warehouses.MoveFirst(); !warehouses.Eof(); warehouses.MoveNext()) handle(warehouses.value(kId));
}
} // namespace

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
             item.setValue(QStringLiteral("rks"), itemTotal(data_, current.stockIn, id));
             item.setValue(QStringLiteral("cks"), itemTotal(data_, current.stockOut, id));
             // rks and cks are set on the row first, and only then is the row passed to
             // itemClosing.
             item.setValue(QStringLiteral("jcs"), StockTotals::itemClosing(item));
             // The item row is committed before its warehouse rows, so an error in a warehouse
             // leaves this item's new totals saved.
             item.Update();
             eachWarehouse(data_, [&](const QVariant& warehouse) {
                 Recordset stock = StockTotals::stockRow(data_, warehouse, id);
                 const WarehouseTotals t = warehouseTotals(data_, current, id, warehouse);
                 stock.setValue(QStringLiteral("rks"), t.in);
                 stock.setValue(QStringLiteral("cks"), t.out);
                 stock.setValue(QStringLiteral("zcs"), t.transferredOut);
                 stock.setValue(QStringLiteral("zrs"), t.transferredIn);
                 // As for the item, the four totals are set before the row is passed to
                 // warehouseClosing.
                 stock.setValue(QStringLiteral("jcs"), StockTotals::warehouseClosing(stock));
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
             const qint32 in = V::whole32(itemTotal(data_, carried.stockIn, id));
             const qint32 out = V::whole32(itemTotal(data_, carried.stockOut, id));
             // Opening stock is carried-over in less carried-over out: 10 in and 4 out give a qcs
             // of 6.
             item.setValue(QStringLiteral("qcs"), V::subtract32(in, out));
             item.Update();
             eachWarehouse(data_, [&](const QVariant& warehouse) {
                 Recordset stock = StockTotals::stockRow(data_, warehouse, id);
                 const WarehouseTotals t = warehouseTotals(data_, carried, id, warehouse);
                 const qint32 d = V::whole32(t.in), g = V::whole32(t.out), m = V::whole32(t.transferredOut),
                              r = V::whole32(t.transferredIn);
                 // Per warehouse: in 10, out 3, transferred out 2, transferred in 1 give ((10 - 3)
                 // - 2) + 1 = 6.
                 stock.setValue(QStringLiteral("qcs"), V::add32(V::subtract32(V::subtract32(d, g), m), r));
                 stock.Update();
             });
         });
}

void Consolidation::balances(const Partner& p) {
    RecalcErrorRule::run([&] {
        const UnderRule run;
        // The Partner's member-function pointer chooses the GetData accessor for the table, whose
        // name is lowercased; the query binds no parameters.
        Recordset rows = run([&] { return (data_.*p.accessor)(QStringLiteral("select * from ") + p.table.toLower(), {}); });
        walk(rows, p.title, run, [&](Recordset& row) {
            const QVariant id = run([&] { return row.value(kId); });
            const Recordset settled = run([&] { return p.totals(data_, p.settlements, p.settlementTable, {kYnsh, kYish}, id); });
            const Recordset documents = run([&] { return p.totals(data_, p.documents, p.documentTable, {kYnsh, kYish}, id); });
            // ynsh comes from the partner's document totals and yish from its settlement totals,
            // each 0 when the partner has none.
            const QVariant ynsh = run([&] { return RecalcValues::totalOrZero(documents, kYnsh); });
            const QVariant yish = run([&] { return RecalcValues::totalOrZero(settled, kYish); });
            // wesh is the first list less the second: qcys 100, ynsh 50 and yish 30 give 120.
            const QVariant wesh = run([&] { return RecalcValues::currency({row.value(kQcys), ynsh}, {yish}); });
            // The three columns and Update share one step, so if setting any column fails, this
            // row is not updated.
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
        Recordset rows = run([&] { return (data_.*p.accessor)(QStringLiteral("select * from ") + p.table.toLower(), {}); });
        walk(rows, p.openingTitle, run, [&](Recordset& row) {
            const QVariant id = run([&] { return row.value(kId); });
            const Recordset carried = run([&] { return p.totals(data_, p.documents, p.carriedTable, {kYnsh, kYish}, id); });
            // No settlement enters the opening balance: settlements are never carried over and
            // stay counted in full in yish.
            const QVariant qcys = run([&] { return RecalcValues::currency({RecalcValues::totalOrZero(carried, kYnsh)}); });
            // ynsh and yish are read back unchanged from the row: a new qcys of 40 with ynsh 50
            // and yish 30 gives a wesh of 60.
            const QVariant wesh = run([&] { return RecalcValues::currency({qcys, row.value(kYnsh)}, {row.value(kYish)}); });
            run([&] {
                row.setValue(kQcys, qcys);
                row.setValue(kWesh, wesh);
                row.Update();
            });
        });
    });
}

// Each public operation only picks the Partner; the shared helper does the walk.
void Consolidation::rsGOSH_willChange() { balances(Partner::suppliers()); }
void Consolidation::rsKEHU_willChange() { balances(Partner::customers()); }
void Consolidation::rsGOSH2_willChange() { openingBalances(Partner::suppliers()); }
void Consolidation::rsKEHU2_willChange() { openingBalances(Partner::customers()); }
