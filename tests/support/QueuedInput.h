#pragma once
#include "platform/BusyPointer.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Input the user gives while a request runs. A request holds the user's input and the timers
// until it has ended (the windows only repaint meanwhile); the click comes when the program
// handles events again. postClick queues a click the same way: on a timer, which the request
// holds like the input.
inline void postClick(QWidget* target, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    // A timer of no interval is due at once: it fires at the first events handled after the
    // request (QTimer::singleShot(0) would post an event, which a request does not hold).
    auto* timer = new QTimer(target);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, target, [timer, target, at, button] {
        timer->deleteLater();
        QTest::mouseClick(target, button, {}, at);
    });
    timer->start();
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
