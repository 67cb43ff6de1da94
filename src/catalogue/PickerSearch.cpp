/*
 * Runs the pickers' list search as one wrapping pass over the rows loaded so far, and hands a
 * match back through the caller's current-row reference.
 */
#include "catalogue/PickerSearch.h"

#include "core/net/CellValue.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"

namespace PickerSearch {
const QString NoMatch = QStringLiteral("没有匹配的条目");

void run(KeyedListView* list, const QString& typed, QTreeWidgetItem*& current) {
    if (typed.isEmpty()) return;
    const QString wanted = CellValue::TrimBlanks(typed);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // From the row after the selected one to the last, then from the first to the selected one.
    const int start = selected.isEmpty() ? 0 : list->indexOfTopLevelItem(selected.first()) + 1;
    const int rows = list->count();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < rows && !found; ++i) {
        // The modulo wraps the pass: with 5 rows and row 3 selected, start is 4 and rows 4, 0, 1,
        // 2, 3 are tried. With no rows the loop never runs, so nothing divides by zero.
        QTreeWidgetItem* row = list->itemAt((start + i) % rows);
        if (row->text(0).contains(wanted, Qt::CaseSensitive)) found = row;
    }
    if (found) current = found;
    else Dialogs::MsgBox(NoMatch, Dialogs::OkOnly);
    if (current) {
        list->scrollToItem(current);
        list->setCurrentItem(current);
    }
    list->setFocus();
}
} // namespace PickerSearch
