#include "editor/LevelTree.h"

#include "platform/KeyedTreeView.h"

LevelTree::LevelTree(KeyedTreeView* tree, LoadLevel load) : QObject(tree), tree_(tree), load_(std::move(load)) {}

bool LevelTree::open(QTreeWidgetItem* node) {
    if (!node) return false;
    if (node->childCount() == 0) load_(node, KeyedItems::keyId(node));
    if (node->childCount() > 0) node->setExpanded(true);
    return node->childCount() > 0;
}
