// The customer's order window driven as a user drives it, against the stand-in service and a
// real local database.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "editor/FieldBoxes.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"
#include "orders/frmGetXIMU.h"
#include "orders/frmGetXIMUX.h"
#include "orders/rptGOHU.h"
#include "platform/DbError.h"
#include "platform/FittedText.h"
#include "platform/Modal.h"
#include "platform/KeyedItems.h"

#include "DrawnWords.h"
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "OrderWindowTest.h"
#include "ToolbarPictures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>

#include <string>
#include <tuple>
#include <QTest>

namespace {
using M = OrderMath;
// Box and status texts of the order window, each compared exactly. Question is the closing
// question. HeaderIncomplete, LinesIncomplete and DateUnreadable are the status-bar reasons that
// disable saving.
const QString Question = QStringLiteral("数据尚未保存，是否保存");
const QString NotNumeric = QStringLiteral("必须是数值,请重新输入");
const QString NotDiscount = QStringLiteral("必须是数值，并且不大于1，请重新输入");
const QString HeaderIncomplete = QStringLiteral("订单表头未能读全，本单不能保存");
const QString LinesIncomplete = QStringLiteral("订单明细未能读全，本单不能保存");
const QString DateUnreadable = QStringLiteral("订单日期无法识别，本单不能保存");

// A line as the service or the picker hands it: name and cells 1 to 13.
QStringList lineTexts(const QString& name, const QString& quantity, const QString& price, const QString& discount,
                      const QString& pieces, const QString& productId) {
    // The list starts as CellCount empty strings, so every cell not set below reaches addLine
    // empty. The code and number are built from the product id as "BH-<id>" and "NO-<id>", the
    // forms the printed and saved checks look for.
    QStringList l(M::CellCount);
    l[M::Name] = name;
    l[M::Code] = QStringLiteral("BH-") + productId;
    l[M::Quantity] = quantity;
    l[M::Price] = price;
    l[M::Discount] = discount;
    l[M::PiecesPerBox] = pieces;
    l[M::ProductId] = productId;
    l[M::DiscountNote] = QStringLiteral("九折");
    l[M::ProductNo] = QStringLiteral("NO-") + productId;
    l[M::Category] = QStringLiteral("茶叶");
    // NewQuantity runs on the finished list, after quantity, price, discount and pieces are all
    // set.
    M::NewQuantity(l);
    return l;
}

// A product as the picker lists it.
QStringList catalogueProduct(const QString& id, const QString& name, const QString& price, const QString& pieces) {
    // The cells come in the picker's column order, the same as ProductPickerTest's product(): id,
    // name, category, price, discount note, pieces, code "BH<id>" and number "NO<id>". The note 八折
    // ends up in the order line's discount-note cell after a pick.
    return {id, name, QStringLiteral("茶叶"), price, QStringLiteral("八折"), pieces, QStringLiteral("BH") + id,
            QStringLiteral("NO") + id};
}

// service, area, folder, clickTool, typeIntoCell, click, editor, updates, rows, acceptSave, settle
// and the print helpers used below come from OrderWindowTest.
class PurchaseOrderTest : public OrderWindowTest {
protected:
    FrmGOHU_JH* open() {
        // load returns the window that is already open, if there is one; a second open() without
        // unloading gets the same window and reads nothing again.
        auto* w = WindowRegistry::load<FrmGOHU_JH>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Order 77 opened with the one line the service now holds for it.
    FrmGOHU_JH* openWithServedLine(const QStringList& line) {
        // serveStoredOrder runs first, then the lines reply is replaced by the single `line`.
        // Requests and scripted boxes are cleared so that the counts start at this opening.
        serveStoredOrder();
        service.replyTableWhen(FieldsPage, "STABLE", "GOKU", {line});
        service.clearRequests();
        DialogScript::reset();
        App::Selection.SelGohuId = 77;
        return open();
    }
    // Order 77 on the service: its header and two lines.
    void serveStoredOrder(const QString& jhhs = QStringLiteral("False"), const QString& sh = QStringLiteral("False")) {
        // The header cells follow the STRDATA checked below: id, number, order date, supplier id
        // and name, customer id and name, other charges (10), ship date, then the flags jhhs,
        // xshs, sh and fh, and the ship method. jhhs and sh, the customer's own flags, are the
        // parameters. xshs is "true" in lower case, which the window reads as clear.
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄", "10",
                                 "2002/3/6", jhhs, "true", sh, "False", "快件"}});
        service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                               {{"501", "31", " 普洱 ", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "九折", "5",
                                 "NO-31", "茶叶"},
                                {"502", "32", "龙井", "L-32", "1", "100", "100", "1", "100", "0", "0", "", "0", "NO-32",
                                 "绿茶"}});
    }
    FrmGOHU_JH* openStored() {
        serveStoredOrder();
        App::Selection.SelGohuId = 77;
        return open();
    }
    // A new order with lines as the picker fills them, and its number completed.
    FrmGOHU_JH* openNewWithLines(int count) {
        // SelGohuId 0 opens a new order that has no stored id.
        App::Selection.SelGohuId = 0;
        FrmGOHU_JH* w = open();
        // Line i has quantity i+2 at price 10, discount 1 and 5 pieces a box, for product 31+i.
        // Two lines give quantities 2 and 3, amounts 20 and 30, and 50 in all.
        for (int i = 0; i < count; ++i)
            w->ListView1->addLine(QString(), lineTexts(QStringLiteral("茶%1").arg(i), QStringLiteral("%1").arg(i + 2),
                                                       QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("5"),
                                                       QString::number(31 + i)));
        // The totals are recomputed once, after all the lines are in.
        w->RecalcTotals();
        // The user completes the order number, after the number the window filled in.
        QTest::keyClick(w->header->txtFields->box(1), Qt::Key_End);
        QTest::keyClicks(w->header->txtFields->box(1), "7");
        return w;
    }

    // The supplier's products as the picker lists them: id, name, category, price, discount
    // note, pieces per box, code, number.
    void servePicker(const QList<QStringList>& products) {
        // Both pages answer every request, so the picker sees one page holding `products`.
        service.replyTable(QStringLiteral("/link/select_page.asp"), {{"1"}});
        service.replyTable(QStringLiteral("/link/select_onepage.asp"), products);
    }
    // The next modal window is the product picker; the step acts on it as the user.
    void expectPicker(const std::function<void(frmGetXIMU*)>& act) {
        ModalScript::expect([act](QDialog* d) {
            // A step handed some other dialog stops here instead of acting on it. The ASSERT
            // returns from the step only.
            auto* picker = qobject_cast<frmGetXIMU*>(d);
            ASSERT_NE(picker, nullptr);
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            // The picker is made the active window, and the step waits for that, before `act`
            // clicks in it.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
            act(picker);
        });
    }
    // Types a quantity into a picker row and moves on to the search box.
    static void pickQuantity(frmGetXIMU* p, int row, const QString& quantity) {
        QTreeWidgetItem* item = p->ListView1->itemAt(row);
        // This follows the picker's own typing: a click on the quantity cell opens TxtInputSL, its
        // text is selected so the keys replace it, and leaving to the search box writes it.
        const QPoint at = p->ListView1->visualRect(p->ListView1->indexFromItem(item, XimuPickRow::Quantity)).center();
        QTest::mouseClick(p->ListView1->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* e = p->findChild<QLineEdit*>("TxtInputSL");
        ASSERT_TRUE(e->isVisible());
        e->selectAll();
        QTest::keyClicks(e, quantity);
        p->Text1->setFocus();
    }

    // A new order picks 6 of a product priced and packed as the catalogue gives it.
    FrmGOHU_JH* pickSixOf(const QString& price, const QString& pieces) {
        // The Ximu tool opens the picker on the order's supplier. The only product is 41, 散茶, and
        // the step confirms a quantity of 6 for it.
        FrmGOHU_JH* w = openNewWithLines(0);
        servePicker({catalogueProduct("41", "散茶", price, pieces)});
        expectPicker([](frmGetXIMU* p) {
            pickQuantity(p, 0, "6");
            QTest::mouseClick(p->commandC, Qt::LeftButton);
        });
        clickTool(w, "Ximu");
        // EXPECT, not ASSERT, so each caller checks the count itself before it uses itemAt(0).
        EXPECT_EQ(w->ListView1->count(), 1);
        // The main window active again after the picker, as the user comes back to it.
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
        return w;
    }
    // The order cannot be saved, for `reason`: 保存 is disabled, no path sends or stores
    // anything, and the reason stays in the status bar.
    void expectNoPathSaves(TradeOrderEditor* w, const QString& reason) {
        // Every way a save could start is tried in turn: the disabled Save tool, Print (which
        // saves first), and Yes to the closing question. Yes must leave the window open.
        // Afterwards no update has been sent, no local line stored, and no lock-failure box shown.
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        ASSERT_TRUE(w->isModified());
        clickTool(w, "Save");
        clickTool(w, "Print");
        DialogScript::expect(Dialogs::Yes);
        const QPointer<TradeOrderEditor> alive(w);
        WindowRegistry::frameOf(w)->close();
        settle();
        ASSERT_TRUE(alive) << "Yes on closing cannot save it either";
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOKU")).isEmpty());
        EXPECT_FALSE(DialogScript::shownTexts().contains(QStringLiteral("网络锁定失败，操作无效")));
    }
    // The text of the document's line of `product`, printed from `w`.
    QString printedLineOf(TradeOrderEditor* w, const QString& product) {
        // printFrom renders the document as text. The result is the first line naming `product`,
        // with its whitespace collapsed, or an empty string when no line does.
        for (const QString& line : printFrom(w).split(u'\n'))
            if (line.contains(product)) return line.simplified();
        return {};
    }
    // A new order picks a product with an empty price and no pieces per box, and is saved: the
    // line, the totals, what is sent and the local copy agree that the price counts 0.
    void pickAndSaveAProductWithoutPrice() {
        FrmGOHU_JH* w = pickSixOf(QString(), QString());
        // pickSixOf has already reported a wrong count, and returning here avoids itemAt(0) on an
        // empty list.
        if (w->ListView1->count() != 1) return;
        // The empty price counts as 0, so the amount and the receivable are 0. With no pieces per
        // box, boxes and loose pieces are 0 as well. The discount is 1.
        EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(0)),
                  QStringList({"散茶", "BH41", "6", "0", "0", "1", "0", "0", "0", "41", "八折", "0", "NO41", "茶叶"}));
        // Totals: one line, quantity 6, and 0 for every money total.
        EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "6", "0", "0", "0", "0", "0"}));
        EXPECT_TRUE(w->toolbar()->isEnabled("Save"));

        // The service gives 950 to the header and 951 to the line; updates()[0] is the header and
        // [1] the line.
        acceptSave({"950", "951"});
        clickTool(w, "Save");
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
        EXPECT_EQ(updates().value(0).value("JINE"), "0");
        EXPECT_EQ(updates().value(1).value("JIGE"), "0");
        EXPECT_EQ(updates().value(1).value("GESH"), "0");
        EXPECT_EQ(updates().value(1).value("JINE"), "0");
        // The local copy stores the same zeros as numbers: jige, GESH, jine and BAXI are all 0.0.
        const auto lines = rows(QStringLiteral("SELECT jige, GESH, jine, BAXI FROM GOKU"));
        EXPECT_EQ(lines.size(), 1);
        if (lines.size() == 1) {
            EXPECT_EQ(lines[0], QVariantList({0.0, 0.0, 0.0, 0.0}));
        }
    }
};

} // namespace

TEST_F(PurchaseOrderTest, ANewOrderOpensWithItsDefaultsAndClosesWithoutAQuestion) {
    // A new order sends no request when it opens; every default is set in the window.
    FrmGOHU_JH* w = open();
    EXPECT_EQ(w->windowTitle(), "进货订货单");
    FieldBoxes* f = w->header->txtFields;
    // Tag "0" marks an order not yet stored. The number comes from NewOrderNumber for today. The
    // supplier and customer names carry their ids, 88 and 4711, as tags. The other charges start
    // at 0.
    EXPECT_EQ(f->tag(1), "0");
    EXPECT_EQ(f->text(1), M::NewOrderNumber(QDate::currentDate()));
    EXPECT_EQ(f->text(2), "云南茶厂");
    EXPECT_EQ(f->tag(2), "88");
    EXPECT_EQ(f->text(3), "绿叶茶庄");
    EXPECT_EQ(f->tag(3), "4711");
    EXPECT_EQ(f->text(4), "0");
    EXPECT_EQ(w->header->DTPicker1->date(), QDate::currentDate());
    EXPECT_EQ(w->header->DTPicker2->date(), QDate::currentDate());
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(w->ListView1->count(), 0);
    // A new, untouched order shows the standing notice and is unmodified, so closing it asks
    // nothing.
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    EXPECT_FALSE(w->isModified());

    // The controls: the customer's enabled, the supplier's not.
    EXPECT_TRUE(f->box(1)->isEnabled());
    EXPECT_TRUE(w->header->DTPicker1->isEnabled());
    EXPECT_TRUE(w->header->CheckJHHS->isEnabled());
    EXPECT_TRUE(w->header->CheckSH->isEnabled());
    // The supplier's fields, its ship date, its flags and the ship method stay disabled on the
    // customer's side.
    for (QWidget* partner : std::initializer_list<QWidget*>{f->box(2), f->box(3), f->box(4), w->header->DTPicker2,
                                                             w->header->CheckXSHS, w->header->CheckFH,
                                                             w->header->ComboFHFS})
        EXPECT_FALSE(partner->isEnabled()) << partner->objectName().toStdString();
    QStringList keys;
    for (QAction* a : w->toolbar()->actions())
        if (!a->isSeparator()) keys << a->objectName() + QLatin1Char(' ') + a->text();
    // Object names and captions in toolbar order, with separators left out.
    EXPECT_EQ(keys, QStringList({"Print 打印", "Ximu 目录", "Save 保存", "Refresh 刷新", "Call 通知", "Exit 退出"}));
    // Every button has a picture from the icon theme (where the theme has one), 目录 and 通知 as
    // their neighbours.
    expectThemedPictures(w->toolbar(), {{"Ximu", "folder-open"}, {"Call", "mail-send"}});
    QStringList columns;
    for (int i = 0; i < w->ListView1->columnCount(); ++i)
        columns << w->ListView1->headerItem()->text(i) + (w->ListView1->isColumnHidden(i) ? "-" : "");
    // Nine visible columns, then five hidden ones. The hidden cells (product id, discount note,
    // pieces, number, category) are still returned by texts() and sent on save.
    EXPECT_EQ(columns, QStringList({"商品", "编号", "数量", "单价", "金额", "折扣", "应收", "包箱", "零", "-", "-", "-",
                                    "-", "-"}));
    QStringList menu;
    for (QAction* a : w->mnuGohu->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, QStringList({"图书详细信息", "-", "目录", "-", "目录导入", "-"}));

    const QPointer<FrmGOHU_JH> alive(w);
    w->close(); // no box is expected: the script fails the test on one
    settle();
    // alive turns null once the window has been deleted after close().
    EXPECT_FALSE(alive);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PurchaseOrderTest, AStoredOrderLoadsItsHeaderAndLinesAndLoadingAgainKeepsIt) {
    FrmGOHU_JH* w = openStored();
    // Opening a stored order reads two tables in order: first the header by id, then its lines by
    // gohu_id, sorted by ID.
    auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("STABLE"), "GOHU");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,gohu_no,ghrq,gosh_id,gosh,kehu_id,kehu,feyo,fhrq,jhhs,xshs,sh,fh,fhfs,");
    EXPECT_EQ(asked[0].value("STOTHER"), "id=77");
    EXPECT_EQ(asked[1].value("STRDATA"), "id,ximu_id,ximu,ximu_bh,shli,jige,jine,zhko,ynsh,baxi,ling,bazh,gesh,ximu_no,lebi,");
    EXPECT_EQ(asked[1].value("STOTHER"), "gohu_id=77");
    EXPECT_EQ(asked[1].value("STORDER"), "ID");

    FieldBoxes* f = w->header->txtFields;
    EXPECT_EQ(f->tag(1), "77");
    EXPECT_EQ(f->text(1), "G2002305-1");
    EXPECT_EQ(w->header->DTPicker1->date(), QDate(2002, 3, 5));
    EXPECT_EQ(w->header->DTPicker2->date(), QDate(2002, 3, 6)) << "a date read as y/M/d";
    EXPECT_EQ(f->tag(2), "88");
    EXPECT_EQ(f->text(3), "绿叶茶庄");
    EXPECT_EQ(f->text(4), "10");
    EXPECT_FALSE(w->header->CheckXSHS->isChecked()) << "\"true\" in lower case is a clear flag";
    EXPECT_EQ(w->header->ComboFHFS->currentText(), "快件");
    ASSERT_EQ(w->ListView1->count(), 2);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "501 ID");
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(0)),
              QStringList({"普洱", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "31", "九折", "5", "NO-31", "茶叶"}));
    // The line product ids between commas, the form the picker's tag takes.
    EXPECT_EQ(w->GetLineProductIds(), ",31,32,");
    // Totals: 2 lines, quantity 12+1 = 13, amount 30+100 = 130, discount given 30-24 = 6,
    // receivable 24+100 = 124, grand total 124 + other charges 10 = 134, and 17.42 = 13% of 134.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"2", "13", "130", "6", "124", "134", "17.42"}));
    EXPECT_EQ(App::Selection.SelGohuId, 77);
    EXPECT_FALSE(w->isModified());

    // A second load while the window is open returns it unchanged, even with another order chosen.
    App::Selection.SelGohuId = 5;
    EXPECT_EQ(WindowRegistry::load<FrmGOHU_JH>(), w);
    EXPECT_EQ(f->tag(1), "77");
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 2) << "nothing is asked again";
}

TEST_F(PurchaseOrderTest, TheInPlaceEditorsRefuseWhatIsNoNumberAndKeepTheFocus) {
    const struct {
        int column;
        const char* editor;
        const char* text;
        const QString* refusal; // nullptr: accepted
    } cases[] = {
        {M::Quantity, "TxtInputSL", "abc", &NotNumeric}, {M::Quantity, "TxtInputSL", "", &NotNumeric},
        {M::Price, "TxtInputJG", "1x", &NotNumeric},     {M::Discount, "TxtInputZK", "1.2", &NotDiscount},
        {M::Discount, "TxtInputZK", "", &NotDiscount},   {M::Discount, "TxtInputZK", "1", nullptr},
        {M::Discount, "TxtInputZK", "0", nullptr},       {M::Discount, "TxtInputZK", "-0.5", nullptr},
        {M::Quantity, "TxtInputSL", "0", nullptr},       {M::Price, "TxtInputJG", "-0.5", nullptr},
    };
    FrmGOHU_JH* w = openStored();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.editor) + " " + c.text);
        // Read before typing, because an earlier case may have changed the cell to "1" or to its
        // accepted text.
        const QString before = w->ListView1->itemAt(0)->text(c.column);
        DialogScript::reset();
        if (c.refusal) DialogScript::expect(Dialogs::Ok);
        typeIntoCell(w, 0, c.column, c.editor, QString::fromUtf8(c.text));
        QLineEdit* e = editor(w, c.editor);
        if (c.refusal) {
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({*c.refusal}));
            EXPECT_TRUE(e->isVisible());
            EXPECT_TRUE(e->hasFocus());
            EXPECT_EQ(w->ListView1->itemAt(0)->text(c.column), before);
            // Corrected, it goes into the cell.
            e->setText(QStringLiteral("1"));
            // Moving the focus to the number box is what writes the corrected text.
            w->header->txtFields->box(1)->setFocus();
            EXPECT_EQ(w->ListView1->itemAt(0)->text(c.column), "1");
        } else {
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
            EXPECT_EQ(w->ListView1->itemAt(0)->text(c.column), QString::fromUtf8(c.text));
        }
        EXPECT_FALSE(e->isVisible());
        // Every case ends with a written cell, so the window is modified from the first case on
        // (12 became 1).
        EXPECT_TRUE(w->isModified());
    }
}

TEST_F(PurchaseOrderTest, EachEditedColumnRecomputesItsLineAndTheTotals) {
    FrmGOHU_JH* w = openStored();
    // Only the quantity, price and discount columns open an editor.
    for (const int column : {0, 1, 4, 6, 7, 8}) {
        click(w, 0, column);
        for (const char* name : {"TxtInputSL", "TxtInputJG", "TxtInputZK"})
            EXPECT_FALSE(editor(w, name)->isVisible()) << column;
    }
    // Clicks on the name, code, amount, receivable, boxes and loose columns open no editor and do
    // not modify the window.
    EXPECT_FALSE(w->isModified());

    // The editor lies over its cell with the cell's text selected.
    click(w, 0, M::Quantity);
    QLineEdit* quantity = editor(w, "TxtInputSL");
    ASSERT_TRUE(quantity->isVisible());
    EXPECT_EQ(quantity->selectedText(), "12");
    const QRect cell = w->ListView1->visualRect(w->ListView1->indexFromItem(w->ListView1->itemAt(0), M::Quantity));
    // Mapped into the editor's parent, so that it compares with pos().
    const QPoint cellTopLeft = w->ListView1->viewport()->mapTo(quantity->parentWidget(), cell.topLeft());
    EXPECT_EQ(quantity->pos(), cellTopLeft + QPoint(4, 4)) << "60 twips right and down";
    EXPECT_EQ(quantity->width(), w->ListView1->columnWidth(M::Quantity) - 1);
    EXPECT_FALSE(w->isModified()) << "opening an editor is no edit";
    // The 12 is selected, so "7" replaces it.
    QTest::keyClicks(quantity, "7");
    EXPECT_TRUE(w->isModified());
    w->header->txtFields->box(1)->setFocus();
    QTreeWidgetItem* line = w->ListView1->itemAt(0);
    EXPECT_EQ(w->ListView1->texts(line).mid(2, 7), QStringList({"7", "2.5", "17.5", "0.8", "14", "1", "2"}))
        << "amount, receivable, boxes and loose pieces";
    // Totals: quantity 7+1 = 8, amount 17.5+100 = 117.5, discount 17.5-14 = 3.5, receivable 14+100
    // = 114, grand total 114+10 = 124, and 16.12 = 13% of 124.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"2", "8", "117.5", "3.5", "114", "124", "16.12"}));

    typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("2"));
    // A marker put into the boxes cell shows what a price edit recomputes. Amount and receivable
    // change; boxes are left as they are.
    line->setText(M::Boxes, QStringLiteral("kept"));
    typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("3"));
    // 7 x 3 = 21, and 21 x 0.8 = 16.8; the marker is still there.
    EXPECT_EQ(w->ListView1->texts(line).mid(2, 6), QStringList({"7", "3", "21", "0.8", "16.8", "kept"}));

    typeIntoCell(w, 0, M::Discount, "TxtInputZK", QStringLiteral("0.5"));
    // 21 x 0.5 = 10.5.
    EXPECT_EQ(w->ListView1->texts(line).mid(2, 6), QStringList({"7", "3", "21", "0.5", "10.5", "kept"}));
    // Totals: amount 21+100 = 121, discount 21-10.5 = 10.5, receivable 110.5, grand total 120.5,
    // and 15.665 = 13% of it.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"2", "8", "121", "10.5", "110.5", "120.5", "15.665"}));
}

TEST_F(PurchaseOrderTest, AConfirmationBlocksTheEditorsWhileTheRightButtonStillOpensThePopup) {
    FrmGOHU_JH* w = openStored();
    // CheckJHHS is the customer's confirmation. Ticking it modifies the order and keeps the
    // in-place editors closed.
    QTest::mouseClick(w->header->CheckJHHS, Qt::LeftButton);
    ASSERT_TRUE(w->header->CheckJHHS->isChecked());
    EXPECT_TRUE(w->isModified());
    click(w, 1, M::Quantity);
    EXPECT_FALSE(editor(w, "TxtInputSL")->isVisible());

    // The right button still selects the line's product (32) and opens the popup.
    click(w, 1, M::Quantity, Qt::RightButton);
    EXPECT_EQ(App::Selection.SelXimuId, 32);
    EXPECT_TRUE(w->mnuGohu->isVisible());
    w->mnuGohu->close();

    QTest::mouseClick(w->header->CheckJHHS, Qt::LeftButton); // cleared again: the editors open
    click(w, 1, M::Quantity);
    EXPECT_TRUE(editor(w, "TxtInputSL")->isVisible());
}

TEST_F(PurchaseOrderTest, AGoodsFlagDisablesNumberDateAndCatalogueAfterTheNextActivation) {
    FrmGOHU_JH* w = openStored();
    auto* other = area.addSubWindow(new QWidget);
    other->show();
    QTest::mouseClick(w->header->CheckSH, Qt::LeftButton);
    ASSERT_TRUE(w->header->CheckSH->isChecked());
    EXPECT_TRUE(w->header->txtFields->box(1)->isEnabled()) << "nothing is recomputed at the click";

    // Switching to another subwindow and back is the activation that applies the goods flag. After
    // it the number box, the order date, the Ximu tool and the popup's 目录 are disabled.
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)));
    EXPECT_FALSE(w->header->txtFields->box(1)->isEnabled());
    EXPECT_FALSE(w->header->DTPicker1->isEnabled());
    EXPECT_FALSE(w->toolbar()->isEnabled("Ximu"));
    EXPECT_FALSE(w->mnuList->isEnabled());
    EXPECT_TRUE(w->header->CheckSH->isEnabled()) << "the own flags stay enabled";
    EXPECT_TRUE(w->header->CheckJHHS->isEnabled());
}

TEST_F(PurchaseOrderTest, SavingANewOrderSendsTheHeaderThenEachLineThenKeepsALocalCopy) {
    FrmGOHU_JH* w = openNewWithLines(2);
    const QString number = w->header->txtFields->text(1);
    // The service gives 900 to the header and 901 and 902 to the lines, in the order they are
    // sent.
    acceptSave({"900", "901", "902"});
    clickTool(w, "Save");

    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_FALSE(w->isModified());
    auto ups = updates();
    ASSERT_EQ(ups.size(), 3);
    // The header goes first, with id=0 marking a new order.
    EXPECT_TRUE(ups[0].rawQuery.startsWith("stable=gohu&stother=id=0&GOSH_ID=%38%38&GOSH=")) << ups[0].rawQuery.toStdString();
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "GOSH_ID", "GOSH", "KEHU_ID", "KEHU", "GOHU_NO", "GHRQ",
                                           "JHHS", "SH", "SHLI", "JINE", "ZHKO", "YNSH", "HEJI", "SHER"}));
    const QStringList headerValues = {ups[0].value("GOSH"), ups[0].value("KEHU_ID"), ups[0].value("KEHU"),
                                      ups[0].value("GOHU_NO"), ups[0].value("GHRQ"), ups[0].value("JHHS"),
                                      ups[0].value("SH"), ups[0].value("SHLI"), ups[0].value("JINE"),
                                      ups[0].value("ZHKO"), ups[0].value("YNSH"), ups[0].value("HEJI"),
                                      ups[0].value("SHER")};
    // Header values: quantity 2+3 = 5, amount 20+30 = 50, discount 0 because both lines are at 1,
    // receivable 50, grand total 50 with no other charges, and 6.5 = 13% of 50.
    EXPECT_EQ(headerValues, QStringList({"云南茶厂", "4711", "绿叶茶庄", number, M::DateText(QDate::currentDate()), "0",
                                         "0", "5", "50", "0", "50", "50", "6.5"}));
    // Line requests are percent-encoded from the first parameter on; names() and value() compare
    // them decoded.
    EXPECT_TRUE(ups[1].rawQuery.startsWith("stable=%67%6F%6B%75&structn=%31%37&stother=%69%64")) << "encoded";
    EXPECT_EQ(ups[1].names(), QStringList({"stable", "structn", "stother", "GOHU_ID", "XIMU", "XIMU_BH", "SHLI", "JIGE",
                                           "JINE", "ZHKO", "YNSH", "BAXI", "LING", "XIMU_ID", "BAZH", "GESH", "XIMU_NO",
                                           "LEBI"}));
    // Each line is sent as new (id=0), under the id the service gave the header.
    EXPECT_EQ(ups[1].value("stother"), "id=0 and gohu_id=900");
    EXPECT_EQ(ups[1].value("GOHU_ID"), "900");
    EXPECT_EQ(ups[1].value("XIMU"), "茶0");
    EXPECT_EQ(ups[1].value("SHLI"), "2");
    EXPECT_EQ(ups[1].value("BAZH"), "九折");
    EXPECT_EQ(ups[2].value("stother"), "id=0 and gohu_id=900");
    EXPECT_EQ(ups[2].value("XIMU_ID"), "32");
    // The service's ids come back into the window: the header's into tag(1) and SelGohuId, each
    // line's into its key.
    EXPECT_EQ(w->header->txtFields->tag(1), "900");
    EXPECT_EQ(App::Selection.SelGohuId, 900);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "901 ID");
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(1)), "902 ID");

    // The local header has its own id plus the service's id in R_ID; mid(1) skips the local id.
    auto head = rows(QStringLiteral("SELECT id, R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO, GHRQ, JHHS, SH, shli, "
                                    "jine, ZHKO, ynsh, FEYO, HEJI, SHER FROM GOHU"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0].mid(1), QVariantList({900, 88, "云南茶厂", 4711, "绿叶茶庄", number,
                                            M::DateText(QDate::currentDate()), 0, 0, 5.0, 50.0, 0.0, 50.0, "0", 50.0, 6.5}));
    auto lines = rows(QStringLiteral("SELECT R_ID, GOHU_ID, XIMU, XIMU_ID, shli, jige, jine, BAXI, LING, GESH, XIMU_NO, "
                                     "DAWE FROM GOKU ORDER BY id"));
    ASSERT_EQ(lines.size(), 2);
    // The line's GOHU_ID is the local header's id. Quantity 2 at 5 pieces a box makes 0 boxes and
    // 2 loose.
    EXPECT_EQ(lines[0], QVariantList({900, head[0][0], "茶0", 31, 2.0, 10.0, 20.0, 0.0, 2.0, 5.0, "NO-31", ""}));
    EXPECT_EQ(lines[1][1], head[0][0]);

    // Saved again: the stored ids, and no new local row.
    service.clearRequests();
    acceptSave({"900", "901", "902"});
    clickTool(w, "Save");
    ups = updates();
    ASSERT_EQ(ups.size(), 3);
    // stother now carries the stored ids, so the service updates the order instead of adding one.
    EXPECT_TRUE(ups[0].rawQuery.startsWith("stable=gohu&stother=id=900&"));
    EXPECT_EQ(ups[1].value("stother"), "id=901 and gohu_id=900");
    EXPECT_EQ(ups[2].value("stother"), "id=902 and gohu_id=900");
    // Still one header and two lines locally: the copy is updated, not added to.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM GOHU")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM GOKU")).size(), 2);
}

TEST_F(PurchaseOrderTest, ARefusedHeaderSendsNoLineAndKeepsTheOrdersId) {
    // Three replies that the save takes as a refusal of the header: no table, a table without
    // rows, and a first cell of 0.
    const struct {
        const char* what;
        QString reply;
    } refusals[] = {
        {"no table", QStringLiteral("<html><body>错误</body></html>")},
        {"no row", QStringLiteral("<table></table>")},
        {"first cell 0", StandInService::tableHtml({{"0"}})},
    };
    FrmGOHU_JH* w = openNewWithLines(1);
    // Set after opening, so the test can see that a failed save leaves SelGohuId alone.
    App::Selection.SelGohuId = 12;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        service.clearRequests();
        service.queueReply(UpdatePage, r.reply);
        clickTool(w, "Save");
        // With the header refused, no line is sent. The order keeps tag 0, stays modified, and has
        // no local copy.
        EXPECT_EQ(updates().size(), 1) << "no line is sent";
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
        EXPECT_EQ(w->header->txtFields->tag(1), "0");
        EXPECT_EQ(App::Selection.SelGohuId, 12);
        EXPECT_TRUE(w->isModified());
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());
    }
    // The next save still asks for a new order: no second order on the service.
    service.clearRequests();
    acceptSave({"900", "901"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[0].value("stother"), "id=0");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, ARefusedLineStopsTheLinesAfterItNothingIsCopiedAndTheStatusNamesItWithItsReason) {
    // The service stores the header and the first line and refuses the second: the status bar
    // once said only "订单保存失败！！！", while the service held the new header.
    const struct {
        int status;
        QString reply;
        QString reason;
    } refusals[] = {
        {200, StandInService::tableHtml({{"0"}}), QStringLiteral("中心服务器拒绝保存")},
        {200, QStringLiteral("<table></table>"), QStringLiteral("中心服务器拒绝保存")},
        {200, QStringLiteral("<html><body>错误</body></html>"), QStringLiteral("中心服务器没有给出结果")},
        {500, QStringLiteral("<html><body>Microsoft VBScript 运行时错误 '800a000d' 类型不匹配</body></html>"),
         QStringLiteral("中心服务器拒绝了请求（HTTP 500）")},
    };
    // In every case the header gets 900 and the line of product 31 gets 901. Only the reply to
    // product 32's line changes.
    service.replyTableWhen(UpdatePage, "stable", "gohu", {{"900"}});
    service.replyTableWhen(UpdatePage, "XIMU_ID", "31", {{"901"}});
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.reason.toStdString());
        // Three lines, products 31, 32 and 33: the first is stored, the second refused, and the
        // third never sent.
        FrmGOHU_JH* w = openNewWithLines(3);
        service.clearRequests();
        service.replyWithStatusWhen(UpdatePage, "XIMU_ID", "32", r.status, r.reply);
        clickTool(w, "Save");
        EXPECT_EQ(updates().size(), 3) << "the third line is not sent";
        EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "901 ID");
        // Lines from the refused one on keep no key, so a later save sends them as new.
        EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(1)), "");
        EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(2)), "");
        EXPECT_EQ(w->statusBar()->currentMessage(), TradeOrderEditor::LineNotSaved(QStringLiteral("茶1"), r.reason));
        EXPECT_EQ(w->statusBar()->currentMessage(),
                  QStringLiteral("订单表头已保存，明细“茶1”未能保存：") + r.reason);
        EXPECT_TRUE(w->isModified());
        // An order the service holds only in part gets no local copy at all.
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOKU")).isEmpty());
        // Each case has its own window. It is unloaded so that the next openNewWithLines starts a
        // new order.
        WindowRegistry::unloadAll();
        settle();
    }
}

TEST_F(PurchaseOrderTest, ALocalDatabaseErrorShowsBothBoxesAndClosesTheWindow) {
    // With GOKU gone, the local copy fails after the service has already taken the order.
    GetData().DBExec(QStringLiteral("DROP TABLE GOKU"));
    FrmGOHU_JH* w = openNewWithLines(1);
    const QPointer<FrmGOHU_JH> alive(w);
    acceptSave({"900", "901"});
    // Two boxes are scripted: the lock failure, then the database error shown as "<code>: <text>".
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Save");
    settle();
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "网络锁定失败，操作无效");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+: .+")).match(shown[1]).hasMatch()) << shown[1].toStdString();
    // The window closes even though the copy failed; the service holds the order.
    EXPECT_FALSE(alive);
}

// The disk fills while the local copy is written: the header fits in the room the file has, the
// lines of a long order do not. The copy is written whole or not at all: a new order leaves no
// header without its lines, and an order copied before keeps that copy as it was (its header's
// totals still those of its lines). The boxes say why, and the window closes (the service holds
// the order).
TEST_F(PurchaseOrderTest, ADiskThatFillsWhileTheLocalCopyIsWrittenLeavesNoHalfCopy) {
    struct Case {
        const char* name;
        int copiedBefore; // lines of a copy saved before (0: a new order)
        int added;        // lines added since
    };
    // In each case copiedBefore lines are first saved normally; the added lines come with the save
    // that fails.
    const Case cases[] = {
        {"a new order", 0, 80},
        {"an order copied before, with lines added", 5, 80},
    };
    const auto addLines = [](FrmGOHU_JH* w, int from, int count) {
        for (int i = from; i < from + count; ++i)
            w->ListView1->addLine(QString(), lineTexts(QStringLiteral("茶%1").arg(i), QStringLiteral("2"),
                                                       QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("5"),
                                                       QString::number(100 + i)));
        w->RecalcTotals();
    };
    // The service's ids for a save of `lines` lines: 900 for the header, then 901 upward.
    const auto ids = [](int lines) {
        QStringList given{QStringLiteral("900")};
        for (int i = 0; i < lines; ++i) given << QString::number(901 + i);
        return given;
    };
    // What a table holds, one row a line.
    const auto held = [](const QString& sql) {
        QStringList text;
        for (const QVariantList& row : rows(sql)) {
            QStringList cells;
            for (const QVariant& cell : row) cells << cell.toString();
            text << cells.join(QLatin1Char('|'));
        }
        return text.join(QLatin1Char('\n')).toStdString();
    };
    const QString header = QStringLiteral("SELECT id, R_ID, shli, jine, HEJI FROM GOHU ORDER BY id");
    const QString lines = QStringLiteral("SELECT id, R_ID, GOHU_ID, XIMU, shli FROM GOKU ORDER BY id");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both local tables are emptied so that each case starts with no copy.
        GetData().DBExec(QStringLiteral("DELETE FROM GOKU"));
        GetData().DBExec(QStringLiteral("DELETE FROM GOHU"));
        DialogScript::reset();
        FrmGOHU_JH* w = openNewWithLines(0);
        const QPointer<FrmGOHU_JH> alive(w);
        addLines(w, 0, c.copiedBefore);
        // A first save of the five lines makes the copy that the failing save must leave as it
        // was.
        if (c.copiedBefore > 0) {
            acceptSave(ids(c.copiedBefore));
            clickTool(w, "Save");
            ASSERT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
            ASSERT_EQ(rows(lines).size(), c.copiedBefore);
        }
        addLines(w, c.copiedBefore, c.added);
        const std::string headerBefore = held(header);
        const std::string linesBefore = held(lines);
        // The file holds no free room: the header goes into the room its table's page has.
        GetData::LocalConnection()->Execute(QStringLiteral("VACUUM"));
        acceptSave(ids(c.copiedBefore + c.added));
        DialogScript::expect(Dialogs::Ok);
        DialogScript::expect(Dialogs::Ok);
        {
            // The connections stay open meanwhile, as in the program.
            const GetData kept;
            // The limit on the size a file may grow to (an rlim_t value) is set to the database
            // file's present size while `full` lives, so any growth of the file fails. `kept`
            // holds the connections open across it.
            const FileSizeLimit full(static_cast<rlim_t>(QFileInfo(folder.databasePath()).size()));
            clickTool(w, "Save");
        }
        settle();
        // The first save's header and five lines (6 updates) are still recorded in the second
        // case, so they are subtracted. Then 1 + 5 + 80 = 86 is expected, or 1 + 0 + 80 = 81 for a
        // new order.
        EXPECT_EQ(updates().size() - (c.copiedBefore > 0 ? c.copiedBefore + 1 : 0), 1 + c.copiedBefore + c.added)
            << "the service took the whole order";
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"网络锁定失败，操作无效", QString::number(DbError::EFail) +
                                                              QStringLiteral(": 磁盘空间不足，无法写入数据库：") +
                                                              folder.databasePath()}));
        EXPECT_FALSE(alive);
        // Compared as text with the state before the failing save: no new header without its
        // lines, and no change to an earlier copy.
        EXPECT_EQ(held(header), headerBefore);
        EXPECT_EQ(held(lines), linesBefore);
        service.clearRequests();
        WindowRegistry::unloadAll();
        settle();
    }
}

// Another program holds the local database's lock while the order is saved: the reason of the
// second box is the user's words, not the engine's.
TEST_F(PurchaseOrderTest, ALocalDatabaseLockedByAnotherProgramIsToldInChinese) {
    FrmGOHU_JH* w = openNewWithLines(1);
    const QPointer<FrmGOHU_JH> alive(w);
    acceptSave({"900", "901"});
    // The connections are open, as the running program keeps them, before the other program locks.
    GetData held;
    // LockHolder holds a lock on the database file from outside the program's connections while
    // the save runs.
    LockHolder other(folder.databasePath());
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Save");
    settle();
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "网络锁定失败，操作无效");
    // The code is DbError::EFail, and the reason is the window's own text, not the database
    // engine's message.
    EXPECT_EQ(shown[1], QString::number(DbError::EFail) + ": 数据库正被另一个程序锁定");
    EXPECT_FALSE(alive);
}

TEST_F(PurchaseOrderTest, RefreshAsksForTheWindowsOwnOrderAndDropsTheEdits) {
    FrmGOHU_JH* fresh = open();
    // A new order has nothing stored to refresh, so there is one box and no request.
    DialogScript::expect(Dialogs::Ok);
    clickTool(fresh, "Refresh");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"订单未保存"}));
    EXPECT_TRUE(service.requests().isEmpty());
    WindowRegistry::unloadAll();
    settle();

    FrmGOHU_JH* w = openStored();
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
    ASSERT_TRUE(w->isModified());
    App::Selection.SelGohuId = 5; // another window chose another order meanwhile
    service.clearRequests();
    clickTool(w, "Refresh");
    // Refresh reads order 77, the window's own, and drops the typed 7. The quantity is 12 and the
    // total 13 again, and the window is unmodified.
    auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("STOTHER"), "id=77");
    EXPECT_EQ(asked[1].value("STOTHER"), "gohu_id=77");
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Quantity), "12");
    EXPECT_EQ(w->totalsPane->text(1), "13");
    EXPECT_FALSE(w->isModified());
}

TEST_F(PurchaseOrderTest, TheClosingQuestionSavesDiscardsOrKeepsTheWindow) {
    // requests counts the updates sent on closing. Yes with a save taken sends header and line
    // (2). Yes with the header refused sends only the header and keeps the window. No closes
    // without sending. Cancel keeps the window and sends nothing.
    const struct {
        const char* what;
        int answer;
        bool serviceTakes;
        bool closes;
        int requests;
    } cases[] = {
        {"yes, saved", Dialogs::Yes, true, true, 2},
        {"yes, refused", Dialogs::Yes, false, false, 1},
        {"no", Dialogs::No, false, true, 0},
        {"cancel", Dialogs::Cancel, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        service.clearRequests();
        FrmGOHU_JH* w = openNewWithLines(1);
        typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("9"));
        // When the service must not take the save, a reply with a 0 cell is queued for the header.
        if (c.serviceTakes) acceptSave({"900", "901"});
        else service.queueReply(UpdatePage, StandInService::tableHtml({{"0"}}));
        DialogScript::expect(c.answer);
        const QPointer<FrmGOHU_JH> alive(w);
        WindowRegistry::frameOf(w)->close();
        settle();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
        EXPECT_EQ(updates().size(), c.requests);
        // alive is null exactly when the window closed.
        EXPECT_EQ(!alive, c.closes);
        if (alive) {
            EXPECT_TRUE(w->isModified());
            if (c.answer == Dialogs::Yes) {
                EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
            }
            WindowRegistry::unloadAll();
            settle();
        }
        // A queued reply that no request took is not left for the next case.
        service.clearRequests();
    }
}

TEST_F(PurchaseOrderTest, AnOpenedOrderWhoseHeaderDidNotArriveIsNeverSaved) {
    // An empty header table while the lines do arrive: the window opens showing HeaderIncomplete,
    // with Save disabled.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU", {});
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "", "5", "", ""}});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    EXPECT_EQ(w->statusBar()->currentMessage(), HeaderIncomplete);
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    // The edit modifies the window, so Print and closing would each try to save.
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
    service.clearRequests();

    clickTool(w, "Save");
    EXPECT_EQ(w->statusBar()->currentMessage(), HeaderIncomplete);
    // Cleared, so the next check shows that Print puts the reason back.
    w->statusBar()->clearMessage();
    // 打印 saves nothing, and the status bar keeps saying why it cannot be saved; the supplier,
    // which the header would have named, is no company of the service: a box says so, and
    // nothing shows.
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Print");
    // The read of the supplier's particulars for printing fails here with HTTP 404. The box
    // reports that, and no preview opens.
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"供商的企业资料没有读到，订单不能打印：中心服务器拒绝了请求（HTTP 404）"}));
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), HeaderIncomplete);
    const QPointer<FrmGOHU_JH> alive(w);
    DialogScript::expect(Dialogs::Yes);
    WindowRegistry::frameOf(w)->close();
    settle();
    ASSERT_TRUE(alive) << "a failed save keeps the window";
    EXPECT_EQ(w->statusBar()->currentMessage(), HeaderIncomplete);
    EXPECT_TRUE(updates().isEmpty()) << "no path sends an empty header";

    // No to the question closes the window without saving.
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
    EXPECT_FALSE(alive);
}

TEST_F(PurchaseOrderTest, PrintSavesUnsavedEditsFirstAndAfterAFailedSavePrintsTheLastSavedCopy) {
    QTemporaryDir dir;
    // Renders the single preview to a PDF in `dir` and returns the first page's line for 茶0,
    // whitespace collapsed. It returns an empty string when there is not exactly one preview or no
    // such line.
    const auto printedLine = [&dir] {
        const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
        EXPECT_EQ(shown.size(), 1);
        if (shown.isEmpty()) return QString();
        for (const QString& line : previewPages(shown[0], dir.filePath(QStringLiteral("order.pdf")))[0].split(u'\n'))
            if (line.contains(QStringLiteral("茶0"))) return line.simplified();
        return QString();
    };
    FrmGOHU_JH* w = openNewWithLines(1);
    acceptSave({"900", "901"});
    // Print saves the unsaved new order first: header and line, two updates.
    clickTool(w, "Print");
    EXPECT_EQ(updates().size(), 2);
    EXPECT_FALSE(w->isModified());
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认") << "a success is not told";
    // Code, number, name, quantity 2, price 10, amount 20, discount 1, receivable 20, then boxes 0
    // and loose 2 (2 pieces at 5 a box).
    EXPECT_EQ(printedLine(), "BH-31 NO-31 茶0 2 10 20 1 20 0 2");
    // The supplier's block describes the supplier box's enterprise, the customer's the own one.
    const auto asked = service.requestsTo(FieldsPage);
    // Two particulars reads: the supplier box's enterprise 88, then the own enterprise 4711.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("STOTHER"), "id=88");
    EXPECT_EQ(asked[1].value("STOTHER"), "id=4711");

    clickTool(w, "Print");
    EXPECT_EQ(updates().size(), 2) << "nothing to save";
    // The open preview is reused rather than a second one opened.
    EXPECT_EQ(shownReportPreviews().size(), 1) << "the one document window, bound anew";

    // The preview is closed and the main window made active again before typing in the order.
    closeReportPreviews();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("9"));
    service.queueReply(UpdatePage, StandInService::tableHtml({{"0"}}));
    clickTool(w, "Print");
    // The refused header makes one more update and sends no line; the order stays modified.
    EXPECT_EQ(updates().size(), 3);
    EXPECT_TRUE(w->isModified());
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
    EXPECT_EQ(printedLine(), "BH-31 NO-31 茶0 2 10 20 1 20 0 2") << "the copy of the last save";
}

TEST_F(PurchaseOrderTest, PrintShowsTheWindowsOwnOrderAndAnOrderNeverSavedHereAsksToBeSavedFirst) {
    FrmGOHU_JH* w = openStored();
    // The lambda makes the edit that Print must save, and the ids are those the service gives for
    // that save.
    expectPrintsItsOwnOrder(w, [&] { typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7")); },
                            {"77", "501", "502"});
}

TEST_F(PurchaseOrderTest, PrintAfterAnotherLoginIsRefusedWithOneBoxBeforeAnythingIsSaved) {
    expectPrintRefusedAfterAnotherLogin([this] { return openStored(); }, [this](TradeOrderEditor* w) {
        typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
    });
}

TEST_F(PurchaseOrderTest, NoDocumentShowsWithoutBothCompaniesParticularsReadForThisPrint) {
    // The particulars reads expected: the supplier 88, then the own enterprise 4711.
    expectNoDocumentWithoutBothCompanies([this] { return openStored(); }, "id=88", "id=4711");
}

TEST_F(PurchaseOrderTest, PrintDuringALoginSavesAndPrintsForTheWindowsEnterprise) {
    // Same opening and edit as above; the last two arguments are the header field and the
    // particulars reads the shared check looks at.
    expectPrintDuringALoginStaysTheWindows(
        [this] { return openStored(); },
        [this](TradeOrderEditor* w) { typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7")); },
        {"77", "501", "502"}, "KEHU_ID", {"id=88", "id=4711"});
}

TEST_F(PurchaseOrderTest, AnEditStillOpenIsWrittenBeforeSaveAndBeforeTheClosingQuestion) {
    // The toolbar's buttons and the window's frame take no focus: the editor is still open.
    const auto typeWithoutLeaving = [this](FrmGOHU_JH* w, const char* text) {
        // The focus stays in the editor after typing, so the text is still unwritten when the
        // action starts.
        click(w, 0, M::Quantity);
        QLineEdit* e = editor(w, "TxtInputSL");
        EXPECT_TRUE(e->hasFocus());
        e->selectAll();
        QTest::keyClicks(e, text);
        return e;
    };
    FrmGOHU_JH* w = openStored();
    QLineEdit* e = typeWithoutLeaving(w, "7");
    // 77, 501 and 502: the stored ids given back.
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 3);
    // Save first writes the open editor. The line goes out with 7 and amount 7 x 2.5 = 17.5, and
    // the header's quantity is 7 + 1 = 8.
    EXPECT_EQ(ups[1].value("SHLI"), "7");
    EXPECT_EQ(ups[1].value("JINE"), "17.5");
    EXPECT_EQ(ups[0].value("SHLI"), "8") << "the totals follow the written cell";
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_FALSE(w->isModified());

    // An editor opened and left as it was writes the same text: the window stays unmodified.
    click(w, 0, M::Quantity);
    ASSERT_TRUE(e->isVisible());
    // Leaving the editor with its own text writes the same value, which does not count as a
    // change.
    w->header->txtFields->box(1)->setFocus();
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(w->isModified());

    // Typed, then the window closed: the question comes, and Yes sends the new value.
    service.clearRequests();
    // 9 is typed and the editor left open. Closing asks the question, and Yes saves with 9.
    typeWithoutLeaving(w, "9");
    DialogScript::expect(Dialogs::Yes);
    acceptSave({"77", "501", "502"});
    const QPointer<FrmGOHU_JH> alive(w);
    WindowRegistry::frameOf(w)->close();
    settle();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({Question}));
    ups = updates();
    ASSERT_EQ(ups.size(), 3);
    EXPECT_EQ(ups[1].value("SHLI"), "9");
    EXPECT_FALSE(alive);
}

TEST_F(PurchaseOrderTest, AWrittenCellModifiesTheWindowAndARefusedOpenEditStopsEveryAction) {
    FrmGOHU_JH* w = openStored();
    // A text put into the editor without typing still modifies the window once it is written.
    click(w, 0, M::Price);
    // setText sends no key presses. The window is modified only when the focus leaves and the text
    // is written.
    editor(w, "TxtInputJG")->setText(QStringLiteral("3"));
    ASSERT_FALSE(w->isModified());
    w->header->txtFields->box(1)->setFocus();
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Price), "3");
    EXPECT_TRUE(w->isModified());

    // "frame" closes the subwindow's frame; the others are toolbar tools. The refusal of the open
    // editor's "abc" must stop each of them before it does anything.
    const char* actions[] = {"Save", "Print", "Refresh", "Exit", "frame"};
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        DialogScript::reset();
        service.clearRequests();
        click(w, 0, M::Quantity);
        QLineEdit* e = editor(w, "TxtInputSL");
        e->selectAll();
        QTest::keyClicks(e, "abc");
        DialogScript::expect(Dialogs::Ok);
        if (QString::fromLatin1(action) == "frame") WindowRegistry::frameOf(w)->close();
        else clickTool(w, action);
        settle();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({NotNumeric})) << "the refusal, and no question";
        EXPECT_TRUE(service.requests().isEmpty()) << "nothing sent";
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(e->hasFocus());
        EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Quantity), "12");
        // Corrected, the editor closes.
        e->setText(QStringLiteral("12"));
        // Putting back "12" closes the editor without a change.
        w->header->txtFields->box(1)->setFocus();
        EXPECT_FALSE(e->isVisible());
    }
    // The price 3 written earlier leaves the window modified, so closing asks; No discards it.
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
}

TEST_F(PurchaseOrderTest, AReleaseOnAnotherLineLeavesARefusedEditorWithItsLine) {
    FrmGOHU_JH* w = openStored();
    DialogScript::expect(Dialogs::Ok);
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("abc"));
    QLineEdit* e = editor(w, "TxtInputSL");
    ASSERT_TRUE(e->isVisible());
    // A press and release on the second line: the press moves the focus away and is refused again.
    DialogScript::expect(Dialogs::Ok);
    click(w, 1, M::Price);
    DialogScript::expect(Dialogs::Ok);
    // The right button is refused the same way and opens no popup.
    click(w, 1, M::Quantity, Qt::RightButton);
    EXPECT_FALSE(w->mnuGohu->isVisible()) << "no popup while the editor shows";
    EXPECT_FALSE(editor(w, "TxtInputJG")->isVisible());
    e->setText(QStringLiteral("4"));
    w->header->txtFields->box(1)->setFocus();
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Quantity), "4") << "the corrected text goes to the line it was for";
    EXPECT_EQ(w->ListView1->itemAt(1)->text(M::Quantity), "1");
}

TEST_F(PurchaseOrderTest, ARefusedEditorDoesNotHoldTheFocusAgainstAnotherWindow) {
    FrmGOHU_JH* w = openStored();
    // A second MDI child with a box that can take the focus.
    auto* other = new QLineEdit;
    other->setObjectName(QStringLiteral("otherWindowsBox"));
    QMdiSubWindow* otherFrame = area.addSubWindow(other);
    otherFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(otherFrame));
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)));

    click(w, 0, M::Quantity);
    QLineEdit* e = editor(w, "TxtInputSL");
    e->selectAll();
    QTest::keyClicks(e, "abc");
    // To the other child window: no box, and the focus stays there.
    area.setActiveSubWindow(otherFrame);
    // Activating another child moves the focus out of the window. No refusal shows, and the text
    // stays unwritten in the open editor.
    other->setFocus();
    settle();
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(e->isVisible()) << "the editor waits for its window";
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Quantity), "12");

    // Back in its window, a move to another control there is refused as before.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)));
    // Back in its own window, a focus move inside that window is the move the editor refuses.
    e->setFocus();
    DialogScript::expect(Dialogs::Ok);
    w->header->txtFields->box(1)->setFocus();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({NotNumeric}));
    EXPECT_TRUE(e->hasFocus());
    e->setText(QStringLiteral("12"));
    w->header->txtFields->box(1)->setFocus();
    EXPECT_FALSE(e->isVisible());
    delete otherFrame;
}

TEST_F(PurchaseOrderTest, AnEmptyHeaderDateIsNoDateAndAnUnreadableOneStopsSaving) {
    // A header like serveStoredOrder's, with the two date cells given by the caller.
    const auto serveHeader = [this](const QString& ghrq, const QString& fhrq) {
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", ghrq, "88", "云南茶厂", "4711", "绿叶茶庄", "10", fhrq, "False",
                                 "False", "False", "False", "快件"}});
    };
    serveStoredOrder();
    // A ship date of a single blank counts as no date, and the reading of the header goes on after
    // it.
    serveHeader(QStringLiteral("2002-03-05"), QStringLiteral(" "));
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    EXPECT_EQ(w->header->ComboFHFS->currentText(), "快件") << "the load went on after the empty date";
    EXPECT_FALSE(w->header->shipDate().isValid());
    EXPECT_EQ(w->header->orderDate(), QDate(2002, 3, 5));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 3);
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    const auto head = rows(QStringLiteral("SELECT GHRQ, FHRQ FROM GOHU WHERE R_ID=77"));
    ASSERT_EQ(head.size(), 1);
    // The missing ship date is stored as NULL, the order date as given.
    EXPECT_EQ(head[0], QVariantList({"2002-03-05", QVariant()}));
    WindowRegistry::unloadAll();
    settle();

    // First an order date that is not a real date, then a ship date in words: each disables saving
    // with DateUnreadable.
    for (const auto& [ghrq, fhrq] : {std::pair{"2002-13-45", "2002/3/6"}, std::pair{"2002-03-05", "下周"}}) {
        SCOPED_TRACE(std::string(ghrq) + " " + fhrq);
        serveHeader(QString::fromUtf8(ghrq), QString::fromUtf8(fhrq));
        App::Selection.SelGohuId = 77;
        service.clearRequests();
        w = open();
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单日期无法识别，本单不能保存");
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
        clickTool(w, "Save");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单日期无法识别，本单不能保存");
        DialogScript::expect(Dialogs::No);
        WindowRegistry::frameOf(w)->close();
        settle();
    }
}

TEST_F(PurchaseOrderTest, LinesThatDidNotArriveAreNeverSavedAsAnEmptyOrder) {
    // A reply with no table is a lines read that failed. An empty table is an order without lines,
    // which the end of this test saves.
    const QString noTable = QStringLiteral("<html><body>错误</body></html>");
    // On opening.
    serveStoredOrder();
    service.replyWhen(FieldsPage, "STABLE", "GOKU", noTable);
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    // No lines arrived. A change is made so that a save would be tried, yet nothing is sent.
    EXPECT_EQ(w->ListView1->count(), 0);
    w->header->CheckJHHS->click();
    ASSERT_TRUE(w->isModified());
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), LinesIncomplete);
    // Its lines come with 刷新: saving is on again, and the reason leaves the status bar.
    serveStoredOrder();
    // Refresh reads both tables again and drops the change; the JHHS click below makes a new one.
    clickTool(w, "Refresh");
    EXPECT_EQ(w->ListView1->count(), 2);
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    w->header->CheckJHHS->click();
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    EXPECT_EQ(updates().size(), 3);
    // Header quantity 12 + 1 = 13, from the two lines the refresh brought.
    EXPECT_EQ(updates()[0].value("SHLI"), "13");

    // On 刷新.
    service.clearRequests();
    service.replyWhen(FieldsPage, "STABLE", "GOKU", noTable);
    clickTool(w, "Refresh");
    EXPECT_EQ(w->ListView1->count(), 0);
    EXPECT_EQ(w->statusBar()->currentMessage(), LinesIncomplete);
    w->header->CheckJHHS->click();
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty()) << "no zero totals over the stored order";
    // No discards the change and closes the window.
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();

    // An order without lines (an empty table) is saved as it is.
    service.clearRequests();
    serveStoredOrder();
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU", {});
    // SelGohuId is still 77, so the window opens order 77 again.
    w = open();
    w->header->CheckJHHS->click();
    acceptSave({"77"});
    clickTool(w, "Save");
    // Only the header is sent, since there are no lines.
    EXPECT_EQ(updates().size(), 1);
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, AHeaderRowWithIdZeroIsAHeaderThatDidNotArrive) {
    serveStoredOrder();
    // A header row with id 0 counts as missing. id 0 would make the save create a new order.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"0", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄", "10", "2002/3/6",
                             "False", "False", "False", "False", "快件"}});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    // SelGohuId keeps the chosen order, not the 0 that was served.
    EXPECT_EQ(App::Selection.SelGohuId, 77);
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("7"));
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty()) << "no second order is made";
    EXPECT_EQ(w->statusBar()->currentMessage(), HeaderIncomplete);
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
}

TEST_F(PurchaseOrderTest, PickedProductsReplaceTheirLinesOrBecomeNewLinesThatTheSaveStores) {
    FrmGOHU_JH* w = openStored();
    // 31 and 32 are already lines of the order; 33 is not. The catalogue prices 32 at 99.
    servePicker({catalogueProduct("31", "普洱", "3", "5"), catalogueProduct("33", "白茶", "8", "3"),
                 catalogueProduct("32", "龙井", "99", "0")});
    App::Selection.SelQiyeId = 5; // another window's enterprise: 目录 lists the order's supplier
    expectPicker([](frmGetXIMU* p) {
        // The picker's tag is the order's product ids, so 31 (row 0) and 32 (row 2) show ticked
        // and 33 (row 1) does not.
        EXPECT_EQ(p->tag(), ",31,32,");
        EXPECT_TRUE(p->ListView1->isChecked(p->ListView1->itemAt(0)));
        EXPECT_FALSE(p->ListView1->isChecked(p->ListView1->itemAt(1)));
        EXPECT_TRUE(p->ListView1->isChecked(p->ListView1->itemAt(2)));
        pickQuantity(p, 0, "5");
        pickQuantity(p, 1, "4"); // 32 keeps its quantity 0: its line stays as it is
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    // The Ximu tool sets SelQiyeId to the order's supplier, 88, before the picker reads.
    EXPECT_EQ(App::Selection.SelQiyeId, 88);
    EXPECT_EQ(service.requestsTo("/link/select_page.asp").value(0).value("STOTHER"), "noth=true and qiye_id=88");

    ASSERT_EQ(w->ListView1->count(), 3);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "501 ID");
    // Quantity, price and discount are the picker's (quantities are not added up).
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(0)),
              QStringList({"普洱", "BH31", "5", "3", "15", "1", "15", "1", "0", "31", "八折", "5", "NO31", "茶叶"}));
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(1)),
              QStringList({"龙井", "L-32", "1", "100", "100", "1", "100", "0", "0", "32", "", "0", "NO-32", "绿茶"}));
    QTreeWidgetItem* added = w->ListView1->itemAt(2);
    EXPECT_EQ(KeyedItems::key(added), "");
    // A new line shows an icon and has no key until it is saved.
    EXPECT_FALSE(added->icon(0).isNull());
    // 4 x 8 = 32, and 4 pieces at 3 a box make 1 box and 1 loose.
    EXPECT_EQ(w->ListView1->texts(added),
              QStringList({"白茶", "BH33", "4", "8", "32", "1", "32", "1", "1", "33", "八折", "3", "NO33", "茶叶"}));
    EXPECT_TRUE(w->isModified());
    // 3 lines, quantity 5 + 1 + 4 = 10, amount 15 + 100 + 32 = 147.
    EXPECT_EQ(w->totalsPane->texts().mid(0, 3), QStringList({"3", "10", "147"}));

    // Saved: the new line goes out with id 0 and takes the key the service gives it.
    service.clearRequests();
    acceptSave({"77", "501", "502", "503"});
    clickTool(w, "Save");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 4);
    // The new line is sent as new under header 77 and takes the fourth id, 503.
    EXPECT_EQ(ups[3].value("stother"), "id=0 and gohu_id=77");
    EXPECT_EQ(ups[3].value("XIMU_ID"), "33");
    EXPECT_EQ(KeyedItems::key(added), "503 ID");
    EXPECT_FALSE(w->isModified());
}

TEST_F(PurchaseOrderTest, ANegativeQuantityConfirmedInThePickerReplacesTheLinesQuantity) {
    FrmGOHU_JH* w = openStored();
    servePicker({catalogueProduct("31", "普洱", "3", "5")});
    expectPicker([](frmGetXIMU* p) {
        // A negative quantity ticks the row and is confirmed like any other.
        pickQuantity(p, 0, "-2");
        EXPECT_TRUE(p->ListView1->isChecked(p->ListView1->itemAt(0)));
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    ASSERT_EQ(w->ListView1->count(), 2);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(0)), "501 ID");
    const QStringList line = w->ListView1->texts(w->ListView1->itemAt(0));
    // -2 x 3 = -6, and with discount 1 the receivable is -6 as well.
    EXPECT_EQ(line.mid(M::Quantity, 3), QStringList({"-2", "3", "-6"}));
    EXPECT_EQ(line[M::Receivable], "-6");
    // Quantity -2 + 1 = -1, and amount -6 + 100 = 94.
    EXPECT_EQ(w->totalsPane->texts().mid(0, 3), QStringList({"2", "-1", "94"}));
    EXPECT_TRUE(w->isModified());
}

TEST_F(PurchaseOrderTest, OnlyARealProductIdFindsItsLineAndEachNewProductGetsALineOfItsOwn) {
    // Order 77 with a line of product 31 and one whose product id is empty.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄", "", "2002/3/6",
                             "False", "False", "False", "False", "快件"}});
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "P-31", "12", "2.5", "30", "1", "30", "2", "2", "", "5", "NO-31", "茶叶"},
                            {"502", "", "手写", "", "1", "100", "100", "1", "100", "0", "0", "", "0", "", ""}});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    const QStringList handWritten = w->ListView1->texts(w->ListView1->itemAt(1));
    // The ids "0" and "abc" are no real product id. 33 and 34 are real but are not on the order.
    servePicker({catalogueProduct("0", "零号", "4", "0"), catalogueProduct("abc", "无号", "5", "0"),
                 catalogueProduct("33", "白茶", "8", "3"), catalogueProduct("34", "红茶", "6", "0")});
    expectPicker([](frmGetXIMU* p) {
        // Quantities 2 to 5, one for each row.
        for (int row = 0; row < 4; ++row) pickQuantity(p, row, QString::number(row + 2));
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");

    // The line without a product id is left as it was; every picked product is a new line
    // without a key, the two new products of the catalogue each on its own.
    ASSERT_EQ(w->ListView1->count(), 6);
    EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(1)), "502 ID");
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(1)), handWritten);
    const QStringList names = {"零号", "无号", "白茶", "红茶"};
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem* added = w->ListView1->itemAt(2 + i);
        EXPECT_EQ(KeyedItems::key(added), "") << i;
        EXPECT_EQ(added->text(M::Name), names[i]);
        EXPECT_EQ(added->text(M::Quantity), QString::number(i + 2));
    }
    EXPECT_EQ(w->ListView1->itemAt(4)->text(M::ProductId), "33");
    EXPECT_EQ(w->ListView1->itemAt(5)->text(M::ProductId), "34");

    // Saved: each new line is stored as a line of its own and takes its own key.
    service.clearRequests();
    acceptSave({"77", "501", "502", "503", "504", "505", "506"});
    clickTool(w, "Save");
    // The header, the two stored lines and the four new ones make 7 updates. The new lines take
    // 503 to 506 in order.
    EXPECT_EQ(updates().size(), 7);
    QStringList keys;
    for (int i = 0; i < w->ListView1->count(); ++i) keys << KeyedItems::key(w->ListView1->itemAt(i));
    EXPECT_EQ(keys, QStringList({"501 ID", "502 ID", "503 ID", "504 ID", "505 ID", "506 ID"}));
}

TEST_F(PurchaseOrderTest, ACancelledPickerMergesNothingButTheOrderCountsAsChangedAndThePickerStaysLoaded) {
    FrmGOHU_JH* w = open();
    servePicker({catalogueProduct("31", "普洱", "3", "5")});
    // The popup's 目录 lists the enterprise SelQiyeId names at that moment.
    App::Selection.SelQiyeId = 99;
    expectPicker([](frmGetXIMU* p) {
        EXPECT_EQ(p->tag(), ",");
        pickQuantity(p, 0, "2");
        QTest::mouseClick(p->commandT, Qt::LeftButton);
    });
    // mnuList is the popup's 目录. Unlike the Ximu tool it leaves SelQiyeId alone, so the picker
    // reads for 99.
    w->mnuList->trigger();
    EXPECT_EQ(service.requestsTo("/link/select_page.asp").value(0).value("STOTHER"), "noth=true and qiye_id=99");
    // 取消 merges nothing, and the kept picker holds the typed 2.
    EXPECT_EQ(w->ListView1->count(), 0);
    EXPECT_TRUE(w->isModified());

    // The second use shows the same rows with the quantity typed then, without asking again.
    service.clearRequests();
    expectPicker([](frmGetXIMU* p) {
        EXPECT_EQ(p->ListView1->itemAt(0)->text(XimuPickRow::Quantity), "2");
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    // The Ximu tool finds the loaded picker and shows it without a request; 确认 now merges the kept
    // quantity 2.
    clickTool(w, "Ximu");
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(w->ListView1->count(), 1);
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Quantity), "2");

    // The picker goes with the window.
    ASSERT_NE(WindowRegistry::find<frmGetXIMU>(), nullptr);
    DialogScript::expect(Dialogs::No);
    // No discards the changes, and the picker is unloaded together with the window.
    w->close();
    settle();
    EXPECT_EQ(WindowRegistry::find<frmGetXIMU>(), nullptr);
}

TEST_F(PurchaseOrderTest, AnEmptyPickedPriceAndPiecesPerBoxCountAsZeroAndTheOrderSaves) {
    pickAndSaveAProductWithoutPrice();
}

TEST_F(PurchaseOrderTest, APickedPriceThatIsNoNumberKeepsTheOrderUnsavedUntilANumberIsTypedOverIt) {
    // "1,000" as the service stores many prices once became a line worth 0 that was saved with
    // success; the other texts are no number either.
    for (const char* price : {"1,000", "面议", "１０００", "1000元"}) {
        SCOPED_TRACE(price);
        service.clearRequests();
        DialogScript::reset();
        // Each price is picked with 5 pieces a box and quantity 6.
        FrmGOHU_JH* w = pickSixOf(QString::fromUtf8(price), QStringLiteral("5"));
        if (w->ListView1->count() != 1) return;
        // The price is kept as the text it came as, the amount and receivable stay empty, and 6
        // pieces at 5 a box make 1 box and 1 loose.
        QTreeWidgetItem* line = w->ListView1->itemAt(0);
        // No amount or receivable is made of it; boxes and loose pieces follow the quantity.
        EXPECT_EQ(w->ListView1->texts(line), QStringList({"散茶", "BH41", "6", QString::fromUtf8(price), "", "1", "",
                                                          "1", "1", "41", "八折", "5", "NO41", "茶叶"}));
        expectNoPathSaves(w, TradeOrderEditor::PriceNoNumber(QStringLiteral("散茶")));
        EXPECT_TRUE(shownReportPreviews().isEmpty());

        // A number typed over the price: the line has its amount, and the order saves.
        typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("1000"));
        // 6 x 1000 = 6000 at discount 1.
        EXPECT_EQ(w->ListView1->texts(line).mid(M::Quantity, 7),
                  QStringList({"6", "1000", "6000", "1", "6000", "1", "1"}));
        // Totals: one line, quantity 6, amount and receivable 6000, discount 0, grand total 6000,
        // and 780 = 13% of it.
        EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "6", "6000", "0", "6000", "6000", "780"}));
        EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
        acceptSave({"950", "951"});
        clickTool(w, "Save");
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
        ASSERT_EQ(updates().size(), 2);
        EXPECT_EQ(updates()[0].value("JINE"), "6000");
        EXPECT_EQ(updates()[0].value("HEJI"), "6000");
        EXPECT_EQ(updates()[1].value("JIGE"), "1000");
        EXPECT_EQ(updates()[1].value("JINE"), "6000");
        EXPECT_EQ(updates()[1].value("YNSH"), "6000");
        EXPECT_EQ(rows(QStringLiteral("SELECT jige, jine, ynsh, BAXI, LING FROM GOKU")),
                  QList<QVariantList>({{1000.0, 6000.0, 6000.0, 1.0, 1.0}}));
        // The printed line carries the typed price and the amount it makes.
        EXPECT_EQ(printedLineOf(w, QStringLiteral("散茶")), "BH41 NO41 散茶 6 1000 6000 1 6000 1 1");
        closeReportPreviews();
        WindowRegistry::unloadAll();
        settle();
        // Both local tables are emptied so that each price starts with no copy.
        GetData().DBExec(QStringLiteral("DELETE FROM GOKU"));
        GetData().DBExec(QStringLiteral("DELETE FROM GOHU"));
    }
}

TEST_F(PurchaseOrderTest, PickedPiecesPerBoxThatAreNoNumberKeepTheOrderUnsaved) {
    // "1,000" pieces per box once gave boxes and loose pieces "0" beside it.
    FrmGOHU_JH* w = pickSixOf(QStringLiteral("3"), QStringLiteral("1,000"));
    ASSERT_EQ(w->ListView1->count(), 1);
    QTreeWidgetItem* line = w->ListView1->itemAt(0);
    // 6 x 3 = 18. Boxes and loose pieces are left empty because the pieces per box are no number.
    EXPECT_EQ(w->ListView1->texts(line).mid(M::Quantity, 7), QStringList({"6", "3", "18", "1", "18", "", ""}));
    const QString reason = TradeOrderEditor::PiecesNoNumber(QStringLiteral("散茶"));
    // A price typed does not make the pieces per box a number.
    typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("4"));
    // 4 x 6 = 24: the price edit recomputes the amount, but the reason stays.
    EXPECT_EQ(line->text(M::Amount), "24");
    expectNoPathSaves(w, reason);
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
}

TEST_F(PurchaseOrderTest, AServedPriceOrPiecesPerBoxThatIsNoNumberKeepsTheOrderUnsaved) {
    // The line cells as the service writes them: id, product id, name, code, shli, jige, jine,
    // zhko, ynsh, baxi, ling, bazh, gesh, ...
    const struct {
        // Cell 5 is the price (jige) and cell 12 the pieces per box (gesh). Full-width digits, a
        // comma group, a unit or words are each no number.
        int cell;
        const char* text;
        bool price;
    } cases[] = {{5, "1,000", true}, {5, "面议", true}, {5, "２.５", true}, {12, "1,000", false}, {12, "5个", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList line = {"501", "31", "普洱", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "九折", "5",
                            "NO-31", "茶叶"};
        line[c.cell] = QString::fromUtf8(c.text);
        FrmGOHU_JH* w = openWithServedLine(line);
        // The line is read and shown as it came.
        ASSERT_EQ(w->ListView1->count(), 1);
        EXPECT_EQ(w->ListView1->itemAt(0)->text(c.price ? M::Price : M::PiecesPerBox), QString::fromUtf8(c.text));
        const QString reason = c.price ? TradeOrderEditor::PriceNoNumber(QStringLiteral("普洱"))
                                       : TradeOrderEditor::PiecesNoNumber(QStringLiteral("普洱"));
        EXPECT_EQ(w->statusBar()->currentMessage(), reason);
        // One click on the confirmation modifies the order for expectNoPathSaves, and the second
        // click clears it again so that the price editor opens.
        w->header->CheckJHHS->click();
        expectNoPathSaves(w, reason);
        w->header->CheckJHHS->click();
        if (c.price) {
            // A price typed over it: the order saves with the price and the amount it makes.
            typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("1000"));
            acceptSave({"77", "501"});
            clickTool(w, "Save");
            EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
            ASSERT_EQ(updates().size(), 2);
            EXPECT_EQ(updates()[1].value("JIGE"), "1000");
            // 12 x 1000 = 12000, x 0.8 = 9600. There is one line, so the header's receivable is
            // 9600 too.
            EXPECT_EQ(updates()[1].value("JINE"), "12000");
            EXPECT_EQ(updates()[1].value("YNSH"), "9600");
            EXPECT_EQ(updates()[0].value("YNSH"), "9600");
            WindowRegistry::unloadAll();
        } else {
            // No editor opens on pieces per box, so this order can only be closed; No discards it.
            DialogScript::expect(Dialogs::No);
            WindowRegistry::frameOf(w)->close();
        }
        settle();
        GetData().DBExec(QStringLiteral("DELETE FROM GOKU"));
        GetData().DBExec(QStringLiteral("DELETE FROM GOHU"));
    }
}

TEST_F(PurchaseOrderTest, TheEarlierVersionsDataFileTakesALineWithoutPriceOnceOpened) {
    // The user's file of the earlier version, whose price and pieces per box took numbers only:
    // opened, it stores a line as this version saves it.
    ASSERT_TRUE(QFile::remove(folder.databasePath()));
    // The database file is replaced by the one buildEarlierDatabase writes before any window
    // opens. The same pick and save must then store one header.
    ProgramFolder::buildEarlierDatabase(folder.databasePath());
    pickAndSaveAProductWithoutPrice();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM GOHU")).value(0).value(0).toInt(), 1);
}

TEST_F(PurchaseOrderTest, TheDetailsOfALineShowTheProductTheRightButtonPointedAt) {
    FrmGOHU_JH* w = openStored();
    click(w, 1, M::Name, Qt::RightButton);
    w->mnuGohu->close();
    EXPECT_EQ(App::Selection.SelXimuId, 32);
    service.clearRequests();
    // The details dialog is closed as soon as it shows.
    ModalScript::expect([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmGetXIMUX");
        d->close();
    });
    w->mnuXimux->trigger();
    // It read product 32 and was unloaded after closing.
    EXPECT_EQ(service.requestsTo(FieldsPage).value(0).value("STOTHER"), "id=32");
    EXPECT_EQ(WindowRegistry::find<frmGetXIMUX>(), nullptr);
}

TEST_F(PurchaseOrderTest, ImportAfterAnotherEnterpriseLoggedInSendsNothing) {
    FrmGOHU_JH* w = openStored();
    click(w, 1, M::Name, Qt::RightButton);
    w->mnuGohu->close();
    // A product reply and an update reply are ready, so any read or store would show among the
    // requests.
    service.replyTableWhen(FieldsPage, "STABLE", "XIMU",
                           {{"NO-32", "龙井", "L-32", "100", "九折", "12", "3", "绿茶", "8", "西湖茶厂", "明前茶", "一级,", "True"}});
    service.queueTable(UpdatePage, {{"640"}});
    service.clearRequests();
    // Another enterprise has logged in since the window opened: its catalogue is not this window's.
    App::Login.QiyeId += 1;
    // The login's enterprise id no longer matches the one the window opened with.
    DialogScript::expect(Dialogs::Ok);
    w->mnuImport->trigger();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")}));
    EXPECT_TRUE(service.requestsTo(FieldsPage).isEmpty());
    EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
}

TEST_F(PurchaseOrderTest, ImportSendsTheSuppliersProductAsAProductOfTheOwnEnterprise) {
    FrmGOHU_JH* w = openStored();
    click(w, 1, M::Name, Qt::RightButton);
    w->mnuGohu->close();
    // The 13 product fields, in the order of the read's STRDATA.
    const QStringList record = {"NO-32", "龙井", "L-32", "100", "九折", "12", "3", "绿茶", "8", "西湖茶厂",
                                "明前茶", "一级,", "True"};
    service.replyTableWhen(FieldsPage, "STABLE", "XIMU", {record});
    service.clearRequests();
    service.queueTable(UpdatePage, {{"640"}});
    DialogScript::expect(Dialogs::Ok);
    w->mnuImport->trigger();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"导入成功"}));

    const auto reads = service.requestsTo(FieldsPage);
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].value("STRDATA"), "ximu_no,ximu,ximu_bh,jigex,zhko,gesh,lebi_id,lebi,chye_id,chye,jish,shxi,noth,");
    EXPECT_EQ(reads[0].value("STOTHER"), "id=32");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // Every parameter of the store is percent-encoded.
    EXPECT_TRUE(ups[0].rawQuery.startsWith("stable=%78%69%6D%75&structn=%31%38&stother=")) << "all encoded";
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "structn", "stother", "QIYE_ID", "QIYE", "XIMU_NO", "XIMU",
                                           "XIMU_BH", "JIGEX", "ZHKO", "GESH", "LEBI_ID", "LEBI", "CHYE_ID", "CHYE",
                                           "JISH", "SHXI", "NOTH"}));
    // Stored as product 32 of the own enterprise, 4711.
    EXPECT_EQ(ups[0].value("stother"), "id=32 and qiye_id=4711");
    QStringList values;
    // The parameter values after stable, structn and stother: the own id and name, then the record
    // as it was read.
    for (const auto& [name, value] : ups[0].params.mid(3)) values << value;
    EXPECT_EQ(values, QStringList({"4711", "绿叶茶庄"}) + record);
    EXPECT_FALSE(w->isModified()) << "the order is not changed";
}

// A supplier's product with a text GBK cannot carry is not imported: the box names the field as
// the product editor labels it and says that the character is in the supplier's catalogue (and
// no "导入失败" follows); an own name GBK cannot carry is refused before the product is read, with
// the place where it is changed. Nothing is stored.
TEST_F(PurchaseOrderTest, AnImportWithATextGbkCannotCarrySaysWhichAndWhereAndStoresNothing) {
    const QStringList record = {"NO-32", "龙井", "L-32", "100", "九折", "12", "3", "绿茶", "8", "西湖茶厂",
                                "明前茶", "一级,", "True"};
    struct Case {
        const char* what;
        int cell;      // the cell of the record that holds it (-1: none)
        QString text;  // its text there
        QString owner; // the own enterprise's name
        QString told;
    };
    // A ® in the name, a zero-width space in the introduction (cell 10), a ™ in the category, and
    // a ® in the own enterprise's name. Each is named in its box by field and character.
    const Case cases[] = {
        {"the product's name", 1, "龙井®", "绿叶茶庄", "供应商商品目录中“名称”的字符“®”无法保存到服务器，该商品不能导入。"},
        {"a zero-width space in the introduction", 10, "明前茶\u200B，一级", "绿叶茶庄",
         "供应商商品目录中“介绍”的字符“U+200B 零宽空格”（在“明前茶”之后）无法保存到服务器，该商品不能导入。"},
        {"the category", 7, "绿茶™", "绿叶茶庄", "供应商商品目录中“类别”的字符“™”无法保存到服务器，该商品不能导入。"},
        {"the own name", -1, "", "绿叶®茶庄", "企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再导入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList served = record;
        // Cell -1 serves the record unchanged.
        if (c.cell >= 0) served[c.cell] = c.text;
        // The window works for the enterprise as it was when it opened, its name included.
        App::Login.QiyeName = c.owner;
        FrmGOHU_JH* w = openStored();
        click(w, 1, M::Name, Qt::RightButton);
        w->mnuGohu->close();
        // The service's page in UTF-8, as it declares: it carries what GBK cannot.
        service.replyBytes(FieldsPage, StandInService::tableHtml({served}).toUtf8(), "text/html; charset=utf-8");
        service.queueTable(UpdatePage, {{"640"}});
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        w->mnuImport->trigger();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
        EXPECT_TRUE(updates().isEmpty());
        // The own name is checked before the product is read.
        EXPECT_EQ(service.requestsTo(FieldsPage).size(), c.cell >= 0 ? 1 : 0);
        WindowRegistry::unloadAll();
        settle();
    }
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: the save
// is refused in a box that names the field as 企业信息 labels it and says that it is changed
// there; nothing is sent or stored.
TEST_F(PurchaseOrderTest, AnOwnNameGbkCannotCarryIsNamedAsEnterpriseInfoNamesItAndNothingIsSaved) {
    // The own name, with a ®, as the login holds it.
    App::Login.QiyeName = QStringLiteral("绿叶茶庄®");
    FrmGOHU_JH* w = openNewWithLines(1);
    acceptSave({"900", "901"});
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Save");
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"}));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());
    EXPECT_TRUE(w->isModified());
}

TEST_F(PurchaseOrderTest, AnImportThatCannotReadOrWhoseStoreIsRefusedFails) {
    FrmGOHU_JH* w = openStored();
    click(w, 0, M::Name, Qt::RightButton);
    w->mnuGohu->close();
    // Product 31's 13 fields, several of them empty.
    const QStringList record = {"NO-31", "普洱", "P-31", "2.5", "", "5", "3", "茶叶", "0", "", "", "", "True"};
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool sent; // whether the store was asked for
    };
    // sent marks the cases where the read succeeds with `record` and the store is asked. A reply
    // of 0, a negative or non-numeric id, a second row of 0, no row and no table each fail the
    // store. The two cases without sent fail at the read.
    const QList<Case> cases = {
        {"read fails", [&] { service.refuse(FieldsPage); }, false},
        {"product gone", [&] { service.replyTableWhen(FieldsPage, "STABLE", "XIMU", {}); }, false},
        {"reply 0", [&] { service.queueTable(UpdatePage, {{"0"}}); }, true},
        {"negative", [&] { service.queueTable(UpdatePage, {{"-3"}}); }, true},
        {"no number", [&] { service.queueTable(UpdatePage, {{"abc"}}); }, true},
        {"a good row, then 0", [&] { service.queueTable(UpdatePage, {{"640"}, {"0"}}); }, true},
        {"no row", [&] { service.queueTable(UpdatePage, {}); }, true},
        {"no table", [&] { service.queueReply(UpdatePage, QStringLiteral("<html>busy</html>")); }, true},
    };
    // The failed reads last: a refused page stays refused.
    for (int i = int(cases.size()) - 1; i >= 0; --i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // For the store cases the read is served first; serve() then sets the store's reply or the
        // read's failure.
        if (c.sent) service.replyTableWhen(FieldsPage, "STABLE", "XIMU", {record});
        c.serve();
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        w->mnuImport->trigger();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"导入失败"}));
        EXPECT_EQ(updates().size(), c.sent ? 1 : 0);
    }
}

TEST_F(PurchaseOrderTest, AnOrderWhoseDatesCarryATimeOpensWholeAndSavesItsDates) {
    // The dates as the service writes them.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", "G20261214-1", "2026-12-14 10:15:00", "88", "云南茶厂", "4711", "绿叶茶庄", "0",
                             "2026/12/16 08:00:00", "False", "False", "False", "False", "快件"}});
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "九折", "5",
                             "NO-31", "茶叶"}});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    // The date part of each date is kept and the time of day is dropped.
    EXPECT_EQ(w->header->orderDate(), QDate(2026, 12, 14));
    EXPECT_EQ(w->header->shipDate(), QDate(2026, 12, 16));
    EXPECT_EQ(w->header->txtFields->text(3), "绿叶茶庄");
    ASSERT_EQ(w->ListView1->count(), 1);
    // One line: quantity 12, amount 30, discount 6, receivable 24, grand total 24 with other
    // charges 0, and 3.12 = 13% of 24.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"1", "12", "30", "6", "24", "24", "3.12"}));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));

    w->header->CheckJHHS->click();
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    // Sent as the date alone.
    EXPECT_EQ(updates()[0].value("GHRQ"), "2026-12-14");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_EQ(rows(QStringLiteral("SELECT GHRQ, FHRQ FROM GOHU WHERE R_ID=77")),
              QList<QVariantList>({{"2026-12-14", "2026-12-16"}}));
}

TEST_F(PurchaseOrderTest, ARefreshWhoseHeaderStopsPartWayLeavesTheOrderUnsavableUntilAWholeOne) {
    // SH is True in the whole header (cell 11), and the row has its id.
    const QStringList whole = {"77", "G2002305-1", "2002-03-05 09:00:00", "88", "云南茶厂", "4711", "绿叶茶庄", "0",
                               "2002-03-06 09:00:00", "False", "False", "True", "False", "快件"};
    // A changed number, an unreadable ship date and SH False. If any of these stayed after the
    // next whole refresh, the checks below would fail.
    QStringList stopsAtTheShipDate = whole;
    stopsAtTheShipDate[1] = QStringLiteral("G-NEW");
    stopsAtTheShipDate[8] = QStringLiteral("0000-00-00 00:00:00");
    stopsAtTheShipDate[11] = QStringLiteral("False");
    // The same row with its id cell empty.
    QStringList withoutId = whole;
    withoutId[0] = QString();
    const struct {
        const char* what;
        QString reply;
        const QString& reason;
    } cases[] = {
        {"a ship date no rule reads", StandInService::tableHtml({stopsAtTheShipDate}), DateUnreadable},
        {"a row without its id", StandInService::tableHtml({withoutId}), HeaderIncomplete},
        {"no table", QStringLiteral("<html><body>busy</body></html>"), HeaderIncomplete},
        {"no row", QStringLiteral("<table></table>"), HeaderIncomplete},
    };
    // sh True at the opening as well.
    serveStoredOrder(QStringLiteral("False"), QStringLiteral("True"));
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU", {whole});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    ASSERT_TRUE(w->header->CheckSH->isChecked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        service.replyWhen(FieldsPage, "STABLE", "GOHU", c.reply);
        clickTool(w, "Refresh");
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), c.reason);
        EXPECT_EQ(w->ListView1->count(), 2) << "the lines still came";
        // Whatever it shows now, no path saves it.
        w->header->CheckJHHS->click();
        // The JHHS click has modified the order, so Save, Print and Yes to the question would each
        // try to save.
        ASSERT_TRUE(w->isModified());
        clickTool(w, "Save");
        clickTool(w, "Print");
        EXPECT_TRUE(shownReportPreviews().isEmpty()) << "no local copy to print either";
        DialogScript::expect(Dialogs::Yes);
        const QPointer<FrmGOHU_JH> alive(w);
        WindowRegistry::frameOf(w)->close();
        settle();
        ASSERT_TRUE(alive);
        EXPECT_EQ(w->statusBar()->currentMessage(), c.reason);
        EXPECT_TRUE(updates().isEmpty());

        // A whole header again: the order can be saved, and the reason leaves the status bar.
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU", {whole});
        clickTool(w, "Refresh");
        EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");
        // The number and SH come back from the whole header; nothing of the partial header stays.
        EXPECT_EQ(w->header->txtFields->text(1), "G2002305-1");
        EXPECT_TRUE(w->header->CheckSH->isChecked());
    }
    w->header->CheckJHHS->click();
    service.clearRequests();
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 3);
    // The received flag is sent as "1".
    EXPECT_EQ(updates()[0].value("SH"), "1") << "the goods received stay received";
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, AValueALineAmountOrATotalOutsideTheCurrencysRangeIsRefused) {
    FrmGOHU_JH* w = openStored();
    // Types `text` into the cell; refused, the box shows, the editor keeps the focus and the cell
    // its text, and the text `back` then passes.
    const auto refused = [&](int row, int column, const char* editorName, const QString& text, const QString& back) {
        SCOPED_TRACE(text.toStdString());
        const QString before = w->ListView1->itemAt(row)->text(column);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        typeIntoCell(w, row, column, editorName, text);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数值超出范围"}));
        QLineEdit* e = editor(w, editorName);
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(e->hasFocus());
        EXPECT_EQ(w->ListView1->itemAt(row)->text(column), before);
        e->setText(back);
        w->header->txtFields->box(1)->setFocus();
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(w->ListView1->itemAt(row)->text(column), back);
    };
    refused(0, M::Quantity, "TxtInputSL", QStringLiteral("1e20"), QStringLiteral("12"));      // the value
    refused(0, M::Quantity, "TxtInputSL", QStringLiteral("1e400"), QStringLiteral("12"));     // no double holds it
    refused(0, M::Price, "TxtInputJG", QStringLiteral("-1e15"), QStringLiteral("2.5"));       // the value
    refused(0, M::Discount, "TxtInputZK", QStringLiteral("-1e15"), QStringLiteral("0.8"));    // the value
    // 5e14 x 2.5 = 1.25e15 as the line's amount is out of range, though the quantity alone is in
    // range.
    refused(0, M::Quantity, "TxtInputSL", QStringLiteral("500000000000000"), QStringLiteral("12")); // 金额
    // Large values in range are taken; the total they would make with another line is not.
    DialogScript::reset();
    typeIntoCell(w, 1, M::Quantity, "TxtInputSL", QStringLiteral("9000000000000"));
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    // Quantity 9e12 + 12, amount 9e14 + 30, discount 6, receivable 9e14 + 24, grand total 9e14 +
    // 34, and the last is 13% of the grand total.
    EXPECT_EQ(w->totalsPane->texts(), QStringList({"2", "9000000000012", "900000000000030", "6", "900000000000024",
                                                   "900000000000034", "117000000000004"}));
    // 12 x 1e13 = 1.2e14 is in range for the line, but the amount total would be 9e14 + 1.2e14 =
    // 1.02e15.
    refused(0, M::Price, "TxtInputJG", QStringLiteral("10000000000000"), QStringLiteral("2.5")); // 合计
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));

    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 3);
    EXPECT_EQ(updates()[0].value("JINE"), "900000000000030");
    EXPECT_EQ(updates()[0].value("HEJI"), "900000000000034");
    EXPECT_EQ(updates()[2].value("JINE"), "900000000000000");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, PickedValuesOutsideTheCurrencysRangeLeaveTheOrderUnsavableUntilCorrected) {
    FrmGOHU_JH* w = openStored();
    servePicker({catalogueProduct("33", "白茶", "3", "0")});
    expectPicker([](frmGetXIMU* p) {
        pickQuantity(p, 0, "1e20"); // the picker's editor takes any number
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    ASSERT_EQ(w->ListView1->count(), 3);
    // 1e20 x 3 = 3e20, shown in full digits.
    EXPECT_EQ(w->ListView1->itemAt(2)->text(M::Amount), "300000000000000000000");
    // The sums are not wrapped: the pane shows them as the numbers they are.
    EXPECT_EQ(w->totalsPane->texts().mid(2, 4), QStringList({"300000000000000000000", "0", "300000000000000000000",
                                                              "300000000000000000000"}));
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    clickTool(w, "Save");
    clickTool(w, "Print");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存") << "打印 keeps the reason";
    // Another text put into the status bar gives way to the reason at the next recomputation.
    w->statusBar()->showMessage(QStringLiteral("其它"));
    // RecalcTotals puts the reason back over any other status message.
    w->RecalcTotals();
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");

    // Picked again with a quantity in range, the order can be saved.
    expectPicker([](frmGetXIMU* p) {
        pickQuantity(p, 0, "2");
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    ASSERT_EQ(w->ListView1->count(), 3);
    // Amount 30 + 100 + 2 x 3 = 136.
    EXPECT_EQ(w->totalsPane->texts().mid(2, 1), QStringList({"136"}));
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认") << "the reason gives way to the notice";
    acceptSave({"77", "501", "502", "503"});
    clickTool(w, "Save");
    EXPECT_EQ(updates().size(), 4);
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, AServiceLineWhoseNumberCellHoldsNoNumberIsNotReadAndNothingIsSentOrStored) {
    // The local copy keeps quantity, amount, discount, receivable, boxes and loose pieces as
    // numbers: "1,000" there once let the service take the order and then closed the window
    // with "网络锁定失败，操作无效". A number too large for a double is out of range instead.
    const QString OutOfRange = QStringLiteral("数值超出范围，本单不能保存");
    // The reply's cells: id, product id, name, code, shli, jige, jine, zhko, ynsh, baxi, ling, ...
    const struct {
        // Comma groups, a decimal comma and Chinese numerals are no number in any numeric cell.
        // 1e400 and -1e400 overflow a double and count as out of range instead.
        const char* what;
        int cell;
        const char* text;
        const QString& reason;
    } cases[] = {
        {"shli", 4, "1,000", LinesIncomplete},     {"jine", 6, "1,000", LinesIncomplete},
        {"ZHKO", 7, "0,8", LinesIncomplete},       {"ynsh", 8, "1,000", LinesIncomplete},
        {"BAXI", 9, "1,000", LinesIncomplete},     {"LING", 10, "1,000", LinesIncomplete},
        {"shli in words", 4, "十二", LinesIncomplete}, {"shli too large", 4, "1e400", OutOfRange},
        {"jine too large", 6, "-1e400", OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList line = {"501", "31", " 普洱 ", "P-31", "12", "2.5", "30", "0.8", "24", "2", "2", "九折", "5",
                            "NO-31", "茶叶"};
        line[c.cell] = QString::fromUtf8(c.text);
        // A single line, with one cell changed.
        FrmGOHU_JH* w = openWithServedLine(line);
        EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), c.reason);
        w->header->CheckJHHS->click();
        ASSERT_TRUE(w->isModified());
        clickTool(w, "Save");
        // Yes must leave the window open, since no save happens.
        DialogScript::expect(Dialogs::Yes);
        const QPointer<FrmGOHU_JH> alive(w);
        WindowRegistry::frameOf(w)->close();
        settle();
        ASSERT_TRUE(alive) << "Yes on closing cannot save it either";
        EXPECT_EQ(w->statusBar()->currentMessage(), c.reason);
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOKU")).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM GOHU")).isEmpty());
        EXPECT_FALSE(DialogScript::shownTexts().contains(QStringLiteral("网络锁定失败，操作无效")));
        DialogScript::expect(Dialogs::No);
        WindowRegistry::frameOf(w)->close();
        settle();
        EXPECT_FALSE(alive);
    }
}

TEST_F(PurchaseOrderTest, AnOrderAlreadyOutOfRangeStillRefusesAnEditThatTakesItsLineOutOfRange) {
    FrmGOHU_JH* w = openStored();
    // A line as the picker fills it, of quantity 1e20.
    w->ListView1->addLine(QString(), lineTexts(QStringLiteral("白茶"), QStringLiteral("1e20"), QStringLiteral("3"),
                                               QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("33")));
    w->RecalcTotals();
    ASSERT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    // Line 0: quantity 12, price 2.5, discount 0.8. Each value is in range; the line's amount
    // (12 x 1e14) or receivable (30 x -1e14) is not.
    const struct {
        int column;
        const char* editorName;
        const char* text;
        const char* back;
    } cases[] = {
        {M::Price, "TxtInputJG", "100000000000000", "2.5"},
        {M::Discount, "TxtInputZK", "-100000000000000", "0.8"},
        {M::Quantity, "TxtInputSL", "1e400", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        typeIntoCell(w, 0, c.column, c.editorName, QString::fromUtf8(c.text));
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数值超出范围"}));
        QLineEdit* e = editor(w, c.editorName);
        EXPECT_TRUE(e->hasFocus());
        e->setText(QString::fromUtf8(c.back));
        w->header->txtFields->box(1)->setFocus();
        EXPECT_FALSE(e->isVisible());
        // The refused value never reaches the cell; putting the old value back closes the editor.
        EXPECT_EQ(w->ListView1->itemAt(0)->text(c.column), c.back);
    }
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Amount), "30");
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Receivable), "24");
    // An edit that keeps the line in range is taken while the order stays out of it.
    DialogScript::reset();
    typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("3"));
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    // 12 x 3 = 36, taken although the order as a whole stays out of range.
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Amount), "36");
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
}

TEST_F(PurchaseOrderTest, TheQuantityTotalIsKeptInTheCurrencysRange) {
    FrmGOHU_JH* w = openStored();
    // Priced 0, the lines' amounts stay 0 whatever their quantities.
    typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("0"));
    typeIntoCell(w, 1, M::Price, "TxtInputJG", QStringLiteral("0"));
    DialogScript::reset();
    // A price of 0 keeps the amount 0, so only the quantity total can leave the range.
    typeIntoCell(w, 0, M::Quantity, "TxtInputSL", QStringLiteral("900000000000000"));
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(w->totalsPane->text(1), "900000000000001");
    // A second such quantity makes a 数量 of 1.8e15.
    DialogScript::expect(Dialogs::Ok);
    typeIntoCell(w, 1, M::Quantity, "TxtInputSL", QStringLiteral("900000000000000"));
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数值超出范围"}));
    QLineEdit* e = editor(w, "TxtInputSL");
    EXPECT_TRUE(e->hasFocus());
    e->setText(QStringLiteral("2"));
    w->header->txtFields->box(1)->setFocus();
    // 900000000000000 + 2.
    EXPECT_EQ(w->totalsPane->text(1), "900000000000002");
    EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 3);
    EXPECT_EQ(updates()[0].value("SHLI"), "900000000000002");
}

TEST_F(PurchaseOrderTest, APickedPriceTooLargeForADoubleLeavesTheOrderOutOfRangeNotAtZero) {
    FrmGOHU_JH* w = openStored();
    // 1e400 overflows a double as a price. It must count as out of range, not as 0.
    servePicker({catalogueProduct("33", "白茶", "1e400", "0")});
    expectPicker([](frmGetXIMU* p) {
        pickQuantity(p, 0, "2");
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    ASSERT_EQ(w->ListView1->count(), 3);
    EXPECT_FALSE(w->toolbar()->isEnabled("Save"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "数值超出范围，本单不能保存");
    clickTool(w, "Save");
    EXPECT_TRUE(updates().isEmpty());
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(w)->close();
    settle();
}

TEST_F(PurchaseOrderTest, ServedOtherChargesThatAreNoNumberKeepTheOrderUnsaved) {
    // The supplier's other charges as the service stores them: the customer's grand total and
    // tax would leave them out (or count "12元" as 12) and be sent so.
    for (const char* text : {"１２", "12元", "1,000", "十二"}) {
        SCOPED_TRACE(text);
        serveStoredOrder();
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄",
                                 QString::fromUtf8(text), "2002/3/6", "False", "False", "False", "False", "快件"}});
        service.clearRequests();
        DialogScript::reset();
        App::Selection.SelGohuId = 77;
        FrmGOHU_JH* w = open();
        // Shown as it was served.
        EXPECT_EQ(w->header->txtFields->text(4), QString::fromUtf8(text));
        EXPECT_EQ(w->totalsPane->text(5), "124") << "no number counts nothing";
        w->header->CheckJHHS->click();
        // The other charges are the supplier's to correct: the status bar says so.
        expectNoPathSaves(w, QStringLiteral("其它费用不是数值，本单不能保存，请供商修改"));
        DialogScript::expect(Dialogs::No);
        WindowRegistry::frameOf(w)->close();
        settle();
    }
    // Blank other charges count 0 and the order saves.
    serveStoredOrder();
    // Cell 7 left empty.
    service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                           {{"77", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄", "", "2002/3/6",
                             "False", "False", "False", "False", "快件"}});
    service.clearRequests();
    FrmGOHU_JH* w = open();
    w->header->CheckJHHS->click();
    acceptSave({"77", "501", "502"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 3);
    // The grand total is 124, the receivable, with other charges 0.
    EXPECT_EQ(updates()[0].value("HEJI"), "124");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
}

TEST_F(PurchaseOrderTest, TheDocumentPrintsEachCodeWholeOrCutWithAMarkAfterItsDigits) {
    // Codes of a series once all printed as their letters ("BH"), every line the same value.
    const QString longCode = QStringLiteral("BH2026000125-000000000000000000000001");
    // longCode is too long to be drawn whole in its column, as the checks below show.
    serveStoredOrder();
    service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                           {{"501", "31", "普洱", "BH2026000123", "12", "2.5", "30", "0.8", "24", "2", "2", "九折", "5",
                             "NO-31", "茶叶"},
                            {"502", "32", "龙井", "BH2026000124", "1", "100", "100", "1", "100", "0", "0", "", "0",
                             "NO-32", "绿茶"},
                            {"503", "33", "白茶", longCode, "3", "10", "30", "1", "30", "0", "0", "", "0", "NO-33",
                             "白茶"}});
    App::Selection.SelGohuId = 77;
    FrmGOHU_JH* w = open();
    ASSERT_EQ(w->ListView1->count(), 3);
    w->header->CheckJHHS->click();
    acceptSave({"77", "501", "502", "503"});
    const QString text = printFrom(w);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(updates().size(), 4) << "saved before printing";

    // The layout gives each field's area; DrawnWords reads the words drawn in the PDF that
    // printFrom wrote.
    const rptGOHU layout;
    const DrawnWords drawn(printDir.filePath(QStringLiteral("order.pdf")));
    drawn.expectInsideTheLayout(layout);
    using K = Report::SectionKind;
    using S = DrawnWords::Shown;
    // Each line its own code, on its own line: whole (drawn smaller where needed), or cut after
    // its first digits with "…".
    drawn.expectSection(layout, K::Detail, 0, {{"txtLXIMU_BH", "BH2026000123"}, {"txtLXIMU", "普洱"}});
    drawn.expectSection(layout, K::Detail, 0, {{"txtLXIMU_BH", "BH2026000124"}, {"txtLXIMU", "龙井"}});
    drawn.expectSection(layout, K::Detail, 0, {{"txtLXIMU_BH", longCode, S::Cut}, {"txtLXIMU", "白茶"}});
    // The horizontal span of the code field in the detail section. Only words inside it that start
    // with BH count as codes.
    const QPair<double, double> codes = DrawnWords::span(layout, K::Detail, QStringLiteral("txtLXIMU_BH"));
    QStringList shown;
    for (const DrawnWords::Word& word : drawn.all()) {
        if (!DrawnWords::within(word, codes) || !word.text.startsWith(QStringLiteral("BH"))) continue;
        shown << word.text;
        // The two short codes are drawn whole. Any other code word must be the long code cut short
        // and ended with FittedText::Ellipsis.
        if (word.text == QStringLiteral("BH2026000123") || word.text == QStringLiteral("BH2026000124")) continue;
        ASSERT_TRUE(word.text.endsWith(FittedText::Ellipsis)) << word.text.toStdString();
        EXPECT_TRUE(longCode.startsWith(word.text.chopped(1)));
        EXPECT_TRUE(word.text.startsWith(QStringLiteral("BH2026000"))) << "the cut after its first digits";
    }
    // Three codes, all different.
    EXPECT_EQ(shown.size(), 3) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3) << "each line shows its own code";
}

TEST_F(PurchaseOrderTest, BlankPricesAndPiecesPerBoxAreSavedAsTheZeroTheyCountForToAServiceThatTakesOnlyNumbers) {
    // A service that takes only numbers there once refused the line sent with JIGE "" or GESH ""
    // after it had stored the header (金额 beside lines that did not add up to it).
    const QString mismatch = QStringLiteral("<html><body>Microsoft VBScript 运行时错误 '800a000d' 类型不匹配</body></html>");
    for (const char* field : {"JIGE", "GESH"}) service.replyWithStatusWhen(UpdatePage, field, "", 500, mismatch);
    service.replyTableWhen(UpdatePage, "stable", "gohu", {{"950"}});
    service.replyTableWhen(UpdatePage, "XIMU_ID", "41", {{"951"}});
    service.replyTableWhen(UpdatePage, "XIMU_ID", "42", {{"952"}});

    FrmGOHU_JH* w = openNewWithLines(0);
    servePicker({catalogueProduct("41", "散茶", QString(), "5"), catalogueProduct("42", "红茶", "10", QString())});
    expectPicker([](frmGetXIMU* p) {
        // Quantity 12 for both rows.
        pickQuantity(p, 0, "12");
        pickQuantity(p, 1, "12");
        QTest::mouseClick(p->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // 散茶: price 0, amount 0, discount 1, receivable 0, and 12 pieces at 5 a box make 2 boxes and 2
    // loose.
    ASSERT_EQ(w->ListView1->count(), 2);
    // What the window counts stands in the cells.
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(0)).mid(M::Quantity, 7),
              QStringList({"12", "0", "0", "1", "0", "2", "2"}));
    EXPECT_EQ(w->ListView1->itemAt(1)->text(M::PiecesPerBox), "0");
    // 红茶: no pieces per box counts as 0, so 0 boxes and 0 loose; 12 x 10 = 120.
    EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(1)).mid(M::Quantity, 7),
              QStringList({"12", "10", "120", "1", "120", "0", "0"}));
    EXPECT_EQ(w->totalsPane->text(2), "120");

    // No acceptSave here: the conditional replies set above answer each request.
    clickTool(w, "Save");
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 3);
    EXPECT_EQ(ups[1].value("JIGE"), "0");
    EXPECT_EQ(ups[1].value("GESH"), "5");
    EXPECT_EQ(ups[2].value("JIGE"), "10");
    EXPECT_EQ(ups[2].value("GESH"), "0");
    EXPECT_EQ(ups[0].value("JINE"), "120");
    // The stored lines say 0, and the stored header's 金额 is the sum of its stored lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT XIMU, jige, GESH, jine FROM GOKU ORDER BY XIMU_ID")),
              QList<QVariantList>({{"散茶", 0.0, 5.0, 0.0}, {"红茶", 10.0, 0.0, 120.0}}));
    // The stored header's amount equals the sum of its stored lines, 0 + 120.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.jine, (SELECT sum(jine) FROM GOKU) FROM GOHU AS h")),
              QList<QVariantList>({{120.0, 120.0}}));
}

TEST_F(PurchaseOrderTest, AServedBlankPriceOrPiecesPerBoxOpensAsTheZeroItCountsForAndIsSavedSo) {
    // The price (cell 5) and the pieces per box (cell 12) are empty.
    QStringList line = {"501", "31", "普洱", "P-31", "12", "", "0", "1", "0", "0", "0", "九折", "", "NO-31", "茶叶"};
    FrmGOHU_JH* w = openWithServedLine(line);
    ASSERT_EQ(w->ListView1->count(), 1);
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::Price), "0");
    EXPECT_EQ(w->ListView1->itemAt(0)->text(M::PiecesPerBox), "0");
    // Showing them as 0 does not count as a change.
    EXPECT_FALSE(w->isModified());
    w->header->CheckJHHS->click();
    acceptSave({"77", "501"});
    clickTool(w, "Save");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("JIGE"), "0");
    EXPECT_EQ(updates()[1].value("GESH"), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT jige, GESH FROM GOKU")), QList<QVariantList>({{0.0, 0.0}}));
}

TEST_F(PurchaseOrderTest, AConfirmedOrderWhosePriceIsNoNumberOpensThePriceEditorToTheCustomerUntilANumber) {
    // With 供商确认 ticked every in-place editor stayed closed, and the supplier has no price
    // editor: neither side could ever save the order.
    for (const char* price : {"12元", "1,000"}) {
        SCOPED_TRACE(price);
        // xshs True (cell 10): the supplier has confirmed.
        service.replyTableWhen(FieldsPage, "STABLE", "GOHU",
                               {{"77", "G2002305-1", "2002-03-05", "88", "云南茶厂", "4711", "绿叶茶庄", "10",
                                 "2002/3/6", "False", "True", "False", "False", "快件"}});
        service.replyTableWhen(FieldsPage, "STABLE", "GOKU",
                               {{"501", "31", "普洱", "P-31", "12", QString::fromUtf8(price), "", "0.8", "", "2", "2",
                                 "九折", "5", "NO-31", "茶叶"},
                                {"502", "32", "龙井", "L-32", "1", "100", "100", "1", "100", "0", "0", "", "0", "NO-32",
                                 "绿茶"}});
        service.clearRequests();
        App::Selection.SelGohuId = 77;
        FrmGOHU_JH* w = open();
        ASSERT_TRUE(w->header->CheckXSHS->isChecked());
        EXPECT_EQ(w->statusBar()->currentMessage(), TradeOrderEditor::PriceNoNumber(QStringLiteral("普洱")));
        // The other cells and the other line stay locked; the price that is no number opens.
        for (const auto& [row, column, name] : {std::tuple{0, int(M::Quantity), "TxtInputSL"},
                                                std::tuple{0, int(M::Discount), "TxtInputZK"},
                                                std::tuple{1, int(M::Price), "TxtInputJG"}}) {
            click(w, row, column);
            EXPECT_FALSE(editor(w, name)->isVisible()) << row << " " << name;
        }
        typeIntoCell(w, 0, M::Price, "TxtInputJG", QStringLiteral("1000"));
        // 12 x 1000 = 12000, x 0.8 = 9600.
        EXPECT_EQ(w->ListView1->texts(w->ListView1->itemAt(0)).mid(M::Quantity, 5),
                  QStringList({"12", "1000", "12000", "0.8", "9600"}));
        // A number now: the confirmation locks the price again.
        click(w, 0, M::Price);
        EXPECT_FALSE(editor(w, "TxtInputJG")->isVisible());
        EXPECT_TRUE(w->toolbar()->isEnabled("Save"));
        EXPECT_EQ(w->statusBar()->currentMessage(), "请务必用传统方式加以最终确认");

        // Ticking goods received modifies the order, so it can be saved.
        w->header->CheckSH->click();
        acceptSave({"77", "501", "502"});
        clickTool(w, "Save");
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 3);
        EXPECT_EQ(ups[0].value("SH"), "1");
        EXPECT_EQ(ups[1].value("JIGE"), "1000");
        // The stored header's totals are those of its lines.
        EXPECT_EQ(ups[0].value("JINE"), "12100");
        EXPECT_EQ(ups[0].value("YNSH"), "9700");
        EXPECT_EQ(rows(QStringLiteral("SELECT h.jine, h.ynsh, (SELECT sum(jine) FROM GOKU), (SELECT sum(ynsh) FROM GOKU) "
                                      "FROM GOHU AS h")),
                  QList<QVariantList>({{12100.0, 9700.0, 12100.0, 9700.0}}));
        WindowRegistry::unloadAll();
        settle();
        GetData().DBExec(QStringLiteral("DELETE FROM GOKU"));
        GetData().DBExec(QStringLiteral("DELETE FROM GOHU"));
    }
}
