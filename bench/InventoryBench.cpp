// The recalculations of the inventory beside the same totals read with one grouped query. The
// whole-table consolidation asks the database for each item's (or supplier's) totals one by one
// and saves every row as its own commit; with the totals' keys indexed each of those costs the
// same whatever the table's size, so its time over the one query's stays the same from 10,000
// to 100,000 document lines. The same holds for the recalculation of one purchase document of
// 100 lines (its supplier, then every line's item and warehouse) and of one payment (its
// supplier's balance), against the same sums for the same items and supplier.
#include "TimedInTurns.h"
#include "core/AppPaths.h"
#include "core/localdb/GetData.h"
#include "inventory/Consolidation.h"
#include "inventory/DocumentRecalc.h"
#include "inventory/PaymentRecalc.h"
#include "platform/DatabaseSchema.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif

namespace {
constexpr int kWarehouses = 3;
constexpr int kLargeDocumentLines = 100;

// A program folder whose "data.mdb" holds `lines` document lines: half stock-in, three tenths
// stock-out, a fifth transfer lines, ten lines to a document, an item per ten lines with a stock
// row in each of three warehouses, a supplier per ten purchase documents and as many payments as
// lines, spread evenly over the suppliers. Besides them one more purchase document, of
// supplier 1, holds 100 lines of items 1 to 100 (`largeDocument`).
struct Inventory {
    QTemporaryDir dir;
    int items = 0;
    int largeDocument = 0;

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
        }
        for (int k = 0; k < lines; ++k)
            db.Execute(QStringLiteral("INSERT INTO JHHS (gosh_id, yish) VALUES (?, 4.0125)"), {1 + k % suppliers});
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
        largeDocument = purchases + 1;
        db.Execute(QStringLiteral("INSERT INTO JIHU (id, gosh_id, kufa_id, jine, ynsh) VALUES (?, 1, 1, 100.25, 100.25)"),
                   {largeDocument});
        for (int i = 1; i <= kLargeDocumentLines; ++i)
            db.Execute(QStringLiteral("INSERT INTO RUKU (jihu_id, ximu_id, shli, jige) VALUES (?, ?, 3, 1.5)"), {largeDocument, i});
        db.CommitTrans();
    }
};

// Reads every row of one query and adds up its numbers.
double readAll(const Connection& connection, const QString& sql, const QVariantList& params = {}) {
    SqlStatement query(connection->handle(), sql);
    query.bind(params);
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

// The goal: under 400 (mostly the commits of the saved rows), within a factor of two from 10,000
// to 100,000 lines.
void StockOfItemsAndWarehouses(benchmark::State& state) {
    // Every item's rks equals its stock-in total (the difference summed over all items is 0).
    Consolidate(state, &Consolidation::rsAll_willChange, kStockTotals,
                QStringLiteral("SELECT (SELECT total(rks) FROM XIMU) - (SELECT total(shli) FROM RUKU)"));
}

// The goal: under 10 (the floor reads every payment too), within a factor of two from 10,000 to
// 100,000 lines.
void SupplierBalances(benchmark::State& state) {
    Consolidate(state, &Consolidation::rsGOSH_willChange, kSupplierTotals,
                QStringLiteral("SELECT (SELECT total(ynsh) FROM GOSH) - (SELECT total(ynsh) FROM JIHU)"));
}
// The supplier's totals of its documents, and every total of the items of the document's lines
// (over all their lines, per warehouse), in one query.
const QString kDocumentTotals = QStringLiteral(
    "SELECT gosh_id, sum(jine), sum(ynsh) FROM JIHU WHERE gosh_id = (SELECT gosh_id FROM JIHU WHERE id = ?) "
    "GROUP BY gosh_id "
    "UNION ALL SELECT l.ximu_id, d.kufa_id, sum(l.shli) FROM RUKU AS l LEFT JOIN JIHU AS d ON d.id = l.jihu_id "
    "WHERE l.ximu_id IN (SELECT ximu_id FROM RUKU WHERE jihu_id = ?) GROUP BY l.ximu_id, d.kufa_id");

// The goal: under 250 (101 commits against one read), within a factor of two from 10,000 to
// 100,000 lines.
void PurchaseDocument(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    const Connection connection = GetData::LocalConnection();
    const Recordset document = data.GetJIHU(QStringLiteral("SELECT * FROM JIHU WHERE id = ?"), {inventory.largeDocument});
    DocumentRecalc(data).rsDBJIHU_WillChange(document);
    // The items of the document hold their stock-in totals.
    const QString items = QStringLiteral("(SELECT ximu_id FROM RUKU WHERE jihu_id = ?)");
    if (readAll(connection,
                QStringLiteral("SELECT (SELECT total(rks) FROM XIMU WHERE id IN %1) - "
                               "(SELECT total(shli) FROM RUKU WHERE ximu_id IN %1)")
                    .arg(items),
                {inventory.largeDocument, inventory.largeDocument}) != 0) {
        state.SkipWithError("the recalculation and the grouped query disagree");
        return;
    }
    state.counters["times_floor"] = timedInTurns(
        state, [&] { DocumentRecalc(data).rsDBJIHU_WillChange(document); },
        [&] { benchmark::DoNotOptimize(readAll(connection, kDocumentTotals, {inventory.largeDocument, inventory.largeDocument})); });
    state.SetItemsProcessed(state.iterations() * kLargeDocumentLines);
}

// The goal: under 10, within a factor of two from 10,000 to 100,000 lines.
void SupplierPayment(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    const Connection connection = GetData::LocalConnection();
    const Recordset payment = data.GetJHHS(QStringLiteral("SELECT * FROM JHHS WHERE gosh_id = 1"));
    PaymentRecalc(data).rsDBJHHS_WillChange(payment);
    if (std::abs(readAll(connection, QStringLiteral("SELECT (SELECT yish FROM GOSH WHERE id = 1) - "
                                           "(SELECT total(yish) FROM JHHS WHERE gosh_id = 1)"))) > 1e-6) {
        state.SkipWithError("the recalculation and the grouped query disagree");
        return;
    }
    state.counters["times_floor"] = timedInTurns(
        state, [&] { PaymentRecalc(data).rsDBJHHS_WillChange(payment); },
        [&] {
            benchmark::DoNotOptimize(readAll(
                connection, QStringLiteral("SELECT gosh_id, sum(ynsh), sum(yish) FROM JHHS WHERE gosh_id = 1 GROUP BY gosh_id")));
        });
}
} // namespace

// Document lines: 10,000 and 100,000.
BENCHMARK(StockOfItemsAndWarehouses)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SupplierBalances)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PurchaseDocument)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SupplierPayment)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
