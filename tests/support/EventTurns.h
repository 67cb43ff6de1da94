#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Counts the turns of the program's event loop from start() on: a queued call runs in every turn
// of event processing and queues the next (Qt runs a call queued during a turn in the next one).
// A wait that keeps the windows painting turns every few milliseconds; a call that blocks the
// thread makes no turn at all until it returns. With a window, every turn also asks the window
// to repaint, and its paints are counted.
class EventTurns {
public:
    explicit EventTurns(QWidget* window = nullptr) : window_(window) {}
    ~EventTurns() { stop(); }
    EventTurns(const EventTurns&) = delete;
    EventTurns& operator=(const EventTurns&) = delete;

    // Counts anew from zero.
    void start() {
        stop();
        state_ = std::make_shared<State>();
        state_->window = window_;
        if (window_) window_->installEventFilter(state_.get());
        post(state_);
    }
    void stop() {
        if (!state_) return;
        state_->running = false;
        turns_ = state_->turns;
        paints_ = state_->paints;
        if (state_->window) state_->window->removeEventFilter(state_.get());
        state_.reset();
    }
    // `then` runs once, in the first turn by which `turns` turns and (with a window) as many
    // paints have been counted since start().
    void whenReached(int turns, std::function<void()> then) {
        if (!state_) return;
        state_->target = turns;
        state_->then = std::move(then);
    }
    int turns() const { return state_ ? state_->turns : turns_; }
    int paints() const { return state_ ? state_->paints : paints_; }

private:
    struct State : QObject {
        QPointer<QWidget> window;
        bool running = true;
        int turns = 0;
        int paints = 0;
        int target = 0;
        std::function<void()> then;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    };
    static void post(const std::shared_ptr<State>& s) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [s] { turn(s); }, Qt::QueuedConnection);
    }
    static void turn(const std::shared_ptr<State>& s) {
        if (!s->running) return;
        ++s->turns;
        if (s->window) s->window->update();
        const bool reached = s->then && s->turns >= s->target && (!s->window || s->paints >= s->target);
        post(s);
        if (reached) std::exchange(s->then, {})();
    }

    QPointer<QWidget> window_;
    std::shared_ptr<State> state_;
    int turns_ = 0;
    int paints_ = 0;
};

// Runs `then` once the program has turned its event loop `turns` more times (each turn runs one
// queued call, which queues the next).
inline void afterTurns(int turns, std::function<void()> then) {
    if (turns <= 0) return then();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [turns, then = std::move(then)]() mutable { afterTurns(turns - 1, std::move(then)); }, Qt::QueuedConnection);
}
