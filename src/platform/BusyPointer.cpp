#include "platform/BusyPointer.h"

namespace {
BusyPointer::Hook& installed() {
    static BusyPointer::Hook h;
    return h;
}
} // namespace

void BusyPointer::setHook(Hook h) { installed() = std::move(h); }

BusyPointer::Hook BusyPointer::hook() { return installed(); }

BusyPointer::BusyPointer(QObject* window) : window_(window) {
    if (installed() && window_) installed()(window_, true);
}

BusyPointer::~BusyPointer() {
    // The window may have been closed while the request ran.
    if (installed() && window_) installed()(window_, false);
}
