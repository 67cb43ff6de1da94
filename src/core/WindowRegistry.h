#pragma once
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

#include <typeindex>

// One instance per window class.
// - load: creates the window when it is not loaded; a child window then centres itself in the
//   main window's client area and shows itself; a modal window (a QDialog: the pickers) stays
//   hidden until it is shown through Modal. Loading a loaded window does nothing.
// - show: loads the window when needed and brings it to the front (showing it again when it
//   was hidden).
// - unload: closes and destroys it.
// A window closed by the user is unloaded (child windows delete themselves on close).
// A class with `static constexpr bool FreeStanding = true` opens as a window of its own,
// outside the main window, centred on the screen.
class WindowRegistry {
public:
    // The client area that child windows open in; without one they open as top-level windows
    // centred on the screen.
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();

    template <class T>
    static T* find() {
        return static_cast<T*>(lookup(typeid(T)));
    }

    template <class T, class... Args>
    static T* load(Args&&... args) {
        if (T* loaded = find<T>()) return loaded;
        T* window = new T(std::forward<Args>(args)...);
        bool freeStanding = false;
        if constexpr (requires { T::FreeStanding; }) freeStanding = T::FreeStanding;
        attach(typeid(T), window, freeStanding);
        return window;
    }

    template <class T, class... Args>
    static T* show(Args&&... args) {
        T* window = load<T>(std::forward<Args>(args)...);
        bringToFront(window);
        return window;
    }

    template <class T>
    static void unload() {
        destroy(typeid(T));
    }

    // The loaded windows, in the order they were loaded.
    static QList<QWidget*> loaded();
    // Unloads every window (tests, and the main window's unload).
    static void unloadAll();

    // The frame that holds a child window (its sub-window in the client area, or itself).
    static QWidget* frameOf(QWidget* window);
    static void bringToFront(QWidget* window);

private:
    static QWidget* lookup(std::type_index type);
    static void attach(std::type_index type, QWidget* window, bool freeStanding);
    static void destroy(std::type_index type);
};
