#pragma once
#include "platform/KeyIndex.h"
#include "platform/KeyedItems.h"
#include "platform/PressedRow.h"
#include "platform/UserTicks.h"

#include <QTreeWidget>

// A tree of keyed nodes. Keys are unique in the whole tree. Events as the windows use them:
// - nodeClick: the user clicked a node, or moved the current node with the keyboard;
// - nodePress: a mouse button went down over a node (or over no node: nullptr), with the button;
//   over a node means over its check box, picture or text (nodeAt), not over the expand arrow,
//   the indentation or the blank space right of the text;
// - nodeCheck: the user ticked or unticked a node's box (that click is no nodeClick); a tick set
//   by the program is no event.
// Only a left click moves the current node (PressedRow).
class KeyedTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedTreeView(QWidget* parent = nullptr);

    // Adds a node under `parent` (nullptr: a top node); raises DuplicateKeyError for a key
    // already in the tree (looked up, not searched for).
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text);
    QTreeWidgetItem* findKey(const QString& key) const;
    // Gives a node a key (or changes it); raises DuplicateKeyError for a key held by another node.
    void setKey(QTreeWidgetItem* node, const QString& key);
    void removeNode(QTreeWidgetItem* node);

    // Labels editable in place (double-click or F2 on the current node).
    void setLabelEdit(bool on);
    // Ends a label edit still open (the user typed without pressing Return and then clicked a
    // button that takes no focus): the typed text becomes the node's label and the editor closes.
    void commitOpenEdit();

    // A check box at every node, those added later included.
    void setCheckBoxes(bool on);
    bool isChecked(const QTreeWidgetItem* node) const;
    void setChecked(QTreeWidgetItem* node, bool checked); // no nodeCheck event

    // Where the node itself is drawn, in the viewport: its check box, picture and text. Empty for
    // a node out of view (collapsed away).
    QRect nodeRect(QTreeWidgetItem* node) const;
    // The node drawn at `pos` (in the viewport) as nodeRect tells, or nullptr.
    QTreeWidgetItem* nodeAt(const QPoint& pos) const;

signals:
    void nodeClick(QTreeWidgetItem* node);
    void nodePress(QTreeWidgetItem* node, Qt::MouseButton button);
    void nodeCheck(QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool inKey_ = false;
    KeyIndex* keys_;
    UserTicks* ticks_;
    PressedRow pressedRow_{this};
};
