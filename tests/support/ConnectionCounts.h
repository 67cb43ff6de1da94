#pragma once
#include <atomic>

// The TCP connections a test server accepted and those it has closed again. Lock-free atomics,
// so the counts may also live in memory shared with another process.
struct ConnectionCounts {
    std::atomic<int> accepted{0};
    std::atomic<int> closed{0};
};
