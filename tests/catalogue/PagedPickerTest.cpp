// The other-item and producer pickers: lists of the active server read page by page, a search
// of the rows loaded, and the choice handed back in two hidden boxes.
#include "PickerTestSupport.h"
#include "NextPageButton.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/frmGetCYXX.h"
#include "catalogue/frmGetMUMU.h"
#include "platform/KeyedItems.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace {
// The count page answers a one-row, one-cell table holding the number of pages; the page page
// answers rows of id then name. Tests queue these answers in `service` before the step that reads
// them.
const QString CountPage = QStringLiteral("/shop/link/select_page.asp");
const QString PagePage = QStringLiteral("/shop/link/select_onepage.asp");

// What the tests need of each picker, whatever its class.
struct PagedKind {
    const char* name;
    QString caption;
    // Divided by 15 to give the client width in pixels at the first test: 5505 / 15 = 367, 5535 /
    // 15 = 369.
    int widthTwips;
    QString table, fields;
    // When not empty it goes out as STOTHER, last of the names, in both the count and the page
    // request.
    QString filter; // empty: not sent
    QString keyBox, textBox;
    // A second call while the picker is still loaded hands back the same window, unread again (see
    // the kept-loaded test).
    std::function<PagedPicker*()> load;
    std::function<void()> unload;
};

// The lambdas capture nothing; only the template argument ties them to one picker class.
template <class T>
PagedKind kind(const char* name, const QString& caption, int width, const QString& table, const QString& fields,
               const QString& filter, const QString& keyBox, const QString& textBox) {
    return {name,   caption, width,   table,
            fields, filter,  keyBox,  textBox,
            [] { return WindowRegistry::load<T>(); }, [] { WindowRegistry::unload<T>(); }};
}

// The first picker sends a filter and the second does not, so the STOTHER branches of the opening
// test run once each way.
const QList<PagedKind> BothPickers = {
    kind<frmGetMUMU>("frmGetMUMU", "选择其他", 5505, "MUMU", "id,ximu,", "NOTH=TRUE", "TextMumu_id", "TextMumu"),
    kind<frmGetCYXX>("frmGetCYXX", "选择生产商", 5535, "CYXX", "id,qiye,", "", "TextCyxx_id", "TextCyxx"),
};

// Id then name. The search cases depend on this order and on which rows hold lower- or upper-case
// "ab"; the last row, id 5, is the current row right after loading.
const QList<QStringList> FiveRows = {
    {"1", "红茶ab"}, {"2", "绿茶AB"}, {"3", "白茶"}, {"4", "ab花茶"}, {"5", "普洱"}};

QLineEdit* lineEdit(QDialog* d, const QString& name) { return d->findChild<QLineEdit*>(name); }
QToolButton* nextButton(QDialog* d) { return d->findChild<QToolButton*>("Command2"); }
// Gives "(none)" when there is no current row, so a failed comparison still prints something
// readable.
QString current(QDialog* d) {
    QTreeWidgetItem* row = static_cast<PagedPicker*>(d)->currentRow();
    // The picker's own current row, which a highlight in the list does not move (see the confirm
    // and search tests).
    return row ? row->text(0) : QStringLiteral("(none)");
}
} // namespace

class PagedPickerTest : public PickerTest {
protected:
    // The picker loaded on a list of `pages` pages whose first page holds `rows`.
    PagedPicker* loadOn(const PagedKind& picker, int pages, const QList<QStringList>& rows) {
        service.clearRequests();
        service.replyTable(CountPage, {{QString::number(pages)}});
        service.replyTable(PagePage, rows);
        // Loading reads synchronously, so both replies must already be queued and the requests can
        // be checked right after this returns.
        return picker.load();
    }
};

TEST_F(PagedPickerTest, OpeningAsksForThePageCountAndPageOneOfTheActiveServer) {
    // The page size is sent as STPAGESIZE in both requests, here "15".
    App::Settings.ListPageSize = 15;
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        PagedPicker* d = loadOn(picker, 3, {{"7", "龙井"}, {"9", "碧螺春"}});
        EXPECT_EQ(d->objectName(), picker.name);
        EXPECT_EQ(d->windowTitle(), picker.caption);
        EXPECT_FALSE(d->isVisible());
        // Its own border and caption, without a close box; the border is sizable.
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
        ASSERT_NE(d->client(), nullptr);
        // Twips to pixels at 15 per pixel: 6915 / 15 = 461 high for both pickers.
        EXPECT_EQ(d->client()->size(), QSize(picker.widthTwips / 15, 6915 / 15));
        EXPECT_EQ(d->caption()->text(), picker.caption);
        // Unequal minimum and maximum sizes show the window can be resized from its border.
        EXPECT_NE(d->minimumSize(), d->maximumSize());

        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].path, CountPage);
        EXPECT_EQ(requests[0].host, ownHost());
        // The order of names is compared, not only the set; the filter name comes after the page
        // size.
        const QStringList countNames =
            picker.filter.isEmpty() ? QStringList{"STABLE", "STPAGESIZE"} : QStringList{"STABLE", "STPAGESIZE", "STOTHER"};
        EXPECT_EQ(requests[0].names(), countNames);
        EXPECT_EQ(requests[0].value("STABLE"), picker.table);
        EXPECT_EQ(requests[0].value("STPAGESIZE"), "15");
        EXPECT_EQ(requests[1].path, PagePage);
        QStringList pageNames{"STABLE", "STRDATA", "STPAGE", "STPAGESIZE"};
        if (!picker.filter.isEmpty()) pageNames << "STOTHER";
        EXPECT_EQ(requests[1].names(), pageNames);
        EXPECT_EQ(requests[1].value("STABLE"), picker.table);
        EXPECT_EQ(requests[1].value("STRDATA"), picker.fields);
        EXPECT_EQ(requests[1].value("STPAGE"), "1");
        EXPECT_EQ(requests[1].value("STPAGESIZE"), "15");
        if (!picker.filter.isEmpty()) {
            EXPECT_EQ(requests[0].value("STOTHER"), picker.filter);
            EXPECT_EQ(requests[1].value("STOTHER"), picker.filter);
        }

        QTreeWidget* list = view(d);
        EXPECT_EQ(list->objectName(), "ListView1");
        EXPECT_EQ(list->columnCount(), 1);
        EXPECT_EQ(list->headerItem()->text(0), "名称");
        EXPECT_EQ(texts(list), QStringList({"龙井", "碧螺春"}));
        for (int i = 0; i < 2; ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            // Every row gets the same picture key. Its tag is the number of the page it came from,
            // here page 1.
            EXPECT_EQ(PickerPictures::pictureKey(row), "Shxi");
            EXPECT_EQ(KeyedItems::tag(row), "1");
        }
        // A row's key is its id followed by " ID", as the result box later shows it.
        EXPECT_EQ(KeyedItems::key(list->topLevelItem(1)), "9 ID");
        // After a page is appended, the last row read becomes the current row.
        EXPECT_EQ(current(d), "碧螺春");

        // The next-page button shows from the start, without a tip; the result boxes are hidden.
        QToolButton* next = nextButton(d);
        ASSERT_NE(next, nullptr);
        // Only the text and font are checked here, with no meaning given to the glyph.
        EXPECT_EQ(next->text(), "2");
        EXPECT_EQ(next->font().family(), "Marlett");
        EXPECT_EQ(next->size(), QSize(18, 18));
        // The tooltip, a percentage of pages read, appears only after the first click.
        EXPECT_TRUE(next->toolTip().isEmpty());
        EXPECT_EQ(d->findChild<QPushButton*>("command1")->text(), "搜索");
        EXPECT_EQ(d->findChild<QPushButton*>("commandC")->text(), "确认[&Q]");
        EXPECT_EQ(d->findChild<QPushButton*>("commandT")->text(), "取消[&E]");
        // The lambda runs while the dialog is shown modally; clicking commandT closes it so
        // `showModally` can return.
        showModally(d, [&](QDialog* shown) {
            EXPECT_TRUE(next->isVisible());
            EXPECT_TRUE(inListCorner(list, next));
            EXPECT_TRUE(lineEdit(shown, "Text1")->isVisible());
            EXPECT_FALSE(lineEdit(shown, picker.keyBox)->isVisible());
            EXPECT_FALSE(lineEdit(shown, picker.textBox)->isVisible());
            clickButton(shown, "commandT");
        });
        picker.unload();
    }
}

TEST_F(PagedPickerTest, TheNextPageButtonAppendsPagesAndHidesAtTheClickAfterTheLast) {
    struct Case {
        const char* name;
        int pages;           // the count the server answers
        QStringList tips;    // after each click; "" when the click hid the button
    };
    // 2 of 3 pages shows "66%": the percentage is cut, not rounded. The click after the last page
    // hides the button and asks for nothing. With one page, the first click already hides it.
    const QList<Case> cases = {
        {"three pages", 3, {"66%", "100%", ""}},
        {"one page", 1, {""}},
    };
    for (const PagedKind& picker : BothPickers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(picker.name) + ", " + c.name);
            service.clearRequests();
            service.replyTable(CountPage, {{QString::number(c.pages)}});
            service.replyTable(PagePage, {{"1", "第1页"}});
            PagedPicker* d = picker.load();
            showModally(d, [&](QDialog* shown) {
                QToolButton* next = nextButton(shown);
                for (int i = 0; i < c.tips.size(); ++i) {
                    // Page 1 was read at load, so click i asks for page i + 2.
                    const QString id = QString::number(i + 2);
                    // Queued before the click, which reads the page synchronously. The final click
                    // of each case leaves this reply unused.
                    service.replyTable(PagePage, {{id, QStringLiteral("第%1页").arg(id)}});
                    QTest::mouseClick(next, Qt::LeftButton);
                    if (c.tips[i].isEmpty()) {
                        EXPECT_FALSE(next->isVisible());
                    } else {
                        EXPECT_TRUE(next->isVisible());
                        EXPECT_EQ(next->toolTip(), c.tips[i]);
                        // The row of the page just appended becomes current.
                        EXPECT_EQ(current(shown), QStringLiteral("第%1页").arg(id));
                    }
                }
                clickButton(shown, "commandT");
            });
            const auto pages = service.requestsTo(PagePage);
            // One request per case entry: page 1 at load plus each click that did not hide the
            // button. Three pages give requests for 1, 2 and 3; one page gives only page 1.
            ASSERT_EQ(pages.size(), c.tips.size());
            QStringList tags;
            for (int i = 0; i < pages.size(); ++i) {
                EXPECT_EQ(pages[i].value("STPAGE"), QString::number(i + 1));
                // Each page held one row, so row i carries the tag of page i + 1.
                tags << KeyedItems::tag(view(d)->topLevelItem(i));
            }
            QStringList expected;
            for (int i = 0; i < pages.size(); ++i) expected << QString::number(i + 1);
            EXPECT_EQ(tags, expected);
            // Hidden for as long as the picker stays loaded.
            showModally(d, [](QDialog* shown) {
                EXPECT_FALSE(nextButton(shown)->isVisible());
                clickButton(shown, "commandT");
            });
            picker.unload();
        }
    }
}

// A count or a page that was not read is told in a box and skips nothing: the button stays, and
// its next click asks for the count again, then for the page that failed (the rows a read that
// stopped halfway listed are listed once).
TEST_F(PagedPickerTest, AReadThatFailedIsToldAndTheSameButtonAsksForItAgain) {
    const QString refused = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        // Shown message texts pile up until reset, so each picker starts from an empty record.
        DialogScript::reset();
        service.clearRequests();
        service.refuse(CountPage);
        service.replyTable(PagePage, {{"1", "甲"}});
        // The load shows one message box and the script answers it with Ok.
        DialogScript::expect(Dialogs::Ok);
        PagedPicker* d = picker.load();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"列表的页数没有读到：" + refused}));
        // The count stays 0 after a failed read, yet page 1 is still asked for and listed ("1"
        // leads the pages asked at the end).
        EXPECT_EQ(d->pageCount(), 0);
        showModally(d, [&](QDialog* shown) {
            QToolButton* next = nextButton(shown);
            // Each click gets a fresh record and its own reply, and the button must still be there
            // afterwards. The returned texts are what that click showed.
            const auto click = [&](const QList<QStringList>& page, bool told) {
                DialogScript::reset();
                if (told) DialogScript::expect(Dialogs::Ok);
                service.replyTable(PagePage, page);
                QTest::mouseClick(next, Qt::LeftButton);
                EXPECT_TRUE(next->isVisible());
                return DialogScript::shownTexts();
            };
            // The count is asked for again, and comes: page 2 is refused.
            service.replyTable(CountPage, {{"3"}});
            service.refuse(PagePage);
            DialogScript::expect(Dialogs::Ok);
            QTest::mouseClick(next, Qt::LeftButton);
            // The record was not reset since loading, so the first text is the load's. This click
            // added only the page-2 message.
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({"列表的页数没有读到：" + refused, "列表第2页没有读到：" + refused}));
            EXPECT_EQ(static_cast<PagedPicker*>(shown)->pageCount(), 3);
            // A failed page does not advance the current page.
            EXPECT_EQ(static_cast<PagedPicker*>(shown)->currentPage(), 1);
            EXPECT_TRUE(next->isVisible());
            // Page 2 again, cut after two rows (its last row lacks a cell): told, two rows in.
            const QStringList cut = click({{"2", "乙"}, {"3", "丙"}, {"4"}}, true);
            ASSERT_EQ(cut.size(), 1);
            EXPECT_TRUE(cut[0].startsWith(QStringLiteral("列表第2页没有读到："))) << cut[0].toStdString();
            EXPECT_EQ(texts(view(shown)), QStringList({"甲", "乙", "丙"}));
            EXPECT_EQ(static_cast<PagedPicker*>(shown)->currentPage(), 1);
            // Page 2 whole: its rows once each, and the list goes on with page 3.
            EXPECT_TRUE(click({{"2", "乙"}, {"3", "丙"}, {"4", "丁"}}, false).isEmpty());
            EXPECT_EQ(texts(view(shown)), QStringList({"甲", "乙", "丙", "丁"}));
            EXPECT_EQ(current(shown), "丁");
            // 2 of 3 pages read: "66%".
            EXPECT_EQ(next->toolTip(), "66%");
            EXPECT_TRUE(click({{"5", "戊"}}, false).isEmpty());
            EXPECT_EQ(next->toolTip(), "100%");
            clickButton(shown, "commandT");
        });
        QStringList asked, tags;
        for (const auto& r : service.requestsTo(PagePage)) asked << r.value("STPAGE");
        // Page 1 at load, page 2 three times (refused, cut, whole), then page 3.
        EXPECT_EQ(asked, QStringList({"1", "2", "2", "2", "3"}));
        // Asked at load and once more by the first click; never after the count arrived.
        EXPECT_EQ(service.requestsTo(CountPage).size(), 2);
        for (int i = 0; i < view(d)->topLevelItemCount(); ++i) tags << KeyedItems::tag(view(d)->topLevelItem(i));
        // 甲 from page 1, 乙, 丙 and 丁 from page 2, 戊 from page 3, one tag per row.
        EXPECT_EQ(tags, QStringList({"1", "2", "2", "2", "3"}));
        picker.unload();
    }
}

TEST_F(PagedPickerTest, AFirstPageNotReadIsAskedAgainAlsoWhenTheCountCameWithoutRows) {
    const QString refused = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        DialogScript::reset();
        service.clearRequests();
        // An answer with no rows. Only the page message is expected, so this is not told as a
        // count failure.
        service.replyTable(CountPage, {});
        service.refuse(PagePage);
        DialogScript::expect(Dialogs::Ok);
        PagedPicker* d = picker.load();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"列表第1页没有读到：" + refused}));
        showModally(d, [&](QDialog* shown) {
            QToolButton* next = nextButton(shown);
            // The button is shown even though page 1 was not read, and its click asks for page 1
            // again rather than page 2.
            ASSERT_TRUE(next->isVisible());
            service.replyTable(PagePage, {{"1", "甲"}});
            QTest::mouseClick(next, Qt::LeftButton);
            EXPECT_EQ(texts(view(shown)), QStringList({"甲"}));
            EXPECT_EQ(static_cast<PagedPicker*>(shown)->currentPage(), 1);
            clickButton(shown, "commandT");
        });
        QStringList asked;
        for (const auto& r : service.requestsTo(PagePage)) asked << r.value("STPAGE");
        EXPECT_EQ(asked, QStringList({"1", "1"}));
        picker.unload();
    }
}

TEST_F(PagedPickerTest, ARowAlreadyListedEndsItsPage) {
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        PagedPicker* d = loadOn(picker, 2, {{"1", "甲"}, {"2", "乙"}});
        // Page 2 repeats a row of page 1: it and the rows after it are not added.
        service.replyTable(PagePage, {{"3", "丙"}, {"1", "甲"}, {"4", "丁"}});
        showModally(d, [](QDialog* shown) {
            QTest::mouseClick(nextButton(shown), Qt::LeftButton);
            EXPECT_EQ(texts(view(shown)), QStringList({"甲", "乙", "丙"}));
            EXPECT_EQ(current(shown), "丙");
            clickButton(shown, "commandC");
        });
        // Confirm writes the current row's key, the last row added before the repeat.
        EXPECT_EQ(lineEdit(d, picker.keyBox)->text(), "3 ID");
        picker.unload();
    }
}

TEST_F(PagedPickerTest, TheSearchLooksOnFromTheSelectedRowAndWrapsRound) {
    struct Case {
        const char* name;
        // Only the list's current item is set. The picker's current row stays 普洱 unless the search
        // finds something.
        int selected;   // the row selected before the search, -1 for none
        QString typed;
        QString found;  // the current and selected row afterwards
        bool message;   // "没有匹配的条目"
    };
    // Rows: 红茶ab, 绿茶AB, 白茶, ab花茶, 普洱; the current row after loading is 普洱.
    const QList<Case> cases = {
        {"lower case does not find upper case", 0, "ab", "ab花茶", false},
        {"from the row after the selected one", 3, "ab", "红茶ab", false},
        {"upper case", 0, "AB", "绿茶AB", false},
        {"blanks only match the next row", 1, "   ", "白茶", false},
        {"blanks only from the last row wrap to the first", 4, " ", "红茶ab", false},
        {"blanks around the text are trimmed", 3, "  白茶 ", "白茶", false},
        {"the selected row itself is found last", 2, "白茶", "白茶", false},
        {"no selection starts at the first row", -1, "茶", "红茶ab", false},
        {"no match keeps the current row", 0, "乌龙", "普洱", true},
        {"other blanks are part of the text", 0, "\t白茶", "普洱", true},
    };
    for (const PagedKind& picker : BothPickers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(picker.name) + ", " + c.name);
            DialogScript::reset();
            PagedPicker* d = loadOn(picker, 1, FiveRows);
            // Only the no-match cases show a box, answered with Ok.
            if (c.message) DialogScript::expect(Dialogs::Ok);
            showModally(d, [&](QDialog* shown) {
                QTreeWidget* list = view(shown);
                if (c.selected >= 0) list->setCurrentItem(list->topLevelItem(c.selected));
                QLineEdit* text = lineEdit(shown, "Text1");
                text->setFocus();
                text->setText(c.typed);
                clickButton(shown, "command1");
                EXPECT_EQ(current(shown), c.found);
                ASSERT_EQ(list->selectedItems().size(), 1);
                EXPECT_EQ(list->selectedItems().first()->text(0), c.found);
                // After a search, hit or miss, the focus is on the list.
                EXPECT_EQ(QApplication::focusWidget(), list);
                clickButton(shown, "commandC");
            });
            // On a miss, confirm still writes 普洱, because the search put the selection back on the
            // unchanged current row.
            EXPECT_EQ(lineEdit(d, picker.textBox)->text(), c.found);
            EXPECT_EQ(DialogScript::shownTexts(), c.message ? QStringList({"没有匹配的条目"}) : QStringList());
            if (c.message) {
                // The no-match message has only an OK button.
                EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
            }
            EXPECT_EQ(service.requests().size(), 2); // the server is not asked
            picker.unload();
        }
    }
}

TEST_F(PagedPickerTest, AnEmptySearchTextDoesNothingAndPagesNotLoadedAreNotSearched) {
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        DialogScript::reset();
        PagedPicker* d = loadOn(picker, 2, FiveRows);
        showModally(d, [&](QDialog* shown) {
            QTreeWidget* list = view(shown);
            // The list's current item is moved, but with no text the search changes neither it nor
            // the picker's current row, and shows nothing.
            list->setCurrentItem(list->topLevelItem(1));
            clickButton(shown, "command1");
            EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
            EXPECT_EQ(current(shown), "普洱");
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty());

            // 铁观音 is on page 2, which is not loaded yet.
            lineEdit(shown, "Text1")->setText("铁观音");
            DialogScript::expect(Dialogs::Ok);
            // Only rows already read are searched, so this is a miss even though page 2 holds the
            // row.
            clickButton(shown, "command1");
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({"没有匹配的条目"}));
            service.replyTable(PagePage, {{"6", "铁观音"}});
            QTest::mouseClick(nextButton(shown), Qt::LeftButton);
            // After page 2 is appended, the same search finds the row there, tagged with page 2.
            clickButton(shown, "command1");
            EXPECT_EQ(current(shown), "铁观音");
            EXPECT_EQ(KeyedItems::tag(static_cast<PagedPicker*>(shown)->currentRow()), "2");
            clickButton(shown, "commandC");
        });
        EXPECT_EQ(lineEdit(d, picker.keyBox)->text(), "6 ID");
        picker.unload();
    }
}

TEST_F(PagedPickerTest, ConfirmReturnsTheCurrentRowAndCancelEmptiesTheResult) {
    struct Way {
        const char* what;
        std::function<void(QDialog*, QTreeWidget*)> act;
        QString key, name; // in the result boxes afterwards
    };
    const QList<Way> ways = {
        {"确认 right after opening, another row highlighted",
         [](QDialog* d, QTreeWidget* v) {
             v->setCurrentItem(v->topLevelItem(0));
             clickButton(d, "commandC");
         },
         "5 ID", "普洱"},
        {"确认 after a right-button press on a row",
         [](QDialog* d, QTreeWidget* v) {
             // A right-button press does make the row current.
             click(v, centreOf(v, v->topLevelItem(2)), Qt::RightButton);
             clickButton(d, "commandC");
         },
         "3 ID", "白茶"},
        {"a double-click only presses: the picker stays",
         [](QDialog* d, QTreeWidget* v) {
             // The double-click counts as a press on the row; it neither confirms nor closes.
             doubleClick(v, centreOf(v, v->topLevelItem(1)));
             EXPECT_TRUE(d->isVisible());
             clickButton(d, "commandC");
         },
         "2 ID", "绿茶AB"},
        {"确认 after a press beside the rows",
         [](QDialog* d, QTreeWidget* v) {
             click(v, centreOf(v, v->topLevelItem(1)));
             // A press on empty space clears the current row, so confirm writes two empty boxes.
             click(v, emptySpace(v));
             clickButton(d, "commandC");
         },
         "", ""},
        {"取消 after a press on a row",
         [](QDialog* d, QTreeWidget* v) {
             click(v, centreOf(v, v->topLevelItem(1)));
             clickButton(d, "commandT");
         },
         "", ""},
    };
    for (const PagedKind& picker : BothPickers) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(picker.name) + ": " + way.what);
            PagedPicker* d = loadOn(picker, 1, FiveRows);
            // A result of an earlier showing, which every way out replaces.
            lineEdit(d, picker.keyBox)->setText("9 ID");
            lineEdit(d, picker.textBox)->setText("旧");
            bool openAtTheEnd = true;
            showModally(d, [&](QDialog* shown) {
                way.act(shown, view(shown));
                // Read inside the lambda, while the modal loop is still running; once the dialog
                // closes the value is expected false.
                openAtTheEnd = shown->isVisible();
            });
            EXPECT_FALSE(openAtTheEnd);
            EXPECT_EQ(lineEdit(d, picker.keyBox)->text(), way.key);
            EXPECT_EQ(lineEdit(d, picker.textBox)->text(), way.name);
            picker.unload();
        }
    }
}

TEST_F(PagedPickerTest, APickerKeptLoadedIsShownAgainAsItWasLeft) {
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        PagedPicker* d = loadOn(picker, 3, FiveRows);
        service.replyTable(PagePage, {{"6", "铁观音"}});
        showModally(d, [](QDialog* shown) {
            QTest::mouseClick(nextButton(shown), Qt::LeftButton);
            lineEdit(shown, "Text1")->setText("白");
            clickButton(shown, "command1");
            clickButton(shown, "commandC");
        });
        EXPECT_EQ(lineEdit(d, picker.textBox)->text(), "白茶");

        service.clearRequests();
        // Same window back with no requests: the list, search text, current row and page position
        // are kept.
        EXPECT_EQ(picker.load(), d);
        showModally(d, [](QDialog* shown) {
            EXPECT_EQ(texts(view(shown)).size(), 6);
            EXPECT_EQ(lineEdit(shown, "Text1")->text(), "白");
            EXPECT_EQ(current(shown), "白茶");
            // Page 2 of 3 was read before the picker was closed.
            EXPECT_EQ(nextButton(shown)->toolTip(), "66%");
            EXPECT_TRUE(nextButton(shown)->isVisible());
            clickButton(shown, "commandT");
        });
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(d->currentPage(), 2);
        EXPECT_EQ(d->pageCount(), 3);
        // 取消 after the earlier 确认 emptied both boxes.
        EXPECT_TRUE(lineEdit(d, picker.keyBox)->text().isEmpty());
        EXPECT_TRUE(lineEdit(d, picker.textBox)->text().isEmpty());
        picker.unload();
    }
}

TEST_F(PagedPickerTest, DraggingTheBorderResizesTheWindowAndNothingInItMoves) {
    struct Drag {
        const char* what;
        // Measured inward from the corner given by the two flags, so {1, 1} from the right and
        // bottom is the pixel one in from that corner.
        QPoint from; // on the border, from the given corner of the window: see at()
        bool fromRight, fromBottom;
        QPoint by;
        // Used only as four numbers: left() and top() are the left and top deltas, width() and
        // height() the right and bottom deltas.
        QRect grows; // how the window's left, top, right and bottom move
    };
    const Drag drags[] = {
        {"the right edge", {1, 200}, true, false, {40, 25}, {0, 0, 40, 0}},
        {"the bottom edge", {150, 1}, false, true, {-30, 35}, {0, 0, 0, 35}},
        {"the lower right corner", {1, 1}, true, true, {40, 35}, {0, 0, 40, 35}},
        {"the left edge", {1, 200}, false, false, {-20, 10}, {-20, 0, 0, 0}},
        {"the upper left corner", {1, 1}, false, false, {-20, -15}, {-20, -15, 0, 0}},
        {"the caption", {100, 8}, false, false, {30, 20}, {30, 20, 30, 20}}, // moves, as before
    };
    for (const PagedKind& picker : BothPickers) {
        for (const Drag& drag : drags) {
            SCOPED_TRACE(std::string(picker.name) + ": " + drag.what);
            PagedPicker* d = loadOn(picker, 1, FiveRows);
            showModally(d, [&](QDialog* shown) {
                auto* p = static_cast<PagedPicker*>(shown);
                const QRect before = p->geometry();
                const QRect client = p->client()->geometry();
                const QRect list = view(p)->geometry();
                // For the right edge: x = width - 1 - 1, the second pixel column from the right.
                const QPoint at(drag.fromRight ? p->width() - 1 - drag.from.x() : drag.from.x(),
                                drag.fromBottom ? p->height() - 1 - drag.from.y() : drag.from.y());
                // The press goes to whatever child lies under the point, or to the dialog itself,
                // in that widget's own coordinates.
                QWidget* target = p->childAt(at) ? p->childAt(at) : p;
                const QPoint local = target->mapFrom(p, at);
                QTest::mousePress(target, Qt::LeftButton, {}, local);
                QTest::mouseMove(target, local + drag.by);
                QTest::mouseRelease(target, Qt::LeftButton, {}, local + drag.by);
                const QRect after = p->geometry();
                EXPECT_EQ(after.left() - before.left(), drag.grows.left());
                EXPECT_EQ(after.top() - before.top(), drag.grows.top());
                EXPECT_EQ(after.right() - before.right(), drag.grows.width());
                EXPECT_EQ(after.bottom() - before.bottom(), drag.grows.height());
                // Only the window changes; the client area and the list keep their geometry
                // relative to it.
                EXPECT_EQ(p->client()->geometry(), client);
                EXPECT_EQ(view(p)->geometry(), list);
                clickButton(shown, "commandT");
            });
            picker.unload();
        }
    }
}

TEST_F(PagedPickerTest, EachStandsCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(120, 90, 700, 560);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    service.replyTable(CountPage, {{"1"}});
    // No rows are needed; only the window position is checked.
    service.replyTable(PagePage, {});
    for (QDialog* d : {static_cast<QDialog*>(WindowRegistry::load<frmGetMUMU>(&owner)),
                       static_cast<QDialog*>(WindowRegistry::load<frmGetCYXX>(&owner))}) {
        SCOPED_TRACE(d->objectName().toStdString());
        showModally(d, [&](QDialog* shown) {
            // Allows up to 4 pixels in x and y together between the two frame centres.
            const QPoint offset = shown->frameGeometry().center() - owner.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
            clickButton(shown, "commandT");
        });
    }
}

TEST_F(PagedPickerTest, TheListNeverScrollsSideways) {
    QList<QStringList> rows;
    // Forty long names on page 1 make the vertical scroll bar appear.
    for (int i = 0; i < 40; ++i) rows.append({QString::number(i + 1), QStringLiteral("很长很长的名称第%1号").arg(i)});
    for (const PagedKind& picker : BothPickers) {
        SCOPED_TRACE(picker.name);
        PagedPicker* d = loadOn(picker, 2, rows);
        showModally(d, [](QDialog* shown) {
            QTreeWidget* list = view(shown);
            ASSERT_TRUE(list->verticalScrollBar()->isVisible());
            // The single column always fills the viewport, so the horizontal range stays 0.
            EXPECT_EQ(list->columnWidth(0), list->viewport()->width());
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            // The next-page button stays in the list's corner, below the rows and clear of the
            // scroll bar.
            EXPECT_TRUE(inListCorner(list, nextButton(shown)));
            clickButton(shown, "commandT");
        });
        picker.unload();
    }
}
