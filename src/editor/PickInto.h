#pragma once
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedItems.h"
#include "platform/Modal.h"

#include <QLineEdit>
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

// Chooses from a picker: loads the picker (owned by the main window; `args` follow the owner
// when the picker is made, such as the data pages of the editor it picks for), announces the
// wait in the tray, shows it modally; when the user chose (isChoice -1 and an item or node
// selected) and `target` still exists, calls `take` with the chosen item. True when a choice was
// taken; false also when `target` was closed meanwhile. A picker used once is unloaded in every
// case.
template <class Picker, class Take, class... Args>
bool pickItem(QObject* target, PickerLife life, Take take, const Args&... args) {
    const QPointer<QObject> alive(target);
    Picker* picker = WindowRegistry::load<Picker>(pickerOwner(), args...);
    TrayWaiting();
    Modal::exec(picker);
    bool chosen = false;
    if (Picker* shown = WindowRegistry::find<Picker>(); alive && shown && shown->isChoice == -1) {
        if (QTreeWidgetItem* item = shown->selectedItem()) {
            take(item);
            chosen = true;
        }
    }
    if (life == PickerLife::UnloadAfterUse) WindowRegistry::unload<Picker>();
    return chosen;
}

// As pickItem, handing `write` the number at the start of the chosen key (as decimal text) and
// the chosen text.
template <class Picker, class Write, class... Args>
bool pickChoice(QObject* target, PickerLife life, Write write, const Args&... args) {
    return pickItem<Picker>(
        target, life,
        [&write](QTreeWidgetItem* item) { write(QString::number(KeyedItems::keyId(item)), item->text(0)); }, args...);
}

// Chooses into box `box` of an editor: a choice gives the box its tag (the chosen number) and
// its text. Anything else leaves the box as it was. True when a choice was written: the editor
// then counts itself modified, since a choice may change the tag alone.
template <class Picker, class... Args>
bool pickInto(QWidget* editor, FieldBoxes* boxes, int box, PickerLife life, const Args&... args) {
    return pickChoice<Picker>(
        editor, life,
        [boxes, box](const QString& tag, const QString& text) {
            boxes->setTag(box, tag);
            boxes->setText(box, text);
        },
        args...);
}

// Chooses into a one-line box of any window, with its tag kept as FieldBoxes keeps it.
template <class Picker>
bool pickInto(QLineEdit* box, PickerLife life) {
    return pickChoice<Picker>(box, life, [box](const QString& tag, const QString& text) {
        FieldBoxes::setTagOf(box, tag);
        FieldBoxes::setTextOf(box, text);
    });
}
