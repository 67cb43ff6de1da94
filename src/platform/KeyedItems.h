#pragma once
#include <QString>
#include <QTreeWidgetItem>

#include <stdexcept>

// Keys of list items and tree nodes: the id of the row shown followed by " ID" (" XID", " FID",
// " PID" in some trees). The key lives in the item's data; a key may be empty (a row not yet
// saved). Adding a key that the control already holds raises DuplicateKeyError, so a loader
// stops there with the earlier items kept.
class DuplicateKeyError : public std::runtime_error {
public:
    explicit DuplicateKeyError(const QString& key)
        : std::runtime_error("duplicate key: " + key.toStdString()), key_(key) {}
    const QString& key() const { return key_; }

private:
    QString key_;
};

namespace KeyedItems {
constexpr int KeyRole = Qt::UserRole + 100;
constexpr int TagRole = Qt::UserRole + 101;

QString key(const QTreeWidgetItem* item);
// The number at the start of the key ("12 ID" -> 12); 0 for an item without a key.
qint64 keyId(const QTreeWidgetItem* item);
QString tag(const QTreeWidgetItem* item);
void setTag(QTreeWidgetItem* item, const QString& tag);
} // namespace KeyedItems
