// Run with the system's language set to no Chinese one (LANG=C.UTF-8): Qt's own names and forms
// are Chinese all the same, as the program sets itself up.
#include "editor/DateBox.h"
#include "orders/CheckedDatePicker.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileSystemModel>
#include <QLocale>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
const QLocale Chinese(QLocale::Chinese, QLocale::China);

// The month and the day names a calendar shows: its month button and its header row.
struct CalendarTexts {
    QString month;
    QStringList days;
};
CalendarTexts shownTexts(QCalendarWidget* calendar) {
    CalendarTexts t;
    if (auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) t.month = month->text();
    if (auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        const QAbstractItemModel* model = view->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString day = model->data(model->index(0, column)).toString();
            if (!day.isEmpty()) t.days << day;
        }
    }
    return t;
}

const QSet<QString> ChineseDays = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
} // namespace

TEST(QtLanguageTest, TheSystemSpeaksNoChineseHere) {
    // The test's own premise: the environment names a language other than Chinese.
    EXPECT_NE(QLocale::system().language(), QLocale::Chinese) << qgetenv("LANG").toStdString();
    EXPECT_EQ(QLocale(), Chinese);
}

TEST(QtLanguageTest, ADateBoxsCalendarNamesMonthsAndDaysInChineseAndTheBoxKeepsItsForm) {
    DateBox box;
    box.setDate(QDate(2026, 12, 14));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // The drop-down arrow at the box's right end.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2));
    QCalendarWidget* calendar = box.calendarWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar->window()));
    const CalendarTexts texts = shownTexts(calendar);
    EXPECT_EQ(texts.month, "十二月");
    ASSERT_EQ(texts.days.size(), 7);
    EXPECT_EQ(QSet<QString>(texts.days.begin(), texts.days.end()), ChineseDays) << texts.days.join(' ').toStdString();
    // The box itself keeps its form.
    EXPECT_EQ(box.text(), "2026-12-14");
    EXPECT_EQ(box.wireText(), "2026-12-14");
    calendar->window()->hide();
}

TEST(QtLanguageTest, TheOrderListsDatePickersCalendarIsChineseToo) {
    CheckedDatePicker picker;
    picker.setDate(QDate(2026, 3, 2));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QDateEdit* edit = picker.edit;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QCalendarWidget* calendar = edit->calendarWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar->window()));
    EXPECT_EQ(shownTexts(calendar).month, "三月");
    EXPECT_EQ(edit->text(), "2026-03-02");
    calendar->window()->hide();
}

TEST(QtLanguageTest, TheFileDialogsColumnsAreChinese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The model of Qt's own file dialog.
    QFileSystemModel model;
    model.setRootPath(dir.path());
    const QStringList expected = {"名称", "体积", "类型", "修改日期"};
    QStringList columns;
    for (int column = 0; column < model.columnCount(); ++column)
        columns << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(columns, expected);
}
