/*
 * Drives the attribute editor FrmSHXI_WEB through the StructureEditorTest fixture, where a
 * scripted service answers the field-list and update pages and helpers click rows and tools, type
 * into the name box and answer dialogs in advance. Each test then checks the requests that went
 * out, the tree's rows and keys, the scope combo box and the status text. Most tests start from
 * the fixture's three listed rows: 颜色 with id 11, 尺寸 with id 12 and 时长 with id 13. Most end by
 * closing the window, so whether the close asks a question is checked as well.
 * AttributeEditorWithSave exists only so a test can call SendItemUpdate directly.
 */
#include "StructureEditorTest.h"

#include "QueuedInput.h"
#include "UserInput.h"

#include "platform/Twips.h"

#include <QMdiSubWindow>

using AttributeEditorTest = StructureEditorTest;

namespace {
// The attribute editor with its save operation in reach of the test.
class AttributeEditorWithSave : public FrmSHXI_WEB {
public:
    using FrmSHXI_WEB::FrmSHXI_WEB;
    using FrmSHXI_WEB::SendItemUpdate;
};
} // namespace

// Covers the first load: one list request, three rows built from its reply, and a hidden scope
// box. 保存 stays disabled until a row is actually clicked.
TEST_F(AttributeEditorTest, OpeningListsEveryAttributeAndOnlyAClickEnablesSaving) {
    FrmSHXI_WEB* w = openAttributes();
    EXPECT_EQ(w->windowTitle(), "商品属性管理");
    // Loading it again changes nothing.
    EXPECT_EQ(WindowRegistry::load<FrmSHXI_WEB>(), w);
    const auto lists = service.requestsTo(FieldsPage);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(lists[0].value("STABLE"), "shxi");
    // The column list is sent exactly as "id,shxi,", trailing comma included.
    EXPECT_EQ(lists[0].value("STRDATA"), "id,shxi,");
    EXPECT_EQ(lists[0].value("STOTHER"), "");
    EXPECT_EQ(lists[0].value("STORDER"), "ID");

    QTreeWidget* v = list(w);
    EXPECT_EQ(v->headerItem()->text(0), "名称");
    ASSERT_EQ(v->topLevelItemCount(), 3);
    // A row's key is its id followed by " ID", so id 13 gives "13 ID".
    EXPECT_EQ(KeyedItems::key(v->topLevelItem(2)), "13 ID");
    EXPECT_EQ(v->topLevelItem(2)->text(0), "时长");
    EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // Listed rows start unchecked and carry the picture key "Ximu", while a new row takes the
    // first key (see the add test).
    EXPECT_EQ(PickerPictures::pictureKey(v->topLevelItem(0)), "Ximu");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "属    性");

    // The scope is kept out of sight: 商品 and 服务, 商品 selected.
    auto* scope = w->findChild<QComboBox*>("ComboXZ");
    EXPECT_FALSE(scope->isVisible());
    EXPECT_FALSE(w->findChild<QLabel*>("Label2")->isVisible());
    EXPECT_EQ(scope->count(), 2);
    EXPECT_EQ(scope->itemText(0), "商品");
    EXPECT_EQ(scope->itemText(1), "服务");
    EXPECT_EQ(scope->currentIndex(), 0);

    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    // 增加 leaves 保存 disabled: nothing is sent.
    clickTool(w, "Add");
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickTool(w, "Update");
    // updates() holds the requests to the update page; it stays empty because the disabled 保存 does
    // nothing.
    EXPECT_TRUE(updates().isEmpty());

    clickRow(w, 1);
    // Clicking row 1 makes a single detail request filtered by its id 12. Unlike the list request
    // it has no STORDER, and it asks for the name and the scope.
    const auto details = asked("id=12");
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(details[0].value("STABLE"), "shxi");
    EXPECT_EQ(details[0].value("STRDATA"), "shxi,xuze,");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    EXPECT_EQ(text(w, 0), "尺寸");
    // Opened and not edited: 保存 sends nothing, and closing asks nothing (the new row's name
    // was dropped by the click).
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(w->close());
}

// Whatever the list reply is, the window still shows, with 增加 enabled and 保存 disabled.
TEST_F(AttributeEditorTest, TheListKeepsWhatArrivedAndTheWindowOpensAllTheSame) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
        QStringList keys;
    };
    const QList<Case> cases = {
        {"a table without rows", [this] { service.replyTableWhen(FieldsPage, "STRDATA", "id,shxi,", {}); }, false, {}},
        {"no table", [this] { service.replyWhen(FieldsPage, "STRDATA", "id,shxi,", "<p>忙</p>"); }, false, {}},
        {"no server", [] {}, true, {}},
        // A row with the id 0 is listed; the key listed twice ends the loading.
        {"a key listed twice",
         [this] {
             // Each row is an id and a name. 11 and 0 are added, the repeated 11 ends the loading,
             // and 14 never appears, so the keys are "11 ID" and "0 ID".
             service.replyTableWhen(FieldsPage, "STRDATA", "id,shxi,",
                                    {{"11", "颜色"}, {"0", "零"}, {"11", "再"}, {"14", "后"}});
         },
         false,
         {"11 ID", "0 ID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the unload, load would return the previous case's window (as the first test
        // shows) and its rows would be counted again.
        WindowRegistry::unloadAll();
        c.serve();
        FrmSHXI_WEB* w = nullptr;
        serverDownIf(c.serverDown, [&] { w = openEditor<FrmSHXI_WEB>(); });
        EXPECT_TRUE(w->isVisible());
        QStringList keys;
        for (int i = 0; i < list(w)->topLevelItemCount(); ++i) keys.append(KeyedItems::key(list(w)->topLevelItem(i)));
        EXPECT_EQ(keys, c.keys);
        EXPECT_TRUE(action(w, "Add")->isEnabled());
        EXPECT_FALSE(action(w, "Update")->isEnabled());
    }
    // The attribute listed with the id 0 is asked for as "id=0".
    clickRow(WindowRegistry::find<FrmSHXI_WEB>(), 1);
    // find returns the window left by the last case, whose row 1 is the id-0 row.
    EXPECT_EQ(asked("id=0").size(), 1);
}

// The detail reply's stored scope drives the combo box. A number without an entry selects -1 yet
// is saved back unchanged, while a non-number ends the load before 保存 is enabled.
TEST_F(AttributeEditorTest, TheScopeIsSentBackAsItWasStored) {
    struct Case {
        QString stored;
        int selected;   // the combo box's entry
        bool loaded;    // the detail load ran to its end
        QString sent;   // XUZE of the save
    };
    const QList<Case> cases = {
        {"0", 0, true, "0"},
        {"1", 1, true, "1"},
        {"5", -1, true, "5"},
        {"-1", -1, true, "-1"},
        {"不详", -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        startAfresh();
        FrmSHXI_WEB* w = openAttributes();
        // The detail reply is a row of name and scope, served only for the STOTHER filter "id=12"
        // that row 1 sends.
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {{"尺寸", c.stored}});
        clickRow(w, 1);
        EXPECT_EQ(text(w, 0), "尺寸");
        EXPECT_EQ(w->findChild<QComboBox*>("ComboXZ")->currentIndex(), c.selected);
        // A scope that is not a number stops the load: the switches stay as they were.
        EXPECT_EQ(action(w, "Update")->isEnabled(), c.loaded);
        rename(w, "尺码");
        // A reply id that is neither 0 nor empty is what makes a save succeed (compare the
        // failed-save test).
        service.replyTable(UpdatePage, {{"12"}});
        if (c.loaded) {
            clickTool(w, "Update");
            EXPECT_EQ(status(w), "保存成功！！！");
            ASSERT_EQ(updates().size(), 1);
            EXPECT_EQ(updates()[0].value("XUZE"), c.sent);
            // The tree row takes the new name only after the save has succeeded.
            EXPECT_EQ(list(w)->topLevelItem(1)->text(0), "尺码");
            EXPECT_TRUE(w->close());
        } else {
            // Only the close can save: the item's fields did not arrive, so nothing is sent and
            // the window stays open with the edit.
            DialogScript::expect(Dialogs::Yes);
            EXPECT_FALSE(w->close());
            EXPECT_EQ(status(w), "保存失败！！！");
            EXPECT_TRUE(updates().isEmpty());
            // The failed save left the row's text alone; answering No then closes the window
            // without saving.
            EXPECT_EQ(list(w)->topLevelItem(1)->text(0), "尺寸");
            DialogScript::expect(Dialogs::No);
            EXPECT_TRUE(w->close());
        }
    }
}

TEST_F(AttributeEditorTest, ANewAttributeTakesTheLastScopeAndKeepsItsIdWhenSavedAgain) {
    FrmSHXI_WEB* w = openAttributes();
    // Loading 时长 sets the combo box to index 1 (服务), the scope the next new attribute inherits.
    clickRow(w, 2); // 时长, a service attribute
    clickTool(w, "Add");
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 4);
    QTreeWidgetItem* added = v->topLevelItem(3);
    EXPECT_EQ(added->text(0), "新添属性");
    EXPECT_EQ(KeyedItems::key(added), "");
    // A new row is checked, unlike the listed rows, and has no key until it is saved.
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_EQ(PickerPictures::pictureKey(added), PickerPictures::keys().first());
    EXPECT_EQ(v->currentItem(), added);
    EXPECT_EQ(text(w, 0), "新添属性");

    rename(w, "重量");
    EXPECT_EQ(added->text(0), "新添属性"); // the row follows only a save
    // The reply id 30 becomes the row's key "30 ID", so the next save filters by "id=30" instead
    // of "id=0".
    saveAnswering(w, "30");
    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // The save request uses lower-case stable and stother, unlike the list request, and sends
    // exactly these four fields in this order.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "SHXI", "XUZE"}));
    EXPECT_EQ(ups[0].value("stable"), "shxi");
    EXPECT_EQ(ups[0].value("stother"), "id=0");
    EXPECT_EQ(ups[0].value("SHXI"), "重量");
    // XUZE is the combo box index inherited from 时长.
    EXPECT_EQ(ups[0].value("XUZE"), "1");
    EXPECT_EQ(KeyedItems::key(added), "30 ID");
    EXPECT_EQ(added->text(0), "重量");

    rename(w, "净重");
    saveAnswering(w, "30");
    ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[1].value("stother"), "id=30");
    EXPECT_EQ(KeyedItems::key(added), "30 ID");
    EXPECT_EQ(added->text(0), "净重");
    EXPECT_TRUE(w->close());
}

TEST_F(AttributeEditorTest, ANewAttributeTakesTheScopeOfTheLastLoadOrGoodsWhenItHadNoneToShow) {
    // 时长 (a service attribute) is opened first; then 尺寸, whose detail reply is the case's.
    struct Case {
        const char* name;
        QList<QStringList> reply;
        bool serverDown;
        QString sent; // XUZE of the new attribute
    };
    const QList<Case> cases = {
        {"goods", {{"尺寸", "0"}}, false, "0"},
        {"services", {{"尺寸", "1"}}, false, "1"},
        {"an empty scope", {{"尺寸", ""}}, false, "0"},
        {"a scope that is not a number", {{"尺寸", "不详"}}, false, "0"},
        {"a scope the combo box has no entry for", {{"尺寸", "5"}}, false, "0"},
        {"no row", {}, false, "0"},
        {"no server", {}, true, "0"},
    };
    // sent is both the expected combo index (through toInt) and the XUZE value. For example, the
    // stored "5" has no entry, so the new attribute falls back to 0, not to 时长's 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        FrmSHXI_WEB* w = openAttributes();
        auto* scope = w->findChild<QComboBox*>("ComboXZ");
        clickRow(w, 2);
        ASSERT_EQ(scope->currentIndex(), 1);
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", c.reply);
        // Row 2 set the box to 1 first; each case shows what the row 1 detail load leaves behind
        // for the new attribute.
        serverDownIf(c.serverDown, [&] { clickRow(w, 1); });
        clickTool(w, "Add");
        EXPECT_EQ(scope->currentIndex(), c.sent.toInt());
        saveAnswering(w, "40");
        EXPECT_EQ(status(w), "保存成功！！！");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=0");
        EXPECT_EQ(updates()[0].value("XUZE"), c.sent);
        EXPECT_TRUE(w->close());
    }
}

// 增加 alone does not enable 保存, yet the close still asks, and Yes saves the unnamed new row.
TEST_F(AttributeEditorTest, AnAttributeAddedBeforeAnyClickIsSavedByClosingWithYes) {
    FrmSHXI_WEB* w = openAttributes();
    clickTool(w, "Add");
    // The reply id 31 makes that save succeed, so the close goes through.
    service.replyTable(UpdatePage, {{"31"}});
    DialogScript::expect(Dialogs::Yes);
    EXPECT_TRUE(w->close());
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=0");
    EXPECT_EQ(ups[0].value("SHXI"), "新添属性");
    EXPECT_EQ(ups[0].value("XUZE"), "0"); // 商品: no attribute was opened
}

// Every kind of failed update reply counts as a failure: no table, no rows, id 0, an empty id, or
// no server.
TEST_F(AttributeEditorTest, AFailedSaveKeepsTheItemAndTheEditAndYesToTheQuestionKeepsTheWindowOpen) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
    };
    const QList<Case> cases = {
        {"no table", [this] { service.reply(UpdatePage, "<p>错误</p>"); }, false},
        {"a table without rows", [this] { service.replyTable(UpdatePage, {}); }, false},
        {"the id 0", [this] { service.replyTable(UpdatePage, {{"0"}}); }, false},
        {"an empty id", [this] { service.replyTable(UpdatePage, {{""}}); }, false},
        {"no server", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        FrmSHXI_WEB* w = openAttributes();
        clickRow(w, 1);
        rename(w, "尺码");
        c.serve();
        serverDownIf(c.serverDown, [&] { clickTool(w, "Update"); });
        EXPECT_EQ(status(w), "保存失败！！！");
        // After the failure the row keeps its key and old text, while the name box keeps the edit.
        EXPECT_EQ(KeyedItems::key(list(w)->topLevelItem(1)), "12 ID");
        EXPECT_EQ(list(w)->topLevelItem(1)->text(0), "尺寸");
        EXPECT_EQ(text(w, 0), "尺码");
        // Still modified: Yes saves again, fails, and the window stays open with the edit.
        DialogScript::expect(Dialogs::Yes);
        // Yes runs the save again, so in the no-server case the close must be wrapped as well.
        serverDownIf(c.serverDown, [&] { EXPECT_FALSE(w->close()); });
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_EQ(text(w, 0), "尺码");
        // Cancel keeps it open; a save that goes through then closes it without a question.
        DialogScript::expect(Dialogs::Cancel);
        EXPECT_FALSE(w->close());
        saveAnswering(w, "12");
        EXPECT_EQ(status(w), "保存成功！！！");
        EXPECT_EQ(list(w)->topLevelItem(1)->text(0), "尺码");
        EXPECT_TRUE(w->close());
    }
}

// Row 0 is loaded first, so its name 颜色 is still in the box when row 1's details fail to arrive.
TEST_F(AttributeEditorTest, AnItemWhoseFieldsDidNotArriveIsNotWrittenWithAnothersName) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
        QString shown; // the name box after the click
    };
    const QList<Case> cases = {
        {"no server", [] {}, true, "颜色"},
        {"no row", [this] { service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {}); }, false, "颜色"},
        // The name came, the scope stopped the load.
        {"a scope that is not a number",
         [this] { service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {{"尺寸", "不详"}}); }, false, "尺寸"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        FrmSHXI_WEB* w = openAttributes();
        clickRow(w, 0);
        c.serve();
        serverDownIf(c.serverDown, [&] { clickRow(w, 1); });
        // When nothing arrives the box keeps 颜色; with the non-number scope, the name 尺寸 arrived
        // before the load stopped.
        EXPECT_EQ(text(w, 0), c.shown);
        EXPECT_TRUE(action(w, "Update")->isEnabled());
        rename(w, "颜色二");
        // 保存 is enabled but refuses to send, so neither row takes the typed name.
        clickTool(w, "Update");
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(list(w)->topLevelItem(0)->text(0), "颜色");
        EXPECT_EQ(list(w)->topLevelItem(1)->text(0), "尺寸");
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
}

TEST_F(AttributeEditorTest, TwoAddsInARowGiveTwoNewItemsThatAreSavedOneByOne) {
    FrmSHXI_WEB* w = openAttributes();
    clickRow(w, 0);
    clickTool(w, "Add");
    clickTool(w, "Add");
    QTreeWidget* v = list(w);
    // Each 增加 adds its own row after the three listed ones, and the last one added is current.
    ASSERT_EQ(v->topLevelItemCount(), 5);
    QTreeWidgetItem* first = v->topLevelItem(3);
    QTreeWidgetItem* second = v->topLevelItem(4);
    EXPECT_EQ(v->currentItem(), second);
    rename(w, "甲");
    saveAnswering(w, "40");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(KeyedItems::key(second), "40 ID");
    // Only the row that was shown takes the returned key; the other new row stays keyless.
    EXPECT_EQ(KeyedItems::key(first), "");

    // The other new item asks for "id=0"; nothing comes back, so it shows its own name and is
    // saved as a new row.
    clickRow(w, 3);
    EXPECT_EQ(asked("id=0").size(), 1);
    EXPECT_EQ(text(w, 0), "新添属性");
    rename(w, "乙");
    saveAnswering(w, "41");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[1].value("stother"), "id=0");
    EXPECT_EQ(ups[1].value("SHXI"), "乙");
    // The id 41 goes to the first new row, and the second keeps its key 40 and its name 甲.
    EXPECT_EQ(KeyedItems::key(first), "41 ID");
    EXPECT_EQ(first->text(0), "乙");
    EXPECT_EQ(second->text(0), "甲");
    EXPECT_TRUE(w->close());
}

TEST_F(AttributeEditorTest, TickingAnotherItemOpensItAndModifiesTheWindowTickingTheShownOneDoesNothing) {
    FrmSHXI_WEB* w = openAttributes();
    clickRow(w, 0);
    service.clearRequests();
    // Ticking the row already shown changes only its check state: no request is made and the
    // window stays unmodified.
    tickRow(w, 0);
    EXPECT_TRUE(service.requestsTo(FieldsPage).isEmpty());
    EXPECT_EQ(list(w)->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(w->isModified());

    // Ticking another row loads it just as a click does, and also marks the window modified.
    tickRow(w, 1);
    EXPECT_EQ(asked("id=12").size(), 1);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_EQ(text(w, 0), "尺寸");
    EXPECT_TRUE(w->isModified());
    // The tick itself is never sent: 保存 writes the name and the scope.
    saveAnswering(w, "12");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].names(), QStringList({"stable", "stother", "SHXI", "XUZE"}));
    EXPECT_EQ(updates()[0].value("stother"), "id=12");
    EXPECT_TRUE(w->close());
}

TEST_F(AttributeEditorTest, ARightClickOpensNothingAndAClickWhileAnItemLoadsFollowsIt) {
    FrmSHXI_WEB* w = openAttributes();
    clickRow(w, 0);
    service.clearRequests();
    QTreeWidget* v = list(w);
    const QRect second = v->visualItemRect(v->topLevelItem(1));
    // A right click inside row 1 sends no request, so row 0 stays shown and the save below goes to
    // id=11.
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, QPoint(second.left() + 60, second.center().y()));
    EXPECT_TRUE(service.requestsTo(FieldsPage).isEmpty());
    rename(w, "颜色二");
    saveAnswering(w, "11");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=11");
    EXPECT_EQ(v->topLevelItem(0)->text(0), "颜色二");

    // The user clicks 时长 while 尺寸 is being asked for: the click comes when the request has
    // ended, and opens 时长.
    service.clearRequests();
    const QRect third = v->visualItemRect(v->topLevelItem(2));
    // The lambda runs as the request for row 1 starts and posts a click on row 2 to the event
    // queue instead of delivering it at once.
    WhenNextRequestStarts during([&] { postClick(v->viewport(), QPoint(third.left() + 60, third.center().y())); });
    clickRow(w, 1);
    EXPECT_TRUE(during.ran());
    // While that request runs only id=12 has been asked for; the posted click is handled at
    // processEvents and then loads id=13.
    EXPECT_EQ(filters(), QStringList({"id=12"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(filters(), QStringList({"id=12", "id=13"}));
    EXPECT_EQ(text(w, 0), "时长");
    EXPECT_EQ(w->findChild<QComboBox*>("ComboXZ")->currentIndex(), 1);
    // A row opened by a plain click leaves the window unmodified.
    EXPECT_FALSE(w->isModified());
    EXPECT_TRUE(w->close());
}

TEST_F(AttributeEditorTest, SendItemUpdateSavesTheShownItemAndTellsWhetherItWasSaved) {
    auto* w = openAttributes<AttributeEditorWithSave>();
    QTreeWidgetItem* size = list(w)->topLevelItem(1);
    clickRow(w, 1);
    rename(w, "大小");
    service.replyTable(UpdatePage, {{"12"}});
    // SendItemUpdate returns true when the save succeeds and renames the row as 保存 does.
    EXPECT_TRUE(w->SendItemUpdate());
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=12");
    EXPECT_EQ(updates()[0].value("SHXI"), "大小");
    EXPECT_EQ(updates()[0].value("XUZE"), "0");
    EXPECT_EQ(size->text(0), "大小");

    // A reply without an id: false, the item as it was, the edit still unsaved.
    rename(w, "规格");
    service.replyTable(UpdatePage, {{"0"}});
    EXPECT_FALSE(w->SendItemUpdate());
    EXPECT_EQ(status(w), "保存失败！！！");
    // The failing request was still sent, which makes two in all; the reply id 0 is what makes it
    // fail.
    EXPECT_EQ(updates().size(), 2);
    EXPECT_EQ(size->text(0), "大小");
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
    // Over the whole test the only dialog shown is the unsaved-data question asked at the close.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
}

TEST_F(AttributeEditorTest, TheFixedBorderIsNotResizedByDraggingButTheWindowCanBeMaximised) {
    useMdiArea();
    FrmSHXI_WEB* w = openAttributes();
    // After useMdiArea the editor opens inside a QMdiSubWindow frame, which frameOf returns.
    auto* frame = qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w));
    ASSERT_NE(frame, nullptr);
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    // The expected size is the designed size in twips, converted to pixels.
    const QSize designed = Twips::size(9600, 6915);
    EXPECT_EQ(w->size(), designed);

    // A drag of the frame's lower right corner (the pointer brought there first) leaves the size.
    const QSize frameSize = frame->size();
    dragFrameCorner(frame, QPoint(60, 40));
    EXPECT_EQ(frame->size(), frameSize);
    EXPECT_EQ(w->size(), designed);

    // Maximised it fills the client area, the list growing with it; restored it has its size
    // again.
    const int listHeight = list(w)->height();
    frame->showMaximized();
    // area is the fixture's MDI area; when maximised, the frame covers its whole viewport.
    EXPECT_EQ(frame->geometry(), area->viewport()->rect());
    EXPECT_GT(w->width(), designed.width());
    EXPECT_GT(list(w)->height(), listHeight);
    frame->showNormal();
    // Restoring brings back both the designed size and the list's old height.
    EXPECT_EQ(w->size(), designed);
    EXPECT_EQ(list(w)->height(), listHeight);
    EXPECT_TRUE(w->close());
}
