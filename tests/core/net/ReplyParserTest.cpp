/*
 * Checks how GetHtml turns a reply page into table cells. ParseResponse cuts out one table, GetRow
 * moves to a row, GetRowItem reads one cell's text at a time, GetARRAY fills a grid from the rows,
 * and ParseResponse2 cuts a table out after an anchor. The reader works through the shared
 * ResponseText value. Each test therefore stores ParseResponse's result there before reading, and
 * GetRow and GetRowItem consume it in that order. An unclosed table or cell, or a missing cell,
 * surfaces as RequestError.
 */
#include "core/net/GetHtml.h"
#include "core/net/RequestError.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// Reads `count` cells of the first row of a reply as a request procedure does.
QStringList readCells(const QString& reply, int count) {
    // The order matters: the parsed table must be stored in ResponseText and narrowed by GetRow
    // before GetRowItem takes cells from there.
    GetHtml html;
    ResponseText = html.ParseResponse(reply);
    ResponseText = html.GetRow(ResponseText);
    QStringList cells;
    for (int i = 0; i < count; ++i) cells << html.GetRowItem();
    return cells;
}
// Wraps a single td in a one-row table so that one cell's text can be compared on its own.
QString cell(const QString& td) { return readCells("<table><tr>" + td + "</tr></table>", 1).value(0); }
} // namespace

TEST(ParseResponse, KeepsTheFirstTableFoundInLowerCase) {
    GetHtml html;
    struct Case {
        QString reply;
        QString table;
    };
    // Only a lowercase "<table" opens a table, while the closing tag matches in any case. The
    // first closing tag after the opening ends it, so text around the table and any later table
    // are dropped.
    const Case cases[] = {
        {"<html>no table</html>", ""},
        {"<TABLE><tr><td>1</td></tr></TABLE>", ""},
        {"x<table a=1><tr><td>1</td></tr></Table>y<table>2</table>", "<table a=1><tr><td>1</td></tr></Table>"},
        {"<table>1</TABLE></table>", "<table>1</TABLE>"},
    };
    // The reply is streamed into each failure message so a failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(html.ParseResponse(c.reply).toString(), c.table) << c.reply.toStdString();
}

TEST(ParseResponse, UnclosedTableFailsWhereverItBegins) {
    GetHtml html;
    // A table that opens but never closes throws, unlike a reply with no table at all, which gives
    // an empty result.
    EXPECT_THROW(html.ParseResponse(QStringLiteral("<table><tr><td>1</td>")), RequestError);
    EXPECT_THROW(html.ParseResponse(QStringLiteral("<html><body><table><tr><td>1</td>")), RequestError);
}

TEST(GetRowItem, ReadsTheTextOutsideTags) {
    struct Case {
        QString td;
        QString text;
    };
    const Case cases[] = {
        {"<td align=left> Acme <b>Ltd</b> </td>", "Acme Ltd"},
        {"<td>x</TD>", "x"},
        {"<td>\tx y\n </td>", "\tx y\n"},          // only blanks are trimmed
        {"<td>a&amp;b&nbsp;</td>", "a&amp;b&nbsp;"}, // no other entity is decoded
        {"<td><a href='x.asp'>link</a></td>", "link"},
        {"<td></td>", ""},
        // Line breaks saved as "<br>" come back as CR LF, in any case and form.
        {"<td>A<br>B</td>", "A\r\nB"},
        {"<td>A<BR/>B<br />C</td>", "A\r\nB\r\nC"},
        // Any white space may stand before the ">": a blank, tab, line feed, CR or form feed.
        {"<td>A<br\n>B<br\r\n>C<br\f>D<Br\t>E<br clear=all>F</td>", "A\r\nB\r\nC\r\nD\r\nE\r\nF"},
        {"<td>A<brx>B<b>C</b></td>", "ABC"}, // other tags are no line breaks
        // "<" and ">" typed by the user travel as entities and come back whole.
        {"<td>x&lt;y</td>", "x<y"},
        {"<td>x&GT;y</td>", "x>y"},
        {"<td>&lt;br&gt;</td>", "<br>"},
        // A "<" that opens no tag and a ">" outside a tag are text.
        {"<td>a < b > c</td>", "a < b > c"},
        {"<td>x>y</td>", "x>y"},
        {"<td>1<2</td>", "1<2"},
    };
    // Each case goes through cell(), so the text is what GetRowItem returns for the only cell of a
    // one-row table.
    for (const Case& c : cases) EXPECT_EQ(cell(c.td), c.text) << c.td.toStdString();
}

TEST(GetRowItem, UpperCaseCellsAreNotFound) {
    // Cells are found only through lowercase "<td" and "<tr"; with uppercase tags no cell is found
    // and the read throws.
    EXPECT_THROW(readCells("<table><tr><TD>1</TD></tr></table>", 1), RequestError);
    EXPECT_THROW(readCells("<table><TR><td>1</td></TR></table>", 1), RequestError);
}

TEST(GetRowItem, ShortRowReadsOnIntoTheNextRow) {
    const QString reply = "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table>";
    GetHtml html;
    ResponseText = html.ParseResponse(reply);
    ResponseText = html.GetRow(ResponseText);
    QStringList first;
    // Four reads from a three-cell row do not stop at "</tr>": the fourth takes the first cell of
    // the next row. Callers must therefore ask for exactly the row's cell count.
    for (int i = 0; i < 4; ++i) first << html.GetRowItem();
    EXPECT_EQ(first, QStringList({"a", "b", "c", "d"}));
    ResponseText = html.GetRow(ResponseText); // no "<tr" after the consumed cell: no row left
    EXPECT_TRUE(ResponseText.isEmpty());

    ResponseText = html.ParseResponse(QStringLiteral("<table><tr><td>a</td><td>b</td><td>c</td></tr></table>"));
    ResponseText = html.GetRow(ResponseText);
    for (int i = 0; i < 3; ++i) html.GetRowItem();
    // Once the table's last cell has been read, a further GetRowItem throws rather than returning
    // an empty string.
    EXPECT_THROW(html.GetRowItem(), RequestError);
}

TEST(GetRowItem, CellWithoutClosingTagFails) {
    GetHtml html;
    // ResponseText is set directly, without ParseResponse, which shows that GetRowItem reads
    // whatever is stored there.
    ResponseText = QStringLiteral("<tr><td>never closed");
    EXPECT_THROW(html.GetRowItem(), RequestError);
}

TEST(GetRowItem, LongCellsAndRepliesReadWhole) {
    const QString big(40000, QLatin1Char('x'));
    QString reply = "<table><tr><td>" + big + "</td><td>after</td></tr>";
    // One 40000-character cell and 3000 more rows check that neither cell length nor row count is
    // capped. With 2 columns the grid has 1 + 3000 = 3001 rows, and row 3001 holds the last loop
    // value, 2999.
    for (int i = 0; i < 3000; ++i) reply += QStringLiteral("<tr><td>%1</td><td>r</td></tr>").arg(i);
    reply += "</table>";
    GetHtml html;
    ResponseText = html.ParseResponse(reply);
    const ReplyGrid grid = html.GetARRAY(2);
    ASSERT_EQ(grid.rowBound(), 3001);
    EXPECT_EQ(grid.at(1, 1), big);
    EXPECT_EQ(grid.at(2, 1), "after");
    EXPECT_EQ(grid.at(1, 3001), "2999");
}

TEST(GetARRAY, FillsColumnsAndRowsFromOne) {
    GetHtml html;
    ResponseText = html.ParseResponse(
        QStringLiteral("<table><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr><tr><td>a3</td><td>b3</td></tr></table>"));
    // GetARRAY(2) reads two cells per row until the table runs out. Columns and rows count from 1,
    // and at() with a zero column or row returns an empty string instead of failing.
    const ReplyGrid grid = html.GetARRAY(2);
    EXPECT_EQ(grid.columnBound(), 2);
    ASSERT_EQ(grid.rowBound(), 3);
    EXPECT_EQ(grid.at(1, 1), "a1");
    EXPECT_EQ(grid.at(2, 3), "b3");
    EXPECT_EQ(grid.at(0, 2), "");
    EXPECT_EQ(grid.at(1, 0), "");

    // An empty table gives a grid with no rows.
    ResponseText = html.ParseResponse(QStringLiteral("<table></table>"));
    EXPECT_EQ(html.GetARRAY(2).rowBound(), 0);
}

TEST(GetARRAY, NoCellsARowGivesNoRowsAtOnce) {
    GetHtml html;
    // A column count of zero or below returns an empty grid at once. ResponseText stays untouched,
    // so no cell is consumed.
    for (const int bound : {0, -1, -32768}) {
        const QString reply = QStringLiteral("<table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
        ResponseText = html.ParseResponse(reply);
        const ReplyGrid grid = html.GetARRAY(bound);
        EXPECT_EQ(grid.rowBound(), 0) << bound;
        EXPECT_EQ(grid.columnBound(), 0) << bound;
        EXPECT_EQ(grid.at(0, 0), "") << bound;
        EXPECT_EQ(ResponseText.toString(), reply) << bound; // nothing was read
    }
}

TEST(GetARRAY, CellsWithTagsLineBreaksAndEntitiesReadAsSingleCellsDo) {
    const QStringList cells = {
        "<td align=left> Acme <b>Ltd</b> </td>",
        "<td>景德镇白瓷<br>可用洗碗机 &lt;不可微波&gt;<BR />包邮</td>",
        "<td> 12.50 </td>",
        "<td>x &GT; y</td>",
        "<td><a href='ximu.asp?id=7'>详情</a></td>",
        "<td> <br\n> </td>",
        "<td></td>",
        "<td>&amp;nbsp;</td>",
    };
    const QStringList expected = {
        "Acme Ltd", "景德镇白瓷\r\n可用洗碗机 <不可微波>\r\n包邮", "12.50", "x > y", "详情", "\r\n", "", "&amp;nbsp;",
    };
    QString reply = "<table>";
    // Three identical rows are built, so each cell can be checked through GetARRAY and alone
    // through cell(), and the two must agree.
    for (int row = 0; row < 3; ++row) reply += "<tr>" + cells.join("") + "</tr>";
    reply += "</table>";
    GetHtml html;
    ResponseText = html.ParseResponse(reply);
    const ReplyGrid grid = html.GetARRAY(cells.size());
    ASSERT_EQ(grid.rowBound(), 3);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= cells.size(); ++column) {
            EXPECT_EQ(grid.at(column, row), expected[column - 1]) << cells[column - 1].toStdString();
            EXPECT_EQ(cell(cells[column - 1]), expected[column - 1]) << cells[column - 1].toStdString();
        }
}

TEST(ParseResponse2, CutsATableAfterTheAnchor) {
    GetHtml html;
    const QString page = "<table>menu</table>NEWS<p><TABLE id=1>one</table><table id=2>two</TABLE>tail";
    EXPECT_EQ(html.ParseResponse2(page, "MISSING", 1), "");
    // Worked case: the search starts at "NEWS" and counts "<TABLE id=1>" as 1 and "<table id=2>"
    // as 2, in any case. The cut then skips 8 characters, "<table i", and runs to that table's
    // close, giving "d=2>two</TABLE>".
    EXPECT_EQ(html.ParseResponse2(page, "NEWS", 2), "d=2>two</TABLE>");
    EXPECT_EQ(html.ParseResponse2(page, "NEWS", 1), "d=1>one</table>");
    // With 0 the cut runs from the anchor itself to the first closing tag after it.
    EXPECT_EQ(html.ParseResponse2(page, "NEWS", 0), "NEWS<p><TABLE id=1>one</table>");
    EXPECT_EQ(html.ParseResponse2(page, "NEWS", 3), ""); // fewer tables than asked
    // The cut starts 8 characters into the opening tag: "<TABLE i" is skipped.
}
