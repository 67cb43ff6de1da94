#pragma once
#include "platform/KeyIndex.h"
#include "platform/KeyedItems.h"
#include "platform/PressedRow.h"
#include "platform/UserTicks.h"

#include <QTreeWidget>

// A report-style list with columns, keyed items, optional check boxes and icons.
// Events as the windows use them:
// - itemClick: the user clicked an item, or moved the current row with the keyboard;
// - itemCheck: the user ticked or unticked an item's box (that click is no itemClick);
// a tick set by the program is no event. Only a left click moves the current row (PressedRow).
class KeyedListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedListView(QWidget* parent = nullptr);

    void setColumns(const QStringList& headers);
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return ticks_->isOn(); }

    // Adds an item at the end; raises DuplicateKeyError for a key already present. The key is
    // looked up, not searched for: filling a list takes time linear in its rows.
    QTreeWidgetItem* addItem(const QString& key, const QStringList& texts);
    QTreeWidgetItem* findKey(const QString& key) const;
    // Gives an item a key (or changes it); raises DuplicateKeyError for a key held by another item.
    void setKey(QTreeWidgetItem* item, const QString& key);
    void removeItem(QTreeWidgetItem* item);
    void clearItems();

    bool isChecked(const QTreeWidgetItem* item) const;
    void setChecked(QTreeWidgetItem* item, bool checked); // no itemCheck event

    QTreeWidgetItem* itemAt(int row) const { return topLevelItem(row); }
    int count() const { return topLevelItemCount(); }

    // A strip of `pixels` kept below the rows area, inside the list's frame (0: none), where a
    // control placed on the list covers no row; the rows scroll above it.
    void setBottomMargin(int pixels);

signals:
    void itemClick(QTreeWidgetItem* item);
    void itemCheck(QTreeWidgetItem* item);
    // Every mouse-button press and release on the list's rows area (positions in the viewport).
    void mousePressed(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    bool inKey_ = false;
    int bottomMargin_ = 0;
    KeyIndex* keys_;
    UserTicks* ticks_;
    PressedRow pressedRow_{this};
};
