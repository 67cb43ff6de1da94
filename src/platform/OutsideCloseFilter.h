#pragma once
#include <QObject>

// Refuses a window's close that comes from outside the program: the window system's close (the
// window manager's close box), which reaches the window as a spontaneous close event. Installed
// on the application while a transfer is waited for, so the user closes the window once the
// request has ended, like any other input held meanwhile. Qt hands a top-level window's own
// close() to the window system's path as well, so such a close is refused during a wait too;
// child windows in the main window's client area close as ever.
class OutsideCloseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
