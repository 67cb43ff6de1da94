#include "core/FixedBorder.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

FixedBorder::FixedBorder(QWidget* window) : QObject(window) {}

void FixedBorder::keep(QWidget* window) {
    window->installEventFilter(new FixedBorder(window));
    apply(window);
}

bool FixedBorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ParentChange) apply(static_cast<QWidget*>(watched));
    return false;
}

void FixedBorder::apply(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
}
