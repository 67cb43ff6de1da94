#include "platform/KeyedTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

KeyedTreeView::KeyedTreeView(QWidget* parent) : QTreeWidget(parent), keys_(new KeyIndex(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit nodeClick(node); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (inKey_ && current) emit nodeClick(current);
    });
}

QTreeWidgetItem* KeyedTreeView::findKey(const QString& key) const { return keys_->find(key); }

QTreeWidgetItem* KeyedTreeView::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text) {
    if (findKey(key)) throw DuplicateKeyError(key);
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KeyedItems::KeyRole, key);
    if (editTriggers() != QAbstractItemView::NoEditTriggers) node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    keys_->assign(node, QString(), key);
    return node;
}

void KeyedTreeView::setKey(QTreeWidgetItem* node, const QString& key) {
    QTreeWidgetItem* holder = findKey(key);
    if (holder && holder != node) throw DuplicateKeyError(key);
    const QString old = KeyedItems::key(node);
    node->setData(0, KeyedItems::KeyRole, key);
    keys_->assign(node, old, key);
}

void KeyedTreeView::removeNode(QTreeWidgetItem* node) { delete node; }

void KeyedTreeView::setLabelEdit(bool on) {
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        (*it)->setFlags(on ? (*it)->flags() | Qt::ItemIsEditable : (*it)->flags() & ~Qt::ItemIsEditable);
}

void KeyedTreeView::mousePressEvent(QMouseEvent* event) {
    emit nodePress(itemAt(event->position().toPoint()), event->button());
    QTreeWidget::mousePressEvent(event);
}

void KeyedTreeView::keyPressEvent(QKeyEvent* event) {
    inKey_ = true;
    QTreeWidget::keyPressEvent(event);
    inKey_ = false;
}
