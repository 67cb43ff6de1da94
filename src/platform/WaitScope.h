#pragma once
#include "platform/HeldEvents.h"

#include <chrono>
#include <functional>

// The time of one wait for a transfer on the thread of the application's event loop. Waits can
// nest; while any lasts, the application holds a window's close from outside (OutsideCloseFilter),
// and the events of the program's sockets are held (HeldEvents) until the last wait has ended.
// When the last wait ends, the closes held meanwhile go back to their windows, and the input
// the user gave meanwhile is handed to the program at the next turn of event processing.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // How long a wait sleeps between two turns of event processing.
    static constexpr std::chrono::milliseconds EventSlice{10};

    // One turn of event processing during a wait: the windows repaint. User input is held until
    // the wait ends, and so are the timers: nothing the user or a timer starts (another request
    // above all) runs in the middle of a transfer. Posted events still arrive: queued calls and
    // zero-delay single shots (which Qt posts) run during the wait.
    static void keepWindowsAlive();

    // Hands the program, now, the input held during the waits that have ended: the user's clicks
    // and keys, the window manager's closes. One turn of event processing of every kind; a
    // window that must answer such input before it goes on (a close during its work) calls it
    // between two transfers.
    static void takeHeldInput();

    // True on the thread of the application's event loop, whose windows must not freeze.
    static bool onEventThread();

    // Runs `work` to its end. On the thread of the application's event loop it runs on a thread
    // of its own while this thread goes on repainting (as above, inside a WaitScope); on any other
    // thread it runs right there. An exception of `work` is raised here.
    static void runAside(const std::function<void()>& work);

private:
    static int& depth();

    const HeldEvents::Hold sockets_;
};
