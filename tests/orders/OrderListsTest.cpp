// The three order lists driven as a user drives them, against the stand-in service.
#include "content/frmPeer.h"
#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "editor/EditorToolbar.h"
#include "editor/FieldBoxes.h"
#include "orders/CheckedDatePicker.h"
#include "orders/FrmDIHU_XS.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/FrmGOHU_XS.h"
#include "orders/FrmQueryDH_XS.h"
#include "orders/FrmQueryGH_JH.h"
#include "orders/FrmQueryGH_XS.h"
#include "orders/OrderHeaderPane.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"

#include "MdiAreaTest.h"
#include "ProgramFolder.h"
#include "StandInService.h"
#include "ToolbarPictures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {
// The one page every request in these tests goes to; the requests are told apart by their STABLE
// parameter.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");

// Runs pending events and then the deferred deletions, so a window whose deletion was deferred is
// really gone before a QPointer to it is checked, and an unloaded window is gone before the next
// one opens.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OrderListsTest : public MdiAreaTest {
protected:
    void SetUp() override {
        MdiAreaTest::SetUp();
        // The port is set to 0 for each test, and TearDown puts it back to 8088.
        frmPeer::ListenPort = 0;
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        // Enterprise 12 is the number every expected condition and partner request carries, for
        // example kehu_id=12, GOSH_ID=12 and qyxx_id=12.
        App::Login.QiyeId = 12;
        App::Login.QiyeName = QStringLiteral("绿叶茶庄");
        // The clicks and the active-subwindow checks below assume the area is the active window;
        // the ASSERT stops the test if it never becomes so.
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    void TearDown() override {
        // Windows are unloaded before the shared App state is reset, so none outlives the login
        // and addressing it was opened with.
        WindowRegistry::unloadAll();
        App::resetState();
        frmPeer::ListenPort = 8088;
        MdiAreaTest::TearDown();
    }

    template <class W>
    W* open() {
        // EXPECT rather than ASSERT: a window that is never exposed is reported, but the pointer
        // is still returned so the test can go on.
        W* w = WindowRegistry::show<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // The orders and partners the service lists (for either kind of partner).
    void serveLists() {
        // Each order row holds id, number, date, partner name, partner id and a flag. Both order
        // tables get the same two rows, so either list shows them. The partner views return
        // partners 7 and 9, and the first order's partner is also 7.
        for (const char* table : {"GOHU", "DIHU"})
            service.replyTableWhen(FieldsPage, "STABLE", table,
                                   {{"501", "G-1", "2002-6-19", "云南茶厂", "7", "True"},
                                    {"502", "G-2", "2002-6-18", "龙井茶厂", "8", "true"}});
        for (const char* view : {"vGSKH", "vQYYH"})
            service.replyTableWhen(FieldsPage, "STABLE", view, {{"7", "云南茶厂"}, {"9", "普洱茶厂"}});
    }
    // Command1 runs the search, and Command2 fills the partner list (ListView2).
    void search(OrderQueryWindow* w) { QTest::mouseClick(w->Command1, Qt::LeftButton); }
    void listPartners(OrderQueryWindow* w) { QTest::mouseClick(w->Command2, Qt::LeftButton); }
    // The condition of the last order list asked for.
    QString lastCondition() const {
        // Scans from the newest request backwards, so after a partner request followed by an order
        // request, the order's STOTHER is the one returned. When no order table was asked for, it
        // returns "(none)", which the last test uses to tell whether a search went out.
        const auto asked = service.requestsTo(FieldsPage);
        for (qsizetype i = asked.size() - 1; i >= 0; --i)
            if (asked[i].value("STABLE") == "GOHU" || asked[i].value("STABLE") == "DIHU") return asked[i].value("STOTHER");
        return QStringLiteral("(none)");
    }
    static QPoint rowPoint(KeyedListView* view, int row) {
        // The centre of the row's visual rect, in viewport coordinates, as press and release
        // expect.
        return view->visualItemRect(view->itemAt(row)).center();
    }
    // A point near the viewport's bottom left; with the two or three rows these tests serve, it
    // lies below the last row.
    static QPoint emptySpace(KeyedListView* view) { return QPoint(10, view->viewport()->height() - 5); }
    void press(KeyedListView* view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(view->viewport(), button, {}, at);
    }
    void release(KeyedListView* view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(view->viewport(), button, {}, at);
    }
    // Press and release at the same point; the views react to the press (selection) and to the
    // release (popup, partner box, toolbar).
    void clickRow(KeyedListView* view, int row, Qt::MouseButton button = Qt::LeftButton) {
        press(view, rowPoint(view, row), button);
        release(view, rowPoint(view, row), button);
    }
    // A plain press and release come before mouseDClick, so the view sees a first click before the
    // double click, as from a real mouse. The press on a row therefore also writes the selection.
    void doubleClick(KeyedListView* view, const QPoint& at) {
        press(view, at);
        release(view, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    void clickTool(OrderQueryWindow* w, const char* key) {
        // button(key) gives the action, and the click goes to the widget the toolbar made for that
        // action.
        QTest::mouseClick(w->Toolbar1->widgetForAction(w->Toolbar1->button(key)), Qt::LeftButton);
    }
    // The popup's items as "caption" or "caption-" when disabled, "|" for a separator.
    static QStringList menuState(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text() + (a->isEnabled() ? "" : "-"));
        return out;
    }
    // Cast so it can be compared with area.activeSubWindow().
    QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)); }

    StandInService service;
};
} // namespace

// Opens the three lists in turn and checks each one's captions, empty lists, today's dates,
// columns, toolbar and splitter, then checks that no request went out and that Exit closes a list.
TEST_F(OrderListsTest, EachListOpensWithItsPartsAndAsksForNothing) {
    const struct {
        std::function<OrderQueryWindow*()> open;
        const char* caption;
        const char* partner;
        QStringList tools;
        QList<QPair<QString, QString>> themed; // buttons and the theme's pictures they show
    } lists[] = {
        {[this] { return open<FrmQueryGH_JH>(); }, "商品进货订单", "供商", {"Exit"}, {{"Exit", "application-exit"}}},
        {[this] { return open<FrmQueryGH_XS>(); }, "商品销售订单", "客户", {"List", "Add", "Xixi", "Exit"},
         {{"List", "x-office-spreadsheet"}, {"Add", "document-new"}, {"Xixi", "view-refresh"}}},
        {[this] { return open<FrmQueryDH_XS>(); }, "商品销售订单", "客户", {"List-", "Detail-", "Exit"},
         {{"List", "x-office-spreadsheet"}, {"Detail", "document-new"}}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.caption);
        // The windows stay open through the loop, so all three are loaded together when the
        // purchase list is closed at the end.
        OrderQueryWindow* w = l.open();
        EXPECT_EQ(w->windowTitle(), l.caption);
        EXPECT_EQ(w->TabStrip1->count(), 1);
        EXPECT_EQ(w->TabStrip1->tabText(0), "订单");
        EXPECT_EQ(w->Command1->text(), "搜索");
        EXPECT_EQ(w->Label1->text(), "订单日期>=");
        EXPECT_EQ(w->Label7->text(), "订单日期<=");
        EXPECT_EQ(w->Label12->text(), l.partner);
        EXPECT_EQ(w->DTPickerFrom->date(), QDate::currentDate());
        EXPECT_EQ(w->DTPickerTo->date(), QDate::currentDate());
        EXPECT_TRUE(w->DTPickerFrom->box->isChecked());
        EXPECT_EQ(w->TxtFields->text(), "");
        // The partner box starts with tag "0", the tag it returns to when cleared in a later test.
        EXPECT_EQ(FieldBoxes::tagOf(w->TxtFields), "0");
        EXPECT_EQ(w->ListView1->count(), 0);
        EXPECT_EQ(w->ListView2->count(), 0);
        QStringList columns;
        for (int i = 0; i < w->ListView1->columnCount(); ++i)
            columns << w->ListView1->headerItem()->text(i) + (w->ListView1->isColumnHidden(i) ? "-" : "");
        // A trailing "-" marks a hidden column. The fourth column has an empty header and is
        // hidden; it holds the partner id, as the row texts in another test show.
        EXPECT_EQ(columns, QStringList({"订单号", "日期", l.partner, "-"}));
        EXPECT_TRUE(w->ListView1->checkBoxes());
        EXPECT_FALSE(w->ListView2->checkBoxes());
        QStringList tools;
        // Separators are skipped, and a trailing "-" marks a disabled action, so the web-shop list
        // opens with List and Detail disabled.
        for (QAction* a : w->Toolbar1->actions())
            if (!a->isSeparator()) tools << a->objectName() + (a->isEnabled() ? "" : "-");
        EXPECT_EQ(tools, l.tools);
        // Every button has its picture; 订单列表 the theme's, as its neighbours.
        expectThemedPictures(w->Toolbar1, l.themed);
        // The lists stand left and right of the splitter's bar, 5 twips from the toolbar.
        EXPECT_EQ(w->Splitter->left(), w->TabStrip1);
        EXPECT_EQ(w->Splitter->right(), w->ListView1);
    }
    // Checked only after all three lists have opened.
    EXPECT_TRUE(service.requests().isEmpty()) << "neither list fills when it opens";
    // "Exit" closes a list.
    auto* list = WindowRegistry::find<FrmQueryGH_JH>();
    // The QPointer clears itself when the window is destroyed; settle runs the deferred deletion
    // so the check can see it.
    const QPointer<QWidget> alive(list);
    clickTool(list, "Exit");
    settle();
    EXPECT_FALSE(alive);
}

// For each case, opens a fresh list, runs the case's steps and searches. It then compares the
// STOTHER the service received, the parameter names and their order, the fields, the sort, the
// encoded start of the query, and that both served rows arrive.
TEST_F(OrderListsTest, TheSearchConditionFollowsTheDatesAndThePartnerBox) {
    const QDate june19(2002, 6, 19), june30(2002, 6, 30);
    const struct {
        const char* what;
        bool webShop;
        std::function<void(OrderQueryWindow*)> act;
        QString condition; // as it arrives: the request's parameters carry "<" and ">" as "&lt;" and "&gt;"
    } cases[] = {
        {"as it opens", false, [](OrderQueryWindow*) {},
         QStringLiteral("kehu_id=12 and ghrq&gt;=#%1# and ghrq&lt;=#%1#").arg(QDate::currentDate().toString("M/d/yyyy"))},
        {"no dates", false,
         [](OrderQueryWindow* w) {
             // Clearing both check boxes drops both date clauses, leaving only the enterprise
             // clause.
             w->DTPickerFrom->box->click();
             w->DTPickerTo->box->click();
         },
         "kehu_id=12"},
        {"a range", false,
         [&](OrderQueryWindow* w) {
             w->DTPickerFrom->edit->setDate(june19);
             w->DTPickerTo->edit->setDate(june30);
         },
         "kehu_id=12 and ghrq&gt;=#6/19/2002# and ghrq&lt;=#6/30/2002#"},
        {"from after to", false,
         [&](OrderQueryWindow* w) {
             // A from-date after the to-date is sent as given, neither swapped nor refused.
             w->DTPickerFrom->edit->setDate(june30);
             w->DTPickerTo->edit->setDate(june19);
         },
         "kehu_id=12 and ghrq&gt;=#6/30/2002# and ghrq&lt;=#6/19/2002#"},
        {"only the to-date", false,
         [&](OrderQueryWindow* w) {
             // With only the from box cleared, its clause drops while the to-date's clause
             // remains.
             w->DTPickerFrom->box->click();
             w->DTPickerTo->edit->setDate(june30);
         },
         "kehu_id=12 and ghrq&lt;=#6/30/2002#"},
        {"a partner from the list", false,
         [&](OrderQueryWindow* w) {
             w->DTPickerFrom->edit->setDate(june19);
             w->DTPickerTo->edit->setDate(june30);
             // Picking partner row 0 (id 7) adds gosh_id=7 and a like clause on its name after the
             // dates.
             listPartners(w);
             clickRow(w->ListView2, 0);
         },
         "kehu_id=12 and ghrq&gt;=#6/19/2002# and ghrq&lt;=#6/30/2002# and gosh_id=7 and gosh like '%云南茶厂%'"},
        {"a partner from the list, edited", false,
         [&](OrderQueryWindow* w) {
             w->DTPickerFrom->box->click();
             w->DTPickerTo->box->click();
             listPartners(w);
             clickRow(w->ListView2, 0);
             // After the name the list filled in (the box shows it from its start).
             QTest::keyClick(w->TxtFields, Qt::Key_End);
             // Typing after the picked name drops the gosh_id clause, leaving only the like clause
             // on the edited text.
             QTest::keyClicks(w->TxtFields, "2");
         },
         "kehu_id=12 and gosh like '%云南茶厂2%'"},
        {"a name typed with a quote", false,
         [&](OrderQueryWindow* w) {
             w->DTPickerFrom->box->click();
             w->DTPickerTo->box->click();
             // The single quote comes back doubled inside the like pattern.
             QTest::keyClicks(w->TxtFields, "O'Neil");
         },
         "kehu_id=12 and gosh like '%O''Neil%'"},
        {"the web shop's dates", true,
         [&](OrderQueryWindow* w) {
             w->DTPickerFrom->edit->setDate(june19);
             w->DTPickerTo->edit->setDate(june30);
             listPartners(w);
             // Row 1 of the partner list is id 9. The web-shop list writes its dates as yyyy/M/d
             // inside datevalue(dhrq), and uses qyxx_id, yhxx_id and yhxx where the purchase list
             // uses kehu_id, gosh_id and gosh.
             clickRow(w->ListView2, 1);
         },
         "qyxx_id=12 and datevalue(dhrq)&gt;=#2002/6/19# and datevalue(dhrq)&lt;=#2002/6/30# and yhxx_id=9 and yhxx like "
         "'%普洱茶厂%'"},
    };
    // The replies are registered once, before the loop, and serve every case.
    serveLists();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The static_cast gives both branches of ?: one type.
        OrderQueryWindow* w = c.webShop ? static_cast<OrderQueryWindow*>(open<FrmQueryDH_XS>()) : open<FrmQueryGH_JH>();
        c.act(w);
        search(w);
        EXPECT_EQ(lastCondition(), c.condition);
        const auto asked = service.requestsTo(FieldsPage).last();
        // The names are compared in order, so the parameters must arrive as STABLE, STRDATA,
        // STOTHER, STORDER.
        EXPECT_EQ(asked.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
        EXPECT_EQ(asked.value("STRDATA"), c.webShop ? "id,dihu_no,dhrq,yhxx,yhxx_id,fh," : "id,gohu_no,ghrq,gosh,gosh_id,sh,");
        EXPECT_EQ(asked.value("STORDER"), c.webShop ? "DHRQ DESC" : "GHRQ DESC");
        // Only the start is compared: STABLE comes first, every byte of its value percent-encoded,
        // followed by the separator.
        EXPECT_TRUE(asked.rawQuery.startsWith(c.webShop ? "STABLE=%44%49%48%55&" : "STABLE=%47%4F%48%55&")) << "encoded";
        EXPECT_EQ(w->ListView1->count(), 2);
        // Unloading and settling lets the next case open a fresh window with its opening dates and
        // an empty box.
        WindowRegistry::unloadAll();
        settle();
    }
}

// One search with only the from-date set, checking how the service received the condition.
TEST_F(OrderListsTest, TheConditionsComparisonsArriveAsTheEntitiesOfEveryOtherParameter) {
    serveLists();
    auto* w = open<FrmQueryGH_JH>();
    w->DTPickerFrom->edit->setDate(QDate(2002, 6, 19));
    w->DTPickerTo->box->click();
    search(w);
    // rawQuery is the query as it arrived, before any decoding.
    const QByteArray raw = service.requestsTo(FieldsPage).last().rawQuery;
    // "kehu_id=12 and ghrq&gt;=#6/19/2002#", every byte as "%" and two hexadecimal digits.
    EXPECT_TRUE(raw.contains("&STOTHER=%6B%65%68%75%5F%69%64%3D%31%32%20%61%6E%64%20%67%68%72%71"
                             "%26%67%74%3B%3D%23%36%2F%31%39%2F%32%30%30%32%23&"))
        << raw.toStdString();
    EXPECT_FALSE(raw.contains("%3E")) << "no bare \">\"";
}

TEST_F(OrderListsTest, ThePartnerListAndTheOrderRowsAsTheServiceSendsThem) {
    serveLists();
    // This later GOHU reply is the one the search gets (three rows). It has a slash-dated second
    // row and three spellings of the flag.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"501", "G-1", "2002-6-19", "云南茶厂", "7", "True"},
                            {"502", "G-2", "2002/6/18", "龙井茶厂", "8", "true"},
                            {"503", "G-3", "2002-6-17", "普洱茶厂", "9", "TRUE"}});
    auto* w = open<FrmQueryGH_XS>();
    listPartners(w);
    const auto asked = service.requestsTo(FieldsPage);
    // Only the partner list has been asked for so far, and its request carries no STORDER.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "vGSKH");
    EXPECT_EQ(asked[0].value("STRDATA"), "kehu_id,kehu,");
    EXPECT_EQ(asked[0].value("STOTHER"), "GOSH_ID=12");
    ASSERT_EQ(w->ListView2->count(), 2);
    // The key is the id followed by " ID"; the name is the visible text.
    EXPECT_EQ(KeyedItems::key(w->ListView2->itemAt(1)), "9 ID");
    EXPECT_EQ(w->ListView2->itemAt(1)->text(0), "普洱茶厂");

    search(w);
    // The sales list's own clause is gosh_id=12, where the purchase list's is kehu_id=12. left(11)
    // keeps the trailing space, so an id longer than 12 would not pass.
    EXPECT_EQ(lastCondition().left(11), "gosh_id=12 ");
    ASSERT_EQ(w->ListView1->count(), 3);
    // The first row's key comes from the id cell, its four texts from cells two to five, and its
    // tick from the sixth cell.
    QTreeWidgetItem* first = w->ListView1->itemAt(0);
    EXPECT_EQ(KeyedItems::key(first), "501 ID");
    QStringList texts;
    for (int i = 0; i < 4; ++i) texts << first->text(i);
    EXPECT_EQ(texts, QStringList({"G-1", "2002-6-19", "云南茶厂", "7"}));
    EXPECT_EQ(w->ListView1->itemAt(1)->text(1), "2002/6/18") << "the date as the server wrote it";
    EXPECT_TRUE(w->ListView1->isChecked(first));
    EXPECT_FALSE(w->ListView1->isChecked(w->ListView1->itemAt(1))) << "\"true\" leaves the box clear";
    EXPECT_FALSE(w->ListView1->isChecked(w->ListView1->itemAt(2))) << "\"TRUE\" leaves the box clear";

    // A tick by hand changes nothing.
    service.clearRequests();
    QTreeWidgetItem* second = w->ListView1->itemAt(1);
    const QRect row = w->ListView1->visualItemRect(second);
    // A click 10 pixels in from the row's left edge toggles its check box, as the next check
    // expects.
    QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    // Lets any queued reaction to the tick run before the requests are checked.
    settle();
    EXPECT_TRUE(w->ListView1->isChecked(second)) << "the user's tick";
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(w->ListView1->count(), 3);
}

TEST_F(OrderListsTest, AFailedRequestKeepsTheRowsBeforeItAndSaysNothing) {
    serveLists();
    auto* w = open<FrmQueryGH_JH>();
    // The third row stops after two cells.
    service.replyWhen(FieldsPage, "STABLE", "GOHU",
                      StandInService::tableHtml({{"501", "G-1", "2002-6-19", "云南茶厂", "7", "True"},
                                                 {"502", "G-2", "2002-6-18", "龙井茶厂", "8", "False"},
                                                 {"503", "G-3"}}));
    // The two whole rows are kept, and the short third row is dropped.
    search(w);
    EXPECT_EQ(w->ListView1->count(), 2);
    // A reply without a table, and a refused page: an empty list.
    service.replyWhen(FieldsPage, "STABLE", "GOHU", QStringLiteral("<html>忙</html>"));
    search(w);
    EXPECT_EQ(w->ListView1->count(), 0);
    // With the page refused, the partner list stays empty.
    service.refuse(FieldsPage);
    listPartners(w);
    EXPECT_EQ(w->ListView2->count(), 0);
    // None of the three failures shows a dialog.
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
}

TEST_F(OrderListsTest, APressOnARowWritesTheSelectionAndPressesOnEmptySpaceDoNothing) {
    serveLists();
    auto* w = open<FrmQueryGH_JH>();
    search(w);
    listPartners(w);
    // SelGohuId is set to 1 first, so a press that wrote nothing would show as 1.
    App::Selection.SelGohuId = 1;
    // With each button, the press alone writes the selection, before any release.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        press(w->ListView1, rowPoint(w->ListView1, 1), button);
        // 502 is row 1's id, 8 is its partner-id cell, and the name is its partner's.
        EXPECT_EQ(App::Selection.SelGohuId, 502);
        EXPECT_EQ(App::Selection.SelQiyeId, 8);
        EXPECT_EQ(App::Selection.SelQiyeName, "龙井茶厂");
        release(w->ListView1, rowPoint(w->ListView1, 1), button);
        // A right release shows mnuGetx; closing it keeps the next press off the popup, and for
        // the other buttons it does nothing.
        w->mnuGetx->close();
        press(w->ListView2, rowPoint(w->ListView2, 1), button);
        EXPECT_EQ(App::Selection.SelQiyeId, 9);
        EXPECT_EQ(App::Selection.SelQiyeName, "普洱茶厂");
        EXPECT_EQ(App::Selection.SelGohuId, 502) << "a partner row leaves the order";
        release(w->ListView2, rowPoint(w->ListView2, 1), button);
        w->mnuGetx->close();
        // Reset so that the next round again proves the order press writes SelGohuId.
        App::Selection.SelGohuId = 1;
    }
    // Only a left release on a partner row takes it into the box.
    EXPECT_EQ(w->TxtFields->text(), "普洱茶厂");
    // The tag is the partner row's key.
    EXPECT_EQ(FieldBoxes::tagOf(w->TxtFields), "9 ID");
    w->TxtFields->clear();
    // A right click on partner row 0 leaves the box empty, with its tag at "0".
    clickRow(w->ListView2, 0, Qt::RightButton);
    w->mnuGetx->close();
    EXPECT_EQ(w->TxtFields->text(), "");
    EXPECT_EQ(FieldBoxes::tagOf(w->TxtFields), "0");

    // On empty space: no selection, no popup, no double-click.
    App::Selection = {};
    service.clearRequests();
    for (KeyedListView* view : {w->ListView1, w->ListView2}) {
        press(view, emptySpace(view), Qt::RightButton);
        release(view, emptySpace(view), Qt::RightButton);
        EXPECT_FALSE(w->mnuGetx->isVisible());
        // A double-click on empty space opens no editor and sends nothing.
        doubleClick(view, emptySpace(view));
        press(view, emptySpace(view));
        // A press on empty space released over a row counts as no click on that row.
        release(view, rowPoint(view, 0));
    }
    EXPECT_EQ(App::Selection.SelGohuId, 0);
    EXPECT_EQ(App::Selection.SelQiyeId, 0);
    EXPECT_EQ(w->TxtFields->text(), "");
    EXPECT_TRUE(service.requests().isEmpty());
    // No editor opened from any of the presses above.
    EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), nullptr);
}

// For the purchase and sales lists, checks which popup items are enabled on an order row and on a
// partner row. It also checks that listing a partner's orders and double-clicking a partner row
// both ask for that partner's orders alone.
TEST_F(OrderListsTest, ThePopupMenuEnablesItsItemsByTheRowReleasedOn) {
    serveLists();
    const struct {
        std::function<OrderQueryWindow*()> open;
        QStringList onOrder, onPartner;
        const char* partner7Orders; // 查看订单列表 on partner 7
        const char* partner9Orders; // a double-click on partner 9
    } lists[] = {
        {[this] { return open<FrmQueryGH_JH>(); },
         {"添加新订单", "|", "查看订单列表-", "|", "查看订单明细", "|", "发送消息", "|"},
         {"添加新订单", "|", "查看订单列表", "|", "查看订单明细-", "|", "发送消息", "|"}, "kehu_id=12 and gosh_id=7",
         "kehu_id=12 and gosh_id=9"},
        {[this] { return open<FrmQueryGH_XS>(); },
         {"查看订单列表-", "|", "查看订单明细", "|", "发送消息", "|"},
         {"查看订单列表", "|", "查看订单明细-", "|", "发送消息", "|"}, "gosh_id=12 and kehu_id=7",
         "gosh_id=12 and kehu_id=9"},
    };
    for (const auto& l : lists) {
        OrderQueryWindow* w = l.open();
        // The window's objectName tells the two rounds apart in a failure.
        SCOPED_TRACE(w->objectName().toStdString());
        search(w);
        listPartners(w);
        // On an order row, the item that lists a partner's orders is disabled; on a partner row,
        // the detail item is.
        clickRow(w->ListView1, 0, Qt::RightButton);
        EXPECT_TRUE(w->mnuGetx->isVisible());
        EXPECT_EQ(menuState(w->mnuGetx), l.onOrder);
        w->mnuGetx->close();
        clickRow(w->ListView2, 0, Qt::RightButton);
        EXPECT_TRUE(w->mnuGetx->isVisible());
        EXPECT_EQ(menuState(w->mnuGetx), l.onPartner);
        w->mnuGetx->close();
        // 查看订单列表 lists the partner's orders whatever the dates and the box say.
        QTest::keyClicks(w->TxtFields, "x");
        // mnuListGOHU uses the partner pressed last, partner row 0, id 7.
        w->mnuListGOHU->trigger();
        EXPECT_EQ(lastCondition(), l.partner7Orders);
        // So does a double-click on a partner row.
        service.clearRequests();
        // Partner row 1 is id 9.
        doubleClick(w->ListView2, rowPoint(w->ListView2, 1));
        EXPECT_EQ(lastCondition(), l.partner9Orders);
    }
}

// For each list, shows which partner view, fields and condition it asks for, and which order
// table, fields, condition and sort, with both dates cleared and no partner chosen.
TEST_F(OrderListsTest, EachListAsksForItsOwnPartnersAndOrders) {
    const struct {
        std::function<OrderQueryWindow*()> open;
        const char* partnerView;
        const char* partnerFields;
        const char* partnerCondition;
        const char* orderTable;
        const char* orderFields;
        const char* orderSort;
        const char* ownCondition; // no dates, no partner
    } lists[] = {
        {[this] { return open<FrmQueryGH_JH>(); }, "vGSKH", "gosh_id,gosh,", "KEHU_ID=12", "GOHU",
         "id,gohu_no,ghrq,gosh,gosh_id,sh,", "GHRQ DESC", "kehu_id=12"},
        {[this] { return open<FrmQueryGH_XS>(); }, "vGSKH", "kehu_id,kehu,", "GOSH_ID=12", "GOHU",
         "id,gohu_no,ghrq,kehu,kehu_id,fh,", "GHRQ DESC", "gosh_id=12"},
        {[this] { return open<FrmQueryDH_XS>(); }, "vQYYH", "yhxx_id,yhxx,", "QYXX_ID=12", "DIHU",
         "id,dihu_no,dhrq,yhxx,yhxx_id,fh,", "DHRQ DESC", "qyxx_id=12"},
    };
    serveLists();
    for (const auto& l : lists) {
        OrderQueryWindow* w = l.open();
        SCOPED_TRACE(w->objectName().toStdString());
        // Cleared after opening, so exactly two requests are counted: the partner list, then the
        // search.
        service.clearRequests();
        listPartners(w);
        w->DTPickerFrom->box->click();
        w->DTPickerTo->box->click();
        search(w);
        const auto asked = service.requestsTo(FieldsPage);
        ASSERT_EQ(asked.size(), 2);
        // The partner request carries no STORDER; the order request has it last.
        EXPECT_EQ(asked[0].params, StandInService::Params({{"STABLE", l.partnerView},
                                                           {"STRDATA", l.partnerFields},
                                                           {"STOTHER", l.partnerCondition}}));
        EXPECT_EQ(asked[1].params, StandInService::Params({{"STABLE", l.orderTable},
                                                           {"STRDATA", l.orderFields},
                                                           {"STOTHER", l.ownCondition},
                                                           {"STORDER", l.orderSort}}));
        EXPECT_EQ(w->ListView2->count(), 2);
        EXPECT_EQ(w->ListView1->count(), 2);
        WindowRegistry::unloadAll();
        settle();
    }
}

TEST_F(OrderListsTest, APurchaseOrderOpensFromItsRowAndAnOpenEditorKeepsItsOrder) {
    serveLists();
    // An empty reply for GOKU, the editor's lines request, so the order opens with no lines.
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU", {});
    auto* w = open<FrmQueryGH_JH>();
    search(w);
    // Registered after the search, so the list keeps its six-cell rows while the editor gets the
    // fourteen cells it reads for its header.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"501", "G-1", "2002-06-19", "7", "云南茶厂", "12", "绿叶茶庄", "0", "", "False", "False",
                             "False", "False", ""}});
    service.clearRequests();
    // A double-click on order 501 opens the purchase editor, which sends two requests, as the next
    // checks count.
    doubleClick(w->ListView1, rowPoint(w->ListView1, 0));
    auto* editor = WindowRegistry::find<FrmGOHU_JH>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->header->orderId(), 501);
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 2);

    // 查看订单明细 on another order: the open editor keeps the one it shows and stays behind.
    area.setActiveSubWindow(frameOf(w));
    service.clearRequests();
    // The right click on row 1 writes order 502 into the selection before the menu item runs.
    clickRow(w->ListView1, 1, Qt::RightButton);
    EXPECT_EQ(App::Selection.SelGohuId, 502);
    w->mnuDetailGOHU->trigger();
    settle();
    EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), editor);
    EXPECT_EQ(editor->header->orderId(), 501);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(area.activeSubWindow(), frameOf(w));
}

TEST_F(OrderListsTest, AddingAnOrderStartsOneToTheSupplierPressedLast) {
    serveLists();
    auto* w = open<FrmQueryGH_JH>();
    search(w);
    // A right click on row 1 presses order 502, whose partner is 8.
    clickRow(w->ListView1, 1, Qt::RightButton);
    // Adding clears SelGohuId to 0. The editor starts order 0, with its supplier field (index 2)
    // taking the text and tag of the partner pressed.
    w->mnuGOHU_JH->trigger();
    auto* editor = WindowRegistry::find<FrmGOHU_JH>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(App::Selection.SelGohuId, 0);
    EXPECT_EQ(editor->header->orderId(), 0);
    EXPECT_EQ(editor->header->txtFields->text(2), "龙井茶厂");
    EXPECT_EQ(editor->header->txtFields->tag(2), "8");
    // The one request is the search's.
    EXPECT_TRUE(service.requestsTo(FieldsPage).size() == 1) << "a new order asks for nothing";

    // With the editor open: it comes to the front as it is.
    area.setActiveSubWindow(frameOf(w));
    listPartners(w);
    // Partner 9 is pressed this time, yet the open editor keeps the tag 8 and is only raised.
    clickRow(w->ListView2, 1, Qt::RightButton);
    w->mnuGOHU_JH->trigger();
    EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), editor);
    EXPECT_EQ(editor->header->txtFields->tag(2), "8");
    EXPECT_EQ(area.activeSubWindow(), frameOf(editor));
}

TEST_F(OrderListsTest, SendingAMessageShowsTheMessageWindowForThePartner) {
    // Lives for the whole test, so the message window has its folder while it runs.
    ProgramFolder folder; // the message window keeps its log in the local database
    serveLists();
    // The QYXX reply the message window receives when it asks for the partner's record.
    service.replyTableWhen(FieldsPage, "STABLE", "QYXX", {{"云南茶厂", "127.0.0.1", "False"}});
    auto* w = open<FrmQueryGH_JH>();
    search(w);
    // Order row 0's partner is 7.
    clickRow(w->ListView1, 0, Qt::RightButton);
    w->mnuPeer->trigger();
    settle();
    auto* peer = WindowRegistry::find<frmPeer>();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->isVisible());
    // qWaitFor processes events for up to 5000 ms, since the QYXX request may go out after trigger
    // returns. It is true only if the first QYXX request asked for ID=7.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STABLE") == "QYXX") return r.value("STOTHER") == "ID=7";
        return false;
    }, 5000));
}

TEST_F(OrderListsTest, TheWebShopListsToolbarFollowsTheReleasesAndOpensTheOrder) {
    serveLists();
    auto* w = open<FrmQueryDH_XS>();
    search(w);
    listPartners(w);
    // Two digits, for whether List and Detail are enabled.
    const auto states = [w] {
        return QString::number(w->Toolbar1->isEnabled("List")) + QString::number(w->Toolbar1->isEnabled("Detail"));
    };
    // Both buttons are disabled after the search and the partner list, before any row has been
    // released on.
    EXPECT_EQ(states(), "00");
    // A right release on order 502 enables Detail only and shows no popup.
    clickRow(w->ListView1, 1, Qt::RightButton);
    EXPECT_EQ(App::Selection.SelDihuId, 502);
    EXPECT_EQ(App::Selection.SelQiyeId, 8);
    EXPECT_EQ(App::Selection.SelGohuId, 0) << "web-shop orders go in SelDihuId";
    EXPECT_FALSE(w->mnuGetx->isVisible()) << "no popup menu";
    EXPECT_EQ(states(), "01");
    // A middle release on partner row 0 (id 7) enables List and disables Detail.
    clickRow(w->ListView2, 0, Qt::MiddleButton);
    EXPECT_EQ(states(), "10");
    press(w->ListView1, emptySpace(w->ListView1));
    release(w->ListView1, emptySpace(w->ListView1));
    EXPECT_EQ(states(), "10") << "a release on empty space changes nothing";

    // "List": the orders of the web customer pressed last.
    service.clearRequests();
    // List uses partner 7, the web customer released on last.
    clickTool(w, "List");
    EXPECT_EQ(lastCondition(), "qyxx_id=12 and yhxx_id=7");

    // A double-click does nothing here; "Detail" opens the order pressed last.
    service.clearRequests();
    // The double-click's press makes row 0 (id 501) the order pressed last, which is why Detail
    // below opens 501 rather than 502.
    doubleClick(w->ListView1, rowPoint(w->ListView1, 0));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(WindowRegistry::find<FrmDIHU_XS>(), nullptr);
    // The twelve header cells the web-shop editor reads; the name the header's field 2 shows comes
    // from this reply.
    service.replyTableWhen(FieldsPage, "STABLE", "DIHU",
                           {{"501", "D-12-1", "2002-06-19", "301", "王小明", "0", "", "False", "False", "", "", ""}});
    clickTool(w, "Detail");
    auto* editor = WindowRegistry::find<FrmDIHU_XS>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->header->orderId(), 501);
    EXPECT_EQ(editor->header->txtFields->text(2), "王小明");

    // With the editor open, "Detail" on another order changes nothing, not even the window in front.
    area.setActiveSubWindow(frameOf(w));
    service.clearRequests();
    // A left click on row 1 presses order 502 and enables Detail again.
    clickRow(w->ListView1, 1);
    clickTool(w, "Detail");
    settle();
    EXPECT_EQ(editor->header->orderId(), 501);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(area.activeSubWindow(), frameOf(w));
}

TEST_F(OrderListsTest, TheSalesListsToolbarButtonsOtherThanExitDoNothing) {
    serveLists();
    auto* w = open<FrmQueryGH_XS>();
    search(w);
    clickRow(w->ListView1, 0);
    service.clearRequests();
    // Each of the three is clicked after a row is selected.
    for (const char* key : {"List", "Add", "Xixi"}) clickTool(w, key);
    settle();
    EXPECT_TRUE(service.requests().isEmpty());
    // Only the list itself is loaded; none of the buttons opened a window.
    EXPECT_EQ(WindowRegistry::loaded().size(), 1);
}

// A list opened before another login (or a refused one) asks nothing more of the service and opens
// no order for editing, a new one neither: an editor loaded now would save the order of the list's
// enterprise under the login of another (the purchase list's KEHU_ID, the sales list's GOSH_ID).
// With the list's own enterprise logged in again, the same command acts.
TEST_F(OrderListsTest, AListOpenedBeforeAnotherLoginOpensNothingAndAsksNothing) {
    // Which of the three lists a command acts on.
    enum class List { Purchase, Sales, WebShop };
    struct Command {
        const char* name;
        List list;
        std::function<void(OrderQueryWindow*)> act;
        std::function<bool()> acted; // the command's editor is open, or its request went out
    };
    // True when the purchase editor is loaded.
    const auto purchaseEditor = [] { return WindowRegistry::find<FrmGOHU_JH>() != nullptr; };
    // A right click on order row 0, then mnuDetailGOHU; shared by the purchase and sales commands.
    const auto detail = [this](OrderQueryWindow* w) {
        clickRow(w->ListView1, 0, Qt::RightButton);
        w->mnuDetailGOHU->trigger();
    };
    // After clearRequests, true once any order-table request has gone out.
    const auto orderAsked = [this] { return lastCondition() != QStringLiteral("(none)"); };
    const QList<Command> commands = {
        {"purchase list, 查看订单明细", List::Purchase, detail, purchaseEditor},
        {"purchase list, double-click on an order", List::Purchase,
         [this](OrderQueryWindow* w) { doubleClick(w->ListView1, rowPoint(w->ListView1, 0)); }, purchaseEditor},
        {"purchase list, 添加新订单", List::Purchase,
         [this](OrderQueryWindow* w) {
             clickRow(w->ListView1, 0, Qt::RightButton);
             w->mnuGOHU_JH->trigger();
         },
         purchaseEditor},
        {"sales list, 查看订单明细", List::Sales, detail, [] { return WindowRegistry::find<FrmGOHU_XS>() != nullptr; }},
        {"web-shop list, Detail", List::WebShop,
         [this](OrderQueryWindow* w) {
             clickRow(w->ListView1, 0);
             clickTool(w, "Detail");
         },
         [] { return WindowRegistry::find<FrmDIHU_XS>() != nullptr; }},
        {"purchase list, 搜索", List::Purchase, [this](OrderQueryWindow* w) { search(w); }, orderAsked},
        {"web-shop list, List", List::WebShop,
         [this](OrderQueryWindow* w) {
             clickRow(w->ListView2, 0);
             clickTool(w, "List");
         },
         orderAsked},
    };
    struct Login {
        const char* name;
        qint64 qiyeId;
        QString told;
    };
    // 15 is another enterprise and 0 is nobody. told is the text of the one dialog the command
    // must show under that login.
    const Login logins[] = {{"another enterprise", 15, QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")},
                            {"nobody after a refused login", 0, QStringLiteral("尚未登录！请登录后再保存！")}};
    for (const Command& c : commands) {
        for (const Login& l : logins) {
            SCOPED_TRACE(std::string(c.name) + ", " + l.name);
            // Each pair starts fresh: no windows, no scripted dialogs, the replies registered
            // again, and enterprise 12 logged in for the opening and the search.
            WindowRegistry::unloadAll();
            settle();
            DialogScript::reset();
            serveLists();
            App::Login.QiyeId = 12;
            OrderQueryWindow* w = c.list == List::Purchase ? static_cast<OrderQueryWindow*>(open<FrmQueryGH_JH>())
                                  : c.list == List::Sales  ? static_cast<OrderQueryWindow*>(open<FrmQueryGH_XS>())
                                                           : static_cast<OrderQueryWindow*>(open<FrmQueryDH_XS>());
            search(w);
            listPartners(w);
            // The rows were filled under enterprise 12, before the login changes.
            ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
            // What an editor that opens asks: the order's header and its (no) lines.
            service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                                   {{"501", "G-1", "2002-06-19", "7", "云南茶厂", "12", "绿叶茶庄", "0", "", "False",
                                     "False", "False", "False", ""}});
            // DIHU and DIKU serve the web-shop editor; GOHU and GOKU serve the purchase and sales
            // editors.
            service.replyTableWhen(FieldsPage, "STABLE", "DIHU",
                                   {{"501", "D-12-1", "2002-06-19", "301", "王小明", "0", "", "False", "False", "", "", ""}});
            service.replyTableWhen(FieldsPage, "STABLE", "GOKU", {});
            service.replyTableWhen(FieldsPage, "STABLE", "DIKU", {});

            // Only the login changes; the open list still holds the rows and the partners it got
            // under 12.
            App::Login.QiyeId = l.qiyeId;
            service.clearRequests();
            // Scripts the one OK answer for the dialog the command shows.
            DialogScript::expect(Dialogs::Ok);
            c.act(w);
            settle();
            EXPECT_FALSE(c.acted());
            EXPECT_TRUE(service.requests().isEmpty());
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({l.told}));
            ASSERT_EQ(DialogScript::shown().size(), 1);
            // The one dialog offers OK alone.
            EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);

            // The list's own enterprise logged in again: the command acts.
            App::Login.QiyeId = 12;
            DialogScript::reset();
            area.setActiveSubWindow(frameOf(w));
            // The same command under enterprise 12 opens its editor or sends its request, with no
            // dialog.
            c.act(w);
            settle();
            EXPECT_TRUE(c.acted());
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        }
    }
}
