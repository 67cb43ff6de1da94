// Walking every chapter of a shaped record set (orders and their lines: the parents, and for
// each of them its ten child rows) beside reading the same rows with one plain join of the
// orders to their lines on the SQLite API itself (one statement prepared for the run, stepped
// through), in the same run. The chapters are found through the child rows grouped once, so the
// ratio stays the same from 1,000 to 10,000 parents.
#include "RawStatement.h"
#include "TimedInTurns.h"
#include "platform/ShapedRecordset.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

namespace {
constexpr int kLinesPerOrder = 10;

struct Orders {
    QTemporaryDir dir;
    Connection connection = std::make_shared<Database>();

    explicit Orders(int orders) {
        const QString file = dir.filePath(QStringLiteral("orders.db"));
        {
            // An empty file of its own: Database opens files, it never makes them.
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            sqlite3_exec(db, "CREATE TABLE GOHU (id INTEGER PRIMARY KEY, NO TEXT, KEHU TEXT);"
                             "CREATE TABLE GOKU (id INTEGER PRIMARY KEY, GOHU_ID INTEGER, XIMU TEXT, SHLI INTEGER, "
                             "JIGE REAL)",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        connection->Open(file);
        connection->BeginTrans();
        for (int o = 1; o <= orders; ++o) {
            connection->Execute(QStringLiteral("INSERT INTO GOHU VALUES (?, ?, ?)"),
                                {o, QStringLiteral("D-%1").arg(o), QStringLiteral("客户 %1").arg(o % 97)});
            for (int l = 0; l < kLinesPerOrder; ++l)
                connection->Execute(QStringLiteral("INSERT INTO GOKU (GOHU_ID, XIMU, SHLI, JIGE) VALUES (?, ?, ?, ?)"),
                                    {o, QStringLiteral("白瓷茶杯 %1").arg(l), l + 1, 12.5 + l});
        }
        connection->CommitTrans();
    }
};

struct Sum {
    qint64 count = 0;
    double amount = 0;
    qsizetype text = 0;
    void add(const QString& order, const QString& item, qint64 pieces, double price) {
        ++count;
        text += order.size() + item.size();
        amount += static_cast<double>(pieces) * price;
    }
};

Sum walkChapters(const Connection& connection) {
    ShapeCommand lines;
    lines.name = QStringLiteral("Cmd_goku");
    lines.sql = QStringLiteral("SELECT * FROM GOKU ORDER BY id");
    lines.relate = {{QStringLiteral("id"), QStringLiteral("GOHU_ID")}};
    ShapeCommand orders;
    orders.name = QStringLiteral("Cmd_gohu");
    orders.sql = QStringLiteral("SELECT * FROM GOHU ORDER BY id");
    orders.children.push_back(lines);

    Sum sum;
    ShapedRecordset rs;
    rs.Open(orders, connection);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString order = rs.value(QStringLiteral("NO")).toString();
        ShapedRecordset chapter = rs.chapter(QStringLiteral("Cmd_goku"));
        for (chapter.MoveFirst(); !chapter.Eof(); chapter.MoveNext())
            sum.add(order, chapter.value(QStringLiteral("XIMU")).toString(), chapter.value(QStringLiteral("SHLI")).toLongLong(),
                    chapter.value(QStringLiteral("JIGE")).toDouble());
    }
    return sum;
}

const char* const kJoin = "SELECT GOHU.NO, GOKU.XIMU, GOKU.SHLI, GOKU.JIGE FROM GOHU JOIN GOKU ON GOKU.GOHU_ID = GOHU.id "
                          "ORDER BY GOHU.id, GOKU.id";

Sum walkJoin(RawStatement& join) {
    Sum sum;
    while (join.next()) sum.add(join.text(0), join.text(1), join.integer(2), join.real(3));
    return sum;
}

// The shaped walk's time over the join's, measured in the same iterations.
void WalkChapters(benchmark::State& state) {
    const Orders orders(static_cast<int>(state.range(0)));
    RawStatement join(orders.connection->handle(), kJoin);
    const Sum a = walkChapters(orders.connection), b = walkJoin(join);
    if (a.count != b.count || a.amount != b.amount || a.text != b.text) {
        state.SkipWithError("the two walks read different rows");
        return;
    }
    state.counters["times_plain"] = timedInTurns( // the goal: the same for 1,000 and 10,000 parents
        state, [&] { benchmark::DoNotOptimize(walkChapters(orders.connection)); },
        [&] { benchmark::DoNotOptimize(walkJoin(join)); });
    state.SetItemsProcessed(state.iterations() * state.range(0) * kLinesPerOrder);
}
} // namespace

BENCHMARK(WalkChapters)->Arg(1000)->Arg(10000)->ArgName("parents")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
