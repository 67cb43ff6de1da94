/*
 * A single-column tree of keyed nodes with optional check boxes and in-place label edits. KeyIndex
 * holds the keys, so addNode and setKey refuse a key that another node holds before they change
 * anything; UserTicks owns the boxes. Mouse and key presses first tell UserTicks that input
 * starts, PressedRow decides which mouse events reach the base view, and inKey_ turns a keyboard
 * move of the current node into nodeClick.
 */
#include "platform/KeyedTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidgetItemIterator>

KeyedTreeView::KeyedTreeView(QWidget* parent)
    : QTreeWidget(parent), keys_(new KeyIndex(this)), ticks_(new UserTicks(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ticks_, &UserTicks::ticked, this, &KeyedTreeView::nodeCheck);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        // A click that toggled the box is a nodeCheck only.
        if (ticks_->toggledByInput()) return;
        emit nodeClick(node);
    });
    // Only a change made inside keyPressEvent counts; a current-node change from a click or from
    // the program emits nothing here.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (inKey_ && current) emit nodeClick(current);
    });
}

QTreeWidgetItem* KeyedTreeView::findKey(const QString& key) const { return keys_->find(key); }

QTreeWidgetItem* KeyedTreeView::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text) {
    if (findKey(key)) throw DuplicateKeyError(key);
    const UserTicks::Quiet quiet(ticks_);
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KeyedItems::KeyRole, key);
    // A node added while labels are editable gets the flag too, as setLabelEdit only sets the
    // nodes that exist when it is called.
    if (editTriggers() != QAbstractItemView::NoEditTriggers) node->setFlags(node->flags() | Qt::ItemIsEditable);
    ticks_->adopt(node);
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
    const UserTicks::Quiet quiet(ticks_);
    const QString old = KeyedItems::key(node);
    node->setData(0, KeyedItems::KeyRole, key);
    keys_->assign(node, old, key);
}

// Deleting the item takes its row out of the model, so KeyIndex forgets it and every node below
// it.
void KeyedTreeView::removeNode(QTreeWidgetItem* node) { delete node; }

void KeyedTreeView::setLabelEdit(bool on) {
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    // The existing nodes gain or lose the editable flag along with the triggers, since an item
    // without Qt::ItemIsEditable opens no editor.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        (*it)->setFlags(on ? (*it)->flags() | Qt::ItemIsEditable : (*it)->flags() & ~Qt::ItemIsEditable);
}

void KeyedTreeView::commitOpenEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    // The view's editors are the children of its viewport; one that was closed is hidden until
    // it is deleted.
    const QList<QWidget*> editors = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* editor : editors) {
        if (editor->isHidden()) continue;
        // commitData writes the typed text into the node before closeEditor closes the editor
        // without moving to another node.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void KeyedTreeView::setCheckBoxes(bool on) { ticks_->setOn(on); }

bool KeyedTreeView::isChecked(const QTreeWidgetItem* node) const { return ticks_->isChecked(node); }

void KeyedTreeView::setChecked(QTreeWidgetItem* node, bool checked) { ticks_->setChecked(node, checked); }

QRect KeyedTreeView::nodeRect(QTreeWidgetItem* node) const {
    const QModelIndex index = indexFromItem(node, 0);
    // The first column's cell: from right of the indentation and the arrow to the column's end.
    const QRect cell = visualRect(index);
    // A hidden node gives an empty rectangle, which contains no point, so nodeAt returns nullptr
    // for it.
    if (!index.isValid() || cell.isEmpty()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    // The delegate's width for check box, picture and text, cut to the cell: a 60-pixel label in a
    // 200-pixel cell gives 60 pixels at the cell's left, or at its right in a right-to-left
    // layout.
    const int width = std::min(itemDelegateForIndex(index)->sizeHint(option, index).width(), cell.width());
    return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, QSize(width, cell.height()), cell);
}

QTreeWidgetItem* KeyedTreeView::nodeAt(const QPoint& pos) const {
    QTreeWidgetItem* node = itemAt(pos);
    return node && nodeRect(node).contains(pos) ? node : nullptr;
}

void KeyedTreeView::mousePressEvent(QMouseEvent* event) {
    ticks_->inputStarts();
    emit nodePress(nodeAt(event->position().toPoint()), event->button());
    if (pressedRow_.pressStarts(event)) QTreeWidget::mousePressEvent(event);
}

void KeyedTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // A release that PressedRow refuses reaches neither the base view nor released().
    if (!pressedRow_.releaseStarts(event)) return;
    QTreeWidget::mouseReleaseEvent(event);
    pressedRow_.released(event);
}

void KeyedTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (pressedRow_.pressStarts(event)) QTreeWidget::mouseDoubleClickEvent(event);
}

void KeyedTreeView::keyPressEvent(QKeyEvent* event) {
    ticks_->inputStarts();
    inKey_ = true;
    QTreeWidget::keyPressEvent(event);
    inKey_ = false;
}
