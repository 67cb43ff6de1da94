#pragma once
#include "EventTurns.h"
#include "WindowSystemInput.h"

#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// The ways a user asks to close a window of the program, or the program, while the program holds
// its input back. Each goes through the window system (WindowSystemInput), so it reaches the
// program when the program next takes input.
template <class Window>
struct WayToClose {
    const char* what; // the case's name
    std::function<void(Window*)> close;
};

enum class CloseBy {
    OwnExit,      // the window's own 退出, its cmdNav[1]
    ProgramsExit, // the program's 退出 on the main window's toolbar
    WindowSystem, // the window system's close of the program (its main window's title bar)
};

// The program's 退出 on the toolbar of its main window `main`. Fails the running test, and gives
// nullptr, where it is missing or the user could not click it.
inline QToolButton* programsExit(QWidget* main) {
    auto* exit = main->findChild<QToolButton*>("Exit");
    if (!exit) {
        ADD_FAILURE() << "the main window has no 退出";
        return nullptr;
    }
    if (!exit->isVisible() || !exit->isEnabled()) {
        ADD_FAILURE() << "the program's 退出 is hidden or disabled";
        return nullptr;
    }
    return exit;
}

// The ways to close a `Window` (whose 退出 is its cmdNav[1], named `ownExit` in the cases), or the
// program whose main window is `main`, in the order given. None where the program's 退出 cannot
// be clicked (the running test has failed then).
template <class Window>
std::vector<WayToClose<Window>> waysToClose(
    QWidget* main, const char* ownExit,
    std::initializer_list<CloseBy> order = {CloseBy::OwnExit, CloseBy::ProgramsExit, CloseBy::WindowSystem}) {
    QToolButton* exit = programsExit(main);
    if (!exit) return {};
    std::vector<WayToClose<Window>> ways;
    for (const CloseBy by : order) {
        switch (by) {
        case CloseBy::OwnExit:
            ways.push_back({ownExit, [](Window* w) {
                                WindowSystemInput::queueClick(w->cmdNav[1], QPoint(4, w->cmdNav[1]->height() / 2));
                            }});
            break;
        case CloseBy::ProgramsExit:
            ways.push_back({"the program's 退出", [exit](Window*) {
                                WindowSystemInput::queueClick(exit, exit->rect().center());
                            }});
            break;
        case CloseBy::WindowSystem:
            ways.push_back(
                {"the window system's close of the program", [main](Window*) { WindowSystemInput::queueClose(main); }});
            break;
        }
    }
    return ways;
}

// Closes `window` by `way` while a transfer is held, and runs `goOn` (which lets the transfer go
// on) once the close has reached the program and the event loop has turned `turns` more times:
// the wait goes on for a while with the close queued.
template <class Window>
void closeDuringWait(const WayToClose<Window>& way, Window* window, int turns, std::function<void()> goOn) {
    way.close(window);
    WindowSystemInput::whenQueued([turns, goOn = std::move(goOn)] { afterTurns(turns, goOn); });
}
