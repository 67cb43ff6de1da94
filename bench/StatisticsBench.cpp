// The order statistics by category and the detail list over 10,000 and 100,000 order lines:
// building the command, opening it and walking every chapter with the sums of its lines (what
// the reports print in their footers), beside the same sums done plainly on the SQLite API
// itself in the same run: the lines of the same join read by one statement prepared for the
// run, their figures added up by group in a hash. The chapters are grouped once when the
// command opens, so the ratio stays the same from 10,000 to 100,000 lines.
#include "RawStatement.h"
#include "TimedInTurns.h"
#include "platform/Database.h"
#include "platform/DatabaseSchema.h"
#include "platform/ShapedRecordset.h"
#include "search/BuildStatisticsCommand.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <vector>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif

namespace {
constexpr qint64 Own = 7;
constexpr int LinesPerOrder = 10;
using Kind = StatisticsChoices::Kind;

// `lines` order lines of enterprise 7's purchases: 30 suppliers, 20 categories, 500 products,
// one line in eight a return.
struct LocalOrders {
    QTemporaryDir dir;
    Connection connection = std::make_shared<Database>();

    explicit LocalOrders(int lines) {
        const QString file = dir.filePath(QStringLiteral("data.mdb"));
        DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).apply(file);
        connection->Open(file);
        connection->BeginTrans();
        for (int o = 1; o <= lines / LinesPerOrder; ++o) {
            const int supplier = o % 30;
            connection->Execute(QStringLiteral("INSERT INTO GOHU (id, gosh_id, gosh, kehu_id, kehu, GOHU_NO, GHRQ) "
                                               "VALUES (?, ?, ?, ?, '本店', ?, ?)"),
                                {o, 100 + supplier, QStringLiteral("供应商 %1").arg(supplier), Own,
                                 QStringLiteral("J-%1").arg(o), QDate(2002, 1, 1).addDays(o % 365).toString(Qt::ISODate)});
            for (int l = 0; l < LinesPerOrder; ++l) {
                const int product = (o * 7 + l * 13) % 500;
                const double quantity = (o + l) % 8 == 0 ? -2 : 1 + l;
                connection->Execute(
                    QStringLiteral("INSERT INTO GOKU (GOHU_ID, LEBI, XIMU_ID, XIMU, SHLI, JIGE, JINE, YNSH, BAXI, LING) "
                                   "VALUES (?, ?, ?, ?, ?, 12.5, ?, ?, 0, ?)"),
                    {o, QStringLiteral("类别 %1").arg(product % 20), product, QStringLiteral("商品 %1").arg(product),
                     quantity, quantity * 12.5, quantity * 11.25, quantity});
            }
        }
        connection->CommitTrans();
    }
};

// The sums of the six figures the grouped reports print (the detail list has no return
// columns: its three figures and zeros), and how many groups of lines carried them.
struct Sums {
    std::array<double, 6> figures{};
    qint64 groups = 0;
};

const QStringList Figures = {QStringLiteral("SHLI"), QStringLiteral("JINE"), QStringLiteral("YNSH"),
                             QStringLiteral("thsl"), QStringLiteral("thje"), QStringLiteral("thys")};

// The levels of a kind's command, top first.
QStringList levelsOf(Kind kind) {
    return kind == Kind::ByCategory ? QStringList{"Cmd_goku_lebi", "Cmd_goku_lebi_ximu", "Cmd_goku_lebi_ximu_goku"}
                                    : QStringList{"Cmd_Ximu_R", "Cmd_ximu_goku"};
}

// A figure the lines' level carries: its column and its place among the six sums.
struct Figure {
    QString column;
    size_t sum = 0;
};

// The figures among the columns of a chapter of lines, decided once for the chapter as a report
// binds its controls when it starts a section (the detail list carries three of the six).
std::vector<Figure> figuresOf(const QStringList& columns) {
    std::vector<Figure> figures;
    for (size_t i = 0; i < 6; ++i)
        for (const QString& column : columns)
            if (column.compare(Figures[static_cast<int>(i)], Qt::CaseInsensitive) == 0) figures.push_back({column, i});
    return figures;
}

// Sums every chapter below the current level, and adds each group's sums to the total.
std::array<double, 6> walk(ShapedRecordset rows, const QStringList& levels, int depth, Sums& total) {
    std::array<double, 6> sums{};
    if (depth + 1 == levels.size()) {
        const std::vector<Figure> figures = figuresOf(rows.fieldNames());
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            for (const Figure& figure : figures) sums[figure.sum] += rows.value(figure.column).toDouble();
        return sums;
    }
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const std::array<double, 6> group = walk(rows.chapter(levels[depth + 1]), levels, depth + 1, total);
        if (depth + 2 == levels.size()) ++total.groups; // a group of lines
        for (size_t i = 0; i < 6; ++i) sums[i] += group[i];
    }
    return sums;
}

// The statistics of a kind, opened and walked, the lines' figures summed.
Sums statistics(const Connection& connection, Kind kind) {
    StatisticsChoices choices;
    choices.OwnId = Own;
    ShapedRecordset top;
    top.Open(BuildStatisticsCommand(choices, kind), connection);
    Sums total;
    total.figures = walk(top, levelsOf(kind), 0, total);
    return total;
}

// A group of lines: by category, the category, the supplier and the product; in the detail
// list, the supplier and the product.
struct Group {
    QString category;
    qint64 supplier = 0;
    qint64 product = 0;
    QString name;
    bool operator==(const Group& other) const {
        return supplier == other.supplier && product == other.product && category == other.category && name == other.name;
    }
};

size_t qHash(const Group& group, size_t seed = 0) {
    return qHashMulti(seed, group.category, group.supplier, group.product, group.name);
}

// The same sums done plainly: the lines of the same join read by one statement prepared for
// the run (its one parameter the own enterprise), their figures added up by group in a hash.
class PlainSums {
public:
    PlainSums(sqlite3* db, Kind kind)
        : returns_(kind == Kind::ByCategory),
          lines_(db, QStringLiteral("SELECT %1, GOHU.GOSH_ID, GOKU.XIMU_ID, GOKU.XIMU, GOKU.SHLI, GOKU.JINE, GOKU.YNSH "
                                    "FROM GOHU, GOKU WHERE GOHU.id=GOKU.GOHU_ID AND GOHU.kehu_id=?")
                         .arg(returns_ ? QStringLiteral("GOKU.LEBI") : QStringLiteral("''"))
                         .toUtf8()
                         .constData()) {}

    Sums operator()() {
        QHash<Group, std::array<double, 6>> groups;
        lines_.bind(1, Own);
        while (lines_.next()) {
            std::array<double, 6>& sums = groups[{lines_.text(0), lines_.integer(1), lines_.integer(2), lines_.text(3)}];
            const double pieces = lines_.real(4), amount = lines_.real(5), due = lines_.real(6);
            sums[0] += pieces;
            sums[1] += amount;
            sums[2] += due;
            if (returns_ && pieces < 0) { // the detail list has no return columns
                sums[3] += pieces;
                sums[4] += amount;
                sums[5] += due;
            }
        }
        Sums total;
        for (const std::array<double, 6>& sums : std::as_const(groups)) {
            ++total.groups;
            for (size_t i = 0; i < 6; ++i) total.figures[i] += sums[i];
        }
        return total;
    }

private:
    bool returns_;
    RawStatement lines_;
};

void Statistics(benchmark::State& state) {
    const LocalOrders orders(static_cast<int>(state.range(1)));
    const Kind kind = state.range(0) == 0 ? Kind::ByCategory : Kind::Detail;
    PlainSums plain(orders.connection->handle(), kind);
    const Sums walked = statistics(orders.connection, kind), summed = plain();
    if (walked.groups != summed.groups) {
        state.SkipWithError("the walk and the plain sums give different groups");
        return;
    }
    for (size_t i = 0; i < 6; ++i)
        if (std::abs(walked.figures[i] - summed.figures[i]) > 1e-6) {
            state.SkipWithError("the walk and the plain sums give different sums");
            return;
        }
    state.counters["times_floor"] = timedInTurns( // the goal: flat from 10,000 to 100,000 lines
        state, [&] { benchmark::DoNotOptimize(statistics(orders.connection, kind)); },
        [&] { benchmark::DoNotOptimize(plain()); });
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
} // namespace

// kind 0: by category (three levels), kind 1: the detail list (two levels).
BENCHMARK(Statistics)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->ArgNames({"kind", "lines"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
