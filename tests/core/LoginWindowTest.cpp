#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/localdb/GetData.h"
#include "editor/FieldBoxes.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/OrderHeaderPane.h"
#include "platform/HttpTransfer.h"
#include "platform/Settings.h"

#include "DialogScript.h"
#include "UserInput.h"
#include "MainWindowFixture.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

const QString loginPage = QStringLiteral("/link/login.asp");
const QString updatePage = QStringLiteral("/link/update.asp");
const QString failureText = QStringLiteral("无效的用户名或密码，请重试!");

QString successText(const QString& userNo, const QString& name) {
    return QStringLiteral("网络登录成功！！！注册用户\r\n用户编号：") + userNo + QStringLiteral("\r\n用户名称：") + name;
}

// The login window inside a main window whose addressing points at a stand-in central service,
// on a program folder with a fresh "data.mdb".
class LoginWindowTest : public ScriptedTest {
protected:
    void SetUp() override {
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        App::CentralHost = service.host();
        App::DemoHost = QStringLiteral("demo.example");
        main = std::make_unique<MDIFrmMAIN>();
        main->MakeSetting();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        App::Login.OnlineMode = 1;
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        main.reset();
        HttpTransfer::shared().AccessType = HttpTransfer::DefaultConnection;
        HttpTransfer::shared().Proxy.clear();
        PasswordHash::setCost(PasswordHash::Cost::Interactive);
        ScriptedTest::TearDown();
    }

    static void save(const QString& key, const QString& value) { Settings::SaveSetting("config", key, value); }

    // Writes the local login row as the registration does (or as an older version did, with
    // the password's text).
    static qint64 insertRow(qint64 rid, const QString& userNo, const QString& userPass, const QString& qiye) {
        GetData data;
        data.DBExec("INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (?, ?, ?, ?)", {rid, userNo, userPass, qiye});
        Recordset rs = data.GetQYXX("SELECT id FROM QYXX WHERE user_no = ? ORDER BY id DESC", {userNo});
        return rs.value("id").toLongLong();
    }
    static QString storedPass(qint64 id) {
        GetData data;
        Recordset rs = data.GetQYXX("SELECT user_pass FROM QYXX WHERE id = ?", {id});
        return rs.value("user_pass").toString();
    }

    frmLOGIN_WEB* open() {
        frmLOGIN_WEB* w = ShowLoginWindow();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        }
        return w;
    }

    static void type(QWidget* widget, const QString& text) { typeText(widget, text); }
    static void replaceText(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        type(edit, text);
    }
    // Fills the two boxes and clicks 确定.
    static void logIn(frmLOGIN_WEB* w, const QString& userNo, const QString& password) {
        replaceText(w->cmbUser_no->lineEdit(), userNo);
        replaceText(w->txtPassword, password);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    }
    static bool closed(const QPointer<frmLOGIN_WEB>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() && WindowRegistry::find<frmLOGIN_WEB>() == nullptr;
    }
    static void expectNobodyLoggedIn() {
        const LoginState& l = App::Login;
        EXPECT_EQ(l.QiyeId, 0);
        EXPECT_EQ(l.LocalQiyeId, 0);
        EXPECT_TRUE(l.UserNo.isEmpty()) << l.UserNo.toStdString();
        EXPECT_TRUE(l.QiyeName.isEmpty()) << l.QiyeName.toStdString();
        EXPECT_FALSE(l.LoggedIn);
    }
    static void expectBox(const Dialogs::Box& box, const QString& text, const QString& title) {
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.style, Dialogs::OkOnly);
    }

    // A window the registry loaded, by its class name.
    static QWidget* loadedWindow(const QString& className) {
        for (QWidget* window : WindowRegistry::loaded())
            if (window->metaObject()->className() == className) return window;
        return nullptr;
    }
    // The online product editor opened from the menu on one product (a page of one row), whose
    // save the service accepts.
    QWidget* openProductEditor(const QString& id) {
        service.replyTable("/link/select_page.asp", {{"1"}});
        service.replyTable("/link/select_onepage.asp", {{id, QStringLiteral("瓷器"), "0", "True"}});
        service.replyTable("/link/select_fields.asp",
                           {{id, "P-" + id, QStringLiteral("瓷器"), "88", "99", "7", QStringLiteral("餐具"),
                             QStringLiteral("介绍"), "", QStringLiteral("留言")}});
        service.replyTable(updatePage, {{id}});
        main->menuItem("mnuXimu_WEB")->trigger();
        QWidget* editor = loadedWindow("FrmXIMU_WEB");
        if (editor && !QTest::qWaitForWindowExposed(editor)) return nullptr;
        return editor;
    }
    // In an editor showing its first row: the price typed anew, then 保存 on its toolbar, and
    // any long-text post it starts let through.
    static void changePriceAndSave(QWidget* editor, const QString& price) {
        auto* rows = editor->findChild<QTreeWidget*>("ListView1");
        ASSERT_NE(rows, nullptr);
        const QRect row = rows->visualItemRect(rows->topLevelItem(0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 60, row.center().y()));
        auto* box = editor->findChild<QLineEdit*>("txtFields(4)");
        ASSERT_NE(box, nullptr);
        replaceText(box, price);
        QToolBar* bar = editor->findChild<QToolBar*>("Toolbar1");
        ASSERT_NE(bar, nullptr);
        QAction* save = bar->findChild<QAction*>("Update");
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(bar->widgetForAction(save), Qt::LeftButton);
        while (HttpTransfer::shared().StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
        }
    }
    // The updates the editor sent (its long-text posts left aside).
    QList<StandInService::Request> updates() const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(updatePage))
            if (r.method == QLatin1String("GET")) out.append(r);
        return out;
    }

    ProgramFolder folder;
    StandInService service;
    std::unique_ptr<MDIFrmMAIN> main;
};

} // namespace

TEST_F(LoginWindowTest, WindowShowsItsControlsAndTheLocalUserNumber) {
    insertRow(31, "U100", PasswordHash::Hash("pw"), QStringLiteral("禾木商行"));
    frmLOGIN_WEB* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "登录");
    EXPECT_EQ(w->lblLabels[0]->text(), "用户编号(&U):");
    EXPECT_EQ(w->lblLabels[1]->text(), "密    码(&P):");
    EXPECT_EQ(w->CmdRegister->text(), "新用户");
    EXPECT_EQ(w->cmdOK->text(), "确定");
    EXPECT_EQ(w->cmdCancel->text(), "取消");
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->cmbUser_no->isEditable());
    for (const char* name : {"Image1", "lblLabels(0)", "cmbUser_no", "lblLabels(1)", "txtPassword", "Picture1",
                             "CmdRegister", "cmdOK", "cmdCancel"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;

    // The list holds the local row's user number, which is also the combo's text.
    EXPECT_EQ(w->cmbUser_no->count(), 1);
    EXPECT_EQ(w->cmbUser_no->itemText(0), "U100");
    EXPECT_EQ(w->cmbUser_no->currentText(), "U100");
    // A child window of the main window, centred in it, with the focus in the password box.
    QWidget* frame = WindowRegistry::frameOf(w);
    EXPECT_TRUE(main->mdiArea()->subWindowList().contains(qobject_cast<QMdiSubWindow*>(frame)));
    const QRect client = main->mdiArea()->viewport()->rect();
    EXPECT_NEAR(frame->geometry().center().x(), client.center().x(), 2);
    EXPECT_NEAR(frame->geometry().center().y(), client.center().y(), 2);
    EXPECT_EQ(w->focusWidget(), w->txtPassword);
    EXPECT_EQ(ShowLoginWindow(), w); // one instance
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(LoginWindowTest, NoLocalRowLeavesTheListEmpty) {
    frmLOGIN_WEB* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbUser_no->count(), 0);
    EXPECT_TRUE(w->cmbUser_no->currentText().isEmpty());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(LoginWindowTest, OnlineWithoutLocalRowTakesTheStateFromTheReply) {
    service.replyTable(loginPage, {{"27", "U200", QStringLiteral("禾木商行")}});
    App::Login.LocalQiyeId = 0;
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U200", QStringLiteral("密码 1&2"));

    const LoginState& l = App::Login;
    EXPECT_TRUE(l.LoggedIn);
    EXPECT_EQ(l.QiyeId, 27);
    EXPECT_EQ(l.UserNo, "U200");
    EXPECT_EQ(l.QiyeName, QStringLiteral("禾木商行"));
    EXPECT_EQ(l.LocalQiyeId, 0);
    EXPECT_EQ(l.OnlineMode, 1);

    ASSERT_EQ(DialogScript::shown().size(), 1);
    expectBox(DialogScript::shown()[0], successText("U200", QStringLiteral("禾木商行")), AppInfo::Title());
    EXPECT_TRUE(closed(w));

    // The request: the typed values, the password where the page expects it.
    const auto requests = service.requestsTo(loginPage);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].names(), (QStringList{"USER_NO", "USER_PASS"}));
    EXPECT_EQ(requests[0].value("USER_NO"), "U200");
    EXPECT_EQ(requests[0].value("USER_PASS"), QStringLiteral("密码 1&2"));
    EXPECT_EQ(service.requests().size(), 1);

    // MakeSetting ran after the box: the status bar shows the login.
    EXPECT_EQ(main->panel("UserNo")->text(), "U200");
    EXPECT_EQ(main->panel("UserName")->text(), QStringLiteral("禾木商行"));
}

TEST_F(LoginWindowTest, RefusedSecondLoginShowsTheMainWindowLoggedOutAndOffline) {
    // As after the start-up: the menus offline, the probe found the server.
    App::Login.OnlineMode = 0;
    main->MakeEnabled();
    App::Login.OnlineMode = 1;
    main->MakeSetting();
    ASSERT_EQ(main->panel("Link")->text(), "在线");
    ASSERT_FALSE(main->menuItem("mnuXimu_WEB")->isEnabled());

    // The first login succeeds: the online items and buttons are enabled, the panels show it.
    service.replyTable(loginPage, {{"27", "U200", QStringLiteral("禾木商行")}});
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U200", "pw");
    ASSERT_TRUE(App::Login.LoggedIn);
    EXPECT_TRUE(main->menuItem("mnuXimu_WEB")->isEnabled());
    EXPECT_TRUE(main->isItemEnabled("mnuRegister_QY"));
    EXPECT_TRUE(main->toolButton("Ximu")->isEnabled());
    EXPECT_EQ(main->panel("UserNo")->text(), "U200");
    EXPECT_EQ(main->panel("UserName")->text(), QStringLiteral("禾木商行"));
    EXPECT_EQ(main->panel("Link")->text(), "在线");

    // Logged in, the user opens the product editor from the menu, changes a price and saves:
    // the save goes to the server.
    QPointer<QWidget> editor = openProductEditor("12");
    ASSERT_TRUE(editor);
    changePriceAndSave(editor, "66");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("ZHKO"), "66");

    // The second is refused: it ends the first, and the main window shows nobody, offline.
    service.replyTable(loginPage, {{"0", "U200", QStringLiteral("禾木商行")}});
    w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U200", "wrong");
    expectNobodyLoggedIn();
    EXPECT_EQ(App::Login.OnlineMode, 0);
    for (const QString item : {"mnuXimu_WEB", "mnuFuwu_WEB", "mnuRegister_QY", "mnuHTTP_WEB", "mnuUpdate"})
        EXPECT_FALSE(main->isItemEnabled(item)) << item.toStdString();
    for (const QString key : {"Qyxx", "Update", "Ximu", "Fuwu", "Docu"})
        EXPECT_FALSE(main->toolButton(key)->isEnabled()) << key.toStdString();
    EXPECT_TRUE(main->isItemEnabled("mnuXimu")); // the offline editors stay
    EXPECT_EQ(main->panel("UserNo")->text(), "");
    EXPECT_EQ(main->panel("UserName")->text(), "");
    EXPECT_EQ(main->panel("Link")->text(), "脱机");
    EXPECT_EQ(DialogScript::shownTexts().last(), failureText);

    // The editor opened during the first login is still open, but it saves nothing now, and 保存
    // says that nobody is logged in.
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    DialogScript::expect(Dialogs::Ok);
    changePriceAndSave(editor, "77");
    EXPECT_EQ(DialogScript::shownTexts().last(), QStringLiteral("尚未登录！请登录后再保存！"));
    EXPECT_EQ(updates().size(), 1);
    EXPECT_EQ(editor->findChild<QStatusBar*>("StatusBar1")->currentMessage(), "保存失败！！！");
    DialogScript::expect(Dialogs::No); // its unsaved price: not saved, closed
    EXPECT_TRUE(WindowRegistry::frameOf(editor)->close());
}

// Windows opened under one login save only under it: after a second successful login as
// another enterprise, a catalogue editor and an order editor opened before it send and store
// nothing, whether by 保存 or by Yes to the closing question, and say that the login changed.
TEST_F(LoginWindowTest, ASecondLoginAsAnotherEnterpriseStopsTheSavesOfWindowsOpenedBefore) {
    const QString changed = QStringLiteral("登录已经改变！请关闭本窗口后重新打开！");
    service.replyTable(loginPage, {{"5", "U1001", QStringLiteral("禾木商行")}});
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U1001", "pw");
    ASSERT_EQ(App::Login.QiyeId, 5);

    // The product editor on product 2, saved once under this login.
    QPointer<QWidget> editor = openProductEditor("2");
    ASSERT_TRUE(editor);
    changePriceAndSave(editor, "66");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=2 and qiye_id=5");

    // A new purchase order to supplier 88, saved once under this login.
    App::Selection.SelGohuId = 0;
    App::Selection.SelQiyeId = 88;
    App::Selection.SelQiyeName = QStringLiteral("云南茶厂");
    QPointer<FrmGOHU_JH> order = WindowRegistry::load<FrmGOHU_JH>();
    ASSERT_TRUE(order);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(order));
    auto saveOrder = [&order] {
        QTest::mouseClick(order->toolbar()->widgetForAction(order->toolbar()->button("Save")), Qt::LeftButton);
    };
    QTest::keyClicks(order->header->txtFields->box(1), "7");
    service.replyTable(updatePage, {{"900"}});
    saveOrder();
    ASSERT_EQ(order->statusBar()->currentMessage(), QStringLiteral("订单保存成功！！！"));
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("KEHU_ID"), "5");
    const auto localOrders = [] {
        return GetData().GetXIMU("SELECT kehu_id FROM GOHU").RecordCount();
    };
    ASSERT_EQ(localOrders(), 1);

    // The second login, as another enterprise, succeeds.
    service.replyTable(loginPage, {{"6", "U1002", QStringLiteral("别家商行")}});
    w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U1002", "pw");
    ASSERT_EQ(App::Login.QiyeId, 6);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(order);
    DialogScript::reset();

    // 保存 in each: the box, nothing sent, nothing stored.
    service.replyTable(updatePage, {{"901"}});
    DialogScript::expect(Dialogs::Ok);
    changePriceAndSave(editor, "77");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({changed}));
    EXPECT_EQ(editor->findChild<QStatusBar*>("StatusBar1")->currentMessage(), "保存失败！！！");
    DialogScript::reset();
    QTest::keyClicks(order->header->txtFields->box(1), "8");
    DialogScript::expect(Dialogs::Ok);
    saveOrder();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({changed}));
    EXPECT_EQ(order->statusBar()->currentMessage(), QStringLiteral("订单保存失败！！！"));
    EXPECT_EQ(updates().size(), 2);
    EXPECT_EQ(localOrders(), 1);

    // Yes to the closing question: the same; the windows stay open with their edits.
    for (QWidget* window : {editor.data(), static_cast<QWidget*>(order.data())}) {
        DialogScript::reset();
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        EXPECT_FALSE(WindowRegistry::frameOf(window)->close());
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("数据尚未保存，是否保存"), changed}));
    }
    EXPECT_EQ(updates().size(), 2);
    EXPECT_EQ(localOrders(), 1);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(order);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(order->isModified());

    // No closes them.
    for (QWidget* window : {editor.data(), static_cast<QWidget*>(order.data())}) {
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(WindowRegistry::frameOf(window)->close());
    }
}

// Two enterprises on one computer: 1001 registered here (its local login row and local products),
// 1002 only on the server. Logged in as 1002 after 1001, the program neither lists, uploads nor
// writes 1001's local rows as 1002's: the local id is that of enterprises without a local login
// row. Logging in as 1001 again finds its rows as before.
TEST_F(LoginWindowTest, ALoginAsAnEnterpriseWithoutALocalRowLeavesTheLocalRowsOfTheOneBefore) {
    const qint64 local1001 = insertRow(1001, "U1001", PasswordHash::Hash("pw1"), QStringLiteral("禾木商行"));
    GetData().DBExec("INSERT INTO XIMU (QIYE_ID, qiye, R_ID, XIMU_NO, XIMU, JIGEX, NOTH) VALUES (?, ?, 0, 'A-1', ?, 8, 1)",
                     {local1001, QStringLiteral("禾木商行"), QStringLiteral("禾木的茶")});
    const auto localOwners = [](const QString& sql, const QVariantList& params) {
        QList<qint64> owners;
        GetData data;
        for (Recordset rs = data.GetXIMU(sql, params); !rs.Eof(); rs.MoveNext())
            owners << rs.value("QIYE_ID").toLongLong();
        return owners;
    };
    const auto logInAs = [this](const QString& userNo, const QString& password, const QStringList& reply) {
        service.replyTable(loginPage, {reply});
        QPointer<frmLOGIN_WEB> w = open();
        ASSERT_TRUE(w);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, userNo, password);
        ASSERT_TRUE(App::Login.LoggedIn);
        ASSERT_TRUE(closed(w));
    };
    // The offline product editor opened from the menu: the names it lists.
    const auto openOffline = [this]() -> QWidget* {
        main->menuItem("mnuXimu")->trigger();
        QWidget* w = loadedWindow("FrmXIMU");
        if (w && !QTest::qWaitForWindowExposed(w)) return nullptr;
        return w;
    };
    const auto listed = [](QWidget* w) {
        QStringList names;
        auto* rows = w->findChild<QTreeWidget*>("ListView1");
        for (int i = 0; rows && i < rows->topLevelItemCount(); ++i) names << rows->topLevelItem(i)->text(0);
        return names;
    };
    const auto clickTool = [](QWidget* w, const char* key) {
        QToolBar* bar = w->findChild<QToolBar*>("Toolbar1");
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction*>(key)), Qt::LeftButton);
        while (HttpTransfer::shared().StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
        }
    };

    // 1001 logs in: its local login row is its own.
    logInAs("U1001", "pw1", {"1001", "U1001", QStringLiteral("禾木商行")});
    EXPECT_EQ(App::Login.QiyeId, 1001);
    EXPECT_EQ(App::Login.LocalQiyeId, local1001);

    // 1002, which has no local login row, logs in after it.
    logInAs("U1002", "pw2", {"1002", "U1002", QStringLiteral("别家商行")});
    EXPECT_EQ(App::Login.QiyeId, 1002);
    EXPECT_EQ(App::Login.LocalQiyeId, 0);

    // 商品登记(本地) lists none of 1001's products; a product added and saved there goes to the
    // server as 1002's, and its local row is 1002's: its first local save has written 1002's
    // login row beside 1001's.
    QPointer<QWidget> offline = openOffline();
    ASSERT_TRUE(offline);
    EXPECT_EQ(listed(offline), QStringList());
    service.replyTable(updatePage, {{"50"}});
    clickTool(offline, "Add");
    clickTool(offline, "Save");
    EXPECT_EQ(offline->findChild<QStatusBar*>("StatusBar1")->currentMessage(), QStringLiteral("网络保存成功！！！"));
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=0 and qiye_id=1002");
    EXPECT_EQ(updates()[0].value("QIYE_ID"), "1002");
    EXPECT_EQ(updates()[0].value("XIMU"), QStringLiteral("新添商品"));
    const qint64 local1002 = App::Login.LocalQiyeId;
    EXPECT_NE(local1002, 0);
    EXPECT_NE(local1002, local1001);
    EXPECT_EQ(localOwners("SELECT QIYE_ID FROM XIMU WHERE R_ID = 50", {}), QList<qint64>({local1002}));
    EXPECT_TRUE(WindowRegistry::frameOf(offline)->close());

    // A save of 1002's product online keeps its local copy under the same owner.
    QPointer<QWidget> editor = openProductEditor("61");
    ASSERT_TRUE(editor);
    changePriceAndSave(editor, "66");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("stother"), "id=61 and qiye_id=1002");
    EXPECT_EQ(localOwners("SELECT QIYE_ID FROM XIMU WHERE R_ID = 61", {}), QList<qint64>({local1002}));
    EXPECT_TRUE(WindowRegistry::frameOf(editor)->close());
    // 1001's own row is untouched.
    EXPECT_EQ(localOwners("SELECT QIYE_ID FROM XIMU WHERE XIMU_NO = 'A-1'", {}), QList<qint64>({local1001}));

    // 1001 again: its local rows are its own as before.
    logInAs("U1001", "pw1", {"1001", "U1001", QStringLiteral("禾木商行")});
    EXPECT_EQ(App::Login.LocalQiyeId, local1001);
    offline = openOffline();
    ASSERT_TRUE(offline);
    EXPECT_EQ(listed(offline), QStringList({QStringLiteral("禾木的茶")}));
    EXPECT_TRUE(WindowRegistry::frameOf(offline)->close());
}

// The local login row matched by the typed number and password stays the enterprise's local id
// only when the server logs in the enterprise that row was registered for.
TEST_F(LoginWindowTest, TheMatchingLocalRowCountsOnlyForTheEnterpriseItWasRegisteredFor) {
    struct Case {
        const char* name;
        QString replyId;
        bool kept;
    };
    const Case cases[] = {
        {"the row's enterprise", "31", true},
        {"another enterprise", "32", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetData().DBExec("DELETE FROM QYXX");
        const qint64 id = insertRow(31, "U100", PasswordHash::Hash("pw"), QStringLiteral("禾木商行"));
        App::Login.OnlineMode = 1;
        service.replyTable(loginPage, {{c.replyId, "U100", QStringLiteral("禾木商行")}});
        QPointer<frmLOGIN_WEB> w = open();
        ASSERT_TRUE(w);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, "U100", "pw");
        EXPECT_TRUE(App::Login.LoggedIn);
        EXPECT_EQ(App::Login.QiyeId, c.replyId.toLongLong());
        EXPECT_EQ(App::Login.LocalQiyeId, c.kept ? id : 0);
        EXPECT_TRUE(closed(w));
    }
}

TEST_F(LoginWindowTest, SeveralReplyRowsLeaveTheLastRowsValues) {
    const qint64 id = insertRow(41, "U100", PasswordHash::Hash("pw"), QStringLiteral("本地名称"));
    service.replyTable(loginPage, {{"40", "A", "first"}, {"41", "U100", QStringLiteral("服务器名称")}});
    QPointer<frmLOGIN_WEB> w = open();
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U100", "pw");
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.QiyeId, 41);
    EXPECT_EQ(App::Login.UserNo, "U100");
    EXPECT_EQ(App::Login.QiyeName, QStringLiteral("服务器名称"));
    EXPECT_EQ(App::Login.LocalQiyeId, id); // from the matching local row
    ASSERT_EQ(DialogScript::shown().size(), 1);
    expectBox(DialogScript::shown()[0], successText("U100", QStringLiteral("服务器名称")), AppInfo::Title());
    EXPECT_TRUE(closed(w));
}

TEST_F(LoginWindowTest, ServerRefusalBeatsAMatchingLocalRowThenTheLocalRowDecides) {
    const qint64 id = insertRow(31, "U100", PasswordHash::Hash("pw"), QStringLiteral("禾木商行"));
    service.replyTable(loginPage, {{"0", "U100", QStringLiteral("禾木商行")}});
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U100", "pw");

    ASSERT_EQ(DialogScript::shown().size(), 1);
    expectBox(DialogScript::shown()[0], failureText, "登录");
    expectNobodyLoggedIn();
    EXPECT_EQ(App::Login.OnlineMode, 0);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->txtPassword);
    EXPECT_EQ(w->cmbUser_no->currentText(), "U100");
    EXPECT_EQ(service.requestsTo(loginPage).size(), 1);
    // The status bar tells the truth: nobody logged in, offline.
    EXPECT_EQ(main->panel("UserNo")->text(), "");
    EXPECT_EQ(main->panel("Link")->text(), "脱机");

    // Offline now: the local row alone decides, and no request goes out.
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U100", "pw");
    EXPECT_EQ(service.requestsTo(loginPage).size(), 1);
    const LoginState& l = App::Login;
    EXPECT_TRUE(l.LoggedIn);
    EXPECT_EQ(l.LocalQiyeId, id);
    EXPECT_EQ(l.QiyeId, 31);
    EXPECT_EQ(l.UserNo, "U100");
    EXPECT_EQ(l.QiyeName, QStringLiteral("禾木商行"));
    EXPECT_EQ(l.OnlineMode, 0);
    ASSERT_EQ(DialogScript::shown().size(), 2);
    expectBox(DialogScript::shown()[1], successText("U100", QStringLiteral("禾木商行")), AppInfo::Title());
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(main->panel("UserNo")->text(), "U100");
    EXPECT_EQ(main->panel("Link")->text(), "脱机");
}

TEST_F(LoginWindowTest, EveryFailedServerAnswerRefusesAndLeavesNobodyLoggedIn) {
    struct Case {
        const char* name;
        std::function<void(StandInService&)> serve;
        // Empty: a refusal, told as a wrong password. Else the reason an answer that cannot be
        // read is told with: the password may well be right.
        QString unreadable;
    };
    const QString noTable = QStringLiteral("中心服务器没有给出结果");
    const QString unreadable = QStringLiteral("中心服务器的回答无法读取");
    const Case cases[] = {
        {"refused with 0", [](StandInService& s) { s.replyTable(loginPage, {{"0", "U100", "x"}}); }, {}},
        {"0 in a later row", [](StandInService& s) { s.replyTable(loginPage, {{"5", "U100", "x"}, {"0", "U100", "x"}}); }, {}},
        {"table without rows", [](StandInService& s) { s.replyTable(loginPage, {}); }, {}},
        {"no table", [](StandInService& s) { s.reply(loginPage, "<html><body>busy</body></html>"); }, noTable},
        {"a table cut before its end",
         [](StandInService& s) { s.reply(loginPage, "<table><tr><td>7</td><td>U100</td><td>禾木</td></tr>"); }, unreadable},
        {"first cell not a number", [](StandInService& s) { s.replyTable(loginPage, {{"abc", "U100", "x"}}); }, unreadable},
        {"a negative id", [](StandInService& s) { s.replyTable(loginPage, {{"-3", "U100", "x"}}); }, unreadable},
        {"a fractional id", [](StandInService& s) { s.replyTable(loginPage, {{"1.5", "U100", "x"}}); }, unreadable},
        {"an id with an exponent", [](StandInService& s) { s.replyTable(loginPage, {{"1e3", "U100", "x"}}); }, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto own = std::make_unique<StandInService>();
        c.serve(*own);
        save("ActivateServer", own->host());
        save("WebServer", own->host());
        // An earlier login that the failure must not leave standing.
        App::Login.QiyeId = 9;
        App::Login.LocalQiyeId = 3;
        App::Login.UserNo = "OLD";
        App::Login.QiyeName = "old";
        App::Login.LoggedIn = true;
        App::Login.OnlineMode = 1;
        QPointer<frmLOGIN_WEB> w = open();
        ASSERT_TRUE(w);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, "U100", "pw");
        if (c.unreadable.isEmpty()) {
            EXPECT_EQ(DialogScript::shownTexts(), QStringList{failureText});
        } else {
            ASSERT_EQ(DialogScript::shownTexts().size(), 1);
            const QString told = DialogScript::shownTexts()[0];
            EXPECT_TRUE(told.startsWith("服务器 " + own->host() + " 的回答无法识别")) << told.toStdString();
            EXPECT_TRUE(told.endsWith("原因：" + c.unreadable)) << told.toStdString();
            EXPECT_FALSE(told.contains("无效的用户名或密码")) << told.toStdString();
            EXPECT_FALSE(told.contains("pw")) << told.toStdString();
        }
        EXPECT_EQ(DialogScript::shown().value(0).title, "登录");
        expectNobodyLoggedIn();
        // A refusal leaves later attempts to the local table; after an answer that could not be
        // read, the next attempt asks the server again, and logs in once it answers.
        EXPECT_EQ(App::Login.OnlineMode, c.unreadable.isEmpty() ? 0 : 1);
        EXPECT_EQ(own->requests().size(), 1);
        EXPECT_TRUE(w && w->isVisible());
        EXPECT_TRUE(w->txtPassword->text().isEmpty());
        if (!c.unreadable.isEmpty()) {
            own->replyTable(loginPage, {{"7", "U100", "禾木"}});
            DialogScript::expect(Dialogs::Ok);
            logIn(w, "U100", "pw");
            EXPECT_EQ(own->requests().size(), 2);
            EXPECT_EQ(App::Login.QiyeId, 7);
            EXPECT_TRUE(App::Login.LoggedIn);
        }
        WindowRegistry::unload<frmLOGIN_WEB>();
    }
}

TEST_F(LoginWindowTest, ALoginThatDoesNotReachTheServerSaysSoWithTheHostOnly) {
    QTcpServer other;
    struct Case {
        const char* name;
        std::function<void(StandInService&)> serve;
        QString reason; // a part of the failed transfer's reason that the box must show
    };
    const Case cases[] = {
        {"closed", [](StandInService& s) { s.stop(); }, "无法连接中心服务器"},
        {"held without an answer", [](StandInService& s) { s.hold(loginPage); }, "中心服务器没有回答"},
        {"held, then the connection dropped",
         [](StandInService& s) {
             s.hold(loginPage);
             s.whenHeld(loginPage, [&s] { s.release(loginPage, true); });
         },
         "与中心服务器的连接中断"},
        {"busy", [](StandInService& s) { s.refuse(loginPage); }, "中心服务器拒绝了请求（HTTP 503）"},
        {"an error status", [](StandInService& s) { s.replyWithStatus(loginPage, 500, StandInService::tableHtml({{"7", "U100", "x"}})); },
         "中心服务器拒绝了请求（HTTP 500）"},
        {"no such page", [](StandInService&) {}, "中心服务器拒绝了请求（HTTP 404）"},
        // The page it carries would accept the login: it is not the service's answer.
        {"a redirect without a new address",
         [](StandInService& s) { s.replyWithStatus(loginPage, 302, StandInService::tableHtml({{"7", "U100", "x"}})); },
         "中心服务器把请求转向别处，却没有给出新的地址（HTTP 302）"},
        {"another program answers on the port",
         [&other](StandInService& s) {
             s.stop();
             ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(s.port())));
         },
         "中心服务器的回答不是本程序使用的协议"},
    };
    // Where another program than a web server answers, as an SSH server does.
    QObject::connect(&other, &QTcpServer::newConnection, [&other] {
        while (QTcpSocket* peer = other.nextPendingConnection()) {
            peer->write("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
            peer->flush();
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto own = std::make_unique<StandInService>();
        save("ActivateServer", own->host());
        save("WebServer", own->host());
        c.serve(*own);
        // An earlier login that the failure must not leave standing.
        App::Login.QiyeId = 9;
        App::Login.LocalQiyeId = 3;
        App::Login.UserNo = "OLD";
        App::Login.QiyeName = "old";
        App::Login.LoggedIn = true;
        App::Login.OnlineMode = 1;
        QPointer<frmLOGIN_WEB> w = open();
        ASSERT_TRUE(w);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        {
            // A silent server is given up after a second here, not after the whole time-out.
            const HttpTransfer::ShortWait quick(HttpTransfer::shared(), std::chrono::seconds(1));
            logIn(w, "U100", "Secret77");
        }
        ASSERT_EQ(DialogScript::shown().size(), 1);
        const Dialogs::Box box = DialogScript::shown()[0];
        const QString prefix = QStringLiteral("无法连接服务器 ") + own->host() + QStringLiteral("，请检查网络后重试!\r\n原因：");
        EXPECT_TRUE(box.text.startsWith(prefix)) << box.text.toStdString();
        EXPECT_TRUE(box.text.mid(prefix.size()).contains(c.reason)) << box.text.toStdString();
        // The reason is the user's words, not the HTTP library's.
        EXPECT_FALSE(box.text.contains("transfer failed")) << box.text.toStdString();
        // The address carries the password: neither appears.
        EXPECT_FALSE(box.text.contains("Secret77")) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("login.asp")) << box.text.toStdString();
        EXPECT_EQ(box.title, "登录");
        EXPECT_EQ(box.style, Dialogs::OkOnly);
        // Offline as after a refusal: nobody logged in, the password box emptied, the window open.
        expectNobodyLoggedIn();
        EXPECT_EQ(App::Login.OnlineMode, 0);
        EXPECT_TRUE(w && w->isVisible());
        EXPECT_TRUE(w->txtPassword->text().isEmpty());
        EXPECT_EQ(main->panel("Link")->text(), "脱机");
        own->releaseAll();
        other.close();
        WindowRegistry::unload<frmLOGIN_WEB>();
    }
}

// The service behind a front that compresses every reply, asked or not: the login the service
// accepts logs in.
TEST_F(LoginWindowTest, ALoginThroughAFrontThatCompressesItsRepliesLogsIn) {
    using Compression = StandInService::Compression;
    for (const Compression compression : {Compression::Gzip, Compression::Deflate}) {
        SCOPED_TRACE(compression == Compression::Gzip ? "gzip" : "deflate");
        StandInService own;
        own.compressReplies(compression);
        own.replyTable(loginPage, {{"27", "U200", QStringLiteral("禾木商行")}});
        save("ActivateServer", own.host());
        save("WebServer", own.host());
        App::Login = LoginState();
        App::Login.OnlineMode = 1;
        QPointer<frmLOGIN_WEB> w = open();
        ASSERT_TRUE(w);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, "U200", "pw");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{successText("U200", QStringLiteral("禾木商行"))});
        const LoginState& l = App::Login;
        EXPECT_TRUE(l.LoggedIn);
        EXPECT_EQ(l.QiyeId, 27);
        EXPECT_EQ(l.UserNo, "U200");
        EXPECT_EQ(l.QiyeName, QStringLiteral("禾木商行"));
        EXPECT_EQ(l.OnlineMode, 1);
        EXPECT_TRUE(closed(w));
        EXPECT_EQ(own.requestsTo(loginPage).size(), 1);
    }
}

TEST_F(LoginWindowTest, LoginAddressFollowsTheStoredSettingsAndTheTypedUserNumber) {
    // "{S}" stands for the stand-in's host, "{D}" for the demonstration host.
    struct Case {
        const char* name;
        QString active, web, ftp, ftpFolder, userNo;
        QByteArray path; // as sent
    };
    const Case cases[] = {
        {"central server", "{S}", "{S}", "own.example", "/shop", "U100", "/link/login.asp"},
        {"own host with a folder", "{S}", "central.example", "{S}", "/shop", "U100", "/shop/link/login.asp"},
        {"own host without a folder", "{S}", "central.example", "{S}", "", "U100", "/link/login.asp"},
        {"demonstration host", "{S}", "central.example", "{D}", "/shop", "1234", "/1234/link/login.asp"},
        {"demonstration host, number encoded as one segment", "{S}", "central.example", "{D}", "/shop",
         QStringLiteral("禾木 1/2"), "/%BA%CC%C4%BE%201%2F2/link/login.asp"},
        {"demonstration host, dots escaped", "{S}", "central.example", "{D}", "", "..", "/%2E%2E/link/login.asp"},
        {"demonstration host but the central server active", "{S}", "{S}", "{D}", "/shop", "1234",
         "/link/login.asp"},
    };
    auto hosts = [this](QString text) {
        return text.replace("{S}", service.host()).replace("{D}", App::DemoHost);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save("ActivateServer", hosts(c.active));
        save("WebServer", hosts(c.web));
        save("FtpServer", hosts(c.ftp));
        save("FtpFolder", c.ftpFolder);
        App::Login.OnlineMode = 1;
        service.clearRequests();
        frmLOGIN_WEB* w = open();
        ASSERT_NE(w, nullptr);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok); // nothing answers there: the login fails
        logIn(w, c.userNo, "p w");
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].rawPath, c.path);
        EXPECT_EQ(requests[0].value("USER_NO"), c.userNo);
        EXPECT_EQ(requests[0].value("USER_PASS"), "p w");
        // Page and query as the request layer writes them: every byte escaped.
        EXPECT_TRUE(requests[0].rawQuery.startsWith("USER_NO=%")) << requests[0].rawQuery.toStdString();
        EXPECT_TRUE(requests[0].rawQuery.contains("&USER_PASS=%70%20%77")) << requests[0].rawQuery.toStdString();
        WindowRegistry::unload<frmLOGIN_WEB>();
    }
}

TEST_F(LoginWindowTest, StoredHashVerifiesOnlyTheRightPasswordOffline) {
    const qint64 id = insertRow(31, "U100", PasswordHash::Hash("right"), QStringLiteral("禾木商行"));
    const QString stored = storedPass(id);
    App::Login.OnlineMode = 0;
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);

    struct Attempt {
        const char* name;
        QString userNo, password;
    };
    const Attempt wrong[] = {
        {"wrong password", "U100", "wrong"},
        {"the hash typed as password", "U100", stored},
        {"user number in other letter case", "u100", "right"},
        {"unknown user number", "U999", "right"},
        {"empty password", "U100", ""},
    };
    for (const Attempt& a : wrong) {
        SCOPED_TRACE(a.name);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, a.userNo, a.password);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{failureText});
        expectNobodyLoggedIn();
        ASSERT_TRUE(w);
    }
    EXPECT_EQ(storedPass(id), stored); // a hash is never rewritten

    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U100", "right");
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.LocalQiyeId, id);
    EXPECT_EQ(App::Login.QiyeId, 31);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{successText("U100", QStringLiteral("禾木商行"))});
    EXPECT_TRUE(closed(w));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(LoginWindowTest, ClearTextRowLogsInOnceAndIsRewrittenAsAHash) {
    const qint64 id = insertRow(12, "U300", "old-pass", QStringLiteral("老商行"));
    App::Login.OnlineMode = 0;

    // A wrong password leaves the row as it is.
    QPointer<frmLOGIN_WEB> w = open();
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U300", "old-pas");
    EXPECT_EQ(storedPass(id), "old-pass");
    expectNobodyLoggedIn();

    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U300", "old-pass");
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.LocalQiyeId, id);
    EXPECT_EQ(App::Login.QiyeId, 12);
    const QString rewritten = storedPass(id);
    EXPECT_TRUE(PasswordHash::IsHash(rewritten)) << rewritten.toStdString();
    EXPECT_TRUE(PasswordHash::Verify(rewritten, "old-pass"));
    EXPECT_FALSE(rewritten.contains("old-pass"));
    EXPECT_TRUE(closed(w));

    // From now on the hash decides: the text stored before is no password of its own.
    App::resetState();
    App::CentralHost = service.host();
    w = open();
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U300", rewritten);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{failureText});
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U300", "old-pass");
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(storedPass(id), rewritten);
}

TEST_F(LoginWindowTest, RowWithoutAPasswordNeverLogsIn) {
    const qint64 empty = insertRow(5, "U400", "", QStringLiteral("空"));
    const qint64 none = insertRow(6, "U401", QString(), QStringLiteral("无")); // NULL
    App::Login.OnlineMode = 0;
    QPointer<frmLOGIN_WEB> w = open();
    for (const char* userNo : {"U400", "U401"}) {
        SCOPED_TRACE(userNo);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        logIn(w, userNo, "");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{failureText});
        expectNobodyLoggedIn();
        ASSERT_TRUE(w);
    }
    EXPECT_EQ(storedPass(empty), "");
    EXPECT_EQ(storedPass(none), "");
}

TEST_F(LoginWindowTest, DatabaseErrorAtLoadKeepsTheWindowClosed) {
    { GetData().DBExec("DROP TABLE QYXX"); }
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    EXPECT_EQ(ShowLoginWindow(), nullptr);
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 2);
    expectBox(boxes[0], "网络锁定失败，操作无效", AppInfo::Title());
    EXPECT_TRUE(boxes[1].text.startsWith(QString::number(DbError::ErrorsInCommand) + ": ")) << boxes[1].text.toStdString();
    EXPECT_GT(boxes[1].text.size(), QString::number(DbError::ErrorsInCommand).size() + 2);
    EXPECT_EQ(boxes[1].title, AppInfo::Title());
    EXPECT_EQ(boxes[1].style, Dialogs::OkOnly);
    EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(LoginWindowTest, DatabaseErrorDuringTheLoginClosesTheWindowWithoutARequest) {
    service.replyTable(loginPage, {{"27", "U100", "x"}});
    insertRow(31, "U100", PasswordHash::Hash("pw"), "x");
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    { GetData().DBExec("DROP TABLE QYXX"); }
    // An earlier login stands, online: the online items are enabled.
    App::Login.QiyeId = 9;
    App::Login.UserNo = "OLD";
    App::Login.LoggedIn = true;
    main->MakeEnabled();
    ASSERT_TRUE(main->isItemEnabled("mnuXimu_WEB"));
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    logIn(w, "U100", "pw");
    const QStringList texts = DialogScript::shownTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "网络锁定失败，操作无效");
    EXPECT_TRUE(texts[1].startsWith(QString::number(DbError::ErrorsInCommand) + ": "));
    EXPECT_TRUE(closed(w));
    EXPECT_TRUE(service.requests().isEmpty());
    expectNobodyLoggedIn();
    EXPECT_EQ(App::Login.OnlineMode, 1); // no failed login: the program stays online
    // But nobody is logged in: no online window can be opened, and the panels show nobody.
    for (const QString item : {"mnuXimu_WEB", "mnuFuwu_WEB", "mnuRegister_QY", "mnuHTTP_WEB", "mnuUpdate"})
        EXPECT_FALSE(main->isItemEnabled(item)) << item.toStdString();
    for (const QString key : {"Qyxx", "Update", "Ximu", "Fuwu", "Docu"})
        EXPECT_FALSE(main->toolButton(key)->isEnabled()) << key.toStdString();
    EXPECT_TRUE(main->isItemEnabled("mnuXimu"));
    EXPECT_EQ(main->panel("UserNo")->text(), "");
    EXPECT_EQ(main->panel("Link")->text(), "在线");
}

TEST_F(LoginWindowTest, UnusableDatabaseIsToldOnceAtEveryLaterLogin) {
    {
        QFile file(folder.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    // The start-up: a window that keeps its access object while it is open (as the message
    // window's log does) finds the file damaged and says so, once.
    DialogScript::expect(Dialogs::Ok);
    auto kept = std::make_unique<GetData>();
    const auto startUp = DialogScript::shown();
    ASSERT_EQ(startUp.size(), 1);
    const QString told = startUp[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("本地数据库文件已损坏"))) << told.toStdString();

    // Every later login: the window cannot load, and says why in the same box, once.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        EXPECT_EQ(ShowLoginWindow(), nullptr);
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        expectBox(boxes[0], told, AppInfo::Title());
        EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), nullptr);
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(LoginWindowTest, CancelClosesAndOnlyClearsLoggedIn) {
    App::Login.QiyeId = 9;
    App::Login.LocalQiyeId = 3;
    App::Login.UserNo = "OLD";
    App::Login.QiyeName = "old";
    App::Login.LoggedIn = true;
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    type(w->txtPassword, "typed");
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(closed(w));
    EXPECT_FALSE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(App::Login.LocalQiyeId, 3);
    EXPECT_EQ(App::Login.UserNo, "OLD");
    EXPECT_EQ(App::Login.QiyeName, "old");
    EXPECT_EQ(App::Login.OnlineMode, 1);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(LoginWindowTest, NewUserAndTheCloseBoxCloseWithoutChangingTheState) {
    App::Login.QiyeId = 9;
    App::Login.LoggedIn = true;
    // The wizard that 新用户 opens shows the registration of the enterprise logged in.
    service.replyTable("/link/select_fields.asp",
                       {{"9", "pass", "禾木商贸", "北京路1号", "100000", "13800138000", "http://shop.example", "a@b.c", "", ""}});
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->CmdRegister, Qt::LeftButton);
    EXPECT_TRUE(closed(w));
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.QiyeId, 9);
    // What the program opens for a new user (the site-building wizard) is tested with it.
    WindowRegistry::unloadAll();
    service.clearRequests();

    w = open();
    ASSERT_TRUE(w);
    WindowRegistry::frameOf(w)->close();
    EXPECT_TRUE(closed(w));
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(LoginWindowTest, ActivationPutsTheFocusInThePasswordBox) {
    QPointer<frmLOGIN_WEB> w = open();
    ASSERT_TRUE(w);
    w->cmbUser_no->setFocus();
    ASSERT_NE(w->focusWidget(), w->txtPassword);
    // Another child window comes to the front, then the login window is activated again.
    auto* other = new QWidget;
    QMdiSubWindow* sub = main->mdiArea()->addSubWindow(other);
    sub->show();
    main->mdiArea()->setActiveSubWindow(sub);
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w)));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->txtPassword);
}

// The start-up of the main window opens the login window with its timer.
using LoginAtStartTest = MainWindowTest;

TEST_F(LoginAtStartTest, StartTimerOpensTheLoginWindow) {
    MDIFrmMAIN& w = newWindow();
    ASSERT_TRUE(w.Load());
    EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(WindowRegistry::find<frmLOGIN_WEB>() != nullptr, 20000);
    frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(w.mdiArea()->subWindowList().contains(qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(login))));
    EXPECT_EQ(login->focusWidget(), login->txtPassword);
}
