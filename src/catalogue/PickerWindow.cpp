#include "catalogue/PickerWindow.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

PickerWindow::PickerWindow(const QString& caption, QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(caption);

    const QSize clientSize = Twips::size(ClientWidthTwips, ClientHeightTwips);
    const int captionHeight = Twips::pixels(CaptionTwips);

    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setGeometry(BorderPixels, BorderPixels, clientSize.width(), captionHeight);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAutoFillBackground(true);
    QPalette bar = caption_->palette();
    bar.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    bar.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    caption_->setPalette(bar);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    caption_->installEventFilter(this);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    client_->setGeometry(BorderPixels, BorderPixels + captionHeight, clientSize.width(), clientSize.height());

    setFixedSize(clientSize.width() + 2 * BorderPixels, clientSize.height() + captionHeight + 2 * BorderPixels);
}

QPushButton* PickerWindow::addButton(const QString& name, const QString& caption, int leftTwips, int topTwips) {
    auto* button = new QPushButton(caption, client_);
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

bool PickerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == caption_) {
        // The caption moves the window with the left mouse button, as a window manager's would.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            dragging_ = true;
            dragOffset_ = e->globalPosition().toPoint() - pos();
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickerWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange && caption_) caption_->setText(windowTitle());
    QDialog::changeEvent(event);
}

void PickerWindow::paintEvent(QPaintEvent*) {
    // The single fixed border.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
    // No close box: a close asked for from outside (the window manager, Alt+F4) is refused. The
    // buttons hide the window without a close event.
    event->ignore();
}
