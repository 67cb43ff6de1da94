#include "editor/DateBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A blank box shown and focused, as the user finds it.
struct ShownBox {
    DateBox box;
    ShownBox() {
        box.show();
        box.activateWindow();
        box.setFocus();
        box.setBlank();
    }
    // A click on the box's drop-down arrow at its right end.
    void dropDown() { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2)); }
};
} // namespace

TEST(DateBoxTest, ABlankBoxTakesADateTypedIntoIt) {
    struct Case {
        const char* typed;
        QDate date;
    };
    const Case cases[] = {{"20260701", QDate(2026, 7, 1)}, {"19991231", QDate(1999, 12, 31)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShownBox shown;
        ASSERT_TRUE(shown.box.isBlank());
        EXPECT_EQ(shown.box.wireText(), "");
        QTest::keyClicks(&shown.box, c.typed);
        EXPECT_FALSE(shown.box.isBlank());
        EXPECT_EQ(shown.box.date(), c.date);
        EXPECT_EQ(shown.box.wireText(), c.date.toString("yyyy-MM-dd"));
    }
    // A key that types nothing leaves the box blank.
    ShownBox shown;
    QTest::keyClick(&shown.box, Qt::Key_Right);
    EXPECT_TRUE(shown.box.isBlank());
}

TEST(DateBoxTest, ABlankBoxsCalendarOpensAtThisMonthAndADayPickedFillsTheBox) {
    ShownBox shown;
    shown.dropDown();
    QCalendarWidget* calendar = shown.box.calendarWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar->window()));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    // Opening it picks nothing.
    EXPECT_TRUE(shown.box.isBlank());
    calendar->setSelectedDate(QDate(today.year(), today.month(), 1));
    EXPECT_EQ(shown.box.date(), QDate(today.year(), today.month(), 1));

    // A box with a date opens its calendar at that date.
    calendar->window()->hide();
    shown.box.setDate(QDate(2020, 6, 30));
    shown.dropDown();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar->window()));
    EXPECT_EQ(calendar->yearShown(), 2020);
    EXPECT_EQ(calendar->monthShown(), 6);
}
