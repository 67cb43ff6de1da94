#include "content/PageTable.h"

#include <gtest/gtest.h>

// What the window relies on besides the rows it shows: a cut that cannot be made, or a cell
// count below 1, is a grid without rows and no failure.
TEST(PageTable, AnUnclosedCutOrNoCellsIsAnEmptyGridNotAFailure) {
    const QString rows = "<tr><td>1</td><td>2</td></tr>";
    struct Case {
        QString page;
        int ordinal;
        int cellCount;
    };
    const Case cases[] = {
        {"A<table>\n" + rows, 1, 2},
        {"A<table>\n" + rows + "</table>", 1, 0},
        {"A<table>\n" + rows + "</table>", 1, -1},
        {"A<table>\n" + rows + "</table>", 1, -32768},
    };
    for (const Case& c : cases) {
        ReplyGrid grid;
        EXPECT_NO_THROW(grid = PageTable::Read(c.page, "A", c.ordinal, c.cellCount)) << c.page.toStdString();
        EXPECT_EQ(grid.rowBound(), 0) << c.cellCount;
    }
    const ReplyGrid grid = PageTable::Read("A<table>\n" + rows + "</table>", "A", 1, 2);
    ASSERT_EQ(grid.rowBound(), 1);
    EXPECT_EQ(grid.at(2, 1), "2");
}
