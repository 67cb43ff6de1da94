#pragma once
#include <QHash>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The keys of a list's or tree's items, looked up instead of scanned, so that filling a view
// takes time linear in its items. Items leave the index when they leave the view (deleted,
// taken out, or the view cleared); a key changes through assign() only.
class KeyIndex : public QObject {
    Q_OBJECT
public:
    explicit KeyIndex(QTreeWidget* view);

    // The item holding the key, or nullptr (also for the empty key).
    QTreeWidgetItem* find(const QString& key) const;
    // Records that `item` holds `key` (which it already carries in its data), in place of the
    // key it held before.
    void assign(QTreeWidgetItem* item, const QString& oldKey, const QString& key);

private:
    void forget(QTreeWidgetItem* item);
    QTreeWidget* view_;
    QHash<QString, QTreeWidgetItem*> items_;
};
