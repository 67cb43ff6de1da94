#pragma once
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// The events of the program's own sockets (PeerSocket) on their way to their handlers: one
// queue for the whole program, delivered in the order the events arrived, one handler at a
// time, always from the event loop and never from inside the socket's own signal. One event is
// delivered per turn of the event loop, so a peer that keeps sending never holds up the user's
// input and the timers for longer than one handler takes.
//
// Nothing is delivered while a hold lives: every wait for a server request holds (WaitScope),
// whichever window started it, and so does every handler while it runs, a message box or a
// request of its own included. What arrives meanwhile waits in the queue and is delivered,
// each event by itself, once the last hold has ended. A handler may therefore start a request:
// no other socket event runs underneath it, and none can close or reuse its socket meanwhile.
class HeldEvents {
public:
    // While one lives, the queue is held.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Queues `work` behind everything queued before it. It runs from the event loop once no
    // hold lives, and not at all when `receiver` is gone by then.
    static void post(QObject* receiver, std::function<void()> work);

    // Delivers now, in the order they arrived, the events waiting for `owner` and for the objects
    // under it, also while a hold lives; the other events keep their places. For an owner that
    // ends and must not lose what arrived for it: its handlers must then run without waiting.
    static void deliverNow(const QObject* owner);

    // Whether a hold lives now.
    static bool holding();
    // The number of events waiting.
    static qsizetype waiting();

private:
    struct Event {
        QPointer<QObject> receiver;
        std::function<void()> work;
    };
    // Asks the event loop to deliver the queue (once: a request already made stands).
    static void schedule();
    static void deliver();

    static std::deque<Event>& queue();
    static int& holds();
    static bool& scheduled();
};
