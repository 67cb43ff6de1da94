// The web-shop order window driven as a user drives it, against the stand-in service.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "editor/FieldBoxes.h"
#include "orders/FrmDIHU_XS.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"
#include "platform/KeyedItems.h"

#include "MdiAreaTest.h"
#include "StandInService.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QAbstractItemView>
#include <QTest>

#include <string>
#include <utility>

namespace {
using M = OrderMath;
// Drives the web-shop order window through clicks, key presses and focus moves, with a scripted
// HTTP service answering its reads and saves and DialogScript answering its message boxes. Each
// test sets the header row and product rows the service returns for the fields page and sets the
// selected order id. It then opens the window through WindowRegistry and checks the widgets, the
// totals pane, the status bar and the requests the service recorded. The fixture's helpers share
// the service and the App globals. SetUp points the app at the service, and closeAnswering scripts
// the answer to the closing question and reports whether the window was destroyed.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
const QString UpdatePage = QStringLiteral("/link/update.asp");
const QString Question = QStringLiteral("数据尚未保存，是否保存");
const QString NotDiscount = QStringLiteral("必须是数值，并且不大于1，请重新输入");
const QString Notice = QStringLiteral("请务必用传统方式加以最终确认");
// Column indexes of the order lines list; the lists lineTexts returns are indexed by them too.
enum Column { Name = 0, Quantity = 1, Price = 2, Amount = 3, Discount = 4, Receivable = 5 };

// Runs pending events, then delivers deferred deletes, so that a window closed with deleteLater is
// gone before a QPointer to it is checked.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WebShopOrderTest : public MdiAreaTest {
protected:
    // Points the app's server address at the service, logs in as enterprise 12 and clears the
    // selected order, so open() makes a new order unless a test sets SelDihuId first.
    void SetUp() override {
        MdiAreaTest::SetUp();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 12;
        App::Login.QiyeName = QStringLiteral("绿叶书店");
        App::Selection.SelDihuId = 0;
        // Several tests depend on focus moving between controls and on focus-out handling, which
        // needs the area to be the active window.
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    // Unloads every window a test left open, then resets the App globals, so the next test starts
    // from SetUp's values.
    void TearDown() override {
        WindowRegistry::unloadAll();
        App::resetState();
        MdiAreaTest::TearDown();
    }

    // The header of order 55: its product ids and quantities as given.
    static QStringList headerRow(const QString& ximus, const QString& shlis, const QString& hs = QStringLiteral("False")) {
        // The fields come in the order the window asks for them: id, number, order date, customer
        // id, customer, other charges, ship date, the two flags, ship method, product ids and
        // quantities. The blanks around the charges and the ship method show trimming on load.
        return {"55", "D-12-2002619", "2002-06-19", "301", "王小明", " 8 ", "2002/6/20", hs, "true", " 快件 ", ximus, shlis};
    }
    // Every fields-page request whose STABLE is DIHU gets this single row back as a table.
    void serveHeader(const QStringList& row) { service.replyTableWhen(FieldsPage, "STABLE", "DIHU", {row}); }
    // The enterprise's products, sorted by id as the service sorts them.
    void serveProducts(const QList<QStringList>& rows) { service.replyTableWhen(FieldsPage, "STABLE", "XIMU", rows); }
    // Stored order 55 holds product 30 with quantity 3, product 7 with 1 and product 12 with 2.
    // The products are served back in id order 7, 12, 30 at prices 100, 2.5 and 10, with other
    // charges of 8.
    void serveStoredOrder(const QString& hs = QStringLiteral("False")) {
        serveHeader(headerRow(QStringLiteral("30,7,12"), QStringLiteral("3,1,2"), hs));
        serveProducts({{"7", " 红楼梦 ", "100"}, {"12", "水浒传", "2.5"}, {"30", "西游记", "10"}});
    }
    // While a window of this type is open, load returns that same window (see the stored-order
    // test). Waiting for exposure makes the list's geometry valid for the clicks that follow.
    FrmDIHU_XS* open() {
        auto* w = WindowRegistry::load<FrmDIHU_XS>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    FrmDIHU_XS* openStored(const QString& hs = QStringLiteral("False")) {
        serveStoredOrder(hs);
        App::Selection.SelDihuId = 55;
        return open();
    }

    // Centre of the cell's visual rectangle in viewport coordinates, which is where the mouse
    // clicks must land.
    QPoint cellPoint(FrmDIHU_XS* w, int row, int column) {
        return w->ListView1->visualRect(w->ListView1->indexFromItem(w->ListView1->itemAt(row), column)).center();
    }
    void click(FrmDIHU_XS* w, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w->ListView1->viewport(), button, {}, cellPoint(w, row, column));
    }
    // The editor is found by object name among the window's children; the tests show it visible
    // only while a discount is being edited.
    QLineEdit* discountEditor(FrmDIHU_XS* w) { return w->findChild<QLineEdit*>("TxtInputZK"); }
    // Opens the discount editor of a line, types the text over the selected one, and moves on.
    void typeDiscount(FrmDIHU_XS* w, int row, const QString& text) {
        // Clicking the discount cell must open the editor with focus, or the typed keys would go
        // to another control.
        click(w, row, Discount);
        QLineEdit* e = discountEditor(w);
        ASSERT_TRUE(e->isVisible());
        ASSERT_TRUE(e->hasFocus());
        e->selectAll();
        // An empty text is typed as Delete on the selection, since typing no keys would leave the
        // old value in place.
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, text);
        // Moving focus to the number box takes it from the editor. That is when the typed value is
        // checked and either written to the line or refused.
        w->header->txtFields->box(1)->setFocus();
    }
    // Clicks the toolbar widget behind the action, so a disabled action receives the click and
    // does nothing, as it would for a user.
    void clickTool(FrmDIHU_XS* w, const char* key) {
        QTest::mouseClick(w->toolbar()->widgetForAction(w->toolbar()->button(key)), Qt::LeftButton);
    }
    // Requests to the update page; a save sends exactly one.
    QList<StandInService::Request> updates() const { return service.requestsTo(UpdatePage); }
    // Fields-page requests for one table, in the order sent; their count shows how many times the
    // window read that table.
    QList<StandInService::Request> asked(const char* table) const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STABLE") == QLatin1String(table)) out << r;
        return out;
    }
    QStringList lineTexts(FrmDIHU_XS* w, int row) { return w->ListView1->texts(w->ListView1->itemAt(row)); }
    // Closing the window: the closing question answered as given (none: no question expected).
    bool closeAnswering(FrmDIHU_XS* w, std::optional<int> answer) {
        // Clears earlier answers and shown texts, then queues the one answer. With no answer
        // queued, any question shown fails the check below.
        DialogScript::reset();
        if (answer) DialogScript::expect(*answer);
        // The pointer turns null once the window object is deleted, so the return value says
        // whether the close went through.
        const QPointer<FrmDIHU_XS> alive(w);
        WindowRegistry::frameOf(w)->close();
        settle();
        EXPECT_EQ(DialogScript::shownTexts(), answer ? QStringList({Question}) : QStringList());
        return !alive;
    }

    StandInService service;
};
} // namespace

TEST_F(WebShopOrderTest, ANewOrderOpensWithTheEnterprisesNumberAndNothingToAsk) {
    FrmDIHU_XS* w = open();
    EXPECT_EQ(w->windowTitle(), "销售订货单");
    FieldBoxes* f = w->header->txtFields;
    // Tag 0 marks an order the service has not yet numbered; a successful save replaces it with
    // the id the service returns.
    EXPECT_EQ(f->tag(1), "0");
    EXPECT_EQ(f->text(1), M::NewWebShopOrderNumber(12, QDate::currentDate()));
    EXPECT_EQ(f->text(2), "绿叶书店");
    EXPECT_EQ(f->tag(2), "12");
    EXPECT_EQ(f->text(4), "0");
    EXPECT_EQ(w->header->DTPicker1->date(), QDate::currentDate());
    EXPECT_EQ(w->header->DTPicker2->date(), QDate::currentDate());
    EXPECT_EQ(w->ListView1->count(), 0);
    // Seven totals: line count, quantity, amount, discount, receivable, grand total with other
    // charges, and tax. All are zero here, with no lines and charges of 0.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(w->statusBar()->currentMessage(), Notice);
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));

    // 打印 has no action here and is shown disabled ("-"); every button has its picture.
    QStringList keys;
    // Separators are skipped, and each action becomes "objectName text" with "-" appended when it
    // is disabled.
    for (QAction* a : w->toolbar()->actions()) {
        if (a->isSeparator()) continue;
        keys << a->objectName() + QLatin1Char(' ') + a->text() + (a->isEnabled() ? "" : "-");
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(keys, QStringList({"Print 打印-", "Save 保存", "Refresh 刷新", "Exit 退出"}));
    QStringList columns;
    for (int i = 0; i < w->ListView1->columnCount(); ++i) columns << w->ListView1->headerItem()->text(i);
    EXPECT_EQ(columns, QStringList({"商品", "数量", "单价", "金额", "折扣", "应收"}));
    // The shop's controls are enabled, the web customer is not; there is no second party.
    for (QWidget* own : std::initializer_list<QWidget*>{f->box(1), f->box(4), w->header->DTPicker1, w->header->DTPicker2,
                                                         w->header->ComboFHFS, w->header->CheckXSHS, w->header->CheckFH})
        EXPECT_TRUE(own->isEnabled()) << own->objectName().toStdString();
    // Box 2 holds the customer read from the header row and is not editable. Box 3 and the two
    // receiving checkboxes are never created in this window.
    EXPECT_FALSE(f->box(2)->isEnabled());
    EXPECT_EQ(f->box(3), nullptr);
    EXPECT_EQ(w->header->CheckJHHS, nullptr);
    EXPECT_EQ(w->header->CheckSH, nullptr);

    // The click on the disabled action must neither reach the service nor show a message.
    clickTool(w, "Print"); // disabled: no action
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_TRUE(closeAnswering(w, std::nullopt));
}

TEST_F(WebShopOrderTest, AStoredOrderPairsEachProductWithTheQuantityAtItsPlaceInTheOrder) {
    FrmDIHU_XS* w = openStored();
    const auto header = asked("DIHU");
    ASSERT_EQ(header.size(), 1);
    // The header is asked for by the selected id. The column list follows the header row's field
    // order and ends with a comma.
    EXPECT_EQ(header[0].value("STRDATA"), "id,dihu_no,dhrq,yhxx_id,yhxx,feyo,fhrq,hs,fh,fhfs,ximus,shlis,");
    EXPECT_EQ(header[0].value("STOTHER"), "id=55");
    const auto lines = asked("XIMU");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(lines[0].value("STRDATA"), "id,ximu,jigex,");
    // The ids enter the condition in the header list's order and are limited to the logged-in
    // enterprise 12.
    EXPECT_EQ(lines[0].value("STOTHER"), "id in (30,7,12) and qiye_id=12");
    // The sort parameter is appended to the raw query as it is, so it is checked on rawQuery
    // rather than through value().
    EXPECT_TRUE(lines[0].rawQuery.endsWith("&STORDER=ID")) << "appended as it is";

    FieldBoxes* f = w->header->txtFields;
    EXPECT_EQ(f->tag(1), "55");
    EXPECT_EQ(f->text(1), "D-12-2002619");
    EXPECT_EQ(w->header->DTPicker1->date(), QDate(2002, 6, 19));
    EXPECT_EQ(w->header->DTPicker2->date(), QDate(2002, 6, 20));
    EXPECT_EQ(f->tag(2), "301");
    EXPECT_EQ(f->text(2), "王小明");
    // The served " 8 " is shown trimmed.
    EXPECT_EQ(f->text(4), "8");
    EXPECT_FALSE(w->header->CheckXSHS->isChecked());
    // The lowercase "true" the header row carries leaves this box clear, while "True" checks
    // CheckXSHS in the confirmed-order test.
    EXPECT_FALSE(w->header->CheckFH->isChecked()) << "\"true\" is a clear flag";
    EXPECT_EQ(w->header->ComboFHFS->currentText(), "快件");

    // Lines follow the reply's id order, not the header's. Each line takes the quantity at its
    // product's place in the header list: 7 at place 1 gets 1, 12 at place 2 gets 2, and 30 at
    // place 0 gets 3.
    ASSERT_EQ(w->ListView1->count(), 3);
    // Each line item is keyed by its product id.
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "7 ID");
    EXPECT_EQ(lineTexts(w, 0), QStringList({"红楼梦", "1", "100", "100", "1", "100"}));
    EXPECT_EQ(lineTexts(w, 1), QStringList({"水浒传", "2", "2.5", "5", "1", "5"}));
    EXPECT_EQ(lineTexts(w, 2), QStringList({"西游记", "3", "10", "30", "1", "30"}));
    // Amounts 100 + 5 + 30 = 135 with no discount; grand total 135 + 8 = 143; tax 143 × 0.13 =
    // 18.59.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"3", "6", "135", "0", "135", "143", "18.59"}));
    EXPECT_EQ(App::Selection.SelDihuId, 55);
    EXPECT_FALSE(w->isModified());
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_FALSE(w->toolbar()->isEnabled("Print")) << "a loaded order has no print either";

    // Loading it again changes nothing.
    App::Selection.SelDihuId = 9;
    // Loading again hands back the open window and reads nothing: its id stays 55, and only the
    // first two requests exist.
    EXPECT_EQ(WindowRegistry::load<FrmDIHU_XS>(), w);
    EXPECT_EQ(f->tag(1), "55");
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 2);
}

TEST_F(WebShopOrderTest, TheLastHeaderRowWinsAndPiecesThatAreNoIdsNeverReachTheCondition) {
    service.replyTableWhen(FieldsPage, "STABLE", "DIHU",
                           {headerRow("1,2", "5,5"), headerRow(" 30 ,7x,12,,-4,", "3,1,2")});
    serveProducts({{"12", "水浒传", "2.5"}, {"30", "西游记", "10"}});
    App::Selection.SelDihuId = 55;
    FrmDIHU_XS* w = open();
    const auto lines = asked("XIMU");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("STOTHER"), "id in (30,12) and qiye_id=12");
    EXPECT_FALSE(lines[0].rawQuery.contains("7x"));
    ASSERT_EQ(w->ListView1->count(), 2);
    // 12 stands at place 2 of the list, so it takes the third quantity, 2; the quantity at the
    // place of 7x is not used.
    EXPECT_EQ(lineTexts(w, 0).mid(0, 2), QStringList({"水浒传", "2"})) << "the piece after the skipped one";
    EXPECT_EQ(lineTexts(w, 1).mid(0, 2), QStringList({"西游记", "3"}));
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
}

TEST_F(WebShopOrderTest, AnOrderWithoutProductIdsAsksForNoLines) {
    // An empty product list and one whose every piece is not an id both send no product request.
    // The window is unloaded between rounds, so each open makes a new window.
    for (const QString& ximus : {QString(), QStringLiteral("x,,y")}) {
        SCOPED_TRACE(ximus.toStdString());
        service.clearRequests();
        serveHeader(headerRow(ximus, QString()));
        App::Selection.SelDihuId = 55;
        FrmDIHU_XS* w = open();
        EXPECT_TRUE(asked("XIMU").isEmpty());
        EXPECT_EQ(asked("DIHU").size(), 1);
        EXPECT_EQ(w->ListView1->count(), 0);
        EXPECT_TRUE(w->toolbar()->isEnabled("Save")) << "an order without lines is whole";
        WindowRegistry::unloadAll();
        settle();
    }
}

TEST_F(WebShopOrderTest, AReadThatDidNotCompleteCannotBeSaved) {
    // Each case names a failure and gives the header row, the raw reply for the products, and how
    // many lines are shown when the read stops.
    const struct {
        const char* what;
        QStringList header; // empty: no header row
        QString products;   // the lines' reply
        int lines;
    } cases[] = {
        {"fewer quantities than products", headerRow("30,7,12", "3,1"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}, {"30", "西游记", "10"}}), 1},
        {"a price that is no number", headerRow("30,7,12", "3,1,2"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "面议"}, {"30", "西游记", "10"}}), 1},
        {"a quantity that is no number", headerRow("7,12", "1,两"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 1},
        {"no table for the lines", headerRow("7", "1"), QStringLiteral("<html>错误</html>"), 0},
        {"a product the reply leaves out", headerRow("30,7,12", "3,1,2"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"30", "西游记", "10"}}), 2},
        {"a lines table without rows", headerRow("7,12", "1,2"), QStringLiteral("<table></table>"), 0},
        {"no header row", {}, StandInService::tableHtml({}), 0},
        {"an unreadable date", {"55", "D-1", "下周", "301", "王小明", "0", "", "False", "False", "", "7", "1"},
         StandInService::tableHtml({{"7", "红楼梦", "100"}}), 0},
        {"a price written with a comma", headerRow("7,12", "1,2"),
         StandInService::tableHtml({{"7", "红楼梦", "1,000"}, {"12", "水浒传", "2.5"}}), 0},
        {"a product listed twice without its second quantity", headerRow("7,12,7", "1,2"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 0},
        {"a product listed twice whose second quantity is no number", headerRow("12,7,12", "2,1,两"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 1},
        // A quantity no product stands at once went unread and the order saved with success.
        {"more quantities than products", headerRow("7,12", "2,1,3"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 0},
        {"a quantity past the product list's trailing comma", headerRow("7,12,", "2,1,3"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 0},
        {"a quantity past the product list and a blank one", headerRow("7,12", "2,1, ,3"),
         StandInService::tableHtml({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}}), 0},
    };
    // Lines are built in the reply's id order until the first product that fails; in the first
    // case 7 is shown, and 12, with no quantity at its place, stops the read. A product the reply
    // leaves out still lets 7 and 30 through. Quantities past the product list stop the read
    // before any line is built.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        // An empty header case makes the service reply with a table that has no rows.
        service.replyTableWhen(FieldsPage, "STABLE", "DIHU", c.header.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.header});
        service.replyWhen(FieldsPage, "STABLE", "XIMU", c.products);
        App::Selection.SelDihuId = 55;
        FrmDIHU_XS* w = open();
        EXPECT_EQ(w->ListView1->count(), c.lines);
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        // The expected status text names the part that failed: no header row, an order date that
        // cannot be read, or any failure among the lines.
        const QString reason = c.header.isEmpty() ? QStringLiteral("订单表头未能读全，本单不能保存")
                               : c.header[2] == QStringLiteral("下周") ? QStringLiteral("订单日期无法识别，本单不能保存")
                                                                    : QStringLiteral("订单明细未能读全，本单不能保存");
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        // The edit marks the window modified, so closing asks the question; Save still sends
        // nothing.
        w->header->CheckFH->click();
        ASSERT_TRUE(w->isModified());
        clickTool(w, "Save");
        EXPECT_TRUE(updates().isEmpty());
        // Yes on closing cannot save it either: the window stays until the edits are dropped.
        EXPECT_FALSE(closeAnswering(w, Dialogs::Yes));
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        EXPECT_TRUE(closeAnswering(w, Dialogs::No));
    }
}

TEST_F(WebShopOrderTest, TheDiscountEditorTakesFactorsUpToOneAndTheChangeMustBeSaved) {
    const struct {
        const char* text;
        bool refused;
        const char* receivable;
    } cases[] = {{"1.5", true, "100"}, {"abc", true, "100"}, {"", true, "100"}, {"-0.5", false, "-50"},
                 {"0.9", false, "90"}};
    FrmDIHU_XS* w = openStored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogScript::reset();
        // A refused text shows one message, answered Ok.
        if (c.refused) DialogScript::expect(Dialogs::Ok);
        typeDiscount(w, 0, QString::fromUtf8(c.text));
        QLineEdit* e = discountEditor(w);
        if (c.refused) {
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({NotDiscount}));
            // After a refusal the editor stays open with focus; the test types 1 to leave it.
            EXPECT_TRUE(e->isVisible());
            EXPECT_TRUE(e->hasFocus());
            EXPECT_EQ(lineTexts(w, 0)[Discount], "1");
            e->setText(QStringLiteral("1"));
            w->header->txtFields->box(1)->setFocus();
        } else {
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
            EXPECT_EQ(lineTexts(w, 0)[Discount], QString::fromUtf8(c.text));
        }
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(lineTexts(w, 0)[Receivable], QString::fromUtf8(c.receivable));
    }
    // 0.9 on an amount of 100: the totals follow, with the tax on the grand total.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"3", "6", "135", "10", "125", "133", "17.29"}));
    // Only the discount column opens the editor.
    for (const int column : {Name, Quantity, Price, Amount, Receivable}) {
        click(w, 1, column);
        EXPECT_FALSE(discountEditor(w)->isVisible()) << column;
    }
    EXPECT_TRUE(w->isModified());
    // Cancel keeps the window and its edits.
    EXPECT_FALSE(closeAnswering(w, Dialogs::Cancel));
}

TEST_F(WebShopOrderTest, AConfirmedOrderOpensNoDiscountEditorButItsHeaderStillSaves) {
    // The "True" confirmed flag checks CheckXSHS. While it is checked, a click on the discount
    // cell neither opens the editor nor changes the order.
    FrmDIHU_XS* w = openStored(QStringLiteral("True"));
    ASSERT_TRUE(w->header->CheckXSHS->isChecked());
    click(w, 0, Discount);
    EXPECT_FALSE(discountEditor(w)->isVisible());
    EXPECT_FALSE(w->isModified());

    // The header stays editable.
    QLineEdit* number = qobject_cast<QLineEdit*>(w->header->txtFields->box(1));
    number->selectAll();
    QTest::keyClicks(number, "X");
    w->header->CheckFH->click();
    w->header->ComboFHFS->setEditText(QStringLiteral("自取"));
    w->header->DTPicker2->setDate(QDate(2002, 7, 1));
    // The save reply is a table whose first cell is the order's id.
    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 1);
    // Checked boxes go out as "1", and the ship date is sent as yyyy-MM-dd.
    EXPECT_EQ(updates()[0].value("DIHU_NO"), "X");
    EXPECT_EQ(updates()[0].value("HS"), "1");
    EXPECT_EQ(updates()[0].value("FH"), "1");
    EXPECT_EQ(updates()[0].value("FHFS"), "自取");
    EXPECT_EQ(updates()[0].value("FHRQ"), "2002-07-01");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");

    // Cleared again, the editor opens.
    w->header->CheckXSHS->click();
    click(w, 0, Discount);
    EXPECT_TRUE(discountEditor(w)->isVisible());
}

TEST_F(WebShopOrderTest, AnOrderDateChangeAloneMakesClosingAsk) {
    FrmDIHU_XS* w = openStored();
    w->header->DTPicker1->setFocus();
    // One Up key steps a section of the date through the widget, as a user would; that change
    // alone marks the order modified.
    QTest::keyClick(w->header->DTPicker1, Qt::Key_Up);
    ASSERT_NE(w->header->DTPicker1->date(), QDate(2002, 6, 19));
    EXPECT_TRUE(w->isModified());
    EXPECT_FALSE(closeAnswering(w, Dialogs::Cancel));
    // Cancel keeps the window open; No then closes it without a save.
    EXPECT_TRUE(closeAnswering(w, Dialogs::No));
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(WebShopOrderTest, LeavingABoxRecomputesTheTotalsAndLeavingTheShipMethodIsAnEdit) {
    FrmDIHU_XS* w = openStored();
    QLineEdit* charges = qobject_cast<QLineEdit*>(w->header->txtFields->box(4));
    // setText changes nothing in the totals. The grand total is recomputed only when the box loses
    // focus.
    w->header->txtFields->setText(4, QStringLiteral("15"));
    EXPECT_EQ(w->totalsPane->text(5), "143") << "nothing recomputed while the box is being edited";
    charges->setFocus();
    w->header->txtFields->box(1)->setFocus();
    // 135 + 15 = 150 and tax 150 × 0.13 = 19.5.
    EXPECT_EQ(w->totalsPane->text(5), "150");
    EXPECT_EQ(w->totalsPane->text(6), "19.5");

    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    // The successful save clears the modified state, so the checks below see only what the ship
    // method's focus changes do.
    ASSERT_FALSE(w->isModified());
    // Its own drop-down and a switch to another window take the focus from it without an edit.
    QComboBox* method = w->header->ComboFHFS;
    method->setFocus();
    ASSERT_TRUE(method->hasFocus());
    method->showPopup();
    // The open pop-up takes focus from the combo, and closing it must give focus back before the
    // next step.
    ASSERT_TRUE(QTest::qWaitFor([method] { return method->view()->isVisible() && !method->hasFocus(); }, 5000));
    method->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([method] { return method->hasFocus(); }, 5000));
    EXPECT_FALSE(w->isModified()) << "the drop-down";
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(w->isModified()) << "another window";
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // Focus must be back on the combo so that the next focus move is a real leave.
    ASSERT_TRUE(method->hasFocus());
    // Going on to another control is.
    w->header->txtFields->box(1)->setFocus();
    // Leaving the ship method for another control counts as an edit even though its text is
    // unchanged.
    EXPECT_TRUE(w->isModified());
}

TEST_F(WebShopOrderTest, SavingSendsTheHeaderAndTotalsEncodedInOrder) {
    FrmDIHU_XS* w = openStored();
    typeDiscount(w, 0, QStringLiteral("0.9"));
    // Blanks typed around the ship method and the other charges.
    QTest::keyClick(w->header->ComboFHFS->lineEdit(), Qt::Key_Home);
    QTest::keyClicks(w->header->ComboFHFS->lineEdit(), " ");
    QTest::keyClick(w->header->ComboFHFS->lineEdit(), Qt::Key_End);
    QTest::keyClicks(w->header->ComboFHFS->lineEdit(), " ");
    auto* charges = qobject_cast<QLineEdit*>(w->header->txtFields->box(4));
    charges->setFocus();
    QTest::keyClick(charges, Qt::Key_End);
    // Two blanks after the charges of 8.
    QTest::keyClicks(charges, "  ");
    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // Three lower-case fields come first, then the header and totals fields in a fixed order.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "structn", "stother", "DIHU_NO", "DHRQ", "FHRQ", "HS", "FH", "FHFS",
                                           "SHLI", "JINE", "ZHKO", "YNSH", "FEYO", "HEJI", "SHER"}));
    // The raw query shows every character of the first parameters as a %-escape, letters and
    // digits included.
    EXPECT_TRUE(ups[0].rawQuery.startsWith("stable=%64%69%68%75&structn=%33%36&stother=%69%64%3D%35%35&DIHU_NO=%44"))
        << ups[0].rawQuery.toStdString();
    QStringList values;
    for (const QString& name : ups[0].names().mid(3)) values << ups[0].value(name);
    // In order: number, order date, ship date, the two flags, ship method with its typed blanks,
    // quantity 6, amount 135, discount 10, receivable 125, charges 8, grand total 133 and tax
    // 17.29.
    EXPECT_EQ(values, QStringList({"D-12-2002619", "2002-06-19", "2002-06-20", "0", "0", " 快件 ", "6", "135", "10", "125",
                                   "8", "133", "17.29"}))
        << "the ship method as it is, the other charges trimmed";
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_FALSE(w->isModified());
    // The reply's 55 stays the order's id.
    EXPECT_EQ(w->header->txtFields->tag(1), "55");
}

TEST_F(WebShopOrderTest, ARefusedSaveKeepsTheOrdersIdAndTheEdits) {
    const struct {
        const char* what;
        QString reply;
    } refusals[] = {
        {"first cell 0", StandInService::tableHtml({{"0"}})},
        {"no row", QStringLiteral("<table></table>")},
        {"no table", QStringLiteral("<html><body>错误</body></html>")},
    };
    FrmDIHU_XS* w = openStored();
    w->header->CheckFH->click();
    // Changing the selection does not redirect the save; it still updates id 55.
    App::Selection.SelDihuId = 9; // the list chose another order meanwhile
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        service.clearRequests();
        // Each refusal is queued as a raw reply: a first cell of 0, a table with no rows, or no
        // table at all.
        service.queueReply(UpdatePage, r.reply);
        clickTool(w, "Save");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=55") << "no new order";
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
        EXPECT_EQ(w->header->txtFields->tag(1), "55");
        EXPECT_EQ(App::Selection.SelDihuId, 9);
        // A refused save keeps the order modified and leaves the selection at 9.
        EXPECT_TRUE(w->isModified());
    }
    // Yes on closing with a save that fails keeps the window open, with its edits.
    service.queueReply(UpdatePage, StandInService::tableHtml({{"0"}}));
    // Yes on closing runs the save, and its refusal keeps the window open.
    EXPECT_FALSE(closeAnswering(w, Dialogs::Yes));
    EXPECT_TRUE(w->isModified());
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
    // A save the service takes closes it.
    service.clearRequests();
    service.queueTable(UpdatePage, {{"55"}});
    EXPECT_TRUE(closeAnswering(w, Dialogs::Yes));
    EXPECT_EQ(updates().size(), 1);
    // The accepted save sets the selection to the saved order's id.
    EXPECT_EQ(App::Selection.SelDihuId, 55);
}

TEST_F(WebShopOrderTest, ANewOrderTakesTheIdTheServiceGivesIt) {
    FrmDIHU_XS* w = open();
    service.queueTable(UpdatePage, {{"77"}});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 1);
    // A new order goes out with id 0 and its generated number. The service's reply of 77 becomes
    // its tag and the selected order.
    EXPECT_EQ(updates()[0].value("stother"), "id=0");
    EXPECT_EQ(updates()[0].value("DIHU_NO"), M::NewWebShopOrderNumber(12, QDate::currentDate()));
    EXPECT_EQ(w->header->txtFields->tag(1), "77");
    EXPECT_EQ(App::Selection.SelDihuId, 77);
}

TEST_F(WebShopOrderTest, RefreshReloadsTheWindowsOwnOrderAndDropsTheEdits) {
    FrmDIHU_XS* fresh = open();
    // Refreshing an order that was never saved shows one message, answered Ok, and reads nothing.
    DialogScript::expect(Dialogs::Ok);
    clickTool(fresh, "Refresh");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"订单未保存"}));
    EXPECT_TRUE(service.requests().isEmpty());
    WindowRegistry::unloadAll();
    settle();

    FrmDIHU_XS* w = openStored();
    typeDiscount(w, 0, QStringLiteral("0.5"));
    w->header->txtFields->setText(1, QStringLiteral("改"));
    ASSERT_TRUE(w->isModified());
    // Refresh reads by the window's own id 55, not by the selection.
    App::Selection.SelDihuId = 9; // the list chose another order meanwhile
    service.clearRequests();
    clickTool(w, "Refresh");
    ASSERT_EQ(asked("DIHU").size(), 1);
    EXPECT_EQ(asked("DIHU")[0].value("STOTHER"), "id=55");
    EXPECT_EQ(asked("XIMU").size(), 1);
    EXPECT_EQ(w->header->txtFields->text(1), "D-12-2002619");
    EXPECT_EQ(lineTexts(w, 0)[Discount], "1");
    // With the factor back at 1, the receivable total returns to 135.
    EXPECT_EQ(w->totalsPane->text(4), "135");
    EXPECT_FALSE(w->isModified());
    // Refresh clears the modified state, so closing asks nothing.
    EXPECT_TRUE(closeAnswering(w, std::nullopt));
}

TEST_F(WebShopOrderTest, AnOrderWhoseDatesCarryATimeOpensWholeAndSendsItsDates) {
    QStringList row = headerRow(QStringLiteral("30,7,12"), QStringLiteral("3,1,2"));
    // Both dates carry a time part; only the date part is shown and sent.
    row[2] = QStringLiteral("2026-12-14 10:15:00");
    row[6] = QStringLiteral("2026-12-16 08:30:00");
    serveHeader(row);
    serveProducts({{"7", " 红楼梦 ", "100"}, {"12", "水浒传", "2.5"}, {"30", "西游记", "10"}});
    App::Selection.SelDihuId = 55;
    FrmDIHU_XS* w = open();
    EXPECT_EQ(w->header->DTPicker1->date(), QDate(2026, 12, 14));
    EXPECT_EQ(w->header->DTPicker2->date(), QDate(2026, 12, 16));
    EXPECT_EQ(w->header->txtFields->text(2), "王小明");
    EXPECT_EQ(w->ListView1->count(), 3);
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"3", "6", "135", "0", "135", "143", "18.59"}));
    EXPECT_EQ(w->statusBar()->currentMessage(), Notice);
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    w->header->CheckFH->click();
    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("DHRQ"), "2026-12-14");
    EXPECT_EQ(updates()[0].value("FHRQ"), "2026-12-16");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(WebShopOrderTest, LinesWhoseAmountsLeaveTheCurrencysRangeMakeAnOrderThatCannotBeSaved) {
    // Two lines of quantity 1e20: their sums once wrapped round to 金额 -1.1616.
    serveHeader(headerRow(QStringLiteral("7,12"), QStringLiteral("1e20,1e20")));
    serveProducts({{"7", "红楼梦", "1"}, {"12", "水浒传", "1"}});
    App::Selection.SelDihuId = 55;
    FrmDIHU_XS* w = open();
    ASSERT_EQ(w->ListView1->count(), 2);
    EXPECT_EQ(lineTexts(w, 0)[Amount], "100000000000000000000");
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"2", "200000000000000000000", "200000000000000000000", "0",
                                                   "200000000000000000000", "200000000000000000000",
                                                   "26000000000000000000"}));
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    // The order is out of range already, yet a discount that writes a receivable out of range
    // is refused; one that brings the line's receivable into range is taken, and the order
    // stays unsavable.
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    // A factor of 0.5 would give a receivable of 5e19, still out of range, so it is refused with a
    // range message. The editor stays open and the line keeps its receivable.
    typeDiscount(w, 0, QStringLiteral("0.5"));
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数值超出范围"}));
    QLineEdit* e = discountEditor(w);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->hasFocus());
    EXPECT_EQ(lineTexts(w, 0)[Receivable], "100000000000000000000");
    // The factor 1 again gives the receivable the line had: it is taken, not held in the editor.
    e->setText(QStringLiteral("1"));
    w->header->txtFields->box(1)->setFocus();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(lineTexts(w, 0)[Receivable], "100000000000000000000");
    // A factor of 0 brings the line's receivable to 0 and is taken, yet the amounts still out of
    // range keep Save disabled.
    typeDiscount(w, 0, QStringLiteral("0"));
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(lineTexts(w, 0)[Receivable], "0");
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    DialogScript::reset();
    clickTool(w, "Save");
    // Neither Save nor Yes on closing sends anything while the order is out of range.
    EXPECT_FALSE(closeAnswering(w, Dialogs::Yes));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    EXPECT_TRUE(closeAnswering(w, Dialogs::No));
}

TEST_F(WebShopOrderTest, ARefreshWhoseHeaderStopsPartWayLeavesTheOrderUnsavable) {
    FrmDIHU_XS* w = openStored();
    QStringList row = headerRow(QStringLiteral("30,7,12"), QStringLiteral("3,1,2"));
    // A new number and a ship date that cannot be read.
    row[1] = QStringLiteral("D-NEW");
    row[6] = QStringLiteral("0000-00-00 00:00:00");
    serveHeader(row);
    clickTool(w, "Refresh");
    // The header fields before the unreadable date are already applied when the read stops.
    EXPECT_EQ(w->header->txtFields->text(1), "D-NEW");
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单日期无法识别，本单不能保存");
    w->header->CheckFH->click();
    clickTool(w, "Save");
    EXPECT_FALSE(closeAnswering(w, Dialogs::Yes));
    EXPECT_TRUE(updates().isEmpty());

    // A complete reload enables Save again and restores the notice.
    serveStoredOrder();
    clickTool(w, "Refresh");
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    EXPECT_TRUE(closeAnswering(w, std::nullopt));
}

TEST_F(WebShopOrderTest, OtherChargesThatAreNoNumberTypedOrServedLeaveTheOrderUnsavableUntilANumber) {
    const QString reason = QStringLiteral("其它费用不是数值，本单不能保存");
    // Served: "１２" as the shop's pages may store it once counted 0 and saved with success.
    QStringList row = headerRow(QStringLiteral("30,7,12"), QStringLiteral("3,1,2"));
    // Full-width digits served as other charges.
    row[5] = QStringLiteral("１２");
    serveHeader(row);
    serveProducts({{"7", " 红楼梦 ", "100"}, {"12", "水浒传", "2.5"}, {"30", "西游记", "10"}});
    App::Selection.SelDihuId = 55;
    FrmDIHU_XS* w = open();
    auto* charges = qobject_cast<QLineEdit*>(w->header->txtFields->box(4));
    EXPECT_EQ(charges->text(), "１２");
    // Charges that are not a number add nothing, so the grand total is the receivable of 135
    // alone.
    EXPECT_EQ(w->totalsPane->text(5), "135") << "no number counts nothing";
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), reason);
    w->header->CheckFH->click();
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty());

    // Typed, as a Chinese input method commits it, and the other texts no number either.
    for (const char* text : {"１２", "12kg", "十二", "1,000"}) {
        SCOPED_TRACE(text);
        charges->setFocus();
        charges->selectAll();
        typeText(charges, QString::fromUtf8(text));
        w->header->txtFields->box(1)->setFocus();
        // The text is kept as typed, neither cleared nor converted.
        EXPECT_EQ(charges->text(), QString::fromUtf8(text));
        EXPECT_EQ(w->totalsPane->text(5), "135");
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        clickTool(w, "Save");
    }
    EXPECT_FALSE(closeAnswering(w, Dialogs::Yes));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), reason);

    // A number, and the order saves with it.
    charges->setFocus();
    charges->selectAll();
    typeText(charges, QStringLiteral("12"));
    w->header->txtFields->box(1)->setFocus();
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), Notice);
    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("FEYO"), "12");
    // 135 + 12 = 147 and tax 147 × 0.13 = 19.11.
    EXPECT_EQ(updates()[0].value("HEJI"), "147");
    EXPECT_EQ(updates()[0].value("SHER"), "19.11");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(WebShopOrderTest, AProductListedTwiceHasItsQuantitiesAddedIntoItsOneLine) {
    // Its second quantity was once dropped: 西湖龙井 x 2 and 数量 6 went out with success.
    serveHeader(headerRow(QStringLiteral("1,8,12,1"), QStringLiteral("2,1,3,5")));
    serveProducts({{"1", "西湖龙井", "100"}, {"8", "碧螺春", "50"}, {"12", "水浒传", "2.5"}});
    App::Selection.SelDihuId = 55;
    FrmDIHU_XS* w = open();
    const auto lines = asked("XIMU");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("STOTHER"), "id in (1,8,12) and qiye_id=12") << "each product asked for once";
    ASSERT_EQ(w->ListView1->count(), 3);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "1 ID");
    EXPECT_EQ(lineTexts(w, 0), QStringList({"西湖龙井", "7", "100", "700", "1", "700"}));
    EXPECT_EQ(lineTexts(w, 1), QStringList({"碧螺春", "1", "50", "50", "1", "50"}));
    EXPECT_EQ(lineTexts(w, 2), QStringList({"水浒传", "3", "2.5", "7.5", "1", "7.5"}));
    // Amounts 700 + 50 + 7.5 = 757.5; grand total 757.5 + 8 = 765.5; tax 765.5 × 0.13 = 99.515.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"3", "11", "757.5", "0", "757.5", "765.5", "99.515"}));
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), Notice);

    // A discount on the one line applies to all its pieces; the save sends the whole quantity.
    typeDiscount(w, 0, QStringLiteral("0.5"));
    // 0.5 × 700 = 350 for the receivable and 350 discount, so the receivable total is 757.5 − 350
    // = 407.5 and the grand total 415.5.
    EXPECT_EQ(lineTexts(w, 0)[Receivable], "350");
    service.queueTable(UpdatePage, {{"55"}});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("SHLI"), "11");
    EXPECT_EQ(updates()[0].value("JINE"), "757.5");
    EXPECT_EQ(updates()[0].value("ZHKO"), "350");
    EXPECT_EQ(updates()[0].value("YNSH"), "407.5");
    EXPECT_EQ(updates()[0].value("HEJI"), "415.5");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(WebShopOrderTest, TheProductListKeepsEveryPlaceOfAProduct) {
    // Every piece of the list takes a place, whether or not it is an id. " 12 " is trimmed to 12
    // at place 2, while "x", the blank at place 5 and "-3" at place 7 get no key.
    const QHash<qint64, QList<qsizetype>> positions = FrmDIHU_XS::ProductPositions(QStringLiteral("1,8, 12 ,1,x,,8,-3"));
    EXPECT_EQ(positions.size(), 3);
    EXPECT_EQ(positions.value(1), QList<qsizetype>({0, 3}));
    EXPECT_EQ(positions.value(8), QList<qsizetype>({1, 6}));
    EXPECT_EQ(positions.value(12), QList<qsizetype>({2}));
}

TEST_F(WebShopOrderTest, TrailingCommasInEitherListAreNoQuantity) {
    // Trailing commas, with a blank quantity after them, add no quantity past the two products,
    // unlike a real quantity past the list in the refused-read cases.
    for (const auto& [ximus, shlis] : {std::pair{"7,12,", "1,2"}, std::pair{"7,12", "1,2,"}, std::pair{"7,12,", "1,2, ,"},
                                       std::pair{"7,12,,", "1,2,,"}}) {
        SCOPED_TRACE(std::string(ximus) + " / " + shlis);
        serveHeader(headerRow(QString::fromLatin1(ximus), QString::fromLatin1(shlis)));
        serveProducts({{"7", "红楼梦", "100"}, {"12", "水浒传", "2.5"}});
        App::Selection.SelDihuId = 55;
        FrmDIHU_XS* w = open();
        ASSERT_EQ(w->ListView1->count(), 2);
        EXPECT_EQ(lineTexts(w, 0).mid(0, 2), QStringList({"红楼梦", "1"}));
        EXPECT_EQ(lineTexts(w, 1).mid(0, 2), QStringList({"水浒传", "2"}));
        EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), Notice);
        WindowRegistry::unloadAll();
        settle();
    }
}
