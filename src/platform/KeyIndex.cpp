/*
 * Keeps a hash from key to item for one tree widget, filled by assign() and emptied through the
 * view's model signals. Rows about to be removed are forgotten together with everything below
 * them, and a model reset clears the whole hash.
 */
#include "platform/KeyIndex.h"

#include "platform/KeyedItems.h"

#include <QTreeWidget>

KeyIndex::KeyIndex(QTreeWidget* view) : QObject(view), view_(view) {
    QAbstractItemModel* model = view->model();
    // Rows leave the model before their items are gone: their keys are still readable here.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    forget(view_->itemFromIndex(view_->model()->index(row, 0, parent)));
            });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { items_.clear(); });
}

QTreeWidgetItem* KeyIndex::find(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    return items_.value(key, nullptr);
}

void KeyIndex::assign(QTreeWidgetItem* item, const QString& oldKey, const QString& key) {
    // The old key is dropped only while it still points to this item, so another item that holds
    // it now keeps its entry.
    if (!oldKey.isEmpty() && items_.value(oldKey) == item) items_.remove(oldKey);
    if (!key.isEmpty()) items_.insert(key, item);
}

void KeyIndex::forget(QTreeWidgetItem* item) {
    if (!item) return;
    // A node leaves with everything below it.
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    const QString key = KeyedItems::key(item);
    if (!key.isEmpty() && items_.value(key) == item) items_.remove(key);
}
