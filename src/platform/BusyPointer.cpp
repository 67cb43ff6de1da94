#include "platform/BusyPointer.h"

namespace {
BusyPointer::Hook& hook() {
    static BusyPointer::Hook h;
    return h;
}
} // namespace

void BusyPointer::setHook(Hook h) { hook() = std::move(h); }

BusyPointer::BusyPointer(QObject* window) : window_(window) {
    if (hook() && window_) hook()(window_, true);
}

BusyPointer::~BusyPointer() {
    // The window may have been closed while the request ran.
    if (hook() && window_) hook()(window_, false);
}
