// The whole-table consolidation of the inventory beside the same totals read with one grouped
// query. The consolidation asks the database for each item's (or supplier's) totals one by one
// and saves every row as its own commit; with the totals' keys indexed each of those costs the
// same whatever the table's size, so its time over the one query's stays the same from 10,000
// to 100,000 document lines.
#include "TimedInTurns.h"
#include "core/AppPaths.h"
#include "core/localdb/GetData.h"
#include "inventory/Consolidation.h"
#include "platform/DatabaseSchema.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif

namespace {
constexpr int kWarehouses = 3;

// A program folder whose "data.mdb" holds `lines` document lines: half stock-in, three tenths
// stock-out, a fifth transfer lines, ten lines to a document, an item per ten lines with a stock
// row in each of three warehouses, a supplier per ten purchase documents and a payment per
// purchase document.
struct Inventory {
    QTemporaryDir dir;
    int items = 0;

    explicit Inventory(int lines) {
        AppPaths::setProgramFolder(dir.path());
        Settings::setFile(dir.filePath(QStringLiteral("settings.ini")));
        const QString file = dir.filePath(QStringLiteral("data.mdb"));
        DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).apply(file);
        Database db;
        db.Open(file);
        db.BeginTrans();
        items = lines / 10;
        const int stockIn = lines / 2, stockOut = lines * 3 / 10, transfers = lines - stockIn - stockOut;
        for (int i = 1; i <= items; ++i) {
            db.Execute(QStringLiteral("INSERT INTO XIMU (id, XIMU, qcs) VALUES (?, ?, ?)"), {i, QStringLiteral("商品%1").arg(i), i % 7});
            for (int w = 1; w <= kWarehouses; ++w)
                db.Execute(QStringLiteral("INSERT INTO KUCU (kufa_id, ximu_id, qcs) VALUES (?, ?, ?)"), {w, i, w});
        }
        for (int w = 1; w <= kWarehouses; ++w) db.Execute(QStringLiteral("INSERT INTO KUFA (id) VALUES (?)"), {w});
        const int purchases = stockIn / 10, suppliers = std::max(1, purchases / 10);
        for (int s = 1; s <= suppliers; ++s) db.Execute(QStringLiteral("INSERT INTO GOSH (id, qcys) VALUES (?, 10.5)"), {s});
        for (int d = 1; d <= purchases; ++d) {
            db.Execute(QStringLiteral("INSERT INTO JIHU (id, gosh_id, kufa_id, jine, ynsh) VALUES (?, ?, ?, 100.25, 100.25)"),
                       {d, 1 + d % suppliers, 1 + d % kWarehouses});
            db.Execute(QStringLiteral("INSERT INTO JHHS (gosh_id, yish) VALUES (?, 40.125)"), {1 + d % suppliers});
        }
        for (int d = 1; d <= stockOut / 10; ++d)
            db.Execute(QStringLiteral("INSERT INTO XISH (id, kehu_id, kufa_id) VALUES (?, 1, ?)"), {d, 1 + d % kWarehouses});
        for (int d = 1; d <= transfers / 10; ++d)
            db.Execute(QStringLiteral("INSERT INTO ZHHU (id, kufa_a_id, kufa_b_id) VALUES (?, ?, ?)"),
                       {d, 1 + d % kWarehouses, 1 + (d + 1) % kWarehouses});
        // Line k of each kind belongs to document k / 10 + 1 and to item k % items + 1.
        for (int k = 0; k < stockIn; ++k)
            db.Execute(QStringLiteral("INSERT INTO RUKU (jihu_id, ximu_id, shli, jige) VALUES (?, ?, 5, 2.5)"), {k / 10 + 1, k % items + 1});
        for (int k = 0; k < stockOut; ++k)
            db.Execute(QStringLiteral("INSERT INTO CHKU (xish_id, ximu_id, shli) VALUES (?, ?, 2)"), {k / 10 + 1, k % items + 1});
        for (int k = 0; k < transfers; ++k)
            db.Execute(QStringLiteral("INSERT INTO ZHKU (zhhu_id, ximu_id, shli) VALUES (?, ?, 1)"), {k / 10 + 1, k % items + 1});
        db.CommitTrans();
    }
};

// Reads every row of one query and adds up its numbers.
double readAll(const Connection& connection, const QString& sql) {
    SqlStatement query(connection->handle(), sql);
    double sum = 0;
    while (query.step())
        for (int c = 0; c < query.columnCount(); ++c) sum += query.column(c).toDouble();
    return sum;
}

// The stock totals of every item and of every item in every warehouse, in one query.
const QString kStockTotals = QStringLiteral(
    "SELECT l.ximu_id, d.kufa_id, sum(l.shli) FROM RUKU AS l LEFT JOIN JIHU AS d ON d.id = l.jihu_id "
    "GROUP BY l.ximu_id, d.kufa_id "
    "UNION ALL SELECT l.ximu_id, d.kufa_id, sum(l.shli) FROM CHKU AS l LEFT JOIN XISH AS d ON d.id = l.xish_id "
    "GROUP BY l.ximu_id, d.kufa_id "
    "UNION ALL SELECT l.ximu_id, d.kufa_a_id, sum(l.shli) FROM ZHKU AS l JOIN ZHHU AS d ON d.id = l.zhhu_id "
    "GROUP BY l.ximu_id, d.kufa_a_id "
    "UNION ALL SELECT l.ximu_id, d.kufa_b_id, sum(l.shli) FROM ZHKU AS l JOIN ZHHU AS d ON d.id = l.zhhu_id "
    "GROUP BY l.ximu_id, d.kufa_b_id");
// The suppliers' totals of their documents and payments, in one query.
const QString kSupplierTotals = QStringLiteral(
    "SELECT gosh_id, sum(ynsh), sum(yish) FROM JIHU GROUP BY gosh_id "
    "UNION ALL SELECT gosh_id, sum(ynsh), sum(yish) FROM JHHS GROUP BY gosh_id");

void Consolidate(benchmark::State& state, void (Consolidation::*operation)(), const QString& floor,
                 const QString& check) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    const Connection connection = GetData::LocalConnection();
    (Consolidation(data).*operation)();
    // The consolidation stored what the one query reads.
    if (readAll(connection, check) != 0) {
        state.SkipWithError("the consolidation and the grouped query disagree");
        return;
    }
    state.counters["times_floor"] = timedInTurns(
        state, [&] { (Consolidation(data).*operation)(); },
        [&] { benchmark::DoNotOptimize(readAll(connection, floor)); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StockOfItemsAndWarehouses(benchmark::State& state) {
    // Every item's rks equals its stock-in total (the difference summed over all items is 0).
    Consolidate(state, &Consolidation::rsAll_willChange, kStockTotals,
                QStringLiteral("SELECT (SELECT total(rks) FROM XIMU) - (SELECT total(shli) FROM RUKU)"));
}

void SupplierBalances(benchmark::State& state) {
    Consolidate(state, &Consolidation::rsGOSH_willChange, kSupplierTotals,
                QStringLiteral("SELECT (SELECT total(ynsh) FROM GOSH) - (SELECT total(ynsh) FROM JIHU)"));
}
} // namespace

// Document lines: 10,000 and 100,000.
BENCHMARK(StockOfItemsAndWarehouses)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SupplierBalances)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
