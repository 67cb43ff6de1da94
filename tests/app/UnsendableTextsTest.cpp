// Every action that sends texts checks them all before its first request: a character the
// service's code page GBK cannot carry refuses the whole action in a box that names the field
// and the character. Nothing reaches the service (nor another enterprise's program), and nothing
// is stored locally. One table for every window that sends what the user typed.
#include "../site/SiteRows.h"
#include "../site/WebWizardFixture.h"

#include "content/frmPeer.h"
#include "core/frmLOGIN_WEB.h"
#include "core/frmQuestion.h"
#include "core/net/SendCheck.h"
#include "orders/FrmQueryDH_XS.h"
#include "platform/Gbk.h"
#include "platform/KeyedListView.h"
#include "platform/PeerSocket.h"
#include "site/FrmRegister_WEB.h"

#include "TransferWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString FieldsPage = QStringLiteral("/link/select_fields.asp");

// Puts the text into a box as the input method commits what a user typed (an emoji whole).
void enter(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

class UnsendableTextsTest : public WebWizardTest {
protected:
    void SetUp() override {
        WebWizardTest::SetUp();
        Peers.clear();
        frmPeer::ListenPort = 0;
        App::Login.QiyeId = 12;
        App::Login.UserNo = QStringLiteral("U12");
        App::Login.QiyeName = QStringLiteral("禾木商贸");
        App::Login.OnlineMode = 1;
        // The enterprise as the service has it, and 乙公司 at the address it links in from.
        service.replyTableWhen(FieldsPage, "STRDATA",
                               "id,user_pass,qiye,dizh,yobi,dihu,zhye,email,shji,haye_id,haye,chzh,fuzh,lixi,huji,"
                               "khyh,yhzh,shha,guji_id,shen_id,area_id,guji,shen,area,jish,yhly,",
                               {{"12", "pass1234", "禾木商贸", "北京路1号", "100000", "13800138000",
                                 "http://shop.example/shop", "shop@example.com", "", "", "", "", "", "", "", "", "",
                                 "", "", "", "", "", "", "", "介绍", "留言"}});
        service.replyTableWhen(FieldsPage, "STRDATA", "id,user_pass,qiye,dizh,yobi,dihu,zhye,email,haye_id,haye,",
                               {{"12", "pass1234", "禾木商贸", "北京路1号", "100000", "13800138000",
                                 "http://" + setting("FtpServer") + setting("FtpFolder"), "shop@example.com", "", ""}});
        service.replyTableWhen(FieldsPage, "STRDATA", "qiye,ipurl,online,", {{"乙公司", "127.0.0.1", "True"}});
        service.replyTable("/link/update_login.asp", {{"12", "U12", "禾木商贸"}});
        service.replyTable("/link/update.asp", {{"1"}});
        service.replyTable("/link/insert_xixi.asp", {{"1"}});
        service.replyTable("/link/login.asp", {{"12", "U12", "禾木商贸"}});
        // Something to lose in every local copy.
        execute(folder.databasePath(),
                "INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (12, 'U12', 'x', '禾木商贸')");
        execute(folder.databasePath(), "INSERT INTO XIXI (qyxx_id, qyxx, user_id, UserName, content) "
                                       "VALUES (7, '乙公司', 12, '禾木商贸', '早')");
        execute(folder.siteDatabasePath(), "INSERT INTO QYXX (id, user_no, qiye) VALUES (12, 'U12', '禾木商贸')");
        save("FtpServer", "shop.example");
        save("FtpFolder", "/shop");
    }
    void TearDown() override {
        peer.reset();
        WindowRegistry::unloadAll();
        frmPeer::ListenPort = 8088;
        Peers.clear();
        WebWizardTest::TearDown();
    }

    // What the program keeps of the enterprise and its messages.
    QStringList localCopies() const {
        QStringList copies;
        for (const auto& [file, sql] : {std::pair{folder.databasePath(), "SELECT * FROM QYXX"},
                                        std::pair{folder.databasePath(), "SELECT * FROM XIXI"},
                                        std::pair{folder.siteDatabasePath(), "SELECT * FROM QYXX"}})
            for (const QVariantList& row : rowsOf(file, sql)) {
                QStringList cells;
                for (const QVariant& v : row) cells << v.toString();
                copies << cells.join('|');
            }
        copies << setting("FtpServer") << setting("FtpFolder");
        return copies;
    }

    template <class W>
    W* show() {
        W* w = WindowRegistry::show<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }

    // 乙公司's program linked in to the message window, confirmed by the service.
    void linkIn(frmPeer* w) {
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, w->TcpPeer[1]->LocalPort());
        ASSERT_TRUE(peer->waitForConnected(5000));
        peer->write(Gbk::fromUnicode(QStringLiteral("7@乙公司,LINK")));
        peer->flush();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int entry = w->ImageCombo1->currentIndex();
                // Confirmed by the service: listed under its own name.
                return entry >= 0 && w->entryIndex(entry) >= 2 && w->entryPicture(entry) == "LK" &&
                       w->ImageCombo1->itemText(entry) == QStringLiteral("乙公司");
            },
            5000));
    }

    std::unique_ptr<QTcpSocket> peer;
    QPointer<frmQuestion> question;
};

} // namespace

TEST_F(UnsendableTextsTest, EverySenderRefusesATextGbkCannotCarryAndSendsAndStoresNothing) {
    using Action = SendCheck::Action;
    struct Case {
        const char* window;
        QString field;
        QString text;
        QString character;
        Action action;
        std::function<QWidget*()> open;                  // the window, ready; gives the box
        std::function<void()> start;                     // the user's click
        std::function<void(QWidget* box)> stays = {};    // what else stays as it was
    };
    FrmRegister_WEB* enterprise = nullptr;
    FrmWebWizard* wizard = nullptr;
    frmPeer* messages = nullptr;
    FrmQueryDH_XS* orders = nullptr;
    frmLOGIN_WEB* login = nullptr;
    const auto openEnterprise = [&](int tab, int box) -> QWidget* {
        enterprise = show<FrmRegister_WEB>();
        QTest::mouseClick(enterprise->TabStrip1, Qt::LeftButton, {}, enterprise->TabStrip1->tabRect(tab).center());
        if (tab == 3) return enterprise->TxtField3[1];
        return enterprise->TxtField0[box];
    };
    const auto openWizardAt = [&](int step) -> QWidget* {
        wizard = open();
        if (step > 0) {
            goTo(wizard, step);
            // The build's texts go as the wizard keeps them: the home page is built.
            wizard->CheckDefault->setChecked(true);
        }
        return step == 0 ? wizard->TxtField0[1] : wizard->TxtQYLK;
    };
    const auto openMessages = [&](bool linked) -> QWidget* {
        App::Selection.SelQiyeId = 0;
        messages = show<frmPeer>();
        // The relayed messages are not fetched meanwhile: only the send may ask the service.
        messages->Timer3->stop();
        if (linked) linkIn(messages);
        return messages->txtSend;
    };
    const auto clickSend = [&] { QTest::mouseClick(messages->command1, Qt::LeftButton); };
    const auto messagesStay = [&](QWidget* box) {
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(box)->toPlainText(), QStringLiteral("你好\U0001F600"));
        for (QPlainTextEdit* pane : messages->txtReceive) EXPECT_TRUE(pane->toPlainText().isEmpty());
        if (!peer) return;
        // The next message that GBK carries is the first the linked program receives.
        enter(box, QStringLiteral("你好"));
        clickSend();
        const QByteArray sent = Gbk::fromUnicode(QString::number(App::Login.QiyeId) + "@" + App::Login.QiyeName + ",你好");
        QByteArray received;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                received += peer->readAll();
                return received.size() >= sent.size();
            },
            5000));
        EXPECT_EQ(Gbk::toUnicode(received), Gbk::toUnicode(sent));
    };
    const auto openLogin = [&](bool password) -> QWidget* {
        login = ShowLoginWindow();
        enter(login->cmbUser_no->lineEdit(), QStringLiteral("U12"));
        enter(login->txtPassword, QStringLiteral("secret"));
        return password ? static_cast<QWidget*>(login->txtPassword) : login->cmbUser_no->lineEdit();
    };
    const auto loginStays = [&](QWidget*) {
        EXPECT_EQ(App::Login.QiyeId, 12);
        EXPECT_EQ(App::Login.OnlineMode, 1);
        EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), login);
    };

    const QString emoji = QStringLiteral("\U0001F600");
    const QList<Case> cases = {
        {"企业信息, a text of its request", "名称", "演示商贸®有限公司", "®", Action::Save,
         [&] { return openEnterprise(0, 1); }, [&] { QTest::mouseClick(enterprise->cmdOK, Qt::LeftButton); },
         [&](QWidget*) { EXPECT_EQ(WindowRegistry::find<FrmRegister_WEB>(), enterprise); }},
        {"企业信息, the text of its second post", "用户留言", "留言" + emoji, emoji, Action::Save,
         [&] { return openEnterprise(3, 0); }, [&] { QTest::mouseClick(enterprise->cmdOK, Qt::LeftButton); }},
        {"the wizard's registration step", "名称", "演示商贸®有限公司", "®", Action::Save,
         [&] {
             QWidget* box = openWizardAt(0);
             passRegistration(wizard);
             return box;
         },
         [&] { next(wizard); }, [&](QWidget*) { EXPECT_EQ(wizard->CurrentStep, 0); }},
        {"the wizard's build (its generator requests)", "企业信息", "名称,地址®", "®", Action::Build,
         [&] { return openWizardAt(6); }, [&] { next(wizard); }, [&](QWidget*) { EXPECT_EQ(wizard->CurrentStep, 6); }},
        {"the message window, through the server", "消息", "你好" + emoji, emoji, Action::Send,
         [&] { return openMessages(false); }, clickSend, messagesStay},
        {"the message window, directly", "消息", "你好" + emoji, emoji, Action::Send,
         [&] { return openMessages(true); }, clickSend, messagesStay},
        {"the web-shop order list's search", "客户", "张三®", "®", Action::Search,
         [&] {
             orders = show<FrmQueryDH_XS>();
             return orders->TxtFields;
         },
         [&] { QTest::mouseClick(orders->Command1, Qt::LeftButton); },
         [&](QWidget*) { EXPECT_EQ(orders->ListView1->count(), 0); }},
        {"the login, its password", "密码", "secret™", "™", Action::Login, [&] { return openLogin(true); },
         [&] { QTest::mouseClick(login->cmdOK, Qt::LeftButton); }, loginStays},
        {"the login, its user number", "用户编号", "U12®", "®", Action::Login, [&] { return openLogin(false); },
         [&] { QTest::mouseClick(login->cmdOK, Qt::LeftButton); }, loginStays},
        {"a question", "内容", "怎么办" + emoji, emoji, Action::Submit,
         [&] {
             question = new frmQuestion;
             question->setAttribute(Qt::WA_DeleteOnClose);
             question->show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(question));
             return question->TxtFields1;
         },
         [&] { QTest::mouseClick(question->CmdOK[0], Qt::LeftButton); },
         [&](QWidget*) {
             EXPECT_TRUE(question && question->isVisible());
             delete question;
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* box = c.open();
        ASSERT_NE(box, nullptr);
        enter(box, c.text);
        const QStringList before = localCopies();
        waitForTransfers();
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);

        c.start();

        const auto boxes = DialogScript::shown();
        EXPECT_EQ(boxes.size(), 1);
        if (!boxes.isEmpty()) {
            EXPECT_EQ(boxes[0].text, SendCheck::Message(c.field, c.character, c.action));
            EXPECT_TRUE(boxes[0].text.startsWith("“" + c.field + "”中的字符“" + c.character + "”无法"))
                << boxes[0].text.toStdString();
        }
        waitForTransfers();
        EXPECT_TRUE(service.requests().isEmpty()) << service.requests().first().path.toStdString();
        EXPECT_EQ(localCopies(), before);
        if (c.stays) c.stays(box);
        WindowRegistry::unloadAll();
        peer.reset();
    }
}

// The editors' and the product search's refusals keep their words.
TEST(SendCheck, TheEditorsAndTheSearchKeepTheirWords) {
    EXPECT_EQ(SendCheck::Message("标题", "😀", SendCheck::Action::Save), "“标题”中的字符“😀”无法保存到服务器，请修改后再保存。");
    EXPECT_EQ(SendCheck::Message("名称", "®", SendCheck::Action::Search), "“名称”中的字符“®”无法发送到服务器，请修改后再查找。");
    EXPECT_EQ(SendCheck::FieldName("用户编号(&U):"), "用户编号");
    EXPECT_EQ(SendCheck::FieldName("密    码(&P):"), "密码");
    EXPECT_EQ(SendCheck::FieldName("名    称*"), "名称");
}

// A character the user cannot see (a no-break space pasted with "1001", a zero-width space) is
// named by its code and a short name, with the visible text it follows; in a password by its
// place, the password's text never shown. Nothing is sent and the login stays as it was.
TEST_F(UnsendableTextsTest, ACharacterTheUserCannotSeeIsNamedByItsCodeAndWhereItStands) {
    struct Case {
        const char* what;
        bool password;
        QString text;
        QString told;
    };
    const Case cases[] = {
        {"a no-break space after the user number", false, "1001\u00A0",
         "“用户编号”中的字符“U+00A0 不换行空格”（在“1001”之后）无法发送到服务器，请修改后再登录。"},
        {"a zero-width space inside the user number", false, "10\u200B01",
         "“用户编号”中的字符“U+200B 零宽空格”（在“10”之后）无法发送到服务器，请修改后再登录。"},
        {"a zero-width space before the user number", false, "\u200B1001",
         "“用户编号”中的字符“U+200B 零宽空格”（在开头）无法发送到服务器，请修改后再登录。"},
        {"a no-break space in the password", true, "secret\u00A0",
         "“密码”中的字符“U+00A0 不换行空格”（第7个字符）无法发送到服务器，请修改后再登录。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmLOGIN_WEB* login = ShowLoginWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(login)));
        enter(login->cmbUser_no->lineEdit(), c.password ? QStringLiteral("1001") : c.text);
        enter(login->txtPassword, c.password ? c.text : QStringLiteral("secret"));
        waitForTransfers();
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(login->cmdOK, Qt::LeftButton);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({c.told}));
        waitForTransfers();
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(App::Login.QiyeId, 12);
        EXPECT_EQ(App::Login.OnlineMode, 1);
        EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), login);
        WindowRegistry::unloadAll();
    }
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: a
// question and a message are refused in a box that names the field as 企业信息 labels it and
// says that it is changed there; nothing is sent, shown or logged.
TEST_F(UnsendableTextsTest, TheOwnNameIsNamedAsEnterpriseInfoNamesItInTheQuestionAndTheMessageWindow) {
    App::Login.QiyeName = QStringLiteral("演示商贸®有限公司");
    {
        SCOPED_TRACE("a question");
        question = new frmQuestion;
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
        enter(question->TxtFields0, QStringLiteral("怎么办"));
        enter(question->TxtFields1, QStringLiteral("订单打不开"));
        waitForTransfers();
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(question->CmdOK[0], Qt::LeftButton);
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"企业信息中“名称”的字符“®”无法发送到服务器，请在企业信息中修改后再提交。"}));
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_TRUE(question && question->isVisible());
        delete question;
    }
    {
        SCOPED_TRACE("the message window, through the server");
        const QStringList before = localCopies();
        App::Selection.SelQiyeId = 0;
        frmPeer* messages = show<frmPeer>();
        messages->Timer3->stop();
        enter(messages->txtSend, QStringLiteral("你好"));
        waitForTransfers();
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        QTest::mouseClick(messages->command1, Qt::LeftButton);
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"企业信息中“名称”的字符“®”无法发送，请在企业信息中修改后再发送。"}));
        waitForTransfers();
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(messages->txtSend->toPlainText(), "你好");
        EXPECT_EQ(localCopies(), before);
    }
}

// The words of the boxes: a character the user cannot see by its code and short name (GBK lacks
// every one of these), the own name and a supplier's product by where they are kept.
TEST(SendCheck, NamesWhatTheUserCannotSeeAndWhereATextIsKept) {
    using SendCheck::CharacterName;
    EXPECT_EQ(CharacterName("®"), "®");
    EXPECT_EQ(CharacterName("\U0001F600"), "\U0001F600");
    EXPECT_EQ(CharacterName("\u00A0"), "U+00A0 不换行空格");
    EXPECT_EQ(CharacterName("\u200B"), "U+200B 零宽空格");
    EXPECT_EQ(CharacterName("\u2028"), "U+2028 行分隔符");
    EXPECT_EQ(CharacterName("\u2029"), "U+2029 段分隔符");
    EXPECT_EQ(CharacterName("\u0085"), "U+0085 下一行");
    EXPECT_EQ(CharacterName("\u0090"), "U+0090 控制字符");
    // (Built from its code: a byte-order mark at the start of UTF-8 would be dropped.)
    const QString byteOrderMark(QChar(0xFEFF));
    EXPECT_EQ(CharacterName(byteOrderMark), "U+FEFF 零宽不换行空格");
    EXPECT_EQ(CharacterName("\u2061"), "U+2061 格式字符");
    EXPECT_EQ(CharacterName("\U000E0001"), "U+E0001 格式字符");
    for (const QString& c : {QString("\u00A0"), QString("\u200B"), QString("\u2028"), QString("\u2029"),
                             QString("\u0085"), byteOrderMark, QString("\u2061"), QString("\U000E0001")})
        EXPECT_EQ(Gbk::unencodableAt(c), 0) << CharacterName(c).toStdString();

    const auto first = [](const TextsToSend& texts) {
        const std::optional<SendCheck::Unsendable> bad = SendCheck::FirstUnsendable(texts);
        return bad ? SendCheck::Message(*bad, SendCheck::Action::Save) : QString();
    };
    EXPECT_EQ(first({{"名称", "西湖 龙井"}, {"介绍", "第一行\r\n  \u200B第二行"}}),
              "“介绍”中的字符“U+200B 零宽空格”（在“第一行”之后）无法保存到服务器，请修改后再保存。");
    EXPECT_EQ(first({{"介绍", "一二三四五六七八九十十一\u00A0"}}),
              "“介绍”中的字符“U+00A0 不换行空格”（在“…三四五六七八九十十一”之后）无法保存到服务器，请修改后再保存。");
    EXPECT_EQ(first({{"介绍", "  \u00A0"}}), "“介绍”中的字符“U+00A0 不换行空格”（在开头）无法保存到服务器，请修改后再保存。");
    // A visible character is quoted as it is, without where it stands.
    EXPECT_EQ(first({{"名称", "西湖®龙井"}}), "“名称”中的字符“®”无法保存到服务器，请修改后再保存。");
    EXPECT_EQ(first({SendCheck::EnterpriseName("演示商贸\u00A0有限公司")}),
              "企业信息中“名称”的字符“U+00A0 不换行空格”（在“演示商贸”之后）无法保存到服务器，请在企业信息中修改后再保存。");
    EXPECT_EQ(SendCheck::Message(*SendCheck::FirstUnsendable({{"名称", "龙井®", SendCheck::Origin::SupplierCatalogue}}),
                                 SendCheck::Action::Import),
              "供应商商品目录中“名称”的字符“®”无法保存到服务器，该商品不能导入。");
}

// Characters the user cannot see in the places and company the tests above do not use: several
// in a row, at the start before blanks, one with a character outside the basic plane behind it,
// the ideographic space (which GBK carries, so it is no refusal but may stand before one).
TEST(SendCheck, NamesTheFirstCharacterTheUserCannotSeeWhereverItStands) {
    const auto told = [](const QString& text) {
        const std::optional<SendCheck::Unsendable> bad = SendCheck::FirstUnsendable({{"名称", text}});
        return bad ? SendCheck::Message(*bad, SendCheck::Action::Save) : QString();
    };
    const QString tail = "无法保存到服务器，请修改后再保存。";
    EXPECT_EQ(told("西湖\u00A0\u200B\u00A0龙井"), "“名称”中的字符“U+00A0 不换行空格”（在“西湖”之后）" + tail);
    EXPECT_EQ(told("\u00A0\u00A0龙井"), "“名称”中的字符“U+00A0 不换行空格”（在开头）" + tail);
    EXPECT_EQ(told("西湖\u200B\U0001F375"), "“名称”中的字符“U+200B 零宽空格”（在“西湖”之后）" + tail);
    EXPECT_EQ(told("西湖\u3000\U0001F375"), "“名称”中的字符“\U0001F375”" + tail);
    EXPECT_EQ(told("西湖\u3000\u00A0龙井"), "“名称”中的字符“U+00A0 不换行空格”（在“西湖”之后）" + tail);
    EXPECT_EQ(told("西湖\u3000龙井"), QString());
    EXPECT_EQ(told("\U0001F375\u00A0"), "“名称”中的字符“\U0001F375”" + tail);
}
