#pragma once
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedItems.h"
#include "platform/Modal.h"

#include <QPointer>
#include <QTreeWidgetItem>

// Whether a picker is unloaded after each use, or stays loaded (hidden, with its list and its
// last choice) for the next one.
enum class PickerLife { UnloadAfterUse, StayLoaded };

// The owner of the pickers: the main window, so that a picker that stays loaded outlives the
// editor that opened it (no owner where there is no main window).
inline QWidget* pickerOwner() {
    QMdiArea* area = WindowRegistry::mdiArea();
    return area ? area->window() : nullptr;
}

// Chooses from a picker into a box: loads the picker (owned by the main window), announces the
// wait in the tray, shows it modally; when the user chose (isChoice -1 and an item or node
// selected), the box's tag becomes the number at the start of the chosen key and its text the
// chosen text. Anything else leaves the box as it was. True when a choice was written (the
// editor then counts itself modified: the choice may change the tag alone); false also when the
// editor was closed meanwhile. A picker used once is unloaded in every case.
template <class Picker>
bool pickInto(QWidget* editor, FieldBoxes* boxes, int box, PickerLife life) {
    const QPointer<QWidget> alive(editor);
    Picker* picker = WindowRegistry::load<Picker>(pickerOwner());
    TrayWaiting();
    Modal::exec(picker);
    bool chosen = false;
    if (Picker* shown = WindowRegistry::find<Picker>(); alive && shown && shown->isChoice == -1) {
        if (QTreeWidgetItem* item = shown->selectedItem()) {
            boxes->setTag(box, QString::number(KeyedItems::keyId(item)));
            boxes->setText(box, item->text(0));
            chosen = true;
        }
    }
    if (life == PickerLife::UnloadAfterUse) WindowRegistry::unload<Picker>();
    return chosen;
}
