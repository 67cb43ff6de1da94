/*
 * A resizable picker window that lists a server table's rows page by page, each keyed "<id> ID"
 * with one name column, and has a search box, 确认 and 取消. A row becomes current when it is added
 * during loading or when the pointer presses on it. 确认 copies the current row's key and text into
 * two hidden boxes named by the setup. 取消 empties both boxes and closes the window rejected.
 */
#include "catalogue/PagedPicker.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/PickerSearch.h"
#include "core/AppState.h"
#include "editor/FieldBoxes.h"
#include "editor/ListColumns.h"
#include "editor/PagedListPane.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Passed as a function, so the pane reads the active server's address when it calls it.
QString base() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }
} // namespace

PagedPicker::PagedPicker(const Setup& setup, QWidget* owner)
    : PickerWindow(setup.caption, owner, setup.widthTwips, Border::Sizable) {
    // Placed as a dialog is, centred on its owner.

    const PagedList list{.table = setup.table,
                         .fields = setup.fields,
                         .filter = setup.filter,
                         .pageSize = App::Settings.ListPageSize,
                         .order = QString(),
                         .layout = PagedList::Layout::FilterLast};
    // The pane reads pages with the filter placed last and no order; its next-page button,
    // Command2, is 270 twips square and shown from the start.
    pages_ = new PagedListPane(
        list, base, [this](GetHtml& html, KeyedListView* view) { addRow(html, view); }, this,
        {.name = QStringLiteral("Command2"), .widthTwips = 270, .heightTwips = 270, .shownFromStart = true});
    // The picker tells in a box, as its search does.
    connect(pages_, &PagedListPane::readFailed, this, [](const QString& text) { Dialogs::MsgBox(text, Dialogs::OkOnly); });
    ListView1 = pages_->list();
    ListView1->setParent(client());
    ListView1->setGeometry(Twips::rect(30, 30, 5400, 5760));
    ListView1->viewport()->installEventFilter(this);

    Text1 = new QLineEdit(client());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(30, 5895, 4125, 345));
    command1 = addButton(QStringLiteral("command1"), QStringLiteral("搜索"), 4245, 5880);
    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3090, 6480);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 4245, 6480);
    connect(command1, &QPushButton::clicked, this, &PagedPicker::search);
    connect(commandC, &QPushButton::clicked, this, &PagedPicker::confirm);
    connect(commandT, &QPushButton::clicked, this, &PagedPicker::cancel);

    // The result boxes stay hidden and carry the object names the setup gives them.
    resultKey_ = new QLineEdit(client());
    resultKey_->setObjectName(setup.keyBox);
    resultKey_->hide();
    resultText_ = new QLineEdit(client());
    resultText_->setObjectName(setup.textBox);
    resultText_->hide();

    // The one column fills the rows' width, also beside a vertical scroll bar, so that the list
    // never scrolls sideways.
    ListView1->setColumns({QStringLiteral("名称")});
    ListColumns::fit(ListView1, {});
    pages_->open();
}

int PagedPicker::pageCount() const { return pages_->pageCount(); }
int PagedPicker::currentPage() const { return pages_->currentPage(); }

void PagedPicker::addRow(GetHtml& html, KeyedListView* list) {
    const QString id = html.GetRowItem();
    const QString name = html.GetRowItem();
    // A key already listed raises and ends the page.
    QTreeWidgetItem* item = list->addItem(id + QStringLiteral(" ID"), {name});
    PickerPictures::setPicture(item, QStringLiteral("Shxi"));
    // The tag records the page the row was read on.
    KeyedItems::setTag(item, QString::number(pages_->currentPage()));
    // Each added row replaces the current one, so after a load the page's last row is current, and
    // 确认 without a click takes it.
    current_ = item;
}

// The search starts from the current row.
void PagedPicker::search() { PickerSearch::run(ListView1, Text1->text(), current_); }

void PagedPicker::confirm() {
    FieldBoxes::setTextOf(resultKey_, current_ ? KeyedItems::key(current_) : QString());
    FieldBoxes::setTextOf(resultText_, current_ ? current_->text(0) : QString());
    // With no current row both boxes are emptied and the window closes rejected.
    done(current_ ? Accepted : Rejected);
}

void PagedPicker::cancel() {
    resultKey_->clear();
    resultText_->clear();
    done(Rejected);
}

bool PagedPicker::eventFilter(QObject* watched, QEvent* event) {
    // Any button, and a double-click too: the row under the pointer, or none.
    if (watched == ListView1->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // A press on empty space below the rows finds no item, so it clears the current row.
        current_ = ListView1->QTreeWidget::itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return PickerWindow::eventFilter(watched, event);
}
