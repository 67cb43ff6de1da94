// The other-items editor: its list, fields and save; the pickers it keeps loaded; the buttons
// that stay disabled while the enterprise has no industry.
#include "EditorTestSupport.h"

#include "catalogue/frmGetAREA.h"
#include "catalogue/frmGetLEBI.h"
#include "catalogue/frmGetSHEN.h"
#include "catalogue/frmGetSHXI.h"

#include <QLabel>
#include <QTabWidget>

namespace {
// These are the update's parameter names in the order they must be sent. The first save compares
// names() against this list, so any reordering fails the test.
const QStringList UpdateOrder = {"stable", "stother", "QIYE_ID", "QIYE", "SHEN_ID", "AREA_ID", "LEBI_ID", "XIMU_NO",
                                 "XIMU",   "SHEN",    "AREA",    "LEBI", "SHXI",    "JIGEX",   "ZHKO",    "NOTH"};

// choose makes a row of the picker's tree current, then presses commandC, which takes that choice.
// commandT, used further down, leaves the box as it was.
void choose(QDialog* d, int row) {
    auto* v = d->findChild<QTreeWidget*>();
    v->setCurrentItem(v->topLevelItem(row));
    QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
}
} // namespace

class OtherItemsTest : public EditorTest {};

TEST_F(OtherItemsTest, ANewItemIsInsertedThenUpdatedUnderTheIdTheServerGave) {
    auto* w = static_cast<FrmMUMU_WEB*>(openOn(Editor::OtherItems));
    EXPECT_EQ(w->windowTitle(), "其他登记");
    EXPECT_EQ(w->size(), QSize(640, 461));
    const auto count = service.requestsTo(CountPage);
    ASSERT_EQ(count.size(), 1);
    // The count request sends the table, the enterprise condition and the page size, in that
    // order. Its condition comes from the login's enterprise id, 4711.
    EXPECT_EQ(count[0].names(), QStringList({"STABLE", "STOTHER", "STPAGESIZE"}));
    EXPECT_EQ(count[0].value("STABLE"), "MUMU");
    EXPECT_EQ(count[0].value("STOTHER"), "QIYE_ID=4711");
    const auto page = service.requestsTo(ListPage);
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STPAGE", "STPAGESIZE", "STORDER"}));
    EXPECT_EQ(page[0].value("STABLE"), "MUMU");
    EXPECT_EQ(page[0].value("STRDATA"), "id,ximu,diji,noth,");
    // The list is ordered by NOTH and then by ID. STRDATA names the four list columns, with a
    // trailing comma.
    EXPECT_EQ(page[0].value("STORDER"), "NOTH,ID");
    QTreeWidget* v = list(w);
    EXPECT_EQ(v->headerItem()->text(0), "商品名称");
    EXPECT_EQ(v->headerItem()->text(1), "浏览");
    // Nothing is loaded yet, so Update stays disabled until a row is clicked or added.
    EXPECT_FALSE(action(w, "Update")->isEnabled());

    clickTool(w, "Add");
    ASSERT_EQ(v->topLevelItemCount(), 4);
    QTreeWidgetItem* row = v->topLevelItem(3);
    EXPECT_EQ(row->text(0), "新添");
    // The new row starts ticked and current. Its boxes take defaults: "NO" in box 1, the row's
    // name in box 2, "0" in box 3, and tags of "0" behind the picker boxes 6 to 8.
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(v->currentItem(), row);
    EXPECT_EQ(text(w, 1), "NO");
    EXPECT_EQ(text(w, 2), "新添");
    EXPECT_EQ(text(w, 3), "0");
    for (const int b : {4, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(text(w, b), "") << b;
    for (const int b : {6, 7, 8}) EXPECT_EQ(tag(w, b), "0") << b;

    // Without an industry the names are typed; their ids stay 0.
    replaceText(w, 2, "茶具&=");
    replaceText(w, 4, "买二送一");
    replaceText(w, 6, "浙江");
    replaceText(w, 7, "杭州");
    replaceText(w, 8, "茶");
    // A line break typed into the introduction is sent as "<br>" in the JISH post, as the first
    // post below shows.
    type(box(w, 10), "第一行\n第二行");
    type(box(w, 11), "好评");
    saveAnswering(w, "501");

    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].names(), UpdateOrder);
    // "id=0" marks an insert. SHEN_ID, AREA_ID and LEBI_ID stay "0" because their names were typed
    // rather than picked. JIGEX takes the "0" from box 3, and NOTH is "True" from the new row's
    // tick.
    const StandInService::Params expected = {
        {"stable", "mumu"}, {"stother", "id=0"}, {"QIYE_ID", "4711"}, {"QIYE", "禾木商行"}, {"SHEN_ID", "0"},
        {"AREA_ID", "0"},   {"LEBI_ID", "0"},    {"XIMU_NO", "NO"},   {"XIMU", "茶具&="},   {"SHEN", "浙江"},
        {"AREA", "杭州"},   {"LEBI", "茶"},      {"SHXI", ""},        {"JIGEX", "0"},       {"ZHKO", "买二送一"},
        {"NOTH", "True"}};
    EXPECT_EQ(ups[0].params, expected);
    // The reply's 501 becomes the row's key, and the list text becomes the saved name.
    EXPECT_EQ(KeyedItems::key(row), "501 ID");
    EXPECT_EQ(row->text(0), "茶具&=");
    const auto ps = posts();
    ASSERT_EQ(ps.size(), 2);
    // Each long text gets its own post after the update, under the id the reply gave: JISH first,
    // then LIUY.
    EXPECT_EQ(ps[0].form, StandInService::Params({{"stable", "mumu"}, {"stother", "id=501"}, {"JISH", "第一行<br>第二行"}}));
    EXPECT_EQ(ps[1].form, StandInService::Params({{"stable", "mumu"}, {"stother", "id=501"}, {"LIUY", "好评"}}));
    // No local copy.
    EXPECT_TRUE(localRows("XIMU", "R_ID").isEmpty());

    // The second save updates the row the first one made.
    replaceText(w, 3, "12.5");
    saveAnswering(w, "501");
    ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[1].value("stother"), "id=501");
    EXPECT_EQ(ups[1].value("JIGEX"), "12.5");
    // The second save posts both long texts again, which brings the total to four posts.
    EXPECT_EQ(posts().size(), 4);
    // Saved: closing asks nothing.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
}

TEST_F(OtherItemsTest, ARowsFieldsFillTheBoxesAndTheirTagsAndAnUnchangedSaveSendsNothing) {
    auto* w = openOn(Editor::OtherItems);
    clickRow(w, 1);
    const auto asked = service.requestsTo(FieldsPage);
    // Loading row 1 sends a single fields request for id=12, asking for fourteen columns.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "MUMU");
    EXPECT_EQ(asked[0].value("STRDATA"),
              "id,ximu_no,ximu,jigex,zhko,shen_id,shen,area_id,area,lebi_id,lebi,shxi,jish,liuy,");
    EXPECT_EQ(asked[0].value("STOTHER"), "id=12");
    const QList<QPair<int, QString>> shown = {{1, "L-12"}, {2, "瓷器"}, {3, "88"},     {4, "八折"},  {6, "北京"},
                                              {7, "朝阳"}, {8, "餐具"}, {9, "红,大,"}, {10, "介绍"}, {11, "留言"}};
    // Each id field fills the tag behind the name box that follows it. For example, shen_id 3
    // becomes the tag of box 6, which shows "北京".
    for (const auto& [b, value] : shown) EXPECT_EQ(text(w, b), value) << b;
    EXPECT_EQ(tag(w, 6), "3");
    EXPECT_EQ(tag(w, 7), "31");
    EXPECT_EQ(tag(w, 8), "7");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    // Box 9 holds the attributes "红,大," but stays hidden. Its text still goes out as SHXI.
    EXPECT_FALSE(w->findChild<QWidget*>("txtFields(9)")->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("LabelXM(4)")->text(), "优    惠");

    // Nothing edited: 保存 sends nothing and writes no status.
    clickTool(w, "Update");
    // An unchanged record sends no update and writes no status.
    EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
    EXPECT_EQ(status(w), "");

    // A province typed by hand goes with the id of the province loaded; the offer takes any text.
    replaceText(w, 6, "上海");
    replaceText(w, 4, "面议");
    saveAnswering(w, "12");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=12");
    EXPECT_EQ(ups[0].value("SHEN"), "上海");
    // Typing "上海" leaves tag 3 in place, so SHEN_ID stays 3 while SHEN becomes "上海".
    EXPECT_EQ(ups[0].value("SHEN_ID"), "3");
    EXPECT_EQ(ups[0].value("AREA_ID"), "31");
    EXPECT_EQ(ups[0].value("LEBI_ID"), "7");
    EXPECT_EQ(ups[0].value("SHXI"), "红,大,");
    EXPECT_EQ(ups[0].value("ZHKO"), "面议");
    // Row 12 is unticked in the list, so NOTH is sent as "False".
    EXPECT_EQ(ups[0].value("NOTH"), "False");
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());

    clickButton(w, "Command6");
    // opened records each URL the editor asked to open. The URL names the table and the current
    // record's id.
    EXPECT_EQ(opened, QStringList({service.url() + "/link/image.asp?stable=mumu&id=12"}));
    clickTool(w, "Add");
    clickButton(w, "Command6");
    // The added row has no id yet, so its picture URL uses id=0.
    EXPECT_EQ(opened.last(), service.url() + "/link/image.asp?stable=mumu&id=0");
    // The added row left the window modified, so closing asks. No closes it without saving.
    DialogScript::expect(Dialogs::No);
    w->close();
}

TEST_F(OtherItemsTest, WithoutAnIndustryThePickerButtonsStayDisabled) {
    struct Case {
        qint64 hayeId;
        bool enabled;
    };
    // The picker buttons follow HayeId alone: 0 disables them and 5 enables them.
    for (const Case c : {Case{0, false}, Case{5, true}}) {
        SCOPED_TRACE(c.hayeId);
        App::Login.HayeId = c.hayeId;
        QWidget* w = reopen(Editor::OtherItems);
        // Nothing that happens in the window changes them.
        clickRow(w, 1);
        clickTool(w, "Add");
        // Loading, adding and ticking a row are all done before the check, to show that none of
        // them changes the buttons.
        tickRow(w, 0);
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
            auto* b = w->findChild<QAbstractButton*>(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->isEnabled(), c.enabled) << name;
        }
        EXPECT_EQ(w->findChild<QAbstractButton*>("Command3")->text(), "其它");
        EXPECT_EQ(w->findChild<QAbstractButton*>("Command6")->text(), "图片");
        EXPECT_TRUE(w->findChild<QAbstractButton*>("Command6")->isEnabled());
        // A disabled button opens no picker.
        if (!c.enabled) {
            clickButton(w, "Command1");
            // shownCount counts the modal dialogs opened. It stays 0 because the disabled button
            // opened none.
            EXPECT_EQ(ModalScript::shownCount(), 0);
        }
        DialogScript::expect(Dialogs::No);
        w->close();
    }
}

TEST_F(OtherItemsTest, TheProvinceAndAreaPickersStayLoadedAndAreShownAgainWithoutARequest) {
    // HayeId 5 enables the picker buttons. SelShenId 0 sets the area request's condition to
    // "SHEN_ID=0".
    App::Login.HayeId = 5;
    App::Selection.SelShenId = 0;
    useMdiArea();
    service.replyTableWhen(CentralPage, "STABLE", "SHEN", {{"3", "北京"}, {"12", "河北"}});
    service.replyTableWhen(CentralPage, "STABLE", "AREA", {{"31", "朝阳"}, {"32", "海淀"}});
    service.replyTableWhen(FieldsPage, "STABLE", "LEBI", {{"41", "绿茶"}});
    QWidget* w = openOn(Editor::OtherItems);
    clickTool(w, "Add");

    // The next modal dialog runs this lambda. Row 1 of the province picker is "河北", with id 12.
    ModalScript::expect([](QDialog* d) { choose(d, 1); });
    clickButton(w, "Command1");
    EXPECT_EQ(text(w, 6), "河北");
    EXPECT_EQ(tag(w, 6), "12");
    // The area picker offers the areas of SelShenId, not of the province chosen here.
    ModalScript::expect([](QDialog* d) { choose(d, 0); });
    clickButton(w, "Command2");
    EXPECT_EQ(text(w, 7), "朝阳");
    EXPECT_EQ(tag(w, 7), "31");
    auto central = service.requestsTo(CentralPage);
    ASSERT_EQ(central.size(), 2);
    EXPECT_EQ(central[0].value("STABLE"), "SHEN");
    EXPECT_EQ(central[1].value("STABLE"), "AREA");
    // The area request uses SelShenId, not the tag "12" just chosen, so its condition is
    // "SHEN_ID=0".
    EXPECT_EQ(central[1].value("STOTHER"), "SHEN_ID=0");
    // The category picker is loaded for each use, from the active server.
    ModalScript::expect([](QDialog* d) {
        auto* tree = d->findChild<QTreeWidget*>("TreeView1");
        // The category picker puts categories under a root item, so child 0 of the first top-level
        // item is "绿茶" (41).
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    clickButton(w, "Command4");
    EXPECT_EQ(text(w, 8), "绿茶");
    EXPECT_EQ(tag(w, 8), "41");
    EXPECT_EQ(text(w, 6), "河北");
    // No category picker stays registered after its use, unlike the two pickers below.
    EXPECT_EQ(WindowRegistry::find<frmGetLEBI>(), nullptr);

    saveAnswering(w, "501");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // The save sends the picked tags as the ids and the box texts as the names.
    EXPECT_EQ(ups[0].value("SHEN_ID"), "12");
    EXPECT_EQ(ups[0].value("SHEN"), "河北");
    EXPECT_EQ(ups[0].value("AREA_ID"), "31");
    EXPECT_EQ(ups[0].value("AREA"), "朝阳");
    EXPECT_EQ(ups[0].value("LEBI_ID"), "41");
    EXPECT_EQ(ups[0].value("LEBI"), "绿茶");

    // The window closes; the two pickers stay with the main window, hidden, as they were left.
    EXPECT_TRUE(w->close());
    settle();
    frmGetSHEN* provinces = WindowRegistry::find<frmGetSHEN>();
    frmGetAREA* areas = WindowRegistry::find<frmGetAREA>();
    ASSERT_NE(provinces, nullptr);
    ASSERT_NE(areas, nullptr);
    // The pickers are re-parented to the main window (area->window()), which lets them outlive the
    // editor that opened them.
    EXPECT_EQ(provinces->parentWidget(), area->window());
    EXPECT_FALSE(provinces->isVisible());

    // Opened again, the editor shows them again: no request, the earlier choice still selected.
    service.clearRequests();
    w = openOn(Editor::OtherItems);
    clickRow(w, 1);
    ModalScript::expect([](QDialog* d) {
        // The province picker still has "河北" selected from the earlier window. commandT then
        // closes it without changing the box.
        EXPECT_EQ(static_cast<frmGetSHEN*>(d)->selectedItem()->text(0), "河北");
        QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
    });
    clickButton(w, "Command1");
    ModalScript::expect([](QDialog* d) { choose(d, 1); });
    clickButton(w, "Command2");
    // Neither picker asked the central service again, because each kept the rows it had loaded.
    EXPECT_TRUE(service.requestsTo(CentralPage).isEmpty());
    EXPECT_EQ(WindowRegistry::find<frmGetSHEN>(), provinces);
    // Cancelled: the province loaded stays; the area chosen changes the window.
    EXPECT_EQ(text(w, 6), "北京");
    EXPECT_EQ(tag(w, 6), "3");
    // Row 12 loaded "朝阳" (31). Row 1 of the kept area picker is "海淀" (32), which replaces it.
    EXPECT_EQ(text(w, 7), "海淀");
    EXPECT_EQ(tag(w, 7), "32");
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
    // The area choice modified the window, so closing asks the unsaved-data question once.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
}

TEST_F(OtherItemsTest, TheAttributeButtonShowsTheRowsAnotherEditorLeftInThePicker) {
    App::Login.HayeId = 5;
    QWidget* w = openOn(Editor::OtherItems);
    clickRow(w, 1);
    // A picker just loaded holds no rows: the window asks for none, and 确认 changes nothing.
    ModalScript::expect([](QDialog* d) {
        // The attribute picker starts with no rows, so commandC leaves box 9 with its loaded text.
        EXPECT_EQ(d->findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 0);
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    clickButton(w, "Command3");
    EXPECT_EQ(text(w, 9), "红,大,");
    EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
    // Using the picker sent no request: the only fields request is the load of row 12.
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);

    // The product editor fills it with the attributes of goods; this window shows them as they are.
    service.replyTableWhen(FieldsPage, "STABLE", "SHXI", {{"1", "产地"}, {"2", "等级"}});
    auto* products = WindowRegistry::load<FrmXIMU_WEB>();
    ModalScript::expect([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton); });
    // The product editor's Command3 fills the shared attribute picker with the two SHXI rows.
    // commandT then closes it.
    clickButton(products, "Command3");
    // This count is recorded now so the test can show that the next use of the picker sends no
    // request of its own.
    const auto asked = service.requestsTo(FieldsPage).size();
    ModalScript::expect([](QDialog* d) {
        auto* picker = static_cast<frmGetSHXI*>(d);
        EXPECT_EQ(picker->findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 2);
        EXPECT_EQ(picker->tag(), "红,大,");
        // The spaces around the tag are dropped when it reaches the box: " 杭州,特级, " becomes
        // "杭州,特级,".
        picker->setTag(" 杭州,特级, ");
        // The dialog is hidden without pressing a button, and the window still takes the picker's
        // tag.
        d->hide();
    });
    clickButton(w, "Command3");
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), asked);
    EXPECT_EQ(text(w, 9), "杭州,特级,");
    saveAnswering(w, "12");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("SHXI"), "杭州,特级,");
    products->close();
    w->close();
}

TEST_F(OtherItemsTest, TickingModifiesTheWindowAndATickedRowIsLoadedWithoutAQuestion) {
    QWidget* w = openOn(Editor::OtherItems);
    clickRow(w, 1);
    // The shown row: its fields stay, the window is modified, 保存 sends the tick.
    tickRow(w, 1);
    EXPECT_EQ(detailsAsked(), QStringList({"id=12"}));
    saveAnswering(w, "12");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("NOTH"), "True");
    // Only the tick changed, yet the window counts as modified, so the save still sends an update.
    EXPECT_EQ(updates()[0].value("XIMU"), "瓷器");

    // Another row, with edits in the one shown: loaded without a question, the window modified.
    replaceText(w, 2, "改");
    // Ticking another row loads it and discards the typed "改" without a question, so box 2 shows
    // "丝绸".
    tickRow(w, 2);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
    EXPECT_EQ(text(w, 2), "丝绸");
    saveAnswering(w, "13");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("stother"), "id=13");
    // Row 13 starts ticked; ticking it turned NOTH to "False", and that change is what makes this
    // save go out.
    EXPECT_EQ(updates()[1].value("NOTH"), "False");
    EXPECT_EQ(updates()[1].value("XIMU"), "丝绸");
    EXPECT_TRUE(w->close());
}

TEST_F(OtherItemsTest, APickerChoiceThatChangesOnlyTheIdModifiesTheWindow) {
    App::Login.HayeId = 5;
    App::Selection.SelShenId = 0;
    // The pickers offer the names the loaded records show, under other ids.
    service.replyTableWhen(CentralPage, "STABLE", "SHEN", {{"9", "北京"}});
    service.replyTableWhen(CentralPage, "STABLE", "AREA", {{"35", "朝阳"}});
    service.replyTableWhen(FieldsPage, "STABLE", "LEBI", {{"44", "餐具"}});
    struct Case {
        const char* name;
        Editor editor;
        const char* button;
        int box;
        QString shown; // the name in the box, before and after the choice
        QString loadedId;
        QString chosenId;
        QString idField;
    };
    const QList<Case> cases = {
        {"province", Editor::OtherItems, "Command1", 6, "北京", "3", "9", "SHEN_ID"},
        {"area", Editor::OtherItems, "Command2", 7, "朝阳", "31", "35", "AREA_ID"},
        {"category", Editor::OtherItems, "Command4", 8, "餐具", "7", "44", "LEBI_ID"},
        {"the product editor's category", Editor::Product, "Command1", 6, "餐具", "7", "44", "LEBI_ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh. The product editor's category sits in box 6 and is picked with
        // its own Command1.
        QWidget* w = reopen(c.editor);
        clickRow(w, 1);
        ASSERT_EQ(text(w, c.box), c.shown);
        ASSERT_EQ(tag(w, c.box), c.loadedId);
        ModalScript::expect([](QDialog* d) {
            // The first row of a list picker, the first category under the tree picker's root.
            if (auto* tree = d->findChild<QTreeWidget*>("TreeView1")) {
                tree->setCurrentItem(tree->topLevelItem(0)->child(0));
                QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
            } else {
                choose(d, 0);
            }
        });
        clickButton(w, c.button);
        EXPECT_EQ(text(w, c.box), c.shown);
        // The text is unchanged and only the tag moved, so whatever modifies the window here comes
        // from the id alone.
        EXPECT_EQ(tag(w, c.box), c.chosenId);

        // Modified: closing asks (Cancel keeps the window), and 保存 sends the new id.
        DialogScript::expect(Dialogs::Cancel);
        // Cancel keeps the window, so close returns false and the choice can still be saved.
        ASSERT_FALSE(w->close());
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        saveAnswering(w, "12");
        EXPECT_EQ(status(w), "保存成功！！！");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(ups[0].value(c.idField), c.chosenId);
        // left(4) turns the id field's name into the name field's: "SHEN_ID" becomes "SHEN" and
        // "LEBI_ID" becomes "LEBI".
        EXPECT_EQ(ups[0].value(c.idField.left(4)), c.shown);
    }
}
