// A library loaded at run time with thread-local storage of its own, as Qt's plugins load libjpeg,
// libcups and GLib: one pointer (8 bytes, as small as libjpeg's), which glibc allocates for each
// thread on the thread's first use.
namespace {
thread_local void* held = nullptr;
} // namespace

// The calling thread's slot; the first call on a thread allocates the thread's block.
extern "C" __attribute__((visibility("default"))) void** threadLocalProbeSlot() { return &held; }
