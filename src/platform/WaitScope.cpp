#include "platform/WaitScope.h"

#include "platform/OutsideCloseFilter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <future>

namespace {
OutsideCloseFilter& filter() {
    static OutsideCloseFilter f;
    return f;
}

// Qt's event dispatcher on glib (its default on Linux) takes the window system's events (the
// user's input and the window manager's closes that the platform has queued; on xcb the X
// server's events as well) only in a turn of event processing for which it was woken up, and a
// turn that excludes the user's input uses up the wake-up all the same: input that arrived
// during a wait stays queued after it, through any number of turns, until something else wakes
// the dispatcher. That is mostly the next modal box, which drops input meant for the windows
// below it. Waking the dispatcher makes the next turn take what is queued.
void wakeForQueuedInput() {
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
}
} // namespace

WaitScope::WaitScope() {
    if (depth()++ == 0) QCoreApplication::instance()->installEventFilter(&filter());
}

WaitScope::~WaitScope() {
    if (--depth() != 0) return;
    QCoreApplication::instance()->removeEventFilter(&filter());
    filter().release();
    wakeForQueuedInput();
}

int& WaitScope::depth() {
    static int d = 0;
    return d;
}

void WaitScope::keepWindowsAlive() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void WaitScope::takeHeldInput() {
    wakeForQueuedInput();
    QCoreApplication::processEvents();
}

bool WaitScope::onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void WaitScope::runAside(const std::function<void()>& work) {
    if (!onEventThread()) return work();
    const WaitScope waiting;
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(EventSlice) != std::future_status::ready) keepWindowsAlive();
    done.get();
}
