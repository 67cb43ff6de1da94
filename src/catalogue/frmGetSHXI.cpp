/*
 * Runs the attribute picker as one list whose rows come from server reads and whose second column
 * holds values the user types. GetSHXI fills the rows, keyed by attribute id, and records scope_
 * and dataPages_ so that holdsScope and keepOnlyRowsOf can tell whether a later caller may reuse
 * them. Showing copies the tag into the value column. Mouse events on the list's viewport pick a
 * row and open the hidden line edit over its value cell, and closeEditor copies the edit back.
 * confirm joins the value column into the tag; pressed_ and target_ point into the rows, so each
 * path that empties the list resets them.
 */
#include "catalogue/frmGetSHXI.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/ShxiValues.h"
#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {
// Column 1 ("内容") holds the typed value and column 0 the name; filling, editing and confirm all
// use this one index.
constexpr int ValueColumn = 1;
}

frmGetSHXI::frmGetSHXI(QWidget* owner) : PickerWindow(QStringLiteral("其它属性"), owner) {
    setObjectName(QStringLiteral("frmGetSHXI"));
    ListView1 = new KeyedListView(client());
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(30, 60, 5475, 6330));
    // Mouse events land on the viewport, not on the view itself, so the viewport is the object the
    // filter watches.
    ListView1->viewport()->installEventFilter(this);

    txtSelect = new QLineEdit(client());
    txtSelect->setObjectName(QStringLiteral("txtSelect"));
    // The edit stays hidden until openEditor places it over a cell; its focus events go to
    // eventFilter.
    txtSelect->hide();
    txtSelect->installEventFilter(this);

    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3090, 6480);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 4245, 6480);
    connect(commandC, &QPushButton::clicked, this, &frmGetSHXI::confirm);
    connect(commandT, &QPushButton::clicked, this, &frmGetSHXI::cancel);

    placeRaisedOnScreen();
    ListView1->setColumns({QStringLiteral("名称"), QStringLiteral("内容")});
    // With stretching off the value column keeps its set width: 5475 - 340 - 1200 = 3935 twips,
    // the list's width less the name column and 340 more.
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, Twips::pixels(1200));
    ListView1->setColumnWidth(ValueColumn, Twips::pixels(5475 - 340 - 1200));
}

bool frmGetSHXI::GetSHXI(qint16 scope, const QString& dataPages, QString* failure) {
    // A new scope replaces the rows, so the pointers into them are reset with them and none refers
    // to a removed row.
    if (scope_ && *scope_ != scope) {
        ListView1->clearItems();
        pressed_ = target_ = nullptr;
    }
    // This runs before dataPages_ is overwritten, because it compares the new pages with the old
    // ones.
    keepOnlyRowsOf(dataPages);
    scope_ = scope;
    dataPages_ = dataPages;
    const FieldsQuery query{QStringLiteral("SHXI"), QStringLiteral("id,shxi,"),
                            QStringLiteral("xuze=") + RowFilter::Number(scope),
                            {}};
    // The rows listed before this read came whole from an earlier one: the first of them that
    // the reply names again ends the filling, and the rows after it are passed over unread.
    const int listedBefore = ListView1->count();
    // Once set, the callback passes over every remaining row of the reply.
    bool metListed = false;
    QString why;
    // The window may be gone when the request returns; it is then left untouched and false is
    // returned.
    const QPointer<frmGetSHXI> self(this);
    const bool whole = ServerRequest(
        this, query.address(dataPages),
        [this, listedBefore, &metListed](GetHtml& html) {
            if (metListed) return;
            const QString id = html.GetRowItem();
            const QString name = CellValue::TrimBlanks(html.GetRowItem());
            // For example, id "12" gives the key "12 ID", the same form findKey and holdsScope's
            // rows use.
            const QString key = id + QStringLiteral(" ID");
            if (QTreeWidgetItem* listed = ListView1->findKey(key)) {
                // Example: with 3 rows listed before, a key found at index 1 stops the filling;
                // one found at index 5 was added by this read, so it is a duplicate.
                if (ListView1->indexOfTopLevelItem(listed) < listedBefore) {
                    metListed = true;
                    return;
                }
                // The reply names one attribute twice: it cannot be read as a list.
                throw RequestError("the attribute list names " + key.toStdString() + " twice");
            }
            // The value cell starts empty; FillShxiValues fills it when the window is shown.
            QTreeWidgetItem* row = ListView1->addItem(key, {name, QString()});
            PickerPictures::setPicture(row, QStringLiteral("Shxi"));
        },
        TableRule::Optional, nullptr, &why);
    if (!self) return false;
    if (whole) return true;
    // A list read in part is no list of the scope: 确认 would write the item's values of the
    // attributes past its last row as nothing. The next use asks again.
    ListView1->clearItems();
    pressed_ = target_ = nullptr;
    scope_.reset();
    dataPages_.clear();
    // The reason is written only when the caller passed somewhere to put it.
    if (failure) *failure = why;
    return false;
}

bool frmGetSHXI::holdsScope(qint16 scope, const QString& dataPages) const {
    // An empty list holds no scope even if scope_ matches, and an empty scope_ never equals a
    // number.
    return ListView1->count() > 0 && scope_ == scope && dataPages_ == dataPages;
}

void frmGetSHXI::keepOnlyRowsOf(const QString& dataPages) {
    // Only the rows are dropped here; GetSHXI then records the new pages, and holdsScope is false
    // while the list is empty.
    if (ListView1->count() == 0 || dataPages_ == dataPages) return;
    ListView1->clearItems();
    pressed_ = target_ = nullptr;
}

void frmGetSHXI::showEvent(QShowEvent* event) {
    PickerWindow::showEvent(event);
    // Only shows the program asks for refill the values; a spontaneous show from the window system
    // keeps what was typed.
    if (!event->spontaneous()) FillShxiValues();
}

void frmGetSHXI::FillShxiValues() {
    // Every row shows the piece the tag has for it, or nothing: a row keeps no value of the
    // item shown before.
    const QStringList pieces = ShxiValues::Read(tag_, ListView1->count());
    for (int k = 0; k < ListView1->count(); ++k) ListView1->itemAt(k)->setText(ValueColumn, pieces.value(k));
}

void frmGetSHXI::openEditor() {
    // The edit covers the value cell: its left edge is column 1's viewport position, 30 twips in,
    // and it is 96 twips narrower and 16 twips shorter than the cell.
    const QRect cell = ListView1->visualItemRect(target_);
    const QPoint at = ListView1->viewport()->mapTo(
        txtSelect->parentWidget(), QPoint(ListView1->header()->sectionViewportPosition(ValueColumn), cell.top()));
    txtSelect->setGeometry(at.x() + Twips::pixels(30), at.y(), ListView1->columnWidth(ValueColumn) - Twips::pixels(16 + 80),
                           cell.height() - Twips::pixels(16));
    FieldBoxes::setTextOf(txtSelect, target_->text(ValueColumn));
    // editing_ makes closeEditor act once per opening, so a later focus-out or click writes
    // nothing twice.
    editing_ = true;
    txtSelect->show();
    txtSelect->raise();
    txtSelect->setFocus(Qt::MouseFocusReason);
    txtSelect->selectAll();
}

void frmGetSHXI::closeEditor() {
    if (!editing_) return;
    editing_ = false;
    // The text goes to the row recorded at the release, not to whichever row is current now.
    if (target_) target_->setText(ValueColumn, txtSelect->text());
    txtSelect->hide();
}

void frmGetSHXI::confirm() {
    // Closing first puts a value still in the edit into its row before the rows are read.
    closeEditor();
    QStringList values;
    // Row k gives piece k, the same order FillShxiValues reads them in.
    for (int k = 0; k < ListView1->count(); ++k) values << ListView1->itemAt(k)->text(ValueColumn);
    tag_ = ShxiValues::Write(values);
    done(Accepted);
}

void frmGetSHXI::cancel() {
    closeEditor();
    // Values typed before 取消 are dropped with the tag, which showing had filled.
    tag_.clear();
    done(Rejected);
}

bool frmGetSHXI::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press ends any open edit, writing it back to its old row before a new row is
            // taken.
            closeEditor();
            // The qualified call reaches the overload that takes a point, which KeyedListView's
            // itemAt(int) hides; a press below the last row gives nullptr.
            pressed_ = ListView1->QTreeWidget::itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease: {
            // A release after a press on no row changes neither the target nor the editor.
            if (!pressed_) break;
            target_ = pressed_;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int valueLeft = ListView1->header()->sectionViewportPosition(ValueColumn);
            // The press has made the row the selected one.
            if (mouse->button() == Qt::LeftButton && mouse->position().x() > valueLeft) openEditor();
            break;
        }
        default:
            break;
        }
    } else if (watched == txtSelect) {
        if (event->type() == QEvent::FocusIn) {
            txtSelect->raise();
            txtSelect->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Another window taking the focus does not end the edit.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) closeEditor();
        }
    }
    // The event is always passed on and never consumed, so the list still selects rows on these
    // clicks.
    return PickerWindow::eventFilter(watched, event);
}
