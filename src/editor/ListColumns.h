#pragma once
#include <QList>

class QTreeWidget;

// The columns of a report-style list fitted to the list's width: the first column takes what
// the others leave, so every column, the last included, stays in view without scrolling
// sideways (also when the list's vertical scroll bar shows, and when the splitter narrows it),
// until the first column is down to its least width (300 twips); a list narrower than that
// shows a horizontal scroll bar that reaches the last column. The other columns keep their
// widths in twips, or more where their captions need it.
namespace ListColumns {
void fit(QTreeWidget* list, const QList<int>& otherColumnsTwips);
} // namespace ListColumns
