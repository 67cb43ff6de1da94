#pragma once
#include <QString>

class KeyedListView;
class QTreeWidgetItem;

// The search of the pickers' lists (button "搜索" beside the box Text1): a text typed exactly
// empty does nothing; otherwise the pattern is the text trimmed of blanks, and a row matches when
// its text contains it (letters compared in their exact case). The search looks from the row
// after the selected one to the last, then from the first through the selected one itself (from
// the first when none is selected). A match becomes the picker's current row; without one
// "没有匹配的条目" is shown and the current row stays. Either way the current row, when there is
// one, is selected and scrolled into view, and the list takes the focus.
namespace PickerSearch {
extern const QString NoMatch; // "没有匹配的条目"

void run(KeyedListView* list, const QString& typed, QTreeWidgetItem*& current);
} // namespace PickerSearch
