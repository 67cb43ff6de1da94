/*
 * Builds a picker from a Setup and loads it from the central service. The constructor places the
 * list and the 确认 and 取消 buttons, then loads the rows. LoadPickList reads each reply row as an id
 * and then a name, and keys the item "<id> ID". confirm, cancel and a left double-click in the
 * list each set isChoice and end the picker with done.
 */
#include "catalogue/ListPicker.h"

#include "catalogue/PickerPictures.h"
#include "core/AppState.h"
#include "core/net/FieldsQuery.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>

ListPicker::ListPicker(const Setup& setup, QWidget* owner) : PickerWindow(setup.caption, owner), setup_(setup) {
    ListView1 = new KeyedListView(client());
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(setup.listTwips.x(), setup.listTwips.y(), setup.listTwips.width(),
                                     setup.listTwips.height()));
    // Mouse events reach the viewport, not the list widget, so the filter watches the viewport.
    ListView1->viewport()->installEventFilter(this);

    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3090, 6480);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 4245, 6480);
    connect(commandC, &QPushButton::clicked, this, &ListPicker::confirm);
    connect(commandT, &QPushButton::clicked, this, &ListPicker::cancel);

    placeRaisedOnScreen();
    ListView1->setColumns({QStringLiteral("名称")});
    ListView1->header()->setStretchLastSection(false);
    // With stretching off, the column keeps this width. For a list 4000 twips wide and a
    // columnLessTwips of 300, the column is 3700 twips, converted to pixels.
    ListView1->setColumnWidth(0, Twips::pixels(setup.listTwips.width() - setup.columnLessTwips));
    LoadPickList();
}

QTreeWidgetItem* ListPicker::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool ListPicker::LoadPickList() {
    const FieldsQuery query{setup_.table, setup_.fields, setup_.condition, {}};
    const QString base = App::Addressing.WebServerUrl + App::Addressing.WebLinkPath;
    return query.run(this, base, [this](GetHtml& html) {
        // The id must be read before the name, because the reply row holds them in the order of
        // setup_.fields.
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        QTreeWidgetItem* item = ListView1->addItem(id + QStringLiteral(" ID"), {name});
        PickerPictures::setPicture(item, QStringLiteral("Shxi"));
    });
}

void ListPicker::confirm() {
    // Confirming with no selected item counts as no choice and rejects the picker.
    isChoice = selectedItem() ? -1 : 0;
    done(isChoice ? Accepted : Rejected);
}

void ListPicker::cancel() {
    isChoice = 0;
    done(Rejected);
}

bool ListPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport()) {
        // Both a press and a double-click record the item. QTreeWidget::itemAt is named because
        // the list's own itemAt takes a row index.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // Any button: remember the item under the pointer, or none.
            pressed_ = ListView1->QTreeWidget::itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        // A double-click of the left button chooses, as the list's own double-click does.
        if (event->type() == QEvent::MouseButtonDblClick && pressed_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The press has made it the selected item, the one the caller reads.
            ListView1->setCurrentItem(pressed_);
            isChoice = -1;
            done(Accepted);
            // Returning true keeps the list's own double-click handling from also acting on the
            // event.
            return true;
        }
    }
    return PickerWindow::eventFilter(watched, event);
}
