// Reading a table reply (ParseResponse + GetARRAY) beside one linear scan of the same text for
// "<td", the floor any parser must pay. The parser must stay linear in the reply's length, on
// plain cells (read as spans of the reply) and on cells as the data pages write them: text with
// tags, line breaks as "<br>", "&lt;"/"&gt;" and blanks around (read as copies).
#include "ScanFloor.h"
#include "TimedInTurns.h"
#include "core/net/GetHtml.h"

#include <benchmark/benchmark.h>

namespace {
QString plainRow(int r) {
    QString row = QStringLiteral("<tr>");
    for (int c = 0; c < 8; ++c) row += QStringLiteral("<td>cell %1-%2</td>").arg(r).arg(c);
    return row + QStringLiteral("</tr>\n");
}

// A product row as a data page writes it: an id, a number and a name with blanks around, a name
// with a bold tag, an introduction of two lines with an entity, a price, a tick, an address.
QString realisticRow(int r) {
    return QStringLiteral("<tr><td align=right>%1</td>"
                          "<td> P-%1 </td>"
                          "<td align=left> 茶杯 <b>新品</b> %1 </td>"
                          "<td>景德镇白瓷茶杯，容量 200 毫升<br>可用洗碗机 &lt;不可微波&gt;<BR />包邮</td>"
                          "<td> 12.50 </td>"
                          "<td>True</td>"
                          "<td><a href='ximu.asp?id=%1'>详情</a></td>"
                          "<td>x &gt; y</td></tr>\n")
        .arg(r);
}

QString makeReply(int rows, QString (*row)(int)) {
    QString reply = QStringLiteral("<html><body><table border=1>\n");
    reply.reserve(rows * 200);
    for (int r = 0; r < rows; ++r) reply += row(r);
    reply += QStringLiteral("</table></body></html>");
    return reply;
}

// The parser's time over the floor's, measured in the same iterations.
void parse(benchmark::State& state, QString (*row)(int)) {
    const QString reply = makeReply(static_cast<int>(state.range(0)), row);
    state.counters["times_floor"] = timedInTurns( // the goal: under 5
        state,
        [&] {
            GetHtml html;
            ResponseText = html.ParseResponse(reply);
            ReplyGrid grid = html.GetARRAY(8);
            benchmark::DoNotOptimize(grid);
        },
        [&] { benchmark::DoNotOptimize(scanForCells(reply)); });
    state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}

void ParseReply(benchmark::State& state) { parse(state, plainRow); }
void ParseRealisticReply(benchmark::State& state) { parse(state, realisticRow); }

void ScanFloor(benchmark::State& state) {
    const QString reply = makeReply(static_cast<int>(state.range(0)), plainRow);
    for (auto _ : state) benchmark::DoNotOptimize(scanForCells(reply));
    state.SetBytesProcessed(state.iterations() * reply.size() * 2);
}
} // namespace

BENCHMARK(ParseReply)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRealisticReply)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScanFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
