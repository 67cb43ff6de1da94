// The product list written to PDF (the record set opened, bound to the report, every page laid
// out and drawn) beside reading the same rows in the same run: the four fields the list prints
// read from every row of the list's products on the SQLite API itself (one statement prepared
// for the run, stepped through). The report's time is linear in its rows, so the ratio stays the
// same for 1,000 and 10,000 rows.
#include "LocalProducts.h"
#include "RawStatement.h"
#include "TimedInTurns.h"
#include "catalogue/rptXIMU.h"
#include "platform/ShapedRecordset.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {
const QString kList = QStringLiteral("select * from ximu where qiye_id=7");

// The four fields the list prints, of the list's rows.
const char* const kFields = "SELECT XIMU_NO, XIMU, JIGEX, GESH FROM ximu WHERE qiye_id=7";

struct Read {
    qint64 rows = 0;
    qsizetype text = 0;
};

Read readRows(RawStatement& fields) {
    Read read;
    while (fields.next()) {
        ++read.rows;
        read.text += fields.text(0).size() + fields.text(1).size() + fields.text(2).size() + fields.text(3).size();
    }
    return read;
}

bool writeList(const Connection& connection, const QString& pdf) {
    ShapedRecordset rows;
    rows.Open(kList, connection);
    rptXIMU report;
    report.setDataSource(rows);
    return report.writePdf(pdf);
}

void ProductListToPdf(benchmark::State& state) {
    const LocalProducts products(static_cast<int>(state.range(0)));
    const QString pdf = products.dir.filePath(QStringLiteral("list.pdf"));
    if (!writeList(products.connection, pdf)) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    RawStatement fields(products.connection->handle(), kFields);
    if (readRows(fields).rows != state.range(0)) {
        state.SkipWithError("the reading did not read every row of the list");
        return;
    }
    state.counters["times_reading"] = timedInTurns(
        state, [&] { benchmark::DoNotOptimize(writeList(products.connection, pdf)); },
        [&] { benchmark::DoNotOptimize(readRows(fields)); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// Five runs each: a run of 10,000 rows takes about a second, and one run alone is too few to compare.
BENCHMARK(ProductListToPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("rows")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Fonts and pictures need the GUI; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
