#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

// Holds a window's close that reaches the window as a spontaneous close event while a transfer
// is waited for. The window manager's close (its close box) is input, which the wait leaves in
// the window system's queue anyway; but a top-level window's close() goes the window system's
// way at once, so a close asked by something that runs during the wait (a queued call) would
// reach the window in the middle of the transfer. The filter, installed on the application
// while a transfer is waited for, holds such a close until the wait has ended (release), like
// the input held meanwhile. Child windows in the main window's client area close as ever.
class OutsideCloseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Hands every close held so far back to its window: each is asked again in the next turn of
    // event processing, through the window system's path, as the window manager's close would
    // be then. A window asked more than once hears of it once; a window gone meanwhile, not at
    // all.
    void release();

private:
    // The platform windows (or widgets) the closes were meant for.
    QList<QPointer<QObject>> held_;
};
