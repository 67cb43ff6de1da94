// The product picker driven as the buyer drives it: paging, the order's products ticked, the
// in-place editors, the search, the sort and the picker kept loaded between two showings.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "editor/EditorToolbar.h"
#include "editor/PickInto.h"
#include "orders/frmGetXIMU.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Modal.h"
#include "platform/Twips.h"
#include "catalogue/PickerPictures.h"

#include "MdiAreaTest.h"
#include "NextPageButton.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
using P = XimuPickRow;
const QString CountPage = QStringLiteral("/link/select_page.asp");
const QString PagePage = QStringLiteral("/link/select_onepage.asp");
// The picker's box texts, compared exactly with DialogScript::shownTexts(). NotNumeric is for a
// quantity or price that is no number, NotDiscount for a discount that is no number or above 1,
// NoMatch for a search that finds nothing.
const QString NotNumeric = QStringLiteral("必须是数值,请重新输入");
const QString NotDiscount = QStringLiteral("必须是数值，并且不大于1，请重新输入");
const QString NoMatch = QStringLiteral("没有匹配的条目");

// A product row as "select_onepage.asp" answers it: id, name, category, price, discount note,
// pieces per box, code, number.
QStringList product(int id, const QString& name) {
    // Category, price, discount note and pieces are the same for every product; only id, name,
    // code and number differ. Rows are therefore told apart by their key "<id> ID" or by their
    // name. The picker orders these cells into its own columns: rows()[1].texts puts the name
    // first and adds a quantity of 0 and a discount of 1.
    return {QString::number(id), name, QStringLiteral("茶叶"), QStringLiteral("12.5"), QStringLiteral("九折"),
            QStringLiteral("10"), QStringLiteral("BH%1").arg(id), QStringLiteral("NO%1").arg(id)};
}

class ProductPickerTest : public MdiAreaTest {
protected:
    void SetUp() override {
        MdiAreaTest::SetUp();
        // The settings the requests are built from: the service's URL and link path, the supplier
        // 88 that STOTHER names as "qiye_id=88", and a page size of 20 that is sent as STPAGESIZE.
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Selection.SelQiyeId = 88;
        App::Settings.ListPageSize = 20;
    }
    void TearDown() override {
        // Windows are unloaded before the shared App state is reset and before the base class
        // takes the area down, so the next test's WindowRegistry finds no picker left from this
        // one.
        WindowRegistry::unloadAll();
        App::resetState();
        MdiAreaTest::TearDown();
    }

    // The picker loaded on a supplier with `pages` pages whose first page holds `rows`.
    frmGetXIMU* load(int pages, const QList<QStringList>& rows) {
        // The count page answers every request with `pages`. The page page answers `rows` only
        // when STPAGE is 1, so a test that reads further pages adds its own replyTableWhen for
        // them. Loading sends both requests but does not show the picker.
        service.replyTable(CountPage, {{QString::number(pages)}});
        service.replyTableWhen(PagePage, "STPAGE", "1", rows);
        return WindowRegistry::load<frmGetXIMU>(pickerOwner());
    }
    // Shows the picker modally with `tag`; the step acts on it as the user.
    void show(frmGetXIMU* picker, const QString& tag, const std::function<void(frmGetXIMU*)>& act) {
        // The tag lists the order's product ids between commas, as ",12,7,". It decides which rows
        // are ticked when the picker shows; a tag of "," names none.
        picker->setTag(tag);
        // ModalScript runs the step once the picker's modal loop is running. Each step here ends
        // with a click that hides or closes the picker, which lets Modal::exec return.
        ModalScript::expect([act](QDialog* d) {
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            activate(d);
            act(static_cast<frmGetXIMU*>(d));
        });
        Modal::exec(picker);
    }
    // Makes a window the active one, as a window of its own (not through its owner).
    static void activate(QWidget* w) {
        w->activateWindow();
        // Activation reaches the window asynchronously, so the helper waits until QApplication
        // reports the window active rather than checking at once.
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
    }
    static QStringList names(frmGetXIMU* p) {
        QStringList out;
        // The name column (0) of every row, in the list's current order, so sorting and appending
        // can be compared as lists.
        for (int i = 0; i < p->ListView1->count(); ++i) out << p->ListView1->itemAt(i)->text(0);
        return out;
    }
    static QStringList ticked(frmGetXIMU* p) {
        QStringList out;
        // Only the names of checked rows, in list order; an unchecked row is left out, not marked.
        for (int i = 0; i < p->ListView1->count(); ++i)
            if (p->ListView1->isChecked(p->ListView1->itemAt(i))) out << p->ListView1->itemAt(i)->text(0);
        return out;
    }
    static QPoint cellPoint(frmGetXIMU* p, int row, int column) {
        QTreeWidgetItem* item = p->ListView1->itemAt(row);
        // The centre of the cell's visual rect is in viewport coordinates, which is what a mouse
        // click on the viewport takes.
        return p->ListView1->visualRect(p->ListView1->indexFromItem(item, column)).center();
    }
    static void click(frmGetXIMU* p, int row, int column) {
        QTest::mouseClick(p->ListView1->viewport(), Qt::LeftButton, {}, cellPoint(p, row, column));
    }
    static QLineEdit* editor(frmGetXIMU* p, const char* name) { return p->findChild<QLineEdit*>(name); }
    // Types into a cell's editor and moves the focus on to the search box.
    static void typeIntoCell(frmGetXIMU* p, int row, int column, const char* name, const QString& text) {
        // A click on a quantity, price or discount cell opens that column's QLineEdit over it. If
        // none opens, the ASSERT returns from this helper only, and the test goes on with the
        // failure recorded.
        click(p, row, column);
        QLineEdit* e = editor(p, name);
        ASSERT_TRUE(e->isVisible()) << name;
        // The cell's text is selected first so that the keys replace it. An empty `text` is typed
        // as Delete, which clears the selection. Moving the focus to Text1 afterwards is what
        // closes the editor and writes or refuses the text.
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, text);
        p->Text1->setFocus();
    }
    static void search(frmGetXIMU* p, const QString& text) {
        // Text1 is the search box and command1 (搜索) runs the search. Each search starts from the
        // row after the selected one.
        p->Text1->setText(text);
        QTest::mouseClick(p->command1, Qt::LeftButton);
    }
    static QString selected(frmGetXIMU* p) {
        const auto rows = p->ListView1->selectedItems();
        // "(none)" is a marker that no product name here uses, so an empty selection can be
        // compared as a string.
        return rows.isEmpty() ? QStringLiteral("(none)") : rows.first()->text(0);
    }

    StandInService service;
};
} // namespace

TEST_F(ProductPickerTest, LoadingListsTheSuppliersPublishedProductsOfPageOne) {
    frmGetXIMU* p = load(1, {product(7, "普洱"), product(12, "龙井")});
    EXPECT_EQ(p->windowTitle(), "选择商品");
    EXPECT_FALSE(p->isVisible());
    // The designed client size in twips divided by 15 in integer arithmetic: 9600/15 = 640 and
    // 6915/15 = 461 pixels.
    EXPECT_EQ(p->client()->size(), QSize(9600 / 15, 6915 / 15));
    // The frame has no close, minimise or maximise buttons, so the picker is left only through its
    // own buttons.
    EXPECT_FALSE(p->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, CountPage);
    // The count request carries only table, condition and page size. The page request adds the
    // field list, the page number and the sort order. Names are compared in order, so adding or
    // moving a parameter fails these checks.
    EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STOTHER", "STPAGESIZE"}));
    EXPECT_EQ(requests[0].value("STABLE"), "XIMU");
    EXPECT_EQ(requests[0].value("STOTHER"), "noth=true and qiye_id=88");
    EXPECT_EQ(requests[0].value("STPAGESIZE"), "20");
    EXPECT_EQ(requests[1].path, PagePage);
    EXPECT_EQ(requests[1].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STPAGE", "STPAGESIZE", "STORDER"}));
    // The field list ends with a comma, and it names one field for each cell of the row helper
    // above.
    EXPECT_EQ(requests[1].value("STRDATA"), "id,ximu,lebi,jigex,zhko,gesh,ximu_bh,ximu_no,");
    EXPECT_EQ(requests[1].value("STOTHER"), "noth=true and qiye_id=88");
    EXPECT_EQ(requests[1].value("STPAGE"), "1");
    EXPECT_EQ(requests[1].value("STORDER"), "NOTH,ID");

    QStringList columns;
    for (int i = 0; i < p->ListView1->columnCount(); ++i)
        columns << p->ListView1->headerItem()->text(i) + QLatin1Char(' ') +
                       QString::number(p->ListView1->isColumnHidden(i) ? 0 : p->ListView1->columnWidth(i));
    // A hidden column is written as width 0, so the pieces-per-box column, designed at 0, passes
    // whether it is hidden or zero wide. Every other width must equal its design converted by
    // Twips::pixels.
    QStringList expected;
    const QList<QPair<const char*, int>> designed = {{"书名", 3600}, {"类别", 1400}, {"数量", 1000},
                                                     {"价格", 1000}, {"折扣", 1000}, {"折扣说明", 2000},
                                                     {"个数", 0},    {"编号", 1500}, {"书号", 1500}};
    for (const auto& [caption, twips] : designed)
        expected << QString::fromUtf8(caption) + QLatin1Char(' ') + QString::number(Twips::pixels(twips));
    EXPECT_EQ(columns, expected);
    ASSERT_EQ(p->ListView1->count(), 2);
    QTreeWidgetItem* row = p->ListView1->itemAt(1);
    // The row keeps its product id as the key "12 ID", the page it came from as its tag ("1"), and
    // the picture key "Ximu".
    EXPECT_EQ(KeyedItems::key(row), "12 ID");
    EXPECT_EQ(KeyedItems::tag(row), "1");
    EXPECT_EQ(PickerPictures::pictureKey(row), "Ximu");
    EXPECT_FALSE(p->ListView1->isChecked(row));
    const auto rows = p->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].key, "12 ID");
    // The columns run name, category, quantity, price, discount, discount note, pieces, code and
    // number. The quantity starts at 0 and the discount at 1; the service's price and note are
    // kept as they were sent.
    EXPECT_EQ(rows[1].texts, QStringList({"龙井", "茶叶", "0", "12.5", "1", "九折", "10", "BH12", "NO12"}));
    EXPECT_FALSE(p->confirmed());
    // isVisibleTo(p) asks whether the button would show together with the picker, which is still
    // hidden at this point.
    EXPECT_FALSE(p->moreButton()->isVisibleTo(p)) << "one page: no more button";

    // The step checks the captions before anything is clicked; the tag "," ticks nothing.
    show(p, ",", [](frmGetXIMU* shown) {
        EXPECT_FALSE(shown->CheckOK->isVisible());
        EXPECT_EQ(shown->Toolbar1->button("Exit")->text(), "退出");
        EXPECT_EQ(shown->commandC->text(), "确认[&Q]");
        EXPECT_EQ(shown->commandT->text(), "取消[&E]");
        EXPECT_EQ(shown->command1->text(), "搜索");
        QTest::mouseClick(shown->commandC, Qt::LeftButton);
    });
    // 确认 sets confirmed() and hides the picker instead of deleting it.
    EXPECT_TRUE(p->confirmed());
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(WindowRegistry::find<frmGetXIMU>(), p) << "确认 hides the picker; it stays loaded";
}

TEST_F(ProductPickerTest, TheMoreButtonAppendsPageAfterPageAndHidesAtTheClickAfterTheLast) {
    // 45 products at 20 a page.
    frmGetXIMU* p = load(3, {product(1, "第一页")});
    // Pages 2 and 3 answer only requests carrying their own STPAGE. Each click of the more button
    // asks for the next page and appends its rows below the others.
    service.replyTableWhen(PagePage, "STPAGE", "2", {product(2, "第二页")});
    service.replyTableWhen(PagePage, "STPAGE", "3", {product(3, "第三页")});
    show(p, ",", [this](frmGetXIMU* shown) {
        QToolButton* more = shown->moreButton();
        EXPECT_EQ(more->objectName(), "Command2");
        ASSERT_TRUE(more->isVisible());
        // The tool tip gives the pages read against the page count as a percentage: 1 of 3 shows
        // 33%, 2 of 3 shows 66%, 3 of 3 shows 100%.
        EXPECT_EQ(more->toolTip(), "33%");
        EXPECT_TRUE(inListCorner(shown->ListView1, more));
        QTest::mouseClick(more, Qt::LeftButton);
        EXPECT_EQ(more->toolTip(), "66%");
        QTest::mouseClick(more, Qt::LeftButton);
        EXPECT_EQ(more->toolTip(), "100%");
        // At 100% the button still shows. Only the click after the last page hides it, and that
        // click sends nothing.
        EXPECT_TRUE(more->isVisible());
        const int before = service.requests().size();
        QTest::mouseClick(more, Qt::LeftButton);
        EXPECT_FALSE(more->isVisible());
        EXPECT_EQ(service.requests().size(), before) << "no request after the last page";
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
    EXPECT_EQ(names(p), QStringList({"第一页", "第二页", "第三页"}));
    QStringList tags;
    // Each appended row is tagged with the page it came from: 1, 2 and 3.
    for (int i = 0; i < 3; ++i) tags << KeyedItems::tag(p->ListView1->itemAt(i));
    EXPECT_EQ(tags, QStringList({"1", "2", "3"}));
    QStringList pages;
    for (const auto& r : service.requestsTo(PagePage)) pages << r.value("STPAGE");
    EXPECT_EQ(pages, QStringList({"1", "2", "3"}));
}

// A count or a first page that was not read at the opening is told in a box; the more button
// shows all the same, and each click asks for what is missing first: no page is skipped.
TEST_F(ProductPickerTest, ACountOrFirstPageNotReadIsToldAndTheMoreButtonAsksForItAgain) {
    struct Case {
        const char* name;
        QString refused; // the page refused at the opening and at the first click
        QString told;
        int count;               // the page count after the opening
        QStringList names;       // the rows after the opening
        QStringList pagesAsked;  // STPAGE of every page request, until both pages are in
        int countsAsked;
    };
    const QString why = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    // Trace of "no count": the count is asked at the opening (refused), at the first click
    // (refused) and at the served click, which makes 3; page 1 came at the opening and page 2 with
    // the served click. Trace of "no first page": page 1 is asked at the opening, at the refused
    // click and at the first served click, then page 2 at the next click; the count is asked once.
    const QList<Case> cases = {
        {"no count", CountPage, "列表的页数没有读到：" + why, 0, {"第一页"}, {"1", "2"}, 3},
        {"no first page", PagePage, "列表第1页没有读到：" + why, 2, {}, {"1", "1", "1", "2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no picker loaded, no scripted boxes and no recorded requests, so
        // the counts belong to this case only.
        WindowRegistry::unloadAll();
        DialogScript::reset();
        service.clearRequests();
        // A plain replyTable answers any page request with no rows. The replyTableWhen lines give
        // pages 1 and 2 their own rows. refuse() then makes the chosen page fail until a test
        // serves it again.
        service.replyTable(CountPage, {{"2"}});
        service.replyTable(PagePage, {});
        service.replyTableWhen(PagePage, "STPAGE", "1", {product(1, "第一页")});
        service.replyTableWhen(PagePage, "STPAGE", "2", {product(2, "第二页")});
        service.refuse(c.refused);
        DialogScript::expect(Dialogs::Ok);
        frmGetXIMU* p = WindowRegistry::load<frmGetXIMU>(pickerOwner());
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
        // A refused count leaves pageCount() at 0, yet page 1 is still read. A refused page 1
        // leaves the count at 2 and the list empty.
        EXPECT_EQ(p->pageCount(), c.count);
        EXPECT_EQ(names(p), c.names);
        show(p, ",", [&](frmGetXIMU* shown) {
            QToolButton* more = shown->moreButton();
            // The button shows even with a page count of 0, so what is missing can still be asked
            // for.
            ASSERT_TRUE(more->isVisible());
            // Still refused: told again, and the list stays as it is.
            DialogScript::expect(Dialogs::Ok);
            QTest::mouseClick(more, Qt::LeftButton);
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told, c.told}));
            EXPECT_EQ(names(shown), c.names);
            EXPECT_TRUE(more->isVisible());
            // Served: the clicks bring what was missing, then the next page.
            if (c.refused == CountPage) service.replyTable(CountPage, {{"2"}});
            else service.replyTable(PagePage, {});
            // "no count" gets the count and page 2 from one click. "no first page" needs one click
            // for page 1 and a second for page 2. The loop stops as soon as both rows are in, so
            // no extra request changes the counts checked after the step.
            for (int i = 0; i < 2 && names(shown).size() < 2; ++i) QTest::mouseClick(more, Qt::LeftButton);
            EXPECT_EQ(names(shown), QStringList({"第一页", "第二页"}));
            EXPECT_EQ(more->toolTip(), "100%");
            // Still only the two refusals: clicks that are served show no box.
            EXPECT_EQ(DialogScript::shownTexts().size(), 2);
            QTest::mouseClick(shown->commandT, Qt::LeftButton);
        });
        QStringList pages, tags;
        for (const auto& r : service.requestsTo(PagePage)) pages << r.value("STPAGE");
        EXPECT_EQ(pages, c.pagesAsked);
        EXPECT_EQ(service.requestsTo(CountPage).size(), c.countsAsked);
        for (int i = 0; i < p->ListView1->count(); ++i) tags << KeyedItems::tag(p->ListView1->itemAt(i));
        EXPECT_EQ(tags, QStringList({"1", "2"}));
    }
}

TEST_F(ProductPickerTest, TheOrdersProductsAreTickedAtEachShowingAndTicksAreOnlyAdded) {
    frmGetXIMU* p = load(2, {product(1, "一"), product(7, "七"), product(12, "十二")});
    service.replyTableWhen(PagePage, "STPAGE", "2", {product(70, "七十")});
    // The tag names 12, 7 and 70. Product 70 is on page 2, which is not loaded yet.
    show(p, ",12,7,70,", [this](frmGetXIMU* shown) {
        // 1 stands in the tag only inside 12.
        EXPECT_EQ(ticked(shown), QStringList({"七", "十二"}));
        QTest::mouseClick(shown->moreButton(), Qt::LeftButton);
        EXPECT_EQ(ticked(shown), QStringList({"七", "十二"})) << "an appended row waits for the next showing";
        // A quantity of 0 clears the tick of a product of the order; another ticks a row.
        typeIntoCell(shown, 2, P::Quantity, "TxtInputSL", "0");
        typeIntoCell(shown, 0, P::Quantity, "TxtInputSL", "3");
        EXPECT_EQ(ticked(shown), QStringList({"一", "七"}));
        // Another window active and then the picker again: no new showing, no tick.
        activate(&area);
        activate(shown);
        EXPECT_EQ(ticked(shown), QStringList({"一", "七"}));
        QTest::mouseClick(shown->commandC, Qt::LeftButton);
    });
    // Shown again: the tag ticks its products again.
    show(p, ",12,7,70,", [](frmGetXIMU* shown) {
        // This showing ticks every row the tag names, now including 70. The tick on 十二, cleared by
        // its quantity 0, comes back because 12 is in the tag. The tick that quantity 3 gave 一
        // stays.
        EXPECT_EQ(ticked(shown), QStringList({"一", "七", "十二", "七十"}));
        QTest::mouseClick(shown->commandC, Qt::LeftButton);
    });
    // A later showing with a tag that no longer holds 7 keeps its tick.
    show(p, ",", [](frmGetXIMU* shown) {
        EXPECT_EQ(ticked(shown), QStringList({"一", "七", "十二", "七十"}));
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, ATickClearedStaysClearedWhenThePickersOwnMessageBoxGoes) {
    frmGetXIMU* p = load(1, {product(1, "一"), product(2, "二")});
    QStringList boxes;
    show(p, ",1,2,", [&](frmGetXIMU* shown) {
        EXPECT_EQ(ticked(shown), QStringList({"一", "二"}));
        typeIntoCell(shown, 0, P::Quantity, "TxtInputSL", "0");
        EXPECT_EQ(ticked(shown), QStringList({"二"}));
        // The refusal's box is a window of its own: it takes the activation from the picker,
        // which gets it back when the box is answered.
        Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
            boxes << box.text;
            QMessageBox real(QMessageBox::NoIcon, QString(), box.text, QMessageBox::Ok, shown);
            real.show();
            activate(&real);
            real.close();
            activate(shown);
            return int(Dialogs::Ok);
        });
        // The price "abc" is refused with NotNumeric when the focus moves on. The presenter then
        // takes the activation away from the picker and gives it back. That return must not count
        // as a new showing, which would tick 一 again from the tag.
        typeIntoCell(shown, 1, P::Price, "TxtInputJG", "abc");
        DialogScript::install();
        EXPECT_EQ(boxes, QStringList({NotNumeric}));
        EXPECT_EQ(ticked(shown), QStringList({"二"}));
        // Mended and written; the tick stays cleared up to 确认.
        editor(shown, "TxtInputJG")->setText("5");
        shown->Text1->setFocus();
        EXPECT_EQ(ticked(shown), QStringList({"二"}));
        QTest::mouseClick(shown->commandC, Qt::LeftButton);
    });
    // The rows keep the written values even though the tick of 一 stayed cleared; its quantity is
    // 0.
    EXPECT_EQ(p->rows()[0].texts[P::Quantity], "0");
    EXPECT_EQ(p->rows()[1].texts[P::Price], "5");
}

TEST_F(ProductPickerTest, TheEditorsRefuseWhatIsNoNumberOrADiscountAboveOne) {
    frmGetXIMU* p = load(1, {product(1, "一"), product(2, "二")});
    // When refusal is empty the text must be written to the cell; otherwise the named box must
    // show and the editor keep the focus.
    struct Case {
        const char* editorName;
        int column;
        QString text;
        std::optional<QString> refusal;
    };
    // Negative numbers pass every editor. An empty quantity does not. A discount passes up to and
    // including 1: "1" passes and "1.5" is refused.
    const QList<Case> cases = {
        {"TxtInputSL", P::Quantity, "abc", NotNumeric},     {"TxtInputSL", P::Quantity, "-2", std::nullopt},
        {"TxtInputSL", P::Quantity, "", NotNumeric},        {"TxtInputJG", P::Price, "x1", NotNumeric},
        {"TxtInputJG", P::Price, "-3.5", std::nullopt},     {"TxtInputZK", P::Discount, "1.5", NotDiscount},
        {"TxtInputZK", P::Discount, "abc", NotDiscount},    {"TxtInputZK", P::Discount, "-0.5", std::nullopt},
        {"TxtInputZK", P::Discount, "1", std::nullopt},
    };
    show(p, ",", [&](frmGetXIMU* shown) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.editorName) + " " + c.text.toStdString());
            DialogScript::reset();
            if (c.refusal) DialogScript::expect(Dialogs::Ok);
            // The cell's text before the edit, to check that a refused text never reaches it.
            const QString before = shown->ListView1->itemAt(1)->text(c.column);
            typeIntoCell(shown, 1, c.column, c.editorName, c.text);
            QLineEdit* e = editor(shown, c.editorName);
            if (c.refusal) {
                EXPECT_EQ(DialogScript::shownTexts(), QStringList({*c.refusal}));
                EXPECT_TRUE(e->isVisible());
                EXPECT_TRUE(e->hasFocus());
                EXPECT_EQ(shown->ListView1->itemAt(1)->text(c.column), before);
                // Mended, and written.
                e->setText(QStringLiteral("0"));
                // "0" passes every editor, so this write closes the editor before the next case.
                shown->Text1->setFocus();
            } else {
                EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
                EXPECT_EQ(shown->ListView1->itemAt(1)->text(c.column), c.text);
            }
            EXPECT_FALSE(e->isVisible());
        }
        // The last quantity written was "0" after "" was refused; -2 was handed in before it.
        typeIntoCell(shown, 1, P::Quantity, "TxtInputSL", "-2");
        QTest::mouseClick(shown->commandC, Qt::LeftButton);
    });
    // rows() is read after 确认 hides the picker. Row 1 holds its last written values: price -3.5
    // and discount 1 from the last accepted cases. Row 0 was never edited and keeps quantity 0.
    const auto rows = p->rows();
    EXPECT_EQ(rows[1].texts[P::Quantity], "-2");
    EXPECT_EQ(rows[1].texts[P::Discount], "1");
    EXPECT_EQ(rows[1].texts[P::Price], "-3.5");
    EXPECT_EQ(rows[0].texts[P::Quantity], "0");
}

TEST_F(ProductPickerTest, EachEditorStandsOverItsCellWithItsOwnHeight) {
    frmGetXIMU* p = load(1, {product(1, "一"), product(2, "二")});
    // The left and top of an editor are the cell's, moved by 60 and 32 twips. Its width is the
    // column's less 16 twips. Its height is heightTwips when set, otherwise the row's height less
    // lessTwips. Every value passes through Twips::pixels.
    struct Case {
        const char* name;
        int column;
        int heightTwips; // 0: a line's height less `lessTwips`
        int lessTwips;
    };
    const QList<Case> cases = {{"TxtInputSL", P::Quantity, 0, 20}, {"TxtInputJG", P::Price, 0, 16},
                               {"TxtInputZK", P::Discount, 270, 0}};
    show(p, ",", [&](frmGetXIMU* shown) {
        KeyedListView* list = shown->ListView1;
        // Row 1's rect gives the top and the line height that every editor is measured against.
        const QRect line = list->visualItemRect(list->itemAt(1));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            click(shown, 1, c.column);
            QLineEdit* e = editor(shown, c.name);
            ASSERT_TRUE(e->isVisible());
            // The editor opens with its whole text selected, so typing replaces the cell's value.
            EXPECT_EQ(e->selectedText(), e->text());
            // The cell's top-left, mapped from the viewport into the client area; the editor's
            // geometry() is compared in that area's coordinates.
            const QPoint cell = list->viewport()->mapTo(
                shown->client(), QPoint(list->header()->sectionViewportPosition(c.column), line.top()));
            EXPECT_EQ(e->geometry(),
                      QRect(cell.x() + Twips::pixels(60), cell.y() + Twips::pixels(32),
                            list->columnWidth(c.column) - Twips::pixels(16),
                            c.heightTwips ? Twips::pixels(c.heightTwips) : line.height() - Twips::pixels(c.lessTwips)));
            // Moving the focus away closes this editor before the next column's editor is opened.
            shown->Text1->setFocus();
            EXPECT_FALSE(e->isVisible());
        }
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, TheSearchWrapsRoundAndWithoutAMatchSelectsTheRowLastAppendedOrFound) {
    // Both 红茶ab and ab花茶 contain "ab", at the end and at the start, so the search matches anywhere
    // in the name.
    frmGetXIMU* p = load(1, {product(1, "红茶ab"), product(2, "绿茶"), product(3, "ab花茶"), product(4, "普洱")});
    show(p, ",", [](frmGetXIMU* shown) {
        // An empty text does nothing.
        search(shown, "");
        EXPECT_EQ(selected(shown), "(none)");
        // Blanks only: the empty pattern matches the row after the selected one (the first).
        search(shown, "  ");
        EXPECT_EQ(selected(shown), "红茶ab");
        search(shown, "  ");
        EXPECT_EQ(selected(shown), "绿茶");
        // From the row after the selected one, round to the start; the case counts.
        search(shown, " ab ");
        // The blanks around " ab " are dropped. With 绿茶 (row 1) selected, the search starts at row
        // 2 and finds ab花茶. The next search starts at row 3, 普洱, and wraps round to row 0.
        EXPECT_EQ(selected(shown), "ab花茶");
        search(shown, "ab");
        EXPECT_EQ(selected(shown), "红茶ab");
        // A row that is found also takes the focus into the list.
        EXPECT_TRUE(shown->ListView1->hasFocus());
        // No match: the message, then the row last found.
        DialogScript::expect(Dialogs::Ok);
        search(shown, "AB");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"没有匹配的条目"}));
        EXPECT_EQ(selected(shown), "红茶ab");
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, ASearchWithoutAMatchBeforeAnyFindSelectsTheRowLastAppended) {
    // No row has been found yet, so the fallback is the row appended last: 白茶 from page 2, not the
    // last row of page 1.
    frmGetXIMU* p = load(2, {product(1, "红茶"), product(2, "绿茶")});
    service.replyTableWhen(PagePage, "STPAGE", "2", {product(3, "白茶")});
    show(p, ",", [](frmGetXIMU* shown) {
        QTest::mouseClick(shown->moreButton(), Qt::LeftButton);
        DialogScript::expect(Dialogs::Ok);
        search(shown, "黑茶");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"没有匹配的条目"}));
        EXPECT_EQ(selected(shown), "白茶");
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, ASearchInAnEmptyListShowsOnlyTheMessage) {
    // A page count of 0 and no rows: there is nothing to select, so the selection stays empty
    // after the box.
    frmGetXIMU* p = load(0, {});
    show(p, ",", [](frmGetXIMU* shown) {
        DialogScript::expect(Dialogs::Ok);
        search(shown, "茶");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"没有匹配的条目"}));
        EXPECT_EQ(selected(shown), "(none)");
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, AHeaderClickSortsByThatColumnAndASecondClickTurnsTheOrder) {
    // The categories B类 and A类 differ from the shared 茶叶, so sorting by category gives an order
    // other than the id order. The codes BH1, BH2 and BH3 follow the id order.
    QStringList b = product(2, "乙"), c = product(3, "丙");
    b[2] = QStringLiteral("B类");
    c[2] = QStringLiteral("A类");
    frmGetXIMU* p = load(2, {product(1, "甲"), b, c});
    service.replyTableWhen(PagePage, "STPAGE", "2", {product(9, "丁")});
    show(p, ",", [](frmGetXIMU* shown) {
        QHeaderView* header = shown->ListView1->header();
        // Clicks 5 pixels inside the left edge of the section, at half the header's height, so the
        // click lands on the section of `column`.
        const auto clickHeader = [header](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        const auto ids = [shown] {
            QStringList out;
            for (int i = 0; i < shown->ListView1->count(); ++i) out << KeyedItems::key(shown->ListView1->itemAt(i));
            return out;
        };
        // Texts compare as the program's Chinese locale orders them: Chinese before Latin letters.
        clickHeader(P::Category);
        EXPECT_EQ(ids(), QStringList({"1 ID", "3 ID", "2 ID"})); // "茶叶", "A类", "B类"
        clickHeader(P::Category);
        // A second click on the same column reverses the order.
        EXPECT_EQ(ids(), QStringList({"2 ID", "3 ID", "1 ID"}));
        clickHeader(P::Code);
        EXPECT_EQ(ids(), QStringList({"1 ID", "2 ID", "3 ID"})); // "BH1", "BH2", "BH3"
        clickHeader(P::Code);
        EXPECT_EQ(ids(), QStringList({"3 ID", "2 ID", "1 ID"}));
        // A page appended to a sorted list takes its place in the order.
        QTest::mouseClick(shown->moreButton(), Qt::LeftButton);
        // qWaitFor, because the appended row may take its place only after the click has returned.
        // In descending code order BH9 comes first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ids() == QStringList({"9 ID", "3 ID", "2 ID", "1 ID"}); }));
        clickHeader(P::Code);
        // A click on the sorted column turns the order again, now ascending, with 9 last.
        EXPECT_EQ(ids(), QStringList({"1 ID", "2 ID", "3 ID", "9 ID"}));
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
}

TEST_F(ProductPickerTest, AKeptPickerShowsItsRowsAndValuesAgainWhileExitDiscardsThem) {
    frmGetXIMU* p = load(1, {product(1, "一"), product(2, "二")});
    show(p, ",", [](frmGetXIMU* shown) {
        typeIntoCell(shown, 0, P::Quantity, "TxtInputSL", "4");
        // 取消 keeps the typed quantity 4 in the row and leaves confirmed() false.
        QTest::mouseClick(shown->commandT, Qt::LeftButton);
    });
    EXPECT_FALSE(p->confirmed());
    service.clearRequests();
    // A second load does nothing; the second showing has the rows and the typed quantity.
    EXPECT_EQ(WindowRegistry::load<frmGetXIMU>(pickerOwner()), p);
    show(p, ",", [](frmGetXIMU* shown) {
        EXPECT_EQ(shown->ListView1->itemAt(0)->text(P::Quantity), "4");
        // The toolbar's 退出 is a QAction; widgetForAction gives the button to click.
        QTest::mouseClick(shown->Toolbar1->widgetForAction(shown->Toolbar1->button("Exit")), Qt::LeftButton);
    });
    EXPECT_TRUE(service.requests().isEmpty());
    // The QPointer turns null when the picker is deleted. The deletion is deferred, so the posted
    // DeferredDelete events are sent before the check.
    const QPointer<frmGetXIMU> gone(p);
    EXPECT_FALSE(p->confirmed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone) << "退出 unloads the picker";
    // Loaded anew: it asks again and has no typed values.
    frmGetXIMU* again = load(1, {product(1, "一"), product(2, "二")});
    // A fresh picker asks for page 1 once and shows quantity 0 again.
    EXPECT_EQ(service.requestsTo(PagePage).size(), 1);
    EXPECT_EQ(again->ListView1->itemAt(0)->text(P::Quantity), "0");
}
