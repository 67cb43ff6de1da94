/*
 * Tells the user's ticks from the program's changes. Every box change arrives through itemChanged.
 * changed compares the box with the state saved under SeenRole, and changes made inside a Quiet
 * update that state without emitting.
 */
#include "platform/UserTicks.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// The state of an item's box as last seen, so that a change of another of its data (its key,
// its text, its picture) is not taken for a tick.
constexpr int SeenRole = Qt::UserRole + 103;
} // namespace

UserTicks::UserTicks(QTreeWidget* view) : QObject(view), view_(view) {
    connect(view, &QTreeWidget::itemChanged, this, &UserTicks::changed);
}

void UserTicks::setOn(bool on) {
    on_ = on;
    const Quiet quiet(this);
    for (QTreeWidgetItemIterator it(view_); *it; ++it) {
        if (on) give(*it);
        else (*it)->setFlags((*it)->flags() & ~Qt::ItemIsUserCheckable);
    }
}

void UserTicks::adopt(QTreeWidgetItem* item) {
    if (!on_ || !item) return;
    const Quiet quiet(this);
    give(item);
}

void UserTicks::give(QTreeWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item with no check state gets Unchecked, and an existing state, ticked or not, is kept.
    if (!item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
    item->setData(0, SeenRole, item->data(0, Qt::CheckStateRole));
}

bool UserTicks::isChecked(const QTreeWidgetItem* item) const { return item && item->checkState(0) == Qt::Checked; }

void UserTicks::setChecked(QTreeWidgetItem* item, bool checked) {
    if (!item) return;
    const Quiet quiet(this);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, SeenRole, item->data(0, Qt::CheckStateRole));
}

void UserTicks::changed(QTreeWidgetItem* item, int column) {
    if (column != 0 || !on_ || !item) return;
    const QVariant now = item->data(0, Qt::CheckStateRole);
    const QVariant seen = item->data(0, SeenRole);
    // An itemChanged for the text or another role leaves the box equal to the seen state, so
    // nothing happens.
    if (seen.isValid() && seen.toInt() == now.toInt()) return;
    {
        const Quiet quiet(this);
        // Saving the seen state raises itemChanged again, and that nested call finds the states
        // equal and returns.
        item->setData(0, SeenRole, now);
    }
    // Inside a Quiet the seen state is still updated first, so a later user tick is compared
    // against the program's value.
    if (quiet_ > 0) return;
    toggledByInput_ = true;
    emit ticked(item);
}
