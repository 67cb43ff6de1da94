// A window reads and writes on the server and in the folder of the login it was opened for. Two
// stand-in hosts hold different rows under the same ids: the central service and the
// enterprise's own site host (or, on the demonstration hosting host, one folder per user). The
// user changes the active server (注册信息's server menu) or logs in as another enterprise while
// windows are open, as a user would, and then saves, opens an order or a picture page: every
// request goes where the window read its rows, and nothing reaches the other database.
#include "../core/MainWindowFixture.h"

#include "catalogue/FrmFUWU.h"
#include "catalogue/FrmFUWU_WEB.h"
#include "catalogue/FrmMUMU_WEB.h"
#include "catalogue/FrmSHXI_WEB.h"
#include "catalogue/FrmXIMU.h"
#include "catalogue/FrmXIMU_WEB.h"
#include "content/FrmQUST_WEB.h"
#include "content/FrmView2.h"
#include "content/FrmYHXX_WEB.h"
#include "content/frmDOCU_WEB.h"
#include "content/frmPUBL_WEB.h"
#include "content/frmXIWE_WEB.h"
#include "core/PasswordHash.h"
#include "core/ServerDatabase.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/localdb/GetData.h"
#include "editor/EditorFrame.h"
#include "editor/EditorOpening.h"
#include "editor/EditorToolbar.h"
#include "editor/FieldBoxes.h"
#include "orders/FrmDIHU_XS.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/FrmGOHU_XS.h"
#include "orders/FrmQueryDH_XS.h"
#include "orders/FrmQueryGH_JH.h"
#include "orders/FrmQueryGH_XS.h"
#include "orders/OrderHeaderPane.h"
#include "orders/frmGetXIMU.h"
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"
#include "search/FrmSelect.h"
#include "site/FrmRegister_WEB.h"

#include "ReportPreviews.h"
#include "TransferWait.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <tuple>

namespace {

const QString Central = QStringLiteral("/link/");  // the central service's data pages
const QString OwnHost = QStringLiteral("/shop/link/"); // the site host's, in the site's folder

// The enterprise 1001 (id 5 on every server) and another, 1002 (id 6).
const QStringList Enterprise1001 = {"5", "1001", "绿叶茶庄"};
const QStringList Enterprise1002 = {"6", "1002", "云南茶厂"};

// The enterprise as 企业信息 loads it, its web site on the site host.
QStringList enterpriseRow(const QString& siteHost) {
    return {"5",  "secret", "绿叶茶庄", "北京路1号", "100000", "13800138000", "http://" + siteHost + "/shop",
            "shop@example.com", "", "5", "工业", "", "", "", "", "", "", "", "1", "11", "110", "中国", "北京",
            "海淀", "我们的介绍", "一条留言"};
}

// The ways the active server changes under open windows, from the central service to the
// enterprise's own host: the server menu and a login there, or the server menu, the login
// cancelled and 企业信息 saved (its save sets the addressing).
enum class Change { LoginOnOwnHost, EnterpriseSavedWithoutLogin };

class WindowAddressingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        save("FtpServer", site.host());
        save("FtpFolder", "/shop");
        main = &newWindow();
        main->MakeSetting();
        main->resize(1400, 1000);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        App::Login.OnlineMode = 1;
        // The updates' replies (the id 1), also to the long texts' posts, whose replies nobody reads.
        for (StandInService* host : {&service, &site})
            for (const QString& folder : {Central, OwnHost}) host->replyTable(folder + "update.asp", {{"1"}});
    }
    void TearDown() override {
        service.releaseAll();
        site.releaseAll();
        waitForTransfers();
        WindowRegistry::unloadAll();
        PasswordHash::setCost(PasswordHash::Cost::Interactive);
        MainWindowTest::TearDown();
    }

    // Logs in through the login window (the one open, or the one 登录 shows) as a user does; the
    // hosts accept the user number (1001 or 1002).
    void logIn(const QString& userNo) {
        const QStringList& row = userNo == "1002" ? Enterprise1002 : Enterprise1001;
        for (StandInService* host : {&service, &site})
            for (const QString& folder : {Central, OwnHost}) host->replyTable(folder + "login.asp", {row});
        frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
        if (!login) login = ShowLoginWindow();
        ASSERT_NE(login, nullptr);
        login->cmbUser_no->lineEdit()->setText(userNo);
        login->txtPassword->setText(QStringLiteral("secret"));
        DialogScript::expect(Dialogs::Ok); // 网络登录成功！！！
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        ASSERT_EQ(App::Login.UserNo, userNo);
    }
    // Each case starts with no window open, the central service active and 1001 logged in there.
    void startOnCentralAs1001() {
        WindowRegistry::unloadAll();
        DialogScript::reset();
        save("ActivateServer", service.host());
        logIn("1001");
        ASSERT_EQ(App::Addressing.ActiveServerUrl, service.url());
    }
    // Chooses the server item `index` of 注册信息 (1 the central service, 2 the site host): the
    // change asks for a new login, and the login window opens.
    void chooseServer(int index) {
        DialogScript::expect(Dialogs::Ok); // 你已经更改了当前服务器！必须重新登录！
        main->mnuWebServer[index]->trigger();
        ASSERT_NE(WindowRegistry::find<frmLOGIN_WEB>(), nullptr);
    }

    void changeServer(Change change) {
        chooseServer(2);
        if (change == Change::LoginOnOwnHost) {
            logIn("1001");
        } else {
            // The login is cancelled; 企业信息 saved unchanged sets the addressing.
            QTest::mouseClick(WindowRegistry::find<frmLOGIN_WEB>()->cmdCancel, Qt::LeftButton);
            service.replyTableWhen(Central + "select_fields.asp", "STABLE", "QYXX", {enterpriseRow(site.host())});
            service.replyTable(Central + "update_login.asp", {Enterprise1001});
            auto* enterprise = WindowRegistry::show<FrmRegister_WEB>();
            DialogScript::expect(Dialogs::Ok); // 网络注册/修改成功！！！
            QTest::mouseClick(enterprise->cmdOK, Qt::LeftButton);
            waitForTransfers();
            enterprise->close();
        }
        ASSERT_EQ(App::Addressing.ActiveServerUrl, site.url());
        ASSERT_EQ(App::Addressing.LinkPath, OwnHost);
        service.clearRequests();
        site.clearRequests();
    }

    // The requests a host got for a page under `folder`.
    static QList<StandInService::Request> asked(const StandInService& host, const QString& folder, const QString& page) {
        return host.requestsTo(folder + page);
    }
    // The paths of every request a host got, for what went where it must not.
    static QStringList paths(const StandInService& host) {
        QStringList out;
        for (const auto& r : host.requests()) out << r.method + " " + r.path + " " + r.value("STABLE") + r.value("stable");
        return out;
    }

    template <class W>
    W* show() {
        W* w = WindowRegistry::show<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }
    static void clickTool(QWidget* w, const QString& key) {
        auto* bar = w->findChild<EditorToolbar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->widgetForAction(bar->button(key)), Qt::LeftButton);
    }
    static void clickRow(QWidget* w, int row) {
        auto* view = w->findChild<KeyedListView*>(QStringLiteral("ListView1"));
        ASSERT_NE(view, nullptr);
        const QRect r = view->visualItemRect(view->itemAt(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    }
    static QLineEdit* box(QWidget* w, int i) {
        return w->findChild<QLineEdit*>(QStringLiteral("txtFields(%1)").arg(i));
    }
    static void typeAtEnd(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->end(false);
        typeText(box, text);
    }
    static QString status(QWidget* w) { return w->findChild<QStatusBar*>("StatusBar1")->currentMessage(); }

    // A catalogue editor's list of one row and the row's fields (the name in box 2, `cells`
    // cells after the id) under `folder` of a host.
    static void serveCatalogue(StandInService& host, const QString& folder, const QString& name, int cells) {
        host.replyTable(folder + "select_page.asp", {{"1"}});
        host.replyTable(folder + "select_onepage.asp", {{"1", name, "0", "True"}});
        QStringList detail = {"1", "NO-1", name, "88", "99"};
        while (detail.size() < cells + 1) detail << "1";
        host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "id=1", {detail});
    }

    StandInService site; // the enterprise's own host
    MDIFrmMAIN* main = nullptr;
};

// What the editors that write one record on the server share here: what each host holds of the
// record under id 1, how the user opens it and edits it, and the field of the update that names
// it as the window shows it.
struct SavingEditor {
    const char* name;
    // Serves the record, with `text` as its shown name or number, under `folder` of `host`.
    std::function<void(StandInService& host, const QString& folder, const QString& text)> serve;
    // Opens the editor with the record shown.
    std::function<EditorFrame*()> open;
    // The user's edit: types `typed` after the shown text (into the box the field comes from).
    std::function<void(EditorFrame*, const QString& typed)> edit;
    QString saveKey;
    QString field;  // the update's field that carries the shown text
    QString table;  // the update's table
    bool typedIsSent = true; // the edited box is the one sent as `field`
    QString saved;  // the status after the save
};

EditorFrame* openXimu() {
    auto* w = WindowRegistry::show<FrmXIMU_WEB>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    auto* view = w->findChild<KeyedListView*>(QStringLiteral("ListView1"));
    const QRect r = view->visualItemRect(view->itemAt(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    return w;
}

template <class W>
EditorFrame* openOrder(qint64 SelectionState::*id) {
    App::Selection.*id = 1;
    auto* w = WindowRegistry::show<W>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    return w;
}

// An order between enterprises: its header (1001 the customer or the supplier) and one line.
void serveTradeOrder(StandInService& host, const QString& folder, const QString& number, bool ownIsCustomer) {
    const QStringList own = {"5", "绿叶茶庄"}, partner = {"88", "云南茶厂"};
    const QStringList supplier = ownIsCustomer ? partner : own, customer = ownIsCustomer ? own : partner;
    host.replyTableWhen(folder + "select_fields.asp", "STABLE", "GOHU",
                        {{"1", number, "2002-03-05", supplier[0], supplier[1], customer[0], customer[1], "10",
                          "2002/3/6", "False", "False", "False", "False", "快件"}});
    host.replyTableWhen(folder + "select_fields.asp", "STABLE", "GOKU",
                        {{"501", "31", "普洱", "P-31", "12", "2.5", "30", "1", "30", "2", "2", "九折", "5", "NO-31", "茶叶"}});
    host.replyTableWhen(folder + "update.asp", "stable", "goku", {{"501"}});
}

const SavingEditor SavingEditors[] = {
    {"商品登记",
     [](StandInService& host, const QString& folder, const QString& text) {
         host.replyTable(folder + "select_page.asp", {{"1"}});
         host.replyTable(folder + "select_onepage.asp", {{"1", text, "0", "True"}});
         host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "id=1",
                             {{"1", "P-1", text, "88", "99", "7", "茶叶", "介绍" + text, "", "留言"}});
     },
     openXimu,
     [](EditorFrame* w, const QString& typed) {
         auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtFields(2)"));
         name->setFocus();
         name->end(false);
         typeText(name, typed);
     },
     "Update", "XIMU", "ximu", true, QStringLiteral("保存成功！！！")},
    {"调查登记",
     [](StandInService& host, const QString& folder, const QString& text) {
         host.replyTableWhen(folder + "select_fields.asp", "STRDATA", "id,qust,diji,noth,", {{"1", text, "0", "True"}});
         host.replyTableWhen(folder + "select_fields.asp", "STRDATA", "lebi_id,qust_no,qust,answ,",
                             {{"1", "问题", text, "谢谢"}});
     },
     [] {
         auto* w = WindowRegistry::show<FrmQUST_WEB>();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
         return static_cast<EditorFrame*>(w);
     },
     [](EditorFrame* w, const QString& typed) {
         auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtFields(2)"));
         name->setFocus();
         name->end(false);
         typeText(name, typed);
     },
     "Update", "QUST", "qust", true, QStringLiteral("保存成功！！！")},
    {"进货订货单", [](StandInService& host, const QString& folder, const QString& text) { serveTradeOrder(host, folder, text, true); },
     [] { return openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId); },
     [](EditorFrame* w, const QString& typed) {
         QWidget* number = static_cast<FrmGOHU_JH*>(w)->header->txtFields->box(1);
         number->setFocus();
         QTest::keyClick(number, Qt::Key_End);
         typeText(number, typed);
     },
     "Save", "GOHU_NO", "gohu", true, QStringLiteral("订单保存成功！！！")},
    {"销售订货单 (企业间)",
     [](StandInService& host, const QString& folder, const QString& text) { serveTradeOrder(host, folder, text, false); },
     [] { return openOrder<FrmGOHU_XS>(&SelectionState::SelGohuId); },
     [](EditorFrame* w, const QString& typed) {
         // The supplier changes the other charges; the order's number goes as it was read.
         Q_UNUSED(typed);
         QWidget* charges = static_cast<FrmGOHU_XS*>(w)->header->txtFields->box(4);
         charges->setFocus();
         QTest::keyClick(charges, Qt::Key_End);
         typeText(charges, QStringLiteral("5"));
     },
     "Save", "GOHU_NO", "gohu", false, QStringLiteral("订单保存成功！！！")},
    {"销售订货单",
     [](StandInService& host, const QString& folder, const QString& text) {
         host.replyTableWhen(folder + "select_fields.asp", "STABLE", "DIHU",
                             {{"1", text, "2002-06-19", "301", "王小明", "8", "2002/6/20", "False", "False", "快件", "31", "2"}});
         host.replyTableWhen(folder + "select_fields.asp", "STABLE", "XIMU", {{"31", "西湖龙井", "100"}});
     },
     [] { return openOrder<FrmDIHU_XS>(&SelectionState::SelDihuId); },
     [](EditorFrame* w, const QString& typed) {
         QWidget* number = static_cast<FrmDIHU_XS*>(w)->header->txtFields->box(1);
         number->setFocus();
         QTest::keyClick(number, Qt::Key_End);
         typeText(number, typed);
     },
     "Save", "DIHU_NO", "dihu", true, QStringLiteral("订单保存成功！！！")},
};

class SaveAfterServerChangeTest : public WindowAddressingTest,
                                  public ::testing::WithParamInterface<std::tuple<int, Change>> {};

std::string saveCaseName(const ::testing::TestParamInfo<std::tuple<int, Change>>& info) {
    const char* editors[] = {"Product", "Survey", "PurchaseOrder", "SalesOrder", "WebShopOrder"};
    return std::string(editors[std::get<0>(info.param)]) +
           (std::get<1>(info.param) == Change::LoginOnOwnHost ? "_AfterTheLoginOnTheOwnHost"
                                                                                  : "_AfterTheEnterpriseWindowsSave");
}

} // namespace

// 1001 opens the record on the central service; the active server becomes the site host, whose
// database holds another record under the same id. 保存 writes the record the window shows into
// the central service's database, and sends nothing to the site host.
TEST_P(SaveAfterServerChangeTest, SavesIntoTheDatabaseTheRecordWasReadFromAndNothingIntoTheOther) {
    const SavingEditor& e = SavingEditors[std::get<0>(GetParam())];
    SCOPED_TRACE(e.name);
    logIn("1001");
    ASSERT_EQ(App::Addressing.ActiveServerUrl, service.url());
    e.serve(service, Central, QStringLiteral("西湖龙井"));
    e.serve(site, OwnHost, QStringLiteral("碧螺春"));
    EditorFrame* w = e.open();
    ASSERT_NE(w, nullptr);
    const QPointer<EditorFrame> alive(w);

    changeServer(std::get<1>(GetParam()));
    ASSERT_TRUE(alive);
    e.edit(w, QStringLiteral("新"));
    clickTool(w, e.saveKey);
    waitForTransfers();

    // The update of the window's record went to the central service, with what it shows.
    QList<StandInService::Request> updates;
    for (const auto& r : asked(service, Central, "update.asp"))
        if (r.method == "GET" && r.value("stable").compare(e.table, Qt::CaseInsensitive) == 0) updates << r;
    ASSERT_EQ(updates.size(), 1) << paths(service).join('\n').toStdString();
    EXPECT_EQ(updates[0].value(e.field), e.typedIsSent ? QStringLiteral("西湖龙井新") : QStringLiteral("西湖龙井"));
    EXPECT_TRUE(updates[0].value("stother").startsWith("id=1")) << updates[0].value("stother").toStdString();
    // Nothing reached the site host: neither the update nor a post nor a read.
    EXPECT_EQ(paths(site), QStringList());
    EXPECT_EQ(status(w), e.saved);
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SaveAfterServerChangeTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(SavingEditors))),
                                            ::testing::Values(Change::LoginOnOwnHost,
                                                              Change::EnterpriseSavedWithoutLogin)),
                         saveCaseName);

// The product editor's long texts go with the update: both posts to the central service.
TEST_F(WindowAddressingTest, TheProductsLongTextsArePostedWhereItsRowWasRead) {
    logIn("1001");
    SavingEditors[0].serve(service, Central, QStringLiteral("西湖龙井"));
    SavingEditors[0].serve(site, OwnHost, QStringLiteral("碧螺春"));
    EditorFrame* w = openXimu();
    changeServer(Change::LoginOnOwnHost);
    SavingEditors[0].edit(w, QStringLiteral("新"));
    clickTool(w, "Update");
    waitForTransfers();
    QStringList posted;
    for (const auto& r : asked(service, Central, "update.asp"))
        if (r.method == "POST") posted << r.formValue("stother") + " " + r.formValue("JISH") + r.formValue("LIUY");
    EXPECT_EQ(posted, QStringList({"id=1 and qiye_id=5 介绍西湖龙井", "id=1 and qiye_id=5 留言"}));
    EXPECT_EQ(paths(site), QStringList());
}

// The pickers 商品登记 opens after the server changed list the rows of the window's server: a
// category or attributes of the other database would be saved into its record under ids (or in
// an order of attributes) that mean something else there.
TEST_F(WindowAddressingTest, ThePickersOfAnEditorListTheRowsOfTheWindowsServer) {
    logIn("1001");
    for (auto [host, folder, name, category, attribute] :
         {std::tuple{&service, Central, QStringLiteral("西湖龙井"), QStringLiteral("绿茶"), QStringLiteral("产地")},
          std::tuple{&site, OwnHost, QStringLiteral("碧螺春"), QStringLiteral("红茶"), QStringLiteral("颜色")}}) {
        SavingEditors[0].serve(*host, folder, name);
        host->replyTableWhen(folder + "select_fields.asp", "STOTHER", "P_ID=0", {{"7", category}});
        host->replyTableWhen(folder + "select_fields.asp", "STOTHER", "xuze=0", {{"1", attribute}, {"2", "等级"}});
    }
    EditorFrame* w = openXimu();
    changeServer(Change::LoginOnOwnHost);

    QStringList categories;
    ModalScript::expect([&categories](QDialog* d) {
        auto* tree = d->findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* top = tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i) categories << top->child(i)->text(0);
        if (top->childCount() > 0) tree->setCurrentItem(top->child(0));
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    QTest::mouseClick(w->findChild<QAbstractButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(categories, QStringList({"绿茶"}));
    EXPECT_EQ(box(w, 6)->text(), QStringLiteral("绿茶"));

    QStringList attributes;
    ModalScript::expect([&attributes](QDialog* d) {
        auto* list = d->findChild<QTreeWidget*>("ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i) attributes << list->topLevelItem(i)->text(0);
        QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
    });
    QTest::mouseClick(w->findChild<QAbstractButton*>("Command3"), Qt::LeftButton);
    EXPECT_EQ(attributes, QStringList({"产地", "等级"}));

    clickTool(w, "Update");
    waitForTransfers();
    const auto updates = asked(service, Central, "update.asp");
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates[0].value("LEBI_ID"), "7");
    EXPECT_EQ(updates[0].value("LEBI"), QStringLiteral("绿茶"));
    EXPECT_EQ(paths(site), QStringList());
}

namespace {

// The editors that read a record's fields when the user clicks its row: how each host lists two
// records (1 甲 and 2, whose name is given) and gives their fields, and the box of the name.
struct ReadingEditor {
    const char* name;
    std::function<void(StandInService& host, const QString& folder, const QString& name)> serve;
    std::function<EditorFrame*()> open;
    int nameBox;
};

void serveTwoCatalogueRows(StandInService& host, const QString& folder, const QString& name, int cells) {
    host.replyTable(folder + "select_page.asp", {{"1"}});
    host.replyTable(folder + "select_onepage.asp", {{"1", "甲", "0", "True"}, {"2", name, "0", "True"}});
    for (const auto& [id, shown] : {std::pair{QStringLiteral("1"), QStringLiteral("甲")}, std::pair{QStringLiteral("2"), name}}) {
        QStringList detail = {id, "NO-" + id, shown, "88", "99"};
        while (detail.size() < cells + 1) detail << "1";
        host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "id=" + id, {detail});
    }
}

template <class W>
EditorFrame* openEditor() {
    auto* w = WindowRegistry::show<W>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    return w;
}

const ReadingEditor ReadingEditors[] = {
    {"商品登记", [](StandInService& h, const QString& f, const QString& n) { serveTwoCatalogueRows(h, f, n, 9); },
     openEditor<FrmXIMU_WEB>, 2},
    {"服务登记", [](StandInService& h, const QString& f, const QString& n) { serveTwoCatalogueRows(h, f, n, 7); },
     openEditor<FrmFUWU_WEB>, 2},
    {"其他登记", [](StandInService& h, const QString& f, const QString& n) { serveTwoCatalogueRows(h, f, n, 13); },
     openEditor<FrmMUMU_WEB>, 2},
    {"调查登记",
     [](StandInService& h, const QString& f, const QString& n) {
         h.replyTableWhen(f + "select_fields.asp", "STRDATA", "id,qust,diji,noth,", {{"1", "甲", "0", "True"}, {"2", n, "0", "True"}});
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "id=1", {{"1", "问题", "甲", "谢谢"}});
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "id=2", {{"1", "问题", n, "谢谢"}});
     },
     openEditor<FrmQUST_WEB>, 2},
    {"商品属性管理",
     [](StandInService& h, const QString& f, const QString& n) {
         h.replyTableWhen(f + "select_fields.asp", "STRDATA", "id,shxi,", {{"1", "甲"}, {"2", n}});
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "id=1", {{"甲", "0"}});
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "id=2", {{n, "0"}});
     },
     openEditor<FrmSHXI_WEB>, 0},
};

} // namespace

// A row clicked after the change to the site host and the same enterprise's login is read from
// the server the window listed it from: its fields are those of the row the list shows.
TEST_F(WindowAddressingTest, ARowClickedAfterTheServerChangedIsReadWhereItWasListed) {
    for (const ReadingEditor& e : ReadingEditors) {
        SCOPED_TRACE(e.name);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        e.serve(service, Central, QStringLiteral("西湖龙井"));
        e.serve(site, OwnHost, QStringLiteral("碧螺春"));
        EditorFrame* w = e.open();

        changeServer(Change::LoginOnOwnHost);
        clickRow(w, 1);
        EXPECT_EQ(box(w, e.nameBox)->text(), QStringLiteral("西湖龙井"));
        QStringList read;
        for (const auto& r : asked(service, Central, "select_fields.asp")) read << r.value("STOTHER");
        EXPECT_EQ(read, QStringList({"id=2"}));
        EXPECT_EQ(paths(site), QStringList());
    }
}

namespace {

// An order list, the editor it opens, and how the user opens the pressed order.
struct OrderList {
    const char* name;
    std::function<OrderQueryWindow*()> open;
    QString table;  // "GOHU" or "DIHU"
    bool detailButton; // the web-shop list opens with "Detail", the others with a double click
    std::function<QString()> shownNumber; // the order number the opened editor shows
};

template <class W>
OrderQueryWindow* openList() {
    auto* w = WindowRegistry::show<W>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    return w;
}

template <class E>
QString numberShownBy() {
    E* editor = WindowRegistry::find<E>();
    return editor ? editor->header->txtFields->text(1) : QStringLiteral("(no editor)");
}

const OrderList OrderLists[] = {
    {"商品进货订单", openList<FrmQueryGH_JH>, "GOHU", false, numberShownBy<FrmGOHU_JH>},
    {"商品销售订单 (企业间)", openList<FrmQueryGH_XS>, "GOHU", false, numberShownBy<FrmGOHU_XS>},
    {"商品销售订单", openList<FrmQueryDH_XS>, "DIHU", true, numberShownBy<FrmDIHU_XS>},
};

} // namespace

// A list opened on the central service, after the change to the site host and the same
// enterprise's login: the order opened from it is the one it shows, read from the central
// service (the site host's order of the same id is another).
TEST_F(WindowAddressingTest, AnOrderListOpensTheOrderItShowsAfterTheServerChanged) {
    // Each host's order 1 of every list, and the order as its editor reads it. The lists ask by
    // their field lists, which come first: they are chosen before the editors' tables.
    for (auto [host, folder, number] : {std::tuple{&service, Central, QStringLiteral("G-中央")},
                                        std::tuple{&site, OwnHost, QStringLiteral("G-本站")}}) {
        for (const char* fields : {"id,gohu_no,ghrq,gosh,gosh_id,sh,", "id,gohu_no,ghrq,kehu,kehu_id,fh,"})
            host->replyTableWhen(folder + "select_fields.asp", "STRDATA", fields,
                                 {{"1", number, "2002-6-19", "云南茶厂", "88", "True"}});
        host->replyTableWhen(folder + "select_fields.asp", "STRDATA", "id,dihu_no,dhrq,yhxx,yhxx_id,fh,",
                             {{"1", number, "2002-6-19", "王小明", "301", "True"}});
        serveTradeOrder(*host, folder, number, true);
        host->replyTableWhen(folder + "select_fields.asp", "STABLE", "DIHU",
                             {{"1", number, "2002-06-19", "301", "王小明", "8", "2002/6/20", "False", "False", "快件", "31", "2"}});
        host->replyTableWhen(folder + "select_fields.asp", "STABLE", "XIMU", {{"31", "西湖龙井", "100"}});
    }
    for (const OrderList& l : OrderLists) {
        SCOPED_TRACE(l.name);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        OrderQueryWindow* list = l.open();
        QTest::mouseClick(list->Command1, Qt::LeftButton); // 搜索
        ASSERT_EQ(list->ListView1->count(), 1);
        ASSERT_EQ(list->ListView1->itemAt(0)->text(0), QStringLiteral("G-中央"));

        changeServer(Change::LoginOnOwnHost);
        const QPoint at = list->ListView1->visualItemRect(list->ListView1->itemAt(0)).center();
        QTest::mousePress(list->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->ListView1->viewport(), Qt::LeftButton, {}, at);
        if (l.detailButton) clickTool(list, "Detail");
        else QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);

        EXPECT_EQ(l.shownNumber(), QStringLiteral("G-中央"));
        QStringList headers;
        for (const auto& r : asked(service, Central, "select_fields.asp"))
            if (r.value("STABLE") == l.table) headers << r.value("STOTHER");
        EXPECT_EQ(headers, QStringList({"id=1"}));
        EXPECT_EQ(paths(site), QStringList());
    }
}

namespace {

// The catalogue editors' picture pages: the button, the table the page names, the fields of a
// record after its id.
struct PictureEditor {
    const char* name;
    std::function<EditorFrame*()> open;
    const char* button;
    QString table;
    int cells;
};

template <class W>
EditorFrame* openCatalogue() {
    auto* w = WindowRegistry::show<W>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    return w;
}

const PictureEditor PictureEditors[] = {
    {"商品登记", openCatalogue<FrmXIMU_WEB>, "Command4", "ximu", 9},
    {"服务登记", openCatalogue<FrmFUWU_WEB>, "Command1", "fuwu", 7},
    {"其他登记", openCatalogue<FrmMUMU_WEB>, "Command6", "mumu", 13},
};

} // namespace

// 图片 after a change to the site host and the same enterprise's login opens the page of the
// shown record where it was read: on the central service, not the site host's record 1.
TEST_F(WindowAddressingTest, APicturePageIsOpenedWhereTheShownRecordWasRead) {
    for (const PictureEditor& p : PictureEditors) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        serveCatalogue(service, Central, QStringLiteral("西湖龙井"), p.cells);
        serveCatalogue(site, OwnHost, QStringLiteral("碧螺春"), p.cells);
        EditorFrame* w = p.open();
        clickRow(w, 0);
        ASSERT_EQ(box(w, 2)->text(), QStringLiteral("西湖龙井"));

        changeServer(Change::LoginOnOwnHost);
        opened.clear();
        QTest::mouseClick(w->findChild<QAbstractButton*>(QString::fromLatin1(p.button)), Qt::LeftButton);
        EXPECT_EQ(opened, QStringList({service.url() + "/link/image.asp?stable=" + p.table + "&id=1"}));
    }
}

namespace {

// On the demonstration hosting host every enterprise's pages lie in a folder of its own,
// "/<user number>/link/", on one host.
class DemoHostTest : public WindowAddressingTest {
protected:
    void SetUp() override {
        WindowAddressingTest::SetUp();
        App::DemoHost = site.host();
        save("FtpFolder", "");
        save("ActivateServer", site.host());
        main->MakeSetting();
        site.replyTable("/1001/link/login.asp", {Enterprise1001});
        site.replyTable("/1002/link/login.asp", {Enterprise1002});
        for (const QString& folder : {QStringLiteral("/1001/link/"), QStringLiteral("/1002/link/")})
            site.replyTable(folder + "update.asp", {{"1"}});
        serveCatalogue(site, "/1001/link/", QStringLiteral("西湖龙井"), 9);
        serveCatalogue(site, "/1002/link/", QStringLiteral("普洱"), 9);
    }
    // The folders of the requests the host got.
    QStringList folders() const {
        QStringList out;
        for (const auto& r : site.requests()) out << r.path.section('/', 1, 1);
        out.removeDuplicates();
        return out;
    }
};

} // namespace

// 1001's 商品登记 after 1002's login: a row clicked is read from 1001's folder and shows 1001's
// product; 图片 opens the page in 1001's folder; after 1001 logs in again, 保存 writes those
// fields into 1001's site, and nothing went to 1002's folder.
TEST_F(DemoHostTest, AWindowReadsWritesAndOpensPicturesInItsOwnFolderAfterAnotherLogin) {
    logIn("1001");
    ASSERT_EQ(App::Addressing.LinkPath, "/1001/link/");
    EditorFrame* w = openCatalogue<FrmXIMU_WEB>();
    logIn("1002");
    ASSERT_EQ(App::Addressing.LinkPath, "/1002/link/");
    site.clearRequests();

    clickRow(w, 0);
    EXPECT_EQ(box(w, 2)->text(), QStringLiteral("西湖龙井"));
    opened.clear();
    QTest::mouseClick(w->findChild<QAbstractButton*>("Command4"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({site.url() + "/1001/link/image.asp?stable=ximu&id=1"}));

    logIn("1001");
    site.clearRequests();
    clickTool(w, "Update");
    waitForTransfers();
    const auto updates = site.requestsTo("/1001/link/update.asp");
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates[0].value("XIMU"), QStringLiteral("西湖龙井"));
    EXPECT_EQ(status(w), EditorFrame::Saved);
    EXPECT_EQ(folders(), QStringList({"1001"}));
}

// 添加新订单 in the purchase-order list brings the open purchase-order editor forward only when it
// works for the list's enterprise on the list's server; otherwise a box says so and asks to close
// it first, and nothing changes: the editor keeps its order, and no new one is started.
TEST_F(WindowAddressingTest, AListBringsForwardOnlyAnEditorOfItsOwnEnterpriseAndServer) {
    struct Case {
        const char* what;
        std::function<void()> beforeEditor; // after the list opened, before the editor opens
        std::function<void()> afterEditor;  // and then
        bool refused;
    };
    const Case cases[] = {
        {"the same enterprise on the same server", [] {}, [] {}, false},
        {"the same enterprise on the site host", [this] { changeServer(Change::LoginOnOwnHost); },
         [this] {
             chooseServer(1);
             logIn("1001");
         },
         true},
        {"another enterprise", [this] { logIn("1002"); }, [this] { logIn("1001"); }, true},
    };
    serveTradeOrder(service, Central, QStringLiteral("G-中央"), true);
    serveTradeOrder(site, OwnHost, QStringLiteral("G-本站"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        auto* list = openList<FrmQueryGH_JH>();
        c.beforeEditor();
        App::Selection.SelGohuId = 1;
        auto* editor = show<FrmGOHU_JH>();
        const QString shown = editor->header->txtFields->text(1);
        c.afterEditor();
        ASSERT_EQ(App::Addressing.ActiveServerUrl, service.url());
        ASSERT_EQ(App::Login.UserNo, "1001");

        WindowRegistry::bringToFront(list);
        if (c.refused) DialogScript::expect(Dialogs::Ok);
        list->mnuGOHU_JH->trigger();
        if (c.refused) {
            ASSERT_FALSE(DialogScript::shown().isEmpty());
            EXPECT_EQ(DialogScript::shownTexts().last(), QStringLiteral("该编辑窗口已为其他企业或服务器打开，请先关闭它。"));
            EXPECT_EQ(DialogScript::shown().last().style, Dialogs::OkOnly | Dialogs::Exclamation);
            EXPECT_EQ(App::Selection.SelGohuId, 1);
        } else {
            EXPECT_EQ(App::Selection.SelGohuId, 0);
        }
        EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), editor);
        EXPECT_EQ(editor->header->txtFields->text(1), shown);
    }
}

namespace {

// What "select_onepage.asp" of the product picker answers: a product of the supplier 88 (id,
// name, category, price, discount note, pieces per box, code, number).
QStringList pickerProduct(const QString& name) {
    return {"41", name, "茶叶", "12.5", "九折", "10", "BH41", "NO41"};
}

} // namespace

// The purchase-order editor's 目录 after the change to the site host and the same enterprise's
// login: the picker lists the supplier's products on the window's server, and a product picked
// goes into the order under its id there, where the order is saved; nothing reaches the site
// host, whose product 41 is another.
TEST_F(WindowAddressingTest, AnOrdersProductPickerListsTheProductsOfTheWindowsServer) {
    logIn("1001");
    for (auto [host, folder, number, product] :
         {std::tuple{&service, Central, QStringLiteral("G-中央"), QStringLiteral("龙井")},
          std::tuple{&site, OwnHost, QStringLiteral("G-本站"), QStringLiteral("普洱")}}) {
        serveTradeOrder(*host, folder, number, true);
        host->replyTableWhen(folder + "select_fields.asp", "STABLE", "GOKU", {}); // no lines yet
        host->replyTableWhen(folder + "select_page.asp", "STABLE", "XIMU", {{"1"}});
        host->replyTableWhen(folder + "select_onepage.asp", "STABLE", "XIMU", {pickerProduct(product)});
    }
    EditorFrame* w = openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId);
    ASSERT_EQ(static_cast<FrmGOHU_JH*>(w)->header->txtFields->text(1), QStringLiteral("G-中央"));
    changeServer(Change::LoginOnOwnHost);

    QStringList listed;
    ModalScript::expect([&listed](QDialog* d) {
        auto* picker = static_cast<frmGetXIMU*>(d);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
        for (int i = 0; i < picker->ListView1->count(); ++i) listed << picker->ListView1->itemAt(i)->text(0);
        if (picker->ListView1->count() > 0) {
            // 3 of the first product.
            QTreeWidgetItem* row = picker->ListView1->itemAt(0);
            const QPoint at = picker->ListView1->visualRect(picker->ListView1->indexFromItem(row, XimuPickRow::Quantity)).center();
            QTest::mouseClick(picker->ListView1->viewport(), Qt::LeftButton, {}, at);
            auto* quantity = picker->findChild<QLineEdit*>("TxtInputSL");
            ASSERT_TRUE(quantity && quantity->isVisible());
            quantity->selectAll();
            QTest::keyClicks(quantity, "3");
            picker->Text1->setFocus();
        }
        QTest::mouseClick(picker->commandC, Qt::LeftButton);
    });
    clickTool(w, "Ximu");
    EXPECT_EQ(listed, QStringList({QStringLiteral("龙井")}));

    clickTool(w, "Save");
    waitForTransfers();
    // The order's line of the picked product.
    QStringList picked;
    for (const auto& r : asked(service, Central, "update.asp"))
        if (r.value("stable") == "goku") picked << r.value("XIMU_ID") + " " + r.value("XIMU") + " " + r.value("SHLI");
    EXPECT_EQ(picked, QStringList({QStringLiteral("41 龙井 3")}));
    EXPECT_EQ(paths(site), QStringList());
    EXPECT_EQ(status(w), QStringLiteral("订单保存成功！！！"));
}

namespace {

// The product search as the enterprise opened it: the categories of the server ("1 茶叶") and one
// product of the enterprise 88 in each category list, named after the server's.
void serveSearch(StandInService& host, const QString& folder, const QString& supplier) {
    host.replyTableWhen(folder + "login/_vti_detail_field_s.asp", "STOTHER", "P_ID=0", {{"1", "茶叶"}});
    host.replyTableWhen(folder + "login/_vti_detail_field_s.asp", "STOTHER", "P_ID=1", {});
    host.replyTableWhen(folder + "select_onepage.asp", "STABLE", "XIMU",
                        {{"31", "NO-31", "龙井", "12.5", "九折", supplier, "滇红", "88", "9"}});
    host.replyTableWhen(folder + "select_page.asp", "STABLE", "XIMU", {{"1"}});
}

FrmSelect* openSearch() {
    auto* w = WindowRegistry::show<FrmSelect>();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    return w;
}

// Lists the products of the category 1 and chooses 添加新订单 on the first result.
void addOrderFromSearch(FrmSelect* w) {
    QTreeWidgetItem* category = w->TreeView1->findKey(QStringLiteral("1 XID"));
    ASSERT_NE(category, nullptr);
    QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->nodeRect(category).center());
    ASSERT_EQ(w->ListView1->count(), 1);
    const QPoint at = w->ListView1->visualItemRect(w->ListView1->itemAt(0)).center();
    QTest::mouseClick(w->ListView1->viewport(), Qt::RightButton, {}, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, w->mnuGetx);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w->mnuAddGohu).center());
    QCoreApplication::processEvents();
}

} // namespace

// The product search opened on the central service, after the change to the site host and the
// same enterprise's login: its lists still come from the central service, and 添加新订单 starts the
// order there, to the supplier the central service named, saved there and nowhere else.
TEST_F(WindowAddressingTest, TheProductSearchStartsAnOrderOnTheServerItListedFrom) {
    logIn("1001");
    serveSearch(service, Central, QStringLiteral("云南茶厂"));
    serveSearch(site, OwnHost, QStringLiteral("别家茶厂"));
    FrmSelect* search = openSearch();
    changeServer(Change::LoginOnOwnHost);

    addOrderFromSearch(search);
    auto* editor = WindowRegistry::find<FrmGOHU_JH>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->header->txtFields->text(2), QStringLiteral("云南茶厂"));
    EXPECT_EQ(editor->header->txtFields->tag(2), "88");
    clickTool(editor, "Save");
    waitForTransfers();
    QStringList orders;
    for (const auto& r : asked(service, Central, "update.asp"))
        if (r.value("stable") == "gohu") orders << r.value("GOSH_ID") + " " + r.value("GOSH") + " " + r.value("KEHU_ID");
    EXPECT_EQ(orders, QStringList({QStringLiteral("88 云南茶厂 5")}));
    EXPECT_EQ(paths(site), QStringList());
    EXPECT_EQ(status(editor), QStringLiteral("订单保存成功！！！"));
}

// 添加新订单 in the product search does not bring forward a purchase-order editor open for another
// server or another enterprise: a box says why and nothing changes. After a login as another
// enterprise the search starts no order for its own enterprise either.
TEST_F(WindowAddressingTest, TheProductSearchBringsForwardOnlyAnEditorOfItsOwnEnterpriseAndServer) {
    serveTradeOrder(service, Central, QStringLiteral("G-中央"), true);
    serveTradeOrder(site, OwnHost, QStringLiteral("G-本站"), true);
    struct Case {
        const char* what;
        std::function<void()> change; // after the search opened
        bool editorOpen;              // an editor opened for the login after the change
        QString box;
    };
    const Case cases[] = {
        {"an editor on the site host", [this] { changeServer(Change::LoginOnOwnHost); }, true,
         QStringLiteral("该编辑窗口已为其他企业或服务器打开，请先关闭它。")},
        {"another enterprise logged in", [this] { logIn("1002"); }, false,
         QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        serveSearch(service, Central, QStringLiteral("云南茶厂"));
        serveSearch(site, OwnHost, QStringLiteral("别家茶厂"));
        FrmSelect* search = openSearch();
        c.change();
        FrmGOHU_JH* editor = nullptr;
        if (c.editorOpen) {
            App::Selection.SelGohuId = 1;
            editor = show<FrmGOHU_JH>();
            ASSERT_EQ(editor->header->txtFields->text(1), QStringLiteral("G-本站"));
        }
        WindowRegistry::bringToFront(search);

        DialogScript::expect(Dialogs::Ok);
        addOrderFromSearch(search);
        ASSERT_FALSE(DialogScript::shownTexts().isEmpty());
        EXPECT_EQ(DialogScript::shownTexts().last(), c.box);
        EXPECT_EQ(WindowRegistry::find<FrmGOHU_JH>(), editor);
        if (editor) {
            EXPECT_EQ(editor->header->txtFields->text(1), QStringLiteral("G-本站"));
            EXPECT_EQ(App::Selection.SelGohuId, 1);
        }
    }
}

namespace {

// The content windows whose rows hang in a tree under a root: how a host holds the enterprise's
// row 21 (its label named after the host) and what the window reads of it, and the field of the
// update that carries the label.
struct ContentWindow {
    const char* name;
    std::function<void(StandInService& host, const QString& folder, const QString& label)> serve;
    std::function<EditorFrame*()> open;
    QString table;    // of the update
    QString field;    // the label's
    const char* node; // the row's key in the tree
};

void serveContentTree(StandInService& host, const QString& folder, const QString& join, const QString& label,
                      const QStringList& fields) {
    const QString own = join + QStringLiteral("(qiye_id=0 or qiye_id=5)");
    host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "P_ID=0" + own, {{"21", label, "True", "5"}});
    host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "P_ID=21" + own, {});
    host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "ID=0", {});
    host.replyTableWhen(folder + "select_fields.asp", "STOTHER", "ID=21", {fields});
}

const ContentWindow ContentWindows[] = {
    {"文件管理",
     [](StandInService& h, const QString& f, const QString& label) {
         serveContentTree(h, f, " and", label, {"5", label, "2026-03-05", "正文" + label, ""});
     },
     openEditor<frmDOCU_WEB>, "docu", "DOCU_NO", "21 ID"},
    {"新闻",
     [](StandInService& h, const QString& f, const QString& label) {
         serveContentTree(h, f, " and ", label, {"正文" + label});
     },
     openEditor<frmXIWE_WEB>, "xiwe", "DOCU_NO", "21 ID"},
    {"论坛管理",
     [](StandInService& h, const QString& f, const QString& label) {
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "border_id=0 or border_id=5", {{"21", label, "5", "True"}});
         h.replyTableWhen(f + "select_fields.asp", "STOTHER", "p_id=0 and forum_id=21", {});
     },
     openEditor<frmPUBL_WEB>, "forum", "FORUM_NAME", "21 FID"},
};

KeyedTreeView* treeOf(QWidget* w) { return w->findChild<KeyedTreeView*>(QStringLiteral("TreeView1")); }

void clickNode(QWidget* w, QTreeWidgetItem* node) {
    KeyedTreeView* tree = treeOf(w);
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    const QRect r = tree->visualItemRect(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

} // namespace

// A content window opened on the central service, after the change to the site host and the
// same enterprise's login: its tree (whose first level comes with the root's first click), a
// row's fields and its save all go to the central service, and the row saved is the one shown.
TEST_F(WindowAddressingTest, AContentWindowListsReadsAndSavesWhereItWasOpened) {
    for (const ContentWindow& c : ContentWindows) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        c.serve(service, Central, QStringLiteral("公司简介"));
        c.serve(site, OwnHost, QStringLiteral("本站新闻"));
        EditorFrame* w = c.open();

        changeServer(Change::LoginOnOwnHost);
        clickNode(w, treeOf(w)->topLevelItem(0));
        QTreeWidgetItem* row = treeOf(w)->findKey(QString::fromLatin1(c.node));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), QStringLiteral("公司简介"));
        clickNode(w, row);
        clickTool(w, "Update");
        waitForTransfers();

        QStringList saved;
        for (const auto& r : asked(service, Central, "update.asp"))
            if (r.method == "GET" && r.value("stable") == c.table) saved << r.value("stother") + " " + r.value(c.field);
        EXPECT_EQ(saved, QStringList({QStringLiteral("id=21 公司简介")}));
        EXPECT_EQ(paths(site), QStringList());
        EXPECT_EQ(status(w), EditorFrame::Saved);
    }
}

// 固定信息 opened on the central service shows, after the change to the site host, the views,
// columns and rows of the central service only: a view clicked reads its columns and rows there.
TEST_F(WindowAddressingTest, AnInformationViewReadsWhereItWasOpened) {
    logIn("1001");
    for (auto [host, folder, row] : {std::tuple{&service, Central, QStringLiteral("大米")},
                                     std::tuple{&site, OwnHost, QStringLiteral("小麦")}}) {
        host->replyTableWhen(folder + "select_fields.asp", "STABLE", "FUWU2", {{"4", "供求信息", "", "2", "GQXX"}});
        host->replyTableWhen(folder + "select_fields.asp", "STABLE", "ZIDU2", {{"名称", "1500"}});
        host->replyTable(folder + "select.asp", {{"11", row}});
    }
    auto* views = show<FrmView2>();
    ASSERT_EQ(views->ListView1->count(), 1);
    changeServer(Change::LoginOnOwnHost);
    const QPoint at = views->ListView1->visualItemRect(views->ListView1->itemAt(0)).center();
    QTest::mouseClick(views->ListView1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(views->ListView2->count(), 1);
    EXPECT_EQ(views->ListView2->itemAt(0)->text(0), QStringLiteral("大米"));
    EXPECT_EQ(paths(site), QStringList());
}

// 1001's forum and customer windows after 1002's login on the demonstration host: what they read
// comes from 1001's folder; after 1001 logs in again their saves go there, and nothing reaches
// 1002's folder.
TEST_F(DemoHostTest, TheContentWindowsReadAndSaveInTheirOwnFolderAfterAnotherLogin) {
    for (const QString& user : {QStringLiteral("1001"), QStringLiteral("1002")}) {
        const QString folder = "/" + user + "/link/";
        const QString name = user == "1001" ? QStringLiteral("茶友会") : QStringLiteral("别家论坛");
        site.replyTableWhen(folder + "select_fields.asp", "STOTHER", "border_id=0 or border_id=5", {{"21", name, "5", "True"}});
        site.replyTableWhen(folder + "select_fields.asp", "STOTHER", "border_id=0 or border_id=6", {{"21", name, "6", "True"}});
        site.replyTableWhen(folder + "select_fields.asp", "STOTHER", "p_id=0 and forum_id=21", {});
        site.replyTableWhen(folder + "select_fields.asp", "STRDATA", "id,user_name,noth,", {{"21", "阿明" + user, "True"}});
        site.replyTableWhen(folder + "select_fields.asp", "STOTHER", "id=21",
                            {{"阿明" + user, "王明", "北京路1号", "100000", "010-1", "139", "", "http://m", "m@m", "★★★"}});
    }
    logIn("1001");
    EditorFrame* forum = openEditor<frmPUBL_WEB>();
    EditorFrame* customers = openEditor<FrmYHXX_WEB>();
    logIn("1002");
    site.clearRequests();

    clickNode(forum, treeOf(forum)->topLevelItem(0));
    QTreeWidgetItem* row = treeOf(forum)->findKey(QStringLiteral("21 FID"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), QStringLiteral("茶友会"));
    clickRow(customers, 0);
    auto* contact = customers->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->topLevelItem(0)->text(1), QStringLiteral("阿明1001"));
    EXPECT_EQ(folders(), QStringList({"1001"}));

    logIn("1001");
    site.clearRequests();
    clickNode(forum, row);
    clickTool(forum, "Update");
    waitForTransfers();
    clickTool(customers, "Save");
    waitForTransfers();
    QStringList saved;
    for (const auto& r : site.requestsTo("/1001/link/update.asp")) saved << r.value("stable") + " " + r.value("stother");
    EXPECT_EQ(saved, QStringList({"forum id=21", "yhxx id=21"}));
    EXPECT_EQ(folders(), QStringList({"1001"}));
}

// ---------------------------------------------------------------------------------------------
// Local rows that hold a server id. Each server's database counts its ids from 1: the local copy
// of the central service's product 1 and that of the site host's product 1 are two rows, each
// found, changed and uploaded only under its own database.

namespace {

// An editor that keeps a local copy of what it saves online, and its offline twin.
struct CopyingEditor {
    const char* name;
    std::function<EditorFrame*()> openOnline;
    std::function<EditorFrame*()> openOffline;
    QString table; // the local table
    int cells;     // the fields of a record after its id
    QString item;  // what a row is, in the offline editor's messages
};

const CopyingEditor CopyingEditors[] = {
    {"商品", openCatalogue<FrmXIMU_WEB>, openCatalogue<FrmXIMU>, "XIMU", 9, "商品"},
    {"服务", openCatalogue<FrmFUWU_WEB>, openCatalogue<FrmFUWU>, "FUWU", 7, "服务"},
};

// The local rows of a table (products, services, order copies) in the order they were written.
QList<QVariantList> localRows(const QString& table, const QString& columns) {
    GetData data;
    Recordset rs = data.GetCOMM(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns, table));
    return QList<QVariantList>(rs.snapshotRows().begin(), rs.snapshotRows().end());
}

void clearLocalCopies() {
    for (const char* table : {"XIMU", "FUWU", "GOKU", "GOHU"})
        GetData().DBExec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// An order between enterprises (1001 the customer) whose one line is `product`, and the
// particulars of its two companies.
void serveOrderWithLine(StandInService& host, const QString& folder, const QString& number, const QString& product) {
    host.replyTableWhen(folder + "select_fields.asp", "STABLE", "GOHU",
                        {{"1", number, "2002-03-05", "88", "云南茶厂", "5", "绿叶茶庄", "10", "2002/3/6", "False",
                          "False", "False", "False", "快件"}});
    host.replyTableWhen(folder + "select_fields.asp", "STABLE", "GOKU",
                        {{"501", "31", product, "P-31", "12", "2.5", "30", "1", "30", "2", "2", "九折", "5", "NO-31", "茶叶"}});
    host.replyTableWhen(folder + "select_fields.asp", "STABLE", "QYXX",
                        {{"公司", "地址", "650000", "0871-1", "李四", "农行", "6228", "TAX"}});
    host.replyTableWhen(folder + "update.asp", "stable", "goku", {{"501"}});
}

} // namespace

// 1001 saves product 1 online on the central service, then works on the site host, whose own
// product 1 is another: 商品登记 there keeps a copy of its own product beside the central one, and
// 商品管理(脱机)'s 保存 of the central product sends nothing to the site host (it is stored, and a
// box names the server it belongs to), while the site's own row goes to the site host. Back on
// the central service, 保存 uploads the central product there, and keeps the site's row here.
TEST_F(WindowAddressingTest, AnOfflineRowIsUploadedOnlyToTheServerItsIdCameFrom) {
    // The local database stays open, as the running program keeps it (its message window holds
    // it): what a save writes is what the file holds, not mended by a later open.
    const GetData open;
    for (const CopyingEditor& e : CopyingEditors) {
        SCOPED_TRACE(e.name);
        ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
        clearLocalCopies();
        serveCatalogue(service, Central, QStringLiteral("西湖龙井"), e.cells);
        serveCatalogue(site, OwnHost, QStringLiteral("碧螺春"), e.cells);
        const QString central = ServerDatabase::Central();
        const QString own = ServerDatabase::Of(site.url(), OwnHost, service.url());
        ASSERT_EQ(own, ServerDatabase::HostOf(site.url()) + "/shop");

        // On the central service: its product 1, saved online.
        EditorFrame* w = e.openOnline();
        clickRow(w, 0);
        typeAtEnd(box(w, 2), QStringLiteral("新"));
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), EditorFrame::Saved);
        WindowRegistry::unloadAll();

        // On the site host: its own product 1, saved online, has a copy of its own.
        ASSERT_NO_FATAL_FAILURE(changeServer(Change::LoginOnOwnHost));
        w = e.openOnline();
        clickRow(w, 0);
        ASSERT_EQ(box(w, 2)->text(), QStringLiteral("碧螺春"));
        typeAtEnd(box(w, 2), QStringLiteral("新"));
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), EditorFrame::Saved);
        EXPECT_EQ(localRows(e.table, "R_ID, R_DB, XIMU"),
                  QList<QVariantList>({{1, central, "西湖龙井新"}, {1, own, "碧螺春新"}}));
        WindowRegistry::unloadAll();

        // The offline editor on the site host: the central product is stored and not sent.
        service.clearRequests();
        site.clearRequests();
        DialogScript::reset();
        w = e.openOffline();
        ASSERT_EQ(w->findChild<KeyedListView*>("ListView1")->count(), 2);
        clickRow(w, 0);
        ASSERT_EQ(box(w, 1)->text(), QStringLiteral("西湖龙井新"));
        typeAtEnd(box(w, 1), QStringLiteral("改"));
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(paths(site), QStringList()) << "the site host's product 1 is not overwritten";
        EXPECT_EQ(paths(service), QStringList());
        EXPECT_EQ(status(w), OfflineCatalogueEditor::LocalSaved);
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({OfflineCatalogueEditor::OtherServerMessage(e.item, QStringLiteral("中心服务器"),
                                                                          ServerDatabase::Named(own))}));
        // The site's own row goes to the site host.
        clickRow(w, 1);
        typeAtEnd(box(w, 1), QStringLiteral("改"));
        clickTool(w, "Save");
        waitForTransfers();
        QList<StandInService::Request> updates;
        for (const auto& r : asked(site, OwnHost, "update.asp"))
            if (r.method == "GET") updates << r;
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(updates[0].value("stother"), "id=1 and qiye_id=5");
        EXPECT_EQ(updates[0].value("XIMU"), QStringLiteral("碧螺春新改"));
        EXPECT_EQ(status(w), OfflineCatalogueEditor::NetSaved);
        EXPECT_EQ(paths(service), QStringList());
        WindowRegistry::unloadAll();

        // Back on the central service: the central product uploads there; the site's is kept.
        ASSERT_NO_FATAL_FAILURE(chooseServer(1));
        ASSERT_NO_FATAL_FAILURE(logIn("1001"));
        ASSERT_EQ(App::Addressing.ActiveServerUrl, service.url());
        service.clearRequests();
        site.clearRequests();
        DialogScript::reset();
        w = e.openOffline();
        clickRow(w, 1);
        typeAtEnd(box(w, 1), QStringLiteral("?"));
        DialogScript::expect(Dialogs::Ok);
        clickTool(w, "Save");
        waitForTransfers();
        EXPECT_EQ(paths(service), QStringList()) << "the central product 1 is not overwritten";
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({OfflineCatalogueEditor::OtherServerMessage(e.item, ServerDatabase::Named(own),
                                                                          QStringLiteral("中心服务器"))}));
        clickRow(w, 0);
        typeAtEnd(box(w, 1), QStringLiteral("!"));
        clickTool(w, "Save");
        waitForTransfers();
        updates.clear();
        for (const auto& r : asked(service, Central, "update.asp"))
            if (r.method == "GET") updates << r;
        ASSERT_EQ(updates.size(), 1);
        EXPECT_EQ(updates[0].value("stother"), "id=1 and qiye_id=5");
        EXPECT_EQ(updates[0].value("XIMU"), QStringLiteral("西湖龙井新改!"));
        EXPECT_EQ(status(w), OfflineCatalogueEditor::NetSaved);
        EXPECT_EQ(paths(site), QStringList());
        EXPECT_EQ(localRows(e.table, "R_ID, R_DB, XIMU"),
                  QList<QVariantList>({{1, central, "西湖龙井新改!"}, {1, own, "碧螺春新改?"}}));
        WindowRegistry::unloadAll();
    }
}

// An order saved on the central service and the site host's order of the same id, saved there:
// two local copies, and the document of each shows its own order with its own lines.
TEST_F(WindowAddressingTest, AnOrdersDocumentShowsTheCopyOfItsOwnServerBesideTheOtherServersOrderOfTheSameId) {
    // The local database stays open, as the running program keeps it (its message window holds
    // it): what a save writes is what the file holds, not mended by a later open.
    const GetData open;
    ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
    clearLocalCopies();
    serveOrderWithLine(service, Central, QStringLiteral("G-中央"), QStringLiteral("普洱"));
    serveOrderWithLine(site, OwnHost, QStringLiteral("G-本站"), QStringLiteral("龙井"));
    const QString own = ServerDatabase::Of(site.url(), OwnHost, service.url());
    QTemporaryDir printDir;
    const auto printed = [&printDir](EditorFrame* w) {
        closeReportPreviews();
        clickTool(w, "Print");
        const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
        EXPECT_EQ(shown.size(), 1);
        if (shown.isEmpty()) return QString();
        return previewPages(shown[0], printDir.filePath(QStringLiteral("order.pdf"))).join(QLatin1Char('\f'));
    };

    EditorFrame* w = openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId);
    SavingEditors[2].edit(w, QStringLiteral("新"));
    clickTool(w, "Save");
    EXPECT_EQ(status(w), QStringLiteral("订单保存成功！！！"));
    WindowRegistry::unloadAll();

    ASSERT_NO_FATAL_FAILURE(changeServer(Change::LoginOnOwnHost));
    w = openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId);
    SavingEditors[2].edit(w, QStringLiteral("新"));
    clickTool(w, "Save");
    EXPECT_EQ(status(w), QStringLiteral("订单保存成功！！！"));
    EXPECT_EQ(localRows("GOHU", "R_ID, R_DB, GOHU_NO"),
              QList<QVariantList>({{1, ServerDatabase::Central(), "G-中央新"}, {1, own, "G-本站新"}}));
    EXPECT_EQ(localRows("GOKU", "R_ID, R_DB, XIMU"),
              QList<QVariantList>({{1, ServerDatabase::Central(), "普洱"}, {1, own, "龙井"}}));
    QString document = printed(w);
    EXPECT_TRUE(document.contains(QStringLiteral("G-本站新")) && document.contains(QStringLiteral("龙井")))
        << document.toStdString();
    EXPECT_FALSE(document.contains(QStringLiteral("G-中央")) || document.contains(QStringLiteral("普洱")))
        << document.toStdString();
    closeReportPreviews();
    WindowRegistry::unloadAll();

    // Back on the central service: the central order's document, from its copy.
    ASSERT_NO_FATAL_FAILURE(chooseServer(1));
    ASSERT_NO_FATAL_FAILURE(logIn("1001"));
    w = openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId);
    document = printed(w);
    EXPECT_TRUE(document.contains(QStringLiteral("G-中央新")) && document.contains(QStringLiteral("普洱")))
        << document.toStdString();
    EXPECT_FALSE(document.contains(QStringLiteral("G-本站")) || document.contains(QStringLiteral("龙井")))
        << document.toStdString();
    closeReportPreviews();
}

// On the demonstration host each user number's folder holds a database of its own, each counting
// its ids from 1: both enterprises have the same server id there, and each its product 1. 1001
// saves its product 1, then 1002 its own: 1001's local row stays 1001's, with 1001's product,
// and 1001's 商品管理(脱机) lists it and uploads it into 1001's folder.
TEST_F(DemoHostTest, AnotherUsersSaveOfItsProductOneLeavesTheFirstUsersLocalRow) {
    // The local database stays open, as the running program keeps it (its message window holds
    // it): what a save writes is what the file holds, not mended by a later open.
    const GetData open;
    clearLocalCopies();
    site.replyTable("/1002/link/login.asp", {{"5", "1002", "云南茶厂"}});
    const QString host = ServerDatabase::HostOf(site.url());
    for (const auto& [user, name] : {std::pair{QStringLiteral("1001"), QStringLiteral("西湖龙井")},
                                     std::pair{QStringLiteral("1002"), QStringLiteral("普洱")}}) {
        ASSERT_NO_FATAL_FAILURE(logIn(user));
        EditorFrame* w = openCatalogue<FrmXIMU_WEB>();
        clickRow(w, 0);
        ASSERT_EQ(box(w, 2)->text(), name);
        typeAtEnd(box(w, 2), QStringLiteral("新"));
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), EditorFrame::Saved);
        WindowRegistry::unloadAll();
    }
    const QList<QVariantList> rows = localRows("XIMU", "R_ID, R_DB, XIMU, QIYE_ID");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mid(0, 3), QVariantList({1, host + "/1001", "西湖龙井新"}));
    EXPECT_EQ(rows[1].mid(0, 3), QVariantList({1, host + "/1002", "普洱新"}));
    // Each row is its enterprise's: the owners are the login rows of 1001 and 1002.
    const QList<QVariantList> owners = localRows("QYXX", "id, user_no");
    QStringList ownerOf;
    for (const QVariantList& row : rows)
        for (const QVariantList& login : owners)
            if (login[0] == row[3]) ownerOf << login[1].toString();
    EXPECT_EQ(ownerOf, QStringList({"1001", "1002"}));

    ASSERT_NO_FATAL_FAILURE(logIn("1001"));
    site.clearRequests();
    EditorFrame* w = openCatalogue<FrmXIMU>();
    auto* list = w->findChild<KeyedListView*>("ListView1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemAt(0)->text(0), QStringLiteral("西湖龙井新"));
    typeAtEnd(box(w, 1), QStringLiteral("改"));
    clickTool(w, "Save");
    waitForTransfers();
    EXPECT_EQ(status(w), OfflineCatalogueEditor::NetSaved);
    const auto updates = site.requestsTo("/1001/link/update.asp");
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates[0].value("stother"), "id=1 and qiye_id=5");
    EXPECT_EQ(updates[0].value("XIMU"), QStringLiteral("西湖龙井新改"));
    EXPECT_EQ(folders(), QStringList({"1001"}));
}

namespace {

// The local database of an earlier version, which recorded no database beside a server id: 1001
// (server id 5) has its central product 1 and its central order 1 there, with a login row of
// the earlier form (the password's text). The central service is active when this version first
// opens it.
class EarlierDatabaseTest : public WindowAddressingTest {
protected:
    void SetUp() override {
        const QString path = folder.databasePath();
        ASSERT_TRUE(QFile::remove(path));
        ProgramFolder::buildEarlierDatabase(path);
        Database db;
        db.Open(path);
        db.Execute("INSERT INTO QYXX (id, R_ID, user_no, user_pass, qiye) VALUES (1, 5, '1001', 'secret', '绿叶茶庄')");
        db.Execute("INSERT INTO XIMU (QIYE_ID, qiye, R_ID, XIMU_NO, XIMU, JIGEX, NOTH) "
                   "VALUES (1, '绿叶茶庄', 1, 'NO-1', '西湖龙井', 88, 1)");
        db.Execute("INSERT INTO GOHU (id, R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO) "
                   "VALUES (1, 1, 88, '云南茶厂', 5, '绿叶茶庄', 'G-旧')");
        db.Execute("INSERT INTO GOKU (R_ID, GOHU_ID, XIMU, XIMU_ID) VALUES (1, 1, '普洱', 31)");
        db.Close();
        WindowAddressingTest::SetUp();
    }
};

} // namespace

// After the upgrade the earlier rows belong to the central service: with the site host active,
// the site's product 1 and order 1 saved there take copies of their own, and 商品管理(脱机)'s
// 保存 of the earlier product sends nothing to the site host; with the central service active
// again it uploads there as before.
TEST_F(EarlierDatabaseTest, EarlierRowsStayWithTheServerActiveAtTheUpgrade) {
    ASSERT_NO_FATAL_FAILURE(startOnCentralAs1001());
    // The local database stays open, as the running program keeps it (its message window holds
    // it): what a save writes is what the file holds, not mended by a later open.
    const GetData open;
    const QString central = ServerDatabase::Central();
    EXPECT_EQ(localRows("XIMU", "R_ID, R_DB, XIMU"), QList<QVariantList>({{1, central, "西湖龙井"}}));
    EXPECT_EQ(localRows("GOHU", "R_ID, R_DB, GOHU_NO"), QList<QVariantList>({{1, central, "G-旧"}}));
    EXPECT_EQ(localRows("GOKU", "R_ID, R_DB, XIMU"), QList<QVariantList>({{1, central, "普洱"}}));

    const QString own = ServerDatabase::Of(site.url(), OwnHost, service.url());
    ASSERT_NO_FATAL_FAILURE(changeServer(Change::LoginOnOwnHost));

    // (The order first: the product's fields are served for any "id=1".)
    serveOrderWithLine(site, OwnHost, QStringLiteral("G-本站"), QStringLiteral("龙井"));
    EditorFrame* w = openOrder<FrmGOHU_JH>(&SelectionState::SelGohuId);
    SavingEditors[2].edit(w, QStringLiteral("新"));
    clickTool(w, "Save");
    EXPECT_EQ(status(w), QStringLiteral("订单保存成功！！！"));
    serveCatalogue(site, OwnHost, QStringLiteral("碧螺春"), 9);
    serveCatalogue(service, Central, QStringLiteral("西湖龙井"), 9);
    w = openXimu();
    typeAtEnd(box(w, 2), QStringLiteral("新"));
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(status(w), EditorFrame::Saved);
    EXPECT_EQ(localRows("XIMU", "R_ID, R_DB, XIMU"), QList<QVariantList>({{1, central, "西湖龙井"}, {1, own, "碧螺春新"}}));
    EXPECT_EQ(localRows("GOHU", "R_ID, R_DB, GOHU_NO"), QList<QVariantList>({{1, central, "G-旧"}, {1, own, "G-本站新"}}));
    EXPECT_EQ(localRows("GOKU", "R_ID, R_DB, XIMU"), QList<QVariantList>({{1, central, "普洱"}, {1, own, "龙井"}}));
    WindowRegistry::unloadAll();

    site.clearRequests();
    DialogScript::reset();
    w = openCatalogue<FrmXIMU>();
    clickRow(w, 0);
    ASSERT_EQ(box(w, 1)->text(), QStringLiteral("西湖龙井"));
    typeAtEnd(box(w, 1), QStringLiteral("改"));
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Save");
    waitForTransfers();
    EXPECT_EQ(paths(site), QStringList());
    EXPECT_EQ(status(w), OfflineCatalogueEditor::LocalSaved);
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({OfflineCatalogueEditor::OtherServerMessage(QStringLiteral("商品"), QStringLiteral("中心服务器"),
                                                                      ServerDatabase::Named(own))}));
    WindowRegistry::unloadAll();

    ASSERT_NO_FATAL_FAILURE(chooseServer(1));
    ASSERT_NO_FATAL_FAILURE(logIn("1001"));
    service.clearRequests();
    w = openCatalogue<FrmXIMU>();
    clickRow(w, 0);
    clickTool(w, "Save");
    waitForTransfers();
    EXPECT_EQ(status(w), OfflineCatalogueEditor::NetSaved);
    QList<StandInService::Request> updates;
    for (const auto& r : asked(service, Central, "update.asp"))
        if (r.method == "GET") updates << r;
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].value("stother"), "id=1 and qiye_id=5");
    EXPECT_EQ(updates[0].value("XIMU"), QStringLiteral("西湖龙井改"));
    EXPECT_EQ(paths(site), QStringList());
}
