#include "platform/HeldEvents.h"

#include <QCoreApplication>

#include <algorithm>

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
    // Asked for in two steps: the first call only asks for the second, so one whole turn of the
    // event loop, with the input and the timers that are due, passes between two handlers. (A
    // handler that waits runs an event loop of its own, and the event loop may drop what its
    // own turn had still to do after such a handler.)
    QCoreApplication* app = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        app, [app] { QMetaObject::invokeMethod(app, [] { deliver(); }, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void HeldEvents::deliverNow(const QObject* owner) {
    const auto under = [owner](const QObject* object) {
        for (; object; object = object->parent())
            if (object == owner) return true;
        return false;
    };
    // Searched anew after each event: a handler may queue more for the owner, or drop some.
    for (;;) {
        auto it = std::find_if(queue().begin(), queue().end(), [&](const Event& e) { return under(e.receiver); });
        if (it == queue().end()) return;
        Event event = std::move(*it);
        queue().erase(it);
        const Hold delivering;
        if (event.receiver) event.work();
    }
}

void HeldEvents::deliver() {
    scheduled() = false;
    // Posted calls run inside a wait too: the end of the hold asks again.
    if (holding()) return;
    // One event per turn of the event loop: the user's input and the timers have their turn
    // between two handlers, however many events wait and however long each handler's own
    // request takes. The end of the hold asks for the next turn.
    while (!queue().empty()) {
        Event event = std::move(queue().front());
        queue().pop_front();
        if (!event.receiver) continue; // dropped: no handler runs, no turn is taken
        const Hold delivering;
        event.work();
        return;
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
