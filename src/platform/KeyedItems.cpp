/*
 * Reads and writes the key and the tag that an item keeps in column 0's data under their own
 * roles; a null item reads as empty.
 */
#include "platform/KeyedItems.h"

namespace KeyedItems {
QString key(const QTreeWidgetItem* item) { return item ? item->data(0, KeyRole).toString() : QString(); }

qint64 keyId(const QTreeWidgetItem* item) {
    const QString k = key(item);
    qsizetype i = 0;
    while (i < k.size() && k[i] == u' ') ++i;
    // Leading spaces are skipped and a sign is kept: " -12 ID" gives -12. A key with no digits
    // fails to convert and gives 0.
    const qsizetype begin = i;
    if (i < k.size() && (k[i] == u'-' || k[i] == u'+')) ++i;
    while (i < k.size() && k[i] >= u'0' && k[i] <= u'9') ++i;
    bool ok = false;
    const qint64 id = k.mid(begin, i - begin).toLongLong(&ok);
    return ok ? id : 0;
}

QString tag(const QTreeWidgetItem* item) { return item ? item->data(0, TagRole).toString() : QString(); }
void setTag(QTreeWidgetItem* item, const QString& tag) { item->setData(0, TagRole, tag); }
} // namespace KeyedItems
