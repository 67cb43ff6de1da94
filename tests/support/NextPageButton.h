#pragma once
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QRect>
#include <QString>
#include <QWidget>

// Where a list read page by page keeps its next-page button: in the list's lower right corner,
// inside its frame, in the strip the list keeps below its rows (so it covers no row), and left of
// the vertical scroll bar.
inline ::testing::AssertionResult inListCorner(const QAbstractItemView* list, const QWidget* button) {
    const QRect rows = list->viewport()->geometry();
    const QRect at = button->geometry();
    const auto describe = [&](const char* what) {
        return ::testing::AssertionFailure()
               << what << ": button at (" << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
               << "), rows at (" << rows.x() << "," << rows.y() << " " << rows.width() << "x" << rows.height() << ")";
    };
    if (button->parentWidget() != list) return describe("not on the list");
    if (!list->contentsRect().contains(at)) return describe("outside the list's frame");
    if (at.top() <= rows.bottom()) return describe("over the rows");
    if (at.right() > rows.right()) return describe("over the scroll bar");
    if (at.center().x() <= rows.center().x()) return describe("not at the right");
    // At least 30 twips (2 pixels) in from the rows' right end and from the list's inner bottom.
    if (rows.right() - at.right() < 2) return describe("less than 30 twips in from the right");
    if (list->contentsRect().bottom() - at.bottom() < 2) return describe("less than 30 twips above the bottom");
    return ::testing::AssertionSuccess();
}
