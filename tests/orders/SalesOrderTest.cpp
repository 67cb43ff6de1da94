// The supplier's order window driven as a user drives it, against the stand-in service and a
// real local database.
#include "editor/FieldBoxes.h"
#include "orders/FrmGOHU_XS.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"

#include "OrderWindowTest.h"
#include "UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {
using M = OrderMath;
// The close question's exact text; tests that close a modified window compare the shown box
// against it.
const QString Question = QStringLiteral("数据尚未保存，是否保存");

// Each helper works on one FrmGOHU_XS window opened for order 77, using the service, database and
// input helpers of OrderWindowTest.
class SalesOrderTest : public OrderWindowTest {
protected:
    // Order 77 that customer 88 placed with the own enterprise 4711: one line of amount 200.
    void serveOrder(const QString& jhhs = QStringLiteral("False"), const QString& xshs = QStringLiteral("False"),
                    const QString& fh = QStringLiteral("False")) {
        // The header row: the eighth field is the other charges ("0" here), the three parameters
        // fill the tenth, eleventh and thirteenth fields, and the last field is the ship method;
        // the tenth ticks CheckJHHS and the thirteenth CheckFH when "True".
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "4711", "绿叶茶庄", "88", "云南茶厂", "0",
                                 "2002/3/6", jhhs, xshs, "False", fh, "慢件"}});
        // The single line, id 501: quantity 10 (fifth field) at price 20 (sixth field) with amount
        // 200, the figure every totals check below starts from.
        service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                               {{"501", "31", "普洱", "P-31", "10", "20", "200", "1", "200", "2", "0", "九折", "5",
                                 "NO-31", "茶叶"}});
    }
    // SelGohuId is set before WindowRegistry::load so the window is created for order 77; waiting
    // for exposure makes later clicks and focus changes reach a visible widget.
    FrmGOHU_XS* open() {
        App::Selection.SelGohuId = 77;
        auto* w = WindowRegistry::load<FrmGOHU_XS>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Replies must be registered before open(), since the window reads the header and lines while
    // loading.
    FrmGOHU_XS* openServed(const QString& jhhs = QStringLiteral("False"), const QString& xshs = QStringLiteral("False"),
                           const QString& fh = QStringLiteral("False")) {
        serveOrder(jhhs, xshs, fh);
        return open();
    }
    // Box 4 of the header's field boxes is the other-charges box; qobject_cast gives null if that
    // box is not a QLineEdit.
    static QLineEdit* charges(FrmGOHU_XS* w) { return qobject_cast<QLineEdit*>(w->header->txtFields->box(4)); }
    // Types into the other-charges box and leaves it.
    static void typeCharges(FrmGOHU_XS* w, const QString& text) {
        // Focus then selectAll, so the typed text replaces the whole old value instead of being
        // inserted at the cursor.
        charges(w)->setFocus();
        charges(w)->selectAll();
        typeText(charges(w), text);
        // Moving the focus to CheckXSHS makes the charges box lose focus, which is when the window
        // recomputes the totals and applies the locks.
        w->header->CheckXSHS->setFocus();
    }
    // Enters and leaves the charges box without typing, so only the recomputation on leaving
    // happens and the locks that follow the flags can be observed.
    static void leaveCharges(FrmGOHU_XS* w) {
        charges(w)->setFocus();
        w->header->CheckXSHS->setFocus();
    }
    // Closes the frame WindowRegistry returns for the window, not the window itself; settle() runs
    // before callers check through a QPointer whether the window was deleted.
    void closeFrame(FrmGOHU_XS* w) {
        WindowRegistry::frameOf(w)->close();
        settle();
    }
};
} // namespace

TEST_F(SalesOrderTest, TheOrderOpensWithTheSuppliersControlsAndARightClickDoesNothing) {
    FrmGOHU_XS* w = openServed();
    EXPECT_EQ(w->windowTitle(), "销售订货单");
    EXPECT_FALSE(w->isModified());
    // The window shows this reminder in its status bar as soon as it opens, before any edit.
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    const OrderHeaderPane* h = w->header;
    // Tags carry ids while texts carry names: tag(1) is the order id, and box 3 shows the
    // customer's name with customer id 88 as its tag.
    EXPECT_EQ(h->txtFields->tag(1), "77");
    EXPECT_EQ(h->txtFields->text(3), "云南茶厂");
    EXPECT_EQ(h->txtFields->tag(3), "88");
    // For the served line the third figure is the amount 200, the fourth the discount 0, the fifth
    // the receivable 200, the sixth the total with other charges 0, and the last 26, which is 13%
    // of the total here and in every later check.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "10", "200", "0", "200", "200", "26"}));
    // The object name is streamed into each failure so the message names the control that broke
    // the rule.
    for (QWidget* own : std::initializer_list<QWidget*>{h->CheckXSHS, h->CheckFH, h->DTPicker2, h->ComboFHFS,
                                                         h->txtFields->box(4)})
        EXPECT_TRUE(own->isEnabled()) << own->objectName().toStdString();
    // The partner's fields and flags stay read-only in this window.
    for (QWidget* partner : std::initializer_list<QWidget*>{h->txtFields->box(1), h->DTPicker1, h->txtFields->box(2),
                                                             h->txtFields->box(3), h->CheckJHHS, h->CheckSH})
        EXPECT_FALSE(partner->isEnabled()) << partner->objectName().toStdString();
    EXPECT_TRUE(h->ComboFHFS->isEditable());
    QStringList methods;
    for (int i = 0; i < h->ComboFHFS->count(); ++i) methods << h->ComboFHFS->itemText(i);
    // The ship methods are compared in order, so adding or reordering an entry fails here.
    EXPECT_EQ(methods, QStringList({"慢件", "快件", "箱式", "自取", "送货", "代发", "公路", "铁路"}));
    QStringList keys;
    // Separators are skipped; each entry is the action's objectName, a space and its text.
    for (QAction* a : w->toolbar()->actions())
        if (!a->isSeparator()) keys << a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_EQ(keys, QStringList({"Print 打印", "Save 保存", "Refresh 刷新", "Call 通知", "Exit 退出"}));

    // Only the discount has an editor; a right click opens nothing.
    for (const char* name : {"TxtInputSL", "TxtInputJG"}) EXPECT_EQ(editor(w, name), nullptr) << name;
    // Left clicks on the quantity and price cells, which have no editor, then a right click on the
    // discount cell must leave the discount editor hidden, open no popup and leave the window
    // unmodified.
    click(w, 0, M::Quantity);
    click(w, 0, M::Price);
    click(w, 0, M::Discount, Qt::RightButton);
    EXPECT_FALSE(editor(w, "TxtInputZK")->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(w->isModified());
}

TEST_F(SalesOrderTest, ADiscountAndOtherChargesRecomputeTheTotals) {
    FrmGOHU_XS* w = openServed();
    // DTPicker2 is the widget focused afterwards, so the editor loses focus and its value is
    // taken, as the steps below do by hand.
    typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.85"), w->header->DTPicker2);
    // 200 × 0.85 = 170; the totals then show the discount 200 − 170 = 30, receivable and total
    // 170, and 170 × 0.13 = 22.1.
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Receivable), "170");
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "10", "200", "30", "170", "170", "22.1"}));
    EXPECT_TRUE(w->isModified());

    typeCharges(w, QStringLiteral("12"));
    // 170 + 12 = 182 as total, and 182 × 0.13 = 23.66.
    EXPECT_EQ(w->totalsPane->text(5), "182");
    EXPECT_EQ(w->totalsPane->text(6), "23.66");

    // A factor above 1 is refused and keeps the focus.
    DialogScript::expect(Dialogs::Ok);
    click(w, 0, M::Discount);
    QLineEdit* e = editor(w, "TxtInputZK");
    e->selectAll();
    QTest::keyClicks(e, "1.2");
    // Leaving the editor is what triggers the check on the typed factor.
    w->header->DTPicker2->setFocus();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"必须是数值，并且不大于1，请重新输入"}));
    // After the refusal the focus goes back to the editor, so the user must correct the value
    // before moving on.
    EXPECT_TRUE(e->hasFocus());
    e->selectAll();
    // A factor of exactly 1 is accepted, bringing the receivable back to 200.
    QTest::keyClicks(e, "1");
    w->header->DTPicker2->setFocus();
    EXPECT_EQ(w->totalsPane->text(4), "200");
}

TEST_F(SalesOrderTest, SavingSendsTheSuppliersHeaderEveryValueEncodedAndKeepsALocalCopy) {
    FrmGOHU_XS* w = openServed();
    typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.85"), w->header->DTPicker2);
    // Spaces around 12 test that the charges are trimmed when sent.
    typeCharges(w, QStringLiteral(" 12 "));
    w->header->ComboFHFS->setFocus();
    w->header->ComboFHFS->lineEdit()->selectAll();
    // The ship method is typed with a trailing space, which the request below keeps.
    typeText(w->header->ComboFHFS, QStringLiteral("快件 "));
    w->header->CheckXSHS->click();
    // The ids 77 and 501 match the served header and line.
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_FALSE(w->isModified());

    // The first update is the header, the second the line.
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "structn", "stother", "GOSH_ID", "GOSH", "KEHU_ID", "KEHU",
                                           "GOHU_NO", "GHRQ", "FHRQ", "XSHS", "FH", "FHFS", "SHLI", "JINE", "ZHKO",
                                           "YNSH", "FEYO", "HEJI", "SHER"}));
    QStringList values;
    for (const QString& name : ups[0].names()) values << ups[0].value(name);
    // The sent values: FEYO is the trimmed "12", FHFS keeps its trailing space, XSHS is 1 after
    // the click and FH 0, the ship date goes out dash-separated though served with slashes, and
    // the header's ZHKO is the discount amount 30, with YNSH 170, HEJI 182 and SHER 23.66.
    EXPECT_EQ(values, QStringList({"gohu", "36", "id=77", "4711", "绿叶茶庄", "88", "云南茶厂", "G2002305-1",
                                   "2002-03-05", "2002-03-06", "1", "0", "快件 ", "10", "200", "30", "170", "12",
                                   "182", "23.66"}));
    // Every value, the table, structn and the condition included, goes through UrlEncode.
    EXPECT_TRUE(ups[0].rawQuery.startsWith("stable=%67%6F%68%75&structn=%33%36&stother=%69%64%3D%37%37&GOSH_ID=%34"))
        << ups[0].rawQuery.toStdString();
    // Names stay unencoded letters and underscores; a value may only be upper-case %XX triplets,
    // and an empty value also matches because of the star.
    const QRegularExpression encoded(QStringLiteral("^[A-Za-z_]+=(%[0-9A-F]{2})*$"));
    for (const QByteArray& pair : ups[0].rawQuery.split('&'))
        EXPECT_TRUE(encoded.match(QString::fromLatin1(pair)).hasMatch()) << pair.toStdString();
    // The line's ZHKO is the factor 0.85, unlike the header's ZHKO, which is the amount 30.
    EXPECT_EQ(ups[1].value("ZHKO"), "0.85");
    EXPECT_EQ(ups[1].value("LEBI"), "茶叶") << "the line's category goes back unchanged";

    // The local copy differs from the request: fhfs is stored without the trailing space, FEYO as
    // the text "12", and the flags as 1 and 0.
    const auto head = rows(QStringLiteral("SELECT R_ID, gosh_id, gosh, kehu_id, kehu, fhfs, FEYO, XSHS, FH, FHRQ, "
                                          "ZHKO, ynsh, HEJI FROM GOHU"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0], QVariantList({77, 4711, "绿叶茶庄", 88, "云南茶厂", "快件", "12", 1, 0, "2002-03-06", 30.0, 170.0,
                                     182.0}));
    // The stored line's R_ID is the order's id 77, not the line's own id 501.
    const auto lines = rows(QStringLiteral("SELECT R_ID, ZHKO, ynsh, LEBI FROM GOKU"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QVariantList({77, 0.85, 170.0, "茶叶"}));
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: the save
// is refused in a box that names the field as 企业信息 labels it and says that it is changed
// there; nothing is sent or stored.
TEST_F(SalesOrderTest, AnOwnNameGbkCannotCarryIsNamedAsEnterpriseInfoNamesItAndNothingIsSaved) {
    // Set before the window opens; the ® in the name is the character the box names.
    App::Login.QiyeName = QStringLiteral("演示商贸®有限公司");
    FrmGOHU_XS* w = openServed();
    typeCharges(w, QStringLiteral("12"));
    acceptSave({"77", "501"});
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Save");
    // The refusal comes before any request: nothing is sent, no row is stored, and the window
    // stays modified.
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"}));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());
    EXPECT_TRUE(w->isModified());
}

TEST_F(SalesOrderTest, ARefusedHeaderKeepsTheOrdersIdAndTheQuestionsYesKeepsTheWindowOpen) {
    // Three ways a header reply refuses a save: a page without a table, a table with no row, and a
    // row whose id is 0.
    const struct {
        const char* what;
        QString reply;
    } refusals[] = {
        {"no table", QStringLiteral("<html><body>错误</body></html>")},
        {"no row", StandInService::tableHtml({})},
        {"id 0", StandInService::tableHtml({{"0"}})},
    };
    FrmGOHU_XS* w = openServed();
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        // Each pass toggles CheckFH so the window counts as modified and Save sends again; after
        // three passes it ends ticked.
        w->header->CheckFH->click();
        // Cleared each pass so updates() counts only this pass's requests.
        service.clearRequests();
        service.queueReply(UpdatePage, r.reply);
        clickTool(w, "Save");
        // Only the header was sent: a refused header stops the save before any line.
        EXPECT_EQ(updates().size(), 1) << "no line after a refused header";
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
        EXPECT_TRUE(w->isModified());
        // The order id stays 77 both in the tag and in the selection; a reply with id 0 overwrites
        // neither.
        EXPECT_EQ(w->header->txtFields->tag(1), "77");
        EXPECT_EQ(App::Selection.SelGohuId, 77);
    }
    // No refused pass left a row in the local database.
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());

    // The QPointer becomes null once the window is deleted, which is how the test sees whether
    // closing went through.
    const QPointer<FrmGOHU_XS> alive(w);
    // Yes to the close question saves first; the queued id-0 reply makes that save fail, so the
    // window must stay open.
    DialogScript::expect(Dialogs::Yes);
    service.queueReply(UpdatePage, StandInService::tableHtml({{"0"}}));
    closeFrame(w);
    ASSERT_TRUE(alive) << "a failed save keeps the window";
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
    // No discards the changes and the window is deleted.
    DialogScript::expect(Dialogs::No);
    closeFrame(w);
    EXPECT_FALSE(alive);
}

TEST_F(SalesOrderTest, ACustomerConfirmationLocksDiscountAndChargesWhileFlagsDateAndMethodStayEditable) {
    // The first parameter "True" ticks CheckJHHS.
    FrmGOHU_XS* w = openServed(QStringLiteral("True"));
    // With CheckJHHS ticked the charges box is disabled and the discount editor does not open.
    EXPECT_FALSE(charges(w)->isEnabled());
    click(w, 0, M::Discount);
    EXPECT_FALSE(editor(w, "TxtInputZK")->isVisible());
    OrderHeaderPane* h = w->header;
    for (QWidget* open : std::initializer_list<QWidget*>{h->CheckXSHS, h->CheckFH, h->DTPicker2, h->ComboFHFS})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();

    // The flag, ship date and method changed under the confirmation are still sent.
    h->CheckXSHS->click();
    h->DTPicker2->setDate(QDate(2002, 4, 1));
    h->ComboFHFS->setFocus();
    h->ComboFHFS->lineEdit()->selectAll();
    typeText(h->ComboFHFS, QStringLiteral("铁路"));
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[0].value("XSHS"), "1");
    EXPECT_EQ(ups[0].value("FHRQ"), "2002-04-01");
    EXPECT_EQ(ups[0].value("FHFS"), "铁路");
}

TEST_F(SalesOrderTest, TheLocksFollowTheFlagsAtTheNextRecomputation) {
    FrmGOHU_XS* w = openServed();
    OrderHeaderPane* h = w->header;
    // 供商确认: the discount editor is refused at once, the other charges at the next recomputation.
    h->CheckXSHS->click();
    // Right after ticking, the discount editor is already refused while the charges box is still
    // enabled until the next recomputation.
    click(w, 0, M::Discount);
    EXPECT_FALSE(editor(w, "TxtInputZK")->isVisible());
    EXPECT_TRUE(charges(w)->isEnabled());
    leaveCharges(w);
    EXPECT_FALSE(charges(w)->isEnabled());
    // RecalcTotals is called directly after unticking, as any other recomputation would, to
    // re-enable the charges box.
    h->CheckXSHS->click();
    w->RecalcTotals();
    ASSERT_TRUE(charges(w)->isEnabled());

    // 已经发货, then leaving the other charges: ship date and method are locked; unticked, free.
    h->CheckFH->click();
    // Still enabled right after the click; the lock only comes with the recomputation.
    EXPECT_TRUE(h->DTPicker2->isEnabled());
    leaveCharges(w);
    EXPECT_FALSE(h->DTPicker2->isEnabled());
    EXPECT_FALSE(h->ComboFHFS->isEnabled());
    // Unticking and leaving again frees both controls.
    h->CheckFH->click();
    leaveCharges(w);
    EXPECT_TRUE(h->DTPicker2->isEnabled());
    EXPECT_TRUE(h->ComboFHFS->isEnabled());
}

TEST_F(SalesOrderTest, TabbingThroughTheShipMethodCountsAsAChange) {
    FrmGOHU_XS* w = openServed();
    // Focus given by code alone does not modify the window.
    w->header->ComboFHFS->setFocus();
    ASSERT_TRUE(w->header->ComboFHFS->hasFocus());
    EXPECT_FALSE(w->isModified());
    // Leaving the method box by Tab counts as a change even though its text is unchanged.
    QTest::keyClick(w->header->ComboFHFS, Qt::Key_Tab);
    EXPECT_TRUE(w->isModified());
    const QPointer<FrmGOHU_XS> alive(w);
    // No to the close question closes without saving; the box shown must be exactly the Question
    // text.
    DialogScript::expect(Dialogs::No);
    closeFrame(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
    EXPECT_FALSE(alive);
}

TEST_F(SalesOrderTest, OnlyLeavingTheShipMethodCountsNotItsDropDownNorAnotherWindowsActivation) {
    FrmGOHU_XS* w = openServed();
    QComboBox* method = w->header->ComboFHFS;
    // Reactivates the fixture's area window first, since a previous step may have moved the
    // activation; an ASSERT failing inside this void lambda returns only from the lambda, not from
    // the test.
    const auto focusMethod = [&] {
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        method->setFocus();
        ASSERT_TRUE(method->hasFocus());
    };
    focusMethod();

    // The drop-down opens and closes again.
    QTest::keyClick(method, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(method->view()->isVisible());
    EXPECT_FALSE(method->hasFocus());
    // Escape closes the popup; losing focus to the drop-down must not count as leaving.
    QTest::keyClick(method->view(), Qt::Key_Escape);
    ASSERT_FALSE(method->view()->isVisible());
    EXPECT_FALSE(w->isModified()) << "the drop-down";

    // Another window takes the activation.
    focusMethod();
    // A second top-level window takes the activation; the method box loses focus that way and the
    // window stays unmodified.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(w->isModified()) << "another window";
    other.close();

    // The user leaves the box by the mouse.
    focusMethod();
    // Leaving by a mouse click into the charges box is the one case that counts.
    QTest::mouseClick(charges(w), Qt::LeftButton);
    ASSERT_TRUE(charges(w)->hasFocus());
    EXPECT_TRUE(w->isModified()) << "a click into another box";
}

TEST_F(SalesOrderTest, PrintShowsTheWindowsOwnOrderAndAnOrderNeverSavedHereAsksToBeSavedFirst) {
    FrmGOHU_XS* w = openServed();
    // The lambda makes the window modified by clicking CheckXSHS; 77 and 501 are the served header
    // and line ids.
    expectPrintsItsOwnOrder(w, [w] { w->header->CheckXSHS->click(); }, {"77", "501"});
}

TEST_F(SalesOrderTest, PrintAfterAnotherLoginIsRefusedWithOneBoxBeforeAnythingIsSaved) {
    // The factory opens a served window on each call, so the helper gets a window with the order's
    // replies registered.
    expectPrintRefusedAfterAnotherLogin([this] { return openServed(); },
                                        [](TradeOrderEditor* w) { w->header->CheckXSHS->click(); });
}

TEST_F(SalesOrderTest, NoDocumentShowsWithoutBothCompaniesParticularsReadForThisPrint) {
    // The two conditions are the STOTHER values the company reads use, supplier first, as the
    // print test below checks.
    expectNoDocumentWithoutBothCompanies([this] { return openServed(); }, "id=4711", "id=88");
}

TEST_F(SalesOrderTest, PrintDuringALoginSavesAndPrintsForTheWindowsEnterprise) {
    // GOSH_ID is the header field carrying the window's own enterprise id 4711.
    expectPrintDuringALoginStaysTheWindows([this] { return openServed(); },
                                           [](TradeOrderEditor* w) { w->header->CheckXSHS->click(); }, {"77", "501"},
                                           "GOSH_ID", {"id=4711", "id=88"});
}

TEST_F(SalesOrderTest, RefreshRestoresTheWindowsOwnOrderAndClosingThenAsksNothing) {
    FrmGOHU_XS* w = openServed();
    typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.85"), w->header->DTPicker2);
    ASSERT_TRUE(w->isModified());
    // Changing the selection after opening must not change which order Refresh reads.
    App::Selection.SelGohuId = 5; // another window chose another order meanwhile
    service.clearRequests();
    clickTool(w, "Refresh");
    // Refresh asks for the header by id=77 and the lines by gohu_id=77, the window's own order.
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("STOTHER"), "id=77");
    EXPECT_EQ(asked[1].value("STOTHER"), "gohu_id=77");
    // The edited discount is back to 1 with receivable 200; the window is unmodified, so closing
    // raises no box and no answer is queued.
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Discount), "1");
    EXPECT_EQ(w->totalsPane->text(4), "200");
    EXPECT_FALSE(w->isModified());
    const QPointer<FrmGOHU_XS> alive(w);
    closeFrame(w); // no box is expected
    EXPECT_FALSE(alive);
}

TEST_F(SalesOrderTest, RefreshOfAnOrderWithoutIdSaysSoInTheStatusBar) {
    // The header of the order did not come: the window has no order id.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU", {});
    FrmGOHU_XS* w = open();
    service.clearRequests();
    clickTool(w, "Refresh");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单未保存");
    // Refresh sends no request at all without an id.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SalesOrderTest, PrintingAfterAFailedSaveShowsNoDocumentAndAfterASavedOneShowsBothCompanies) {
    FrmGOHU_XS* w = openServed();
    // A change plus a queued id-0 reply make the save that Print runs first fail.
    w->header->CheckXSHS->click();
    service.queueReply(UpdatePage, StandInService::tableHtml({{"0"}}));
    clickTool(w, "Print");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    // Still only the two requests from opening, since requests were not cleared after open(); a
    // failed save stops before any company read.
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 2) << "no company was asked for";

    // Company rows, eight fields in the STRDATA order below; the supplier's fourth field, the
    // telephone, is empty.
    service.replyTableWhen(FieldsPage, "STOTHER", "id=4711",
                           {{"绿叶茶庄", "茶城路1号", "650000", "", "李四", "农行", "6228", "TAX-4711"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "id=88",
                           {{"云南茶厂", "普洱路8号", "665000", "0879-1", "王五", "工行", "9558", "TAX-88"}});
    acceptSave({"77", "501"});
    // Cleared so only the requests made by this Print are counted.
    service.clearRequests();
    clickTool(w, "Print");
    // Print saved first, so the window is no longer modified.
    EXPECT_FALSE(w->isModified());
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(asked[i].value("STABLE"), "QYXX");
        // The field list is sent with its trailing comma.
        EXPECT_EQ(asked[i].value("STRDATA"), "qiye,dizh,yobi,dihu,lixi,khyh,yhzh,shha,");
    }
    EXPECT_EQ(asked[0].value("STOTHER"), "id=4711") << "the supplier: the own enterprise";
    EXPECT_EQ(asked[1].value("STOTHER"), "id=88") << "the customer: the customer box's tag";
    // The empty telephone is shown as a single space in the supplier block.
    EXPECT_EQ(w->supplierBlock()[3], " ") << "an empty telephone";
    const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->windowTitle(), "商品订货清单");
    QTemporaryDir dir;
    // previewPages writes the preview to a PDF in the temporary directory and gives back the text
    // of each page.
    const QStringList pages = previewPages(shown[0], dir.filePath(QStringLiteral("order.pdf")));
    ASSERT_EQ(pages.size(), 1);
    // The title and each party's details appear exactly once on the one page.
    EXPECT_EQ(pages[0].count(QStringLiteral("商品订货清单")), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("茶城路1号")), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("普洱路8号")), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("TAX-88")), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("G2002305-1")));
}

TEST_F(SalesOrderTest, ADocumentThatCannotBeBuiltShowsBothBoxesAndClosesTheWindow) {
    FrmGOHU_XS* w = openServed();
    // The connections stay open while this access lives: the broken file is the one printed from.
    GetData held;
    // Dropping the line table makes the document impossible to build.
    held.DBExec(QStringLiteral("DROP TABLE GOKU"));
    const QPointer<FrmGOHU_XS> alive(w);
    // One Ok for each of the two boxes the failure raises.
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Print");
    settle();
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "网络锁定失败，操作无效");
    // Only the ": " separator of the second box's text is checked, not its wording.
    EXPECT_TRUE(shown[1].contains(QStringLiteral(": "))) << shown[1].toStdString();
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    // After the two boxes the window is closed and deleted, with no preview shown.
    EXPECT_FALSE(alive);
}

TEST_F(SalesOrderTest, AnOrderWhoseDatesCarryATimeOpensWholeAndSendsItsDates) {
    // Both dates carry a time of day; the ship date's time is midnight.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", "G20261214-1", "2026-12-14 10:15:00", "4711", "绿叶茶庄", "88", "云南茶厂", "0",
                             "2026-12-16 00:00:00", "False", "False", "False", "False", "慢件"}});
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "P-31", "10", "20", "200", "1", "200", "2", "0", "九折", "5",
                             "NO-31", "茶叶"}});
    FrmGOHU_XS* w = open();
    // Only the date parts are taken into the pickers, and the rest of the header still loads.
    EXPECT_EQ(w->header->orderDate(), QDate(2026, 12, 14));
    EXPECT_EQ(w->header->shipDate(), QDate(2026, 12, 16));
    EXPECT_EQ(w->header->txtFields->text(3), "云南茶厂");
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "10", "200", "0", "200", "200", "26"}));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    w->header->CheckXSHS->click();
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    // The dates are sent as dates only, without the time.
    EXPECT_EQ(updates()[0].value("GHRQ"), "2026-12-14");
    EXPECT_EQ(updates()[0].value("FHRQ"), "2026-12-16");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(SalesOrderTest, ARefreshWhoseHeaderStopsPartWayLeavesTheOrderUnsavable) {
    FrmGOHU_XS* w = openServed();
    // The header stops at its order date: the number is new, the rest what it was.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", "G-NEW", "下周", "4711", "绿叶茶庄", "88", "云南茶厂", "0", "2002/3/6", "False",
                             "False", "False", "True", "慢件"}});
    clickTool(w, "Refresh");
    EXPECT_EQ(w->header->txtFields->text(1), "G-NEW");
    // Fields after the order date are not applied: CheckFH stays unticked although served "True".
    EXPECT_FALSE(w->header->CheckFH->isChecked());
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单日期无法识别，本单不能保存");
    // Even with a change, Save and Print do nothing and the status message stays.
    w->header->CheckXSHS->click();
    service.clearRequests();
    clickTool(w, "Save");
    clickTool(w, "Print");
    EXPECT_TRUE(shownReportPreviews().isEmpty()) << "the supplier prints nothing unsaved";
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单日期无法识别，本单不能保存");
    // The close question is answered No so the unsavable window closes.
    DialogScript::expect(Dialogs::No);
    closeFrame(w);
}

TEST_F(SalesOrderTest, OtherChargesOutsideTheCurrencysRangeLeaveTheOrderUnsavable) {
    FrmGOHU_XS* w = openServed();
    // "1e20" is accepted as a number; the total is shown in full digits, and being out of range it
    // disables Save.
    typeCharges(w, QStringLiteral("1e20"));
    EXPECT_EQ(w->totalsPane->text(5), "100000000000000000000");
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    // An order out of range already holds no edit against a discount: it stays unsavable.
    typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.5"), w->header->DTPicker2);
    // The discount edit still applies, 200 × 0.5 = 100, but Save sends nothing.
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Receivable), "100");
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty());

    // Back in range Save is enabled again; HEJI is 100 + 12 = 112 with the 0.5 discount kept.
    typeCharges(w, QStringLiteral("12"));
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[0].value("FEYO"), "12");
    EXPECT_EQ(updates()[0].value("HEJI"), "112");
}

TEST_F(SalesOrderTest, OtherChargesThatAreNoNumberLeaveTheOrderUnsavableUntilANumber) {
    // "1,5" counted 0 in the totals but went out as it was; "１２" as a Chinese input method
    // commits it left 合计 short by 12 and saved with success; "12元" counted as 12.
    FrmGOHU_XS* w = openServed();
    // Each text replaces the previous one, since typeCharges selects all before typing.
    for (const char* text : {"１２", "1,5", "1,000", "十二", "12kg", "12元"}) {
        SCOPED_TRACE(text);
        typeCharges(w, QString::fromUtf8(text));
        // The box keeps the text exactly as typed; only the totals ignore it.
        EXPECT_EQ(charges(w)->text(), QString::fromUtf8(text));
        EXPECT_EQ(w->totalsPane->text(5), "200") << "no number counts nothing";
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), "其它费用不是数值，本单不能保存");
        // Both Save and Print do nothing while the charges are no number.
        clickTool(w, "Save");
        clickTool(w, "Print");
        EXPECT_TRUE(shownReportPreviews().isEmpty());
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), "其它费用不是数值，本单不能保存");
    }
    const QPointer<FrmGOHU_XS> alive(w);
    // Yes to the close question cannot save either, so the window stays open with nothing stored.
    DialogScript::expect(Dialogs::Yes);
    closeFrame(w);
    ASSERT_TRUE(alive) << "Yes on closing cannot save it either";
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());

    // Blank, the other charges count 0 and the order saves.
    charges(w)->setFocus();
    charges(w)->selectAll();
    // Delete clears the selected text; leaving the box then recomputes with the charges as 0.
    QTest::keyClick(charges(w), Qt::Key_Delete);
    w->header->CheckXSHS->setFocus();
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    // The blank charges go out as an empty FEYO, with HEJI 200.
    EXPECT_EQ(updates()[0].value("FEYO"), "");
    EXPECT_EQ(updates()[0].value("HEJI"), "200");

    service.clearRequests();
    // 200 + 1.5 = 201.5, and 201.5 × 0.13 = 26.195; the local copy keeps FEYO as the text "1.5".
    typeCharges(w, QStringLiteral("1.5"));
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[0].value("FEYO"), "1.5");
    EXPECT_EQ(updates()[0].value("HEJI"), "201.5");
    EXPECT_EQ(updates()[0].value("SHER"), "26.195");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_EQ(rows(QStringLiteral("SELECT FEYO, HEJI FROM GOHU")), QList<QVariantList>({{"1.5", 201.5}}));
}

TEST_F(SalesOrderTest, ServedOtherChargesThatAreNoNumberLeaveTheOrderUnsavableUntilANumberIsTyped) {
    for (const char* text : {"１２", "12元", "1,000"}) {
        SCOPED_TRACE(text);
        serveOrder();
        // The header is served again with the pass's text in the eighth field, the other charges.
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "4711", "绿叶茶庄", "88", "云南茶厂",
                                 QString::fromUtf8(text), "2002/3/6", "False", "False", "False", "False", "慢件"}});
        // Cleared so updates() counts only this pass's window.
        service.clearRequests();
        FrmGOHU_XS* w = open();
        EXPECT_EQ(charges(w)->text(), QString::fromUtf8(text));
        EXPECT_EQ(w->totalsPane->text(5), "200");
        EXPECT_EQ(w->statusBar()->currentMessage(), "其它费用不是数值，本单不能保存");
        // Ticking makes the window modified, yet Save sends nothing; the second click unticks it
        // again.
        w->header->CheckXSHS->click();
        clickTool(w, "Save");
        EXPECT_TRUE(updates().isEmpty());
        w->header->CheckXSHS->click();
        // A typed number ends the refusal: 200 + 12 = 212.
        typeCharges(w, QStringLiteral("12"));
        acceptSave({"77", "501"});
        clickTool(w, "Save");
        ASSERT_EQ(updates().size(), 2);
        EXPECT_EQ(updates()[0].value("FEYO"), "12");
        EXPECT_EQ(updates()[0].value("HEJI"), "212");
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
        // All windows are unloaded so the next pass opens a fresh one.
        WindowRegistry::unloadAll();
        settle();
    }
}

TEST_F(SalesOrderTest, AServedPriceThatIsNoNumberKeepsTheOrderUnsaved) {
    // The supplier cannot change a price: the order stays unsaved, whatever else is edited.
    for (const char* price : {"1,000", "２０"}) {
        SCOPED_TRACE(price);
        // A normal header; only the line's sixth field, the price, is no number.
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "4711", "绿叶茶庄", "88", "云南茶厂", "0",
                                 "2002/3/6", "False", "False", "False", "False", "慢件"}});
        service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                               {{"501", "31", "普洱", "P-31", "10", QString::fromUtf8(price), "200", "1", "200", "2",
                                 "0", "九折", "5", "NO-31", "茶叶"}});
        service.clearRequests();
        FrmGOHU_XS* w = open();
        ASSERT_EQ(w->ListView1->count(), 1);
        // The price is shown as served.
        EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Price), QString::fromUtf8(price));
        // The price is the customer's to correct: the status bar says so.
        const QString reason = TradeOrderEditor::PriceNoNumberForCustomer(QStringLiteral("普洱"));
        EXPECT_EQ(reason, QStringLiteral("“普洱”的单价不是数值，本单不能保存，请客户修改"));
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        // A discount edit and a flag change still leave Save disabled and Print showing nothing.
        typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.5"), w->header->DTPicker2);
        w->header->CheckXSHS->click();
        clickTool(w, "Save");
        clickTool(w, "Print");
        EXPECT_TRUE(shownReportPreviews().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        const QPointer<FrmGOHU_XS> alive(w);
        DialogScript::expect(Dialogs::Yes);
        closeFrame(w);
        ASSERT_TRUE(alive) << "Yes on closing cannot save it either";
        EXPECT_TRUE(updates().isEmpty());
        // No line was stored locally.
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOKU")).isEmpty());
        // No closes the window.
        DialogScript::expect(Dialogs::No);
        closeFrame(w);
        EXPECT_FALSE(alive);
    }
}

TEST_F(SalesOrderTest, AConfirmedOrderWhoseOtherChargesAreNoNumberOpensTheirBoxToTheSupplierUntilANumber) {
    // With 客户确认 ticked the box stayed disabled, and the customer has no box for them: neither
    // side could ever record 已经发货 or 已收到货.
    for (const char* text : {"12元", "1,000"}) {
        SCOPED_TRACE(text);
        // CheckJHHS ticked, and the header served again with the pass's no-number charges.
        serveOrder(QStringLiteral("True"));
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "4711", "绿叶茶庄", "88", "云南茶厂",
                                 QString::fromUtf8(text), "2002/3/6", "True", "False", "False", "False", "慢件"}});
        service.clearRequests();
        FrmGOHU_XS* w = open();
        ASSERT_TRUE(w->header->CheckJHHS->isChecked());
        EXPECT_EQ(w->statusBar()->currentMessage(), "其它费用不是数值，本单不能保存");
        // Though confirmed, the charges box is enabled because its value is no number.
        EXPECT_TRUE(charges(w)->isEnabled());
        // The confirmation still locks the discount.
        click(w, 0, M::Discount);
        EXPECT_FALSE(editor(w, "TxtInputZK")->isVisible());

        // Once a number is typed the confirmation locks the box again; the total is 200 + 12 =
        // 212.
        typeCharges(w, QStringLiteral("12"));
        EXPECT_FALSE(charges(w)->isEnabled()) << "a number: the confirmation locks it again";
        EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
        EXPECT_EQ(w->totalsPane->text(5), "212");

        // Ticking CheckFH is the change that gets saved.
        w->header->CheckFH->click();
        acceptSave({"77", "501"});
        clickTool(w, "Save");
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 2);
        EXPECT_EQ(ups[0].value("FH"), "1");
        EXPECT_EQ(ups[0].value("FEYO"), "12");
        // The stored header's totals are those of its lines and the other charges.
        EXPECT_EQ(ups[0].value("JINE"), ups[1].value("JINE"));
        EXPECT_EQ(ups[0].value("YNSH"), ups[1].value("YNSH"));
        EXPECT_EQ(ups[0].value("HEJI"), "212");
        // Locally the header's jine 200 equals the sum of the lines' jine.
        EXPECT_EQ(rows(QStringLiteral("SELECT h.FEYO, h.HEJI, h.jine, (SELECT sum(jine) FROM GOKU) FROM GOHU AS h")),
                  QList<QVariantList>({{"12", 212.0, 200.0, 200.0}}));
        // Between passes the windows are unloaded and both tables emptied, so each pass starts
        // without stored rows.
        WindowRegistry::unloadAll();
        settle();
        GetData().DBExec(QStringLiteral("DELETE FROM GOKU"));
        GetData().DBExec(QStringLiteral("DELETE FROM GOHU"));
    }
}

TEST_F(SalesOrderTest, BoxesTheWindowFillsShowTheirTextFromTheStart) {
    // The disabled order-number box once showed "…20261215-001" for "WS20261215-001…": the end
    // of a text too wide for it, and no way to see its start.
    const QString number = QStringLiteral("WS20261215-001-云南茶厂-普洱-二〇二六年十二月");
    const QString customer = QStringLiteral("云南茶厂普洱茶叶加工销售有限责任公司西双版纳勐海分公司");
    const QString method = QStringLiteral("特快专递加急送货上门服务（下午五点以前）");
    // Shipped: the ship method's box is disabled too.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", number, "2002-03-05", "4711", "绿叶茶庄", "88", customer, "0", "2002/3/6", "False",
                             "False", "False", "True", method}});
    // The same single line as the other tests.
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "P-31", "10", "20", "200", "1", "200", "2", "0", "九折", "5", "NO-31",
                             "茶叶"}});
    FrmGOHU_XS* w = open();
    // The three filled boxes whose start must be visible.
    const struct {
        const char* what;
        QLineEdit* box;
        QString text;
    } boxes[] = {
        {"订货单号", qobject_cast<QLineEdit*>(w->header->txtFields->box(1)), number},
        {"客户", qobject_cast<QLineEdit*>(w->header->txtFields->box(3)), customer},
        {"发货方式", w->header->ComboFHFS->lineEdit(), method},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        ASSERT_NE(b.box, nullptr);
        EXPECT_EQ(b.box->text(), b.text);
        // The text must be wider than its box, otherwise a cursor position of 0 would prove
        // nothing.
        EXPECT_GT(b.box->fontMetrics().horizontalAdvance(b.text), b.box->width()) << "wider than its box";
        EXPECT_EQ(b.box->cursorPosition(), 0);
    }
    // All three boxes are disabled, so the user cannot scroll them to see the start.
    for (QWidget* box : {w->header->txtFields->box(1), w->header->txtFields->box(3),
                         static_cast<QWidget*>(w->header->ComboFHFS)})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    // Filled again by 刷新, from the start again.
    clickTool(w, "Refresh");
    // Refresh fills the boxes again and must leave the cursor at 0 as well.
    for (const auto& b : boxes) EXPECT_EQ(b.box->cursorPosition(), 0) << b.what;
}
