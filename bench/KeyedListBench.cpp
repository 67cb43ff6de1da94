// Filling a keyed list (each key looked up before its row is added, a tick set on each row)
// beside inserting the same rows into a plain tree widget, the two taking turns in the same
// iterations. The fill must stay linear in the rows: its time over the plain insertion
// ("times_plain") stays flat from 1,000 to 20,000 rows.
#include "TimedInTurns.h"
#include "platform/KeyedListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {
struct Row {
    QString key;
    QStringList texts;
    bool ticked;
};

QList<Row> makeRows(int count) {
    QList<Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({QString::number(i + 1) + QStringLiteral(" ID"),
                     {QStringLiteral("商品%1").arg(i), QString::number(i % 97)}, i % 3 == 0});
    return rows;
}

void fillKeyed(KeyedListView& list, const QList<Row>& rows) {
    list.setColumns({QStringLiteral("商品名称"), QStringLiteral("浏览")});
    list.setCheckBoxes(true);
    for (const Row& r : rows) list.setChecked(list.addItem(r.key, r.texts), r.ticked);
}

void fillPlain(QTreeWidget& tree, const QList<Row>& rows) {
    tree.setColumnCount(2);
    tree.setHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("浏览")});
    for (const Row& r : rows) {
        auto* item = new QTreeWidgetItem(r.texts);
        item->setData(0, KeyedItems::KeyRole, r.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.ticked ? Qt::Checked : Qt::Unchecked);
        tree.addTopLevelItem(item);
    }
}

// Every row's key, texts and tick, as the list shows them.
QStringList shown(const QTreeWidget& tree) {
    QStringList rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        rows << KeyedItems::key(item) + QLatin1Char('|') + item->text(0) + QLatin1Char('|') + item->text(1) +
                    QLatin1Char('|') + QString::number(item->checkState(0)) + QLatin1Char('|') +
                    QString::number(int(item->flags() & Qt::ItemIsUserCheckable));
    }
    return rows;
}

void FillKeyedList(benchmark::State& state) {
    const QList<Row> rows = makeRows(static_cast<int>(state.range(0)));
    {
        KeyedListView list;
        QTreeWidget tree;
        fillKeyed(list, rows);
        fillPlain(tree, rows);
        if (shown(list) != shown(tree)) {
            state.SkipWithError("the keyed list and the plain tree show different rows");
            return;
        }
    }
    state.counters["times_plain"] = timedInTurns( // the goal: flat from 1,000 to 20,000 rows
        state,
        [&] {
            KeyedListView list;
            fillKeyed(list, rows);
            benchmark::DoNotOptimize(list.count());
        },
        [&] {
            QTreeWidget tree;
            fillPlain(tree, rows);
            benchmark::DoNotOptimize(tree.topLevelItemCount());
        });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FillPlainTree(benchmark::State& state) {
    const QList<Row> rows = makeRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTreeWidget tree;
        fillPlain(tree, rows);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(FillKeyedList)->Arg(1000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FillPlainTree)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The lists are widgets: they need the application object, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
