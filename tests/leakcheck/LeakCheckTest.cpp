// The leak check at the end of every test process scans the thread-local storage of libraries
// loaded at run time, wherever glibc has put it, without failing the process.
#include <gtest/gtest.h>

#include <QLibrary>

#include <cstdint>
#include <cstdlib>

namespace {
// Small blocks made to move the allocator to a place; kept, so they are no leaks.
void* kept[8192];
} // namespace

// glibc allocates a library's thread-local block with malloc; the leak check of GCC 12 took a block
// that starts 16 bytes after a page boundary for one of glibc 2.19, read a range out of the
// allocator's header in front of it and crashed while scanning it, after the tests had passed
// (libjpeg's block, as a PDF with a picture loads it, did so on some machines every time).
TEST(LeakCheckTest, AThreadLocalBlockSixteenBytesAfterAPageBoundaryIsScannedWithoutAFailure) {
    QLibrary probe(QStringLiteral(HEMUSHOP_THREAD_LOCAL_PROBE));
    ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
    using Slot = void** (*)();
    const auto slot = reinterpret_cast<Slot>(probe.resolve("threadLocalProbeSlot"));
    ASSERT_NE(slot, nullptr);
    // Blocks of the thread-local block's size, until the allocator hands them out evenly spaced and
    // the next one starts 16 bytes after a page boundary.
    constexpr std::uintptr_t Page = 4096;
    constexpr std::size_t BlockSize = sizeof(void*);
    bool placed = false;
    for (std::size_t i = 0; i < std::size(kept) && !placed; ++i) {
        kept[i] = std::malloc(BlockSize);
        if (i < 2) continue;
        const auto last = reinterpret_cast<std::uintptr_t>(kept[i]);
        const auto before = reinterpret_cast<std::uintptr_t>(kept[i - 1]);
        const auto step = last - before;
        placed = last > before && step == before - reinterpret_cast<std::uintptr_t>(kept[i - 2]) &&
                 (last + step) % Page == 16;
    }
    ASSERT_TRUE(placed);
    // The main thread's first use: its block is the next allocation of that size.
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot()) % Page, 16u);
    // The library stays loaded, and the block allocated, until the process ends and is checked.
}
