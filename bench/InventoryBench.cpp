// The recalculations of the inventory beside the same writes done plainly on the SQLite API
// itself: the totals read with grouped queries, then every row the recalculation saves written
// by an update prepared once for the run, each its own commit as the recalculations' are (they
// must be: a recalculation stops at the first row the database refuses, keeping the rows saved
// before it). What the ratio shows beyond that floor is the recalculations' own way: a query
// and a record set opened for each total and each row. The whole-table consolidation asks the
// database for each item's (or supplier's) totals one by one; with the totals' keys indexed
// each of those costs the same whatever the table's size, so its time over the floor's stays
// the same from 10,000 to 100,000 document lines. The same holds for the recalculation of one
// purchase document of 100 lines (its supplier, then every line's item and warehouse) and of
// one payment (its supplier's balance).
//
// Every run, of the recalculation and of the floor alike, writes what a recalculation after
// changed documents writes: before it, outside the timing, the columns it writes are emptied in
// the rows it writes, so each of its commits changes pages of the file. On a disk those commits
// wait for the disk and are nearly the whole time; the database lies in the folder of temporary
// files (TMPDIR), so that pointing TMPDIR at a file system in memory (/dev/shm) shows the
// recalculations' own cost. The label of each result says which kind of folder it ran on.
#include "RawStatement.h"
#include "TimedInTurns.h"
#include "core/AppPaths.h"
#include "core/localdb/GetData.h"
#include "inventory/Consolidation.h"
#include "inventory/DocumentRecalc.h"
#include "inventory/PaymentRecalc.h"
#include "platform/DatabaseSchema.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sys/vfs.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A table's columns that a recalculation writes, and the rows it writes them in (an SQL
// condition; empty: every row).
struct Written {
    const char* table;
    QStringList columns;
    QString rows;
};

// The written columns of every row, one entry a row (each table's rows in the order of their
// ids, the row's id in front), each value rounded to the four places of the currency.
QStringList writtenValues(sqlite3* db, const QList<Written>& written) {
    QStringList values;
    for (const Written& w : written) {
        QStringList read;
        for (const QString& column : w.columns) read << QStringLiteral("quote(round(%1, 4))").arg(column);
        const QByteArray sql = QStringLiteral("SELECT '%2 ' || id || ':' || %1 FROM %2 ORDER BY id")
                                   .arg(read.join(QStringLiteral(" || ',' || ")), QString::fromLatin1(w.table))
                                   .toUtf8();
        RawStatement rows(db, sql.constData());
        while (rows.next()) values << rows.text(0);
    }
    return values;
}

// What the check run left: the values both stored, and the rows it wrote (their places in
// writtenValues), which every timed run writes again.
struct Stored {
    QStringList values;
    std::vector<qsizetype> writtenRows;
};

enum class Rows { All, Written };

// Empties the written columns, in every row or in the rows a run writes, so that what a run
// writes cannot be mistaken for what an earlier one left, and so that its every save changes
// the row it saves. The program's own connection makes the change, as another writer in the
// program would.
void emptyWritten(Database& connection, const QList<Written>& written, Rows rows) {
    for (const Written& w : written) {
        QStringList empty;
        for (const QString& column : w.columns) empty << column + QStringLiteral(" = NULL");
        QString sql = QStringLiteral("UPDATE %1 SET %2").arg(QString::fromLatin1(w.table), empty.join(QStringLiteral(", ")));
        if (rows == Rows::Written && !w.rows.isEmpty()) sql += QStringLiteral(" WHERE ") + w.rows;
        connection.Execute(sql);
    }
}

// The commits the connection makes while `work` runs.
template <typename Work>
int commitsOf(sqlite3* db, const Work& work) {
    int commits = 0;
    sqlite3_commit_hook(
        db,
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0; // the commit goes ahead
        },
        &commits);
    work();
    sqlite3_commit_hook(db, nullptr, nullptr);
    return commits;
}

// Runs the recalculation and the floor once each, on the written columns emptied in every row,
// and compares what they store and how many commits they make. Reports the commits of one run
// and returns the values both stored and the rows they wrote (those they changed from empty);
// nothing (the benchmark skipped) when the two differ.
template <typename Recalculation, typename Floor>
std::optional<Stored> sameWrites(benchmark::State& state, Database& connection, const QList<Written>& written,
                                 const Recalculation& recalculation, const Floor& floor) {
    sqlite3* db = connection.handle();
    emptyWritten(connection, written, Rows::All);
    const QStringList emptied = writtenValues(db, written);
    const int recalculationCommits = commitsOf(db, recalculation);
    const QStringList recalculated = writtenValues(db, written);
    emptyWritten(connection, written, Rows::All);
    const int floorCommits = commitsOf(db, floor);
    if (recalculated == emptied) {
        state.SkipWithError("the recalculation stores nothing");
        return std::nullopt;
    }
    if (writtenValues(db, written) != recalculated) {
        state.SkipWithError("the recalculation and the plain writes store different values");
        return std::nullopt;
    }
    if (floorCommits != recalculationCommits) {
        state.SkipWithError("the recalculation and the plain writes commit a different number of times");
        return std::nullopt;
    }
    state.counters["commits"] = recalculationCommits;
    Stored stored{recalculated, {}};
    for (qsizetype row = 0; row < recalculated.size(); ++row)
        if (recalculated[row] != emptied.value(row)) stored.writtenRows.push_back(row);
    return stored;
}

// Around every timed run, outside the timing: before it the written columns are emptied in the
// rows the run writes; after it the run must have changed every row it writes (a row it stores
// as it was stored changes no page of the file), into the values the check run stored.
class FreshWrites {
public:
    FreshWrites(Database& connection, const QList<Written>& written, Stored stored)
        : connection_(connection), written_(written), stored_(std::move(stored)) {}

    void before() const {
        emptyWritten(connection_, written_, Rows::Written);
        beforeRun_ = writtenValues(connection_.handle(), written_);
    }
    std::string after() const {
        const QStringList now = writtenValues(connection_.handle(), written_);
        for (const qsizetype row : stored_.writtenRows)
            if (now.value(row) == beforeRun_.value(row)) return "a timed run stored what was already stored";
        if (now != stored_.values) return "a timed run stored other values than the check run";
        return {};
    }

private:
    Database& connection_;
    QList<Written> written_;
    Stored stored_;
    mutable QStringList beforeRun_;
};

// Which kind of folder the database lies in: one in memory (tmpfs), where a commit waits for
// no disk, or another.
std::string folderKind(const QString& folder) {
    struct statfs about {};
    if (statfs(QFile::encodeName(folder).constData(), &about) != 0) return "folder of unknown kind";
    constexpr decltype(about.f_type) Tmpfs = 0x01021994, Ramfs = static_cast<decltype(about.f_type)>(0x858458f6);
    return about.f_type == Tmpfs || about.f_type == Ramfs ? "tmpfs" : "disk";
}

using Key = std::pair<sqlite3_int64, sqlite3_int64>;
using Totals = QHash<Key, double>;

// Reads the rows of (kind, key, key, total) into one table of totals per kind.
template <size_t Kinds>
std::array<Totals, Kinds> readTotals(RawStatement& grouped) {
    std::array<Totals, Kinds> totals;
    while (grouped.next())
        totals[static_cast<size_t>(grouped.integer(0))].insert({grouped.integer(1), grouped.integer(2)}, grouped.real(3));
    return totals;
}

std::vector<sqlite3_int64> readIds(RawStatement& ids) {
    std::vector<sqlite3_int64> read;
    while (ids.next()) read.push_back(ids.integer(0));
    return read;
}

// The whole-table consolidation of stock done plainly: every item's totals and every item's
// totals in every warehouse read with one grouped query, then every item's row and its stock
// row in every warehouse updated.
class PlainStock {
public:
    explicit PlainStock(sqlite3* db)
        : totals_(db, "SELECT 0, ximu_id, 0, total(shli) FROM RUKU GROUP BY ximu_id "
                      "UNION ALL SELECT 1, ximu_id, 0, total(shli) FROM CHKU GROUP BY ximu_id "
                      "UNION ALL SELECT 2, l.ximu_id, d.kufa_id, total(l.shli) FROM RUKU AS l JOIN JIHU AS d "
                      "ON d.id = l.jihu_id GROUP BY l.ximu_id, d.kufa_id "
                      "UNION ALL SELECT 3, l.ximu_id, d.kufa_id, total(l.shli) FROM CHKU AS l JOIN XISH AS d "
                      "ON d.id = l.xish_id GROUP BY l.ximu_id, d.kufa_id "
                      "UNION ALL SELECT 4, l.ximu_id, d.kufa_a_id, total(l.shli) FROM ZHKU AS l JOIN ZHHU AS d "
                      "ON d.id = l.zhhu_id GROUP BY l.ximu_id, d.kufa_a_id "
                      "UNION ALL SELECT 5, l.ximu_id, d.kufa_b_id, total(l.shli) FROM ZHKU AS l JOIN ZHHU AS d "
                      "ON d.id = l.zhhu_id GROUP BY l.ximu_id, d.kufa_b_id"),
          items_(db, "SELECT id FROM XIMU"), warehouses_(db, "SELECT id FROM KUFA"),
          item_(db, "UPDATE XIMU SET rks = ?1, cks = ?2, jcs = qcs + ?1 - ?2 WHERE id = ?3"),
          stock_(db, "UPDATE KUCU SET rks = ?1, cks = ?2, zcs = ?3, zrs = ?4, jcs = qcs + ?1 - ?2 + ?4 - ?3 "
                     "WHERE kufa_id = ?5 AND ximu_id = ?6") {}

    void operator()() {
        enum { ItemIn, ItemOut, In, Out, TransferredOut, TransferredIn };
        const std::array<Totals, 6> totals = readTotals<6>(totals_);
        const std::vector<sqlite3_int64> warehouses = readIds(warehouses_);
        for (const sqlite3_int64 id : readIds(items_)) {
            item_.bind(1, totals[ItemIn].value({id, 0})).bind(2, totals[ItemOut].value({id, 0})).bind(3, id).run();
            for (const sqlite3_int64 warehouse : warehouses) {
                const Key key{id, warehouse};
                stock_.bind(1, totals[In].value(key))
                    .bind(2, totals[Out].value(key))
                    .bind(3, totals[TransferredOut].value(key))
                    .bind(4, totals[TransferredIn].value(key))
                    .bind(5, warehouse)
                    .bind(6, id)
                    .run();
            }
        }
    }

private:
    RawStatement totals_, items_, warehouses_, item_, stock_;
};

// Every supplier's balance done plainly: the totals of every supplier's documents and payments
// read with one grouped query, then every supplier's row updated.
class PlainBalances {
public:
    explicit PlainBalances(sqlite3* db)
        : totals_(db, "SELECT 0, gosh_id, 0, total(ynsh) FROM JIHU GROUP BY gosh_id "
                      "UNION ALL SELECT 1, gosh_id, 0, total(yish) FROM JHHS GROUP BY gosh_id"),
          suppliers_(db, "SELECT id FROM GOSH"),
          supplier_(db, "UPDATE GOSH SET ynsh = ?1, yish = ?2, wesh = round(qcys + ?1 - ?2, 4) WHERE id = ?3") {}

    void operator()() {
        enum { Due, Paid };
        const std::array<Totals, 2> totals = readTotals<2>(totals_);
        for (const sqlite3_int64 id : readIds(suppliers_))
            supplier_.bind(1, totals[Due].value({id, 0})).bind(2, totals[Paid].value({id, 0})).bind(3, id).run();
    }

private:
    RawStatement totals_, suppliers_, supplier_;
};

// The recalculation of one purchase document done plainly: its supplier's totals, then the
// totals of its lines' items over all their lines and in the document's warehouse read with one
// grouped query, then the supplier's row and every line's item and stock row updated.
class PlainDocument {
public:
    PlainDocument(sqlite3* db, sqlite3_int64 document)
        : document_(document), head_(db, "SELECT gosh_id, kufa_id FROM JIHU WHERE id = ?1"),
          supplierTotals_(db, "SELECT total(jine), total(ynsh) FROM JIHU WHERE gosh_id = ?1"),
          supplier_(db, "UPDATE GOSH SET jine = ?1, ynsh = ?2, wesh = round(qcys + ?2 - yish, 4) WHERE id = ?3"),
          lines_(db, "SELECT ximu_id FROM RUKU WHERE jihu_id = ?1"),
          totals_(db, "SELECT 0, ximu_id, 0, total(shli) FROM RUKU "
                      "WHERE ximu_id IN (SELECT ximu_id FROM RUKU WHERE jihu_id = ?1) GROUP BY ximu_id "
                      "UNION ALL SELECT 1, l.ximu_id, 0, total(l.shli) FROM RUKU AS l JOIN JIHU AS d ON d.id = l.jihu_id "
                      "WHERE d.kufa_id = ?2 AND l.ximu_id IN (SELECT ximu_id FROM RUKU WHERE jihu_id = ?1) "
                      "GROUP BY l.ximu_id"),
          item_(db, "UPDATE XIMU SET rks = ?1, jcs = qcs + ?1 - cks WHERE id = ?2"),
          stock_(db, "UPDATE KUCU SET rks = ?1, jcs = qcs + ?1 - cks + zrs - zcs WHERE kufa_id = ?2 AND ximu_id = ?3") {}

    void operator()() {
        enum { Item, InWarehouse };
        head_.bind(1, document_);
        if (!head_.next()) return;
        const sqlite3_int64 supplier = head_.integer(0), warehouse = head_.integer(1);
        head_.reset();
        supplierTotals_.bind(1, supplier);
        supplierTotals_.next();
        const double amount = supplierTotals_.real(0), due = supplierTotals_.real(1);
        supplierTotals_.reset();
        supplier_.bind(1, amount).bind(2, due).bind(3, supplier).run();
        const std::array<Totals, 2> totals = readTotals<2>(totals_.bind(1, document_).bind(2, warehouse));
        for (const sqlite3_int64 item : readIds(lines_.bind(1, document_))) {
            item_.bind(1, totals[Item].value({item, 0})).bind(2, item).run();
            stock_.bind(1, totals[InWarehouse].value({item, 0})).bind(2, warehouse).bind(3, item).run();
        }
    }

private:
    sqlite3_int64 document_;
    RawStatement head_, supplierTotals_, supplier_, lines_, totals_, item_, stock_;
};

// One payment's supplier balance done plainly: the supplier's paid total read, its row updated.
class PlainPayment {
public:
    PlainPayment(sqlite3* db, sqlite3_int64 supplier)
        : supplier_(supplier), paid_(db, "SELECT total(yish) FROM JHHS WHERE gosh_id = ?1"),
          row_(db, "UPDATE GOSH SET yish = ?1, wesh = round(qcys + ynsh - ?1, 4) WHERE id = ?2") {}

    void operator()() {
        paid_.bind(1, supplier_);
        paid_.next();
        const double paid = paid_.real(0);
        paid_.reset();
        row_.bind(1, paid).bind(2, supplier_).run();
    }

private:
    sqlite3_int64 supplier_;
    RawStatement paid_, row_;
};

const Written kItems{"XIMU", {QStringLiteral("rks"), QStringLiteral("cks"), QStringLiteral("jcs")}, {}};
const Written kStock{"KUCU",
                     {QStringLiteral("rks"), QStringLiteral("cks"), QStringLiteral("zcs"), QStringLiteral("zrs"),
                      QStringLiteral("jcs")},
                     {}};
const Written kSuppliers{"GOSH", {QStringLiteral("ynsh"), QStringLiteral("yish"), QStringLiteral("wesh")}, {}};

// The recalculation's time over the floor's, measured in the same iterations, once both were
// found to store the same values with as many commits; every run of either writes its rows
// afresh.
template <typename Recalculation, typename Floor>
void compare(benchmark::State& state, const Inventory& inventory, const QList<Written>& written,
             const Recalculation& recalculation, Floor& floor) {
    state.SetLabel(folderKind(inventory.dir.path()));
    Database& connection = *GetData::LocalConnection();
    const auto plain = [&] { floor(); };
    const std::optional<Stored> stored = sameWrites(state, connection, written, recalculation, plain);
    if (!stored) return;
    state.counters["times_floor"] = timedInTurns(state, recalculation, plain, FreshWrites(connection, written, *stored));
}

// The goal, on a folder in memory: under 10 (the floor makes the same commits), within a factor
// of two from 10,000 to 100,000 lines.
void StockOfItemsAndWarehouses(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    PlainStock plain(GetData::LocalConnection()->handle());
    compare(state, inventory, {kItems, kStock}, [&] { Consolidation(data).rsAll_willChange(); }, plain);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The goal, on a folder in memory: under 5, within a factor of two from 10,000 to 100,000 lines.
void SupplierBalances(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    PlainBalances plain(GetData::LocalConnection()->handle());
    compare(state, inventory, {kSuppliers}, [&] { Consolidation(data).rsGOSH_willChange(); }, plain);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The goal, on a folder in memory: under 8 (201 commits in both), within a factor of two from
// 10,000 to 100,000 lines.
void PurchaseDocument(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    const Recordset document = data.GetJIHU(QStringLiteral("SELECT * FROM JIHU WHERE id = ?"), {inventory.largeDocument});
    PlainDocument plain(GetData::LocalConnection()->handle(), inventory.largeDocument);
    // The supplier of the document, the items of its lines and their stock in its warehouse.
    const QString items = QStringLiteral("(SELECT ximu_id FROM RUKU WHERE jihu_id = %1)").arg(inventory.largeDocument);
    compare(state, inventory,
            {{"GOSH", {QStringLiteral("jine"), QStringLiteral("ynsh"), QStringLiteral("wesh")},
              QStringLiteral("id = (SELECT gosh_id FROM JIHU WHERE id = %1)").arg(inventory.largeDocument)},
             {"XIMU", {QStringLiteral("rks"), QStringLiteral("jcs")}, QStringLiteral("id IN ") + items},
             {"KUCU", {QStringLiteral("rks"), QStringLiteral("jcs")},
              QStringLiteral("kufa_id = (SELECT kufa_id FROM JIHU WHERE id = %1) AND ximu_id IN %2")
                  .arg(inventory.largeDocument)
                  .arg(items)}},
            [&] { DocumentRecalc(data).rsDBJIHU_WillChange(document); }, plain);
    state.SetItemsProcessed(state.iterations() * kLargeDocumentLines);
}

// The goal, on a folder in memory: under 5, within a factor of two from 10,000 to 100,000 lines.
void SupplierPayment(benchmark::State& state) {
    const Inventory inventory(static_cast<int>(state.range(0)));
    GetData data;
    const Recordset payment = data.GetJHHS(QStringLiteral("SELECT * FROM JHHS WHERE gosh_id = 1"));
    PlainPayment plain(GetData::LocalConnection()->handle(), 1);
    compare(state, inventory, {{"GOSH", {QStringLiteral("yish"), QStringLiteral("wesh")}, QStringLiteral("id = 1")}},
            [&] { PaymentRecalc(data).rsDBJHHS_WillChange(payment); }, plain);
}
} // namespace

// Document lines: 10,000 and 100,000.
BENCHMARK(StockOfItemsAndWarehouses)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SupplierBalances)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PurchaseDocument)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SupplierPayment)->Arg(10000)->Arg(100000)->ArgName("lines")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
