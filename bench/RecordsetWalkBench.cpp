// Walking a record set (open, then every row from the first to the last, five fields read on
// each) beside the same walk on the SQLite API itself: one statement prepared, stepped through
// and finalized. A record set reads a row anew only when the database changed, so a walk costs
// close to the API's, and in proportion to the rows.
#include "LocalProducts.h"
#include "TimedInTurns.h"
#include "platform/Recordset.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>


namespace {
// The walks read five fields of each row: the id, the product's number and name, its price and
// its tick; once with a query of just these columns, once of all sixteen (as "SELECT *" does).
struct Query {
    QString sql;
    int number, name, price, shown; // where the API finds the fields (the id is column 0)
};
const Query kQueries[] = {
    {QStringLiteral("SELECT id, XIMU_NO, XIMU, JIGEX, NOTH FROM XIMU ORDER BY id"), 1, 2, 3, 4},
    {QStringLiteral("SELECT * FROM XIMU ORDER BY id"), 4, 5, 6, 14},
};

using Products = LocalProducts;

struct Sum {
    qint64 ids = 0;
    qsizetype text = 0;
    double prices = 0;
    void add(qint64 id, const QString& number, const QString& name, double price, qint64 shown) {
        ids += id + shown;
        text += number.size() + name.size();
        prices += price;
    }
};

Sum walkRecordset(const Connection& connection, const Query& query, LockType lock) {
    Sum sum;
    Recordset rs;
    rs.Open(query.sql, connection, lock);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        sum.add(rs.value(QStringLiteral("id")).toLongLong(), rs.value(QStringLiteral("XIMU_NO")).toString(),
                rs.value(QStringLiteral("XIMU")).toString(), rs.value(QStringLiteral("JIGEX")).toDouble(),
                rs.value(QStringLiteral("NOTH")).toLongLong());
    return sum;
}

QString text(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

Sum walkApi(const Connection& connection, const Query& query) {
    Sum sum;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = query.sql.toUtf8();
    sqlite3_prepare_v2(connection->handle(), sql.constData(), static_cast<int>(sql.size()), &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        sum.add(sqlite3_column_int64(statement, 0), text(statement, query.number), text(statement, query.name),
                sqlite3_column_double(statement, query.price), sqlite3_column_int64(statement, query.shown));
    sqlite3_finalize(statement);
    return sum;
}

// The record set's time over the API's, measured in the same iterations.
void WalkRecordset(benchmark::State& state) {
    const Products products(static_cast<int>(state.range(0)));
    const LockType lock = static_cast<LockType>(state.range(1));
    const Query& query = kQueries[state.range(2)];
    const Sum a = walkRecordset(products.connection, query, lock), b = walkApi(products.connection, query);
    if (a.ids != b.ids || a.text != b.text || a.prices != b.prices) {
        state.SkipWithError("the two walks read different rows");
        return;
    }
    state.counters["times_api"] = timedInTurns( // the goal: under 3, the same for 10,000 and 100,000 rows
        state, [&] { benchmark::DoNotOptimize(walkRecordset(products.connection, query, lock)); },
        [&] { benchmark::DoNotOptimize(walkApi(products.connection, query)); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// The lock types the accessors use: optimistic (3, most) and pessimistic (2, the stock tables);
// columns 0: the five fields read, 1: all sixteen.
BENCHMARK(WalkRecordset)
    ->ArgsProduct({{10000, 100000}, {static_cast<int>(LockType::Optimistic), static_cast<int>(LockType::Pessimistic)}, {0, 1}})
    ->ArgNames({"rows", "lock", "columns"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
