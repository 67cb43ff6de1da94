#include "platform/KeyedListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

KeyedListView::KeyedListView(QWidget* parent)
    : QTreeWidget(parent), keys_(new KeyIndex(this)), ticks_(new UserTicks(this)) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    connect(ticks_, &UserTicks::ticked, this, &KeyedListView::itemCheck);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click that toggled the box is an itemCheck only.
        if (ticks_->toggledByInput()) return;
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

void KeyedListView::setCheckBoxes(bool on) { ticks_->setOn(on); }

QTreeWidgetItem* KeyedListView::findKey(const QString& key) const { return keys_->find(key); }

QTreeWidgetItem* KeyedListView::addItem(const QString& key, const QStringList& texts) {
    if (findKey(key)) throw DuplicateKeyError(key);
    const UserTicks::Quiet quiet(ticks_);
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, KeyedItems::KeyRole, key);
    ticks_->adopt(item);
    addTopLevelItem(item);
    keys_->assign(item, QString(), key);
    return item;
}

void KeyedListView::setKey(QTreeWidgetItem* item, const QString& key) {
    QTreeWidgetItem* holder = findKey(key);
    if (holder && holder != item) throw DuplicateKeyError(key);
    const UserTicks::Quiet quiet(ticks_);
    const QString old = KeyedItems::key(item);
    item->setData(0, KeyedItems::KeyRole, key);
    keys_->assign(item, old, key);
}

void KeyedListView::removeItem(QTreeWidgetItem* item) { delete item; }

void KeyedListView::clearItems() {
    const UserTicks::Quiet quiet(ticks_);
    clear();
}

bool KeyedListView::isChecked(const QTreeWidgetItem* item) const { return ticks_->isChecked(item); }

void KeyedListView::setChecked(QTreeWidgetItem* item, bool checked) { ticks_->setChecked(item, checked); }

void KeyedListView::mousePressEvent(QMouseEvent* event) {
    ticks_->inputStarts();
    // Every press is told (an in-place editor remembers the row it hit); only a left press may
    // move the current row.
    emit mousePressed(event);
    if (pressedRow_.pressStarts(event)) QTreeWidget::mousePressEvent(event);
}

void KeyedListView::mouseReleaseEvent(QMouseEvent* event) {
    if (pressedRow_.releaseStarts(event)) {
        QTreeWidget::mouseReleaseEvent(event);
        pressedRow_.released(event);
    }
    emit mouseReleased(event);
}

void KeyedListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (pressedRow_.pressStarts(event)) QTreeWidget::mouseDoubleClickEvent(event);
}

void KeyedListView::keyPressEvent(QKeyEvent* event) {
    ticks_->inputStarts();
    inKey_ = true;
    QTreeWidget::keyPressEvent(event);
    inKey_ = false;
}

void KeyedListView::setBottomMargin(int pixels) {
    if (pixels == bottomMargin_) return;
    bottomMargin_ = pixels;
    // Rows added since the last layout are laid out first: the tree view works out its scroll
    // range for the rows area as it was before it lays out rows still waiting, so that a layout
    // done inside that work, which gives the rows area its new height, would leave the range of
    // the old height (rows that exactly filled the list could then not be scrolled to once the
    // strip took its place).
    executeDelayedItemsLayout();
    updateGeometries();
}

void KeyedListView::updateGeometries() {
    // The tree view gives the rows area a top margin for its header and none below it: the
    // strip below is set again after it.
    QTreeWidget::updateGeometries();
    QMargins margins = viewportMargins();
    if (margins.bottom() == bottomMargin_) return;
    margins.setBottom(bottomMargin_);
    setViewportMargins(margins);
}
