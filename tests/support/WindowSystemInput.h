#pragma once
#include <QPoint>

class QWidget;

// Input as the window system hands it to the program: queued with the platform's events and
// delivered when the event loop next takes user input, after whatever the program is doing
// now. (QTest delivers its clicks at once, as no user can while the program holds input back.)
namespace WindowSystemInput {
// Queues a press and release of the left button at `pos` (in the widget's coordinates) on the
// widget's window.
void queueClick(QWidget* widget, QPoint pos);
// Queues the window manager's close of the widget's window (its title bar's close button).
void queueClose(QWidget* widget);
} // namespace WindowSystemInput
