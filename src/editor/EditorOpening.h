#pragma once
#include "core/WindowEnterprise.h"
#include "core/WindowRegistry.h"
#include "platform/Dialogs.h"

#include <QString>

// How a window opens an editor on one of its own rows: the editor takes the opener's enterprise
// and addressing (WindowEnterprise), so that it reads and saves where the opener's rows came
// from, whatever login or server came since.
namespace EditorOpening {

// "该编辑窗口已为其他企业或服务器打开，请先关闭它。": the editor the opener would bring forward
// works for another enterprise, or on another server or folder.
QString otherEditorOpenMessage();

// Loads editor T for `enterprise`; an editor loaded already is left as it is (not brought
// forward, its record unchanged).
template <class T>
T* loadFor(const WindowEnterprise& enterprise) {
    return WindowRegistry::load<T>(enterprise);
}

// Runs `handOver` (which writes what a newly loaded editor reads), then loads editor T for
// `enterprise` and brings it forward. An editor open already for another enterprise, or on
// another server or folder, is not brought forward: a box says so and asks the user to close it
// first, nothing is handed over, and nullptr is returned.
template <class T, class HandOver>
T* showFor(const WindowEnterprise& enterprise, HandOver handOver) {
    if (const T* open = WindowRegistry::find<T>(); open && !open->enterprise().sameAs(enterprise)) {
        Dialogs::MsgBox(otherEditorOpenMessage(), Dialogs::OkOnly | Dialogs::Exclamation);
        return nullptr;
    }
    handOver();
    return WindowRegistry::show<T>(enterprise);
}

} // namespace EditorOpening
