#pragma once
// The floor any reader of a reply pays: one linear scan of the text for "<td". Benchmarks
// report their own time as a ratio to it, measured on the same text in the same run.
#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <chrono>

inline qsizetype scanForCells(const QString& reply) {
    qsizetype count = 0;
    for (qsizetype at = reply.indexOf(QLatin1String("<td")); at >= 0; at = reply.indexOf(QLatin1String("<td"), at + 3))
        ++count;
    return count;
}

// Seconds per run of the floor scan over the text, the best of a few runs.
inline double floorSeconds(const QString& reply) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scanForCells(reply));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
