// Reading a table reply (ParseResponse + GetARRAY) beside one linear scan of the same text for
// "<td", the floor any parser must pay. The parser must stay linear in the reply's length.
#include "core/net/GetHtml.h"
#include "ScanFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
QString makeReply(int rows) {
    QString reply = QStringLiteral("<html><body><table border=1>\n");
    reply.reserve(rows * 140);
    for (int r = 0; r < rows; ++r) {
        reply += QStringLiteral("<tr>");
        for (int c = 0; c < 8; ++c) reply += QStringLiteral("<td>cell %1-%2</td>").arg(r).arg(c);
        reply += QStringLiteral("</tr>\n");
    }
    reply += QStringLiteral("</table></body></html>");
    return reply;
}

void ParseReply(benchmark::State& state) {
    const QString reply = makeReply(static_cast<int>(state.range(0)));
    const double floor = floorSeconds(reply);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GetHtml html;
        ResponseText = html.ParseResponse(reply);
        ReplyGrid grid = html.GetARRAY(8);
        benchmark::DoNotOptimize(grid);
    }
    const double perRun = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                          static_cast<double>(state.iterations());
    state.counters["times_floor"] = perRun / floor; // the goal: at most 5
    state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}

void ScanFloor(benchmark::State& state) {
    const QString reply = makeReply(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scanForCells(reply));
    state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}
} // namespace

BENCHMARK(ParseReply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
