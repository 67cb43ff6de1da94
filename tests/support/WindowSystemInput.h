#pragma once
#include <QPoint>

#include <functional>

class QWidget;

// Input as the window system hands it to the program: queued with the platform's events and
// delivered when the event loop next takes user input, after whatever the program is doing
// now. (QTest delivers its clicks at once, as no user can while the program holds input back.)
// On the X11 platform the input goes through the X server, as a window manager's or another
// client's events do; on the others (offscreen) into Qt's queue of window system events.
namespace WindowSystemInput {
// Queues a press and release of the left button at `pos` (in the widget's coordinates) on the
// widget's window.
void queueClick(QWidget* widget, QPoint pos);
// Queues the window manager's close of the widget's window (its title bar's close button).
void queueClose(QWidget* widget);
// Runs `then` once the input queued before has reached the program, where it waits until the
// program takes input: at once where the platform queues it in the program (offscreen); on X11
// once the program has read a mark the X server sent after it, which the program meets in its
// event processing whether it takes input or not.
void whenQueued(std::function<void()> then);
} // namespace WindowSystemInput
