/*
 * Builds the named widgets and the layout shared by the program's small windows, and tracks work
 * under way in loaded windows. The work's text lives in a dynamic property on the window itself,
 * so setting, reading and refusing a close need no other state. anyWorkUnderWay reads that
 * property across the windows WindowRegistry still lists. A window sets the text before its work,
 * calls letHeldInputIn after its transfers, and sets an empty text when the work ends.
 */
#include "core/WindowParts.h"

#include "core/FixedBorder.h"
#include "core/WindowRegistry.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitScope.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace WindowParts {

void keepFixedSingleBorder(QWidget* window) { FixedBorder::keep(window); }

QLabel* picture(const QString& name, QStyle::StandardPixmap picture, int size, Qt::Alignment alignment) {
    auto* label = new QLabel;
    label->setObjectName(name);
    // QIcon::pixmap may give a pixmap smaller than size by size, never a larger one.
    label->setPixmap(QApplication::style()->standardIcon(picture).pixmap(size, size));
    label->setAlignment(alignment);
    return label;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height) {
    QLabel* l = label(parent, name, text);
    l->setGeometry(Twips::rect(left, top, width, height));
    return l;
}

QPushButton* button(const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

QLineEdit* passwordBox(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    return edit;
}

QWidget* buttonPanel(const QList<QPushButton*>& left, const QList<QPushButton*>& right) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Picture1"));
    auto* row = new QHBoxLayout(panel);
    for (QPushButton* b : left) row->addWidget(b);
    // The stretch between the two groups pushes them to opposite ends of the panel.
    row->addStretch(1);
    for (QPushButton* b : right) row->addWidget(b);
    return panel;
}

void layOut(QWidget* window, QWidget* picture, QLayout* content, QWidget* buttons) {
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    // Extra width goes to the content, and the picture keeps its size hint; the button panel below
    // keeps its own height.
    body->addLayout(content, 1);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

// Closing the frame rather than the window alone leaves no empty sub-window in the main window.
void closeWindow(QWidget* window) { WindowRegistry::frameOf(window)->close(); }

namespace {
constexpr const char* WorkProperty = "workUnderWay";
}

void setWorkUnderWay(QWidget* window, const QString& why) { window->setProperty(WorkProperty, why); }

// A window that was never given the property yields an empty text, which means no work.
QString workUnderWay(const QWidget* window) { return window->property(WorkProperty).toString(); }

QString anyWorkUnderWay() {
    // loaded() drops closed windows first; windows are checked in registry order, and the first
    // non-empty text wins.
    for (const QWidget* window : WindowRegistry::loaded())
        if (window)
            if (const QString why = workUnderWay(window); !why.isEmpty()) return why;
    return {};
}

bool refuseCloseDuringWork(QWidget* window, QCloseEvent* event) {
    const QString why = workUnderWay(window);
    if (why.isEmpty()) return false;
    event->ignore();
    constexpr const char* refusing = "refusingCloseDuringWork";
    // A close that arrives while this window's box is still up is refused without a second box.
    if (window->property(refusing).toBool()) return true;
    window->setProperty(refusing, true);
    const QPointer<QWidget> self(window);
    Dialogs::MsgBox(why, int(Dialogs::OkOnly) | int(Dialogs::Exclamation));
    // The window may be deleted while the box is up; the guard is then null and the flag is left
    // alone.
    if (self) self->setProperty(refusing, false);
    return true;
}

void letHeldInputIn() { WaitScope::takeHeldInput(); }

} // namespace WindowParts
