#pragma once
#include <QString>

#include <sys/types.h>

// A virtual X display of its own (Xvfb) for a test program that runs its windows on the X11
// platform: started on a free display number (Xvfb picks it and tells it once it takes
// clients), stopped with the object. The program then connects to it through DISPLAY.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server and sets DISPLAY to it; false, with error() saying why, when it did not
    // start.
    bool start();
    QString error() const { return error_; }
    QString name() const { return name_; } // ":99"

private:
    pid_t pid_ = 0;
    QString name_;
    QString error_;
};
