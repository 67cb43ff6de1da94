/*
 * Keeps an editor's numbered field boxes in two lists that are sized once at construction, one for
 * the widgets and one for their labels. addLine, addText and addHidden fill these lists, and each
 * of them ends in take. Text and tags go through static helpers, so a window that holds its own
 * boxes can use them too. Reply rows are read cell by cell into box texts or, for targets from
 * TagOf(0) on, into tags. requireNumber adds boxes to numeric_, and both numbersValid and the
 * focus-out filter walk that list.
 */
#include "editor/FieldBoxes.h"

#include "core/net/CellValue.h"
#include "core/net/GetHtml.h"
#include "platform/Dialogs.h"
#include "platform/FilledBox.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString NotNumeric = QStringLiteral("必须是数值,请重新输入");
const char* const TagProperty = "Tag";
} // namespace

FieldBoxes::FieldBoxes(int count, QWidget* window) : QObject(window), window_(window) {
    // Every index starts without a box, so box() gives null for a number never taken and text()
    // gives an empty string.
    boxes_.fill(nullptr, count);
    labels_.fill(QString(), count);
}

void FieldBoxes::take(int box, QWidget* widget, const QString& label) {
    Q_ASSERT(box >= 0 && box < boxes_.size());
    // The object name carries the index, so box 3 is named txtFields(3).
    widget->setObjectName(QStringLiteral("txtFields(%1)").arg(box));
    boxes_[box] = widget;
    labels_[box] = label;
    // Both kinds of text box report changes as edited, whether typed or set by the program; a
    // widget of any other kind is stored but never reports.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        connect(line, &QLineEdit::textChanged, this, &FieldBoxes::edited);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        connect(text, &QPlainTextEdit::textChanged, this, &FieldBoxes::edited);
}

QLineEdit* FieldBoxes::addLine(int box, QWidget* page, const QRect& boxTwips, const QString& labelName,
                               const QString& label, const QRect& labelTwips) {
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, page);
        caption->setObjectName(labelName);
        caption->setGeometry(Twips::rect(labelTwips.x(), labelTwips.y(), labelTwips.width(), labelTwips.height()));
    }
    auto* edit = new QLineEdit(page);
    edit->setGeometry(Twips::rect(boxTwips.x(), boxTwips.y(), boxTwips.width(), boxTwips.height()));
    take(box, edit, label);
    return edit;
}

QPlainTextEdit* FieldBoxes::addText(int box, QWidget* page, const QString& label) {
    // Created without a parent: the layout on page reparents it when the widget is added.
    auto* text = new QPlainTextEdit;
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(text);
    take(box, text, label);
    return text;
}

QLineEdit* FieldBoxes::addHidden(int box, QWidget* page) {
    auto* edit = new QLineEdit(page);
    edit->hide();
    take(box, edit, QString());
    return edit;
}

QWidget* FieldBoxes::box(int box) const { return box >= 0 && box < boxes_.size() ? boxes_[box] : nullptr; }

QString FieldBoxes::text(int b) const { return box(b) ? textOf(box(b)) : QString(); }

void FieldBoxes::setText(int b, const QString& value) {
    if (QWidget* w = box(b)) setTextOf(w, value);
}

QString FieldBoxes::textOf(const QWidget* box) {
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    // Line breaks come out as CR LF, so a box holding a, newline, b gives a, CR LF, b; setTextOf
    // turns CR LF back into newlines before it compares.
    if (auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return {};
}

void FieldBoxes::setTextOf(QWidget* box, const QString& value) {
    // A one-line box the program fills shows its text from the start (FilledBox).
    if (FilledBox::set(box, value)) return;
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        // Only a different text is set: setPlainText reports a change even for the same text,
        // where a one-line box reports none.
        const QString plain = QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text->toPlainText() != plain) text->setPlainText(plain);
    }
}

QString FieldBoxes::tag(int b) const { return box(b) ? tagOf(box(b)) : QString(); }

void FieldBoxes::setTag(int b, const QString& tag) {
    if (QWidget* w = box(b)) setTagOf(w, tag);
}

QString FieldBoxes::tagOf(const QWidget* box) { return box->property(TagProperty).toString(); }

void FieldBoxes::setTagOf(QWidget* box, const QString& tag) { box->setProperty(TagProperty, tag); }

QString FieldBoxes::label(int b) const { return b >= 0 && b < labels_.size() ? labels_[b] : QString(); }

SavePlan::Field FieldBoxes::field(const QString& name, int b) const { return {name, text(b), label(b)}; }

void FieldBoxes::readCells(GetHtml& html, const QList<int>& targets) {
    for (const int target : targets) {
        const QString cell = html.GetRowItem();
        // Targets from 1000 on are tags: target 1003 puts the cell into box 3's tag, and target 3
        // puts it into box 3's text. Each target consumes one cell, in list order.
        if (target >= TagOf(0)) setTag(target - TagOf(0), cell);
        else setText(target, cell);
    }
}

FieldBoxes::Cells FieldBoxes::takeCells(GetHtml& html, const QList<int>& targets) {
    Cells cells;
    for (const int target : targets) cells.append({target, html.GetRowItem()});
    return cells;
}

void FieldBoxes::putCells(const Cells& cells) {
    for (const auto& [target, cell] : cells) {
        if (target >= TagOf(0)) setTag(target - TagOf(0), cell);
        else setText(target, cell);
    }
}

void FieldBoxes::requireNumber(int b, EmptyOnSave empty) {
    // A box not taken yet, or one already registered, is ignored, so a second call neither
    // duplicates the entry nor installs the filter twice, and the empty rule of the first call
    // stays.
    if (QWidget* w = box(b); w && !numeric_.contains(b)) {
        numeric_.append(b);
        if (empty == EmptyOnSave::Passes) emptyPasses_.append(b);
        w->installEventFilter(this);
    }
}

bool FieldBoxes::numbersValid() const {
    for (const int b : numeric_) {
        const QString value = text(b);
        // Boxes are checked in the order requireNumber registered them, and only the first failing
        // box is reported.
        if (CellValue::IsNumber(value) || (value.isEmpty() && emptyPasses_.contains(b))) continue;
        Dialogs::MsgBox(NotNumeric, Dialogs::OkOnly);
        if (QWidget* w = box(b)) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool FieldBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (const int b : numeric_) {
            QWidget* w = box(b);
            if (watched != w) continue;
            QWidget* next = QApplication::focusWidget();
            // Speaks only when the focus has already moved to another widget inside the window;
            // leaving for another window, or with no focus widget, stays silent. emptyPasses_
            // plays no part here.
            if (next && next != w && window_->isAncestorOf(next) && !CellValue::IsNumber(text(b))) {
                Dialogs::MsgBox(NotNumeric, Dialogs::OkOnly);
                w->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
