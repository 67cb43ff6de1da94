#include "platform/WidgetDialogs.h"

#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

int showBox(const Dialogs::Box& box) {
    QMessageBox m(QApplication::activeWindow());
    m.setWindowTitle(box.title);
    m.setText(box.text);
    switch (box.icon()) {
    case Dialogs::Critical: m.setIcon(QMessageBox::Critical); break;
    case Dialogs::Question: m.setIcon(QMessageBox::Question); break;
    case Dialogs::Exclamation: m.setIcon(QMessageBox::Warning); break;
    case Dialogs::Information: m.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QList<QPair<QMessageBox::StandardButton, int>> buttons;
    switch (box.buttons()) {
    case Dialogs::OkCancel: buttons = {{QMessageBox::Ok, Dialogs::Ok}, {QMessageBox::Cancel, Dialogs::Cancel}}; break;
    case Dialogs::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Dialogs::Abort}, {QMessageBox::Retry, Dialogs::Retry}, {QMessageBox::Ignore, Dialogs::Ignore}};
        break;
    case Dialogs::YesNoCancel:
        buttons = {{QMessageBox::Yes, Dialogs::Yes}, {QMessageBox::No, Dialogs::No}, {QMessageBox::Cancel, Dialogs::Cancel}};
        break;
    case Dialogs::YesNo: buttons = {{QMessageBox::Yes, Dialogs::Yes}, {QMessageBox::No, Dialogs::No}}; break;
    case Dialogs::RetryCancel: buttons = {{QMessageBox::Retry, Dialogs::Retry}, {QMessageBox::Cancel, Dialogs::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, Dialogs::Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.first;
    m.setStandardButtons(set);
    int defaultIndex = box.defaultButton() / 256;
    if (defaultIndex < buttons.size()) m.setDefaultButton(buttons[defaultIndex].first);
    int clicked = m.exec();
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // Closed without a button: the cancelling answer of the set.
    return buttons.size() == 1 ? Dialogs::Ok : buttons.back().second;
}

QString showFileDialog(const Dialogs::FileRequest& r) {
    QWidget* parent = QApplication::activeWindow();
    return r.save ? QFileDialog::getSaveFileName(parent, r.title, r.folder, r.filter)
                  : QFileDialog::getOpenFileName(parent, r.title, r.folder, r.filter);
}

// Remembers whether the widget had a cursor of its own before the hourglass replaced it.
QHash<QObject*, QCursor>& savedCursors() {
    static QHash<QObject*, QCursor> saved;
    return saved;
}

void busyHook(QObject* window, bool busy) {
    auto* w = qobject_cast<QWidget*>(window);
    if (!w) return;
    if (busy) {
        if (w->testAttribute(Qt::WA_SetCursor) && !savedCursors().contains(w)) savedCursors().insert(w, w->cursor());
        w->setCursor(Qt::WaitCursor);
    } else {
        auto it = savedCursors().find(w);
        if (it != savedCursors().end()) {
            w->setCursor(it.value());
            savedCursors().erase(it);
        } else {
            w->unsetCursor();
        }
    }
}

} // namespace

namespace WidgetDialogs {
void install() {
    Dialogs::setBoxPresenter(showBox);
    Dialogs::setFilePresenter(showFileDialog);
    BusyPointer::setHook(busyHook);
}
} // namespace WidgetDialogs
