#pragma once
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "editor/PickInto.h"
#include "platform/Modal.h"

#include <functional>

// How a window shows one of the detail windows it opens, and unloads it again. A detail window
// reads the selection state and fills itself while it loads; it is then announced in the tray
// and shown modally. It unloads itself through its own 退出 or its close box; one that is still
// loaded when its opener closes is unloaded by the opener.
struct DetailWindow {
    std::function<void()> show;
    std::function<void()> unload;

    explicit operator bool() const { return show && unload; }

    // The detail window of class T, owned by the main window.
    template <class T>
    static DetailWindow of() {
        return {[] {
                    T* window = WindowRegistry::load<T>(pickerOwner());
                    TrayWaiting();
                    Modal::exec(window);
                },
                [] { WindowRegistry::unload<T>(); }};
    }
};
