// The product search window driven as a user drives it, against the stand-in active server.
#include "SearchWindowTest.h"
#include "NextPageButton.h"

#include "../core/MainWindowFixture.h"

#include "core/MDIFrmMAIN.h"
#include "editor/FieldBoxes.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/OrderHeaderPane.h"
#include "catalogue/PickerPictures.h"
#include "platform/Twips.h"

#include "ReportPreviews.h"

#include <QFrame>
#include <QPushButton>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>

#include <functional>

namespace {
// Nine field names, each followed by a comma, sent as STRDATA with every product page request.
const QString ProductFields = QStringLiteral("id,ximu_no,ximu,jigex,zhko,qiye,chye,qiye_id,chye_id,");
} // namespace

// Opening sends exactly one request, for the categories whose P_ID is 0; no products are asked for
// until a category or search is chosen.
TEST_F(SearchWindowTest, OpeningShowsTheTreeTabAndAsksForTheTopLevelCategoriesOnly) {
    FrmSelect* w = open();
    EXPECT_EQ(w->windowTitle(), "商品检索");
    const QList<StandInService::Request> asked = active.requests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].path, CategoryPage);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "LEBI");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,lebi,");
    EXPECT_EQ(asked[0].value("STOTHER"), "P_ID=0");

    // HayeName is empty after every login: the root has no caption, the categories hang under it.
    QTreeWidgetItem* top = root(w);
    // A single top-level item, the root, holds the first-level categories of the reply.
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(top->text(0), "");
    EXPECT_EQ(KeyedItems::tag(top), "haye");
    EXPECT_EQ(KeyedItems::key(top), "");
    EXPECT_TRUE(top->isExpanded());
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "茶叶");
    // Category keys are "<id> XID". First-level categories are tagged "lebi1"; their children are
    // tagged "lebi2", as the press test below shows.
    EXPECT_EQ(KeyedItems::key(top->child(0)), "1 XID");
    EXPECT_EQ(KeyedItems::tag(top->child(0)), "lebi1");
    EXPECT_EQ(PickerPictures::pictureKey(top->child(0)), "Lebi");
    EXPECT_EQ(top->child(1)->text(0), "图书");

    // Nothing is listed yet, so the more button stays hidden.
    EXPECT_FALSE(w->Command5->isVisible());
    EXPECT_EQ(w->ListView1->count(), 0);
    EXPECT_EQ(w->TabStrip1->count(), 4);
    EXPECT_EQ(w->TabStrip1->tabText(3), "品牌");
    EXPECT_TRUE(w->FraStep[0]->isVisible());
    // Only the frame of tab 0 shows at first.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(w->FraStep[i]->isVisible()) << i;
    EXPECT_EQ(w->Toolbar1->button("Exit")->text(), "退出");
}

TEST_F(SearchWindowTest, TheWindowHasItsSizeInAFixedBorderAndTheBarKeepsBothPanesAt630Twips) {
    FrmSelect* w = open();
    // The size is given in twips and converted to pixels by Twips::size.
    EXPECT_EQ(w->size(), Twips::size(9570, 6885));
    auto* frame = qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w));
    ASSERT_NE(frame, nullptr);
    // The frame offers a close button only, with no maximize or minimize.
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // A drag of the frame's lower right corner leaves the size.
    const QSize frameSize = frame->size();
    // A corner drag of 60 by 40 pixels leaves the frame and the window at their sizes, so the
    // border does not resize.
    dragFrameCorner(frame, QPoint(60, 40));
    EXPECT_EQ(frame->size(), frameSize);
    EXPECT_EQ(w->size(), Twips::size(9570, 6885));

    // The bar released too far left or right gives the tab strip 630 twips, or the inner width
    // less 630; in between it gives the width up to the bar.
    QWidget* tabs = w->TabStrip1->parentWidget();
    QSplitterHandle* bar = w->findChild<QSplitterHandle*>("Splitter");
    ASSERT_NE(bar, nullptr);
    auto* splitter = qobject_cast<QSplitter*>(bar->parentWidget());
    ASSERT_NE(splitter, nullptr);
    // The narrowest either pane may become, 630 twips in pixels.
    const int minimum = Twips::pixels(630);
    // The width the two panes share: the splitter's width less its handle.
    const int inner = splitter->width() - splitter->handleWidth();
    struct Case {
        int target;    // where the bar is released, in the splitter
        int tabsWidth; // the tab strip's width afterwards
    };
    // Worked cases: -400 comes back to minimum; minimum + 40 is kept as released; 5000 is held at
    // inner - minimum, so the list keeps its 630 twips; minimum - 1, one pixel short, is raised to
    // minimum.
    const Case cases[] = {{-400, minimum}, {minimum + 40, minimum + 40}, {5000, inner - minimum}, {minimum - 1, minimum}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QPoint grab(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        const QPoint to = bar->mapFromParent(QPoint(c.target + grab.x(), grab.y()));
        // The move event is built by hand with the left button among its buttons, because the
        // handle only follows a move made while that button is held.
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(QPoint(c.target, 0)) + QPoint(0, grab.y()));
        EXPECT_EQ(tabs->width(), c.tabsWidth);
        // Whatever the release, the list pane keeps at least 630 twips as well.
        EXPECT_GE(w->ListView1->width(), minimum);
    }
}

TEST_F(SearchWindowTest, TheEnterpriseAndBrandListsHaveOneColumnAsWideAsTheListLess60Twips) {
    FrmSelect* w = open();
    for (int tab : {2, 3}) {
        SCOPED_TRACE(tab);
        selectTab(w, tab);
        KeyedListView* list = tab == 2 ? w->ListView2 : w->ListView3;
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->columnCount(), 1);
        EXPECT_EQ(list->headerItem()->text(0), "名称");
        // The single column does not stretch; its width is set from the list's width instead.
        EXPECT_FALSE(list->header()->stretchLastSection());
        // For example, a list 300 pixels wide gets a column of 300 less 60 twips in pixels.
        EXPECT_EQ(list->columnWidth(0), list->width() - Twips::pixels(60));
    }
}

TEST_F(SearchWindowTest, TheMoreButtonIs270By255TwipsInMarlett9Points) {
    FrmSelect* w = open();
    // 270 by 255 twips, converted by Twips::size; the text and font are checked as set on the
    // button.
    EXPECT_EQ(w->Command5->size(), Twips::size(270, 255));
    EXPECT_EQ(w->Command5->text(), "2");
    EXPECT_EQ(w->Command5->font().family(), "Marlett");
    EXPECT_EQ(w->Command5->font().pointSize(), 9);
}

TEST_F(SearchWindowTest, TheRootCarriesTheIndustryName) {
    // Set before open(), because the root's caption is read when the window opens.
    App::Login.HayeName = QStringLiteral("茶业");
    FrmSelect* w = open();
    EXPECT_EQ(root(w)->text(0), "茶业");
}

TEST_F(SearchWindowTest, EachTabShowsItsFrameAndTheExitButtonCloses) {
    QPointer<FrmSelect> w = open();
    // Tabs are visited in a mixed order to show that each selection hides all three other frames,
    // not just the one shown before.
    for (int tab : {2, 1, 3, 0}) {
        selectTab(w, tab);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w->FraStep[i]->isVisible(), i == tab) << tab << " " << i;
    }
    QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button("Exit")), Qt::LeftButton);
    settle();
    // The QPointer goes null once the window is deleted, so Exit both closes it and destroys it.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(WindowRegistry::find<FrmSelect>(), nullptr);
}

// Every way of starting a product list, and the condition it sends with the page and the count.
TEST_F(SearchWindowTest, EveryEntryPointSendsItsConditionWithThePageAndThenTheCount) {
    // Enterprise 7 and brand 19 are served for the release cases; their ids appear in those cases'
    // conditions.
    active.replyTableWhen(CategoryPage, "STABLE", "QYXX", {{"7", "云南茶厂"}});
    active.replyTableWhen(FieldsPage, "STABLE", "mumu", {{"19", "滇红"}});
    struct Case {
        const char* name;
        std::function<void(FrmSelect*)> act;
        QString condition;
    };
    // Builds an action that fills the three product search boxes on tab 1 (name, category,
    // attribute) and presses find. Empty parts are typed as empty strings.
    const auto search = [](const QString& name, const QString& category, const QString& attribute) {
        return [=](FrmSelect* w) {
            selectTab(w, 1);
            typeText(w->TxtField1[0], name);
            typeText(w->TxtField1[1], category);
            typeText(w->TxtField1[2], attribute);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        };
    };
    // Types into box `box` of the enterprise (tab 2) or brand (tab 3) search, finds, and
    // releases `button` over the first row found.
    const auto release = [](int tab, int box, Qt::MouseButton button) {
        // The button matters: the enterprise case releases the right button and the brand case the
        // left, and both start a list.
        return [=](FrmSelect* w) {
            selectTab(w, tab);
            typeText((tab == 2 ? w->TxtField2 : w->TxtField3)[box], "茶");
            QTest::mouseClick(tab == 2 ? w->Command2 : w->Command3, Qt::LeftButton);
            KeyedListView* list = tab == 2 ? w->ListView2 : w->ListView3;
            clickItem(list, list->itemAt(0), button);
        };
    };
    // Lists category 2's products first, so row 0 exists, then chooses the menu item on it.
    const auto fromMenu = [this](QAction* FrmSelect::*item) {
        return [=, this](FrmSelect* w) {
            pressNode(w, node(w, "2 XID"));
            choose(w, 0, w->*item);
        };
    };
    // Quotes are doubled inside conditions: O'Brien is sent as O''Brien. Product-search parts are
    // joined with lower-case "and" and leave out empty boxes; tree, release and menu conditions
    // use "AND".
    const QList<Case> cases = {
        {"first-level category", [](FrmSelect* w) { pressNode(w, node(w, "1 XID")); }, "NOTH=TRUE AND LEBI_ID=1"},
        {"second-level category",
         [](FrmSelect* w) {
             pressNode(w, node(w, "1 XID"));
             pressNode(w, node(w, "11 XID"));
         },
         "NOTH=TRUE AND LEBI_ID=11"},
        {"product name with a quote", search("O'Brien", "", ""), "NOTH=TRUE and ximu like '%O''Brien%'"},
        {"all three parts", search("普洱", "茶'叶", "云南"),
         "NOTH=TRUE and ximu like '%普洱%' and lebi like '%茶''叶%' and shxi like '%云南%'"},
        {"category and attribute", search("", "绿茶", "散装"),
         "NOTH=TRUE and lebi like '%绿茶%' and shxi like '%散装%'"},
        {"enterprise release", release(2, 0, Qt::RightButton), "NOTH=TRUE AND QIYE_ID=7"},
        {"brand release", release(3, 1, Qt::LeftButton), "NOTH=TRUE AND CHYE_ID=19"},
        {"same name, trimmed and quoted",
         [this](FrmSelect* w) {
             // Only blanks are trimmed, on both sides: the tab stays.
             active.replyTable(PagePage, {product(31, QStringLiteral("  普洱'茶\t "), "77", "23")});
             // The listed name comes from a reply with blanks around it; the list shows it with
             // the leading blanks trimmed and the tab kept.
             pressNode(w, node(w, "2 XID"));
             EXPECT_EQ(w->ListView1->itemAt(0)->text(SearchResultRow::Name), QStringLiteral("普洱'茶\t"));
             choose(w, 0, w->mnuSameName);
             // The usual reply is put back afterwards, so the cases after this one list the plain
             // product.
             active.replyTable(PagePage, {product(31, "普洱", "77", "23")});
         },
         "NOTH=TRUE AND XIMU='普洱''茶\t'"},
        {"same brand", fromMenu(&FrmSelect::mnuSameChye), "NOTH=TRUE AND CHYE_ID=23"},
        {"same enterprise", fromMenu(&FrmSelect::mnuSameQiye), "NOTH=TRUE AND QIYE_ID=77"},
    };
    // Every case's list comes from this reply: product 31 with ids "77" and "23", which the
    // same-brand and same-enterprise conditions carry.
    active.replyTable(PagePage, {product(31, "普洱", "77", "23")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, unloaded at its end, so nothing of an earlier list carries
        // into the next.
        FrmSelect* w = open();
        active.clearRequests();
        c.act(w);
        // Only list requests are kept; some cases also send category, enterprise or brand requests
        // first.
        const QList<StandInService::Request> lists = [&] {
            QList<StandInService::Request> r;
            for (const StandInService::Request& q : active.requests())
                if (q.path == PagePage || q.path == CountPage) r << q;
            return r;
        }();
        // The last two list requests must be the page, then the count. Earlier ones, such as the
        // list a menu case starts from, are not checked.
        ASSERT_GE(lists.size(), 2);
        const StandInService::Request& page = lists[lists.size() - 2];
        const StandInService::Request& count = lists.back();
        ASSERT_EQ(page.path, PagePage);
        ASSERT_EQ(count.path, CountPage);
        // Page 1 of 20 rows, ordered by NOTH then ID, with the case's condition.
        EXPECT_EQ(page.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STPAGE", "STPAGESIZE", "STORDER"}));
        EXPECT_EQ(page.value("STABLE"), "XIMU");
        EXPECT_EQ(page.value("STRDATA"), ProductFields);
        EXPECT_EQ(page.value("STOTHER"), c.condition);
        EXPECT_EQ(page.value("STPAGE"), "1");
        EXPECT_EQ(page.value("STPAGESIZE"), "20");
        EXPECT_EQ(page.value("STORDER"), "NOTH,ID");
        // The count request carries the same condition and page size, but no fields, page or
        // order.
        EXPECT_EQ(count.names(), QStringList({"STABLE", "STOTHER", "STPAGESIZE"}));
        EXPECT_EQ(count.value("STABLE"), "XIMU");
        EXPECT_EQ(count.value("STOTHER"), c.condition);
        EXPECT_EQ(count.value("STPAGESIZE"), "20");
        // The window keeps the condition it sent; the more button relies on it for later pages.
        EXPECT_EQ(w->currentCondition(), c.condition);
        EXPECT_EQ(w->ListView1->count(), 1);
        WindowRegistry::unload<FrmSelect>();
    }
}

// Works without a window. Blanks alone are trimmed and the tab stays; quotes are doubled. An
// all-blank name still gives a condition, with an empty quoted name.
TEST(SearchConditionsTest, TheSameNameConditionTrimsBlanksOnlyAndQuotesTheName) {
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("  普洱'茶\t "), QStringLiteral("NOTH=TRUE AND XIMU='普洱''茶\t'")},
        {QStringLiteral("龙井"), QStringLiteral("NOTH=TRUE AND XIMU='龙井'")},
        {QStringLiteral("   "), QStringLiteral("NOTH=TRUE AND XIMU=''")},
    };
    for (const auto& [name, condition] : cases) EXPECT_EQ(FrmSelect::SameNameCondition(name), condition) << name.toStdString();
}

// Enterprise searches go to CategoryPage for table QYXX; brand searches go to FieldsPage for table
// mumu. An empty box leaves out its part and its "and".
TEST_F(SearchWindowTest, TheEnterpriseAndBrandSearchesSendTheirOwnConditions) {
    struct Case {
        const char* name;
        int tab;
        QString first, second;
        QString path, table, fields, condition, picture;
    };
    // Both boxes hold text in the first case of each pair; only one box does in the second. Quotes
    // are doubled here too: 王'记 goes out as 王''记.
    const QList<Case> cases = {
        {"enterprise, both boxes", 2, "王'记", "长安路", CategoryPage, "QYXX", "id,qiye,",
         "qiye like '%王''记%' and dizh like '%长安路%'", "Qyxx"},
        {"enterprise, address only", 2, "", "路", CategoryPage, "QYXX", "id,qiye,", "dizh like '%路%'", "Qyxx"},
        {"brand, both boxes", 3, "滇红", "it's", FieldsPage, "mumu", "id,ximu,",
         "ximu like '%滇红%' and jish like '%it''s%'", "Ximu"},
        {"brand, name only", 3, "滇", "", FieldsPage, "mumu", "id,ximu,", "ximu like '%滇%'", "Ximu"},
    };
    active.replyTableWhen(CategoryPage, "STABLE", "QYXX", {{"7", "云南茶厂"}, {"8", "福建茶厂"}});
    active.replyTableWhen(FieldsPage, "STABLE", "mumu", {{"19", "滇红"}, {"20", "祁红"}});
    FrmSelect* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active.clearRequests();
        selectTab(w, c.tab);
        // A reference to the window's own list of boxes, so clearing and typing reach the real
        // fields.
        QList<QLineEdit*>& boxes = c.tab == 2 ? w->TxtField2 : w->TxtField3;
        // Both boxes are cleared first, since the earlier case of the same tab left text in them.
        boxes[0]->clear();
        boxes[1]->clear();
        typeText(boxes[0], c.first);
        typeText(boxes[1], c.second);
        // A search twice in a row lists each row once: the list is emptied first.
        for (int twice = 0; twice < 2; ++twice)
            QTest::mouseClick(c.tab == 2 ? w->Command2 : w->Command3, Qt::LeftButton);
        const QList<StandInService::Request> asked = active.requests();
        // Two clicks give two requests; the first is checked, and the list still holds just two
        // rows afterwards.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked[0].path, c.path);
        EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(asked[0].value("STABLE"), c.table);
        EXPECT_EQ(asked[0].value("STRDATA"), c.fields);
        EXPECT_EQ(asked[0].value("STOTHER"), c.condition);
        KeyedListView* list = c.tab == 2 ? w->ListView2 : w->ListView3;
        ASSERT_EQ(list->count(), 2);
        // List keys read "<id> ID" here, unlike the tree's "XID".
        EXPECT_EQ(KeyedItems::key(list->itemAt(1)), c.tab == 2 ? "8 ID" : "20 ID");
        EXPECT_EQ(list->itemAt(1)->text(0), c.tab == 2 ? "福建茶厂" : "祁红");
        EXPECT_EQ(PickerPictures::pictureKey(list->itemAt(1)), c.picture);
        EXPECT_EQ(list->headerItem()->text(0), "名称");
    }
}

TEST_F(SearchWindowTest, AReleaseOverEmptySpaceOfTheEnterpriseOrBrandListDoesNothing) {
    active.replyTableWhen(CategoryPage, "STABLE", "QYXX", {{"7", "云南茶厂"}});
    active.replyTableWhen(FieldsPage, "STABLE", "mumu", {{"19", "滇红"}});
    FrmSelect* w = open();
    selectTab(w, 2);
    typeText(w->TxtField2[0], "茶");
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    selectTab(w, 3);
    typeText(w->TxtField3[0], "红");
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    active.clearRequests();
    selectTab(w, 2);
    // A null item means a click on empty space: left here, right on the brand list below.
    clickItem(w->ListView2, nullptr);
    selectTab(w, 3);
    clickItem(w->ListView3, nullptr, Qt::RightButton);
    // Neither click starts a product list or sends anything else.
    EXPECT_TRUE(active.requests().isEmpty());
}

TEST_F(SearchWindowTest, AProductSearchWithEveryBoxEmptyOnlyEmptiesTheResultList) {
    // A count of 3 and a second page, so the more button shows after the first list.
    active.replyTable(CountPage, {{"3"}});
    active.replyTableWhen(PagePage, "STPAGE", "2", {product(41, "红茶")});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    ASSERT_EQ(w->ListView1->count(), 2);
    ASSERT_TRUE(w->Command5->isVisible());
    active.clearRequests();

    selectTab(w, 1);
    // All three product boxes are empty. The list is emptied, but the earlier list's condition,
    // page count and more button are kept.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_EQ(w->ListView1->count(), 0);
    EXPECT_TRUE(active.requests().isEmpty());
    EXPECT_EQ(w->currentCondition(), "NOTH=TRUE AND LEBI_ID=2");
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_TRUE(w->Command5->isVisible());

    // The more button goes on with the earlier condition, into the emptied list.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // The more button asks for page 2 of the earlier list: the current page survived the empty
    // search as well.
    ASSERT_EQ(active.requestsTo(PagePage).size(), 1);
    EXPECT_EQ(active.requestsTo(PagePage)[0].value("STOTHER"), "NOTH=TRUE AND LEBI_ID=2");
    EXPECT_EQ(active.requestsTo(PagePage)[0].value("STPAGE"), "2");
    EXPECT_EQ(resultNames(w), QStringList({"红茶"}));
}

TEST_F(SearchWindowTest, AnEnterpriseOrBrandSearchWithBothBoxesEmptyOnlyEmptiesItsOwnList) {
    active.replyTableWhen(CategoryPage, "STABLE", "QYXX", {{"7", "云南茶厂"}});
    active.replyTableWhen(FieldsPage, "STABLE", "mumu", {{"19", "滇红"}});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    selectTab(w, 2);
    typeText(w->TxtField2[0], "茶");
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    selectTab(w, 3);
    typeText(w->TxtField3[0], "红");
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    ASSERT_EQ(w->ListView2->count(), 1);
    ASSERT_EQ(w->ListView3->count(), 1);
    active.clearRequests();

    // Box 1 was never typed into, so clearing box 0 leaves both brand boxes empty.
    w->TxtField3[0]->clear();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(w->ListView3->count(), 0);
    EXPECT_EQ(w->ListView2->count(), 1);
    // The product list keeps its two rows from category 2; only the brand list is emptied.
    EXPECT_EQ(w->ListView1->count(), 2);

    selectTab(w, 2);
    w->TxtField2[0]->clear();
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(w->ListView2->count(), 0);
    EXPECT_EQ(w->ListView1->count(), 2);
    // Neither empty search sent anything.
    EXPECT_TRUE(active.requests().isEmpty());
}

// A text the service's code page cannot carry (an emoji from the input method, Thai) would reach
// the server as "?", a wildcard that finds nothing: the search refuses it, naming the field, and
// sends nothing; the lists stay as they were.
TEST_F(SearchWindowTest, ASearchTextGbkCannotCarryIsRefusedWithABoxAndSendsNothing) {
    // Full lists on all three tabs first, so the refusals below can be shown to leave every list
    // alone.
    active.replyTableWhen(CategoryPage, "STABLE", "QYXX", {{"7", "云南茶厂"}});
    active.replyTableWhen(FieldsPage, "STABLE", "mumu", {{"19", "滇红"}});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    selectTab(w, 2);
    typeText(w->TxtField2[0], "茶");
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    selectTab(w, 3);
    typeText(w->TxtField3[0], "红");
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    ASSERT_EQ(w->ListView1->count(), 2);
    ASSERT_EQ(w->ListView2->count(), 1);
    ASSERT_EQ(w->ListView3->count(), 1);
    struct Case {
        const char* what;
        int tab;
        QLineEdit* box;
        QString typed;
        QString field;
        QString character;
        QPushButton* find;
    };
    const QString emoji = QStringLiteral("\U0001F600");
    const QString tea = QStringLiteral("\U0001F375");
    // The message names the first character that cannot be sent. For "ชา" that is "ช" alone; an
    // emoji is named whole, both halves of its surrogate pair.
    const QList<Case> cases = {
        {"an emoji in the product name", 1, w->TxtField1[0], "普洱" + emoji, "名称", emoji, w->Command1},
        {"Thai in the attribute, the name sound", 1, w->TxtField1[2], QStringLiteral("ชา"), "属性",
         QStringLiteral("ช"), w->Command1},
        {"an emoji in the enterprise's address", 2, w->TxtField2[1], tea + "路", "地址", tea, w->Command2},
        {"an emoji in the brand's introduction", 3, w->TxtField3[1], "好" + emoji, "介绍", emoji, w->Command3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        active.clearRequests();
        selectTab(w, c.tab);
        // Cleared before the commit, so the box holds exactly the committed text.
        c.box->clear();
        // Committed by the input method, as a user's emoji comes.
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QApplication::sendEvent(c.box, &commit);
        ASSERT_EQ(c.box->text(), c.typed);
        // One OK is scripted for the refusal box; shown() must then hold that box and no other.
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(c.find, Qt::LeftButton);
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        // Checked both through UnsendableMessage and as literal text, so the wording is fixed as
        // well as the helper's use.
        EXPECT_EQ(boxes[0].text, FrmSelect::UnsendableMessage(c.field, c.character));
        EXPECT_EQ(boxes[0].text, "“" + c.field + "”中的字符“" + c.character + "”无法发送到服务器，请修改后再查找。");
        EXPECT_EQ(boxes[0].buttons(), Dialogs::OkOnly);
        EXPECT_TRUE(active.requests().isEmpty());
        EXPECT_EQ(w->ListView1->count(), 2);
        EXPECT_EQ(w->ListView2->count(), 1);
        EXPECT_EQ(w->ListView3->count(), 1);
        // Cleared, so the refused text does not join a later case's search on the same tab.
        c.box->clear();
    }
    // A text GBK carries goes out as typed.
    selectTab(w, 1);
    // A middle dot passes the check and is sent unchanged inside the like pattern.
    typeText(w->TxtField1[0], "普洱·茶");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_FALSE(active.requestsTo(PagePage).isEmpty());
    EXPECT_EQ(active.requestsTo(PagePage)[0].value("STOTHER"), "NOTH=TRUE and ximu like '%普洱·茶%'");
}

// The tree ---------------------------------------------------------------------------------

TEST_F(SearchWindowTest, AFirstLevelPressAsksForItsChildrenOnlyWhileItHasNone) {
    // The top-level categories come from the reply sent at opening; only the presses below are
    // counted.
    FrmSelect* w = open();
    active.clearRequests();
    QTreeWidgetItem* tea = node(w, "1 XID");
    pressNode(w, tea);
    // filtersTo gives the STOTHER of each request to the page; here there is one, for category 1's
    // children.
    EXPECT_EQ(filtersTo(CategoryPage), QStringList({"P_ID=1"}));
    ASSERT_EQ(tea->childCount(), 1);
    EXPECT_EQ(KeyedItems::key(tea->child(0)), "11 XID");
    // The child carries the second-level tag; it has no children of its own.
    EXPECT_EQ(KeyedItems::tag(tea->child(0)), "lebi2");
    EXPECT_EQ(tea->child(0)->text(0), "绿茶");
    EXPECT_TRUE(tea->isExpanded());
    // The children come before the products: the category request precedes the list's.
    EXPECT_EQ(active.requests().first().path, CategoryPage);
    EXPECT_EQ(resultNames(w), QStringList({"普洱", "龙井"}));

    // A node with children lists its products without a second category request; any button.
    pressNode(w, tea, Qt::RightButton);
    EXPECT_EQ(filtersTo(CategoryPage), QStringList({"P_ID=1"}));
    // Two product lists in all, one for each press, with the same condition: the second press sent
    // no category request.
    EXPECT_EQ(filtersTo(PagePage), QStringList({"NOTH=TRUE AND LEBI_ID=1", "NOTH=TRUE AND LEBI_ID=1"}));
    EXPECT_EQ(w->ListView1->count(), 2);
}

// Category 2 gets no children from its reply, so each press asks for them again before listing.
TEST_F(SearchWindowTest, AFirstLevelCategoryWithoutChildrenIsAskedAgainAtEveryPress) {
    FrmSelect* w = open();
    active.clearRequests();
    for (int press = 0; press < 2; ++press) pressNode(w, node(w, "2 XID"));
    // Two presses, two child requests, each followed by its product list.
    EXPECT_EQ(filtersTo(CategoryPage), QStringList({"P_ID=2", "P_ID=2"}));
    EXPECT_EQ(filtersTo(PagePage), QStringList({"NOTH=TRUE AND LEBI_ID=2", "NOTH=TRUE AND LEBI_ID=2"}));
}

// Category 2's list is made first, so doing nothing can be seen in the two rows kept.
TEST_F(SearchWindowTest, APressOnTheRootOrOnEmptySpaceDoesNothing) {
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    active.clearRequests();
    pressNode(w, root(w));
    pressNode(w, root(w), Qt::RightButton);
    pressNode(w, nullptr);
    // Root presses with either button, and a press on no item, send nothing.
    EXPECT_TRUE(active.requests().isEmpty());
    EXPECT_EQ(w->ListView1->count(), 2);
}

// Only a press on a category's picture or text acts: its expand arrow and the blank space right
// of its text are no press on the category.
TEST_F(SearchWindowTest, APressOnACategorysArrowOrRightOfItsTextDoesNothing) {
    FrmSelect* w = open();
    QTreeWidgetItem* tea = node(w, "1 XID");
    pressNode(w, tea); // its subcategory arrives: the category now has an arrow
    ASSERT_EQ(tea->childCount(), 1);
    ASSERT_TRUE(tea->isExpanded());
    KeyedTreeView* tree = w->TreeView1;
    // A point half an indentation left of the node's rectangle, where the tree draws its expand
    // arrow.
    const auto arrow = [tree](QTreeWidgetItem* n) {
        const QRect r = tree->nodeRect(n);
        return QPoint(r.left() - tree->indentation() / 2, r.center().y());
    };
    // Halfway between the end of the node's rectangle and the viewport's right edge, on the node's
    // row.
    const auto rightOfText = [tree](QTreeWidgetItem* n) {
        const QRect r = tree->nodeRect(n);
        return QPoint(r.right() + (tree->viewport()->width() - r.right()) / 2, r.center().y());
    };
    struct Case {
        const char* name;
        std::function<QPoint()> at;
        Qt::MouseButton button;
    };
    // The left-button arrow case comes last: it folds the category and hides its child, which the
    // subcategory case needs on show.
    const Case cases[] = {
        {"arrow of a category, right button", [&] { return arrow(tea); }, Qt::RightButton},
        {"right of a category's text", [&] { return rightOfText(tea); }, Qt::LeftButton},
        {"right of a subcategory's text", [&] { return rightOfText(tea->child(0)); }, Qt::RightButton},
        {"right of a childless category's text", [&] { return rightOfText(node(w, "2 XID")); }, Qt::LeftButton},
        {"arrow of a category, left button", [&] { return arrow(tea); }, Qt::LeftButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active.clearRequests();
        const QPoint at = c.at();
        // The point still lies on the item's row, so a quiet result cannot come from missing the
        // row altogether.
        ASSERT_NE(tree->itemAt(at), nullptr);
        QTest::mouseClick(tree->viewport(), c.button, {}, at);
        EXPECT_TRUE(active.requests().isEmpty());
        // The list still holds category 1's products from the first press.
        EXPECT_EQ(resultNames(w), QStringList({"普洱", "龙井"}));
    }
    // The left press on the arrow folds the category, as the tree does.
    EXPECT_FALSE(tea->isExpanded());
}

TEST_F(SearchWindowTest, ASecondLevelPressListsItsProductsWithoutACategoryRequest) {
    FrmSelect* w = open();
    pressNode(w, node(w, "1 XID"));
    active.clearRequests();
    pressNode(w, node(w, "11 XID"));
    EXPECT_TRUE(active.requestsTo(CategoryPage).isEmpty());
    EXPECT_EQ(filtersTo(PagePage), QStringList({"NOTH=TRUE AND LEBI_ID=11"}));
    // A second-level category gains no children from being pressed.
    EXPECT_EQ(node(w, "11 XID")->childCount(), 0);
}

// The result list ----------------------------------------------------------------------------

TEST_F(SearchWindowTest, AResultRowShowsTheProductWithItsIdsHiddenAndItsPageAsTag) {
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    // Eight columns; the last two have no caption and no width, and they hold the row's hidden
    // ids.
    const QStringList headers = {"编号", "书名称", "价格", "折扣", "企业", "其他", "", ""};
    const QList<int> twips = {2000, 2500, 1000, 1500, 2500, 2500, 0, 0};
    ASSERT_EQ(w->ListView1->columnCount(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(w->ListView1->headerItem()->text(c), headers[c]) << c;
        EXPECT_EQ(w->ListView1->columnWidth(c), Twips::pixels(twips[c])) << c;
    }
    QTreeWidgetItem* first = w->ListView1->itemAt(0);
    EXPECT_EQ(KeyedItems::key(first), "31 ID");
    EXPECT_EQ(first->text(0), "NO-31");
    EXPECT_EQ(first->text(1), "普洱");
    EXPECT_EQ(first->text(2), "12.5");
    EXPECT_EQ(first->text(3), "九折");
    EXPECT_EQ(first->text(4), "云南茶厂");
    EXPECT_EQ(first->text(5), "滇红");
    // The hidden columns hold the row's enterprise id and brand id, taken from the reply as they
    // stand.
    EXPECT_EQ(first->text(6), "88");
    EXPECT_EQ(first->text(7), "9");
    // The tag is the page the row came from, "1" for the first page.
    EXPECT_EQ(KeyedItems::tag(first), "1");
    EXPECT_EQ(PickerPictures::pictureKey(first), "Ximu");
}

TEST_F(SearchWindowTest, AHeaderClickSortsByItsColumnAsTextAndASecondClickTurnsTheOrder) {
    // Names in no sorted order, so each click's effect shows in the order of the names.
    active.replyTable(PagePage, {product(31, "b茶"), product(32, "a茶"), product(33, "c茶")});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    EXPECT_EQ(resultNames(w), QStringList({"b茶", "a茶", "c茶"})); // the reply's order until a click
    QHeaderView* header = w->ListView1->header();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    // The first click on a column sorts it ascending; the second click on the same column turns it
    // descending.
    clickHeader(SearchResultRow::Name);
    EXPECT_EQ(resultNames(w), QStringList({"a茶", "b茶", "c茶"}));
    clickHeader(SearchResultRow::Name);
    EXPECT_EQ(resultNames(w), QStringList({"c茶", "b茶", "a茶"}));
    // Another column: ascending, compared as text ("NO-31" < "NO-32" < "NO-33").
    clickHeader(SearchResultRow::Number);
    // Sorting by number gives 31, 32, 33, the reply's order, because the numbers compare as text
    // in the same order here.
    EXPECT_EQ(resultNames(w), QStringList({"b茶", "a茶", "c茶"}));
}

TEST_F(SearchWindowTest, ADuplicateProductIdEndsItsPageWithTheRowsBeforeItKept) {
    // Product 31 appears a second time as the third row. The page stops there, dropping that row
    // and the one after it.
    active.replyTable(PagePage, {product(31, "普洱"), product(32, "龙井"), product(31, "又是普洱"), product(33, "红茶")});
    FrmSelect* w = open();
    active.clearRequests();
    pressNode(w, node(w, "2 XID"));
    // Only the rows before the repeated id are kept.
    EXPECT_EQ(resultNames(w), QStringList({"普洱", "龙井"}));
    // The count follows all the same.
    EXPECT_EQ(active.requestsTo(CountPage).size(), 1);
    // No busy cursor is left after the cut-short page.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Paging --------------------------------------------------------------------------------------

TEST_F(SearchWindowTest, OnePageHidesTheMoreButton) {
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    EXPECT_EQ(w->ListView1->count(), 2);
    // The count served here gives one page, so the more button stays hidden.
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_FALSE(w->Command5->isVisible());
}

TEST_F(SearchWindowTest, ThreePagesGiveTheirShareInTheTipAndTheClickAfterTheLastHidesTheButton) {
    // Three pages: page 1 from the default reply, then pages 2 and 3 with one row each.
    active.replyTable(CountPage, {{"3"}});
    active.replyTableWhen(PagePage, "STPAGE", "2", {product(41, "红茶")});
    active.replyTableWhen(PagePage, "STPAGE", "3", {product(51, "白茶")});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    ASSERT_TRUE(w->Command5->isVisible());
    // The tip is the share of pages loaded, rounded down: 1 of 3 is 33%, 2 is 66%, 3 is 100%.
    EXPECT_EQ(w->Command5->toolTip(), "33%");
    EXPECT_EQ(w->Command5->text(), "2");
    EXPECT_EQ(w->Command5->font().family(), "Marlett");
    // The button lies in the list's lower right corner, below the rows.
    EXPECT_TRUE(inListCorner(w->ListView1, w->Command5));

    active.clearRequests();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(w->Command5->toolTip(), "66%");
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(w->Command5->toolTip(), "100%");
    // After the last page is in, the button still shows; only the click after it hides the button.
    EXPECT_TRUE(w->Command5->isVisible());
    const QList<StandInService::Request> pages = active.requestsTo(PagePage);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].value("STPAGE"), "2");
    EXPECT_EQ(pages[1].value("STPAGE"), "3");
    EXPECT_EQ(pages[1].value("STOTHER"), "NOTH=TRUE AND LEBI_ID=2");
    EXPECT_EQ(resultNames(w), QStringList({"普洱", "龙井", "红茶", "白茶"}));
    // Each added row is tagged with the page it came from.
    EXPECT_EQ(KeyedItems::tag(w->ListView1->itemAt(2)), "2");
    EXPECT_EQ(KeyedItems::tag(w->ListView1->itemAt(3)), "3");

    active.clearRequests();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // The click after the last page asks for nothing and hides the button.
    EXPECT_FALSE(w->Command5->isVisible());
    EXPECT_TRUE(active.requests().isEmpty());
}

// A page with as many rows as the list shows without the more button: once the button takes its
// strip below the rows, the list scrolls, and every row of the page can be brought into view
// whole, the last one too, with the scroll bar there for the user to do so.
TEST_F(SearchWindowTest, APageThatExactlyFillsTheListKeepsItsLastRowInReach) {
    // The rows area of the list and the height of a row, as this window shows them.
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    ASSERT_FALSE(w->Command5->isVisible());
    const int rowsHeight = w->ListView1->viewport()->height();
    const int rowHeight = w->ListView1->visualItemRect(w->ListView1->itemAt(0)).height();
    ASSERT_GT(rowHeight, 0);
    // fit is the number of whole rows the viewport holds while the button is hidden; at least two
    // are needed for the test to mean anything.
    const int fit = rowsHeight / rowHeight;
    ASSERT_GE(fit, 2);
    // (the strip of the button leaves room for fewer rows)
    ASSERT_GT(fit * rowHeight, rowsHeight - w->Command5->height());
    // The window is unloaded so it reopens with the page size set below.
    WindowRegistry::unloadAll();

    // Pages of exactly that many rows, and a second page.
    App::Settings.ListPageSize = fit;
    // Pages of fit rows and a count of 2, so the first page fills the list and the more button
    // shows.
    QList<QStringList> page;
    // Product ids run from 101 to 100 + fit, one row per place the list holds.
    for (int i = 1; i <= fit; ++i) page.append(product(100 + i, QStringLiteral("商品%1").arg(i)));
    active.replyTable(PagePage, page);
    active.replyTable(CountPage, {{"2"}});
    const auto everyRowInReach = [](KeyedListView* list) {
        QScrollBar* bar = list->verticalScrollBar();
        // The list scrolls once the page is in, and the bar shows: the view lays out its rows in
        // its next turn of the event loop (before it is painted), which may come after the
        // request's wait when the reply came at once.
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }));
        // Both waits are needed: the bar's range and its visibility can each arrive a turn later
        // than the reply.
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(i);
            // Scrolling to each row in turn, the last one included, must bring it fully into view.
            list->scrollToItem(list->itemAt(i));
            // (the columns are wider than the list: the row's height is what must be in view)
            const QRect row = list->visualItemRect(list->itemAt(i));
            // The row's top at or below 0 and its bottom within the viewport: the whole row shows,
            // not just part of it.
            EXPECT_GE(row.top(), 0);
            EXPECT_LE(row.bottom(), list->viewport()->rect().bottom());
        }
    };
    // A fresh window, now with the new page size and replies.
    w = open();
    // A product list started from the category tree...
    pressNode(w, node(w, "2 XID"));
    // The product search path below is checked separately, since it starts its list from another
    // place than the tree does.
    ASSERT_EQ(w->ListView1->count(), fit);
    ASSERT_TRUE(w->Command5->isVisible());
    EXPECT_TRUE(inListCorner(w->ListView1, w->Command5));
    everyRowInReach(w->ListView1);

    // ... then one from the product search, the button showing throughout.
    selectTab(w, 1);
    typeText(w->TxtField1[0], QStringLiteral("商品"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_EQ(w->ListView1->count(), fit);
    ASSERT_TRUE(w->Command5->isVisible());
    everyRowInReach(w->ListView1);

    // The last page in and the button gone, the rows take the whole list again: no scroll is left.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // The first click loads page 2, the last one; this second click finds no page left and hides
    // the button.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    ASSERT_FALSE(w->Command5->isVisible());
    // Page 2 is answered with the same rows, and the list still holds fit rows afterwards.
    ASSERT_EQ(w->ListView1->count(), fit);
    // (once the view has laid its rows out anew in a turn of the event loop)
    QScrollBar* bar = w->ListView1->verticalScrollBar();
    // With the button gone, the rows fit the viewport again, and the scroll range drops to zero.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() == 0; }));
}

TEST_F(SearchWindowTest, TheTipIsWorkedOutInFloatingPoint) {
    // 29 / 100 * 100 is 28.999... in floating point: the tip reads 28%.
    active.replyTable(CountPage, {{"100"}});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    // 1 of 100 pages is 1%.
    EXPECT_EQ(w->Command5->toolTip(), "1%");
    // Clicks for pages 2 to 29, one click per page.
    for (int page = 2; page <= 29; ++page) QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(w->currentPage(), 29);
    // 29 pages loaded give 28%, not 29%.
    EXPECT_EQ(w->Command5->toolTip(), "28%");
}

TEST_F(SearchWindowTest, ACountWithoutRowsKeepsTheCountOfTheListBefore) {
    active.replyTable(CountPage, {{"3"}});
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    ASSERT_EQ(w->pageCount(), 3);
    struct Case {
        const char* name;
        std::function<void()> serve;
    };
    // A count reply with no rows; the list set up before had a count of 3.
    const QList<Case> cases = {
        {"a table without rows", [this] { active.replyTable(CountPage, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Served before the press, so the new list's count request meets the empty table.
        c.serve();
        active.clearRequests();
        pressNode(w, node(w, "1 XID"));
        EXPECT_EQ(active.requestsTo(CountPage).size(), 1);
        // The page count of 3 stays from the earlier list, while the current page goes back to 1
        // for the new list.
        EXPECT_EQ(w->pageCount(), 3);
        EXPECT_EQ(w->currentPage(), 1);
        EXPECT_TRUE(w->Command5->isVisible());
        // With the kept count, 1 of 3 gives 33% again.
        EXPECT_EQ(w->Command5->toolTip(), "33%");
        EXPECT_EQ(w->currentCondition(), "NOTH=TRUE AND LEBI_ID=1");
    }
}

// A new list whose count or first page is not read: the status bar says so, nothing of the list
// before stands in for it (its count, its tip), and the more button asks for what is missing.
TEST_F(SearchWindowTest, ANewListWhoseCountOrFirstPageIsNotReadIsToldAndAskedForAgain) {
    const QString why = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    struct Case {
        const char* name;
        QString refused;
        QString told;
        int count;              // after the new list started
        int page;               // the current page then
        QStringList names;      // its rows then
        QString tip;            // the more button's tip then
        QStringList pagesAsked; // STPAGE of the new list's page requests, until both pages are in
    };
    // No count: page 1 is in, and the count is 0, so the tip is empty; the retry gets the count
    // and page 2. No first page: the count of 2 is in with page 0, so the tip is 0%; the retries
    // ask for page 1 again, then page 2.
    const QList<Case> cases = {
        {"no count", CountPage, "列表的页数没有读到：" + why, 0, 1, {"普洱", "龙井"}, "", {"1", "2"}},
        {"no first page", PagePage, "列表第1页没有读到：" + why, 2, 0, {}, "0%", {"1", "1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        active.replyTable(CountPage, {{"3"}});
        active.replyTable(PagePage, {product(31, "普洱"), product(32, "龙井")});
        active.replyTableWhen(PagePage, "STPAGE", "2", {product(41, "红茶")});
        FrmSelect* w = open();
        pressNode(w, node(w, "2 XID"));
        ASSERT_EQ(w->pageCount(), 3);
        ASSERT_EQ(w->Command5->toolTip(), "33%");

        active.replyTable(CountPage, {{"2"}});
        // Requests to that path now fail, and the status message carries the reason as shown in
        // why.
        active.refuse(c.refused);
        active.clearRequests();
        pressNode(w, node(w, "1 XID"));
        // The message names what was not read: the page count, or page 1 of the list.
        EXPECT_EQ(w->StatusBar1->currentMessage(), c.told);
        EXPECT_EQ(w->pageCount(), c.count);
        EXPECT_EQ(w->currentPage(), c.page);
        EXPECT_EQ(resultNames(w), c.names);
        EXPECT_TRUE(w->Command5->isVisible());
        EXPECT_EQ(w->Command5->toolTip(), c.tip);

        // The refused path is served again, so the more button's retry can succeed.
        if (c.refused == CountPage) active.replyTable(CountPage, {{"2"}});
        else active.replyTable(PagePage, {product(31, "普洱"), product(32, "龙井")});
        // At most two clicks, stopping as soon as three rows show.
        for (int i = 0; i < 2 && resultNames(w).size() < 3; ++i) QTest::mouseClick(w->Command5, Qt::LeftButton);
        EXPECT_EQ(resultNames(w), QStringList({"普洱", "龙井", "红茶"}));
        EXPECT_EQ(w->currentPage(), 2);
        EXPECT_EQ(w->Command5->toolTip(), "100%");
        QStringList pages;
        for (const auto& r : active.requestsTo(PagePage)) {
            pages << r.value("STPAGE");
            // Every page request, the retries included, carries the new list's condition, never
            // the earlier list's.
            EXPECT_EQ(r.value("STOTHER"), "NOTH=TRUE AND LEBI_ID=1");
        }
        // The failed first request is counted too, so "no first page" shows page 1 asked twice.
        EXPECT_EQ(pages, c.pagesAsked);
        // A new list that is read says nothing of the failure before.
        pressNode(w, node(w, "2 XID"));
        // The status message is cleared by the next list that reads fully.
        EXPECT_EQ(w->StatusBar1->currentMessage(), "");
    }
}

// Hand-over -------------------------------------------------------------------------------------

TEST_F(SearchWindowTest, TheContextMenuSetsTheSelectionWhenItOpens) {
    struct Case {
        const char* name;
        QString qiyeId, chyeId;
        qint64 selQiye, selChye;
    };
    // Ids are read from their leading digits: "12abc" gives 12, while "x7" and empty cells give 0.
    // Values above 32767 are kept whole.
    const QList<Case> cases = {
        {"ids", "88", "9", 88, 9},
        {"empty id cells", "", "", 0, 0},
        {"numeric prefixes", "12abc", "x7", 12, 0},
        {"an id above 32767", "70000", "40000", 70000, 40000},
    };
    FrmSelect* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is product 40001 and carries the case's ids and enterprise name; row 0 is a plain
        // product.
        active.replyTable(PagePage, {product(31, "普洱"), product(40001, "龙井", c.qiyeId, c.chyeId, "福建茶厂")});
        pressNode(w, node(w, "2 XID"));
        // The selection is reset, and SelGohuId is set to 5, to show that opening the menu leaves
        // that field alone.
        App::Selection = SelectionState{};
        App::Selection.SelGohuId = 5;
        // The right click on row 1 opens mnuGetx.
        QMenu* menu = rightClick(w, 1);
        ASSERT_EQ(menu, w->mnuGetx);
        QStringList items;
        // Separators are written as "-", so the menu's full layout is compared in one list.
        for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, QStringList({"商品详细内容", "品牌详细内容", "企业详细内容", "-", "同名商品目录", "同品牌商品",
                                      "同企业商品", "-", "添加新订单"}));
        // Dismissed without a choice: the selection stays as the menu's opening left it.
        menu->close();
        settle();
        // The name is set from row 1 even when its id cells are empty or malformed.
        EXPECT_EQ(App::Selection.SelQiyeName, "福建茶厂");
        EXPECT_EQ(App::Selection.SelQiyeId, c.selQiye);
        EXPECT_EQ(App::Selection.SelChyeId, c.selChye);
        EXPECT_EQ(App::Selection.SelXimuId, 40001);
        EXPECT_EQ(App::Selection.SelGohuId, 5);
    }
}

TEST_F(SearchWindowTest, ALeftClickOrARightClickOnEmptySpaceLeavesTheSelectionAlone) {
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    App::Selection.SelQiyeId = 1;
    App::Selection.SelQiyeName = QStringLiteral("之前");
    App::Selection.SelChyeId = 2;
    App::Selection.SelXimuId = 3;
    // A left click on a row opens no menu.
    clickItem(w->ListView1, w->ListView1->itemAt(0));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    clickItem(w->ListView1, nullptr, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A right release after a press over empty space: the release lands on a row.
    QTest::mousePress(w->ListView1->viewport(), Qt::RightButton, {}, QPoint(10, w->ListView1->viewport()->height() - 5));
    QTest::mouseRelease(w->ListView1->viewport(), Qt::RightButton, {}, rowPoint(w->ListView1, w->ListView1->itemAt(0)));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // None of the three clicks changed the selection set before them.
    EXPECT_EQ(App::Selection.SelQiyeId, 1);
    EXPECT_EQ(App::Selection.SelQiyeName, "之前");
    EXPECT_EQ(App::Selection.SelChyeId, 2);
    EXPECT_EQ(App::Selection.SelXimuId, 3);
}

TEST_F(SearchWindowTest, TheProductDetailsEntryShowsThatWindowForTheProductAndUnloadsItWithTheSearch) {
    QList<qint64> shownFor;
    int unloads = 0;
    // Counting callbacks are installed: a show records the product selected at that moment, and an
    // unload adds one.
    FrmSelect::setProductDetails({[&] { shownFor << App::Selection.SelXimuId; }, [&] { ++unloads; }});
    QPointer<FrmSelect> w = open();
    pressNode(w, node(w, "2 XID"));
    // Closing without having shown it unloads nothing.
    QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button("Exit")), Qt::LeftButton);
    settle();
    ASSERT_TRUE(w.isNull());
    // The details were never shown, so exiting unloads nothing.
    EXPECT_EQ(unloads, 0);

    w = open();
    pressNode(w, node(w, "2 XID"));
    // Row 1, then row 0: the shows record products 32 and 31, in that order.
    choose(w, 1, w->mnuXimux);
    choose(w, 0, w->mnuXimux);
    EXPECT_EQ(shownFor, QList<qint64>({32, 31}));
    EXPECT_EQ(unloads, 0);
    QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button("Exit")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(w.isNull());
    // After two shows, Exit unloads the product details exactly once.
    EXPECT_EQ(unloads, 1);
}

TEST_F(SearchWindowTest, AddNewOrderStartsANewPurchaseOrderToTheResultsEnterprise) {
    FrmSelect* w = open();
    pressNode(w, node(w, "2 XID"));
    App::Selection.SelGohuId = 77;
    choose(w, 1, w->mnuAddGohu);
    // SelGohuId goes from 77 to 0, so the editor opens for a new order rather than order 77.
    EXPECT_EQ(App::Selection.SelGohuId, 0);
    auto* editor = WindowRegistry::find<FrmGOHU_JH>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    // Header field 2 gets row 1's enterprise name, with the enterprise id 88 as its tag.
    EXPECT_EQ(editor->header->txtFields->text(2), "云南茶厂");
    EXPECT_EQ(editor->header->txtFields->tag(2), "88");
    EXPECT_EQ(area.activeSubWindow(), WindowRegistry::frameOf(editor));
}

TEST_F(SearchWindowTest, AddNewOrderWithTheEditorOpenBringsItForwardWithItsOrder) {
    // Order 77's header row, with no lines served for it, lets the editor load order 77 before the
    // search opens.
    active.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                          {{"77", "G2002305-1", "2002-03-05", "55", "福建茶厂", "4711", "绿叶茶庄", "10元", "2002/3/6",
                            "False", "true", "False", "False", "快件"}});
    active.replyTableWhen(FieldsPage, "STABLE", "GOKU", {});
    App::Selection.SelGohuId = 77;
    auto* editor = WindowRegistry::load<FrmGOHU_JH>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ASSERT_EQ(editor->header->txtFields->text(1), "G2002305-1");
    FrmSelect* w = open();
    // The search is made the active window, so the editor being brought forward can be seen.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)));
    pressNode(w, node(w, "2 XID"));
    choose(w, 0, w->mnuAddGohu);
    EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), editor);
    // The editor keeps its order number but takes row 0's enterprise name.
    EXPECT_EQ(editor->header->txtFields->text(1), "G2002305-1");
    EXPECT_EQ(editor->header->txtFields->text(2), "福建茶厂");
    EXPECT_EQ(area.activeSubWindow(), WindowRegistry::frameOf(editor));
}

// A new purchase order started from a search result, as the window's enterprise 4711: after a
// login as another enterprise, 打印 is refused with one box, with or without unsaved changes, and
// nothing is sent, saved or shown.
TEST_F(SearchWindowTest, PrintInANewOrderAfterAnotherLoginIsRefusedWithOneBox) {
    for (const bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved ? "unsaved changes" : "no changes");
        WindowRegistry::unloadAll();
        settle();
        DialogScript::reset();
        // The order is started while logged in as enterprise 4711, and header field 3's tag
        // records it.
        App::Login.QiyeId = 4711;
        App::Login.QiyeName = QStringLiteral("绿叶茶庄");
        FrmSelect* w = open();
        pressNode(w, node(w, "2 XID"));
        // Starts the new order from row 1 of category 2's list.
        choose(w, 1, w->mnuAddGohu);
        auto* editor = WindowRegistry::find<FrmGOHU_JH>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        EXPECT_EQ(editor->header->txtFields->tag(3), "4711");
        if (unsaved) {
            // Typing a 7 at the end of field 1 marks the order as changed in the unsaved pass.
            QTest::keyClick(editor->header->txtFields->box(1), Qt::Key_End);
            QTest::keyClicks(editor->header->txtFields->box(1), "7");
        }
        ASSERT_EQ(editor->isModified(), unsaved);
        active.clearRequests();
        central.clearRequests();
        // The login changes to enterprise 7 after the order is open, and requests are cleared so
        // any sending would be seen.
        App::Login.QiyeId = 7;
        App::Login.QiyeName = QStringLiteral("第三商贸公司");
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(editor->toolbar()->widgetForAction(editor->toolbar()->button("Print")), Qt::LeftButton);
        // The refusal is the only box shown.
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")}));
        EXPECT_TRUE(active.requests().isEmpty());
        EXPECT_TRUE(central.requests().isEmpty());
        EXPECT_TRUE(shownReportPreviews().isEmpty());
        // The refusal leaves the order's changed state as it was.
        EXPECT_EQ(editor->isModified(), unsaved);
        // Any previews are closed, so none carry into the next pass.
        closeReportPreviews();
    }
}

// The menu item ----------------------------------------------------------------------------------

class SearchMenuTest : public MainWindowTest {};

TEST_F(SearchMenuTest, TheHiddenMenuItemOpensTheSearchOnce) {
    // The login detail-field reply gives one category, seen later as the root's one child.
    service.replyTable("/link/login/_vti_detail_field_s.asp", {{"1", "茶叶"}});
    MDIFrmMAIN& main = newWindow();
    main.MakeSetting();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Online mode is set before MakeEnabled, after which the item is expected to be enabled.
    App::Login.OnlineMode = 1;
    main.MakeEnabled();
    // The item is looked up by its object name, not its caption.
    QAction* item = main.menuItem("mnuSelect");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "征订商品检索");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto* w = WindowRegistry::find<FrmSelect>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    // The root holds the one category served for the login path.
    EXPECT_EQ(w->TreeView1->topLevelItem(0)->childCount(), 1);
    // A second use while it is open changes nothing.
    service.clearRequests();
    item->trigger();
    EXPECT_EQ(WindowRegistry::find<FrmSelect>(), w);
    // No category request shows the second trigger built no new window.
    EXPECT_TRUE(service.requestsTo("/link/login/_vti_detail_field_s.asp").isEmpty());
    // Unloaded here, so the search does not outlive the main window created by this test.
    WindowRegistry::unloadAll();
}
