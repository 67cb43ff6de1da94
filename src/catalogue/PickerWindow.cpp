#include "catalogue/PickerWindow.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

PickerWindow::PickerWindow(const QString& caption, QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(caption);
    setFixedSize(Twips::pixels(5535), Twips::pixels(6915));
}

QPushButton* PickerWindow::addButton(const QString& name, const QString& caption, int leftTwips, int topTwips) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setGeometry(Twips::rect(leftTwips, topTwips, 1170, 375));
    return button;
}

void PickerWindow::placeRaisedOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2 - Twips::pixels(855));
}

void PickerWindow::keyPressEvent(QKeyEvent* event) {
    // A dialog would take Escape as a cancel; a picker is left only through its buttons.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PickerWindow::closeEvent(QCloseEvent* event) {
    // No close box: a close asked for from outside (the window manager) is refused. The
    // buttons hide the window without a close event.
    event->ignore();
}
