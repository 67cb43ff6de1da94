#pragma once
#include <QObject>

#include <functional>

class KeyedTreeView;
class QTreeWidgetItem;

// A tree filled one level at a time: a node's children are asked for when the node is opened
// and has none yet (a node whose children the server does not have is asked again next time).
// A node without a key (a record not yet saved) has no children on the server and is never
// asked: its id would read as 0, the parent id of the top level.
class LevelTree : public QObject {
    Q_OBJECT
public:
    // Adds the children of `node` (whose id is `id`); false when the request failed.
    using LoadLevel = std::function<bool(QTreeWidgetItem* node, qint64 id)>;

    LevelTree(KeyedTreeView* tree, LoadLevel load);

    KeyedTreeView* tree() const { return tree_; }
    // Loads the node's children when it has none; true when it has some afterwards. `read` (when
    // given) receives whether the children asked for were read (true when none were asked).
    bool open(QTreeWidgetItem* node, bool* read = nullptr);
    // Whether the node can have children on the server: it has a key.
    static bool holdsLevel(const QTreeWidgetItem* node);

private:
    KeyedTreeView* tree_;
    LoadLevel load_;
};
