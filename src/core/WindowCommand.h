#pragma once
#include "core/WindowRegistry.h"

#include <QList>
#include <QString>

// A menu item of the main window that opens a window of the program.
// - Load: the item loads the window; while it is open, a second click leaves the windows in
//   their order.
// - Show: the item loads the window when needed and brings it to the front.
// The toolbar buttons that do what an item does run the same command.
struct WindowCommand {
    enum Opening { Load, Show };

    QString item;   // the menu item's control name
    QString window; // the class of the window it opens
    Opening how = Load;
    // Null while that window is not part of the program: the item then does nothing.
    void (*open)(Opening how) = nullptr;

    // Runs the command; true when a window was opened.
    bool run() const {
        if (!open) return false;
        open(how);
        return true;
    }

    template <class W>
    static void opener(Opening how) {
        if (how == Load)
            WindowRegistry::load<W>();
        else
            WindowRegistry::show<W>();
    }

    // Every item of the main window's menus that opens a window, in menu order.
    static const QList<WindowCommand>& all();
    // The command of an item; null for an item that opens no window.
    static const WindowCommand* find(const QString& item);
};
