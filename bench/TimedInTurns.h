#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// The measured work's wall time and the CPU time of the whole process over the compared work's,
// summed over all iterations.
struct TurnRatios {
    double wall = 0;
    double cpu = 0;
};

// Runs two pieces of work once in every iteration of a benchmark: the one measured and the one
// it is compared with. They take turns going first, so that both meet the same caches and the
// same load of the machine. The iteration's time is the measured work's (the benchmark uses
// manual time). Both run once before the first iteration, so that a run of few iterations does
// not count what only the first one pays (memory the process takes from the system once).
// Returns the measured work's times over the other's: wall time, and the CPU time the process
// spent (on all its threads) during each.
template <typename Measured, typename Compared>
TurnRatios timedInTurnsWithCpu(benchmark::State& state, const Measured& measured, const Compared& compared) {
    struct Spent {
        double wall = 0;
        double cpu = 0;
    };
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    auto timed = [&](const auto& work) {
        const double c0 = cpuNow();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        return Spent{std::chrono::duration<double>(t1 - t0).count(), cpuNow() - c0};
    };
    measured();
    compared();
    Spent measuredTotal, comparedTotal;
    bool comparedFirst = true;
    for (auto _ : state) {
        Spent m, c;
        if (comparedFirst) {
            c = timed(compared);
            m = timed(measured);
        } else {
            m = timed(measured);
            c = timed(compared);
        }
        comparedFirst = !comparedFirst;
        measuredTotal.wall += m.wall;
        measuredTotal.cpu += m.cpu;
        comparedTotal.wall += c.wall;
        comparedTotal.cpu += c.cpu;
        state.SetIterationTime(m.wall);
    }
    return {comparedTotal.wall > 0 ? measuredTotal.wall / comparedTotal.wall : 0,
            comparedTotal.cpu > 0 ? measuredTotal.cpu / comparedTotal.cpu : 0};
}

// As timedInTurnsWithCpu: the measured work's wall time over the compared work's.
template <typename Measured, typename Compared>
double timedInTurns(benchmark::State& state, const Measured& measured, const Compared& compared) {
    return timedInTurnsWithCpu(state, measured, compared).wall;
}
