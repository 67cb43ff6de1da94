#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

// Types text into a widget as a user does: plain keys for ASCII, Return for a line break, and
// the input method's commit for other characters (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// Drags a window frame's lower right corner by `by`, the pointer brought there first.
inline void dragFrameCorner(QWidget* frame, const QPoint& by) {
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    QTest::mouseMove(frame, corner);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    QTest::mouseMove(frame, corner + by);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, corner + by);
}
