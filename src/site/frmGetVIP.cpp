/*
 * Lists the hosting plans fetched from the central service and lets a caller take one plan's tag.
 * The constructor builds the list and two buttons, adds the columns, then loads the rows; the
 * columns must exist before rows with five cells are added. Confirm, cancel or a left double-click
 * on an item ends the dialog and sets isChoice. The event filter records the item under each
 * press, and the double-click check reads that record.
 */
#include "site/frmGetVIP.h"

#include "catalogue/PickerPictures.h"
#include "core/net/ServerRequest.h"
#include "editor/FieldBoxes.h"
#include "editor/PickInto.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"
#include "site/GeneratorPages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

frmGetVIP::frmGetVIP(QWidget* owner) : PickerWindow(QStringLiteral("选择虚拟主机"), owner) {
    setObjectName(QStringLiteral("frmGetVIP"));
    ListView1 = new KeyedListView(client());
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(30, 60, 5475, 6330));
    // The filter sits on the viewport, so press positions arrive in viewport coordinates, as
    // itemAt expects.
    ListView1->viewport()->installEventFilter(this);

    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3135, 6465);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 4290, 6465);
    connect(commandC, &QPushButton::clicked, this, [this] {
        isChoice = -1;
        done(Accepted);
    });
    connect(commandT, &QPushButton::clicked, this, [this] {
        isChoice = 0;
        done(Rejected);
    });

    placeInMainWindow();
    AddHostColumns();
    LoadHostPlans();
}

void frmGetVIP::AddHostColumns() {
    ListView1->setColumns({QStringLiteral("网站"), QStringLiteral("价格"), QStringLiteral("空间"), QStringLiteral("数据库"),
                           QStringLiteral("邮箱")});
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    // A minimum of 0 lets the four data columns shrink to width 0 without the header widening them
    // again.
    header->setMinimumSectionSize(0);
    ListView1->setColumnWidth(0, Twips::pixels(4500));
    for (int column = 1; column < 5; ++column) ListView1->setColumnWidth(column, 0);
}

bool frmGetVIP::LoadHostPlans() {
    // The whole reply is read before the list takes a row: a reply that cannot be read lists
    // nothing.
    ReplyGrid plans;
    // Cells 1 to 7 of each row are used below: 1 the preselect flag, 2 the shown text, 3 the tag,
    // 4 to 7 the hidden columns.
    if (!ServerGrid(this, GeneratorPages::Address(QStringLiteral("vip.asp")), 7, plans)) return false;
    // Rows count from 1, so a rowBound of 0 adds nothing and the method returns false.
    for (int row = 1; row <= plans.rowBound(); ++row) {
        QTreeWidgetItem* item = ListView1->addItem(
            QString(), {plans.at(2, row), plans.at(4, row), plans.at(5, row), plans.at(6, row), plans.at(7, row)});
        PickerPictures::setPicture(item, QStringLiteral("Shxi"));
        // A selection replaces the one before it: of several preselected plans the last stays.
        if (plans.at(1, row) == QLatin1String("True"))
            ListView1->setCurrentItem(item);
        else
            item->setSelected(false);
        KeyedItems::setTag(item, plans.at(3, row));
    }
    return plans.rowBound() > 0;
}

QTreeWidgetItem* frmGetVIP::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // With several items selected, the first in selectedItems order is returned.
    return selected.isEmpty() ? nullptr : selected.first();
}

bool frmGetVIP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            pressed_ = ListView1->QTreeWidget::itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && pressed_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The plan double-clicked is the one the caller takes.
            ListView1->setCurrentItem(pressed_);
            isChoice = -1;
            done(Accepted);
            // Returning true keeps the double-click from reaching the list.
            return true;
        }
    }
    return PickerWindow::eventFilter(watched, event);
}

bool frmGetVIP::ChooseInto(QLineEdit* siteBox) {
    // The callback copies the chosen item's tag, the plan's address, into the site box.
    return pickItem<frmGetVIP>(siteBox, PickerLife::UnloadAfterUse,
                               [siteBox](QTreeWidgetItem* item) { FieldBoxes::setTextOf(siteBox, KeyedItems::tag(item)); });
}
