// Saves of the other-items and picture-record editors, as the frame runs them: the record saved
// is the one shown, a record whose fields did not arrive is not saved, an update reply must
// give an id, and Yes to the closing question runs the whole save.
#include "OtherEditorsTestSupport.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>

namespace {
const QString Question = QStringLiteral("数据尚未保存，是否保存");
} // namespace

class OtherEditorsSavesTest : public OtherEditorsTest {};

// Each case runs on both editors in turn. SCOPED_TRACE tags a failure with the editor's name.
// reopenOn gives each case a fresh start: no window, no recorded requests, and an update reply of
// id 12.
TEST_F(OtherEditorsSavesTest, ASaveIsForTheRecordShownWhereverTheCurrentRowMoved) {
    for (const EditorKind& e : BothEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopenOn(e.kind);
        QTreeWidget* v = list(w);
        // clickRow loads row 1 (id 12) into the boxes. The right-click then makes row 2 (id 13)
        // current without loading it, so the boxes and the record to save still belong to id 12.
        clickRow(w, 1);
        // A right-click makes another row current without loading it.
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualItemRect(v->topLevelItem(2)).center());
        ASSERT_EQ(v->currentItem(), v->topLevelItem(2));
        replaceText(w, e.nameBox, "改后");
        // Moving with the right-click asked nothing, because no load was tried, so no question
        // stands in the way of the edit.
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        // The update reply gives id 12, the id of the record shown, so the save can succeed.
        saveAnswering(w, "12");
        EXPECT_EQ(status(w), "保存成功！！！");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        // e.owner adds nothing for the other-items editor and " and qiye_id=4711" for the picture
        // editor. The conditions are therefore "id=12" and "id=12 and qiye_id=4711".
        EXPECT_EQ(ups[0].value("stother"), "id=12" + e.owner);
        EXPECT_EQ(ups[0].value("XIMU"), "改后");
        // The tick of the row saved: row 12 is not shown on the site, row 13 is.
        EXPECT_EQ(ups[0].value("NOTH"), "False");
        // The saved name goes to the list row of the record saved, row 1. Row 2, the current row,
        // keeps its own list text.
        EXPECT_EQ(v->topLevelItem(1)->text(0), "改后");
        EXPECT_EQ(v->topLevelItem(2)->text(0), "丝绸");
        // Each post after the update carries the same condition, so the long texts are also
        // written to record 12.
        for (const auto& p : posts()) EXPECT_EQ(p.formValue("stother"), "id=12" + e.owner);
    }
}

TEST_F(OtherEditorsSavesTest, ARecordWhoseFieldsDidNotArriveIsNotSavedWithAnothersFields) {
    for (const EditorKind& e : BothEditors) {
        SCOPED_TRACE(e.name);
        QWidget* w = reopenOn(e.kind);
        clickRow(w, 1);
        ASSERT_TRUE(action(w, "Update")->isEnabled());
        // Row 13's fields do not come: the boxes still hold row 12, and 保存 is off.
        service.replyWhen(FieldsPage, "STOTHER", "id=13", "<html>无</html>");
        clickRow(w, 2);
        EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
        EXPECT_EQ(text(w, e.nameBox), e.names[0]);
        EXPECT_FALSE(action(w, "Update")->isEnabled());
        replaceText(w, e.nameBox, "改");
        // Update is disabled, so clicking it sends nothing. Row 12's fields are never sent under
        // id 13.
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
        // Answering No closes without saving, so the next editor's case starts with no window left
        // over.
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
}

TEST_F(OtherEditorsSavesTest, AnUpdateReplyWithoutAnIdFailsTheSave) {
    // Each Reply pairs an update-reply body with whether the editor must accept it. Of the five
    // bodies, only the table whose first cell is 501 counts as saved.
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
        {"a good id", StandInService::tableHtml({{"501"}}), true},
    };
    for (const EditorKind& e : BothEditors) {
        for (const Reply& r : replies) {
            SCOPED_TRACE(std::string(e.name) + ", " + r.name);
            QWidget* w = reopenOn(e.kind);
            // Add appends a fourth row with no key. Its list text is kept so the test can show
            // that a failed save leaves that text untouched.
            clickTool(w, "Add");
            QTreeWidgetItem* added = list(w)->topLevelItem(3);
            const QString addedText = added->text(0);
            replaceText(w, e.nameBox, "新名");
            // This case's reply replaces the id 12 that reopenOn prepared.
            service.reply(UpdatePage, r.html);
            clickTool(w, "Update");
            // The update and any posts that follow are allowed to finish before anything is
            // checked.
            waitForTransfers();

            EXPECT_EQ(status(w), r.saved ? "保存成功！！！" : "保存失败！！！");
            // A saved row takes the key "501 ID", built from the id in the reply. A failed row
            // keeps an empty key.
            EXPECT_EQ(KeyedItems::key(added), r.saved ? "501 ID" : "");
            EXPECT_EQ(added->text(0), r.saved ? "新名" : addedText);
            EXPECT_EQ(updates().size(), 1);
            // The two posts go out only after an accepted update. A rejected reply sends no posts.
            EXPECT_EQ(posts().size(), r.saved ? 2 : 0);

            // The next save inserts again after a failure and updates after a success.
            replaceText(w, e.nameBox, "再改");
            service.replyTable(UpdatePage, {{"501"}});
            clickTool(w, "Update");
            waitForTransfers();
            ASSERT_EQ(updates().size(), 2);
            // After a failure the row still has no id, so the second save sends "id=0" and inserts
            // again. After a success it sends "id=501" and updates the record.
            EXPECT_EQ(updates().last().value("stother"), QString(r.saved ? "id=501" : "id=0") + e.owner);
            // Either way the second reply gives 501, so the row ends up keyed "501 ID".
            EXPECT_EQ(KeyedItems::key(added), "501 ID");
            EXPECT_TRUE(w->close());
        }
    }
}

TEST_F(OtherEditorsSavesTest, YesToTheClosingQuestionRunsTheWholeSaveAndAFailureKeepsTheWindow) {
    // YesSaved and YesFailed both answer Yes. They differ only in whether the server refuses the
    // update.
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
    // useMdiArea places each editor inside a frame window. frameOf returns that frame, so the test
    // can check that it closes together with the editor.
    useMdiArea();
    for (const EditorKind& e : BothEditors) {
        for (const Case& c : answers) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            QWidget* w = reopenOn(e.kind);
            // refuse makes the update request fail, so answering Yes runs a save that fails.
            if (c.answer == Answer::YesFailed) service.refuse(UpdatePage);
            QPointer<QWidget> alive(w);
            QPointer<QWidget> frame(WindowRegistry::frameOf(w));
            clickRow(w, 1);
            // Only the introduction is edited.
            w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
            type(box(w, e.introBox), "新");

            DialogScript::expect(c.answer == Answer::No       ? Dialogs::No
                                 : c.answer == Answer::Cancel ? Dialogs::Cancel
                                                              : Dialogs::Yes);
            clickTool(w, "Exit");
            // The transfers and settle let the save's requests and any deferred deletion finish
            // before the QPointers are read.
            waitForTransfers();
            settle();

            EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
            EXPECT_EQ(alive.isNull(), c.closes);
            EXPECT_EQ(frame.isNull(), c.closes);
            const bool yes = c.answer == Answer::YesSaved || c.answer == Answer::YesFailed;
            // Both Yes answers send exactly one update, whether it succeeds or fails. No and
            // Cancel send none.
            EXPECT_EQ(updates().size(), yes ? 1 : 0);
            const auto ps = posts();
            ASSERT_EQ(ps.size(), c.answer == Answer::YesSaved ? 2 : 0);
            if (!ps.isEmpty()) {
                // The first post sends the introduction as JISH: the loaded text with the typed
                // character appended.
                EXPECT_EQ(ps[0].formValue("JISH"), e.intro + "新");
            }
            if (alive) {
                // Only a failed Yes writes a status. With Cancel the status stays empty, and in
                // both cases the edit remains in the box.
                EXPECT_EQ(status(w), c.answer == Answer::YesFailed ? "保存失败！！！" : "");
                EXPECT_EQ(text(w, e.introBox), e.intro + "新");
                // reset clears the recorded question and the earlier answer. No then closes the
                // frame without saving, so the next case starts with no window.
                DialogScript::reset();
                DialogScript::expect(Dialogs::No);
                frame->close();
                settle();
                EXPECT_TRUE(alive.isNull());
            }
        }
    }
}

TEST_F(OtherEditorsSavesTest, EveryListColumnIsInViewAtTheWindowsSize) {
    QList<QStringList> rows;
    // Forty rows with long names overflow the list, so the vertical scroll bar appears and takes
    // width from the columns.
    for (int i = 0; i < 40; ++i)
        rows.append({QString::number(100 + i), QStringLiteral("很长很长的名称第%1号").arg(i), "123456", "True"});
    useMdiArea();
    for (const EditorKind& e : BothEditors) {
        SCOPED_TRACE(e.name);
        // openOn is called directly instead of reopenOn because it takes these custom rows.
        // unloadAll first removes the previous editor's window.
        WindowRegistry::unloadAll();
        QWidget* w = openOn(e.kind, rows);
        QTreeWidget* v = list(w);
        ASSERT_EQ(v->topLevelItemCount(), 40);
        ASSERT_TRUE(v->verticalScrollBar()->isVisible());
        const int last = v->columnCount() - 1;
        EXPECT_EQ(v->headerItem()->text(last), "浏览");
        for (int c = 0; c <= last; ++c) {
            EXPECT_GE(v->header()->sectionViewportPosition(c), 0) << c;
            // Each section must start at 0 or later and end inside the viewport. For example, a
            // section at 500 with size 100 needs a viewport at least 600 wide.
            EXPECT_LE(v->header()->sectionViewportPosition(c) + v->header()->sectionSize(c), v->viewport()->width())
                << c;
        }
        // The last column is never narrower than its size hint, so the header text "浏览" is not cut
        // off.
        EXPECT_GE(v->header()->sectionSize(last), v->header()->sectionSizeHint(last));
        // A horizontal maximum of 0 means the list cannot be scrolled sideways; every column fits.
        EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    }
}
