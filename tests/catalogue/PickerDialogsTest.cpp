/*
 * Drives each catalogue picker dialog through the PickerTest fixture, whose test service answers
 * for both the central host and the enterprise's own host. The tests check what each picker asks
 * for, how it fills its list or tree, how buttons, clicks and double-clicks set isChoice and the
 * selected item, and how it draws its frameless window. PickerKind bundles, for each dialog class,
 * loading and unloading through WindowRegistry plus accessors for isChoice and the selected item,
 * so one loop runs the same checks over every class. Each test sets the service's table replies
 * before loading a picker, because loading is what sends the request and fills the view; the
 * fixture's TearDown unloads whatever is still loaded.
 */
#include "PickerTestSupport.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/frmGetAREA.h"
#include "catalogue/frmGetCYXX.h"
#include "catalogue/frmGetHAYE.h"
#include "catalogue/frmGetLEBI.h"
#include "catalogue/frmGetMUMU.h"
#include "catalogue/frmGetSHEN.h"
#include "catalogue/frmGetSHXI.h"
#include "platform/KeyedItems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

namespace {
// What the tests need of each picker, whatever its class.
struct PickerKind {
    // Shown by SCOPED_TRACE, and compared with the dialog's objectName in the first test.
    const char* name;
    // Tests reply on this path before calling load: Central for the flat-list pickers, OwnHost for
    // the category and attribute pickers.
    QString page; // where it asks for its rows
    // Returns the registry's dialog; loading again while it is still loaded gives back the same
    // dialog without a new request.
    std::function<QDialog*()> load;
    std::function<void()> unload;
    // Returns a reference, so a test can preset isChoice before showing the dialog and read it
    // afterwards; empty for pickers built without an accessor, so call it only on entries from
    // listPickers or allPickers.
    std::function<qint16&(QDialog*)> isChoice;
    // Also empty for the attribute and paged pickers.
    std::function<QTreeWidgetItem*(QDialog*)> selected;
};

// The static_casts assume the QDialog passed in came from this entry's own load, i.e. is a T.
template <class T>
PickerKind kind(const char* name, const QString& page) {
    return {name,
            page,
            [] { return WindowRegistry::load<T>(); },
            [] { WindowRegistry::unload<T>(); },
            [](QDialog* d) -> qint16& { return static_cast<T*>(d)->isChoice; },
            [](QDialog* d) { return static_cast<T*>(d)->selectedItem(); }};
}

// The same paths as the fixture's CentralPage and OwnHostPage; the service tells the two hosts
// apart by the Host header.
const QString Central = QStringLiteral("/link/select_fields.asp");
const QString OwnHost = QStringLiteral("/shop/link/select_fields.asp");

// The three flat-list pickers, all answered on the central page; their order must match the
// expects table of the first test.
QList<PickerKind> listPickers() {
    return {kind<frmGetHAYE>("frmGetHAYE", Central), kind<frmGetSHEN>("frmGetSHEN", Central),
            kind<frmGetAREA>("frmGetAREA", Central)};
}
// Adds the category tree picker, which asks its own host; all four entries carry isChoice and
// selected accessors.
QList<PickerKind> allPickers() { return listPickers() << kind<frmGetLEBI>("frmGetLEBI", OwnHost); }
// Every picker, the attribute picker too.
QList<PickerKind> everyPicker() {
    // frmGetSHXI has no isChoice or selected accessor, so tests that walk everyPicker must only
    // load, show and unload.
    return allPickers() << PickerKind{"frmGetSHXI", OwnHost, [] { return WindowRegistry::load<frmGetSHXI>(); },
                                      [] { WindowRegistry::unload<frmGetSHXI>(); }, {}, {}};
}

// Every item of a list or tree, top to bottom.
QList<QTreeWidgetItem*> itemsOf(QTreeWidget* v) {
    QList<QTreeWidgetItem*> items;
    // The iterator walks depth-first over all items, so for the tree picker index 0 is the top
    // node and its categories follow; for a flat list it is just the rows.
    for (QTreeWidgetItemIterator it(v); *it; ++it) items << *it;
    return items;
}

// Each row is id then name; the ids become keys "3 ID", "1 ID", "12 ID" in reply order, not
// sorted.
const QList<QStringList> ThreeRows = {{"3", "北京"}, {"1", "天津"}, {"12", "河北"}};
} // namespace

TEST_F(PickerTest, ListPickersAskTheCentralHostForTheirRows) {
    struct Expect {
        const char* name;
        QString caption, table, fields;
        // A width in twips, converted at 15 twips per pixel below: for example 5475 - 360 = 5115
        // twips gives 341 pixels.
        int columnTwips;
    };
    const Expect expects[] = {
        {"frmGetHAYE", "行业选择", "HAYE", "id,haye,", 5475 - 360},
        {"frmGetSHEN", "选择省份", "SHEN", "id,shen,", 5400 - 60},
        {"frmGetAREA", "选择地区", "AREA", "id,area,", 5445 - 60},
    };
    // The enterprise's own host is the active server: it must not be asked.
    service.replyTable(OwnHostPage, {{"7", "本站"}});
    // Both pages answer, so a request to the wrong host would fill the list with the own-host row
    // and fail the text check.
    service.replyTable(CentralPage, ThreeRows);
    const QList<PickerKind> pickers = listPickers();
    for (int i = 0; i < pickers.size(); ++i) {
        SCOPED_TRACE(pickers[i].name);
        const Expect& e = expects[i];
        // Cleared per picker, so the count below covers only this picker's load.
        service.clearRequests();
        QDialog* d = pickers[i].load();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), e.name);
        EXPECT_EQ(d->windowTitle(), e.caption);
        // Loading fills the dialog but does not show it.
        EXPECT_FALSE(d->isVisible());

        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].path, CentralPage);
        EXPECT_EQ(requests[0].host, centralHost());
        // Exactly these three fields, in this order; STOTHER's value is not checked here because
        // the area picker's condition has its own test.
        EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(requests[0].value("STABLE"), e.table);
        EXPECT_EQ(requests[0].value("STRDATA"), e.fields);

        QTreeWidget* list = view(d);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), "ListView1");
        EXPECT_EQ(list->headerItem()->text(0), "名称");
        EXPECT_EQ(list->columnCount(), 1);
        // Integer division: 5115/15 = 341, 5340/15 = 356, 5385/15 = 359.
        EXPECT_EQ(list->columnWidth(0), e.columnTwips / 15);
        EXPECT_EQ(texts(list), QStringList({"北京", "天津", "河北"}));
        QStringList keys, pictures;
        for (QTreeWidgetItem* item : itemsOf(list)) {
            keys << KeyedItems::key(item);
            pictures << PickerPictures::pictureKey(item);
            EXPECT_FALSE(item->icon(0).isNull());
        }
        EXPECT_EQ(keys, QStringList({"3 ID", "1 ID", "12 ID"}));
        // Every flat-list row uses the Shxi picture, unlike the tree's Lebi.
        EXPECT_EQ(pictures, QStringList({"Shxi", "Shxi", "Shxi"}));

        EXPECT_EQ(d->findChild<QPushButton*>("commandC")->text(), "确认[&Q]");
        EXPECT_EQ(d->findChild<QPushButton*>("commandT")->text(), "取消[&E]");
        // 5535/15 = 369 by 6915/15 = 461 pixels.
        EXPECT_EQ(d->findChild<QWidget*>("Client")->size(), QSize(5535 / 15, 6915 / 15));
        // A fixed size, since the minimum and maximum are equal.
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
        // Centred on the screen, then raised by 855/15 = 57 pixels.
        EXPECT_EQ(d->pos(), raisedCentre(d));
        // Unloaded so the next picker in the loop starts from a fresh load.
        pickers[i].unload();
    }
}

TEST_F(PickerTest, EveryWayOfLeavingSetsIsChoice) {
    struct Way {
        const char* what;
        std::function<void(QDialog*, QTreeWidget*)> act;
        // -1 when the way chooses, 0 when it does not.
        qint16 isChoice;
        int chosenItem; // the item the caller reads, -1 for none
    };
    const Way ways[] = {
        {"确认 after a click on an item",
         [](QDialog* d, QTreeWidget* v) {
             // For the flat lists this is the second row; for the tree picker it is the first
             // category under the top node.
             click(v, centreOf(v, itemsOf(v)[1]));
             clickButton(d, "commandC");
         },
         -1, 1},
        {"确认 with nothing selected", [](QDialog* d, QTreeWidget*) { clickButton(d, "commandC"); }, 0, -1},
        {"取消 after a click on an item",
         [](QDialog* d, QTreeWidget* v) {
             click(v, centreOf(v, itemsOf(v)[1]));
             clickButton(d, "commandT");
         },
         0, 1},
        {"double-click on an item", [](QDialog*, QTreeWidget* v) { doubleClick(v, centreOf(v, itemsOf(v)[2])); }, -1,
         2},
        {"right-button press, then a double-click on the item",
         [](QDialog*, QTreeWidget* v) {
             // A right press first must not stop the left double-click from choosing the same
             // item.
             click(v, centreOf(v, itemsOf(v)[0]), Qt::RightButton);
             doubleClick(v, centreOf(v, itemsOf(v)[0]));
         },
         -1, 0},
        {"right-button double-click on an item, then 取消",
         [](QDialog* d, QTreeWidget* v) {
             doubleClick(v, centreOf(v, itemsOf(v)[2]), Qt::RightButton);
             EXPECT_TRUE(d->isVisible()) << "only the left button chooses by double-click";
             clickButton(d, "commandT");
         },
         0, -1}, // nor does another button select the item
        {"double-click on empty space, then 取消",
         [](QDialog* d, QTreeWidget* v) {
             doubleClick(v, emptySpace(v));
             EXPECT_TRUE(d->isVisible()) << "a double-click on no item does nothing";
             clickButton(d, "commandT");
         },
         0, -1},
    };
    // Only the pickers with isChoice and selected accessors, since both are read after each way.
    for (const PickerKind& picker : allPickers()) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(picker.name) + ": " + way.what);
            // A fresh reply before every load, because the previous iteration unloaded the picker.
            service.replyTable(picker.page, ThreeRows);
            QDialog* d = picker.load();
            // A category without children is asked again on a press; the server has none.
            service.replyTable(picker.page, {});
            // Preset to the opposite of the expected value, e.g. expected 0 starts at -1, so a way
            // that leaves isChoice untouched fails.
            picker.isChoice(d) = way.isChoice == 0 ? -1 : 0; // the way must change it
            bool stillOpenAtTheEnd = true;
            showModally(d, [&](QDialog* shown) {
                way.act(shown, view(shown));
                // Read inside the step, before Modal::exec returns, so it shows whether the act
                // itself closed the dialog.
                stillOpenAtTheEnd = shown->isVisible();
            });
            EXPECT_FALSE(stillOpenAtTheEnd);
            EXPECT_EQ(picker.isChoice(d), way.isChoice);
            const QList<QTreeWidgetItem*> items = itemsOf(view(d));
            // chosenItem -1 requires no selected item at all, not just a different one.
            EXPECT_EQ(picker.selected(d), way.chosenItem < 0 ? nullptr : items[way.chosenItem]);
            picker.unload();
        }
    }
}

TEST_F(PickerTest, EscapeAndTheWindowManagersCloseDoNothing) {
    QList<PickerKind> pickers = everyPicker();
    // The two paged pickers join here; neither has isChoice or selected accessors.
    pickers << PickerKind{"frmGetMUMU", OwnHost, [] { return WindowRegistry::load<frmGetMUMU>(); },
                          [] { WindowRegistry::unload<frmGetMUMU>(); }, {}, {}}
            << PickerKind{"frmGetCYXX", OwnHost, [] { return WindowRegistry::load<frmGetCYXX>(); },
                          [] { WindowRegistry::unload<frmGetCYXX>(); }, {}, {}};
    // (the paged pickers' list: no rows)
    service.replyTable(QStringLiteral("/shop/link/select_page.asp"), {{"0"}});
    // Together with the select_page reply above, this leaves the paged pickers with no rows.
    service.replyTable(QStringLiteral("/shop/link/select_onepage.asp"), {});
    for (const PickerKind& picker : pickers) {
        SCOPED_TRACE(picker.name);
        QDialog* d = picker.load();
        showModally(d, [](QDialog* shown) {
            // Escape must neither close nor hide the dialog.
            QTest::keyClick(shown, Qt::Key_Escape);
            EXPECT_TRUE(shown->isVisible());
            // close() returning false means the dialog refused the close event; only commandT
            // hides it afterwards.
            EXPECT_FALSE(shown->close());
            EXPECT_TRUE(shown->isVisible());
            clickButton(shown, "commandT");
            EXPECT_FALSE(shown->isVisible());
        });
        picker.unload();
    }
}

TEST_F(PickerTest, PickersDrawTheirOwnBorderAndCaptionWithoutABox) {
    for (const PickerKind& picker : everyPicker()) {
        SCOPED_TRACE(picker.name);
        QDialog* d = picker.load();
        // No frame of the window manager's, which would bring a close box whatever is asked.
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        // The window type bits are plain Dialog, with the frameless flag added on top.
        EXPECT_EQ(d->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
        auto* caption = d->findChild<QLabel*>("Caption");
        ASSERT_NE(caption, nullptr);
        // The caption label repeats the window title, drawn by the dialog itself.
        EXPECT_EQ(caption->text(), d->windowTitle());
        // No buttons sit directly on the dialog or inside the caption, so there is no close box
        // anywhere.
        EXPECT_TRUE(d->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        EXPECT_TRUE(caption->findChildren<QAbstractButton*>().isEmpty());
        QWidget* client = d->findChild<QWidget*>("Client");
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->size(), QSize(5535 / 15, 6915 / 15));
        // The client area starts at or below the caption's bottom edge.
        EXPECT_GE(client->y(), caption->geometry().bottom());
        EXPECT_EQ(d->findChild<QPushButton*>("commandC")->parentWidget(), client);

        // The caption is captured by pointer; it stays valid because the picker stays loaded until
        // unload below.
        showModally(d, [caption](QDialog* shown) {
            // The caption moves the window.
            const QPoint before = shown->pos();
            const QPoint grip = caption->rect().center();
            QTest::mousePress(caption, Qt::LeftButton, {}, grip);
            QTest::mouseMove(caption, grip + QPoint(30, 20));
            QTest::mouseRelease(caption, Qt::LeftButton, {}, grip + QPoint(30, 20));
            // A drag of (30, 20) on the caption must move the window by exactly that offset.
            EXPECT_EQ(shown->pos(), before + QPoint(30, 20));
            clickButton(shown, "commandT");
        });
        picker.unload();
    }
}

TEST_F(PickerTest, AreaPickerAsksForTheAreasOfSelShenId) {
    struct Case {
        qint64 shenId;
        QString condition;
    };
    // SelShenId goes into STOTHER unchanged as SHEN_ID=<id>, including zero and a five-digit
    // value.
    const Case cases[] = {{0, "SHEN_ID=0"}, {12, "SHEN_ID=12"}, {40000, "SHEN_ID=40000"}};
    service.replyTable(CentralPage, ThreeRows);
    for (const Case& c : cases) {
        service.clearRequests();
        // Set before the load, because loading is what sends the request.
        App::Selection.SelShenId = c.shenId;
        WindowRegistry::load<frmGetAREA>();
        const auto requests = service.requestsTo(CentralPage);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].value("STOTHER"), c.condition);
        WindowRegistry::unload<frmGetAREA>();
    }
}

TEST_F(PickerTest, DuplicateIdStopsTheFillingWithEarlierItemsKept) {
    // The third row repeats id 1, so filling stops there: 丙 and 丁 after it never appear.
    const QList<QStringList> rows = {{"1", "甲"}, {"2", "乙"}, {"1", "丙"}, {"3", "丁"}};
    for (const PickerKind& picker : allPickers()) {
        SCOPED_TRACE(picker.name);
        service.replyTable(picker.page, rows);
        QDialog* d = picker.load();
        QStringList shown;
        for (QTreeWidgetItem* item : itemsOf(view(d)))
            if (KeyedItems::key(item) != "商品类别") shown << item->text(0);
        EXPECT_EQ(shown, QStringList({"甲", "乙"}));
        picker.unload();
    }

    // A second filling of a loaded list adds behind; it stops at the first id already listed.
    service.replyTable(CentralPage, {{"1", "甲"}});
    // Kept loaded with one row, so the next LoadPickList appends to it; TearDown unloads it.
    auto* haye = WindowRegistry::load<frmGetHAYE>();
    service.replyTable(CentralPage, {{"4", "戊"}, {"1", "甲"}});
    // Returns false when a row's id is already listed; 戊 was added before the repeated 甲 stopped
    // the filling.
    EXPECT_FALSE(haye->LoadPickList());
    EXPECT_EQ(texts(view(haye)), QStringList({"甲", "戊"}));
    service.replyTable(CentralPage, {{"5", "己"}});
    // Returns true when every row was new, appending 己 behind.
    EXPECT_TRUE(haye->LoadPickList());
    EXPECT_EQ(texts(view(haye)), QStringList({"甲", "戊", "己"}));
}

TEST_F(PickerTest, KeptLoadedPickerShowsItsOldListAndSelectionWithoutAsking) {
    for (const PickerKind& picker : listPickers()) {
        SCOPED_TRACE(picker.name);
        // Only the area picker reads SelShenId; the others ignore it.
        App::Selection.SelShenId = 3;
        service.replyTable(CentralPage, ThreeRows);
        QDialog* d = picker.load();
        showModally(d, [](QDialog* shown) {
            click(view(shown), centreOf(view(shown), view(shown)->topLevelItem(1)));
            clickButton(shown, "commandC");
        });
        ASSERT_EQ(picker.isChoice(d), -1);

        // The caller keeps it loaded; the server's list and the province change meanwhile.
        service.clearRequests();
        service.replyTable(CentralPage, {{"8", "上海"}});
        App::Selection.SelShenId = 8;
        // Loading again while still loaded must return the same dialog, neither asking the server
        // nor reading the new SelShenId.
        EXPECT_EQ(picker.load(), d);
        EXPECT_TRUE(service.requests().isEmpty());
        showModally(d, [&](QDialog* shown) {
            EXPECT_EQ(texts(view(shown)), QStringList({"北京", "天津", "河北"}));
            EXPECT_EQ(picker.selected(shown), view(shown)->topLevelItem(1));
            EXPECT_EQ(picker.isChoice(shown), -1);
            clickButton(shown, "commandC");
        });
        EXPECT_EQ(picker.isChoice(d), -1);
        EXPECT_EQ(picker.selected(d)->text(0), "天津");
        EXPECT_EQ(KeyedItems::keyId(picker.selected(d)), 1);
        EXPECT_TRUE(service.requests().isEmpty());

        // Unloaded and loaded again, it asks anew.
        picker.unload();
        // A fresh load asks once and shows only the new reply, with SelShenId 8 for the area
        // picker.
        QDialog* fresh = picker.load();
        EXPECT_EQ(service.requests().size(), 1);
        EXPECT_EQ(texts(view(fresh)), QStringList({"上海"}));
        picker.unload();
    }
}

TEST_F(PickerTest, CategoryTreeFirstLoadAsksTheTopLevelOfTheActiveServer) {
    App::Login.HayeName = "食品饮料";
    // The central page also answers, so a request sent there would not be mistaken for the own
    // host.
    service.replyTable(CentralPage, {{"1", "中央"}});
    service.replyTable(OwnHostPage, {{"5", "茶"}, {"2", "酒"}, {"9", "水"}});
    auto* d = WindowRegistry::load<frmGetLEBI>();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "选择商品类别");
    EXPECT_EQ(d->findChild<QPushButton*>("commandC")->text(), "确认[&Q]");
    EXPECT_EQ(d->findChild<QPushButton*>("commandT")->text(), "退出[&E]");

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, OwnHostPage);
    EXPECT_EQ(requests[0].host, ownHost());
    EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(requests[0].value("STABLE"), "LEBI");
    EXPECT_EQ(requests[0].value("STRDATA"), "id,lebi,");
    // The first load asks only for the top level, whose parent id is 0.
    EXPECT_EQ(requests[0].value("STOTHER"), "P_ID=0");

    QTreeWidget* tree = view(d);
    EXPECT_EQ(tree->objectName(), "TreeView1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    // The top node's key is this literal, its text comes from HayeName, and its tag is "bume"
    // where the categories carry "lebi".
    EXPECT_EQ(KeyedItems::key(top), "商品类别");
    EXPECT_EQ(top->text(0), "食品饮料");
    EXPECT_EQ(KeyedItems::tag(top), "bume");
    EXPECT_EQ(PickerPictures::pictureKey(top), "Lebi");
    EXPECT_FALSE(top->icon(0).isNull());
    EXPECT_TRUE(top->isExpanded());
    // The categories keep the order of the reply.
    QStringList keys, names, tags, pictures;
    for (int i = 0; i < top->childCount(); ++i) {
        keys << KeyedItems::key(top->child(i));
        names << top->child(i)->text(0);
        tags << KeyedItems::tag(top->child(i));
        pictures << PickerPictures::pictureKey(top->child(i));
        EXPECT_FALSE(top->child(i)->icon(0).isNull());
        // Categories can be edited in place; the label-edit test relies on this.
        EXPECT_TRUE(top->child(i)->flags() & Qt::ItemIsEditable);
    }
    // Tree keys end in " XID", where flat-list rows end in " ID".
    EXPECT_EQ(keys, QStringList({"5 XID", "2 XID", "9 XID"}));
    EXPECT_EQ(names, QStringList({"茶", "酒", "水"}));
    EXPECT_EQ(tags, QStringList({"lebi", "lebi", "lebi"}));
    EXPECT_EQ(pictures, QStringList({"Lebi", "Lebi", "Lebi"}));
}

TEST_F(PickerTest, PressOnACategoryWithoutChildrenAsksForThem) {
    service.replyTable(OwnHostPage, {{"5", "茶"}, {"2", "酒"}});
    auto* d = WindowRegistry::load<frmGetLEBI>();
    // Cleared so only the requests sent by presses are counted.
    service.clearRequests();
    QTreeWidget* tree = view(d);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    QTreeWidgetItem* tea = top->child(0);
    QTreeWidgetItem* wine = top->child(1);

    showModally(d, [&](QDialog* shown) {
        // With an empty reply, the first press asks P_ID=5 and gets nothing, so the second press
        // asks again.
        service.replyTable(OwnHostPage, {});
        click(tree, centreOf(tree, tea)); // none yet
        click(tree, centreOf(tree, tea)); // asked again
        service.replyTable(OwnHostPage, {{"51", "绿茶"}, {"52", "红茶"}});
        // The third P_ID=5 request gets two children, and the node expands.
        click(tree, centreOf(tree, tea));
        EXPECT_EQ(tea->childCount(), 2);
        EXPECT_TRUE(tea->isExpanded());
        // Neither this press nor the next two send any request.
        click(tree, centreOf(tree, tea));        // it has children: not asked
        click(tree, centreOf(tree, top));        // the top node is never asked
        click(tree, emptySpace(tree));           // nor empty space
        service.replyTable(OwnHostPage, {});
        // The subcategory 51 has no children, so the press asks P_ID=51.
        click(tree, centreOf(tree, tea->child(0))); // a subcategory opens the same way
        // The right-button press asks P_ID=2; the empty reply leaves wine childless, as checked at
        // the end.
        click(tree, centreOf(tree, wine), Qt::RightButton); // any button
        clickButton(shown, "commandT");
    });

    QStringList asked;
    for (const auto& r : service.requests()) {
        EXPECT_EQ(r.path, OwnHostPage);
        asked << r.value("STOTHER");
    }
    EXPECT_EQ(asked, QStringList({"P_ID=5", "P_ID=5", "P_ID=5", "P_ID=51", "P_ID=2"}));
    QStringList children;
    for (int i = 0; i < tea->childCount(); ++i)
        children << KeyedItems::key(tea->child(i)) + " " + tea->child(i)->text(0) + " " + KeyedItems::tag(tea->child(i));
    EXPECT_EQ(children, QStringList({"51 XID 绿茶 lebi", "52 XID 红茶 lebi"}));
    EXPECT_EQ(wine->childCount(), 0);
}

TEST_F(PickerTest, TopNodeGivesIdZeroAndTheIndustryName) {
    App::Login.HayeName = "服装";
    // The only request is the load's own P_ID=0; the press on the top node adds none.
    service.replyTable(OwnHostPage, {}); // no categories: the top node still is never asked
    auto* d = WindowRegistry::load<frmGetLEBI>();
    showModally(d, [](QDialog* shown) {
        QTreeWidget* tree = view(shown);
        click(tree, centreOf(tree, tree->topLevelItem(0)));
        clickButton(shown, "commandC");
    });
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(d->isChoice, -1);
    ASSERT_NE(d->selectedItem(), nullptr);
    // The top node reports id 0 and carries the industry name as its text.
    EXPECT_EQ(KeyedItems::keyId(d->selectedItem()), 0);
    EXPECT_EQ(d->selectedItem()->text(0), "服装");
}

TEST_F(PickerTest, CategoryLabelEditedInPlaceReachesTheCaller) {
    service.replyTable(OwnHostPage, {{"5", "茶"}});
    auto* d = WindowRegistry::load<frmGetLEBI>();
    // Empty, so the press on the childless category gets no children back.
    service.replyTable(OwnHostPage, {});
    showModally(d, [](QDialog* shown) {
        QTreeWidget* tree = view(shown);
        click(tree, centreOf(tree, tree->topLevelItem(0)->child(0)));
        // F2 opens the item's in-place editor, which takes the focus.
        QTest::keyClick(tree, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Oolong");
        QTest::keyClick(editor, Qt::Key_Return);
        clickButton(shown, "commandC");
    });
    EXPECT_EQ(d->isChoice, -1);
    ASSERT_NE(d->selectedItem(), nullptr);
    // The edited label is what the caller reads, while the id stays 5.
    EXPECT_EQ(d->selectedItem()->text(0), "Oolong");
    EXPECT_EQ(KeyedItems::keyId(d->selectedItem()), 5);
    for (const auto& r : service.requests()) EXPECT_NE(r.value("STABLE"), "update");
    // The edit is never written back to the server.
    EXPECT_TRUE(service.requestsTo("/shop/link/update.asp").isEmpty());
}

TEST_F(PickerTest, CategoryPickerStandsCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(120, 90, 700, 560);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    service.replyTable(OwnHostPage, {});
    // Loaded with an owner, which it is centred on, rather than on the screen.
    auto* d = WindowRegistry::load<frmGetLEBI>(&owner);
    showModally(d, [&](QDialog* shown) {
        const QPoint offset = shown->frameGeometry().center() - owner.frameGeometry().center();
        // Allows up to 4 pixels of combined x and y offset between the two centres.
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        clickButton(shown, "commandT");
    });
    // Unloaded explicitly here, before the local owner widget is destroyed.
    WindowRegistry::unload<frmGetLEBI>();
}

TEST(PickerPicturesTest, EveryKeyShowsAPictureAndTheirMeaningsDiffer) {
    const QStringList keys = PickerPictures::keys();
    // The exact set of picture keys, in this order.
    EXPECT_EQ(keys, QStringList({"Lebi", "Shxi", "Gohu", "Ximu", "Goku", "Qyxx", "Cyxx", "lt"}));
    for (const QString& key : keys) EXPECT_FALSE(PickerPictures::picture(key).isNull()) << key.toStdString();
    // A key not in the list gives a null icon.
    EXPECT_TRUE(PickerPictures::picture("Elsewhere").isNull());
    // A category and a row of a list do not look alike.
    const auto image = [](const QString& key) { return PickerPictures::picture(key).pixmap(16, 16).toImage(); };
    EXPECT_NE(image("Lebi"), image("Shxi"));
    EXPECT_NE(image("Lebi"), image("Ximu"));
}
