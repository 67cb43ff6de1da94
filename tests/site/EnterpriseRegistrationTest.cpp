#include "SiteRows.h"
#include "WizardWindowTest.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/localdb/GetData.h"
#include "core/net/UrlEncode.h"
#include "editor/FieldBoxes.h"
#include "platform/Database.h"
#include "platform/Gbk.h"
#include "site/EnterpriseRegistration.h"
#include "site/FrmWebWizard.h"
#include "site/LocalEnterprise.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "LockHolder.h"
#include "OrdinaryUser.h"
#include "RawHttpServer.h"
#include "StandInService.h"
#include "TransferWait.h"
#include "UserInput.h"
#include "WindowSystemInput.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

namespace {

using Set = EnterpriseFields::Set;

// The two service pages the tests answer and inspect; recorded requests are looked up by these
// paths.
const QString UpdateLogin = QStringLiteral("/link/update_login.asp");
const QString SelectFields = QStringLiteral("/link/select_fields.asp");
// The one message a refused registration shows; compared by exact text.
const QString Failed = QStringLiteral("用户注册(修改)失败！！！");

// What step 0 of the wizard holds, box by box (0 password .. 6 e-mail), as the user types it.
struct Typed {
    // The password, name and phone carry outer blanks so the tests can tell trimmed values from
    // stored ones: the request sends "pass 12", while the login row's hash verifies only " pass 12
    // ".
    QString pass = QStringLiteral(" pass 12 ");
    QString name = QStringLiteral(" 禾木商贸 ");
    QString address = QStringLiteral("北京路1号");
    QString postcode = QStringLiteral("100000");
    QString phone = QStringLiteral(" 13800138000 ");
    QString site = QStringLiteral("http://shop.example/store/");
    QString email = QStringLiteral("shop@example.com");
    // The order is the box index order of TxtField0, which type() follows by position; box 7, the
    // industry, is not part of it.
    QStringList boxes() const { return {pass, name, address, postcode, phone, site, email}; }
};

// The fields of the wizard's short set, as a window hands them over.
EnterpriseFields fieldsOf(const Typed& t) {
    // Only the seven step-0 fields are set; every other field keeps what a default-constructed
    // EnterpriseFields holds.
    EnterpriseFields f;
    f.user_pass = t.pass;
    f.qiye = t.name;
    f.dizh = t.address;
    f.yobi = t.postcode;
    f.dihu = t.phone;
    f.zhye = t.site;
    f.email = t.email;
    return f;
}

// The reply row of the service for the registered enterprise `id`, in the wizard's field order.
QStringList registeredRow(qint64 id) {
    // Cells in the order id, password, name, address, postcode, phone, site, e-mail, industry id,
    // industry, the same order as the STRDATA column list the load asks for.
    return {QString::number(id), "secret", "禾木商贸", "北京路1号", "100000", "13800138000",
            "http://shop.example",  "shop@example.com", "5", "工业"};
}

// The wizard's step 0.
class RegistrationTest : public WizardWindowTest {
protected:
    // Each box is focused, selected with Ctrl+A and deleted before typing, so text a load put
    // there is replaced rather than added to.
    static void type(FrmWebWizard* w, const Typed& t) {
        const QStringList texts = t.boxes();
        for (int i = 0; i < texts.size(); ++i) {
            QLineEdit* box = w->TxtField0[i];
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            typeText(box, texts[i]);
        }
    }
    // Index 3 is the button the tests press as next; index 2 takes the wizard back to step 0. The
    // click lands 4 pixels in from the left edge, at half the height.
    static void pressNext(FrmWebWizard* w) {
        QTest::mouseClick(w->cmdNav[3], Qt::LeftButton, {}, QPoint(4, w->cmdNav[3]->height() / 2));
    }
    // Logs an enterprise in as the login would have.
    static void loggedIn(qint64 id, const QString& userNo, const QString& name) {
        // Sets only these three fields; LoggedIn and LocalQiyeId keep their values, and the
        // outcome test sets them separately.
        App::Login.QiyeId = id;
        App::Login.UserNo = userNo;
        App::Login.QiyeName = name;
    }
    // Columns by position: 0 id, 1 R_ID, 2 user_no, 3 user_pass, 4 qiye. The tests index rows this
    // way.
    QList<QVariantList> loginRows() const {
        return rowsOf(folder.databasePath(), "SELECT id, R_ID, user_no, user_pass, qiye FROM QYXX ORDER BY id");
    }
    // `columns` is spliced into the SQL as given, so it may hold expressions such as typeof(id).
    // Rows come in rowid order.
    QList<QVariantList> siteRows(const QString& columns) const {
        return rowsOf(folder.siteDatabasePath(), "SELECT " + columns + " FROM QYXX ORDER BY rowid");
    }
    // The owning enterprise of each row of a content table, in id order.
    QList<QVariantList> owners(const QString& table) const {
        return rowsOf(folder.siteDatabasePath(), "SELECT QIYE_ID FROM " + table + " ORDER BY id");
    }
};

} // namespace

TEST_F(RegistrationTest, TheSiteDatabaseLiesBesideTheProgramUnderItsName) {
    // The site database's path comes from AppPaths and sits in the test's program folder; the
    // fixture's folder must agree with it.
    EXPECT_EQ(AppPaths::SiteDatabase(), QDir(folder.path()).filePath("test_site.dat"));
    EXPECT_EQ(folder.siteDatabasePath(), AppPaths::SiteDatabase());
    // Built from the template: the enterprise table and the five content tables, empty.
    EXPECT_TRUE(siteRows("id, user_no, HAYE_ID, guji_id, shen_id, area_id, JISH").isEmpty());
    // The table name is streamed into the failure so the empty check shows which table failed.
    for (const char* table : {"XIMU", "FUWU", "QUST", "DOCU", "MUMU"}) EXPECT_TRUE(owners(table).isEmpty()) << table;
}

// For each case, FirstFailedCheck must give the listed message. CheckEnterpriseFields, given the
// same fields, must return true exactly when that message is empty, and otherwise show it once in
// an OK-only box.
TEST_F(RegistrationTest, TheChecksTakeTheFirstRuleThatFails) {
    struct Case {
        const char* what;
        std::function<void(Typed&)> change;
        const char* message; // "" when every check passes
    };
    // Traced order: emptiness is checked first, then phone length before password length ("phone
    // and password both too short"). An empty password passes the emptiness check and fails only
    // on length. Blanks count toward the lengths: "12345 " is long enough and " ab " passes the
    // password length, and a blank-only address is not empty. Lengths count characters, so three
    // Chinese characters are still too short. Phone and password are compared with their blanks
    // trimmed.
    const Case cases[] = {
        {"all empty", [](Typed& t) { t = Typed{"", "", "", "", "", "", ""}; }, "内容不能为空"},
        {"all but the password", [](Typed& t) { t.pass.clear(); }, "口令长度不能小于4"},
        {"no name", [](Typed& t) { t.name.clear(); }, "内容不能为空"},
        {"no address", [](Typed& t) { t.address.clear(); }, "内容不能为空"},
        {"no postcode", [](Typed& t) { t.postcode.clear(); }, "内容不能为空"},
        {"no phone", [](Typed& t) { t.phone.clear(); }, "内容不能为空"},
        {"no web site", [](Typed& t) { t.site.clear(); }, "内容不能为空"},
        {"no e-mail", [](Typed& t) { t.email.clear(); }, "内容不能为空"},
        {"an address of blanks only", [](Typed& t) { t.address = "  "; }, ""},
        {"phone of 5", [](Typed& t) { t.phone = "12345"; }, "电话长度不能小于6"},
        {"phone of 6", [](Typed& t) { t.phone = "123456"; }, ""},
        {"phone of 5 with a blank", [](Typed& t) { t.phone = "1234 "; }, "电话长度不能小于6"},
        {"phone of 6 with a blank", [](Typed& t) { t.phone = "12345 "; }, ""},
        {"password of 3", [](Typed& t) { t.pass = "abc"; }, "口令长度不能小于4"},
        {"password of 4", [](Typed& t) { t.pass = "abcd"; }, ""},
        {"password of two letters between blanks", [](Typed& t) { t.pass = " ab "; }, ""},
        {"password of 3 Chinese characters", [](Typed& t) { t.pass = "口令字"; }, "口令长度不能小于4"},
        {"name of 3", [](Typed& t) { t.name = "禾木商"; }, "名称长度不能小于4"},
        {"name of 4 Chinese characters", [](Typed& t) { t.name = "禾木商贸"; }, ""},
        {"name of 3 and a blank", [](Typed& t) { t.name = "禾木 商"; }, ""},
        {"phone and password both too short: the phone first", [](Typed& t) {
             t.phone = "12345";
             t.pass = "ab";
         }, "电话长度不能小于6"},
        {"one digit repeated", [](Typed& t) { t.phone = "888888"; }, "电话字符不能相同"},
        {"one digit repeated, and a blank", [](Typed& t) { t.phone = "888888 "; }, ""},
        {"phone equal to the password", [](Typed& t) { t.pass = "13800138000"; }, "电话和口令不能相同"},
        {"phone equal to the password but for blanks", [](Typed& t) {
             t.phone = "13800138000";
             t.pass = "  13800138000 ";
         }, "电话和口令不能相同"},
        {"all sound", [](Typed&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Typed t;
        c.change(t);
        // The messages are narrow literals, so they are read as UTF-8 before being compared with
        // the QString the check returns.
        const QString expected = QString::fromUtf8(c.message);
        EXPECT_EQ(EnterpriseRegistration::FirstFailedCheck(fieldsOf(t)), expected);
        // Each case starts with an empty list of shown boxes. One OK answer is scripted only when
        // a box is expected.
        DialogScript::reset();
        if (!expected.isEmpty()) DialogScript::expect(Dialogs::Ok);
        EXPECT_EQ(EnterpriseRegistration::CheckEnterpriseFields(fieldsOf(t)), expected.isEmpty());
        if (expected.isEmpty()) {
            EXPECT_TRUE(DialogScript::shown().isEmpty());
        } else {
            ASSERT_EQ(DialogScript::shown().size(), 1);
            EXPECT_EQ(DialogScript::shown()[0].text, expected);
            EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
        }
    }
}

TEST_F(RegistrationTest, AFailedCheckSendsNothingAndKeepsStepZero) {
    // A failed check stops at the message: no request reaches the service, and step 0 stays
    // current and visible.
    FrmWebWizard* w = open();
    Typed t;
    t.phone = "12345";
    type(w, t);
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"电话长度不能小于6"}));
    EXPECT_TRUE(service.requestsTo(UpdateLogin).isEmpty());
    EXPECT_EQ(w->CurrentStep, 0);
    EXPECT_TRUE(w->FraStep[0]->isVisible());
}

TEST_F(RegistrationTest, ANewRegistrationSendsThePhoneAsUserNameAndTrimmedValues) {
    // With nobody logged in, the press is a new registration. stother carries id=0, USER_NAME
    // carries the trimmed phone, and haye_id/haye are "0" and empty because box 7 has no tag and
    // no text.
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    const Typed t;
    type(w, t);
    pressNext(w);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    const StandInService::Request r = service.requestsTo(UpdateLogin)[0];
    EXPECT_EQ(r.names(), QStringList({"stable", "stother", "USER_NAME", "USER_PASS", "SOFT_VER", "QIYE", "DIZH", "YOBI",
                                      "DIHU", "ZHYE", "EMAIL", "haye_id", "haye"}));
    // Every value trimmed of its blanks and passed through UrlEncode, in this order.
    const QList<std::pair<QString, QVariant>> sent = {
        {"stable", "qyxx"}, {"stother", "id=0"}, {"USER_NAME", "13800138000"}, {"USER_PASS", "pass 12"},
        {"SOFT_VER", "2.7"}, {"QIYE", "禾木商贸"}, {"DIZH", "北京路1号"}, {"YOBI", "100000"},
        {"DIHU", "13800138000"}, {"ZHYE", "http://shop.example/store/"}, {"EMAIL", "shop@example.com"},
        {"haye_id", "0"}, {"haye", ""}};
    // The raw query is rebuilt as name=UrlEncode(value) pairs joined by '&'. Comparing it byte for
    // byte fixes both the parameter order and the encoding.
    QStringList raw;
    for (const auto& [name, value] : sent) raw << name + "=" + UrlEncode(value);
    EXPECT_EQ(QString::fromLatin1(r.rawQuery), raw.join("&"));
    // SOFT_VER must also match the version the program reports, so the literal "2.7" above and
    // AppInfo have to agree.
    EXPECT_EQ(r.value("SOFT_VER"), QString("%1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor()));
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, AChangeSendsTheCurrentIdWithoutUserNameAndTheChosenIndustry) {
    // Logged in as enterprise 12, the press is a change. The load at opening is answered so that
    // next is allowed. The request names the current id and leaves out USER_NAME, and the industry
    // is taken from box 7: its tag as haye_id, its text as haye.
    loggedIn(12, "U12", "旧名");
    service.replyTable(SelectFields, {registeredRow(12)});
    service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    FieldBoxes::setTagOf(w->TxtField0[7], "5");
    w->TxtField0[7]->setText("工业");
    pressNext(w);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    const StandInService::Request r = service.requestsTo(UpdateLogin)[0];
    EXPECT_EQ(r.names(), QStringList({"stable", "stother", "USER_PASS", "SOFT_VER", "QIYE", "DIZH", "YOBI", "DIHU", "ZHYE",
                                      "EMAIL", "haye_id", "haye"}));
    EXPECT_EQ(r.value("stother"), "id=12");
    EXPECT_EQ(r.value("haye_id"), "5");
    EXPECT_EQ(r.value("haye"), "工业");
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, TheEnterpriseWindowsSetSendsAllTwentySevenInOrder) {
    // RequestAddress is called directly with the window's set, which sends 27 parameters. jish and
    // yhly are filled but are not among them.
    EnterpriseFields f = fieldsOf(Typed{});
    f.shji = " 139 ";
    // Ids are cut to their leading digits and default to 0: "5 ID" becomes 5, "86abc" becomes 86,
    // and "abc" and "" become 0. SHJI is trimmed like the rest.
    f.haye_id = "5 ID";
    f.haye = "工业";
    f.guji_id = "86abc";
    f.guji = "中国";
    f.shen_id = "abc";
    f.area_id = "";
    f.jish = "不发送";
    f.yhly = "不发送";
    const QString address = EnterpriseRegistration::RequestAddress("http://host/link/", f, Set::Window);
    ASSERT_TRUE(address.startsWith("http://host/link/update_login.asp?")) << address.toStdString();
    // Only the part after '?' is decoded; the assertion above has already checked the page it
    // addresses.
    const StandInService::Params params = decodeForm(address.section('?', 1).toLatin1());
    QStringList names;
    for (const auto& [name, value] : params) names << name;
    EXPECT_EQ(names, QStringList({"stable", "stother", "USER_NAME", "USER_PASS", "SOFT_VER", "QIYE", "DIZH", "YOBI", "DIHU",
                                  "ZHYE", "EMAIL", "SHJI", "haye_id", "haye", "CHZH", "FUZH", "LIXI", "HUJI", "KHYH",
                                  "YHZH", "SHHA", "guji_id", "guji", "shen_id", "shen", "area_id", "area"}));
    // An absent name yields "(missing)", so a failed comparison shows that plainly instead of an
    // empty value.
    const auto value = [&params](const QString& name) {
        for (const auto& [n, v] : params)
            if (n == name) return v;
        return QStringLiteral("(missing)");
    };
    EXPECT_EQ(value("stother"), "id=0");
    EXPECT_EQ(value("USER_NAME"), "13800138000");
    EXPECT_EQ(value("SHJI"), "139");
    EXPECT_EQ(value("haye_id"), "5");
    EXPECT_EQ(value("guji_id"), "86");
    EXPECT_EQ(value("shen_id"), "0");
    EXPECT_EQ(value("area_id"), "0");
    EXPECT_EQ(value("guji"), "中国");
}

namespace {

// One reply of the service to the registration, pressed once as a new registration and once as
// a change.
enum class Reply { Accepted, WideId, CellZero, NoTable, NoRows, NotANumber, Negative, Fraction, Exponent, ServerStopped };

class RegistrationOutcomeTest : public RegistrationTest,
                                public ::testing::WithParamInterface<std::tuple<Reply, bool>> {};

// The names array is indexed by the enum's value, so its order must follow the enum's declaration
// order; the bool adds _Change or _Register.
std::string outcomeName(const ::testing::TestParamInfo<std::tuple<Reply, bool>>& info) {
    const char* const replies[] = {"Accepted", "WideId",   "CellZero", "NoTable",  "NoRows",
                                   "NotANumber", "Negative", "Fraction", "Exponent", "ServerStopped"};
    return std::string(replies[int(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "_Change" : "_Register");
}

} // namespace

TEST_P(RegistrationOutcomeTest, OnlyAnAcceptedRowRegisters) {
    const auto [reply, change] = GetParam();
    // A change starts from a logged-in enterprise with a local row: a refusal must leave all of
    // that as it was.
    if (change) {
        loggedIn(12, "U12", "旧名");
        App::Login.LoggedIn = true;
        App::Login.LocalQiyeId = 4;
    }
    // Known settings beforehand let a refusal be checked as leaving them untouched.
    save("FtpServer", "old.example");
    save("FtpFolder", "/old");
    // The load at opening is answered in both modes; in a change, a failed load would block next
    // altogether.
    service.replyTable(SelectFields, {registeredRow(12)});
    switch (reply) {
    case Reply::Accepted: service.replyTable(UpdateLogin, {{"9", "U9", "新名"}}); break;
    case Reply::WideId: service.replyTable(UpdateLogin, {{"70000", "U9", "新名"}}); break;
    case Reply::CellZero: service.replyTable(UpdateLogin, {{"0", "", ""}}); break;
    case Reply::NoTable: service.reply(UpdateLogin, "<html><body>系统忙</body></html>"); break;
    case Reply::NoRows: service.replyTable(UpdateLogin, {}); break;
    case Reply::NotANumber: service.replyTable(UpdateLogin, {{"abc", "U9", "新名"}}); break;
    case Reply::Negative: service.replyTable(UpdateLogin, {{"-3", "U9", "新名"}}); break;
    case Reply::Fraction: service.replyTable(UpdateLogin, {{"1.5", "U9", "新名"}}); break;
    case Reply::Exponent: service.replyTable(UpdateLogin, {{"1e3", "U9", "新名"}}); break;
    // No reply is set up: the service is stopped only after the wizard has opened and loaded, so
    // only the registration request goes unanswered.
    case Reply::ServerStopped: break;
    }
    FrmWebWizard* w = open();
    type(w, Typed{});
    if (reply == Reply::ServerStopped) service.stop();
    // Only the accepted rows are expected to register; WideId checks the larger id everywhere 9 is
    // checked otherwise.
    const bool accepted = reply == Reply::Accepted || reply == Reply::WideId;
    const qint64 id = reply == Reply::WideId ? 70000 : 9;
    if (!accepted) DialogScript::expect(Dialogs::Ok);
    pressNext(w);

    EXPECT_EQ(DialogScript::shownTexts(), accepted ? QStringList() : QStringList({Failed}));
    // A stopped service records no request, so 0 is expected there instead of 1.
    EXPECT_EQ(service.requestsTo(UpdateLogin).size(), reply == Reply::ServerStopped ? 0 : 1);
    const LoginState& login = App::Login;
    if (accepted) {
        EXPECT_EQ(login.QiyeId, id);
        EXPECT_EQ(login.UserNo, "U9");
        EXPECT_EQ(login.QiyeName, "新名");
        ASSERT_EQ(loginRows().size(), 1);
        EXPECT_EQ(loginRows()[0][1].toLongLong(), id);
        EXPECT_EQ(siteRows("id"), QList<QVariantList>({{id}}));
        EXPECT_EQ(setting("FtpServer"), "shop.example");
        EXPECT_EQ(setting("FtpFolder"), "/store");
        EXPECT_EQ(w->CurrentStep, 1);
    } else {
        EXPECT_EQ(login.QiyeId, change ? 12 : 0);
        EXPECT_EQ(login.UserNo, change ? "U12" : "");
        EXPECT_EQ(login.QiyeName, change ? "旧名" : "");
        // The fixture's databases start empty, so a refusal, even in a change, must leave no login
        // row and no site row behind.
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_TRUE(siteRows("id").isEmpty());
        EXPECT_EQ(setting("FtpServer"), "old.example");
        EXPECT_EQ(setting("FtpFolder"), "/old");
        EXPECT_EQ(w->CurrentStep, 0);
    }
    // The registration itself logs nobody in: a change keeps the login as it stood; a new
    // registration's enterprise works under the login row written for it.
    EXPECT_EQ(login.LoggedIn, change);
    // A change keeps local enterprise 4. An accepted new registration takes the id of the login
    // row written for it. A refused one stays 0: value(0) of an empty list yields an empty
    // variant, which converts to 0.
    EXPECT_EQ(login.LocalQiyeId, change ? 4 : accepted ? loginRows().value(0).value(0).toLongLong() : 0);
}

// Ten replies times two modes gives 20 cases, named for example "Fraction_Change" by outcomeName.
INSTANTIATE_TEST_SUITE_P(RepliesToNewAndChanged, RegistrationOutcomeTest,
                         ::testing::Combine(::testing::Values(Reply::Accepted, Reply::WideId, Reply::CellZero,
                                                              Reply::NoTable, Reply::NoRows, Reply::NotANumber,
                                                              Reply::Negative, Reply::Fraction, Reply::Exponent,
                                                              Reply::ServerStopped),
                                            ::testing::Bool()),
                         outcomeName);

TEST_F(RegistrationTest, ARefusedChangeIsSentAgainAsAChange) {
    // queueTable answers in order: the first press is refused with id 0, the second is accepted.
    // Both requests must remain changes of 12, so a refusal does not turn the next press into a
    // new registration.
    loggedIn(12, "U12", "旧名");
    service.replyTable(SelectFields, {registeredRow(12)});
    service.queueTable(UpdateLogin, {{"0", "", ""}});
    service.queueTable(UpdateLogin, {{"12", "U12", "新名"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    EXPECT_EQ(w->CurrentStep, 0);
    pressNext(w);
    const auto sent = service.requestsTo(UpdateLogin);
    ASSERT_EQ(sent.size(), 2);
    for (const StandInService::Request& r : sent) {
        EXPECT_EQ(r.value("stother"), "id=12");
        EXPECT_FALSE(r.names().contains("USER_NAME"));
    }
    EXPECT_EQ(App::Login.QiyeName, "新名");
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, TheLoginRowHoldsTheHashOfThePasswordAsTypedAndLogsIn) {
    // The login row keeps user_no from the reply and a PasswordHash of the password as typed, with
    // its blanks, although the request sent it trimmed; the name is also stored untrimmed.
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    const Typed t;
    type(w, t);
    pressNext(w);
    ASSERT_EQ(w->CurrentStep, 1);
    const QList<QVariantList> rows = loginRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toLongLong(), 9);
    EXPECT_EQ(rows[0][2].toString(), "U9");
    const QString stored = rows[0][3].toString();
    EXPECT_TRUE(PasswordHash::IsHash(stored)) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::Verify(stored, " pass 12 "));
    EXPECT_FALSE(PasswordHash::Verify(stored, "pass 12"));
    EXPECT_EQ(rows[0][4].toString(), " 禾木商贸 "); // the name as typed

    // The login window logs in locally with the user number and the password as typed.
    WindowRegistry::unloadAll();
    App::Login = LoginState{};
    frmLOGIN_WEB* login = ShowLoginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->cmbUser_no->currentText(), "U9");
    typeText(login->txtPassword, " pass 12 ");
    DialogScript::expect(Dialogs::Ok);
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("网络登录成功")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_TRUE(App::Login.LoggedIn);
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(App::Login.LocalQiyeId, rows[0][0].toLongLong());
}

// The login row the registration of enterprise 9 (user number U9) writes: the one of 9 (already
// there, first or not), else the first row while it belongs to nobody (R_ID 0), else a new row.
// Rows of other enterprises stay as they were, their ids too; so does a row of id 9 under
// another user number (an enterprise of another folder of the demonstration host, where each
// folder counts its ids from 1).
TEST_F(RegistrationTest, TheLoginRowOfTheEnterpriseIsWrittenAndOthersStayTheirOwn) {
    struct Case {
        const char* name;
        QList<qint64> owners; // the R_ID of each row before, in id order
        int written;          // the row written (an index of `owners`), or -1: a new row
        QString otherUser = {}; // the user number of the rows of 9 when it is not U9
    };
    // Traces: in {1, 9, 0} the row of 9 at index 1 is written, not the unowned third row. In {1,
    // 1} the first row is owned, so a new row is appended. With "X7" the row of id 9 is not U9's,
    // so it stays and a new row is added.
    const Case cases[] = {
        {"an empty table", {}, -1},
        {"a first row of nobody", {0, 1}, 0},
        {"a first row of 9", {9, 1}, 0},
        {"a row of 9 after another enterprise's", {1, 9, 0}, 1},
        {"only rows of another enterprise", {1, 1}, -1},
        {"a row of id 9 of another user number", {9, 1}, -1, QStringLiteral("X7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        // The login table is emptied for each case, so the row ids and owners are exactly those
        // the case inserts.
        execute(folder.databasePath(), "DELETE FROM QYXX");
        App::Login = LoginState{};
        GetData data;
        for (qsizetype i = 0; i < c.owners.size(); ++i) {
            QString user = QStringLiteral("A%1").arg(i);
            // Rows of other enterprises get user numbers A0, A1 and so on by position; rows of 9
            // get U9 unless the case names another user number.
            if (c.owners[i] == 9) user = c.otherUser.isEmpty() ? QStringLiteral("U9") : c.otherUser;
            data.DBExec("INSERT INTO QYXX (R_ID, user_no, user_pass, qiye) VALUES (?, ?, 'x', 'old')", {c.owners[i], user});
        }
        const QList<QVariantList> before = loginRows();

        // One registration reply is queued per case. SelectFields is answered with no rows; with
        // nobody logged in, the next press still succeeds, as the assertion below requires.
        service.queueTable(UpdateLogin, {{"9", "U9", "甲"}});
        service.replyTable(SelectFields, {});
        FrmWebWizard* w = open();
        Typed typed;
        typed.pass = "another";
        type(w, typed);
        pressNext(w);
        ASSERT_EQ(w->CurrentStep, 1);

        const QList<QVariantList> after = loginRows();
        // Only the new-row case adds a row; it is then the last by id, and `at` points at it.
        ASSERT_EQ(after.size(), before.size() + (c.written < 0 ? 1 : 0));
        const qsizetype at = c.written < 0 ? after.size() - 1 : c.written;
        if (c.written >= 0) {
            EXPECT_EQ(after[at][0], before[at][0]) << "the row keeps its id";
        }
        EXPECT_EQ(after[at][1].toLongLong(), 9);
        EXPECT_EQ(after[at][2].toString(), "U9");
        EXPECT_TRUE(PasswordHash::Verify(after[at][3].toString(), "another"));
        EXPECT_EQ(after[at][4].toString(), typed.name);
        // Every row other than the written one must be unchanged, ids included.
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (i != at) {
                EXPECT_EQ(after[i], before[i]);
            }
        }
        // Registered anew, 9 works under its row.
        EXPECT_EQ(App::Login.LocalQiyeId, after[at][0].toLongLong());
    }
}

TEST_F(RegistrationTest, TheSiteRowGetsTheWizardsColumnsAndKeepsTheOthers) {
    // The first site row by rowid is rewritten: its id becomes the enterprise's 9 and the wizard's
    // columns are replaced. The columns the wizard does not set keep their values, and the second
    // row is not touched.
    execute(folder.siteDatabasePath(),
            "INSERT INTO QYXX (id, user_no, qiye, SHJI, HAYE_ID, HAYE, CHZH, SHHA, guji_id, Guji, shen_id, SHEN, area_id, "
            "area, JISH) VALUES (1, 'old', 'old', '139', 2, '旧行业', 'fax', 'tax', 86, '中国', 11, '北京', 110, '海淀', '介绍')");
    execute(folder.siteDatabasePath(), "INSERT INTO QYXX (id, qiye) VALUES (2, 'second')");
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    FieldBoxes::setTagOf(w->TxtField0[7], "5");
    w->TxtField0[7]->setText("工业");
    pressNext(w);
    ASSERT_EQ(w->CurrentStep, 1);

    const QList<QVariantList> rows =
        siteRows("id, typeof(id), user_no, user_pass, qiye, DIZH, YOBI, DIHU, ZHYE, EMAIL, HAYE_ID, typeof(HAYE_ID), HAYE, "
                 "SHJI, CHZH, SHHA, guji_id, Guji, shen_id, SHEN, area_id, area, JISH");
    ASSERT_EQ(rows.size(), 2);
    const QVariantList& r = rows[0];
    // The id is stored as an integer, while the industry id from the box's tag "5" is stored as
    // real 5.0.
    EXPECT_EQ(r[0].toLongLong(), 9);
    EXPECT_EQ(r[1].toString(), "integer");
    EXPECT_EQ(r[2].toString(), "U9");
    EXPECT_TRUE(PasswordHash::Verify(r[3].toString(), " pass 12 "));
    // The site row, like the login row, keeps the values as typed, blanks included.
    const QStringList typed = {" 禾木商贸 ", "北京路1号", "100000", " 13800138000 ", "http://shop.example/store/", "shop@example.com"};
    for (int i = 0; i < typed.size(); ++i) EXPECT_EQ(r[4 + i].toString(), typed[i]) << i;
    EXPECT_EQ(r[10].toDouble(), 5.0);
    EXPECT_EQ(r[11].toString(), "real");
    EXPECT_EQ(r[12].toString(), "工业");
    // The kept values are compared as text, so a number column compares as its printed form.
    const QVariantList untouched = {"139", "fax", "tax", 86.0, "中国", 11.0, "北京", 110.0, "海淀", "介绍"};
    for (int i = 0; i < untouched.size(); ++i) EXPECT_EQ(r[13 + i].toString(), untouched[i].toString()) << i;
    EXPECT_EQ(rows[1][0].toLongLong(), 2);
    EXPECT_EQ(rows[1][4].toString(), "second");
}

TEST_F(RegistrationTest, WithoutAnIndustryTheStoredOneStays) {
    // With no tag on box 7, the request sends haye_id 0, yet the stored industry id 2 and its name
    // stay; only the row's id changes to 9.
    execute(folder.siteDatabasePath(), "INSERT INTO QYXX (id, HAYE_ID, HAYE) VALUES (1, 2, '旧行业')");
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    pressNext(w);
    ASSERT_EQ(w->CurrentStep, 1);
    const QList<QVariantList> rows = siteRows("id, HAYE_ID, HAYE");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QVariantList({qint64(9), 2.0, "旧行业"}));
}

TEST_F(RegistrationTest, TheWindowsSetWritesOnlyWhatIsNotEmptyAndIdsAsNumbers) {
    // SaveLocalEnterprise is called directly with the window's set. Empty fields do not overwrite
    // (SHJI, Guji, shen_id and JISH keep their stored values), and id fields are stored as real
    // numbers from their leading digits ("86 ID" becomes 86, "110x" becomes 110). The row takes
    // the logged-in enterprise's id 12.
    loggedIn(12, "U12", "禾木");
    execute(folder.siteDatabasePath(), "INSERT INTO QYXX (id, SHJI, CHZH, Guji, shen_id, JISH) VALUES (3, '139', 'fax', "
                                       "'中国', 11, '介绍')");
    EnterpriseFields f = fieldsOf(Typed{});
    f.chzh = "010-1";
    f.guji_id = "86 ID";
    f.area_id = "110x";
    f.area = "海淀";
    f.yhly = "留言";
    LocalEnterprise::SaveLocalEnterprise(f, Set::Window, App::Login);
    const QList<QVariantList> rows =
        siteRows("id, SHJI, CHZH, guji_id, typeof(guji_id), Guji, shen_id, area_id, typeof(area_id), area, JISH, FUZH");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QVariantList({qint64(12), "139", "010-1", 86.0, "real", "中国", 11.0, 110.0, "real", "海淀", "介绍",
                                     QVariant()}));
}

TEST_F(RegistrationTest, TheReKeyGivesEveryContentRowTheEnterprise) {
    // Each content table gets one row with no owner and rows of two other enterprises; after
    // registration, all three belong to 9.
    for (const char* table : {"XIMU", "FUWU", "QUST", "DOCU", "MUMU"})
        for (const char* owner : {"NULL", "3", "4"})
            execute(folder.siteDatabasePath(), QString("INSERT INTO %1 (QIYE_ID) VALUES (%2)").arg(table, owner));
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    pressNext(w);
    ASSERT_EQ(w->CurrentStep, 1);
    for (const char* table : {"XIMU", "FUWU", "QUST", "DOCU", "MUMU"})
        EXPECT_EQ(owners(table), QList<QVariantList>(3, QVariantList{qint64(9)})) << table;
}

TEST_F(RegistrationTest, AFaultInTheFourthReKeyLeavesEveryTableAsItWas) {
    // DOCU, the fourth table the rekey reaches, is dropped. The other four tables must keep owner
    // 3, so the rekeys succeed or fail together.
    for (const char* table : {"XIMU", "FUWU", "QUST", "MUMU"})
        execute(folder.siteDatabasePath(), QString("INSERT INTO %1 (QIYE_ID) VALUES (3)").arg(table));
    execute(folder.siteDatabasePath(), "DROP TABLE DOCU");
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    // The message is the DbError number, ": ", then the reason.
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith(QString::number(DbError::ErrorsInCommand) + ": "))
        << DialogScript::shownTexts()[0].toStdString();
    // The reason in the user's words.
    EXPECT_TRUE(DialogScript::shownTexts()[0].endsWith("SQL语句有误，或其中的表、字段不存在"))
        << DialogScript::shownTexts()[0].toStdString();
    for (const char* table : {"XIMU", "FUWU", "QUST", "MUMU"})
        EXPECT_EQ(owners(table), QList<QVariantList>({{qint64(3)}})) << table;
    // The registration is done all the same: the enterprise row, the login row, the site's host.
    EXPECT_EQ(siteRows("id"), QList<QVariantList>({{qint64(9)}}));
    EXPECT_EQ(loginRows().size(), 1);
    EXPECT_EQ(setting("FtpServer"), "shop.example");
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, AMissingReadOnlyOrLockedSiteDatabaseIsToldOnceAndTheRegistrationStands) {
    // Each case uses its own ProgramFolder with fresh state. The site database is removed, made
    // read-only (0444) while an OrdinaryUser is held, or locked by a LockHolder.
    enum class Site { Missing, ReadOnly, Locked };
    for (const Site site : {Site::Missing, Site::ReadOnly, Site::Locked}) {
        const bool readOnly = site == Site::ReadOnly;
        SCOPED_TRACE(site == Site::Missing ? "missing" : readOnly ? "read-only" : "locked");
        ProgramFolder own;
        App::Login = LoginState{};
        DialogScript::reset();
        WindowRegistry::unloadAll();
        service.clearRequests();
        service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
        FrmWebWizard* w = open();
        type(w, Typed{});
        std::shared_ptr<OrdinaryUser> user;
        std::unique_ptr<LockHolder> other;
        if (site == Site::Locked) {
            // Another program writes to the site database meanwhile.
            other = std::make_unique<LockHolder>(own.siteDatabasePath());
        } else if (readOnly) {
            // The folders and the other files are made writable first, so the site database is the
            // only thing that refuses the write.
            for (const QString& path : {own.path(), dir.path()}) OrdinaryUser::setMode(path, 0777);
            for (const QString& path : {own.settingsFile(), own.databasePath(), dir.filePath("hemushop.ini")})
                if (QFile::exists(path)) OrdinaryUser::setMode(path, 0666);
            OrdinaryUser::setMode(own.siteDatabasePath(), 0444);
            user = std::make_shared<OrdinaryUser>();
        } else {
            ASSERT_TRUE(QFile::remove(own.siteDatabasePath()));
        }
        DialogScript::expect(Dialogs::Ok);
        pressNext(w);
        // The user and the lock are released before the checks read the database.
        user.reset();
        other.reset();
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        // One message, starting with the EFail number. The login row, QiyeId, the settings and the
        // step change go ahead all the same.
        EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith(QString::number(DbError::EFail) + ": "))
            << DialogScript::shownTexts()[0].toStdString();
        EXPECT_EQ(App::Login.QiyeId, 9);
        EXPECT_EQ(rowsOf(own.databasePath(), "SELECT R_ID FROM QYXX"), QList<QVariantList>({{qint64(9)}}));
        EXPECT_EQ(setting("FtpServer"), "shop.example");
        EXPECT_EQ(w->CurrentStep, 1);
        // The program never makes the file; one that is there is left as it was.
        EXPECT_EQ(QFile::exists(own.siteDatabasePath()), site != Site::Missing);
        if (site != Site::Missing) {
            EXPECT_TRUE(rowsOf(own.siteDatabasePath(), "SELECT id FROM QYXX").isEmpty());
        }
    }
}

TEST_F(RegistrationTest, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheRegistrationStands) {
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    // The user may write the program's files but not the settings file, which they made
    // read-only.
    const QString file = Settings::file();
    // Everything but the settings file is writable, so the save of the settings is the only write
    // that fails.
    for (const QString& path : {folder.path(), dir.path()}) OrdinaryUser::setMode(path, 0777);
    for (const QString& path : {folder.databasePath(), folder.siteDatabasePath()}) OrdinaryUser::setMode(path, 0666);
    OrdinaryUser::setMode(file, 0444);
    const QByteArray before = readAll(file);
    ASSERT_FALSE(before.contains("shop.example"));
    {
        const OrdinaryUser user;
        DialogScript::expect(Dialogs::Ok);
        pressNext(w);
    }
    // One box for the whole save, naming the file.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{Settings::NotSavedText(file)});
    // The registration stands and the running program uses the host; the file is untouched.
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(loginRows().size(), 1);
    EXPECT_EQ(siteRows("id"), QList<QVariantList>({{qint64(9)}}));
    EXPECT_EQ(setting("FtpServer"), "shop.example");
    EXPECT_EQ(w->CurrentStep, 1);
    // The running program uses the new host while the file keeps its bytes and its read-only mode.
    EXPECT_EQ(readAll(file), before);
    EXPECT_FALSE(QFile::permissions(file) & QFile::WriteOwner);
}

TEST_F(RegistrationTest, AHashThatCannotBeMadeIsToldInPlainWordsOnce) {
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    // The Refused cost makes hashing fail for this press; Minimum is restored right after, before
    // any assertion can stop the test.
    PasswordHash::setCost(PasswordHash::Cost::Refused);
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({EnterpriseRegistration::LocalWriteFailed}));
    EXPECT_EQ(DialogScript::shownTexts()[0], "本机资料保存失败！");
    // A row is never written without its hash: neither was written.
    EXPECT_TRUE(loginRows().isEmpty());
    EXPECT_TRUE(siteRows("id").isEmpty());
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(setting("FtpServer"), "shop.example");
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, ASecondClickHeldBackDuringTheRequestDoesNotActOnTheNextStep) {
    // Runs once for an accepted reply and once for a refused one. The windows, login state,
    // dialogs and recorded requests are reset at the start of each run.
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        WindowRegistry::unloadAll();
        App::Login = LoginState{};
        DialogScript::reset();
        service.clearRequests();
        // Step 0 entered again after the registration shows what the service keeps.
        service.replyTable(SelectFields, {registeredRow(9)});
        service.replyTable(UpdateLogin, {{accepted ? "9" : "0", "U9", "禾木商贸"}});
        FrmWebWizard* w = open();
        type(w, Typed{});
        // The user clicks 下一步 again while the registration is asked.
        service.hold(UpdateLogin);
        service.whenHeld(UpdateLogin, [&] {
            WindowSystemInput::queueClick(w->cmdNav[3], QPoint(4, w->cmdNav[3]->height() / 2));
            service.release(UpdateLogin);
        });
        if (!accepted) DialogScript::expect(Dialogs::Ok);
        pressNext(w);
        // Whatever input is still queued is delivered now.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->CurrentStep, accepted ? 1 : 0);
        EXPECT_TRUE(w->FraStep[accepted ? 1 : 0]->isVisible());
        EXPECT_EQ(service.requestsTo(UpdateLogin).size(), 1);
        EXPECT_EQ(DialogScript::shownTexts(), accepted ? QStringList() : QStringList({Failed}));
        // The buttons are back for the step shown.
        EXPECT_TRUE(w->cmdNav[3]->isEnabled());
        // The back button is enabled only once step 1 shows.
        EXPECT_EQ(w->cmdNav[2]->isEnabled(), accepted);
        // A click made now acts.
        if (accepted) {
            // A fresh click on back reaches step 0, whose load is answered with registeredRow(9).
            QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
            EXPECT_EQ(w->CurrentStep, 0);
        }
    }
}

TEST_F(RegistrationTest, AFailedLoginRowWriteIsToldAndTheRegistrationStands) {
    // The trigger aborts every insert into the login table, so the login row cannot be written.
    execute(folder.databasePath(),
            "CREATE TRIGGER refuse_login BEFORE INSERT ON QYXX BEGIN SELECT RAISE(ABORT, 'no login rows'); END");
    service.replyTable(UpdateLogin, {{"9", "U9", "禾木商贸"}});
    FrmWebWizard* w = open();
    type(w, Typed{});
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    // The DbError's number and text, and nothing else.
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({QString::number(DbError::IntegrityViolation) + ": 数据不符合数据库的规定（重复的键或缺少必需的值）"}));
    EXPECT_TRUE(loginRows().isEmpty());
    // The site row and QiyeId are still written, and the wizard goes on to step 1.
    EXPECT_EQ(siteRows("id"), QList<QVariantList>({{qint64(9)}}));
    EXPECT_EQ(App::Login.QiyeId, 9);
    EXPECT_EQ(w->CurrentStep, 1);
}

TEST_F(RegistrationTest, StepZeroShowsTheRegisteredData) {
    loggedIn(12, "U12", "禾木");
    service.replyTable(SelectFields, {{"12", "secret", "禾木商贸", "北京路1号", "100000", "13800138000",
                                       "http://shop.example", "shop@example.com", "5", "工业"}});
    FrmWebWizard* w = open();
    // The load asks for the columns with a trailing comma and selects by the logged-in id.
    const auto asked = service.requestsTo(SelectFields);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "QYXX");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,user_pass,qiye,dizh,yobi,dihu,zhye,email,haye_id,haye,");
    EXPECT_EQ(asked[0].value("STOTHER"), "id=12");
    const QStringList expected = {"secret", "禾木商贸", "北京路1号", "100000", "13800138000", "http://shop.example",
                                  "shop@example.com", "工业"};
    // The id cell fills no box: boxes 0..7 take the password through the industry, and box 7's tag
    // takes the industry id 5.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->TxtField0[i]->text(), expected[i]) << i;
    EXPECT_EQ(FieldBoxes::tagOf(w->TxtField0[7]), "5");
}

TEST_F(RegistrationTest, AFailedLoadIsToldAndStepZeroSendsNothingUntilALoadSucceeds) {
    struct Case {
        const char* what;
        std::function<void()> reply;
        QString reason;
    };
    std::unique_ptr<RawHttpServer> raw;
    const Case cases[] = {
        {"an error status", [&] { service.refuse(SelectFields); }, "中心服务器拒绝了请求（HTTP 503）"},
        {"a front's page without a table", [&] { service.reply(SelectFields, "<html><body>请稍候</body></html>"); },
         "中心服务器没有给出结果"},
        {"an HTTP/1.0 reply closed inside its table",
         [&] {
             // The table's GBK bytes are cut before the address cell and served on a connection
             // that closes after them, so the reply ends inside its table.
             QByteArray cut = Gbk::fromUnicode(StandInService::tableHtml({registeredRow(12)}));
             cut.truncate(cut.indexOf(Gbk::fromUnicode(QStringLiteral("北京路"))));
             ASSERT_GT(cut.size(), 0);
             raw = std::make_unique<RawHttpServer>(RawHttpServer::closeDelimited(cut));
             // Only this case points the wizard at the raw server; the loop restores the central
             // address before each case.
             App::Addressing.WebServerUrl = raw->url();
         },
         "中心服务器的回答无法读取"},
        {"a row of too few cells", [&] { service.replyTable(SelectFields, {{"12", "secret", "禾木商贸"}}); },
         "中心服务器的回答无法读取"},
        {"only another enterprise's row", [&] { service.replyTable(SelectFields, {registeredRow(13)}); },
         "中心服务器没有送来本企业的注册资料"},
        {"no row", [&] { service.replyTable(SelectFields, {}); }, "中心服务器没有送来本企业的注册资料"},
    };
    save("FtpServer", "own.example");
    // The service's address is kept so each case, and the final part, can restore it after the raw
    // server case.
    const QString central = App::Addressing.WebServerUrl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        service.clearRequests();
        loggedIn(12, "U12", "禾木");
        App::Addressing.WebServerUrl = central;
        c.reply();
        DialogScript::expect(Dialogs::Ok);
        FrmWebWizard* w = open();
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        // One box tells the reason after a fixed lead-in and includes the reopen advice.
        EXPECT_TRUE(DialogScript::shownTexts()[0].contains("企业的注册资料没有读到：" + c.reason))
            << DialogScript::shownTexts()[0].toStdString();
        EXPECT_TRUE(DialogScript::shownTexts()[0].contains("重新打开")) << DialogScript::shownTexts()[0].toStdString();
        // After a failed load the boxes stay empty, and a press of next is refused with a second
        // box.
        for (QLineEdit* box : w->TxtField0) EXPECT_TRUE(box->text().isEmpty());
        // What the user types is not sent as the enterprise's registration, nor stored here.
        type(w, Typed{});
        DialogScript::expect(Dialogs::Ok);
        pressNext(w);
        EXPECT_EQ(w->CurrentStep, 0);
        ASSERT_EQ(DialogScript::shownTexts().size(), 2);
        EXPECT_TRUE(DialogScript::shownTexts()[1].contains("不能进行下一步")) << DialogScript::shownTexts()[1].toStdString();
        // Transfers are waited for so a late update request would be caught.
        waitForTransfers();
        EXPECT_TRUE(service.requestsTo(UpdateLogin).isEmpty());
        if (raw) {
            // The style list at the load, then the registration's load: nothing after it.
            const QStringList lines = raw->requestLines();
            // The raw server sees the style list first and then the load; no registration request
            // follows.
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[1].contains("select_fields.asp")) << lines[1].toStdString();
        }
        EXPECT_EQ(setting("FtpServer"), "own.example");
        EXPECT_TRUE(loginRows().isEmpty());
        EXPECT_TRUE(siteRows("id").isEmpty());
        // The raw server is dropped at the end of each case, so the check above runs only in its
        // own case.
        raw.reset();
    }

    // Opened again with the load answered, the wizard changes the registration as before.
    WindowRegistry::unloadAll();
    DialogScript::reset();
    App::Addressing.WebServerUrl = central;
    service.replyTable(SelectFields, {registeredRow(12)});
    service.replyTable(UpdateLogin, {{"12", "U12", "禾木商贸"}});
    FrmWebWizard* w = open();
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(w->TxtField0[1]->text(), "禾木商贸");
    type(w, Typed{});
    pressNext(w);
    ASSERT_EQ(w->CurrentStep, 1);
    ASSERT_EQ(service.requestsTo(UpdateLogin).size(), 1);
    EXPECT_EQ(service.requestsTo(UpdateLogin)[0].value("stother"), "id=12");
    EXPECT_EQ(setting("FtpServer"), "shop.example");

    // Step 0 entered again while the service is gone: told, the boxes keep what was typed, and
    // 下一步 sends nothing.
    service.stop();
    DialogScript::expect(Dialogs::Ok);
    QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
    ASSERT_EQ(w->CurrentStep, 0);
    EXPECT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_EQ(w->TxtField0[1]->text(), " 禾木商贸 ");
    EXPECT_EQ(w->TxtField0[5]->text(), "http://shop.example/store/");
    DialogScript::expect(Dialogs::Ok);
    pressNext(w);
    EXPECT_EQ(w->CurrentStep, 0);
    EXPECT_EQ(DialogScript::shownTexts().size(), 2);
}
