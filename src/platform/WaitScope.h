#pragma once
#include "platform/HeldEvents.h"

// The time of one wait for a transfer on the thread of the application's event loop. Waits can
// nest; while any lasts, the application refuses a window's close from outside (OutsideCloseFilter),
// and the events of the program's sockets are held (HeldEvents) until the last wait has ended.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    static int& depth();

    const HeldEvents::Hold sockets_;
};
