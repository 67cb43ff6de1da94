#include "platform/WaitScope.h"

#include "platform/OutsideCloseFilter.h"

#include <QCoreApplication>
#include <QThread>

#include <future>

namespace {
OutsideCloseFilter& filter() {
    static OutsideCloseFilter f;
    return f;
}
} // namespace

WaitScope::WaitScope() {
    if (depth()++ == 0) QCoreApplication::instance()->installEventFilter(&filter());
}

WaitScope::~WaitScope() {
    if (--depth() == 0) QCoreApplication::instance()->removeEventFilter(&filter());
}

int& WaitScope::depth() {
    static int d = 0;
    return d;
}

void WaitScope::keepWindowsAlive() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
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
