// The two statistics wizards driven as a user drives them, over a local database with orders
// of both sides.
#include "search/FrmQueryJIHU.h"
#include "search/FrmQueryXISH.h"
#include "core/AppState.h"
#include "editor/DateBox.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedTreeView.h"
#include "MdiAreaTest.h"
#include "ProgramFolder.h"
#include "ReportPreviews.h"
#include "StatisticsOrders.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Runs pending events and then delivers deferred deletes, so a window closed with deleteLater is
// really destroyed before a test checks a QPointer to it or asks the registry for it.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads only the first column of the top-level nodes, in tree order; child nodes are not included.
QStringList nodeTexts(const KeyedTreeView* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Clicks the centre of the node's visual rect on the viewport, as a user would, so the tree reacts
// to a real mouse click. Only the first top-level node with that text is clicked. If none matches,
// a non-fatal failure is recorded and the test goes on.
void clickNode(KeyedTreeView* tree, const QString& text) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        if (node->text(0) != text) continue;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        return;
    }
    ADD_FAILURE() << "no node " << text.toStdString();
}

// A click on a button; on an option, on its indicator (an option takes clicks on its
// indicator and caption, not on the empty room its layout gives it beside them).
void click(QAbstractButton* button) {
    // An ASSERT in a void helper returns only from this helper, so a hidden button is never
    // clicked and the calling test goes on with the failure recorded.
    ASSERT_TRUE(button->isVisible());
    if (qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Moves one step per click, with 下一步 (cmdNav[3]) forward and 上一步 (cmdNav[2]) back, so every step
// in between is passed through as a user would pass it.
void goTo(StatisticsWizard* w, int step) {
    while (w->CurrentStep < step) click(w->cmdNav[3]);
    while (w->CurrentStep > step) click(w->cmdNav[2]);
}

// Each entry is "text=id", so caption and id are checked together; two captions with the same id,
// such as 甲供应商 and 甲供应商(新) for 11, stay two entries.
QStringList partnerEntries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i) + "=" + box->itemData(i).toString();
    return entries;
}
} // namespace

// Each test starts with the statistics orders added and the logged-in enterprise set to the own
// one, and ends with any report previews closed and the enterprise reset to 0.
class StatisticsWizardTest : public MdiAreaTest {
protected:
    void SetUp() override {
        MdiAreaTest::SetUp();
        StatisticsOrders::add();
        App::Login.QiyeId = StatisticsOrders::Own;
    }
    void TearDown() override {
        closeReportPreviews();
        App::Login.QiyeId = 0;
        MdiAreaTest::TearDown();
    }
    template <class W>
    W* open() {
        // Settles after showing, so anything the window queued while it was shown has run before
        // the test reads its widgets.
        W* w = WindowRegistry::show<W>();
        settle();
        return w;
    }
    // Its path() is where the tests write the PDFs that are read back from report previews.
    ProgramFolder folder;
};

TEST_F(StatisticsWizardTest, TheButtonsFollowTheStepAndFinishIsOnlyOnTheLastStep) {
    FrmQueryJIHU* w = open<FrmQueryJIHU>();
    // The window title tells the purchase wizard from the sales one, which is titled 订单销售统计.
    EXPECT_EQ(w->windowTitle(), "订单进货统计");
    // step -> 上一步, 下一步, 完成
    const bool forward[6][3] = {{false, true, false}, {true, true, false}, {true, true, false},
                                {true, true, false},  {true, true, false}, {true, false, true}};
    // Each row of the forward table is one step, 0 to 5, and its columns are whether 上一步, 下一步 and
    // 完成 are enabled. For example, step 0 allows only 下一步, and step 5 allows 上一步 and 完成 but not
    // 下一步.
    auto check = [&](int step, const bool (&enabled)[3]) {
        SCOPED_TRACE(step);
        EXPECT_EQ(w->CurrentStep, step);
        // Exactly one step frame is visible, the one whose index equals the current step.
        for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(w->FraStep[frame]->isVisible(), frame == step) << frame;
        EXPECT_EQ(w->cmdNav[2]->isEnabled(), enabled[0]);
        EXPECT_EQ(w->cmdNav[3]->isEnabled(), enabled[1]);
        EXPECT_EQ(w->cmdNav[4]->isEnabled(), enabled[2]);
    };
    check(0, forward[0]);
    for (int step = 1; step <= 5; ++step) {
        click(w->cmdNav[3]);
        check(step, forward[step]);
    }
    // Back from the last step: 完成 is disabled again, and stays so until step 5 comes back.
    for (int step = 4; step >= 0; --step) {
        click(w->cmdNav[2]);
        check(step, forward[step]);
    }
    // Back at step 0, the grouping frame is titled 商品汇总 and Option1[1] is still the preset
    // grouping.
    EXPECT_EQ(w->FraStep[4]->title(), "商品汇总");
    EXPECT_TRUE(w->Option1[1]->isChecked());
    // cmdNav[1] closes the wizard; the settle lets the deferred delete run, so the registry no
    // longer finds it.
    click(w->cmdNav[1]);
    settle();
    EXPECT_EQ(WindowRegistry::find<FrmQueryJIHU>(), nullptr);
}

TEST_F(StatisticsWizardTest, EachSideListsTheCategoriesProductsAndPartnersOfItsOwnOrders) {
    // A category with blanks around it is trimmed; a product name is shown as stored.
    {
        // One more purchase order from supplier 12 to the own enterprise, with one category padded
        // by blanks and one product name padded by blanks.
        GetData data;
        const qint64 order = StatisticsOrders::addOrder(data, 12, "乙供应商", StatisticsOrders::Own, "本店", "J-5", "2002-08-01");
        StatisticsOrders::addLine(data, order, "  杂志  ", 104, "读者", 1, 5, 5);
        StatisticsOrders::addLine(data, order, "期刊", 105, " 故事会 ", 1, 5, 5);
    }
    FrmQueryJIHU* purchase = open<FrmQueryJIHU>();
    QStringList categories = nodeTexts(purchase->TreeView1);
    categories.sort();
    // 杂志 appears trimmed, next to the other categories of the purchase orders.
    EXPECT_EQ(categories, (QStringList{"O'Brien's", "图书", "文具", "期刊", "杂志"}));
    QStringList partners = partnerEntries(purchase->comboDawe);
    partners.sort();
    // Two partners share id 11 under different names, and each name gets its own entry.
    EXPECT_EQ(partners, (QStringList{"乙供应商=12", "甲供应商(新)=11", "甲供应商=11"}));
    // No partner is preselected when the window opens.
    EXPECT_EQ(purchase->comboDawe->currentText(), "");
    clickNode(purchase->TreeView1, "期刊");
    EXPECT_EQ(purchase->ChosenCategory, "期刊");
    // The product keeps its blanks, unlike the category.
    EXPECT_EQ(nodeTexts(purchase->TreeView2), QStringList{" 故事会 "});
    clickNode(purchase->TreeView1, "图书");
    EXPECT_EQ(nodeTexts(purchase->TreeView2), QStringList{"红楼梦"});
    // The product nodes carry the tag "ximu".
    EXPECT_EQ(KeyedItems::tag(purchase->TreeView2->topLevelItem(0)), "ximu");

    FrmQueryXISH* sales = open<FrmQueryXISH>();
    EXPECT_EQ(sales->windowTitle(), "订单销售统计");
    // The sales side lists only the categories and customers of the orders in which the own
    // enterprise is the supplier, here 图书 and 丙客户.
    EXPECT_EQ(nodeTexts(sales->TreeView1), QStringList{"图书"});
    EXPECT_EQ(partnerEntries(sales->comboDawe), QStringList{"丙客户=21"});
    clickNode(sales->TreeView1, "图书");
    EXPECT_EQ(nodeTexts(sales->TreeView2), QStringList{"西游记"});
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(StatisticsWizardTest, TheChoicesHandedOverFollowWhatTheUserLastChose) {
    FrmQueryJIHU* w = open<FrmQueryJIHU>();
    // Nothing chosen: the dates of today, no partner, no category, no product.
    std::optional<StatisticsChoices> c = w->Choices();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->side, StatisticsChoices::Side::Purchase);
    EXPECT_EQ(c->OwnId, StatisticsOrders::Own);
    EXPECT_EQ(c->DateFrom, QDate::currentDate());
    EXPECT_EQ(c->DateTo, QDate::currentDate());
    EXPECT_FALSE(c->PartnerId || c->CategoryName || c->ProductName);

    clickNode(w->TreeView1, "图书");
    goTo(w, 1);
    clickNode(w->TreeView2, "红楼梦");
    goTo(w, 0);
    // Choosing another category reloads the product list, but the product chosen before stays in
    // the choices, as the later checks of 文具 with 红楼梦 show.
    clickNode(w->TreeView1, "文具"); // a second category keeps the product chosen
    goTo(w, 1);
    EXPECT_EQ(nodeTexts(w->TreeView2), QStringList{"铅笔"});
    goTo(w, 2);
    // A blank date box gives an empty DateFrom, not a date.
    w->DTPickerFrom->setBlank();
    goTo(w, 3);
    w->comboDawe->setCurrentIndex(w->comboDawe->findText("乙供应商"));
    c = w->Choices();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CategoryName, "文具");
    EXPECT_EQ(c->ProductName, "红楼梦");
    EXPECT_FALSE(c->DateFrom);
    EXPECT_EQ(c->PartnerId, 12);

    // A name typed that equals an entry counts as that entry; a cleared box as none.
    w->comboDawe->lineEdit()->clear();
    // Text typed into the box that equals an entry's caption takes that entry's id, here 11.
    typeText(w->comboDawe->lineEdit(), "甲供应商(新)");
    c = w->Choices();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->PartnerId, 11);
    // A cleared box gives no partner at all.
    w->comboDawe->lineEdit()->clear();
    c = w->Choices();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->PartnerId);
}

TEST_F(StatisticsWizardTest, APartnerTypedThatIsNoEntryShowsNoRecordAndNoReportAndTheWindowStays) {
    FrmQueryJIHU* w = open<FrmQueryJIHU>();
    goTo(w, 3);
    // A name typed that matches no entry in the list.
    typeText(w->comboDawe->lineEdit(), "无名供应商");
    goTo(w, 5);
    // Queues the answer for the one message box that 完成 should raise.
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdNav[4]);
    settle();
    // The only box is 无此记录！, no report preview opens, and the wizard stays open on its last step.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"无此记录！"});
    EXPECT_TRUE(shownReportPreviews().isEmpty());
    EXPECT_EQ(WindowRegistry::find<FrmQueryJIHU>(), w);
    EXPECT_EQ(w->CurrentStep, 5);
}

TEST_F(StatisticsWizardTest, ThePurchaseDetailOptionStaysChosenAndTheSalesOneCanBeTurnedOff) {
    FrmQueryJIHU* purchase = open<FrmQueryJIHU>();
    goTo(purchase, 2);
    // Both dates are blanked, so the choices carry no dates.
    purchase->DTPickerFrom->setBlank();
    purchase->DTPickerTo->setBlank();
    goTo(purchase, 4);
    // Option1[2] is the grouping shown later in the title 按发行商.
    click(purchase->Option1[2]);
    goTo(purchase, 5);
    // A second click on the detail option leaves it checked, so on the purchase side it cannot be
    // turned off by clicking it.
    click(purchase->Option1[6]);
    click(purchase->Option1[6]);
    EXPECT_TRUE(purchase->Option1[6]->isChecked());
    // With the detail option on, 完成 shows two previews: the grouped report and the detail list.
    click(purchase->cmdNav[4]);
    QStringList titles;
    for (QPrintPreviewDialog* preview : shownReportPreviews()) titles << preview->windowTitle();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"商品出入库统计单-按发行商", "商品订单明细表"}));
    // 完成 again: the same two windows, bound anew.
    click(purchase->cmdNav[4]);
    // A second 完成 still shows two previews, not four, and stays on step 5.
    EXPECT_EQ(shownReportPreviews().size(), 2);
    EXPECT_EQ(purchase->CurrentStep, 5);
    closeReportPreviews();

    FrmQueryXISH* sales = open<FrmQueryXISH>();
    goTo(sales, 4);
    EXPECT_EQ(sales->Option1[7]->text(), "按月分组");
    EXPECT_EQ(sales->Option1[2]->text(), "按客户分组");
    goTo(sales, 5);
    // On the sales side neither Option1[9] nor Option1[8] is checked when step 5 is first reached.
    EXPECT_FALSE(sales->Option1[9]->isChecked() || sales->Option1[8]->isChecked());
    click(sales->Option1[9]);
    click(sales->Option1[8]);
    click(sales->cmdNav[4]);
    // After those two clicks only the grouped report is shown, under the preset grouping by
    // first-level category.
    ASSERT_EQ(shownReportPreviews().size(), 1);
    EXPECT_EQ(shownReportPreviews().first()->windowTitle(), "商品出入库统计单-按一级类别");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(StatisticsWizardTest, AListErrorShowsBothBoxesAndClosesTheWindow) {
    // Without the vLEBI view the category list fails while the window loads, and two boxes are
    // queued for the two messages expected.
    GetData().DBExec(QStringLiteral("DROP VIEW vLEBI"));
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    QPointer<FrmQueryJIHU> w = WindowRegistry::show<FrmQueryJIHU>();
    settle();
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "网络锁定失败，操作无效");
    // The second box shows the error as a number, a colon and the message.
    EXPECT_TRUE(QRegularExpression("^-?\\d+: .+").match(shown[1]).hasMatch()) << shown[1].toStdString();
    // The failed load closes the wizard, and the settle destroys it.
    EXPECT_FALSE(w);
    EXPECT_EQ(WindowRegistry::find<FrmQueryJIHU>(), nullptr);
}

TEST_F(StatisticsWizardTest, AStatisticsErrorShowsBothBoxesClosesTheWindowAndKeepsTheReportsShownBefore) {
    QPointer<FrmQueryJIHU> w = open<FrmQueryJIHU>();
    goTo(w, 5);
    click(w->Option1[6]);
    // The detail list reads a column the grouped statistics do not.
    GetData().DBExec(QStringLiteral("ALTER TABLE GOKU DROP COLUMN BAXI"));
    ASSERT_TRUE(w->Option1[6]->isChecked());
    // Confirms that the column is really gone, since the failure depends on it.
    EXPECT_THROW(GetData().GetGOKU(QStringLiteral("SELECT BAXI FROM GOKU")), DbError);
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdNav[4]);
    settle();
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "无此记录！");
    EXPECT_TRUE(QRegularExpression("^-?\\d+: .+").match(shown[1]).hasMatch()) << shown[1].toStdString();
    // The error closes the wizard, but the grouped report shown before the failure stays open.
    EXPECT_FALSE(w);
    ASSERT_EQ(shownReportPreviews().size(), 1);
    EXPECT_EQ(shownReportPreviews().first()->windowTitle(), "商品出入库统计单-按一级类别");
}

TEST_F(StatisticsWizardTest, EachSideListsThroughItsOwnQueriesWithTheIdAndTheCategoryBound) {
    struct Case {
        const char* name;
        std::function<StatisticsWizard*()> open;
        QString categories, products, partners;
    };
    // For each side, the expected query texts: the category query bound with the own id, the
    // product query bound with the own id and the category, and the partner query bound with the
    // own id. The side decides whether the own enterprise is matched as customer or as supplier.
    const Case cases[] = {
        {"purchase", [this] { return static_cast<StatisticsWizard*>(open<FrmQueryJIHU>()); },
         "SELECT distinct lebi FROM vLEBI WHERE KEHU_ID=?", "SELECT distinct ximu FROM vXIMU WHERE kehu_id=? AND lebi=?",
         "SELECT distinct gosh_id,gosh FROM vgskh where kehu_id=?"},
        {"sales", [this] { return static_cast<StatisticsWizard*>(open<FrmQueryXISH>()); },
         "SELECT distinct lebi FROM vLEBI WHERE GOSH_ID=?", "SELECT distinct ximu FROM vximu WHERE gosh_id=? AND lebi=?",
         "SELECT distinct kehu_id,kehu FROM vgskh where gosh_id=?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsWizard* w = c.open();
        // The window's load ends with the partner list.
        ASSERT_NE(w->data(), nullptr);
        // rsXIMU.Source() holds the text of the last query run; after loading, that is the partner
        // list.
        EXPECT_EQ(w->data()->rsXIMU.Source(), c.partners);
        // Clearing the tree and loading it again makes the category query the last one run.
        w->TreeView1->clear();
        w->LoadCategoryTree();
        EXPECT_EQ(w->data()->rsXIMU.Source(), c.categories);
        // Clicking a category runs the product query with the category bound as its second value.
        clickNode(w->TreeView1, "图书");
        EXPECT_EQ(w->data()->rsXIMU.Source(), c.products);
        EXPECT_EQ(w->TreeView2->topLevelItemCount(), 1);
    }
    // A category with a quote is a value like any other.
    FrmQueryJIHU* purchase = WindowRegistry::find<FrmQueryJIHU>();
    // The category name with an apostrophe goes in as a bound value and finds its product like any
    // other.
    clickNode(purchase->TreeView1, "O'Brien's");
    EXPECT_EQ(nodeTexts(purchase->TreeView2), QStringList{"Tom's tea"});
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(StatisticsWizardTest, FinishPrintsTheLinesOfTheChosenCategoryProductDatesAndPartner) {
    FrmQueryJIHU* w = open<FrmQueryJIHU>();
    clickNode(w->TreeView1, "图书");
    goTo(w, 1);
    clickNode(w->TreeView2, "红楼梦");
    goTo(w, 2);
    w->DTPickerFrom->setDate(QDate(2002, 6, 1));
    w->DTPickerTo->setDate(QDate(2002, 6, 30));
    goTo(w, 3);
    w->comboDawe->setCurrentIndex(w->comboDawe->findText("甲供应商"));
    goTo(w, 5);
    click(w->Option1[6]);
    click(w->cmdNav[4]);
    const QList<QPrintPreviewDialog*> previews = shownReportPreviews();
    ASSERT_EQ(previews.size(), 2);
    QString grouped, detail;
    for (QPrintPreviewDialog* preview : previews) {
        // Each preview is printed to a PDF, and the page texts are joined with form feeds. The
        // detail list is told apart from the grouped report by its title.
        const QString text = previewPages(preview, folder.path() + "/report.pdf").join('\f');
        (preview->windowTitle() == "商品订单明细表" ? detail : grouped) = text;
    }
    // Splits every line into words on whitespace and keeps the lines in which the word appears as
    // a whole word, so a row can be compared field by field.
    auto rows = [](const QString& text, const QString& word) {
        QList<QStringList> found;
        for (const QString& line : text.split('\n')) {
            const QStringList words = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            if (words.contains(word)) found << words;
        }
        return found;
    };
    // Only J-1's two lines of 红楼梦 (5 and the return of -2): not J-2 (another partner), not
    // J-3 (July), not Tom's tea (another category), not enterprise 8's order.
    EXPECT_EQ(rows(grouped, "红楼梦"), (QList<QStringList>{{"红楼梦", "3", "30.000", "27.000", "-2", "-20.000", "-18.000"}}));
    EXPECT_EQ(rows(grouped, "图书"), (QList<QStringList>{{"图书", "30.000", "27.000", "-20.000", "-18.000"}}));
    EXPECT_EQ(rows(grouped, "总计"), (QList<QStringList>{{"总计", "30.000", "27.000", "-20.000", "-18.000"}}));
    EXPECT_FALSE(grouped.contains("Tom's") || grouped.contains("O'Brien's"));
    const QList<QStringList> lines = rows(detail, "J-1");
    ASSERT_EQ(lines.size(), 2) << detail.toStdString();
    // Each detail line begins with the order number, the date, the partner and the quantity.
    EXPECT_EQ(lines[0].mid(0, 4), (QStringList{"J-1", "2002-06-01", "甲供应商", "5"}));
    EXPECT_EQ(lines[1].mid(0, 4), (QStringList{"J-1", "2002-06-01", "甲供应商", "-2"}));
    EXPECT_FALSE(detail.contains("J-2") || detail.contains("J-3") || detail.contains("J-9"));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(StatisticsWizardTest, TheByMonthOptionShowsTheMonthReport) {
    FrmQueryJIHU* w = open<FrmQueryJIHU>();
    goTo(w, 2);
    w->DTPickerFrom->setDate(QDate(2002, 5, 1));
    w->DTPickerTo->setDate(QDate(2002, 7, 31));
    goTo(w, 4);
    // Choosing grouping by month unchecks the preset Option1[1].
    click(w->Option1[5]);
    EXPECT_FALSE(w->Option1[1]->isChecked());
    goTo(w, 5);
    click(w->cmdNav[4]);
    const QList<QPrintPreviewDialog*> previews = shownReportPreviews();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.first()->windowTitle(), "商品出入库统计单-按发行月份");
    const QString text = previewPages(previews.first(), folder.path() + "/month.pdf").join('\f');
    QStringList months;
    for (const QString& line : text.split('\n')) {
        const QStringList words = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Keeps one row per month, those whose first word is a 2002 month, with their amounts
        // joined by single spaces.
        if (!words.isEmpty() && words.first().startsWith("2002年")) months << words.join(' ');
    }
    months.sort();
    // Each month in the May to July range gets its own sums. June includes the 红楼梦 return, which
    // gives its negative amounts.
    EXPECT_EQ(months, (QStringList{"2002年5月 4.000 4.000 0.000 0.000", "2002年6月 72.500 69.500 -20.000 -18.000",
                                   "2002年7月 10.000 10.000 0.000 0.000"}));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(StatisticsWizardTest, TheReportsOutliveTheWizardAndGoWithTheirOwner) {
    QPointer<FrmQueryJIHU> w = open<FrmQueryJIHU>();
    goTo(w, 5);
    click(w->cmdNav[4]);
    ASSERT_EQ(shownReportPreviews().size(), 1);
    QPointer<QPrintPreviewDialog> preview = shownReportPreviews().first();
    // The preview's parent is the MDI area, not the wizard, so it does not depend on the wizard
    // staying open.
    EXPECT_EQ(preview->parentWidget(), &area);
    // Closing the wizard and settling destroys the wizard only; the preview still exists and is
    // still visible.
    click(w->cmdNav[1]);
    settle();
    EXPECT_FALSE(w);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
}
