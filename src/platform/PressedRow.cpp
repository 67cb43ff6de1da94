/*
 * Filters a view's mouse events around its own handling: pressStarts records the current and
 * pressed rows before the view sees a left press, and released runs after the view saw the left
 * release, putting back the earlier row.
 */
#include "platform/PressedRow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {
// The row of an index: the first column's index, since a row is chosen as a whole.
QModelIndex rowOf(const QModelIndex& index) { return index.isValid() ? index.siblingAtColumn(0) : QModelIndex(); }
} // namespace

bool PressedRow::pressStarts(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return false;
    }
    // Only a real press records rows, so a double-click leaves leftDown_ false and its following
    // release restores nothing.
    if (event->type() == QEvent::MouseButtonPress) {
        before_ = QPersistentModelIndex(view_->currentIndex());
        pressed_ = QPersistentModelIndex(rowOf(view_->indexAt(event->position().toPoint())));
        leftDown_ = true;
    }
    return true;
}

bool PressedRow::releaseStarts(QMouseEvent* event) const {
    if (event->button() == Qt::LeftButton) return true;
    event->accept();
    return false;
}

void PressedRow::released(QMouseEvent* event) {
    if (!leftDown_) return;
    leftDown_ = false;
    const QModelIndex over = rowOf(view_->indexAt(event->position().toPoint()));
    // Released over the pressed row: a click, so the view's new current row stays.
    if (pressed_.isValid() && over == QModelIndex(pressed_)) return;
    // The earlier row is still current and selected, so there is nothing to restore.
    if (rowOf(view_->currentIndex()) == rowOf(before_) && view_->selectionModel()->isSelected(rowOf(before_)))
        return;
    if (before_.isValid()) {
        view_->setCurrentIndex(before_);
    } else {
        view_->selectionModel()->clear();
    }
}
