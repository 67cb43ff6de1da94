#include "platform/OutsideCloseFilter.h"

#include <QEvent>

bool OutsideCloseFilter::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Close || !event->spontaneous()) return false;
    event->ignore();
    return true;
}
