// Walking every chapter of a shaped record set (orders and their lines: the parents, and for
// each of them its ten child rows) beside the same walk done plainly on the SQLite API itself,
// in the same run: the lines and the orders each read by one statement prepared for the run,
// the lines kept by their order's id, then every order walked with its lines. The chapters are
// found through the child rows grouped once, so the ratio stays the same from 1,000 to 10,000
// parents.
#include "RawStatement.h"
#include "TimedInTurns.h"
#include "platform/ShapedRecordset.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <unordered_map>
#include <vector>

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

// The same walk done plainly: the lines read once and kept by their order's id, then the orders
// read in their order, each with its lines.
class PlainWalk {
public:
    explicit PlainWalk(sqlite3* db)
        : orders_(db, "SELECT id, NO FROM GOHU ORDER BY id"), lines_(db, "SELECT GOHU_ID, XIMU, SHLI, JIGE FROM GOKU ORDER BY id") {}

    Sum operator()() {
        struct Line {
            QString item;
            qint64 pieces;
            double price;
        };
        std::unordered_map<sqlite3_int64, std::vector<Line>> linesOf;
        while (lines_.next()) linesOf[lines_.integer(0)].push_back({lines_.text(1), lines_.integer(2), lines_.real(3)});
        Sum sum;
        while (orders_.next()) {
            const auto lines = linesOf.find(orders_.integer(0));
            if (lines == linesOf.end()) continue;
            const QString order = orders_.text(1);
            for (const Line& line : lines->second) sum.add(order, line.item, line.pieces, line.price);
        }
        return sum;
    }

private:
    RawStatement orders_, lines_;
};

// The shaped walk's time over the plain one's, measured in the same iterations.
void WalkChapters(benchmark::State& state) {
    const Orders orders(static_cast<int>(state.range(0)));
    PlainWalk plain(orders.connection->handle());
    const Sum a = walkChapters(orders.connection), b = plain();
    if (a.count != b.count || a.amount != b.amount || a.text != b.text) {
        state.SkipWithError("the two walks read different rows");
        return;
    }
    state.counters["times_plain"] = timedInTurns( // the goal: the same for 1,000 and 10,000 parents
        state, [&] { benchmark::DoNotOptimize(walkChapters(orders.connection)); },
        [&] { benchmark::DoNotOptimize(plain()); });
    state.SetItemsProcessed(state.iterations() * state.range(0) * kLinesPerOrder);
}
} // namespace

BENCHMARK(WalkChapters)->Arg(1000)->Arg(10000)->ArgName("parents")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
