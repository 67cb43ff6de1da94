#pragma once
#include "core/net/ReplyGrid.h"

#include <QString>

// A table cut out of an outside web page and read into a grid, as the information views show
// it: the cut begins at the anchor (compared exactly) and passes over `ordinal` tables after
// it, then runs through the next "</table>"; each "<tr" of the cut starts a row of `cellCount`
// "<td" cells.
class PageTable {
public:
    // Leaves the cut in ResponseText and reads it. A grid without rows when the anchor is not
    // in the page, fewer tables follow it than asked for, the cut is not closed, or the cell
    // count is below 1. Raises RequestError when the cells run out before the last row is full.
    static ReplyGrid Read(const QString& page, const QString& anchor, int ordinal, int cellCount);
};
