#include "platform/KeyedListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

KeyedListView::KeyedListView(QWidget* parent) : QTreeWidget(parent), keys_(new KeyIndex(this)) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    connect(this, &QTreeWidget::itemChanged, this, &KeyedListView::onItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click that toggled the box is an itemCheck only.
        if (toggledByClick_) return;
        emit itemClick(item);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (inKey_ && current) emit itemClick(current);
    });
}

void KeyedListView::setColumns(const QStringList& headers) {
    setColumnCount(static_cast<int>(headers.size()));
    setHeaderLabels(headers);
}

void KeyedListView::setCheckBoxes(bool on) {
    checkBoxes_ = on;
    ++programChange_;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            if (!lastState_.contains(item)) item->setCheckState(0, Qt::Unchecked);
            lastState_[item] = item->checkState(0);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    --programChange_;
}

QTreeWidgetItem* KeyedListView::findKey(const QString& key) const { return keys_->find(key); }

QTreeWidgetItem* KeyedListView::addItem(const QString& key, const QStringList& texts) {
    if (findKey(key)) throw DuplicateKeyError(key);
    ++programChange_;
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, KeyedItems::KeyRole, key);
    if (checkBoxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        lastState_[item] = Qt::Unchecked;
    }
    addTopLevelItem(item);
    keys_->assign(item, QString(), key);
    --programChange_;
    return item;
}

void KeyedListView::setKey(QTreeWidgetItem* item, const QString& key) {
    QTreeWidgetItem* holder = findKey(key);
    if (holder && holder != item) throw DuplicateKeyError(key);
    ++programChange_;
    const QString old = KeyedItems::key(item);
    item->setData(0, KeyedItems::KeyRole, key);
    keys_->assign(item, old, key);
    --programChange_;
}

void KeyedListView::removeItem(QTreeWidgetItem* item) {
    lastState_.remove(item);
    delete item;
}

void KeyedListView::clearItems() {
    ++programChange_;
    lastState_.clear();
    clear();
    --programChange_;
}

bool KeyedListView::isChecked(const QTreeWidgetItem* item) const {
    return item && item->checkState(0) == Qt::Checked;
}

void KeyedListView::setChecked(QTreeWidgetItem* item, bool checked) {
    ++programChange_;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    lastState_[item] = item->checkState(0);
    --programChange_;
}

void KeyedListView::onItemChanged(QTreeWidgetItem* item, int column) {
    if (column != 0 || !checkBoxes_) return;
    const Qt::CheckState now = item->checkState(0);
    const auto it = lastState_.find(item);
    const bool changed = it == lastState_.end() || it.value() != now;
    lastState_[item] = now;
    if (!changed || programChange_ > 0) return;
    toggledByClick_ = true;
    emit itemCheck(item);
}

void KeyedListView::mousePressEvent(QMouseEvent* event) {
    toggledByClick_ = false;
    emit mousePressed(event);
    QTreeWidget::mousePressEvent(event);
}

void KeyedListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    emit mouseReleased(event);
}

void KeyedListView::keyPressEvent(QKeyEvent* event) {
    toggledByClick_ = false;
    inKey_ = true;
    QTreeWidget::keyPressEvent(event);
    inKey_ = false;
}
