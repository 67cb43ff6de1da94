#pragma once
#include <QObject>
#include <QPointer>

#include <functional>

// Shows the hourglass pointer on a window for as long as the object lives, and puts the
// window's pointer back as it was on every way out. The windows library installs the hook
// that changes a widget's cursor; without one nothing happens.
class BusyPointer {
public:
    // Called with busy=true on entry and busy=false on exit, for the window given.
    using Hook = std::function<void(QObject* window, bool busy)>;
    static void setHook(Hook hook);
    static Hook hook();

    explicit BusyPointer(QObject* window);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QPointer<QObject> window_;
};
