// The picture-record editor: its whole list, its fields, the question before leaving a modified
// record for another row, the picture opened for each record loaded, and its save.
#include "EditorTestSupport.h"

#include <QLabel>
#include <QTabWidget>

namespace {
const QString Question = QStringLiteral("数据尚未保存，是否保存");
} // namespace

class PictureRecordsTest : public EditorTest {};

TEST_F(PictureRecordsTest, OpeningAsksOnceForTheWholeListAndLoadsNoRecord) {
    App::Login.HayeName = "食品饮料";
    QWidget* w = openOn(Editor::PictureRecords,
                        {{"11", "茶园", "5", "True"}, {"12", "瓷器图", "0", "False"}, {"11", "重复", "1", "True"},
                         {"14", "后面", "1", "True"}});
    EXPECT_EQ(w->windowTitle(), "图片登记");
    EXPECT_EQ(w->size(), QSize(640, 461));
    const auto asked = service.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].path, FieldsPage);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "TUPI");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,ximu,diji,noth,");
    EXPECT_EQ(asked[0].value("STOTHER"), "QIYE_ID=4711");
    EXPECT_EQ(asked[0].value("STORDER"), "NOTH,ID");
    EXPECT_EQ(w->findChild<QToolButton*>("Command5"), nullptr);

    // A row already listed ends the list.
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 2);
    EXPECT_EQ(v->headerItem()->text(0), "名称");
    EXPECT_EQ(v->headerItem()->text(1), "浏览");
    EXPECT_EQ(KeyedItems::key(v->topLevelItem(1)), "12 ID");
    EXPECT_EQ(v->topLevelItem(0)->text(1), "5");
    EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(v->topLevelItem(1)->checkState(0), Qt::Unchecked);

    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    for (const int b : {0, 1, 2, 8, 10}) EXPECT_EQ(text(w, b), "") << b;
    EXPECT_FALSE(box(w, 0)->isEnabled());
    EXPECT_EQ(w->findChild<QLabel*>("LabelXM(0)")->text(), "行    业");
    EXPECT_EQ(w->findChild<QLabel*>("LabelXM(2)")->text(), "编号名称");
    EXPECT_EQ(w->findChild<QLabel*>("LabelXM(1)")->text(), "链    接");
    auto* tabs = w->findChild<QTabWidget*>("TabStrip1");
    EXPECT_EQ(tabs->tabText(1), "介绍");
    EXPECT_EQ(tabs->tabText(2), "用户留言");
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(box(w, 8)));
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(box(w, 10)));
    // No pickers and no picture button.
    EXPECT_TRUE(w->findChildren<QPushButton*>().isEmpty());

    clickRow(w, 1);
    EXPECT_EQ(service.requests().last().names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(service.requests().last().value("STRDATA"), "id,ximu,zhko,jish,liuy,");
    EXPECT_EQ(service.requests().last().value("STOTHER"), "id=12");
    EXPECT_EQ(text(w, 0), "食品饮料");
    EXPECT_EQ(text(w, 1), "瓷器图");
    EXPECT_EQ(text(w, 2), "http://img/12");
    EXPECT_EQ(text(w, 8), "瓷器介绍");
    EXPECT_EQ(text(w, 10), "瓷器留言");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    // Loaded and unchanged: 保存 sends nothing, closing asks nothing.
    clickTool(w, "Update");
    EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
    EXPECT_EQ(status(w), "");
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
}

TEST_F(PictureRecordsTest, ANewRecordStartsEmptyAndIsInsertedThenUpdated) {
    App::Login.HayeName = "食品饮料";
    QWidget* w = openOn(Editor::PictureRecords);
    clickRow(w, 1);
    replaceText(w, 2, "http://img/改");
    clickTool(w, "Add");
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 4);
    QTreeWidgetItem* row = v->topLevelItem(3);
    EXPECT_EQ(row->text(0), "新添图片");
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(v->currentItem(), row);
    // No question, and nothing of the record shown before.
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(text(w, 0), "食品饮料");
    EXPECT_EQ(text(w, 1), "新添图片");
    for (const int b : {2, 8, 10}) EXPECT_EQ(text(w, b), "") << b;
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    replaceText(w, 2, "http://img/new?a=1&b=2");
    type(box(w, 10), "好");
    saveAnswering(w, "88");
    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].params, StandInService::Params({{"stable", "tupi"},
                                                     {"stother", "id=0 and qiye_id=4711"},
                                                     {"QIYE_ID", "4711"},
                                                     {"QIYE", "禾木商行"},
                                                     {"XIMU", "新添图片"},
                                                     {"ZHKO", "http://img/new?a=1&b=2"},
                                                     {"NOTH", "True"}}));
    EXPECT_EQ(KeyedItems::key(row), "88 ID");
    EXPECT_EQ(row->text(0), "新添图片");
    const auto ps = posts();
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].form,
              StandInService::Params({{"stable", "tupi"}, {"stother", "id=88 and qiye_id=4711"}, {"JISH", ""}}));
    EXPECT_EQ(ps[1].form,
              StandInService::Params({{"stable", "tupi"}, {"stother", "id=88 and qiye_id=4711"}, {"LIUY", "好"}}));
    EXPECT_TRUE(localRows("XIMU", "R_ID").isEmpty());

    replaceText(w, 1, "新名");
    saveAnswering(w, "88");
    ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[1].value("stother"), "id=88 and qiye_id=4711");
    EXPECT_EQ(row->text(0), "新名");
    EXPECT_TRUE(w->close());
}

TEST_F(PictureRecordsTest, LeavingAModifiedRecordForAnotherRowAsksFirst) {
    enum class Move { Click, Keyboard, Tick };
    struct Case {
        const char* name;
        int answer;
        bool saveWorks;
        bool moves;
        int updates;
    };
    const QList<Case> cases = {
        {"yes saves the edited record, then shows the clicked one", Dialogs::Yes, true, true, 1},
        {"yes with a failed save stays on the edited record", Dialogs::Yes, false, false, 1},
        {"no drops the edits", Dialogs::No, true, true, 0},
        {"cancel keeps the edited record as the one saved", Dialogs::Cancel, true, false, 0},
    };
    for (const Move move : {Move::Click, Move::Keyboard, Move::Tick}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(move == Move::Click ? "click: " : move == Move::Keyboard ? "keyboard: " : "tick: ") +
                         c.name);
            QWidget* w = reopen(Editor::PictureRecords);
            QTreeWidget* v = list(w);
            clickRow(w, 1);
            replaceText(w, 1, "改名");
            w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(1);
            type(box(w, 8), "新");
            if (!c.saveWorks) service.refuse(UpdatePage);

            DialogScript::expect(c.answer);
            switch (move) {
            case Move::Click:
                clickRow(w, 2);
                break;
            case Move::Keyboard:
                v->setFocus();
                QTest::keyClick(v, Qt::Key_Down);
                break;
            case Move::Tick:
                tickRow(w, 2);
                break;
            }
            waitForTransfers();

            EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
            const auto ups = updates();
            ASSERT_EQ(ups.size(), c.updates);
            if (!ups.isEmpty()) {
                EXPECT_EQ(ups[0].value("stother"), "id=12 and qiye_id=4711");
                EXPECT_EQ(ups[0].value("XIMU"), "改名");
                EXPECT_EQ(ups[0].value("NOTH"), "False");
            }
            // A save that went through sends the introduction too.
            const auto ps = posts();
            ASSERT_EQ(ps.size(), c.updates && c.saveWorks ? 2 : 0);
            if (!ps.isEmpty()) {
                EXPECT_EQ(ps[0].formValue("JISH"), "瓷器介绍新");
            }
            EXPECT_EQ(KeyedItems::key(v->topLevelItem(1)), "12 ID");
            EXPECT_EQ(v->currentItem(), v->topLevelItem(c.moves ? 2 : 1));
            EXPECT_EQ(text(w, 1), c.moves ? "丝绸图" : "改名");
            EXPECT_EQ(text(w, 8), c.moves ? "丝绸介绍" : "瓷器介绍新");
            EXPECT_EQ(detailsAsked(), c.moves ? QStringList({"id=12", "id=13"}) : QStringList({"id=12"}));
            // The ticked row (shown on the site, ticked) keeps its new tick when it became the
            // record shown; otherwise the tick is back as it was, since no save could send it.
            EXPECT_EQ(v->topLevelItem(2)->checkState(0),
                      move == Move::Tick && c.moves ? Qt::Unchecked : Qt::Checked);
            if (c.answer == Dialogs::Yes && !c.saveWorks) {
                EXPECT_EQ(status(w), "保存失败！！！");
            }

            // 保存 writes to the record shown, never to the row the user moved to and left.
            DialogScript::reset();
            service.replyTable(UpdatePage, {{c.moves ? "13" : "12"}});
            // The record shown is still modified where the selection stayed, and by its tick
            // where a tick moved it; a clicked record is edited here.
            if (c.moves && move != Move::Tick) replaceText(w, 2, "http://img/13b");
            clickTool(w, "Update");
            waitForTransfers();
            EXPECT_EQ(status(w), "保存成功！！！");
            const auto after = updates();
            ASSERT_EQ(after.size(), c.updates + 1);
            EXPECT_EQ(after.last().value("stother"), c.moves ? "id=13 and qiye_id=4711" : "id=12 and qiye_id=4711");
            EXPECT_EQ(after.last().value("XIMU"), c.moves ? "丝绸图" : "改名");
            // A tick goes to the server with the next save of its own row.
            EXPECT_EQ(after.last().value("NOTH"), move == Move::Tick && c.moves ? "False" : c.moves ? "True" : "False");
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        }
    }
}

TEST_F(PictureRecordsTest, TickingTheRowShownSavesItsNewTickWithItsOwnFields) {
    QWidget* w = openOn(Editor::PictureRecords);
    clickRow(w, 1);
    tickRow(w, 1);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
    saveAnswering(w, "12");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=12 and qiye_id=4711");
    EXPECT_EQ(ups[0].value("XIMU"), "瓷器图");
    EXPECT_EQ(ups[0].value("ZHKO"), "http://img/12");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    EXPECT_EQ(posts().size(), 2);

    // Ticking another row while nothing is modified loads it without a question.
    tickRow(w, 0);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(detailsAsked().last(), "id=11");
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
}

TEST_F(PictureRecordsTest, EveryRecordLoadedOpensItsPictureWhenViewPictFlagIsOne) {
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        App::Settings.ViewPictFlag = flag;
        opened.clear();
        QWidget* w = reopen(Editor::PictureRecords);
        EXPECT_TRUE(opened.isEmpty());
        clickRow(w, 1);
        clickRow(w, 2);
        clickRow(w, 2);
        // A record whose fields do not come opens nothing.
        clickRow(w, 0);
        const QString page = service.url() + "/link/image.asp?stable=tupi&id=";
        EXPECT_EQ(opened, flag == 1 ? QStringList({page + "12", page + "13", page + "13"}) : QStringList());
        clickTool(w, "Add");
        EXPECT_EQ(opened.size(), flag == 1 ? 3 : 0);
        DialogScript::expect(Dialogs::No);
        w->close();
    }
}

TEST_F(PictureRecordsTest, ACloseOrAnotherMoveWhileTheRowClickSaveWaitsIsHandled) {
    enum class Meanwhile { Exit, FrameClose, ClickAnotherRow, TickAnotherRow, EditAndClose };
    struct Case {
        const char* name;
        Meanwhile act;
        bool closes;
    };
    const QList<Case> cases = {
        {"退出", Meanwhile::Exit, true},
        {"the frame's close", Meanwhile::FrameClose, true},
        {"a click on a third row", Meanwhile::ClickAnotherRow, false},
        {"a tick of a third row", Meanwhile::TickAnotherRow, false},
        {"an edit, then 退出 answered with cancel", Meanwhile::EditAndClose, false},
    };
    useMdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = reopen(Editor::PictureRecords);
        QPointer<QWidget> alive(w);
        QPointer<QWidget> frame(WindowRegistry::frameOf(w));
        QTreeWidget* v = list(w);
        clickRow(w, 1);
        replaceText(w, 1, "改名");

        // Yes to the question on the click on row 2 saves row 1; the act comes while its first
        // post waits.
        bool stayedDuringTheSave = false;
        whileAPostWaits([&] {
            switch (c.act) {
            case Meanwhile::Exit: action(w, "Exit")->trigger(); break;
            case Meanwhile::FrameClose: frame->close(); break;
            case Meanwhile::ClickAnotherRow: clickRow(w, 0); break;
            case Meanwhile::TickAnotherRow: tickRow(w, 0); break;
            case Meanwhile::EditAndClose:
                replaceText(w, 2, "http://img/后改");
                action(w, "Exit")->trigger();
                break;
            }
            stayedDuringTheSave = alive && frame && w->isVisible();
        });
        DialogScript::expect(Dialogs::Yes);
        // The edit made meanwhile asks at the close after the save (cancel), and again before
        // the move to row 2 (cancel: it stays on the edited record).
        if (c.act == Meanwhile::EditAndClose) {
            DialogScript::expect(Dialogs::Cancel);
            DialogScript::expect(Dialogs::Cancel);
        }
        clickRow(w, 2);
        waitForTransfers();
        settle();

        EXPECT_TRUE(stayedDuringTheSave);
        EXPECT_EQ(alive.isNull(), c.closes);
        EXPECT_EQ(frame.isNull(), c.closes);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList(c.act == Meanwhile::EditAndClose ? 3 : 1, Question));
        // One save, with the values of its start, all of it sent.
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(ups[0].value("stother"), "id=12 and qiye_id=4711");
        EXPECT_EQ(ups[0].value("XIMU"), "改名");
        EXPECT_EQ(ups[0].value("ZHKO"), "http://img/12");
        EXPECT_EQ(posts().size(), 2);
        if (!alive) {
            EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
            continue;
        }
        // The tick of the third row is back: its fields were never shown.
        EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
        if (c.act == Meanwhile::EditAndClose) {
            EXPECT_EQ(status(w), "保存成功！！！");
            // The edited record stays shown, its row current, its edit still to be saved.
            EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
            EXPECT_EQ(v->currentItem(), v->topLevelItem(1));
            EXPECT_EQ(text(w, 1), "改名");
            EXPECT_EQ(text(w, 2), "http://img/后改");
            DialogScript::reset();
            saveAnswering(w, "12");
            ASSERT_EQ(updates().size(), 2);
            EXPECT_EQ(updates()[1].value("ZHKO"), "http://img/后改");
        } else {
            // The move asked for first went on after the save; the one made meanwhile was refused.
            EXPECT_EQ(detailsAsked(), QStringList({"id=12", "id=13"}));
            EXPECT_EQ(v->currentItem(), v->topLevelItem(2));
            EXPECT_EQ(text(w, 1), "丝绸图");
            EXPECT_EQ(KeyedItems::key(v->topLevelItem(1)), "12 ID");
            EXPECT_EQ(v->topLevelItem(1)->text(0), "改名");
        }
        // Nothing is left unsaved.
        DialogScript::reset();
        EXPECT_TRUE(frame->close());
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        settle();
    }
}
