#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <memory>

// Measures how long the program goes without processing events: from start() to stop() it keeps
// one queued call posted, which each turn of event processing runs (and which posts the next);
// longestMs() is the longest time between two of them, or between start() or stop() and the
// nearest. A wait that keeps the windows painting runs one every few milliseconds; a call that
// blocks the thread shows as a stretch as long as itself.
class EventGapMeter {
public:
    void start() {
        state_ = std::make_shared<State>();
        state_->clock.start();
        post(state_);
    }
    // Takes the last stretch into account and ends the ticks.
    void stop() {
        if (!state_) return;
        state_->mark();
        state_->running = false;
        state_.reset();
    }
    // Recorded, never bounded: a machine busy with other work stretches a turn as it likes.
    qint64 longestMs() const { return longest_ ? *longest_ : 0; }
    int turns() const { return turns_ ? *turns_ : 0; }

    EventGapMeter() : longest_(std::make_shared<qint64>(0)), turns_(std::make_shared<int>(0)) {}

private:
    struct State {
        QElapsedTimer clock;
        qint64 last = 0;
        bool running = true;
        std::shared_ptr<qint64> longest;
        std::shared_ptr<int> turns;
        void mark() {
            const qint64 now = clock.elapsed();
            *longest = std::max(*longest, now - last);
            last = now;
        }
    };
    void post(const std::shared_ptr<State>& s) {
        s->longest = longest_;
        s->turns = turns_;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [s] { tick(s); }, Qt::QueuedConnection);
    }
    static void tick(const std::shared_ptr<State>& s) {
        if (!s->running) return;
        s->mark();
        ++*s->turns;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [s] { tick(s); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> state_;
    std::shared_ptr<qint64> longest_;
    std::shared_ptr<int> turns_;
};
