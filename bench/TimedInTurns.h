#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

// Runs two pieces of work once in every iteration of a benchmark: the one measured and the one
// it is compared with. They take turns going first, so that both meet the same caches and the
// same load of the machine. The iteration's time is the measured work's (the benchmark uses
// manual time). Both run once before the first iteration, so that a run of few iterations does
// not count what only the first one pays (memory the process takes from the system once).
// Returns the measured work's time over the other's, summed over all iterations.
template <typename Measured, typename Compared>
double timedInTurns(benchmark::State& state, const Measured& measured, const Compared& compared) {
    auto timed = [](const auto& work) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    measured();
    compared();
    double measuredTotal = 0, comparedTotal = 0;
    bool comparedFirst = true;
    for (auto _ : state) {
        double time = 0;
        if (comparedFirst) {
            comparedTotal += timed(compared);
            time = timed(measured);
        } else {
            time = timed(measured);
            comparedTotal += timed(compared);
        }
        comparedFirst = !comparedFirst;
        measuredTotal += time;
        state.SetIterationTime(time);
    }
    return comparedTotal > 0 ? measuredTotal / comparedTotal : 0;
}
