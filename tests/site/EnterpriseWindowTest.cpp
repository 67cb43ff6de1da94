// The enterprise-information window: its load, the changed flag, the tabs, the pickers, the
// picture page and the save with its outcomes, against a stand-in that plays the active server
// (the enterprise's own host, "/shop/link/" by the name localhost) and the central service
// ("/link/" and "/view/" by the name 127.0.0.1).
#include "SiteRows.h"
#include "WizardWindowTest.h"

#include "catalogue/frmGetAREA.h"
#include "catalogue/frmGetHAYE.h"
#include "catalogue/frmGetSHEN.h"
#include "core/AppPaths.h"
#include "core/PasswordHash.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/localdb/GetData.h"
#include "core/net/UrlEncode.h"
#include "editor/FieldBoxes.h"
#include "platform/DbError.h"
#include "platform/Gbk.h"
#include "platform/TrayIcon.h"
#include "site/FrmRegister_WEB.h"

#include "DialogScript.h"
#include "OrdinaryUser.h"
#include "RawHttpServer.h"
#include "StandInService.h"
#include "TransferWait.h"
#include "UserInput.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

const QString SelectFields = QStringLiteral("/shop/link/select_fields.asp");
const QString UpdateLogin = QStringLiteral("/shop/link/update_login.asp");
const QString Update = QStringLiteral("/shop/link/update.asp");
const QString CentralFields = QStringLiteral("/link/select_fields.asp");
const QString Succeeded = QStringLiteral("网络注册/修改成功！！！");
const QString Failed = QStringLiteral("网络注册/修改失败！！！");

// The 26 cells of a loaded enterprise, in the order of the window's field list.
const QStringList Loaded = {"12",       "secret",   "禾木商贸",    "北京路1号", "100000", "13800138000",
                            "http://localhost/shop", "shop@example.com", "13900000000", "5", "工业",
                            "010-1",    "张三",     "李四",        "128",       "工商银行", "6222",
                            "税123",    "1",        "11",          "110",       "中国", "北京",
                            "海淀",     "我们的介绍", "一条留言"};

class EnterpriseWindowTest : public WizardWindowTest {
protected:
    void SetUp() override {
        WizardWindowTest::SetUp();
        // The active server is the enterprise's own host.
        save("ActivateServer", ownHost());
        save("FtpServer", ownHost());
        save("FtpFolder", "/shop");
        main->MakeSetting();
        ASSERT_EQ(App::Addressing.ActiveServerUrl, "http://" + ownHost());
        ASSERT_EQ(App::Addressing.LinkPath, "/shop/link/");
        TrayAdd();
    }

    QString ownHost() const { return QStringLiteral("localhost:%1").arg(service.port()); }

    FrmRegister_WEB* open() {
        FrmRegister_WEB* w = WindowRegistry::load<FrmRegister_WEB>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }
    // The window of enterprise 12, loaded, with the server accepting its save.
    FrmRegister_WEB* openAccepting() {
        loggedIn(12, "U12", "禾木");
        service.replyTable(SelectFields, {Loaded});
        service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
        service.replyTable(Update, {{"1"}});
        return open();
    }
    static bool gone(const QPointer<FrmRegister_WEB>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() && WindowRegistry::find<FrmRegister_WEB>() == nullptr;
    }
    static void loggedIn(qint64 id, const QString& userNo, const QString& name) {
        App::Login.QiyeId = id;
        App::Login.UserNo = userNo;
        App::Login.QiyeName = name;
    }
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // Shows the tab of the box and types the text into it as a user does.
    static void type(FrmRegister_WEB* w, QWidget* box, const QString& text) {
        for (int i = 0; i < 4; ++i)
            if (w->FraStep[i]->isAncestorOf(box)) QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(i).center());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    static QString tagOf(const QWidget* box) { return FieldBoxes::tagOf(box); }
    static QList<int> shownFrames(const FrmRegister_WEB* w) {
        QList<int> shown;
        for (int i = 0; i < 4; ++i)
            if (w->FraStep[i]->isVisible()) shown << i;
        return shown;
    }
    // Waits for the posts a save has started (they run on the transfer's own thread).
    QList<StandInService::Request> posts(int count) {
        const QList<StandInService::Request> all = service.requests();
        const auto others = std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path != Update; });
        EXPECT_TRUE(service.waitForRequests(int(others) + count));
        return service.requestsTo(Update);
    }
    // After a click that must send nothing more: every transfer started has ended, then none of
    // the save's requests (the registration, a long text's post) reached the server.
    void expectNothingSent() {
        waitForTransfers();
        EXPECT_TRUE(service.requestsTo(UpdateLogin).isEmpty());
        EXPECT_TRUE(service.requestsTo(Update).isEmpty());
    }
    QList<QVariantList> loginRows() const {
        return rowsOf(folder.databasePath(), "SELECT id, R_ID, user_no, user_pass, qiye FROM QYXX ORDER BY id");
    }
    QList<QVariantList> siteRows(const QString& columns) const {
        return rowsOf(folder.siteDatabasePath(), "SELECT " + columns + " FROM QYXX ORDER BY rowid");
    }
};

} // namespace

TEST_F(EnterpriseWindowTest, ChangeModeLoadsEveryCellIntoItsBoxAndSetsTheFlag) {
    loggedIn(12, "U12", "禾木");
    App::Selection.SelShenId = 99;
    service.replyTable(SelectFields, {Loaded});
    FrmRegister_WEB* w = open();

    const auto asked = service.requestsTo(SelectFields);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].host, ownHost());
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "QYXX");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,user_pass,qiye,dizh,yobi,dihu,zhye,email,shji,haye_id,haye,chzh,fuzh,lixi,"
                                         "huji,khyh,yhzh,shha,guji_id,shen_id,area_id,guji,shen,area,jish,yhly,");
    EXPECT_EQ(asked[0].value("STOTHER"), "id=12");

    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->TxtField0[i]->text(), Loaded[1 + i]) << i;
    EXPECT_EQ(tagOf(w->TxtField0[8]), "5");
    EXPECT_EQ(w->TxtField0[8]->text(), "工业");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w->TxtField1[i]->text(), Loaded[11 + i]) << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tagOf(w->TxtField1[7 + i]), Loaded[18 + i]) << i;
        EXPECT_EQ(w->TxtField1[7 + i]->text(), Loaded[21 + i]) << i;
    }
    EXPECT_EQ(w->TxtField3[0]->toPlainText(), "我们的介绍");
    EXPECT_EQ(w->TxtField3[1]->toPlainText(), "一条留言");

    EXPECT_EQ(w->windowTitle(), "企业信息");
    EXPECT_EQ(w->cmdOK->text(), "保存");
    EXPECT_EQ(w->cmdCancel->text(), "退出");
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_EQ(w->Command1->text(), "图片");
    EXPECT_FALSE(w->Command6->isVisible());
    EXPECT_TRUE(w->Command2->isVisible());
    EXPECT_EQ(w->TxtField0[0]->echoMode(), QLineEdit::Password);
    EXPECT_EQ(App::Selection.SelShenId, 11);
    EXPECT_TRUE(w->isChanged());
    QStringList tabs;
    for (int i = 0; i < w->TabStrip1->count(); ++i) tabs << w->TabStrip1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"企业信息", "企业信息", "简介", "用户留言"}));
    EXPECT_EQ(shownFrames(w), QList<int>({0}));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());

    // 保存 sends at once, to the active server.
    service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    EXPECT_EQ(service.requestsTo(UpdateLogin)[0].host, ownHost());
}

TEST_F(EnterpriseWindowTest, ALoadThatFailsIsToldAndTheWindowSavesNothingOverTheRegistration) {
    struct Case {
        const char* what;
        std::function<void()> reply;
        QString reason;
    };
    std::unique_ptr<RawHttpServer> raw;
    const Case cases[] = {
        {"an error status", [this] { service.refuse(SelectFields); }, "中心服务器拒绝了请求（HTTP 503）"},
        {"a front's page without a table", [this] { service.reply(SelectFields, "<html><body>系统繁忙</body></html>"); },
         "中心服务器没有给出结果"},
        {"an HTTP/1.0 reply closed inside its table",
         [&] {
             QByteArray cut = Gbk::fromUnicode(StandInService::tableHtml({Loaded}));
             cut.truncate(cut.indexOf(Gbk::fromUnicode(QStringLiteral("工商银行"))));
             ASSERT_GT(cut.size(), 0);
             raw = std::make_unique<RawHttpServer>(RawHttpServer::closeDelimited(cut));
             App::Addressing.ActiveServerUrl = raw->url();
         },
         "中心服务器的回答无法读取"},
        {"a row of too few cells", [this] { service.replyTable(SelectFields, {{"12", "secret", "禾木商贸"}}); },
         "中心服务器的回答无法读取"},
        {"a row of empty cells", [this] { service.replyTable(SelectFields, {QStringList(Loaded.size())}); },
         "中心服务器没有送来本企业的注册资料"},
        {"another enterprise's row",
         [this] {
             QStringList other = Loaded;
             other[0] = "13";
             service.replyTable(SelectFields, {other});
         },
         "中心服务器没有送来本企业的注册资料"},
        {"a table without rows", [this] { service.replyTable(SelectFields, {}); }, "中心服务器没有送来本企业的注册资料"},
        {"the enterprise's row a cell short, another's after it",
         [this] {
             QStringList other = Loaded;
             other[0] = "13";
             service.replyTable(SelectFields, {Loaded.mid(0, Loaded.size() - 1), other});
         },
         "中心服务器的回答无法读取"},
        {"no server", [this] { service.setAway(true); }, "与中心服务器的连接中断"},
    };
    const QString active = App::Addressing.ActiveServerUrl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        service.clearRequests();
        service.setAway(false);
        App::Addressing.ActiveServerUrl = active;
        loggedIn(12, "U12", "禾木");
        service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
        service.replyTable(Update, {{"1"}});
        c.reply();
        DialogScript::expect(Dialogs::Ok);
        FrmRegister_WEB* w = open();
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        EXPECT_TRUE(DialogScript::shownTexts()[0].contains("企业的注册资料没有读到：" + c.reason))
            << DialogScript::shownTexts()[0].toStdString();
        EXPECT_TRUE(DialogScript::shownTexts()[0].contains("重新打开")) << DialogScript::shownTexts()[0].toStdString();
        for (QLineEdit* box : w->TxtField0) EXPECT_TRUE(box->text().isEmpty());
        for (QLineEdit* box : w->TxtField1) EXPECT_TRUE(box->text().isEmpty());
        for (QPlainTextEdit* text : w->TxtField3) EXPECT_TRUE(text->toPlainText().isEmpty());
        EXPECT_EQ(w->cmdOK->text(), "保存");
        service.setAway(false);

        // The user types the password, a name and a new phone and saves: nothing goes, nothing
        // is stored here, and the window stays.
        type(w, w->TxtField0[0], "pass1234");
        type(w, w->TxtField0[1], "禾木商贸公司");
        type(w, w->TxtField0[4], "13900001111");
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        ASSERT_EQ(DialogScript::shownTexts().size(), 2);
        EXPECT_TRUE(DialogScript::shownTexts()[1].contains("不能保存")) << DialogScript::shownTexts()[1].toStdString();
        expectNothingSent();
        if (raw) {
            ASSERT_EQ(raw->requestLines().size(), 1);
            EXPECT_TRUE(raw->requestLines()[0].contains("select_fields.asp"));
        }
        EXPECT_EQ(setting("FtpServer"), ownHost());
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_FALSE(gone(w));
        raw.reset();
    }

    // Opened again with the load answered, the window saves as before.
    WindowRegistry::unloadAll();
    DialogScript::reset();
    App::Addressing.ActiveServerUrl = active;
    FrmRegister_WEB* w = openAccepting();
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("DIZH"), "北京路1号");
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith(Succeeded)) << DialogScript::shownTexts()[0].toStdString();
}

TEST_F(EnterpriseWindowTest, RegisterModeStartsEmptyAndSendsOnlyAfterTyping) {
    App::Selection.SelShenId = 99;
    FrmRegister_WEB* w = open();
    EXPECT_TRUE(service.requestsTo(SelectFields).isEmpty());
    EXPECT_EQ(w->cmdOK->text(), "注册");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command6->isVisible());
    EXPECT_EQ(App::Selection.SelShenId, 0);
    EXPECT_FALSE(w->isChanged());
    click(w->cmdOK);
    waitForTransfers();
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(gone(w));

    // One letter typed, the required boxes empty: sent as it stands.
    type(w, w->TxtField1[0], "x");
    EXPECT_TRUE(w->isChanged());
    service.replyTable(UpdateLogin, {{"0", "", ""}});
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    const StandInService::Request r = service.requestsTo(UpdateLogin)[0];
    EXPECT_EQ(r.value("stother"), "id=0");
    EXPECT_EQ(r.value("USER_NAME"), "");
    EXPECT_EQ(r.value("CHZH"), "x");
    EXPECT_EQ(r.value("QIYE"), "");
}

TEST_F(EnterpriseWindowTest, ATabClickShowsItsFrameOnly) {
    FrmRegister_WEB* w = open();
    for (const int tab : {2, 3, 1, 0}) {
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
        EXPECT_EQ(shownFrames(w), QList<int>({tab}));
        EXPECT_EQ(w->FraStep[tab]->geometry(), w->FraStep[0]->geometry());
    }
}

TEST_F(EnterpriseWindowTest, TheExtendedSetIsSentTrimmedWithIdsAsNumbers) {
    loggedIn(12, "U12", "禾木");
    service.replyTable(SelectFields, {Loaded});
    FrmRegister_WEB* w = open();
    type(w, w->TxtField0[1], " 新名称 ");
    type(w, w->TxtField1[1], "");
    FieldBoxes::setTagOf(w->TxtField1[9], "110 ID");
    service.replyTable(UpdateLogin, {{"12", "U12", "新名称"}});
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    const StandInService::Request r = service.requestsTo(UpdateLogin)[0];
    EXPECT_EQ(r.names(), QStringList({"stable", "stother", "USER_PASS", "SOFT_VER", "QIYE", "DIZH", "YOBI", "DIHU", "ZHYE",
                                      "EMAIL", "SHJI", "haye_id", "haye", "CHZH", "FUZH", "LIXI", "HUJI", "KHYH", "YHZH",
                                      "SHHA", "guji_id", "guji", "shen_id", "shen", "area_id", "area"}));
    EXPECT_EQ(r.value("stother"), "id=12");
    EXPECT_EQ(r.value("QIYE"), "新名称");
    EXPECT_EQ(r.value("FUZH"), "");
    EXPECT_EQ(r.value("SHJI"), "13900000000");
    EXPECT_EQ(r.value("haye_id"), "5");
    EXPECT_EQ(r.value("guji_id"), "1");
    EXPECT_EQ(r.value("shen_id"), "11");
    EXPECT_EQ(r.value("area_id"), "110");
    EXPECT_EQ(r.value("area"), "海淀");
}

namespace {

enum class Reply { Accepted, CellZero, NoTable, NoRows, ServerStopped };

class EnterpriseOutcomeTest : public EnterpriseWindowTest,
                              public ::testing::WithParamInterface<std::tuple<Reply, bool>> {};

std::string outcomeName(const ::testing::TestParamInfo<std::tuple<Reply, bool>>& info) {
    const char* const replies[] = {"Accepted", "CellZero", "NoTable", "NoRows", "ServerStopped"};
    return std::string(replies[int(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "_Change" : "_Register");
}

} // namespace

TEST_P(EnterpriseOutcomeTest, OnlyAnAcceptedRowSavesPostsAndCloses) {
    const auto [reply, change] = GetParam();
    if (change) {
        loggedIn(12, "U12", "旧名");
        App::Login.LoggedIn = true;
        App::Login.LocalQiyeId = 4;
        service.replyTable(SelectFields, {Loaded});
    }
    // The site row holds values that emptied boxes must not clear.
    execute(folder.siteDatabasePath(), "INSERT INTO QYXX (id, CHZH, FUZH, JISH) VALUES (1, 'fax', '旧负责人', '旧介绍')");
    switch (reply) {
    case Reply::Accepted: service.replyTable(UpdateLogin, {{"9", "U9", "新名"}}); break;
    case Reply::CellZero: service.replyTable(UpdateLogin, {{"0", "", ""}}); break;
    case Reply::NoTable: service.reply(UpdateLogin, "<html><body>系统忙</body></html>"); break;
    case Reply::NoRows: service.replyTable(UpdateLogin, {}); break;
    case Reply::ServerStopped: break;
    }
    service.replyTable(Update, {{"1"}});
    QPointer<FrmRegister_WEB> w = open();
    type(w, w->TxtField0[0], " pass 12 ");
    type(w, w->TxtField0[1], " 禾木商贸 ");
    type(w, w->TxtField0[5], "http://shop.example/store/");
    type(w, w->TxtField1[0], "");
    type(w, w->TxtField1[1], "王五");
    type(w, w->TxtField3[0], "  第一行\n第二行  ");
    type(w, w->TxtField3[1], " 留言 ");
    if (reply == Reply::ServerStopped) service.stop();
    const bool accepted = reply == Reply::Accepted;

    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    // The save has ended with its box; a post it started may still run.
    waitForTransfers();

    // The box: the outcome, then the user number and name as the request has left them.
    const QString userNo = accepted ? "U9" : change ? "U12" : "";
    const QString name = accepted ? "新名" : change ? "旧名" : "";
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown()[0].text,
              (accepted ? Succeeded : Failed) + "\r\n用户编号：" + userNo + "\r\n用户名称：" + name);
    EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
    const LoginState& login = App::Login;
    EXPECT_EQ(login.QiyeId, accepted ? 9 : change ? 12 : 0);
    EXPECT_EQ(login.UserNo, userNo);
    EXPECT_EQ(login.QiyeName, name);
    EXPECT_EQ(login.LoggedIn, change);
    // A new registration's enterprise works under the login row written for it.
    EXPECT_EQ(login.LocalQiyeId, change ? 4 : accepted ? loginRows().value(0).value(0).toLongLong() : 0);

    if (accepted) {
        // The introduction, then the user message, as typed, line breaks as "<br>".
        const QList<StandInService::Request> sent = posts(2);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0].host, ownHost());
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].body, "stable=" + UrlEncode("qyxx").toLatin1() + "&stother=" + UrlEncode("id=9").toLatin1() +
                                    "&JISH=" + UrlEncode("  第一行\r\n第二行  ").toLatin1());
        EXPECT_EQ(sent[0].formValue("JISH"), "  第一行<br>第二行  ");
        EXPECT_EQ(sent[1].formValue("YHLY"), " 留言 ");
        EXPECT_EQ(sent[1].formValue("stother"), "id=9");

        const QList<QVariantList> rows = loginRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][1].toLongLong(), 9);
        EXPECT_EQ(rows[0][2].toString(), "U9");
        EXPECT_TRUE(PasswordHash::Verify(rows[0][3].toString(), " pass 12 "));
        EXPECT_EQ(rows[0][4].toString(), " 禾木商贸 ");
        const QList<QVariantList> site = siteRows("id, qiye, CHZH, FUZH, JISH");
        ASSERT_EQ(site.size(), 1);
        EXPECT_EQ(site[0], QVariantList({qint64(9), " 禾木商贸 ", "fax", "王五", "  第一行\r\n第二行  "}));
        EXPECT_EQ(setting("FtpServer"), "shop.example");
        EXPECT_EQ(setting("FtpFolder"), "/store");
        // MakeSetting has run: the site follows the new settings.
        EXPECT_EQ(App::Addressing.SiteUrl, "http://shop.example");
        EXPECT_TRUE(gone(w));
    } else {
        EXPECT_TRUE(service.requestsTo(Update).isEmpty());
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_EQ(siteRows("id, CHZH"), QList<QVariantList>({{qint64(1), "fax"}}));
        EXPECT_EQ(setting("FtpServer"), ownHost());
        EXPECT_EQ(setting("FtpFolder"), "/shop");
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(w->isChanged());
        EXPECT_EQ(w->cmdOK->text(), change ? "保存" : "注册");
        // The next click sends the same kind of request again.
        if (reply == Reply::ServerStopped) return;
        service.clearRequests();
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        const StandInService::Request again = service.requestsTo(UpdateLogin)[0];
        EXPECT_EQ(again.value("stother"), change ? "id=12" : "id=0");
        EXPECT_EQ(again.names().contains("USER_NAME"), !change);
    }
}

INSTANTIATE_TEST_SUITE_P(RepliesToNewAndChanged, EnterpriseOutcomeTest,
                         ::testing::Combine(::testing::Values(Reply::Accepted, Reply::CellZero, Reply::NoTable,
                                                              Reply::NoRows, Reply::ServerStopped),
                                            ::testing::Bool()),
                         outcomeName);

// After a login as another enterprise the window asks to be opened again; while nobody is logged
// in it asks for a login, as the editors do (opened again it would register anew).
TEST_F(EnterpriseWindowTest, ASaveAfterTheLoginChangedSendsNothingAndSaysWhy) {
    struct Case {
        const char* what;
        qint64 atLoad, atSave;
        QString told;
    };
    const Case cases[] = {
        {"change mode, then a failed login elsewhere", 12, 0, FrmRegister_WEB::NotLoggedIn},
        {"change mode, then a login as another enterprise", 12, 15, FrmRegister_WEB::LoginChanged},
        {"register mode, then a login", 0, 12, FrmRegister_WEB::LoginChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        service.clearRequests();
        DialogScript::reset();
        loggedIn(c.atLoad, c.atLoad ? "U12" : "", c.atLoad ? "禾木" : "");
        service.replyTable(SelectFields, {Loaded});
        service.replyTable(UpdateLogin, {{"15", "U15", "别家"}});
        service.replyTable(Update, {{"1"}});
        QPointer<FrmRegister_WEB> w = open();
        type(w, w->TxtField0[1], "禾木商贸");
        ASSERT_TRUE(w->isChanged());

        loggedIn(c.atSave, c.atSave ? "U" + QString::number(c.atSave) : "", c.atSave ? "别家" : "");
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        expectNothingSent();
        ASSERT_EQ(DialogScript::shown().size(), 1);
        EXPECT_EQ(DialogScript::shown()[0].text, c.told);
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
        // Nothing else happens: the login, the local rows and the settings stay, the window stays
        // open in its mode with its boxes.
        EXPECT_EQ(App::Login.QiyeId, c.atSave);
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_EQ(setting("FtpServer"), ownHost());
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(w->isChanged());
        EXPECT_EQ(w->cmdOK->text(), c.atLoad ? "保存" : "注册");
        EXPECT_EQ(w->TxtField0[1]->text(), "禾木商贸");

        // With the window's enterprise current again, 保存 sends its request.
        App::Login.QiyeId = c.atLoad;
        service.replyTable(UpdateLogin, {{"0", "", ""}});
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("stother"), "id=" + QString::number(c.atLoad));
        ASSERT_EQ(DialogScript::shown().size(), 2);
        EXPECT_TRUE(DialogScript::shown()[1].text.startsWith(Failed));
    }
}

// The window open under enterprise 12, a second login is refused: 保存 says that nobody is logged
// in, as the editors say it, and sends nothing; once 12 has logged in again (from its local login
// row, the program being offline now) the same window saves its change.
TEST_F(EnterpriseWindowTest, AfterARefusedLoginTheWindowAsksForALoginAndThenSaves) {
    const QString loginPage = QStringLiteral("/shop/link/login.asp");
    GetData().DBExec("INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (12, 'U12', ?, ?)",
                     {PasswordHash::Hash("pw"), QStringLiteral("禾木")});
    const auto logIn = [](const QString& password) {
        frmLOGIN_WEB* login = ShowLoginWindow();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(login)));
        login->cmbUser_no->setEditText("U12");
        login->txtPassword->setFocus();
        QTest::keyClick(login->txtPassword, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(login->txtPassword, Qt::Key_Delete);
        typeText(login->txtPassword, password);
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    };
    App::Login.OnlineMode = 1;
    service.replyTable(loginPage, {{"12", "U12", "禾木"}});
    logIn("pw");
    ASSERT_EQ(App::Login.QiyeId, 12);
    service.replyTable(SelectFields, {Loaded});
    QPointer<FrmRegister_WEB> w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->cmdOK->text(), "保存");
    type(w, w->TxtField0[1], "禾木商贸");

    // The second login is refused.
    service.replyTable(loginPage, {{"0", "", ""}});
    logIn("wrong");
    ASSERT_EQ(App::Login.QiyeId, 0);
    WindowRegistry::unload<frmLOGIN_WEB>();
    DialogScript::reset();

    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    expectNothingSent();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("尚未登录！请登录后再保存！")}));
    ASSERT_FALSE(gone(w));
    EXPECT_EQ(w->cmdOK->text(), "保存");
    EXPECT_TRUE(w->isChanged());

    // 12 logs in again, from its local row: the window saves its change of 12.
    logIn("pw");
    ASSERT_EQ(App::Login.QiyeId, 12);
    service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
    service.replyTable(Update, {{"1"}});
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    waitForTransfers();
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("stother"), "id=12");
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_TRUE(DialogScript::shown()[0].text.startsWith(Succeeded));
    EXPECT_TRUE(gone(w));
}

// A long text whose post does not go through fails the save: the box says so and names the text
// not saved; the local copies are kept (the short fields reached the server) and the window stays
// open, changed, so that the next 保存 sends everything again, now as a change of the enterprise
// the request left logged in (a new registration's, too).
TEST_F(EnterpriseWindowTest, AFailedLongTextPostFailsTheSaveAndTheNextSaveSendsAgain) {
    enum class Lost { Introduction, Message, Both };
    struct Case {
        const char* name;
        bool change;
        Lost lost;
        QString named;
    };
    const QList<Case> cases = {
        {"a change, the introduction lost", true, Lost::Introduction, "简介"},
        {"a change, the user message lost", true, Lost::Message, "用户留言"},
        {"a change, both lost", true, Lost::Both, "简介、用户留言"},
        {"a registration, the introduction lost", false, Lost::Introduction, "简介"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        service.clearRequests();
        service.releaseAll();
        DialogScript::reset();
        execute(folder.databasePath(), "DELETE FROM QYXX");
        execute(folder.siteDatabasePath(), "DELETE FROM QYXX");
        save("FtpServer", ownHost());
        loggedIn(c.change ? 12 : 0, c.change ? "U12" : "", c.change ? "禾木" : "");
        service.replyTable(SelectFields, {Loaded});
        service.replyTable(UpdateLogin, {{"9", "U9", "新名"}});
        service.replyTable(Update, {{"1"}});
        QPointer<FrmRegister_WEB> w = open();
        type(w, w->TxtField0[1], "禾木商贸");
        // The site stays where the active server is: a second save goes to the same pages.
        type(w, w->TxtField0[5], "http://localhost/shop");
        type(w, w->TxtField3[0], "介绍");
        type(w, w->TxtField3[1], "留言");
        switch (c.lost) {
        case Lost::Introduction:
            // The first post's connection ends without an answer; the second goes through.
            service.hold(Update, QStringLiteral("POST"));
            service.whenHeld(Update, [this] { service.release(Update, true); });
            break;
        case Lost::Message:
            // The first post goes through; the second's connection ends without an answer.
            service.hold(Update, QStringLiteral("POST"));
            service.whenHeld(Update, [this] {
                service.release(Update);
                service.hold(Update, QStringLiteral("POST"));
                service.whenHeld(Update, [this] { service.release(Update, true); });
            });
            break;
        case Lost::Both:
            service.refuse(Update, QStringLiteral("POST"));
            break;
        }

        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        waitForTransfers();
        ASSERT_EQ(DialogScript::shown().size(), 1);
        EXPECT_EQ(DialogScript::shown()[0].text, Failed + "\r\n未能保存：" + c.named + "\r\n用户编号：U9\r\n用户名称：新名");
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
        // Both posts were tried.
        ASSERT_EQ(service.requestsTo(Update).size(), 2);
        EXPECT_EQ(service.requestsTo(Update)[0].formValue("JISH"), "介绍");
        EXPECT_EQ(service.requestsTo(Update)[1].formValue("YHLY"), "留言");
        // The local copies and the site's host follow the short fields, which the server took.
        EXPECT_EQ(loginRows().size(), 1);
        EXPECT_EQ(siteRows("id, qiye"), QList<QVariantList>({{qint64(9), "禾木商贸"}}));
        EXPECT_EQ(setting("FtpServer"), "localhost");
        EXPECT_EQ(App::Addressing.LinkPath, "/shop/link/");
        // The window stays open, changed, as a change of enterprise 9.
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(w->isChanged());
        EXPECT_EQ(w->cmdOK->text(), "保存");
        EXPECT_EQ(w->TxtField3[0]->toPlainText(), "介绍");

        // The next 保存 sends it all again, and with the posts through, the window closes.
        service.releaseAll();
        service.replyTable(Update, {{"1"}});
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        waitForTransfers();
        ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("stother"), "id=9");
        EXPECT_FALSE(service.requestsTo(UpdateLogin)[0].names().contains("USER_NAME"));
        ASSERT_EQ(service.requestsTo(Update).size(), 2);
        EXPECT_EQ(service.requestsTo(Update)[0].formValue("stother"), "id=9");
        ASSERT_EQ(DialogScript::shown().size(), 1);
        EXPECT_TRUE(DialogScript::shown()[0].text.startsWith(Succeeded + "\r\n用户编号："));
        EXPECT_TRUE(gone(w));
        EXPECT_EQ(loginRows().size(), 1);
    }
}

// The active server answers behind a front that has moved its pages to another path: the
// introduction and the user message follow the redirect as the posts they are, whole, and the
// save is told as done; a front that answers "303 See Other" (which would have them sent again
// as GETs without their text) fails both, and the save says which texts were not stored.
TEST_F(EnterpriseWindowTest, BehindAFrontThatRedirectsTheLongTextsArriveWholeOrTheSaveSaysWhatWasLost) {
    StandInService front;
    const QString intro = QString("我们的介绍：质量第一 & 信誉=100%\n").repeated(30);
    const QString message = QString("留言+回复 & 再见。").repeated(30);
    for (const int redirect : {302, 301, 303}) {
        SCOPED_TRACE(redirect);
        WindowRegistry::unloadAll();
        service.clearRequests();
        DialogScript::reset();
        // The pages of "/old/" on the front are those of "/shop/" on the service.
        front.forward("/old/", service.url() + "/shop/", redirect);
        save("ActivateServer", front.host());
        save("FtpFolder", "/old");
        main->MakeSetting();
        ASSERT_EQ(App::Addressing.LinkPath, "/old/link/");
        QPointer<FrmRegister_WEB> w = openAccepting();
        ASSERT_EQ(w->TxtField0[1]->text(), "禾木商贸"); // loaded through the front
        type(w, w->TxtField3[0], intro);
        type(w, w->TxtField3[1], message);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdOK);
        waitForTransfers();

        ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        const QList<StandInService::Request> posts = service.requestsTo(Update);
        ASSERT_EQ(DialogScript::shown().size(), 1);
        if (redirect == 303) {
            EXPECT_EQ(DialogScript::shown()[0].text,
                      Failed + "\r\n未能保存：简介、用户留言\r\n用户编号：U12\r\n用户名称：禾木商贸");
            EXPECT_TRUE(posts.isEmpty()) << posts.first().method.toStdString();
            EXPECT_FALSE(gone(w));
            continue;
        }
        EXPECT_EQ(DialogScript::shown()[0].text, Succeeded + "\r\n用户编号：U12\r\n用户名称：禾木商贸");
        ASSERT_EQ(posts.size(), 2);
        for (const StandInService::Request& post : posts) EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(posts[0].formValue("stother"), "id=12");
        // Typed line breaks travel as "<br>".
        EXPECT_EQ(posts[0].formValue("JISH"), QString(intro).replace("\n", "<br>"));
        EXPECT_EQ(posts[1].formValue("YHLY"), message);
        EXPECT_TRUE(gone(w));
    }
    front.stop();
}

TEST_F(EnterpriseWindowTest, TheSiteRowGetsTheWindowsColumnsAndIdsAsNumbers) {
    QPointer<FrmRegister_WEB> w = openAccepting();
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    posts(2);
    ASSERT_TRUE(gone(w));
    const QList<QVariantList> rows =
        siteRows("id, SHJI, HAYE_ID, typeof(HAYE_ID), HAYE, CHZH, FUZH, LIXI, HUJI, KHYH, YHZH, SHHA, guji_id, "
                 "typeof(guji_id), Guji, shen_id, SHEN, area_id, area, JISH");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QVariantList({qint64(12), "13900000000", 5.0, "real", "工业", "010-1", "张三", "李四", "128",
                                     "工商银行", "6222", "税123", 1.0, "real", "中国", 11.0, "北京", 110.0, "海淀",
                                     "我们的介绍"}));
}

TEST_F(EnterpriseWindowTest, AFailedLocalWriteIsToldOnceAndTheWindowStillCloses) {
    QPointer<FrmRegister_WEB> w = openAccepting();
    ASSERT_TRUE(QFile::remove(folder.siteDatabasePath()));
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    posts(2);
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(Succeeded));
    // The reason in the user's words, naming the file.
    EXPECT_EQ(shown[1], QString::number(DbError::EFail) + ": 找不到数据库文件：" + folder.siteDatabasePath());
    EXPECT_FALSE(QFile::exists(folder.siteDatabasePath()));
    EXPECT_EQ(loginRows().size(), 1);
    EXPECT_EQ(setting("FtpServer"), "localhost");
    EXPECT_TRUE(gone(w));
}

// The program's folder cannot be written, and the site database delivered with the program is
// damaged: the user's copy cannot be made, which is told as for "data.mdb", in one box.
TEST_F(EnterpriseWindowTest, ASiteDatabaseWhoseCopyCannotBeMadeIsToldAsTheLocalDatabasesIs) {
    QPointer<FrmRegister_WEB> w = openAccepting();
    QFile delivered(folder.siteDatabasePath());
    ASSERT_TRUE(delivered.open(QIODevice::ReadWrite));
    QByteArray bytes = delivered.readAll();
    ASSERT_GT(bytes.size(), 2 * 4096);
    for (qsizetype i = 4096 + 8; i < bytes.size(); ++i) bytes[i] = char(0xA5); // every page but the first
    delivered.seek(0);
    ASSERT_EQ(delivered.write(bytes), bytes.size());
    delivered.close();
    QTemporaryDir userData;
    const QString dataFolder = userData.filePath("hemushop");
    const QString previousDataFolder = AppPaths::UserDataFolder();
    AppPaths::setUserDataFolder(dataFolder);
    OrdinaryUser::setMode(userData.path(), 0777);
    OrdinaryUser::setMode(folder.path(), 0555);
    Settings::setFile(userData.filePath("settings.ini"));
    const QString copy = dataFolder + "/" + QFileInfo(folder.siteDatabasePath()).fileName();
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    {
        OrdinaryUser user;
        click(w->cmdOK);
        posts(2);
    }
    OrdinaryUser::setMode(folder.path(), 0700);
    AppPaths::setUserDataFolder(previousDataFolder);
    const QStringList shown = DialogScript::shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(Succeeded));
    EXPECT_TRUE(shown[1].startsWith("随程序提供的本地数据库文件无法完整地复制到：\n" + copy + "\n")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("已损坏"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(gone(w));
}

TEST_F(EnterpriseWindowTest, TheWindowMayCloseWhileTheSecondPostWaitsAndTheSaveGoesOn) {
    QPointer<FrmRegister_WEB> w = openAccepting();
    // The introduction's post is held at the server: the user message's post waits for the
    // transfer, and the user clicks 保存 again (no second save) and quits meanwhile.
    service.hold(Update);
    service.whenHeld(Update, [&] {
        click(w->cmdOK);
        click(w->cmdCancel);
        service.release(Update);
    });
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdOK);
    const QList<StandInService::Request> sent = posts(2);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].formValue("JISH"), "我们的介绍");
    EXPECT_EQ(sent[1].formValue("YHLY"), "一条留言");
    EXPECT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    EXPECT_TRUE(gone(w));
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith(Succeeded));
    EXPECT_EQ(loginRows().size(), 1);
    EXPECT_EQ(siteRows("id"), QList<QVariantList>({{qint64(12)}}));
}

TEST_F(EnterpriseWindowTest, TheCountryButtonFillsChinaWithoutAPicker) {
    FrmRegister_WEB* w = open();
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(1).center());
    click(w->Command3);
    EXPECT_EQ(w->TxtField1[7]->text(), "中国");
    EXPECT_EQ(tagOf(w->TxtField1[7]), "1");
    EXPECT_TRUE(w->isChanged());
    EXPECT_EQ(ModalScript::shownCount(), 0);
}

TEST_F(EnterpriseWindowTest, TheAreaPickerListsTheAreasOfTheProvinceLastPicked) {
    FrmRegister_WEB* w = open();
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(1).center());
    auto choose = [](int row) {
        return [row](QDialog* d) {
            // The tray waits while the picker is open.
            EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Waiting);
            auto* list = d->findChild<QTreeWidget*>("ListView1");
            list->setCurrentItem(list->topLevelItem(row));
            QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
        };
    };
    // Before any province: the areas of province 0.
    service.replyTable(CentralFields, {{"7", "某地"}});
    ModalScript::expect(choose(0));
    click(w->Command5);
    ASSERT_EQ(service.requestsTo(CentralFields).size(), 1);
    EXPECT_EQ(service.requestsTo(CentralFields)[0].value("STABLE"), "AREA");
    EXPECT_EQ(service.requestsTo(CentralFields)[0].value("STOTHER"), "SHEN_ID=0");
    EXPECT_EQ(w->TxtField1[9]->text(), "某地");
    EXPECT_EQ(tagOf(w->TxtField1[9]), "7");

    // A province: its text, its id in the tag and in SelShenId; the picker is unloaded.
    service.clearRequests();
    service.replyTable(CentralFields, {{"3", "北京"}, {"12", "河北"}});
    ModalScript::expect(choose(1));
    click(w->Command4);
    EXPECT_EQ(service.requestsTo(CentralFields)[0].value("STABLE"), "SHEN");
    EXPECT_EQ(service.requestsTo(CentralFields)[0].host, service.host());
    EXPECT_EQ(w->TxtField1[8]->text(), "河北");
    EXPECT_EQ(tagOf(w->TxtField1[8]), "12");
    EXPECT_EQ(App::Selection.SelShenId, 12);
    EXPECT_EQ(WindowRegistry::find<frmGetSHEN>(), nullptr);

    service.clearRequests();
    service.replyTable(CentralFields, {{"120", "石家庄"}});
    ModalScript::expect(choose(0));
    click(w->Command5);
    EXPECT_EQ(service.requestsTo(CentralFields)[0].value("STOTHER"), "SHEN_ID=12");
    EXPECT_EQ(w->TxtField1[9]->text(), "石家庄");
    EXPECT_EQ(tagOf(w->TxtField1[9]), "120");
    EXPECT_EQ(WindowRegistry::find<frmGetAREA>(), nullptr);
}

TEST_F(EnterpriseWindowTest, APickerLeftWithoutAChoiceChangesNothing) {
    loggedIn(12, "U12", "禾木");
    service.replyTable(SelectFields, {Loaded});
    FrmRegister_WEB* w = open();
    service.replyTable(CentralFields, {{"3", "北京"}, {"12", "河北"}});
    // 确认 with nothing selected, then 取消 after selecting.
    ModalScript::expect([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton); });
    ModalScript::expect([](QDialog* d) {
        auto* list = d->findChild<QTreeWidget*>("ListView1");
        list->setCurrentItem(list->topLevelItem(1));
        QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
    });
    w->Command4->click();
    w->Command4->click();
    EXPECT_EQ(w->TxtField1[8]->text(), "北京");
    EXPECT_EQ(tagOf(w->TxtField1[8]), "11");
    EXPECT_EQ(App::Selection.SelShenId, 11);
}

TEST_F(EnterpriseWindowTest, AnIndustryThatChangesOnlyTheTagLeavesTheFlagClear) {
    FrmRegister_WEB* w = open();
    // An industry without a name: the box's text stays empty, its tag takes the id.
    service.replyTable(CentralFields, {{"5", ""}});
    ModalScript::expect([](QDialog* d) {
        EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Waiting);
        auto* list = d->findChild<QTreeWidget*>("ListView1");
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    click(w->Command2);
    EXPECT_EQ(service.requestsTo(CentralFields)[0].value("STABLE"), "HAYE");
    EXPECT_EQ(tagOf(w->TxtField0[8]), "5");
    EXPECT_FALSE(w->isChanged());
    EXPECT_EQ(WindowRegistry::find<frmGetHAYE>(), nullptr);
    // So 注册 still does nothing.
    click(w->cmdOK);
    expectNothingSent();
}

TEST_F(EnterpriseWindowTest, ThePictureButtonOpensTheEnterprisesPicturePage) {
    loggedIn(12, "U12", "禾木");
    service.replyTable(SelectFields, {Loaded});
    FrmRegister_WEB* w = open();
    click(w->Command1);
    EXPECT_EQ(opened, QStringList({"http://" + ownHost() + "/shop/link/image.asp?stable=qyxx&id=12"}));
}

TEST_F(EnterpriseWindowTest, QuitClosesWithoutAQuestion) {
    loggedIn(12, "U12", "禾木");
    service.replyTable(SelectFields, {Loaded});
    QPointer<FrmRegister_WEB> w = open();
    ASSERT_TRUE(w->isChanged());
    click(w->cmdCancel);
    EXPECT_TRUE(gone(w));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    expectNothingSent();
}

TEST_F(EnterpriseWindowTest, TheMenuItemAndTheToolbarButtonShowIt) {
    App::Login.OnlineMode = 1;
    main->MakeEnabled();
    QAction* item = main->menuItem("mnuRegister_QY");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "注册企业信息");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<FrmRegister_WEB> w = WindowRegistry::find<FrmRegister_WEB>();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    // Shown again, the same window keeps what was typed.
    type(w, w->TxtField0[1], "禾木");
    item->trigger();
    EXPECT_EQ(WindowRegistry::find<FrmRegister_WEB>(), w);
    EXPECT_EQ(w->TxtField0[1]->text(), "禾木");
    click(w->cmdCancel);
    ASSERT_TRUE(gone(w));

    QToolButton* button = main->toolButton("Qyxx");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    click(button);
    w = WindowRegistry::find<FrmRegister_WEB>();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());

    App::Login.OnlineMode = 0;
    main->MakeEnabled();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}
