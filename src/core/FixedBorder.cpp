#include "core/FixedBorder.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

FixedBorder::FixedBorder(QWidget* window, Boxes boxes) : QObject(window), boxes_(boxes) {}

void FixedBorder::keep(QWidget* window, Boxes boxes) {
    window->installEventFilter(new FixedBorder(window, boxes));
    apply(window, boxes);
}

bool FixedBorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ParentChange) apply(static_cast<QWidget*>(watched), boxes_);
    return false;
}

void FixedBorder::apply(QWidget* window, Boxes boxes) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub) return;
    // The sub-window refuses resizing by its border under the fixed-size hint; maximising stays.
    // A window without a control box takes no hint: Qt would give it the system menu with it.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (boxes != Boxes::None)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (boxes == Boxes::CloseAndMaximise) flags |= Qt::WindowMaximizeButtonHint;
    sub->setWindowFlags(flags);
}
