/*
 * Tests the message history window frmXIXI over a fresh local database whose XIXI table the
 * fixture fills row by row. Each test opens the window through WindowRegistry and checks three
 * parts: the contact list ListView1, the conversation list ListView2 and the text box Text1.
 * Clicks go through each list's viewport, so the window's own handlers run: a contact click fills
 * the conversation, and a conversation row click fills the text. Other tests cover read failures
 * reported through DialogScript, the message window frmPeer opening after the history, the toolbar
 * and picture, and the splitter bar's drag limits.
 */
#include "content/frmPeer.h"
#include "content/frmXIXI.h"
#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "platform/Twips.h"

#include "LockHolder.h"
#include "MdiAreaTest.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <sqlite3.h>

namespace {

// The history of enterprise 3 "甲公司" over a fresh "data.mdb" whose log the test fills.
class MessageHistoryTest : public MdiAreaTest {
protected:
    void SetUp() override {
        MdiAreaTest::SetUp();
        frmPeer::ListenPort = 0; // the message window that the history loads
        App::Login.QiyeId = 3;
        App::Login.QiyeName = QStringLiteral("甲公司");
    }
    void TearDown() override {
        MdiAreaTest::TearDown();
        // Restored after the base teardown, so later tests see port 8088 again.
        frmPeer::ListenPort = 8088;
    }

    // Inserts one XIXI row through its own GetData connection. to/toName become the receiver
    // columns (qyxx_id, qyxx) and from/fromName the sender columns (user_id, UserName). A null
    // QVariant time leaves dtime null.
    static void logRow(qint64 id, qint64 to, const QString& toName, qint64 from, const QString& fromName,
                       const QString& content, const QVariant& time) {
        GetData data;
        data.DBExec(QStringLiteral("INSERT INTO XIXI (id, qyxx_id, qyxx, user_id, UserName, content, dtime) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, to, toName, from, fromName, content, time});
    }
    // A conversation between 甲公司 (3) and 乙公司 (70007) in both directions, and messages of
    // others.
    static void fillLog() {
        // The blanks around the text show that the list trims the content while the text box keeps
        // it whole.
        logRow(1, 70007, "乙公司", 3, "甲公司", "  你好  ", "2024-05-01 09:00:00");
        logRow(2, 3, "甲公司", 70007, "乙公司", "在\r\n第二行 ", "2024-05-01 09:05:00");
        logRow(3, 3, "甲公司", 8, "丙公司", "价格？（由服务器中转）", "2024-05-02 10:00:00");
        // Neither side is enterprise 3, so this row belongs to no contact and no conversation.
        logRow(4, 5, "戊公司", 9, "丁公司", "别人的消息", "2024-05-03 10:00:00");
        // A large id shows that the row key is built from the id itself, as "40000 ID".
        logRow(40000, 70007, "乙公司", 3, "甲公司", "明天见", "2024-05-04 08:00:00");
        // A null time shows as an empty time cell and comes last in the newest-first conversation.
        logRow(40001, 3, "甲公司", 70007, "乙公司", "无时间", QVariant());
    }

    frmXIXI* open() { return WindowRegistry::show<frmXIXI>(); }

    // Flattens each item's column texts in list order, so a whole conversation compares as one
    // value.
    static QList<QStringList> rows(KeyedListView* list) {
        QList<QStringList> all;
        for (int i = 0; i < list->count(); ++i) {
            QStringList texts;
            for (int c = 0; c < list->columnCount(); ++c) texts << list->itemAt(i)->text(c);
            all << texts;
        }
        return all;
    }
    static void click(KeyedListView* list, QTreeWidgetItem* item) {
        // Scrolling first keeps visualItemRect inside the viewport, so the click lands on the
        // item.
        list->scrollToItem(item);
        // On the first column: the row is wider than the list.
        const QRect row = list->visualItemRect(item);
        // The click at the row's vertical middle goes through the viewport, so the list selects
        // the item as a user's press would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 5, row.center().y()));
    }
    // Returns the first contact whose column 0 equals name, or nullptr. The empty name matches a
    // contact with no sender name.
    static QTreeWidgetItem* contact(frmXIXI* window, const QString& name) {
        for (int i = 0; i < window->ListView1->count(); ++i)
            if (window->ListView1->itemAt(i)->text(0) == name) return window->ListView1->itemAt(i);
        return nullptr;
    }

    // Its databasePath is the file the failure tests drop a table from or lock.
    ProgramFolder folder;
};

} // namespace

// 乙公司 appears in four rows, as sender or receiver, yet is listed once. 丙公司 comes only from row 3,
// and row 4 adds nobody.
TEST_F(MessageHistoryTest, ListsEachCounterpartOnceFromBothDirections) {
    fillLog();
    frmXIXI* window = open();
    EXPECT_EQ(window->windowTitle(), "消息查询");
    EXPECT_EQ(window->ListView1->headerItem()->text(0), "用户名称");
    QStringList contacts;
    for (int i = 0; i < window->ListView1->count(); ++i) {
        QTreeWidgetItem* item = window->ListView1->itemAt(i);
        // The tag holds the counterpart's id; the key stays empty for contacts.
        contacts << KeyedItems::tag(item) + " " + item->text(0);
        EXPECT_EQ(item->data(0, frmXIXI::ImageRole).toString(), "LK");
        EXPECT_TRUE(KeyedItems::key(item).isEmpty());
    }
    // Sorted, because only the set of contacts is checked here, not their order.
    contacts.sort();
    EXPECT_EQ(contacts, QStringList({"70007 乙公司", "8 丙公司"}));
}

TEST_F(MessageHistoryTest, AConversationIsNewestFirstMarkedSentOrReceived) {
    fillLog();
    frmXIXI* window = open();
    EXPECT_EQ(window->ListView2->headerItem()->text(0), "发布时间");
    EXPECT_EQ(window->ListView2->headerItem()->text(2), "主题");

    click(window->ListView1, contact(window, "乙公司"));
    // Sent ("发送") when enterprise 3 is the sender, received ("接收") otherwise. The content column
    // is trimmed at both ends, but the inner "\r\n" stays.
    EXPECT_EQ(rows(window->ListView2), (QList<QStringList>{
                                           {"2024-05-04 08:00:00", "发送", "明天见"},
                                           {"2024-05-01 09:05:00", "接收", "在\r\n第二行"},
                                           {"2024-05-01 09:00:00", "发送", "你好"},
                                           {"", "接收", "无时间"},
                                       }));
    // The row key is the message id followed by " ID", and the row picture is "NL".
    EXPECT_EQ(KeyedItems::key(window->ListView2->itemAt(0)), "40000 ID");
    EXPECT_EQ(window->ListView2->itemAt(0)->data(0, frmXIXI::ImageRole).toString(), "NL");

    // The whole text as logged, blanks and line breaks kept.
    click(window->ListView2, window->ListView2->itemAt(2));
    EXPECT_EQ(window->Text1->toPlainText(), "  你好  ");
    click(window->ListView2, window->ListView2->itemAt(1));
    // The "\r\n" reaches the plain text edit as one line break, and the trailing blank is kept.
    EXPECT_EQ(window->Text1->toPlainText(), "在\n第二行 ");
    click(window->ListView2, window->ListView2->itemAt(0));
    EXPECT_EQ(window->Text1->toPlainText(), "明天见");

    // Another contact: its conversation, and the text box keeps what it showed.
    click(window->ListView1, contact(window, "丙公司"));
    EXPECT_EQ(rows(window->ListView2),
              (QList<QStringList>{{"2024-05-02 10:00:00", "接收", "价格？（由服务器中转）"}}));
    // Switching contacts reloads only the conversation; Text1 changes at the next row click.
    EXPECT_EQ(window->Text1->toPlainText(), "明天见");
    click(window->ListView2, window->ListView2->itemAt(0));
    EXPECT_EQ(window->Text1->toPlainText(), "价格？（由服务器中转）");
}

TEST_F(MessageHistoryTest, AnEmptyLogShowsEmptyLists) {
    frmXIXI* window = open();
    EXPECT_EQ(window->ListView1->count(), 0);
    EXPECT_EQ(window->ListView2->count(), 0);
    // With nothing loaded, ShowMessageText(1) leaves the text box empty.
    window->ShowMessageText(1);
    EXPECT_TRUE(window->Text1->toPlainText().isEmpty());
}

TEST_F(MessageHistoryTest, ALogThatCannotBeReadIsReportedAndTheWindowStays) {
    sqlite3* db = nullptr;
    // A separate sqlite connection drops the table, so the window's query fails when it loads.
    ASSERT_EQ(sqlite3_open(folder.databasePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE XIXI", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Scripts the OK answer for the single box the failure shows.
    DialogScript::expect(Dialogs::Ok);
    frmXIXI* window = open();
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    // The box text is the prefix followed by the reason the read failed.
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("无法读取消息记录：")) << DialogScript::shownTexts()[0].toStdString();
    // The failure does not close the window; it stays registered and its list stays empty.
    EXPECT_EQ(WindowRegistry::find<frmXIXI>(), window);
    EXPECT_EQ(window->ListView1->count(), 0);
}

// Another program locks the log while the program runs (its connections open): the box gives
// the reason in the user's words.
TEST_F(MessageHistoryTest, ALogLockedByAnotherProgramIsReportedWithItsReasonInChinese) {
    fillLog();
    GetData held;
    // The lock is taken after held has opened its connection, while the log is filled, as a
    // running program would have it.
    LockHolder other(folder.databasePath());
    DialogScript::expect(Dialogs::Ok);
    frmXIXI* window = open();
    // At least one box is expected, and only the first one's text is checked.
    ASSERT_GE(DialogScript::shownTexts().size(), 1);
    EXPECT_EQ(DialogScript::shownTexts()[0], "无法读取消息记录：数据库正被另一个程序锁定");
    EXPECT_EQ(WindowRegistry::find<frmXIXI>(), window);
}

TEST_F(MessageHistoryTest, LoadsTheMessageWindowLast) {
    frmXIXI* window = open();
    // frmPeer appears after the history window, so the test waits up to 5000 ms for it.
    ASSERT_TRUE(QTest::qWaitFor([] { return WindowRegistry::find<frmPeer>() != nullptr; }, 5000));
    frmPeer* peer = WindowRegistry::find<frmPeer>();
    // The peer's frame being the active subwindow shows it was loaded after the history.
    EXPECT_EQ(area.activeSubWindow(), WindowRegistry::frameOf(peer));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MessageHistoryTest, ToolbarExitAndThePicture) {
    frmXIXI* window = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* bar = window->Splittes;
    const QColor face = bar->palette().color(QPalette::Window);
    // The bar's normal colour must differ from black, or the drag colour could not be told apart.
    ASSERT_NE(face, QColor(Qt::black));
    DialogScript::expect(Dialogs::Ok);
    // Clicking the picture shows one OK-only box with this text.
    QTest::mouseClick(window->Image1, Qt::LeftButton);
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown()[0].text, "远桥启明数码科技中心");
    EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
    // The picture sits on the bar, but a click on it is no drag of the bar.
    EXPECT_EQ(bar->palette().color(QPalette::Window), face);

    // The bar drags as ever afterwards.
    const int before = window->ListView2->height();
    // The bar is grabbed 3 pixels below its top.
    const QPoint grab(bar->width() / 2, 3);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(0, 40));
    EXPECT_EQ(bar->palette().color(QPalette::Window), face);
    // The bar's top goes to where the pointer is let go. The release is at y 3 + 40 = 43 within
    // the bar, so the list grows by 43 pixels.
    EXPECT_EQ(window->ListView2->height(), before + grab.y() + 40);

    // The toolbar holds only the "Exit" action; clicking its button closes the window, so the
    // registry no longer finds it.
    auto* exit = window->Toolbar1->findChild<QAction*>("Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(window->Toolbar1->actions().size(), 1);
    QTest::mouseClick(window->Toolbar1->widgetForAction(exit), Qt::LeftButton);
    EXPECT_EQ(WindowRegistry::find<frmXIXI>(), nullptr);
}

TEST_F(MessageHistoryTest, TheHorizontalBarKeepsBothListsWithinTheirLimits) {
    frmXIXI* window = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The limit, in pixels, that the bar keeps between itself and the edges; 630 twips.
    const int minimum = Twips::pixels(630);
    const int toolbar = window->Toolbar1->height();
    const int status = window->StatusBar1->height();
    const int h = window->height();
    const int listTop = window->Splitter->y();
    EXPECT_EQ(window->ListView2->height(), Twips::pixels(3045));
    EXPECT_EQ(window->Splittes->height(), Twips::pixels(150));
    EXPECT_EQ(window->ListView1->width(), Twips::pixels(2085));
    EXPECT_EQ(window->size(), Twips::size(9570, 6885));
    // Column 0 of each list is the list's width minus 60 twips.
    EXPECT_EQ(window->ListView1->columnWidth(0), window->ListView1->width() - Twips::pixels(60));
    EXPECT_EQ(window->ListView2->columnWidth(0), window->ListView2->width() - Twips::pixels(60));
    EXPECT_EQ(window->ListView2->columnWidth(1), Twips::pixels(800));
    EXPECT_EQ(window->ListView2->columnWidth(2), Twips::pixels(4000));

    const struct {
        const char* what;
        int barTop; // where the user lets the bar go, in the window
        int height; // the conversation list's height then
    } cases[] = {
        {"middle", listTop + 150, 150},
        {"very top", toolbar + 2, minimum},
        {"at the upper limit", toolbar + minimum, minimum},
        {"just below it", toolbar + minimum + 1, toolbar + minimum + 1 - listTop},
        {"very bottom", h - 2, h - minimum - toolbar - status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* bar = window->Splittes;
        const QPoint grab(bar->width() / 2, 3);
        // Read anew for each case, because earlier cases moved the bar.
        const int barTop = bar->mapTo(window, QPoint(0, 0)).y();
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
        // The bar's top follows the pointer.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grab.x(), c.barTop - barTop));
        EXPECT_NE(bar->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(window->ListView2->height(), c.height);
        // The bar starts where the list ends, and Text1 starts one bar height (150 twips) below
        // that.
        EXPECT_EQ(bar->y(), c.height);
        EXPECT_EQ(window->Text1->y(), c.height + Twips::pixels(150));
    }

    // Another button during a drag ends it as a release there would: where the bar stands
    // when the pointer has not moved within it, and moved by the pointer's y when it has.
    QWidget* bar = window->Splittes;
    // Puts the bar back at a height of 150 before the button tests.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 3));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, listTop + 150 - bar->mapTo(window, QPoint(0, 0)).y()));
    ASSERT_EQ(window->ListView2->height(), 150);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 3));
    // The right press comes with the pointer still at y 3, where the drag began, so the drag ends
    // with the bar where it stands.
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(10, 3));
    EXPECT_NE(bar->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(window->ListView2->height(), 150);
    // Releasing both buttons after the drag has ended changes nothing.
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(10, 3));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 3));

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 3));
    // Here the pointer has moved from 3 to 40 within the bar. The right press ends the drag with
    // the bar moved by 40, to 190.
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(10, 40));
    EXPECT_NE(bar->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(window->ListView2->height(), 150 + 40);
    EXPECT_EQ(bar->y(), 150 + 40);
    EXPECT_EQ(window->Text1->y(), 150 + 40 + Twips::pixels(150));
    // The drag is over: letting the buttons go moves nothing.
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(10, 80));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 80));
    EXPECT_EQ(window->ListView2->height(), 150 + 40);
}

TEST_F(MessageHistoryTest, EachUnverifiedNameIsAContactOfItsOwn) {
    // The message window logs a sender whose claim the server did not confirm with id 0 and
    // its name marked, in both directions.
    logRow(1, 3, "甲公司", 6, "远方贸易公司", "真的来信", "2024-05-01 09:00:00");
    logRow(2, 6, "远方贸易公司", 3, "甲公司", "真的回复", "2024-05-01 09:01:00");
    logRow(3, 3, "甲公司", 0, "远方贸易公司（未验证）", "冒名来信", "2024-05-02 09:00:00");
    logRow(4, 0, "远方贸易公司（未验证）", 3, "甲公司", "回复冒名者", "2024-05-02 09:01:00");
    logRow(5, 3, "甲公司", 0, "近邻公司（未验证）", "另一个未验证的", "2024-05-03 09:00:00");
    // One that claimed no name is marked all the same; a relayed message without a sender is not.
    logRow(6, 3, "甲公司", 0, "（未验证）", "无名来信", "2024-05-04 09:00:00");
    // A message with no sender name stays unmarked and lists as a contact with an empty name.
    logRow(7, 3, "甲公司", 0, "", "无人署名（由服务器中转）", "2024-05-04 10:00:00");
    frmXIXI* window = open();
    QStringList contacts;
    for (int i = 0; i < window->ListView1->count(); ++i)
        contacts << KeyedItems::tag(window->ListView1->itemAt(i)) + " " + window->ListView1->itemAt(i)->text(0);
    contacts.sort();
    // Senders with id 0 are listed once per name, each as a separate contact. The verified 远方贸易公司
    // (6) stays apart from its unverified namesake.
    EXPECT_EQ(contacts,
              QStringList({"0 ", "0 近邻公司（未验证）", "0 远方贸易公司（未验证）", "0 （未验证）", "6 远方贸易公司"}));

    const struct {
        QString contact;
        QList<QStringList> conversation;
    } cases[] = {
        {"远方贸易公司", {{"2024-05-01 09:01:00", "发送", "真的回复"}, {"2024-05-01 09:00:00", "接收", "真的来信"}}},
        {"远方贸易公司（未验证）",
         {{"2024-05-02 09:01:00", "发送", "回复冒名者"}, {"2024-05-02 09:00:00", "接收", "冒名来信"}}},
        {"近邻公司（未验证）", {{"2024-05-03 09:00:00", "接收", "另一个未验证的"}}},
        {"（未验证）", {{"2024-05-04 09:00:00", "接收", "无名来信"}}},
        {"", {{"2024-05-04 10:00:00", "接收", "无人署名（由服务器中转）"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contact.toStdString());
        // The lookup is by name, which is the only thing telling the id 0 contacts apart.
        QTreeWidgetItem* item = contact(window, c.contact);
        ASSERT_NE(item, nullptr);
        click(window->ListView1, item);
        EXPECT_EQ(rows(window->ListView2), c.conversation);
    }
}
