#include "platform/OutsideCloseFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <utility>

bool OutsideCloseFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || !event->spontaneous()) return false;
    if (!held_.contains(watched)) held_.append(watched);
    event->ignore();
    return true;
}

void OutsideCloseFilter::release() {
    for (const QPointer<QObject>& window : std::exchange(held_, {})) {
        // A platform window's close (and a top-level widget's) goes the window system's way.
        // Asked from a posted call: should another wait have begun by then, the close is held
        // again until that one ends. (The call is posted to the application: a call posted to
        // a widget's platform window would be handed on to the widget, by index, as its own.)
        if (!window) continue;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window] {
                if (window) QMetaObject::invokeMethod(window.data(), "close", Qt::DirectConnection);
            },
            Qt::QueuedConnection);
    }
}
