// Saves of the online catalogue editors: which record a save is for, what an update reply must
// give, long-text posts and the local copy that fail, texts the wire cannot carry, and closing
// the window (the question, and a close while a save waits).
#include "EditorTestSupport.h"
#include "FileSizeLimit.h"
#include "NextPageButton.h"

#include "core/ServerDatabase.h"
#include "editor/EditorFrame.h"
#include "editor/EditorPictures.h"
#include "platform/HeldEvents.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <map>
#include <optional>
#include <string>

namespace {
const QString Question = QStringLiteral("数据尚未保存，是否保存");
} // namespace

TEST_F(EditorTest, ASaveIsForTheRecordShownWhereverTheCurrentRowMoved) {
    enum class Move { RightClick, ReleasedOutsideTheRows, Keyboard };
    struct Case {
        const char* name;
        Move move;
        int savedRow; // 1 (id 12, shown before) or 2 (id 13)
    };
    const QList<Case> moves = {
        {"right-click on another row", Move::RightClick, 1},
        {"press on another row released outside the rows", Move::ReleasedOutsideTheRows, 1},
        {"keyboard down to the next row", Move::Keyboard, 2},
    };
    for (const EditorKind& e : AllEditors) {
        for (const Case& c : moves) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            QTreeWidget* v = list(w);
            clickRow(w, 1);
            ASSERT_EQ(text(w, e.nameBox), e.names[0]);

            QTreeWidgetItem* other = v->topLevelItem(2);
            const QPoint onOther = v->visualItemRect(other).center();
            switch (c.move) {
            case Move::RightClick:
                QTest::mouseClick(v->viewport(), Qt::RightButton, {}, onOther);
                break;
            case Move::ReleasedOutsideTheRows:
                QTest::mousePress(v->viewport(), Qt::LeftButton, {}, onOther);
                QTest::mouseRelease(v->viewport(), Qt::LeftButton, {},
                                    QPoint(onOther.x(), v->viewport()->height() - 3));
                break;
            case Move::Keyboard:
                v->setFocus();
                QTest::keyClick(v, Qt::Key_Down);
                break;
            }
            // Only the keyboard moves the current row and loads it: a right-click or a press
            // released outside the rows leaves the row shown current.
            ASSERT_EQ(v->currentItem(), c.savedRow == 1 ? v->topLevelItem(1) : other);
            EXPECT_EQ(v->selectedItems(), QList<QTreeWidgetItem*>{v->currentItem()});
            ASSERT_EQ(text(w, e.nameBox), e.names[c.savedRow - 1]);

            replaceText(w, e.editBox, "66");
            const QString id = c.savedRow == 1 ? "12" : "13";
            service.replyTable(UpdatePage, {{id}});
            clickTool(w, "Update");
            EXPECT_EQ(status(w), "保存成功！！！");

            const auto ups = updates();
            ASSERT_EQ(ups.size(), 1);
            EXPECT_EQ(ups[0].value("stother"), "id=" + id + e.owner);
            EXPECT_EQ(ups[0].value("XIMU"), e.names[c.savedRow - 1]);
            EXPECT_EQ(ups[0].value("ZHKO"), "66");
            // The tick of the row saved: row 12 is not shown on the site, row 13 is.
            EXPECT_EQ(ups[0].value("NOTH"), c.savedRow == 1 ? "False" : "True");
            const auto ps = posts();
            ASSERT_EQ(ps.size(), 2);
            for (const auto& p : ps) EXPECT_EQ(p.formValue("stother"), "id=" + id + e.postOwner);
            EXPECT_EQ(ps[0].formValue("JISH"), e.intros[c.savedRow - 1]);
            if (!e.table.isEmpty()) {
                const auto rows = localRows(e.table, "R_ID, XIMU");
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(rows[0][0].toString(), id);
                EXPECT_EQ(rows[0][1].toString(), e.names[c.savedRow - 1]);
            }
            EXPECT_EQ(KeyedItems::key(v->topLevelItem(1)), "12 ID");
            EXPECT_EQ(KeyedItems::key(v->topLevelItem(2)), "13 ID");
            EXPECT_EQ(v->topLevelItem(c.savedRow == 1 ? 2 : 1)->text(0), c.savedRow == 1 ? "丝绸" : "瓷器");
        }
    }
}

TEST_F(EditorTest, ARecordWhoseFieldsDidNotArriveIsNotSavedWithAnothersFields) {
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        clickRow(w, 1);
        ASSERT_TRUE(action(w, "Update")->isEnabled());
        // Row 13's fields do not come: the boxes still hold row 12, and 保存 is off.
        service.replyWhen(FieldsPage, "STOTHER", "id=13", "<html>无</html>");
        clickRow(w, 2);
        EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
        EXPECT_EQ(text(w, e.nameBox), e.names[0]);
        EXPECT_FALSE(action(w, "Update")->isEnabled());
        replaceText(w, e.nameBox, "改");
        clickTool(w, "Update");
        EXPECT_TRUE(updates().isEmpty());

        // Closing with Yes cannot save these fields either: the window stays, the edits in it.
        QPointer<QWidget> alive(w);
        DialogScript::expect(Dialogs::Yes);
        EXPECT_FALSE(w->close());
        ASSERT_TRUE(alive);
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(text(w, e.nameBox), "改");
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
}

TEST_F(EditorTest, AnUpdateReplyWithoutAnIdFailsTheSave) {
    struct Reply {
        const char* name;
        QString html;
        bool saved;
    };
    const QList<Reply> replies = {
        {"no table", "<html><body>出错</body></html>", false},
        {"a table without rows", StandInService::tableHtml({}), false},
        {"id 0", StandInService::tableHtml({{"0"}}), false},
        {"an empty id", StandInService::tableHtml({{""}}), false},
        {"an id that is no number", StandInService::tableHtml({{"abc"}}), false},
        {"a negative id", StandInService::tableHtml({{"-5"}}), false},
        {"a second row with id 0", StandInService::tableHtml({{"501"}, {"0"}}), false},
        {"a good id", StandInService::tableHtml({{"501"}}), true},
    };
    for (const EditorKind& e : AllEditors) {
        for (const Reply& r : replies) {
            SCOPED_TRACE(std::string(e.name) + ", " + r.name);
            QWidget* w = reopen(e.editor);
            clickTool(w, "Add");
            QTreeWidgetItem* added = list(w)->topLevelItem(3);
            service.reply(UpdatePage, r.html);
            clickTool(w, "Update");

            EXPECT_EQ(status(w), r.saved ? "保存成功！！！" : "保存失败！！！");
            EXPECT_EQ(KeyedItems::key(added), r.saved ? "501 ID" : "");
            EXPECT_EQ(updates().size(), 1);
            EXPECT_EQ(posts().size(), r.saved ? 2 : 0);
            EXPECT_EQ(localCopies(e.table), r.saved && !e.table.isEmpty() ? 1 : 0);

            // The next save: a new record again after a failure, the same record after a
            // success; either way one record on the server and at most one local row.
            replaceText(w, e.editBox, "7");
            service.replyTable(UpdatePage, {{"501"}});
            clickTool(w, "Update");
            ASSERT_EQ(updates().size(), 2);
            EXPECT_EQ(updates()[1].value("stother"), QString(r.saved ? "id=501" : "id=0") + e.owner);
            EXPECT_EQ(KeyedItems::key(added), "501 ID");
            if (!e.table.isEmpty()) {
                const auto rows = localRows(e.table, "R_ID");
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(rows[0][0].toLongLong(), 501);
            }
        }
    }
}

TEST_F(EditorTest, TheClosingQuestionIsAskedOnceWhicheverWayTheWindowCloses) {
    enum class Way { Exit, Frame };
    enum class Answer { YesSaved, YesFailed, No, Cancel };
    struct Case {
        const char* name;
        Answer answer;
        bool closes;
    };
    const QList<Case> answers = {
        {"yes, saved", Answer::YesSaved, true},
        {"yes, the save fails", Answer::YesFailed, false},
        {"no", Answer::No, true},
        {"cancel", Answer::Cancel, false},
    };
    useMdiArea();
    for (const EditorKind& e : AllEditors) {
        for (const Way way : {Way::Exit, Way::Frame}) {
            for (const Case& c : answers) {
                SCOPED_TRACE(std::string(e.name) + (way == Way::Exit ? ", 退出, " : ", the frame's close, ") + c.name);
                QWidget* w = reopen(e.editor);
                if (c.answer == Answer::YesFailed) service.refuse(UpdatePage);
                QPointer<QWidget> alive(w);
                QPointer<QWidget> frame(WindowRegistry::frameOf(w));
                clickRow(w, 1);
                w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
                type(box(w, e.introBox), "新");

                DialogScript::expect(c.answer == Answer::No       ? Dialogs::No
                                     : c.answer == Answer::Cancel ? Dialogs::Cancel
                                                                  : Dialogs::Yes);
                if (way == Way::Exit) clickTool(w, "Exit");
                else frame->close();
                waitForTransfers();
                settle();

                EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
                EXPECT_EQ(alive.isNull(), c.closes);
                EXPECT_EQ(frame.isNull(), c.closes);
                const bool yes = c.answer == Answer::YesSaved || c.answer == Answer::YesFailed;
                EXPECT_EQ(updates().size(), yes ? 1 : 0);
                const auto ps = posts();
                ASSERT_EQ(ps.size(), c.answer == Answer::YesSaved ? 2 : 0);
                if (!ps.isEmpty()) {
                    EXPECT_EQ(ps[0].formValue("JISH"), e.intros[0] + "新");
                }
                if (!e.table.isEmpty()) {
                    const auto rows = localRows(e.table, "R_ID, JISH");
                    ASSERT_EQ(rows.size(), c.answer == Answer::YesSaved ? 1 : 0);
                    if (!rows.isEmpty()) {
                        EXPECT_EQ(rows[0][1].toString(), e.intros[0] + "新");
                    }
                }
                if (alive) {
                    // Still open with the edits: the failure shows, and the window still asks.
                    EXPECT_EQ(status(w), c.answer == Answer::YesFailed ? "保存失败！！！" : "");
                    EXPECT_EQ(text(w, e.introBox), e.intros[0] + "新");
                    DialogScript::reset();
                    DialogScript::expect(Dialogs::No);
                    frame->close();
                    settle();
                    EXPECT_TRUE(alive.isNull());
                    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
                }
            }
        }
    }
}

TEST_F(EditorTest, ACloseAskedWhileASaveWaitsClosesTheWindowWhenTheSaveHasEnded) {
    struct Case {
        const char* name;
        bool viaExit;      // 退出, or the frame's close
        bool editMeanwhile;
        int answer;        // to the question that the edit brings; 0 when none comes
        bool closes;
    };
    const QList<Case> cases = {
        {"退出, nothing edited meanwhile", true, false, 0, true},
        {"the frame's close, nothing edited meanwhile", false, false, 0, true},
        {"退出, an edit meanwhile, no", true, true, Dialogs::No, true},
        {"the frame's close, an edit meanwhile, cancel", false, true, Dialogs::Cancel, false},
    };
    useMdiArea();
    for (const EditorKind& e : AllEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            QPointer<QWidget> alive(w);
            QPointer<QWidget> frame(WindowRegistry::frameOf(w));
            clickRow(w, 1);
            replaceText(w, e.editBox, "66");

            bool stayedDuringTheSave = false;
            whileAPostWaits([&] {
                if (c.editMeanwhile) replaceText(w, e.nameBox, "改后");
                if (c.viaExit) action(w, "Exit")->trigger();
                else frame->close();
                stayedDuringTheSave = alive && frame && w->isVisible();
            });
            if (c.answer) DialogScript::expect(c.answer);
            clickTool(w, "Update");
            waitForTransfers();
            settle();

            EXPECT_TRUE(stayedDuringTheSave);
            EXPECT_EQ(alive.isNull(), c.closes);
            EXPECT_EQ(frame.isNull(), c.closes);
            EXPECT_EQ(DialogScript::shownTexts(), c.answer ? QStringList({Question}) : QStringList());
            // The save ran to its end with the values of its start.
            ASSERT_EQ(updates().size(), 1);
            EXPECT_EQ(updates()[0].value("XIMU"), e.names[0]);
            EXPECT_EQ(posts().size(), 2);
            EXPECT_EQ(updates()[0].value("ZHKO"), "66");
            if (!e.table.isEmpty()) {
                const auto rows = localRows(e.table, "R_ID, ZHKO");
                ASSERT_EQ(rows.size(), 1);
                EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 66);
            }
            if (alive) {
                EXPECT_EQ(status(w), "保存成功！！！");
                EXPECT_EQ(text(w, e.nameBox), "改后");
                DialogScript::reset();
                DialogScript::expect(Dialogs::No);
                frame->close();
                settle();
            }
        }
    }
}

TEST_F(EditorTest, AWindowDeletedWhileAPostWaitsLetsItsSaveEnd) {
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        QPointer<QWidget> alive(w);
        clickRow(w, 1);
        replaceText(w, e.editBox, "66");
        // The main window goes away with its windows (as at the program's end).
        whileAPostWaits([] { WindowRegistry::unloadAll(); });
        action(w, "Update")->trigger();
        waitForTransfers();
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(updates().size(), 1);
        const auto ps = posts();
        ASSERT_EQ(ps.size(), 2);
        EXPECT_EQ(ps[1].formValue("LIUY"), e.comments);
        EXPECT_EQ(updates()[0].value("ZHKO"), "66");
        if (!e.table.isEmpty()) {
            const auto rows = localRows(e.table, "R_ID, ZHKO");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 66);
        }
    }
}

TEST_F(EditorTest, ASaveAskedWhileOneWaitsSendsNothing) {
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        clickRow(w, 1);
        replaceText(w, e.editBox, "66");
        whileAPostWaits([&] {
            replaceText(w, e.editBox, "77");
            action(w, "Update")->trigger();
        });
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(updates().size(), 1);
        EXPECT_EQ(posts().size(), 2);
        // The guard is off again: the edit made meanwhile goes with the next save.
        clickTool(w, "Update");
        waitForTransfers();
        ASSERT_EQ(updates().size(), 2);
        EXPECT_EQ(updates()[1].value("ZHKO"), "77");
        EXPECT_EQ(posts().size(), 4);
    }
}

TEST_F(EditorTest, ATickOfAnotherRowWhileASaveWaitsGoesBack) {
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        QTreeWidget* v = list(w);
        clickRow(w, 1);
        replaceText(w, e.editBox, "66");
        // Row 0 is shown on the site (ticked); the user unticks it while the save waits.
        whileAPostWaits([&] { tickRow(w, 0); });
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), "保存成功！！！");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(posts().size(), 2);
        // The move was refused: the saved record stays shown, and row 0's tick is back, since
        // its fields were never shown and no save could send it.
        EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
        EXPECT_EQ(v->currentItem(), v->topLevelItem(1));
        EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
        // Nothing is left unsaved.
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    }
}

TEST_F(EditorTest, ALongTextPostThatFailsFailsTheSave) {
    // A redirect without a new address (no Location) is no answer of the service's: its page,
    // whatever it holds, does not say the text was stored.
    enum class Failure { ErrorStatus, DroppedConnection, RedirectWithoutAddress };
    const std::map<Failure, std::string> names = {{Failure::ErrorStatus, ", 503"},
                                                   {Failure::DroppedConnection, ", connection dropped"},
                                                   {Failure::RedirectWithoutAddress, ", 302 without a new address"}};
    for (const EditorKind& e : AllEditors) {
        for (const Failure failure : {Failure::ErrorStatus, Failure::DroppedConnection, Failure::RedirectWithoutAddress}) {
            SCOPED_TRACE(std::string(e.name) + names.at(failure));
            QWidget* w = reopen(e.editor);
            clickRow(w, 1);
            type(box(w, e.introBox), "新");
            const QString intro = e.intros[0] + "新";
            switch (failure) {
            case Failure::ErrorStatus:
                service.refuse(UpdatePage, "POST");
                break;
            case Failure::DroppedConnection:
                service.hold(UpdatePage, "POST");
                service.whenHeld(UpdatePage, [this] { service.release(UpdatePage, true); });
                break;
            case Failure::RedirectWithoutAddress:
                service.replyWithStatusWhen(UpdatePage, "JISH", intro, 302, StandInService::tableHtml({{"12"}}));
                break;
            }
            clickTool(w, "Update");
            waitForTransfers();

            EXPECT_EQ(status(w), "保存失败！！！");
            EXPECT_EQ(updates().size(), 1);
            // The first post failed: the second was not sent.
            EXPECT_EQ(posts().size(), 1);
            // The product's local copy comes before its posts, the service's after them.
            EXPECT_EQ(localCopies(e.table), e.editor == Editor::Product ? 1 : 0);

            // The next 保存 sends it all again.
            service.replyTable(UpdatePage, {{"12"}});
            service.replyWithStatusWhen(UpdatePage, "JISH", intro, 200, "ok");
            clickTool(w, "Update");
            waitForTransfers();
            EXPECT_EQ(status(w), "保存成功！！！");
            EXPECT_EQ(updates().size(), 2);
            const auto ps = posts();
            ASSERT_EQ(ps.size(), 3);
            EXPECT_EQ(ps[1].formValue("JISH"), e.intros[0] + "新");
            EXPECT_EQ(localCopies(e.table), e.table.isEmpty() ? 0 : 1);
            // Saved: closing asks nothing.
            EXPECT_TRUE(w->close());
        }
    }
}

// The service answers behind a front that has moved its pages to another path: the long texts
// follow the redirect as the posts they are, with their whole text, and the save is told as done;
// a front that answers "303 See Other" (which would have them sent again as GETs without their
// text) fails the save at the first post.
TEST_F(EditorTest, BehindAFrontThatRedirectsTheLongTextsArriveWholeOrTheSaveFails) {
    StandInService front;
    App::Addressing.ActiveServerUrl = front.url();
    App::Addressing.LinkPath = QStringLiteral("/old/link/");
    const QString longText = QString("一段很长的介绍，带&和=以及%号。").repeated(20);
    for (const int redirect : {302, 301, 303}) {
        front.forward("/old/", service.url() + "/", redirect);
        for (const EditorKind& e : AllEditors) {
            SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(redirect));
            QWidget* w = reopen(e.editor);
            clickRow(w, 1);
            w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
            replaceText(w, e.introBox, longText);
            clickTool(w, "Update");
            waitForTransfers();

            EXPECT_EQ(updates().size(), 1);
            const auto ps = posts();
            if (redirect == 303) {
                EXPECT_EQ(status(w), "保存失败！！！");
                EXPECT_TRUE(ps.isEmpty());
                // Nothing went on as a GET of its own beside the update.
                EXPECT_EQ(service.requestsTo(UpdatePage).size(), 1);
                DialogScript::expect(Dialogs::No);
                EXPECT_TRUE(w->close());
                continue;
            }
            EXPECT_EQ(status(w), "保存成功！！！");
            ASSERT_EQ(ps.size(), 2);
            EXPECT_EQ(ps[0].formValue("stother"), "id=12" + e.postOwner);
            EXPECT_EQ(ps[0].formValue("JISH"), longText);
            EXPECT_EQ(ps[1].formValue("LIUY"), e.comments);
            // Nothing else reached the service at the update's page.
            EXPECT_EQ(service.requestsTo(UpdatePage).size(), 3);
            EXPECT_TRUE(w->close());
        }
        front.clearRequests();
    }
    front.stop();
}

TEST_F(EditorTest, TheWaitForALongTextPostHoldsTheMessageWindowsSocketEvents) {
    const EditorKind& e = AllEditors[0];
    QWidget* w = reopen(e.editor);
    clickRow(w, 1);
    type(box(w, e.introBox), "新");
    service.replyTable(UpdatePage, {{"12"}});
    // Whether socket events were held while the save waited for its post at the server.
    bool held = false;
    service.hold(UpdatePage, "POST");
    service.whenHeld(UpdatePage, [&] {
        held = HeldEvents::holding();
        service.release(UpdatePage);
    });
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_TRUE(held);
    EXPECT_EQ(status(w), "保存成功！！！");
    EXPECT_FALSE(HeldEvents::holding());
}

TEST_F(EditorTest, AFailedLocalCopyIsToldAndTheServerPartOfTheSaveGoesOn) {
    for (const EditorKind& e : LocalCopyEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        service.replyTable(UpdatePage, {{"600"}});
        clickTool(w, "Add");
        GetData().DBExec(QStringLiteral("ALTER TABLE %1 RENAME TO AWAY").arg(e.table));
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Update");
        waitForTransfers();
        GetData().DBExec(QStringLiteral("ALTER TABLE AWAY RENAME TO %1").arg(e.table));

        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("已保存到服务器，但本地副本未能保存：\n"));
        EXPECT_GT(DialogScript::shownTexts()[0].size(), QString("已保存到服务器，但本地副本未能保存：\n").size());
        EXPECT_EQ(status(w), "保存成功！！！");
        EXPECT_EQ(updates().size(), 1);
        const auto ps = posts();
        ASSERT_EQ(ps.size(), 2);
        EXPECT_EQ(ps[0].formValue("stother"), "id=600 and qiye_id=4711");
        EXPECT_EQ(KeyedItems::key(list(w)->currentItem()), "600 ID");
        EXPECT_TRUE(localRows(e.table, "R_ID").isEmpty());
        // The server holds the record: closing asks nothing.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(DialogScript::shownTexts().size(), 1);
    }
}

// A local copy the database cannot write, on a disk without room or where its journal cannot be
// made (a link on the journal's name to a folder that is not there): the box says why in the
// database's words, nothing of the copy is in the file, and the server part of the save goes on.
TEST_F(EditorTest, ALocalCopyTheDatabaseCannotWriteIsToldWithItsReason) {
    enum class Obstacle { FullDisk, LinkOnTheJournal };
    struct Case {
        const char* name;
        Obstacle obstacle;
        QString reason; // %1: the database's path
    };
    const Case cases[] = {
        {"a disk without room", Obstacle::FullDisk, QStringLiteral("磁盘空间不足，无法写入数据库：%1")},
        {"a link on the journal's name", Obstacle::LinkOnTheJournal, QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1")},
    };
    const QString database = folder.databasePath();
    QTemporaryDir elsewhere;
    for (const EditorKind& e : LocalCopyEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            service.replyTable(UpdatePage, {{"600"}});
            clickTool(w, "Add");
            DialogScript::expect(Dialogs::Ok);
            {
                // The connections stay open meanwhile, as in the program.
                const GetData kept;
                std::optional<FileSizeLimit> full;
                if (c.obstacle == Obstacle::FullDisk) full.emplace(0);
                else ASSERT_TRUE(QFile::link(elsewhere.filePath("gone/journal"), database + "-journal"));
                clickTool(w, "Update");
                waitForTransfers();
            }
            QFile::remove(database + "-journal");

            EXPECT_EQ(DialogScript::shownTexts(), QStringList({SaveRunner::localCopyMessage(c.reason.arg(database))}));
            EXPECT_EQ(status(w), "保存成功！！！");
            EXPECT_EQ(posts().size(), 2);
            EXPECT_TRUE(localRows(e.table, "R_ID").isEmpty());
            EXPECT_TRUE(w->close());
        }
    }
}

TEST_F(EditorTest, ATextGbkCannotCarryIsRefusedBeforeAnythingIsSent) {
    const QString emoji = QStringLiteral("\U0001F600");
    for (const EditorKind& e : AllEditors) {
        for (const int target : {e.nameBox, e.introBox}) {
            SCOPED_TRACE(std::string(e.name) + ", box " + std::to_string(target));
            QWidget* w = reopen(e.editor);
            clickRow(w, 1);
            if (target == e.introBox) w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
            commit(box(w, target), "笑" + emoji);
            DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Update");

            const QString where = target == e.nameBox ? e.nameLabel : e.introTab;
            EXPECT_EQ(DialogScript::shownTexts(),
                      QStringList({"“" + where + "”中的字符“" + emoji + "”无法保存到服务器，请修改后再保存。"}));
            expectNothingSaved(w, e.table);
        }
    }
}

// A character the user cannot see is named by its code and where it stands in its box; the own
// enterprise's name as the service keeps it is named as 企业信息 labels it, with where it is
// changed. Nothing is sent or stored.
TEST_F(EditorTest, ACharacterTheUserCannotSeeOrTheOwnNameIsNamedWhereTheUserFindsIt) {
    struct Case {
        const char* what;
        bool intro;        // into the introduction, else the name
        QStringList lines; // what the box gets, line by line
        QString owner;     // the own enterprise's name
        QString told;      // the box's text after the field's caption (the own name: the whole text)
    };
    const Case cases[] = {
        {"a no-break space in the name", false, {"西湖\u00A0龙井"}, "禾木商行",
         "”中的字符“U+00A0 不换行空格”（在“西湖”之后）无法保存到服务器，请修改后再保存。"},
        {"a zero-width space opening the introduction", true, {"\u200B明前茶"}, "禾木商行",
         "”中的字符“U+200B 零宽空格”（在开头）无法保存到服务器，请修改后再保存。"},
        {"a zero-width space after a line", true, {"春茶上市", "\u200B明前茶"}, "禾木商行",
         "”中的字符“U+200B 零宽空格”（在“春茶上市”之后）无法保存到服务器，请修改后再保存。"},
        {"the own name", false, {"龙井"}, "禾木商行®",
         "企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"},
    };
    for (const EditorKind& e : AllEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.what);
            App::Login.QiyeName = c.owner;
            QWidget* w = reopen(e.editor);
            clickRow(w, 1);
            if (c.intro) w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
            QWidget* b = box(w, c.intro ? e.introBox : e.nameBox);
            b->setFocus();
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(b, Qt::Key_Delete);
            for (qsizetype line = 0; line < c.lines.size(); ++line) {
                if (line > 0) QTest::keyClick(b, Qt::Key_Return);
                commit(b, c.lines[line]);
            }
            DialogScript::expect(Dialogs::Ok);
            clickTool(w, "Update");

            const QString told = c.told.startsWith("企业信息") ? c.told : "“" + (c.intro ? e.introTab : e.nameLabel) + c.told;
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({told}));
            expectNothingSaved(w, e.table);
        }
    }
}

TEST_F(EditorTest, WhatTheNumberBoxesHoldTheLocalCopyStores) {
    struct Case {
        const char* name;
        int box;
        QString typed;
        QVariant stored;
    };
    // The market price (the service's discount) is a text column: it keeps the text as typed.
    const QList<Case> cases = {
        {"a market price or discount in words", 4, "面议", "面议"},
        {"a market price with blanks", 4, " 12.5 ", " 12.5 "},
        {"a market price with two decimals", 4, "15.00", "15.00"},
        {"a market price with a thousands separator", 4, "1,000", "1,000"},
        {"an empty market price", 4, "", ""},
        {"a price with a thousands separator", 3, "1,000", 1000.0},
        {"a price with blanks", 3, " 12.5 ", 12.5},
    };
    for (const EditorKind& e : LocalCopyEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            clickRow(w, 1);
            replaceText(w, c.box, c.typed);
            clickTool(w, "Update");
            waitForTransfers();
            EXPECT_EQ(status(w), "保存成功！！！");
            ASSERT_EQ(updates().size(), 1);
            EXPECT_EQ(updates()[0].value(c.box == 3 ? "JIGEX" : "ZHKO"), c.typed);
            EXPECT_EQ(posts().size(), 2);
            const auto rows = localRows(e.table, c.box == 3 ? "JIGEX" : "ZHKO");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0][0], c.stored);
        }
    }
}

// The local copy of a saved record is the row that holds its id from the database of the window's
// server for the enterprise logged in: a row holding the same id from another server's database
// (where it names another record), or another enterprise's row, is never taken or changed; the
// copy is then a row of its own.
TEST_F(EditorTest, TheLocalCopyIsTheRowOfTheRecordsDatabaseAndEnterpriseAlone) {
    const QString own = ServerDatabase::Of(App::Addressing);
    ASSERT_EQ(own, ServerDatabase::Central());
    struct Case {
        const char* name;
        QString database; // of the row there before the save, holding id 12
        qint64 owner;
        bool taken;
    };
    const Case cases[] = {
        {"the copy of the record", own, 3, true},
        {"a row of another server's record 12", QStringLiteral("www.shop.com:80/shop"), 3, false},
        {"a row of the demonstration host's folder of another user", QStringLiteral("demo.example:80/1002"), 3, false},
        {"another enterprise's copy", own, 8, false},
    };
    // The local database stays open throughout, as the running program keeps it: what a save
    // writes is what the file holds, not mended by a later open.
    const GetData open;
    for (const EditorKind& e : LocalCopyEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            GetData().DBExec(QStringLiteral("INSERT INTO %1 (QIYE_ID, qiye, R_ID, R_DB, XIMU, ZHKO, NOTH) "
                                            "VALUES (?, '别家', 12, ?, '别处的', '原价', 0)")
                                 .arg(e.table),
                             {c.owner, c.database});
            clickRow(w, 1);
            replaceText(w, e.editBox, "九折");
            clickTool(w, "Update");
            waitForTransfers();
            EXPECT_EQ(status(w), "保存成功！！！");
            const QVariantList copy = {12, own, 3, e.names[0], "九折"};
            const QVariantList before = {12, c.database, c.owner, "别处的", "原价"};
            const QList<QVariantList> expected = c.taken ? QList<QVariantList>{copy} : QList<QVariantList>{before, copy};
            EXPECT_EQ(localRows(e.table, "R_ID, R_DB, QIYE_ID, XIMU, ZHKO"), expected);
        }
    }
}

// Every save runs the checks that leaving each checked box runs, since 保存 takes no focus: a
// price typed and saved at once is refused unless it is a number. A refused save shows the
// box's message, puts the focus into the box and sends and stores nothing; the window stays
// open with the edit, also after Yes to the closing question.
TEST_F(EditorTest, EverySaveChecksThePriceFirst) {
    enum class Path { Save, CloseYes };
    struct Case {
        const char* name;
        QString typed;
        bool accepted;
        Path path = Path::Save;
    };
    const QList<Case> cases = {
        {"letters", "abc", false},
        {"commas between single digits", "1,2,3", false},
        {"a hexadecimal number", "0x10", false},
        {"full-width digits", "１２", false},
        {"nothing", "", false},
        {"letters, Yes on closing", "abc", false, Path::CloseYes},
        {"a decimal number", "12.5", true},
        {"a number with blanks", " 8 ", true},
        {"a thousands separator", "1,000", true},
        {"an exponent", "1e3", true},
        {"a decimal number, Yes on closing", "12.5", true, Path::CloseYes},
    };
    useMdiArea();
    for (const EditorKind& e : AllEditors) {
        if (e.editor == Editor::PictureRecords) continue; // no number box
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopen(e.editor);
            QPointer<QWidget> alive(w);
            clickRow(w, 1);
            // Typed, then the focus went out of the window (no check runs for that), and 保存.
            replaceText(w, 3, c.typed);
            area->setFocus();
            ASSERT_NE(box(w, 3)->window()->focusWidget(), box(w, 3));
            if (c.path == Path::CloseYes) DialogScript::expect(Dialogs::Yes);
            if (!c.accepted) DialogScript::expect(Dialogs::Ok);
            if (c.path == Path::Save) clickTool(w, "Update");
            else clickTool(w, "Exit");
            waitForTransfers();
            settle();

            QStringList shown;
            if (c.path == Path::CloseYes) shown << Question;
            if (!c.accepted) shown << "必须是数值,请重新输入";
            EXPECT_EQ(DialogScript::shownTexts(), shown);
            if (c.accepted) {
                ASSERT_EQ(updates().size(), 1);
                EXPECT_EQ(updates()[0].value("JIGEX"), c.typed);
                EXPECT_EQ(localCopies(e.table), e.table.isEmpty() ? 0 : 1);
                EXPECT_EQ(alive.isNull(), c.path == Path::CloseYes);
                if (alive) {
                    EXPECT_EQ(status(w), "保存成功！！！");
                }
            } else {
                EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
                EXPECT_EQ(localCopies(e.table), 0);
                ASSERT_FALSE(alive.isNull());
                EXPECT_TRUE(static_cast<EditorFrame*>(w)->isModified());
                EXPECT_EQ(text(w, 3), c.typed);
                EXPECT_EQ(box(w, 3)->window()->focusWidget(), box(w, 3));
                // Mended, the price saves.
                DialogScript::reset();
                replaceText(w, 3, "9");
                saveAnswering(w, "12");
                EXPECT_EQ(status(w), "保存成功！！！");
                ASSERT_EQ(updates().size(), 1);
                EXPECT_EQ(updates()[0].value("JIGEX"), "9");
                EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
            }
        }
    }
}

TEST_F(EditorTest, YesToTheQuestionClosesAWindowWithAMarketPriceInWords) {
    useMdiArea();
    for (const EditorKind& e : LocalCopyEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        QPointer<QWidget> alive(w);
        clickRow(w, 1);
        replaceText(w, 4, "电询");
        DialogScript::expect(Dialogs::Yes);
        clickTool(w, "Exit");
        waitForTransfers();
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(posts().size(), 2);
        const auto rows = localRows(e.table, "ZHKO");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), "电询");
    }
}

TEST_F(EditorTest, ServiceTickOfTheShownRowAfterAnotherRowFailedToLoad) {
    serveList(1, ThreeRows);
    serveDetails(true);
    // Row 13's fields do not come.
    service.replyWhen(FieldsPage, "STOTHER", "id=13", "<html>无</html>");
    auto* w = openEditor<FrmFUWU_WEB>();
    clickRow(w, 1);
    clickRow(w, 2);
    ASSERT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
    ASSERT_FALSE(action(w, "Update")->isEnabled());

    tickRow(w, 1);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    saveAnswering(w, "12");
    EXPECT_EQ(status(w), "保存成功！！！");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=12");
    EXPECT_EQ(ups[0].value("XIMU"), "保洁");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
}

// Row 13's fields come in a reply cut short inside its row: the boxes keep the fields of row 12,
// the record shown, every one of them. Where a tick modifies the window, a tick of row 12 lets
// 保存 send it, with its own fields.
TEST_F(EditorTest, AFieldsReplyCutShortChangesNoBoxOfTheRecordShown) {
    const std::map<Editor, QStringList> detail13 = {{Editor::Product, ProductDetail13},
                                                    {Editor::Service, ServiceDetail13},
                                                    {Editor::OtherItems, OtherDetail13},
                                                    {Editor::PictureRecords, PictureDetail13}};
    // Every box's text and tag.
    auto boxesOf = [](QWidget* w) {
        const FieldBoxes* boxes = w->findChild<FieldBoxes*>();
        QStringList out;
        for (int i = 0; i < boxes->count(); ++i) out << boxes->text(i) << boxes->tag(i);
        return out;
    };
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        clickRow(w, 1);
        ASSERT_EQ(text(w, e.nameBox), e.names[0]);
        const QStringList shown = boxesOf(w);
        QStringList cut = detail13.at(e.editor);
        cut.removeLast();
        service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {cut});
        clickRow(w, 2);
        EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
        EXPECT_EQ(boxesOf(w), shown);
        EXPECT_FALSE(action(w, "Update")->isEnabled());
        if (e.editor == Editor::Product) continue; // a tick there loads the row ticked

        tickRow(w, 1);
        ASSERT_TRUE(action(w, "Update")->isEnabled());
        saveAnswering(w, "12");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(ups[0].value("stother"), "id=12" + e.owner);
        EXPECT_EQ(ups[0].value("XIMU"), e.names[0]);
        const auto ps = posts();
        ASSERT_FALSE(ps.isEmpty());
        EXPECT_EQ(ps[0].formValue("JISH"), e.intros[0]);
        EXPECT_EQ(boxesOf(w), shown);
    }
}

TEST_F(EditorTest, NothingIsSentWhileNobodyIsLoggedIn) {
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        App::Login.QiyeId = 4711;
        App::Login.LocalQiyeId = 3;
        QWidget* w = reopen(e.editor);
        clickTool(w, "Add");
        // A refused login meanwhile leaves nobody logged in: 保存 says so.
        App::Login.QiyeId = 0;
        App::Login.LocalQiyeId = 0;
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Update");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"尚未登录！请登录后再保存！"}));
        expectNothingSaved(w, e.table);
    }
}

TEST_F(EditorTest, EveryListColumnIsInViewAtTheWindowsSize) {
    QList<QStringList> rows;
    for (int i = 0; i < 40; ++i) rows.append({QString::number(100 + i), QStringLiteral("很长很长的商品名称第%1号").arg(i), "123456", "True"});
    useMdiArea();
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        WindowRegistry::unloadAll();
        QWidget* w = openOn(e.editor, rows, 2);
        EXPECT_EQ(w->size(), QSize(640, 461));
        QTreeWidget* v = list(w);
        ASSERT_EQ(v->topLevelItemCount(), 40);
        ASSERT_TRUE(v->verticalScrollBar()->isVisible());
        const int last = v->columnCount() - 1;
        EXPECT_EQ(v->headerItem()->text(last), "浏览");
        for (int c = 0; c <= last; ++c) {
            EXPECT_GE(v->header()->sectionViewportPosition(c), 0) << c;
            EXPECT_LE(v->header()->sectionViewportPosition(c) + v->header()->sectionSize(c), v->viewport()->width())
                << c;
        }
        EXPECT_GE(v->header()->sectionSize(last), v->header()->sectionSizeHint(last));
        EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
        // The next-page button stays in the list's corner, below the rows and clear of the scroll
        // bar; the picture records come at once, without one.
        auto* next = w->findChild<QToolButton*>("Command5");
        if (e.editor == Editor::PictureRecords) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        ASSERT_TRUE(next->isVisible());
        EXPECT_TRUE(inListCorner(v, next));
    }
}

TEST_F(EditorTest, ButtonsAndRowsShowPicturesThatMeanWhatTheyDo) {
    // The same picture: the same image at the largest size both offer (a smaller one may have
    // been scaled for the screen already).
    auto same = [](const QIcon& a, const QIcon& b) {
        if (a.isNull() || b.isNull()) return false;
        const QSize size = b.availableSizes().isEmpty() ? QSize(64, 64) : b.availableSizes().last();
        return a.pixmap(size).toImage() == b.pixmap(size).toImage();
    };
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        for (const char* key : {"Add", "Update", "Exit"})
            EXPECT_TRUE(same(action(w, key)->icon(), EditorPictures::button(key))) << key;
        EXPECT_FALSE(same(EditorPictures::button("Add"), EditorPictures::button("Update")));
        EXPECT_FALSE(same(EditorPictures::row(true), EditorPictures::row(false)));
        QTreeWidget* v = list(w);
        EXPECT_TRUE(same(v->topLevelItem(0)->icon(0), EditorPictures::row(true)));
        EXPECT_TRUE(same(v->topLevelItem(1)->icon(0), EditorPictures::row(false)));
        // A tick changes the row's picture with its check box.
        tickRow(w, 1);
        EXPECT_TRUE(same(v->topLevelItem(1)->icon(0), EditorPictures::row(true)));
        // The picture records ask before leaving the record the tick modified.
        if (e.editor == Editor::PictureRecords) DialogScript::expect(Dialogs::No);
        tickRow(w, 0);
        EXPECT_TRUE(same(v->topLevelItem(0)->icon(0), EditorPictures::row(false)));
        // A new row is shown on the site until unticked.
        clickTool(w, "Add");
        EXPECT_TRUE(same(v->topLevelItem(3)->icon(0), EditorPictures::row(true)));
        DialogScript::expect(Dialogs::No);
        w->close();
    }
}

TEST_F(EditorTest, AListNarrowerThanItsColumnsScrollsSidewaysToItsLastColumn) {
    useMdiArea();
    for (const EditorKind& e : AllEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        QTreeWidget* v = list(w);
        // The bar dragged to the far left: the list at its least width.
        auto* splitter = w->findChild<QSplitter*>();
        ASSERT_NE(splitter, nullptr);
        splitter->setSizes({0, 10000});
        QCoreApplication::processEvents();
        ASSERT_EQ(v->width(), Twips::pixels(630));

        QScrollBar* sideways = v->horizontalScrollBar();
        ASSERT_TRUE(sideways->isVisible());
        sideways->setValue(sideways->maximum());
        const int last = v->columnCount() - 1;
        EXPECT_EQ(v->header()->sectionViewportPosition(last) + v->header()->sectionSize(last), v->viewport()->width());
        EXPECT_GE(v->header()->sectionSize(last), v->header()->sectionSizeHint(last));

        // Back at its width the columns fit again, without the scroll bar.
        splitter->setSizes({Twips::pixels(4110), 10000});
        QCoreApplication::processEvents();
        EXPECT_FALSE(sideways->isVisible());
        EXPECT_EQ(v->header()->sectionViewportPosition(0), 0);
    }
}

TEST_F(EditorTest, ThePictureIsTheShownRecordsWhenAnotherRowWasMadeCurrent) {
    // The editors with a picture button (the picture records open theirs as each loads).
    struct WithPicture {
        const char* name;
        Editor editor;
        const char* button;
        QString table;
    };
    const WithPicture editors[] = {
        {"product", Editor::Product, "Command4", "ximu"},
        {"service", Editor::Service, "Command1", "fuwu"},
        {"other items", Editor::OtherItems, "Command6", "mumu"},
    };
    for (const WithPicture& e : editors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopen(e.editor);
        clickRow(w, 1);
        QTreeWidget* v = list(w);
        // A right-click leaves the shown row current; a move the view makes by itself (as
        // after a removal) makes another row current without loading it.
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualItemRect(v->topLevelItem(2)).center());
        EXPECT_EQ(v->currentItem(), v->topLevelItem(1));
        clickButton(w, e.button);
        EXPECT_EQ(opened.last(), service.url() + "/link/image.asp?stable=" + e.table + "&id=12");
        v->setCurrentItem(v->topLevelItem(2));
        clickButton(w, e.button);
        EXPECT_EQ(opened.last(), service.url() + "/link/image.asp?stable=" + e.table + "&id=12");
    }
}
