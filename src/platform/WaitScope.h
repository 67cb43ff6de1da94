#pragma once

// The time of one wait for a transfer on the thread of the application's event loop. Waits can
// nest; while any lasts, the application refuses a window's close from outside (OutsideCloseFilter).
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    static int& depth();
};
