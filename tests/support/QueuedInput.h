#pragma once
#include "platform/BusyPointer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Input the user gives while a request runs. A request holds the program's one thread, so the
// window system keeps the user's clicks until the request has ended and the program handles
// events again; postClick queues a click the same way.
inline void postClick(QWidget* target, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, button, button, {}));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, button, {}, {}));
}

// Runs `act` once, when the next request starts (its hourglass goes on), while this object
// lives; the hourglass itself goes on as before.
class WhenNextRequestStarts {
public:
    explicit WhenNextRequestStarts(std::function<void()> act)
        : previous_(BusyPointer::hook()), act_(std::make_shared<std::function<void()>>(std::move(act))) {
        BusyPointer::setHook([previous = previous_, act = act_](QObject* window, bool busy) {
            if (previous) previous(window, busy);
            if (busy && *act) std::exchange(*act, {})();
        });
    }
    ~WhenNextRequestStarts() { BusyPointer::setHook(previous_); }
    WhenNextRequestStarts(const WhenNextRequestStarts&) = delete;
    WhenNextRequestStarts& operator=(const WhenNextRequestStarts&) = delete;

    bool ran() const { return !*act_; }

private:
    BusyPointer::Hook previous_;
    std::shared_ptr<std::function<void()>> act_;
};
