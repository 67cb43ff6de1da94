#pragma once
#include "platform/KeyedListView.h"

#include <QList>
#include <QStringList>

// The lines of an order (ListView1): one item per line, its key the line's server id followed by
// " ID" (none while not stored), its texts the product name and the line's cells in the columns.
// Columns of width 0 hold cells the user does not see.
class OrderLinesList : public KeyedListView {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int twips;
    };

    explicit OrderLinesList(QWidget* parent = nullptr);

    void setLineColumns(const QList<Column>& columns);
    // Adds a line at the end (no key: not stored yet), with the line's picture.
    QTreeWidgetItem* addLine(const QString& key, const QStringList& texts);

    QStringList texts(const QTreeWidgetItem* line) const;
    void setTexts(QTreeWidgetItem* line, const QStringList& texts);
    QList<QStringList> lines() const;
};
