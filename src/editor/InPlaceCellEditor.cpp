#include "editor/InPlaceCellEditor.h"

#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

InPlaceCellEditor::InPlaceCellEditor(KeyedListView* list, QWidget* host) : QObject(host), list_(list), host_(host) {
    connect(list_, &KeyedListView::mousePressed, this, [this](QMouseEvent* event) {
        QTreeWidgetItem* hit = list_->QTreeWidget::itemAt(event->position().toPoint());
        pointed_ = hit ? QPersistentModelIndex(list_->indexFromItem(hit)) : QPersistentModelIndex();
    });
    connect(list_, &KeyedListView::mouseReleased, this, &InPlaceCellEditor::released);
}

QLineEdit* InPlaceCellEditor::addEditor(int column, const QString& name, Check check) {
    return addEditor(column, name, std::move(check), Placement());
}

QLineEdit* InPlaceCellEditor::addEditor(int column, const QString& name, Check check, Placement placement) {
    auto* box = new QLineEdit(host_);
    box->setObjectName(name);
    box->hide();
    box->installEventFilter(this);
    connect(box, &QLineEdit::textEdited, this, &InPlaceCellEditor::edited);
    editors_.append({column, box, std::move(check), placement});
    return box;
}

QTreeWidgetItem* InPlaceCellEditor::itemOf(const QPersistentModelIndex& index) const {
    return index.isValid() ? list_->itemFromIndex(index) : nullptr;
}

QTreeWidgetItem* InPlaceCellEditor::pointedLine() const { return itemOf(pointed_); }
QTreeWidgetItem* InPlaceCellEditor::editedLine() const { return itemOf(edited_); }

void InPlaceCellEditor::forgetLines() {
    // Hidden without writing: the focus the editor hands on is no leaving.
    telling_ = true;
    for (const Editor& e : editors_) e.box->hide();
    telling_ = false;
    pointed_ = QPersistentModelIndex();
}

bool InPlaceCellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (const Editor& e : editors_)
            if (watched == e.box) QTimer::singleShot(0, e.box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && !telling_) {
        for (const Editor& e : editors_)
            if (watched == e.box && e.box->isVisible()) leaving(e);
    }
    return QObject::eventFilter(watched, event);
}

const InPlaceCellEditor::Editor* InPlaceCellEditor::showing() const {
    for (const Editor& e : editors_)
        if (e.box->isVisible()) return &e;
    return nullptr;
}

bool InPlaceCellEditor::commit() {
    const Editor* e = showing();
    return !e || finish(*e);
}

void InPlaceCellEditor::released(QMouseEvent* event) {
    QTreeWidgetItem* line = pointedLine();
    if (!line) return;
    // An editor still showing (its text was refused) keeps the focus and the line its text is
    // for: the release changes nothing.
    if (showing()) return;
    edited_ = pointed_;
    if (event->button() == Qt::RightButton) {
        emit rightReleased(line, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x();
    const QHeaderView* header = list_->header();
    for (const Editor& e : editors_) {
        const int left = header->sectionViewportPosition(e.column);
        if (left < x && x < left + header->sectionSize(e.column)) {
            if (!locked_ || !locked_(e.column, line)) open(e, line);
            return;
        }
    }
}

void InPlaceCellEditor::open(const Editor& editor, QTreeWidgetItem* line) {
    const QHeaderView* header = list_->header();
    const QPoint cell = list_->viewport()->mapTo(
        host_, QPoint(header->sectionViewportPosition(editor.column), list_->visualItemRect(line).top()));
    const Placement& at = editor.placement;
    const int height = at.heightTwips > 0
                           ? Twips::pixels(at.heightTwips)
                           : list_->visualItemRect(list_->itemAt(0)).height() - Twips::pixels(at.heightLessTwips);
    editor.box->setGeometry(cell.x() + Twips::pixels(60), cell.y() + Twips::pixels(at.topTwips),
                            header->sectionSize(editor.column) - Twips::pixels(16), height);
    editor.box->setText(line->text(editor.column));
    editor.box->show();
    editor.box->raise();
    editor.box->setFocus(Qt::MouseFocusReason);
    editor.box->selectAll();
}

QWidget* InPlaceCellEditor::ownWindow() const {
    // In the main window's client area the editor's window is its frame there, not the main
    // window that holds every other window too.
    for (QWidget* w = host_; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) return w;
    return host_->window();
}

void InPlaceCellEditor::leaving(const Editor& editor) {
    // The focus went to another control of the window; another window, a deactivated window or
    // a popup keeps the editor as it is.
    QWidget* next = QApplication::focusWidget();
    if (!next || next == editor.box || !ownWindow()->isAncestorOf(next)) return;
    // A click that focuses no control (a toolbar button, the window's background) hands the focus
    // to a container of the editor: the editor stays, and what the click does writes it.
    if (next->isAncestorOf(editor.box)) return;
    finish(editor);
}

bool InPlaceCellEditor::finish(const Editor& editor) {
    if (editor.check) {
        if (const std::optional<QString> refused = editor.check(editor.box->text())) {
            telling_ = true;
            Dialogs::MsgBox(*refused, Dialogs::OkOnly);
            telling_ = false;
            editor.box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Hidden by the code: the focus it hands on is no second leaving.
    telling_ = true;
    editor.box->hide();
    telling_ = false;
    QTreeWidgetItem* line = editedLine();
    if (!pointedLine() || !line) return true;
    const bool changed = line->text(editor.column) != editor.box->text();
    line->setText(editor.column, editor.box->text());
    emit written(line, editor.column, changed);
    return true;
}
