#include "platform/WidgetDialogs.h"

#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

namespace {

// The width a message box needs for its title bar to show `title` whole: the title bar shows
// the title in a bold face next to the window's icon and its buttons.
int titleWidth(const QString& title, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    constexpr int iconAndButtons = 4 * 32;
    constexpr int margins = 48;
    return QFontMetrics(bold).horizontalAdvance(title) + iconAndButtons + margins;
}

// A message box sizes itself to its text and buttons; a short text under a long title would cut
// the title off. A strut as wide as the title bar needs widens the box.
void makeRoomForTitle(QMessageBox& m) {
    auto* grid = qobject_cast<QGridLayout*>(m.layout());
    if (!grid) return;
    const int width = titleWidth(m.windowTitle(), m.font());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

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
    makeRoomForTitle(m);
    int clicked = m.exec();
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // Closed without a button: the cancelling answer of the set.
    return buttons.size() == 1 ? Dialogs::Ok : buttons.back().second;
}

} // namespace

QString WidgetDialogs::fileDialog(const Dialogs::FileRequest& r) {
    QWidget* parent = QApplication::activeWindow();
    if (!r.save) return QFileDialog::getOpenFileName(parent, r.title, r.folder, r.filter);
    const QFileDialog::Options options = r.askOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, r.title, r.folder, r.filter, nullptr, options);
}

namespace {

// Per widget under the hourglass: how many requests are running on it, and the pointer it had
// before the first of them.
struct Busy {
    QPointer<QWidget> widget;
    int depth = 0;
    bool ownCursor = false;
    QCursor cursor;
};
QHash<QObject*, Busy>& busyWidgets() {
    static QHash<QObject*, Busy> busy;
    return busy;
}

void busyHook(QObject* window, bool busy) {
    auto* w = qobject_cast<QWidget*>(window);
    if (!w) return;
    auto& all = busyWidgets();
    all.removeIf([](const auto& e) { return e.value().widget.isNull(); }); // windows closed meanwhile
    if (busy) {
        Busy& entry = all[w];
        if (entry.depth++ == 0) {
            entry.widget = w;
            entry.ownCursor = w->testAttribute(Qt::WA_SetCursor);
            entry.cursor = w->cursor();
        }
        w->setCursor(Qt::WaitCursor);
        return;
    }
    auto it = all.find(w);
    if (it == all.end()) return;
    if (--it->depth > 0) return; // an outer request still runs
    if (it->ownCursor)
        w->setCursor(it->cursor);
    else
        w->unsetCursor();
    all.erase(it);
}

} // namespace

namespace WidgetDialogs {
void install() {
    Dialogs::setBoxPresenter(showBox);
    Dialogs::setFilePresenter(fileDialog);
    BusyPointer::setHook(busyHook);
}
} // namespace WidgetDialogs
