/*
 * Opens a tree node by loading its children through the callback only when it has none and has a
 * key, then expands it if it now has any.
 */
#include "editor/LevelTree.h"

#include "platform/KeyedTreeView.h"

LevelTree::LevelTree(KeyedTreeView* tree, LoadLevel load) : QObject(tree), tree_(tree), load_(std::move(load)) {}

bool LevelTree::open(QTreeWidgetItem* node, bool* read) {
    if (read) *read = true;
    if (!node) return false;
    if (node->childCount() == 0 && holdsLevel(node)) {
        const bool ok = load_(node, KeyedItems::keyId(node));
        // read stays true when no load was asked.
        if (read) *read = ok;
    }
    if (node->childCount() > 0) node->setExpanded(true);
    return node->childCount() > 0;
}

bool LevelTree::holdsLevel(const QTreeWidgetItem* node) { return node && !KeyedItems::key(node).isEmpty(); }
