#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

// The measured work's wall time and the CPU time of the whole process over the compared work's,
// summed over all iterations.
struct TurnRatios {
    double wall = 0;
    double cpu = 0;
};

// Untimed steps around every run of either work: `before` readies what the run is to work on,
// `after` checks what it left and returns an empty text when that is right, otherwise what is
// wrong (the benchmark then stops with that error). These do nothing.
struct NothingAround {
    void before() const {}
    std::string after() const { return {}; }
};

// Runs two pieces of work once in every iteration of a benchmark: the one measured and the one
// it is compared with. They take turns going first, so that both meet the same caches and the
// same load of the machine. The iteration's time is the measured work's (the benchmark uses
// manual time). Both run once before the first iteration, so that a run of few iterations does
// not count what only the first one pays (memory the process takes from the system once).
// `around` is run before and after every run of either, those before the first iteration
// included, outside the timing. Returns the measured work's times over the other's: wall time,
// and the CPU time the process spent (on all its threads) during each.
template <typename Measured, typename Compared, typename Around = NothingAround>
TurnRatios timedInTurnsWithCpu(benchmark::State& state, const Measured& measured, const Compared& compared,
                               const Around& around = {}) {
    struct Spent {
        double wall = 0;
        double cpu = 0;
    };
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    std::string failure;
    auto timed = [&](const auto& work) {
        around.before();
        const double c0 = cpuNow();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        const Spent spent{std::chrono::duration<double>(t1 - t0).count(), cpuNow() - c0};
        if (failure.empty()) failure = around.after();
        return spent;
    };
    timed(measured);
    timed(compared);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str()); // the iterations are then not run
        return {};
    }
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
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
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
template <typename Measured, typename Compared, typename Around = NothingAround>
double timedInTurns(benchmark::State& state, const Measured& measured, const Compared& compared,
                    const Around& around = {}) {
    return timedInTurnsWithCpu(state, measured, compared, around).wall;
}
