/*
 * Draws a picker's frame itself: a caption label and a client widget inset by the border, in a
 * window with no window-manager decorations. A fixed border fixes the size. A sizable one turns
 * presses on its edges into resizes, by the window system where it can or by the mouse moves
 * below. The caption is watched through the event filter and moves the window. Escape and outside
 * close requests are swallowed, so only the pickers' own buttons end it.
 */
#include "catalogue/PickerWindow.h"

#include "core/WindowRegistry.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

// The short form is the fixed, standard-width picker.
PickerWindow::PickerWindow(const QString& caption, QWidget* owner)
    : PickerWindow(caption, owner, ClientWidthTwips, Border::Fixed) {}

PickerWindow::PickerWindow(const QString& caption, QWidget* owner, int clientWidthTwips, Border border)
    : QDialog(owner), border_(border),
      borderPixels_(border == Border::Sizable ? SizableBorderPixels : BorderPixels) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The title change this sends arrives before caption_ exists, which is why changeEvent checks
    // it.
    setWindowTitle(caption);

    const QSize clientSize = Twips::size(clientWidthTwips, ClientHeightTwips);
    const int captionHeight = Twips::pixels(CaptionTwips);
    const int b = borderPixels_;

    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("Caption"));
    // The caption sits just inside the border, as wide as the client area.
    caption_->setGeometry(b, b, clientSize.width(), captionHeight);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAutoFillBackground(true);
    QPalette bar = caption_->palette();
    // The bar takes the active highlight colours so it reads as an active title bar.
    bar.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    bar.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    caption_->setPalette(bar);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    // Lets eventFilter below turn caption presses into window drags.
    caption_->installEventFilter(this);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    // The client area starts under the caption, so children placed in twips from its corner never
    // overlap the bar.
    client_->setGeometry(b, b + captionHeight, clientSize.width(), clientSize.height());

    // With the fixed 1-pixel border the window is the client area plus 2 pixels wide, and plus the
    // caption and 2 pixels high.
    const QSize whole(clientSize.width() + 2 * b, clientSize.height() + captionHeight + 2 * b);
    if (border_ == Border::Fixed) {
        // Nothing can be resized, so the cursor and tracking setup below is skipped.
        setFixedSize(whole);
        return;
    }
    // The border's own cursors show over the border only: the caption and the client area keep
    // the arrow (and their controls their own cursors).
    caption_->setCursor(Qt::ArrowCursor);
    client_->setCursor(Qt::ArrowCursor);
    // Tracking is needed for mouseMoveEvent to see moves with no button held, to change the cursor
    // over the border.
    setMouseTracking(true);
    // The least size keeps the four border widths across and the caption plus both borders high,
    // and the manual resize clamps to it.
    setMinimumSize(4 * b, captionHeight + 2 * b);
    resize(whole);
}

QPushButton* PickerWindow::addButton(const QString& name, const QString& caption, int leftTwips, int topTwips) {
    auto* button = new QPushButton(caption, client_);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Every button has the same 1170 x 375 twip size. Only the place varies.
    button->setGeometry(Twips::rect(leftTwips, topTwips, 1170, 375));
    return button;
}

void PickerWindow::placeRaisedOnScreen() {
    // A window not yet placed may have no screen, so the primary one is used, and nothing moves
    // when there is none.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // For a 1080-pixel-high screen and a 400-pixel window, top is 340 minus 855 twips in pixels.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2 - Twips::pixels(855));
}

void PickerWindow::placeInMainWindow() {
    // Without the main window's MDI area the picker centres on the screen instead.
    QMdiArea* area = WindowRegistry::mdiArea();
    if (!area) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) move(screen->geometry().center() - rect().center());
        return;
    }
    const QRect client = area->viewport()->rect();
    // The viewport-relative centre point is mapped to global coordinates because the picker is a
    // top-level window.
    move(area->viewport()->mapToGlobal(QPoint((client.width() - width()) / 2, (client.height() - height()) / 2)));
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == caption_) {
        // The caption moves the window with the left mouse button, as a window manager's would.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Other buttons fall through to the default handling.
            if (e->button() != Qt::LeftButton) break;
            dragging_ = true;
            // Keeping the press offset from the window's corner stops the window jumping to put
            // its corner under the cursor.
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
            // Any release ends a drag, and the event still goes on to QDialog.
            dragging_ = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickerWindow::changeEvent(QEvent* event) {
    // Keeps the drawn caption in step with later setWindowTitle calls.
    if (event->type() == QEvent::WindowTitleChange && caption_) caption_->setText(windowTitle());
    QDialog::changeEvent(event);
}

void PickerWindow::paintEvent(QPaintEvent*) {
    // The single fixed border, or the outline of the sizable one.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // The -1 adjustment keeps the right and bottom lines inside the widget, since drawRect paints
    // one pixel past the rectangle's width.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

Qt::Edges PickerWindow::edgesAt(const QPoint& at) const {
    Qt::Edges edges;
    // A fixed border, or a point outside the window, has no edges.
    if (border_ != Border::Sizable || !rect().contains(at)) return edges;
    const int b = borderPixels_;
    // A corner reaches along its two edges as far as the caption is high, so that it is easy to
    // take.
    const int corner = Twips::pixels(CaptionTwips);
    const bool nearLeft = at.x() < corner, nearRight = at.x() >= width() - corner;
    const bool nearTop = at.y() < corner, nearBottom = at.y() >= height() - corner;
    const auto along = [](bool a, Qt::Edge ea, bool z, Qt::Edge ez) {
        Qt::Edges e;
        if (a) e |= ea;
        if (z) e |= ez;
        return e;
    };
    // On the left strip near the top, within one caption height, the point counts as the top-left
    // corner, not only the left edge.
    if (at.x() < b) edges |= Qt::LeftEdge | along(nearTop, Qt::TopEdge, nearBottom, Qt::BottomEdge);
    if (at.x() >= width() - b) edges |= Qt::RightEdge | along(nearTop, Qt::TopEdge, nearBottom, Qt::BottomEdge);
    if (at.y() < b) edges |= Qt::TopEdge | along(nearLeft, Qt::LeftEdge, nearRight, Qt::RightEdge);
    if (at.y() >= height() - b) edges |= Qt::BottomEdge | along(nearLeft, Qt::LeftEdge, nearRight, Qt::RightEdge);
    return edges;
}

void PickerWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // Presses off the border, or with another button, keep the dialog's normal behaviour.
    if (event->button() != Qt::LeftButton || !edges) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window system resizes the window where it can; otherwise the drag does.
    if (windowHandle() && windowHandle()->startSystemResize(edges)) return;
    resizing_ = edges;
    resizeFrom_ = event->globalPosition().toPoint();
    // Each move is measured from these start values, so a drag never accumulates rounding across
    // moves.
    resizeStart_ = geometry();
}

void PickerWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!resizing_) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        // The two diagonals get the slanted cursors, then a lone side edge gets a horizontal or
        // vertical one.
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        QDialog::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // The whole offset since the press, not since the last move.
    const QPoint moved = event->globalPosition().toPoint() - resizeFrom_;
    const QSize least = minimumSize();
    QRect g = resizeStart_;
    // The edge dragged moves; the opposite one stays, also where the window is at its least.
    if (resizing_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + moved.x(), g.right() + 1 - least.width()));
    if (resizing_ & Qt::RightEdge) g.setRight(std::max(g.right() + moved.x(), g.left() + least.width() - 1));
    if (resizing_ & Qt::TopEdge) g.setTop(std::min(g.top() + moved.y(), g.bottom() + 1 - least.height()));
    if (resizing_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + moved.y(), g.top() + least.height() - 1));
    setGeometry(g);
}

void PickerWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button started a manual resize, so only its release ends one.
    if (resizing_ && event->button() == Qt::LeftButton) {
        resizing_ = {};
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void PickerWindow::keyPressEvent(QKeyEvent* event) {
    // A dialog would take Escape as a cancel; a picker is left only through its buttons.
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so QDialog never gets the key and rejects the dialog.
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
