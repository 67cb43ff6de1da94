// The information view's cut and read of an outside page (the table after the anchor, read
// into a grid) beside one linear scan of the same page for "<td", the floor any reader pays.
// The cut and read must stay linear in the page's length. The two take turns in the same
// iterations; measured on a busy 8-core machine, the ratio is about 2.4 to 3.6 for pages of
// 1000, 10000 and 100000 rows (15 million characters).
#include "ScanFloor.h"
#include "TimedInTurns.h"
#include "content/PageTable.h"

#include <benchmark/benchmark.h>

namespace {
// A page as the outside sites write one: a menu table before the anchor, the table of `rows`
// rows of four cells with some markup after it, and a footer table.
QString makePage(int rows) {
    QString page = QStringLiteral("<html><head><title>行情</title></head><body>\n"
                                  "<table class=menu><tr><td><a href='/'>首页</a></td><td>新闻</td></tr></table>\n"
                                  "<h2>今日行情</h2>\n<table border=1 cellpadding=2>\n");
    page.reserve(rows * 150);
    for (int r = 0; r < rows; ++r)
        page += QStringLiteral("<tr><td><a href='item%1.htm'>品名 %1</a></td><td align=right>%2</td>"
                               "<td><b>公斤</b></td><td>2024-05-%3</td></tr>\n")
                    .arg(r)
                    .arg(1.5 + r % 100)
                    .arg(1 + r % 28);
    page += QStringLiteral("</table>\n<table class=footer><tr><td>版权所有</td></tr></table></body></html>");
    return page;
}

void CutAndReadPage(benchmark::State& state) {
    const QString page = makePage(static_cast<int>(state.range(0)));
    const QString anchor = QStringLiteral("今日行情");
    if (PageTable::Read(page, anchor, 1, 4).rowBound() != state.range(0)) {
        state.SkipWithError("the cut did not give every row");
        return;
    }
    // The cut and read's time over the scan's, measured in the same iterations.
    state.counters["times_floor"] = timedInTurns(
        state,
        [&] {
            ReplyGrid grid = PageTable::Read(page, anchor, 1, 4);
            benchmark::DoNotOptimize(grid);
        },
        [&] { benchmark::DoNotOptimize(scanForCells(page)); });
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
} // namespace

BENCHMARK(CutAndReadPage)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
