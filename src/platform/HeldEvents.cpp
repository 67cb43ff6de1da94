#include "platform/HeldEvents.h"

#include <QCoreApplication>

HeldEvents::Hold::Hold() { ++holds(); }

HeldEvents::Hold::~Hold() {
    // The last hold ends: what arrived meanwhile goes out, after the code that held returns.
    if (--holds() == 0 && !queue().empty()) schedule();
}

void HeldEvents::post(QObject* receiver, std::function<void()> work) {
    queue().push_back(Event{receiver, std::move(work)});
    if (holds() == 0) schedule();
}

bool HeldEvents::holding() { return holds() > 0; }

qsizetype HeldEvents::waiting() { return qsizetype(queue().size()); }

void HeldEvents::schedule() {
    if (scheduled()) return;
    scheduled() = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { deliver(); }, Qt::QueuedConnection);
}

void HeldEvents::deliver() {
    scheduled() = false;
    // Posted calls run inside a wait too: the end of the hold asks again.
    if (holding()) return;
    const Hold delivering;
    while (!queue().empty()) {
        Event event = std::move(queue().front());
        queue().pop_front();
        if (event.receiver) event.work();
    }
}

std::deque<HeldEvents::Event>& HeldEvents::queue() {
    static std::deque<Event> q;
    return q;
}

int& HeldEvents::holds() {
    static int n = 0;
    return n;
}

bool& HeldEvents::scheduled() {
    static bool s = false;
    return s;
}
