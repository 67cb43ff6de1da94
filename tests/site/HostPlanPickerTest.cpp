// The hosting-plan picker and the hidden buttons that open it in the enterprise window and the
// wizard, against a stand-in central service.
#include "WizardWindowTest.h"

#include "catalogue/PickerPictures.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/TrayIcon.h"
#include "platform/Twips.h"
#include "site/FrmRegister_WEB.h"
#include "site/FrmWebWizard.h"
#include "site/frmGetVIP.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

const QString Plans = QStringLiteral("/view/vip.asp");

// A seven-cell reply row: the selection flag, the name, an address built from the name, and four
// cells made by appending fixed suffixes to the name.
QStringList plan(const QString& flag, const QString& name) {
    return {flag, name, "http://" + name + ".example/", name + "价", name + "空间", name + "库", name + "邮"};
}

class HostPlanPickerTest : public WizardWindowTest {
protected:
    // The tray icon is added so that shownThen can check that it shows Waiting while the picker
    // runs.
    void SetUp() override {
        WizardWindowTest::SetUp();
        TrayAdd();
    }
    frmGetVIP* load() { return WindowRegistry::load<frmGetVIP>(main); }
    static QStringList selectedTexts(frmGetVIP* p) {
        QStringList texts;
        for (QTreeWidgetItem* item : p->ListView1->selectedItems()) texts << item->text(0);
        return texts;
    }
    // Shows the picker as exec does, then acts as the user.
    static void shownThen(const std::function<void(frmGetVIP*)>& act) {
        ModalScript::expect([act](QDialog* d) {
            EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Waiting);
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            act(static_cast<frmGetVIP*>(d));
        });
    }
    static void doubleClick(frmGetVIP* p, const QPoint& at) { QTest::mouseDClick(p->ListView1->viewport(), Qt::LeftButton, {}, at); }
    // The centre of the row's visual rectangle, so a double-click there hits that item.
    static QPoint centreOf(frmGetVIP* p, int row) { return p->ListView1->visualItemRect(p->ListView1->topLevelItem(row)).center(); }
};

} // namespace

// Cell 0 decides selection, cell 1 is the shown text, and cell 2 becomes the item's tag. Cells 3
// to 6 fill columns 1 to 4, which are kept at zero width. Only the "True" row is selected.
TEST_F(HostPlanPickerTest, LoadsThePlansWithTheirAddressesAndHiddenColumns) {
    service.replyTable(Plans, {plan("False", "甲"), plan("True", "乙"), plan("", "丙")});
    frmGetVIP* p = load();
    ASSERT_EQ(service.requestsTo(Plans).size(), 1);
    EXPECT_EQ(service.requestsTo(Plans)[0].rawQuery, "");
    EXPECT_EQ(p->windowTitle(), "选择虚拟主机");
    EXPECT_EQ(p->isChoice, 0);
    KeyedListView* list = p->ListView1;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "网站");
    const QStringList hidden = {"价格", "空间", "数据库", "邮箱"};
    EXPECT_EQ(list->columnWidth(0), Twips::pixels(4500));
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(list->headerItem()->text(c), hidden[c - 1]);
        EXPECT_EQ(list->columnWidth(c), 0) << c;
    }
    const QStringList names = {"甲", "乙", "丙"};
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem* item = list->itemAt(row);
        const QStringList cells = plan("", names[row]);
        EXPECT_EQ(item->text(0), cells[1]);
        EXPECT_EQ(KeyedItems::tag(item), cells[2]);
        EXPECT_EQ(KeyedItems::key(item), "");
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(item->text(c), cells[2 + c]);
        EXPECT_EQ(PickerPictures::pictureKey(item), "Shxi");
    }
    EXPECT_EQ(selectedTexts(p), QStringList({"乙"}));
    EXPECT_EQ(p->selectedItem(), list->itemAt(1));
}

// A flag selects only if it reads exactly "True" after trimming. With two such rows the later one
// ends up selected.
TEST_F(HostPlanPickerTest, OnlyAnExactTrueSelectsAndTheLastOneStays) {
    struct Case {
        const char* what;
        QList<QStringList> rows;
        QStringList selected;
    };
    const Case cases[] = {
        {"one True", {plan("False", "甲"), plan("True", "乙")}, {"乙"}},
        {"lower case true", {plan("true", "甲"), plan("TRUE", "乙")}, {}},
        {"True with blanks is trimmed as a cell", {plan(" True ", "甲")}, {"甲"}},
        {"two True: the last", {plan("True", "甲"), plan("False", "乙"), plan("True", "丙")}, {"丙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.replyTable(Plans, c.rows);
        frmGetVIP* p = load();
        EXPECT_EQ(selectedTexts(p), c.selected);
        // Unloaded per case, so the next load asks the service again for the new reply.
        WindowRegistry::unload<frmGetVIP>();
    }
}

TEST_F(HostPlanPickerTest, AnEmptyOrFailedReplyListsNothing) {
    const std::function<void()> replies[] = {
        [this] { service.replyTable(Plans, {}); },
        [this] { service.reply(Plans, "<html>暂无</html>"); },
        [this] { service.replyTable(Plans, {{"True", "只有两格"}}); },
        // The whole reply is read first: a later row that cannot be read leaves out the rows
        // before it too.
        [this] { service.replyTable(Plans, {plan("True", "甲"), plan("False", "乙"), {"False", "只有两格"}}); },
        [this] { service.stop(); },
    };
    // Each reply leaves the list empty at load, and a second LoadHostPlans call fails and adds
    // nothing either. Stopping the service is last because no later reply could be served.
    for (const auto& reply : replies) {
        reply();
        frmGetVIP* p = load();
        EXPECT_EQ(p->ListView1->count(), 0);
        EXPECT_FALSE(p->LoadHostPlans());
        EXPECT_EQ(p->ListView1->count(), 0);
        WindowRegistry::unload<frmGetVIP>();
    }
}

// The site box is shared, so each way starts from what the previous one wrote. That is why
// cancelling still shows "乙" and the blank double-click still shows "甲".
TEST_F(HostPlanPickerTest, TheWaysOutOfThePicker) {
    service.replyTable(Plans, {plan("False", "甲"), plan("True", "乙")});
    auto* site = new QLineEdit(main);
    site->setText("http://old.example/");
    struct Way {
        const char* what;
        std::function<void(frmGetVIP*)> act;
        QString site; // the box afterwards
    };
    const Way ways[] = {
        {"确认 takes the preselected plan", [](frmGetVIP* p) { QTest::mouseClick(p->commandC, Qt::LeftButton); },
         "http://乙.example/"},
        {"取消 after selecting", [](frmGetVIP* p) {
             p->ListView1->setCurrentItem(p->ListView1->itemAt(0));
             QTest::mouseClick(p->commandT, Qt::LeftButton);
             EXPECT_EQ(p->isChoice, 0);
         }, "http://乙.example/"},
        {"a double-click on an item", [](frmGetVIP* p) { doubleClick(p, centreOf(p, 0)); }, "http://甲.example/"},
        {"a double-click on blank space does nothing", [](frmGetVIP* p) {
             const QWidget* rows = p->ListView1->viewport();
             // Four pixels above the viewport's bottom lies below the two rows, so the
             // double-click hits no item.
             doubleClick(p, QPoint(rows->width() / 2, rows->height() - 4));
             EXPECT_TRUE(p->isVisible());
             EXPECT_EQ(p->isChoice, 0);
             QTest::mouseClick(p->commandT, Qt::LeftButton);
         }, "http://甲.example/"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        shownThen(way.act);
        // Runs the picker modally, with the queued handler acting, and writes the chosen address
        // into the box.
        frmGetVIP::ChooseInto(site);
        EXPECT_EQ(site->text(), way.site);
        // Unloaded after each use.
        EXPECT_EQ(WindowRegistry::find<frmGetVIP>(), nullptr);
    }
}

// Confirming with no item sets isChoice to -1 and closes the picker. ChooseInto then returns false
// and the box keeps its old address.
TEST_F(HostPlanPickerTest, ConfirmWithAnEmptyListHandsNothingBack) {
    service.replyTable(Plans, {});
    auto* site = new QLineEdit(main);
    site->setText("http://old.example/");
    shownThen([](frmGetVIP* p) {
        QTest::mouseClick(p->commandC, Qt::LeftButton);
        EXPECT_EQ(p->isChoice, -1);
        EXPECT_FALSE(p->isVisible());
    });
    EXPECT_FALSE(frmGetVIP::ChooseInto(site));
    EXPECT_EQ(site->text(), "http://old.example/");
}

// Command6 is hidden but click() still fires it. Each window's picker asks for the plans itself,
// which gives two requests, and the enterprise window counts the filled box as a change.
TEST_F(HostPlanPickerTest, EachWindowsHiddenButtonFillsItsWebSiteBox) {
    service.replyTable(Plans, {plan("True", "乙")});
    auto confirm = [](frmGetVIP* p) { QTest::mouseClick(p->commandC, Qt::LeftButton); };

    FrmRegister_WEB* enterprise = WindowRegistry::load<FrmRegister_WEB>();
    ASSERT_FALSE(enterprise->Command6->isVisible());
    shownThen(confirm);
    enterprise->Command6->click();
    EXPECT_EQ(enterprise->TxtField0[5]->text(), "http://乙.example/");
    EXPECT_TRUE(enterprise->isChanged());

    FrmWebWizard* wizard = open();
    ASSERT_FALSE(wizard->Command6->isVisible());
    shownThen(confirm);
    wizard->Command6->click();
    EXPECT_EQ(wizard->TxtField0[5]->text(), "http://乙.example/");
    EXPECT_EQ(service.requestsTo(Plans).size(), 2);
}
