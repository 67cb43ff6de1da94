#include "FileBytes.h"
#include "PictureBytes.h"
#include "WebWizardFixture.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "platform/FtpSession.h"
#include "platform/Gbk.h"

#include "EventTurns.h"
#include "FtpServerFixture.h"
#include "RecordedBoxes.h"
#include "WaysToClose.h"
#include "WindowSystemInput.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Every byte value and line ends of both kinds: bytes that a text transfer would change.
QByteArray binaryContent(int seed) {
    QByteArray bytes;
    for (int b = 0; b < 2048; ++b) bytes.append(char((b * 7 + seed) & 0xFF));
    return bytes + QByteArray("\r\n\n\r\0\0", 6);
}

// Turns of the event loop that make many (a wait turns every few milliseconds), and some.
constexpr int ManyTurns = 20;
constexpr int SomeTurns = 5;

// The line of a failure box when the host had no room for a new file beside the earlier one.
const QString Room = QStringLiteral("替换文件时主机须暂时同时存放新旧两份，空间不够；请在主机上腾出空间后再试");

// The site build of the wizard against a real FTP server, with the generator pages of the
// central service played by the stand-in. The enterprise "u100" has its site in "/shop" on the
// FTP server.
class SiteBuildTest : public WebWizardTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        WebWizardTest::SetUp();
        App::Login.UserNo = QStringLiteral("u100");
        save("FtpServer", server.host());
        save("FtpFolder", "/shop");
        // The pictures chosen earlier.
        logoPath = QDir(folder.path()).filePath("logo.gif");
        bannerPath = QDir(folder.path()).filePath("banner.jpg");
        writeAll(logoPath, binaryContent(1));
        writeAll(bannerPath, binaryContent(2));
        service.reply("/view/view/blue.htm", "BODY { Color: Red }");
        service.reply("/view/static.asp", "<html>Home</html>");
        for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
            service.replyWhen("/view/static.asp", "sthtml", key, QStringLiteral("<html>List %1</html>").arg(key));
        service.reply("/view/script.asp", "Script Text");
        service.reply("/view/conn.asp", "<% Conn %>");
        service.reply("/view/defaulta.asp", "<html>Default</html>");
    }
    void TearDown() override {
        App::Login.UserNo.clear();
        App::DemoFtpUser.clear();
        App::DemoFtpPassword.clear();
        WebWizardTest::TearDown();
    }

    struct Choices {
        bool pictures = false;   // the logo and banner chosen earlier
        bool staticSite = false;
        bool script = false;     // 生成脚本
        QString user = FtpServerFixture::user();
        QString password = FtpServerFixture::password();
    };
    // The wizard on step 6 with the account typed and the kind of site chosen on step 1.
    FrmWebWizard* toStepSix(const Choices& c) {
        FrmWebWizard* w = open();
        goTo(w, 1);
        replaceText(w->txtUserName, c.user);
        replaceText(w->txtPassword, c.password);
        click(w->OptionSTATIC[c.staticSite ? 1 : 0]);
        if (c.script) click(w->CheckST);
        if (c.pictures) {
            // The logo and the banner chosen through the file dialog on their step; the build
            // stores them once they are on the host.
            goTo(w, 3);
            DialogScript::expectFile(logoPath);
            click(w->Command1);
            DialogScript::expectFile(bannerPath);
            click(w->Command3);
            EXPECT_EQ(w->TxtLOGO->text(), logoPath);
            EXPECT_EQ(w->TxtBANNER->text(), bannerPath);
        }
        goTo(w, 6);
        EXPECT_EQ(setting("LOGOF"), "");
        EXPECT_EQ(setting("BANNERF"), "");
        return w;
    }
    void build(FrmWebWizard* w) {
        ASSERT_EQ(w->CurrentStep, 6);
        next(w);
        EXPECT_EQ(w->CurrentStep, 7);
        EXPECT_TRUE(w->cmdNav[4]->isEnabled());
    }
    // The wizard on step 6 of a dynamic site with only the database to upload.
    FrmWebWizard* toDatabaseOnly() {
        FrmWebWizard* w = toStepSix({});
        goTo(w, 2);
        for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) click(box);
        goTo(w, 6);
        return w;
    }
    // A site database of several pieces.
    static QByteArray bigDatabase() {
        QByteArray bytes;
        while (bytes.size() < 256 * 1024) bytes += binaryContent(int(bytes.size()));
        return bytes;
    }
    QStringList log(const FrmWebWizard* w) const { return w->txtResults->toPlainText().split('\n'); }
    // The site database next to the program, as the registration left it.
    static QByteArray database() { return readAll(AppPaths::SiteDatabase()); }
    QString onHost(const QString& path) const { return server.localPath(path); }
    QByteArray hostFile(const QString& path) const { return readAll(onHost(path)); }
    static QString flag(const QString& key) { return Settings::GetSetting("u100", key); }
    // As before the user's first build: nothing uploaded.
    static void clearFlags() {
        for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) Settings::DeleteSetting("u100", key);
    }
    // A page as the build stores it: in lower case, ended by CR LF.
    static QByteArray page(const QByteArray& text) { return text.toLower() + "\r\n"; }

    // The one box of a failed build: its headline and stage, and no address of a request.
    // A database that could not take the place of the earlier one for room says so on a line of
    // its own.
    void expectFailureBox(const QString& text, const QString& headline, const QString& stage) const {
        QStringList lines = text.split('\n');
        if (lines.last() == Room) lines.removeLast();
        ASSERT_EQ(lines.size(), 3) << text.toStdString();
        EXPECT_EQ(lines[0], headline);
        EXPECT_EQ(lines[1], "阶段：" + stage);
        EXPECT_FALSE(text.contains("://")) << text.toStdString();
        EXPECT_FALSE(text.contains(service.host())) << text.toStdString();
        EXPECT_FALSE(text.contains("/view/")) << text.toStdString();
    }

    FtpServerFixture server;
    QString logoPath, bannerPath;
};

const QString Start = QStringLiteral(">开始建站，请等待......上传数据3分钟，整个过程(56KModem)大约需要10分钟。");

} // namespace

TEST_F(SiteBuildTest, AStaticSiteGetsItsSixPagesStyleAndPictures) {
    FrmWebWizard* w = toStepSix({.pictures = true, .staticSite = true, .script = true});
    ASSERT_EQ(w->CountBuildSteps(), 13);
    build(w);

    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传LOGO图片", ">LOGO图片上传完毕", ">上传BANNER图片",
                                   ">BANNER图片上传完毕", ">上传样式单", ">样式单上传完毕", ">上传静态网站", ">建站完成"}));
    EXPECT_EQ(w->ProgressBar1->maximum(), 13);
    EXPECT_EQ(w->ProgressBar1->value(), 13);
    EXPECT_TRUE(w->ProgressBar1->isHidden());

    QStringList files = QDir(onHost("/shop")).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"banner.jpg", "dilk.htm", "index.htm", "logo.gif", "ptlk.htm", "qylk.htm", "style.css",
                                  "svlk.htm", "uslk.htm"}));
    EXPECT_TRUE(QDir(onHost("/shop/link")).exists());
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    EXPECT_EQ(hostFile("/shop/qylk.htm"), page("<html>List qylk</html>"));
    EXPECT_EQ(hostFile("/shop/style.css"), page("BODY { Color: Red }"));
    EXPECT_EQ(hostFile("/shop/logo.gif"), binaryContent(1));
    EXPECT_EQ(hostFile("/shop/banner.jpg"), binaryContent(2));
    // The script stays next to the program.
    EXPECT_EQ(readAll(AppPaths::ScriptFile()), page("Script Text"));

    // The home page, then the five list pages, each asked with its parameters in order.
    QStringList queries;
    for (const auto& r : service.requestsTo("/view/static.asp")) queries << QString::fromLatin1(r.rawQuery);
    const QString style = "stStyle=blue&stclass=defaulta&stlogo=logo.gif&stbanner=banner.jpg";
    EXPECT_EQ(queries, QStringList({"stuserno=u100&" + style, "stuserno=u100&sthtml=ptlk&" + style,
                                    "stuserno=u100&sthtml=svlk&" + style, "stuserno=u100&sthtml=uslk&" + style,
                                    "stuserno=u100&sthtml=dilk&" + style, "stuserno=u100&sthtml=qylk&" + style}));
    ASSERT_EQ(service.requestsTo("/view/script.asp").size(), 1);
    EXPECT_EQ(QString::fromLatin1(service.requestsTo("/view/script.asp")[0].rawQuery), "stuserno=u100&" + style);

    EXPECT_EQ(setting("LOGOF"), "logo.gif");
    EXPECT_EQ(setting("LOGOP"), logoPath);
    EXPECT_EQ(setting("BANNERF"), "banner.jpg");
    EXPECT_EQ(setting("BANNERP"), bannerPath);
    EXPECT_EQ(flag("CSS"), "1");
    // A static site holds no database and no server pages.
    EXPECT_EQ(flag("AutoREG"), "");
    EXPECT_EQ(flag("HTML"), "");
    EXPECT_EQ(flag("DEFAULT"), "");
}

TEST_F(SiteBuildTest, ADynamicSiteGetsItsDatabasePagesPicturesAndHomePage) {
    service.replyTable("/view/link.asp", {{"about"}, {"news"}});
    service.replyTable("/view/tefa.asp", {{"shop"}});
    service.replyTable("/view/images.asp", {{"pic.gif"}});
    service.reply("/view/link/about.htm", "About <%=x%>");
    service.reply("/view/link/news.htm", "News");
    service.reply("/view/tefa/shop.htm", "Shop");
    service.replyBytes("/view/view/pic.gif", PictureBytes::gif(4));
    FrmWebWizard* w = toStepSix({});
    goTo(w, 4);
    replaceText(w->TxtQYLK, "名称 & #1");
    replaceText(w->TxtPTLK, "价格%20,图片");
    replaceText(w->TextPage, "15");
    goTo(w, 6);
    ASSERT_EQ(w->CountBuildSteps(), 4 + 1 + 1 + 4 + 2);
    build(w);

    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据", ">数据上传完毕",
                                   ">上传网站页面", ">网页上传完毕", ">上传图片", ">图片上传完毕", ">上传主页",
                                   ">主页上传完毕", ">建站完成"}));
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());

    const QString name = flag("AutoREG");
    ASSERT_TRUE(QRegularExpression("^(0|[1-9][0-9]{0,7})$").match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(hostFile("/shop/" + name + ".dat"), database());
    EXPECT_EQ(hostFile("/shop/link/about.asp"), page("About <%=x%>"));
    EXPECT_EQ(hostFile("/shop/link/news.asp"), page("News"));
    EXPECT_EQ(hostFile("/shop/shop.asp"), page("Shop"));
    EXPECT_EQ(hostFile("/shop/pic.gif"), PictureBytes::gif(4));
    EXPECT_EQ(hostFile("/shop/conn.asp"), page("<% Conn %>"));
    EXPECT_EQ(hostFile("/shop/default.asp"), page("<html>Default</html>"));
    EXPECT_EQ(flag("CSS"), "1");
    EXPECT_EQ(flag("HTML"), "1");
    EXPECT_EQ(flag("DEFAULT"), "1");

    // The connection page names the database; values arrive whole, Chinese, "&", "#" and "%"
    // included.
    ASSERT_EQ(service.requestsTo("/view/conn.asp").size(), 1);
    const auto conn = service.requestsTo("/view/conn.asp")[0];
    EXPECT_EQ(conn.names(), QStringList({"stuserno", "stpagesize", "stqylk", "stptlk", "stdatabase"}));
    EXPECT_EQ(conn.value("stuserno"), "u100");
    EXPECT_EQ(conn.value("stpagesize"), "15");
    EXPECT_EQ(conn.value("stqylk"), "名称 & #1");
    EXPECT_EQ(conn.value("stptlk"), "价格%20,图片");
    EXPECT_EQ(conn.value("stdatabase"), "/shop/" + name + ".dat");
    EXPECT_TRUE(conn.rawQuery.contains("stqylk=%C3%FB%B3%C6%20%26%20%231")) << conn.rawQuery.toStdString();
    ASSERT_EQ(service.requestsTo("/view/defaulta.asp").size(), 1);
    EXPECT_EQ(QString::fromLatin1(service.requestsTo("/view/defaulta.asp")[0].rawQuery),
              "stStyle=blue&stclass=defaulta&stlogo=&stbanner=");

    // A second build uploads the database again under the same name.
    writeAll(AppPaths::SiteDatabase(), "second");
    service.clearRequests();
    back(w);
    build(w);
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(flag("AutoREG"), name);
    EXPECT_EQ(hostFile("/shop/" + name + ".dat"), "second");
    EXPECT_EQ(QDir(onHost("/shop")).entryList({"*.dat"}, QDir::Files), QStringList({name + ".dat"}));
    EXPECT_EQ(service.requestsTo("/view/conn.asp").value(0).value("stdatabase"), "/shop/" + name + ".dat");
}

TEST_F(SiteBuildTest, OnlyTheHomePageChoosesAndStoresANewDatabaseName) {
    FrmWebWizard* w = toStepSix({});
    goTo(w, 2);
    for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckCSS}) click(box);
    goTo(w, 6);
    build(w);
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传主页", ">主页上传完毕", ">建站完成"}));
    const QString name = flag("AutoREG");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(service.requestsTo("/view/conn.asp").value(0).value("stdatabase"), "/shop/" + name + ".dat");
    // No database was uploaded.
    EXPECT_TRUE(QDir(onHost("/shop")).entryList({"*.dat"}, QDir::Files).isEmpty());
    EXPECT_EQ(flag("DEFAULT"), "1");
    EXPECT_EQ(flag("CSS"), "");
    EXPECT_EQ(flag("HTML"), "");
}

TEST_F(SiteBuildTest, OnTheDemonstrationHostTheDemonstrationAccountBuildsInTheUsersFolder) {
    App::DemoHost = server.host();
    App::DemoFtpUser = FtpServerFixture::user();
    App::DemoFtpPassword = FtpServerFixture::password();
    FrmWebWizard* w = open();
    goTo(w, 1);
    // Text in the account boxes is not read.
    replaceText(w->txtUserName, "somebody");
    replaceText(w->txtPassword, "wrong");
    goTo(w, 2);
    for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) click(box);
    goTo(w, 6);
    build(w);
    EXPECT_EQ(log(w).last(), ">建站完成");
    const QString name = flag("AutoREG");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(hostFile("/u100/" + name + ".dat"), database());
    EXPECT_TRUE(QDir(onHost("/u100/link")).exists());
    EXPECT_FALSE(QDir(onHost("/shop")).exists());
}

TEST_F(SiteBuildTest, AWrongAccountEndsTheBuildWithoutFlags) {
    FrmWebWizard* w = toStepSix({.pictures = true, .password = "wrong"});
    // The steps counted with the chosen pictures (step 7 shows the stored ones again, and none
    // is stored after this build).
    const int steps = w->CountBuildSteps();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(log(w).last(), ">建站失败");
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_EQ(DialogScript::shownTexts()[0], "建站失败\n阶段：连接FTP主机\n服务器回答：530 Authentication failed.");
    EXPECT_FALSE(log(w).contains(Start));
    // The bar stays as the build set it up.
    EXPECT_FALSE(w->ProgressBar1->isHidden());
    EXPECT_EQ(w->ProgressBar1->maximum(), steps);
    for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
    EXPECT_FALSE(QDir(onHost("/shop")).exists());
}

// A host that takes no more connections (another FTP program holds them) answers 421 at once:
// the build ends with the host's words and asks nothing about the network.
TEST_F(SiteBuildTest, AHostThatTakesNoMoreConnectionsEndsTheBuildWithItsWords) {
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    server.setMode({.maxConnections = 1});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    FrmWebWizard* w = toStepSix({.pictures = true});
    const int before = server.connectionsMade();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"建站失败\n阶段：连接FTP主机\n服务器回答：421 Too many connections. Service temporarily unavailable."}));
    EXPECT_EQ(server.connectionsMade(), before + 1);
    EXPECT_EQ(log(w).last(), ">建站失败");
    for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
    EXPECT_FALSE(QDir(onHost("/shop")).exists());
}

TEST_F(SiteBuildTest, AMissingParentFolderEndsTheBuild) {
    save("FtpFolder", "/missing/shop");
    FrmWebWizard* w = toStepSix({.pictures = true});
    // Both folders are reported missing, then the build's failure.
    for (int box = 0; box < 3; ++box) DialogScript::expect(Dialogs::Ok);
    build(w);
    const QStringList texts = DialogScript::shownTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 2), QStringList({"系统找不到指定的目录", "系统找不到指定的目录"}));
    expectFailureBox(texts[2], "建站失败", "建立目录");
    EXPECT_TRUE(texts[2].endsWith("服务器回答：550 No such file or directory.")) << texts[2].toStdString();
    // The log says why, as the box does.
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", "服务器回答：550 No such file or directory.", ">建站失败"}));
    EXPECT_TRUE(w->ProgressBar1->isHidden());
    // No picture reached the host: none is stored.
    EXPECT_EQ(setting("LOGOF"), "");
    EXPECT_EQ(setting("LOGOP"), "");
    for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
}

TEST_F(SiteBuildTest, APageNotWrittenIsNotUploadedAndTheStageFails) {
    struct Case {
        const char* what;
        std::function<void(StandInService&)> fail;
    };
    const Case cases[] = {
        {"empty page", [](StandInService& s) { s.reply("/view/tefa/shop.htm", ""); }},
        {"error status", [](StandInService& s) { s.replyWithStatus("/view/tefa/shop.htm", 404, "Not here"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.replyTable("/view/link.asp", {{"about"}});
        service.replyTable("/view/tefa.asp", {{"shop"}});
        service.reply("/view/link/about.htm", "About");
        c.fail(service);
        FrmWebWizard* w = toStepSix({});
        goTo(w, 2);
        click(w->CheckDB);
        click(w->CheckCSS);
        goTo(w, 6);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        build(w);
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        expectFailureBox(DialogScript::shownTexts()[0], "建站失败", "上传网站页面");
        // The log says why, as the box does.
        EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传网站页面", DialogScript::shownTexts()[0].section('\n', 2),
                                       ">建站失败"}));
        EXPECT_TRUE(DialogScript::shownTexts()[0].contains("中心服务器")) << DialogScript::shownTexts()[0].toStdString();
        // The page before it went up; the failed one did not, nor anything after it.
        EXPECT_EQ(hostFile("/shop/link/about.asp"), page("About"));
        EXPECT_FALSE(QFile::exists(onHost("/shop/shop.asp")));
        EXPECT_FALSE(QFile::exists(onHost("/shop/conn.asp")));
        for (const char* key : {"AutoREG", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
        WindowRegistry::unloadAll();
        ASSERT_TRUE(QDir(onHost("/shop")).removeRecursively());
    }
}

TEST_F(SiteBuildTest, AnUploadTheHostRefusesEndsTheBuild) {
    // The read-only account finds the folders there but may not write.
    ASSERT_TRUE(QDir().mkpath(onHost("/shop/link")));
    FrmWebWizard* w = toStepSix({.pictures = true, .user = FtpServerFixture::readOnlyUser()});
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传LOGO图片", "服务器回答：550 Not enough privileges.", ">建站失败"}));
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    expectFailureBox(DialogScript::shownTexts()[0], "建站失败", "上传LOGO图片");
    EXPECT_TRUE(DialogScript::shownTexts()[0].endsWith("服务器回答：550 Not enough privileges."))
        << DialogScript::shownTexts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(onHost("/shop/logo.gif")));
    // The refused logo is not stored, nor anything after it.
    EXPECT_EQ(setting("LOGOF"), "");
    EXPECT_EQ(setting("LOGOP"), "");
    EXPECT_EQ(setting("BANNERF"), "");
    for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
}

TEST_F(SiteBuildTest, APictureThatCannotBeFetchedEndsTheBuildWithABox) {
    service.replyTable("/view/images.asp", {{"pic.gif"}, {"next.gif"}});
    service.refuse("/view/view/pic.gif");
    service.replyBytes("/view/view/next.gif", PictureBytes::gif(7));
    FrmWebWizard* w = toStepSix({});
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    expectFailureBox(DialogScript::shownTexts()[0], "连接失败", "上传图片");
    EXPECT_TRUE(DialogScript::shownTexts()[0].contains("中心服务器拒绝了请求（HTTP ")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_EQ(log(w).last(), ">上传图片");
    EXPECT_FALSE(QFile::exists(onHost("/shop/pic.gif")));
    EXPECT_FALSE(QFile::exists(onHost("/shop/next.gif")));
    EXPECT_FALSE(w->ProgressBar1->isHidden());
    EXPECT_EQ(flag("HTML"), "");
    EXPECT_EQ(flag("DEFAULT"), "");
}

TEST_F(SiteBuildTest, APageInPlaceOfAPictureEndsTheBuildNamingItAndRealPicturesGoUp) {
    // A front answers one picture with its own page: real PNG, JPEG and GIF pictures before it
    // go up, the page does not, nor anything after it.
    service.replyTable("/view/images.asp", {{"logo.png"}, {"photo.jpg"}, {"button.gif"}, {"banner.png"}, {"last.gif"}});
    service.replyBytes("/view/view/logo.png", PictureBytes::png(1), "image/png");
    service.replyBytes("/view/view/photo.jpg", PictureBytes::jpeg(2), "image/jpeg");
    service.replyBytes("/view/view/button.gif", PictureBytes::gif(3), "image/gif");
    service.reply("/view/view/banner.png", "<html><body>服务暂停</body></html>");
    service.replyBytes("/view/view/last.gif", PictureBytes::gif(5), "image/gif");
    FrmWebWizard* w = toStepSix({});
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    expectFailureBox(DialogScript::shownTexts()[0], "连接失败", "上传图片");
    EXPECT_TRUE(DialogScript::shownTexts()[0].contains("banner.png 不是可以显示的图片")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_EQ(hostFile("/shop/logo.png"), PictureBytes::png(1));
    EXPECT_EQ(hostFile("/shop/photo.jpg"), PictureBytes::jpeg(2));
    EXPECT_EQ(hostFile("/shop/button.gif"), PictureBytes::gif(3));
    EXPECT_FALSE(QFile::exists(onHost("/shop/banner.png")));
    EXPECT_FALSE(QFile::exists(onHost("/shop/last.gif")));
    EXPECT_TRUE(service.requestsTo("/view/view/last.gif").isEmpty());
    EXPECT_EQ(flag("HTML"), "");
    EXPECT_EQ(flag("DEFAULT"), "");

    // The picture answered as it is, the build goes through.
    service.replyBytes("/view/view/banner.png", PictureBytes::png(4), "image/png");
    WindowRegistry::unloadAll();
    w = toStepSix({});
    build(w);
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(hostFile("/shop/banner.png"), PictureBytes::png(4));
    EXPECT_EQ(hostFile("/shop/last.gif"), PictureBytes::gif(5));
}

TEST_F(SiteBuildTest, WhileABuildRunsTheWizardNeitherMovesNorCloses) {
    FrmWebWizard* w = toStepSix({});
    QPointer<FrmWebWizard> guard(w);
    // The connection frame is open with a setting typed, so that 保存 would store it.
    click(w->Command8);
    ASSERT_TRUE(w->FraStep[8]->isVisible());
    replaceText(w->TextHttpProxyIP, "10.0.0.33");
    const QString proxy = setting("HttpProxyIP");
    ASSERT_NE(proxy, "10.0.0.33");
    bool acted = false;
    service.hold("/view/view/blue.htm");
    service.whenHeld("/view/view/blue.htm", [&] {
        // While the style sheet is being fetched: Esc, 上一步, 保存 of the connection frame,
        // 连接设置, the close boxes, 退出.
        QTest::keyClick(w->TextHttpProxyIP, Qt::Key_Escape);
        click(w->cmdNav[2]);
        click(w->Command5);
        click(w->Command8);
        WindowRegistry::frameOf(w)->close();
        w->close();
        click(w->cmdNav[1]);
        acted = true;
        service.release("/view/view/blue.htm");
    });
    // Each close (Esc, the frame's, the window's, 退出) is answered by one box that asks to wait.
    for (int close = 0; close < 4; ++close) DialogScript::expect(Dialogs::Ok);
    next(w);
    EXPECT_TRUE(acted);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList(4, "正在建站，请在建站结束后再关闭"));
    ASSERT_FALSE(gone(guard));
    EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
    EXPECT_EQ(w->CurrentStep, 7);
    // 保存 stored nothing.
    EXPECT_EQ(setting("HttpProxyIP"), proxy);
    EXPECT_EQ(log(w).last(), ">建站完成");
    // One build asked the style sheet once.
    EXPECT_EQ(service.requestsTo("/view/view/blue.htm").size(), 1);
    // Once it has ended, the window closes as ever.
    WindowRegistry::frameOf(w)->close();
    EXPECT_TRUE(gone(guard));
}

TEST_F(SiteBuildTest, TheProgramsExitDuringABuildIsPutOffWithOneBox) {
    FrmWebWizard* w = toStepSix({});
    QPointer<FrmWebWizard> guard(w);
    QToolButton* exit = programsExit(main);
    ASSERT_NE(exit, nullptr);
    service.hold("/view/view/blue.htm");
    service.whenHeld("/view/view/blue.htm", [&] {
        // The user presses the program's 退出 while the style sheet is fetched: the click waits
        // for the transfer and reaches the program while the build logs its next line.
        WindowSystemInput::queueClick(exit, exit->rect().center());
        service.release("/view/view/blue.htm");
    });
    QList<std::pair<QString, QString>> boxes; // each box's text, and the log's last line meanwhile
    Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
        boxes.append({box.text, log(w).last()});
        return int(Dialogs::Ok);
    });
    next(w);
    DialogScript::install();
    // One box, during the build; no question whether to end the program.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭");
    EXPECT_NE(boxes[0].second, ">建站完成");
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(w->CurrentStep, 7);
    ASSERT_FALSE(gone(guard));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(flag("DEFAULT"), "1");
    // Once the build has ended, 退出 asks as ever.
    DialogScript::expect(Dialogs::No);
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"是否要退出本系统！！！"}));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SiteBuildTest, TheWindowManagersCloseOfTheProgramDuringABuildIsPutOffWithOneBox) {
    FrmWebWizard* w = toStepSix({});
    QPointer<FrmWebWizard> guard(w);
    service.hold("/view/view/blue.htm");
    service.whenHeld("/view/view/blue.htm", [&] {
        // The title bar's close of the program while the style sheet is fetched; 是 to any question.
        WindowSystemInput::queueClose(main);
        service.release("/view/view/blue.htm");
    });
    QStringList texts;
    Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
        texts.append(box.text);
        return int(Dialogs::Yes);
    });
    next(w);
    DialogScript::install();
    EXPECT_EQ(texts, QStringList({"正在建站，请在建站结束后再关闭"})) << texts.join("|").toStdString();
    ASSERT_FALSE(gone(guard));
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SiteBuildTest, AFolderThatCannotBeEnteredGetsNoUpload) {
    service.replyTable("/view/link.asp", {{"about"}});
    service.reply("/view/link/about.htm", "About");
    FrmWebWizard* w = toStepSix({});
    // The link folder goes away while the style sheet is fetched, after the build made it.
    service.hold("/view/view/blue.htm");
    service.whenHeld("/view/view/blue.htm", [&] {
        EXPECT_TRUE(QDir(onHost("/shop/link")).removeRecursively());
        service.release("/view/view/blue.htm");
    });
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 2);
    EXPECT_EQ(DialogScript::shownTexts()[0], "系统找不到指定的目录");
    expectFailureBox(DialogScript::shownTexts()[1], "建站失败", "上传网站页面");
    EXPECT_EQ(log(w).last(), ">建站失败");
    // The page went nowhere else: not into the folder the session was in.
    EXPECT_FALSE(QFile::exists(onHost("/shop/about.asp")));
    EXPECT_FALSE(QDir(onHost("/shop/link")).exists());
    EXPECT_EQ(flag("HTML"), "");
}

// A host that answers the change into the link folder with "421" and closes the connection, and
// then, still counting the closed one, greets the next connection with "421 Too many
// connections" (or answers that change with "421" every time, or closes without a word): the
// build ends there, told with the host's words in its box and log, and no page lands in another
// folder.
TEST_F(SiteBuildTest, AFourTwentyOneAtAChangeOfFolderEndsTheBuildWithTheHostsWords) {
    const QString closing = "421 Service not available, closing control connection.";
    const QString tooMany = "421 Too many connections. Service temporarily unavailable.";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString said; // why: the host's last words, or what became of the connection
    };
    const Case cases[] = {
        {"the next connection is greeted too many", {.maxConnections = 1, .closeOn = "CWD /shop/link", .countClosedFor = 1},
         "服务器回答：" + tooMany},
        {"every change into the folder is answered so", {.closeOn = "CWD /shop/link"}, "服务器回答：" + closing},
        // Nothing comes: the step failed all the same.
        {"the host closes without a word at every change into the folder",
         {.closeOn = "CWD /shop/link", .closeSilently = true}, "与主机的连接中断"},
    };
    service.replyTable("/view/link.asp", {{"about"}, {"news"}});
    service.replyTable("/view/tefa.asp", {{"shop"}});
    service.reply("/view/link/about.htm", "About");
    service.reply("/view/link/news.htm", "News");
    service.reply("/view/tefa/shop.htm", "Shop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        server.setMode({});
        QDir(onHost("/shop")).removeRecursively();
        clearFlags();
        DialogScript::reset();
        FrmWebWizard* w = toStepSix({});
        server.setMode(c.mode);
        DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"建站失败\n阶段：上传网站页面\n" + c.said}));
        const QStringList lines = log(w);
        EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({">上传网站页面", c.said, ">建站失败"}));
        // No page anywhere: not in the site's folder, not in its link folder.
        for (const char* page : {"/shop/about.asp", "/shop/news.asp", "/shop/link/about.asp", "/shop/link/news.asp",
                                 "/shop/shop.asp", "/shop/default.asp"})
            EXPECT_FALSE(QFile::exists(onHost(page))) << page;
        EXPECT_EQ(flag("HTML"), "");
        EXPECT_EQ(flag("DEFAULT"), "");
    }
}

// A change of folder the host never answers: the question whether to end the session, answered
// 否, keeps the session, but the step failed all the same. The build ends there, told in one box
// after the question, and no page goes anywhere.
TEST_F(SiteBuildTest, AChangeOfFolderNeverAnsweredEndsTheBuildAlsoWhenTheSessionIsKept) {
    // Short enough to wait for here, long enough for a loaded machine's normal replies.
    FtpSession::setDefaultTimeouts({std::chrono::seconds(20), std::chrono::seconds(4)});
    const auto normal = qScopeGuard([] { FtpSession::setDefaultTimeouts(FtpSession::Timeouts{}); });
    service.replyTable("/view/link.asp", {{"about"}});
    service.replyTable("/view/tefa.asp", {{"shop"}});
    service.reply("/view/link/about.htm", "About");
    service.reply("/view/tefa/shop.htm", "Shop");
    FrmWebWizard* w = toStepSix({});
    // The whole host stops before it answers the change into the link folder, and stays so.
    server.setMode({.holdOn = "CWD /shop/link"});
    DialogScript::expect(Dialogs::No);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"网络连接错误是否退出?", "建站失败\n阶段：上传网站页面\n主机没有回答"}));
    const QStringList lines = log(w);
    EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({">上传网站页面", "主机没有回答", ">建站失败"}));
    for (const char* page : {"/shop/about.asp", "/shop/link/about.asp", "/shop/shop.asp", "/shop/default.asp"})
        EXPECT_FALSE(QFile::exists(onHost(page))) << page;
    EXPECT_EQ(flag("HTML"), "");
    EXPECT_EQ(flag("DEFAULT"), "");
}

TEST_F(SiteBuildTest, APictureAnsweredWithAnErrorStatusIsNotUploaded) {
    service.replyTable("/view/images.asp", {{"pic.gif"}});
    service.replyWithStatus("/view/view/pic.gif", 404, "Not here");
    FrmWebWizard* w = toStepSix({});
    // As a picture that cannot be fetched: the box, and the build ends there.
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    expectFailureBox(DialogScript::shownTexts()[0], "连接失败", "上传图片");
    EXPECT_TRUE(DialogScript::shownTexts()[0].contains("中心服务器拒绝了请求（HTTP ")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_EQ(log(w).last(), ">上传图片");
    EXPECT_FALSE(QFile::exists(onHost("/shop/pic.gif")));
    EXPECT_EQ(flag("HTML"), "");
    EXPECT_EQ(flag("DEFAULT"), "");
}

TEST_F(SiteBuildTest, AScriptThatCannotBeFetchedDoesNotStopTheStaticBuild) {
    service.replyWithStatus("/view/script.asp", 500, "Broken");
    FrmWebWizard* w = toStepSix({.staticSite = true, .script = true});
    build(w);
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    EXPECT_EQ(hostFile("/shop/qylk.htm"), page("<html>List qylk</html>"));
    EXPECT_EQ(service.requestsTo("/view/script.asp").size(), 1);
}

TEST_F(SiteBuildTest, NamesGoIntoTheAddressesPercentEncoded) {
    const QString link = "a#b?c%d", front = "shop 1", picture = "p#1.gif";
    service.replyTable("/view/style.asp", {{"blue#", "蓝色"}});
    service.replyTable("/view/link.asp", {{link}});
    service.replyTable("/view/tefa.asp", {{front}});
    service.replyTable("/view/images.asp", {{picture}});
    service.reply("/view/view/blue#.htm", "Style");
    service.reply("/view/link/" + link + ".htm", "Link");
    service.reply("/view/tefa/" + front + ".htm", "Front");
    service.replyBytes("/view/view/" + picture, PictureBytes::gif(5));
    FrmWebWizard* w = toStepSix({});
    build(w);
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(hostFile("/shop/style.css"), page("Style"));
    EXPECT_EQ(hostFile("/shop/link/" + link + ".asp"), page("Link"));
    EXPECT_EQ(hostFile("/shop/" + front + ".asp"), page("Front"));
    EXPECT_EQ(hostFile("/shop/" + picture), PictureBytes::gif(5));
    // Each name went percent-encoded.
    EXPECT_EQ(service.requestsTo("/view/view/blue#.htm").value(0).rawPath, "/view/view/blue%23.htm");
    EXPECT_EQ(service.requestsTo("/view/link/" + link + ".htm").value(0).rawPath, "/view/link/a%23b%3Fc%25d.htm");
    EXPECT_EQ(service.requestsTo("/view/tefa/" + front + ".htm").value(0).rawPath, "/view/tefa/shop%201.htm");
    EXPECT_EQ(service.requestsTo("/view/view/" + picture).value(0).rawPath, "/view/view/p%231.gif");
}

TEST_F(SiteBuildTest, AFailedBuildIsToldInOneBoxNamingTheStageAndTheReplyBeforeTheWizardMovesOn) {
    service.replyTable("/view/link.asp", {{"about"}});
    service.reply("/view/link/about.htm", "About");
    struct Case {
        const char* what;
        std::function<void(FrmWebWizard*)> arrange; // on step 6, before the build
        Choices choices;
        QString stage;
        QString reason; // how the box's last line begins
        QStringList log;
        bool databaseReplaced; // the new database went up before the failure
    };
    const Case cases[] = {
        {"a wrong account", [](FrmWebWizard*) {}, {.password = "wrong"}, "连接FTP主机",
         "服务器回答：530 Authentication failed.", {"", ">建站失败"}, false},
        {"a refused generator page",
         [this](FrmWebWizard*) { service.replyWithStatus("/view/link/about.htm", 403, "Forbidden"); }, {},
         "上传网站页面", "中心服务器没有送来页面：中心服务器拒绝了请求", {Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据", ">数据上传完毕", ">上传网站页面", ">建站失败"},
         true},
        {"a dropped connection", [this](FrmWebWizard*) { server.setMode({.dropAfter = 64 * 1024}); }, {}, "上传数据",
         "与主机的连接中断", {Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据", ">建站失败"}, false},
        {"a full host", [this](FrmWebWizard*) { server.setMode({.refuseAfter = 64 * 1024}); }, {}, "上传数据",
         "服务器回答：552 Requested file action aborted. Exceeded storage allocation.",
         {Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据", ">建站失败"}, false},
        {"a host that answers 452 part-way",
         [this](FrmWebWizard*) {
             server.setMode({.refuseAfter = 64 * 1024, .refuseReply = "452 Insufficient storage space."});
         },
         {}, "上传数据", "服务器回答：452 Insufficient storage space.",
         {Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据", ">建站失败"}, false},
    };
    // The site's database on the host before.
    const QByteArray earlier("the site's database as it was");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        server.setMode({});
        DialogScript::reset();
        clearFlags();
        Settings::SaveSetting("u100", "AutoREG", "4321");
        ASSERT_TRUE(QDir().mkpath(onHost("/shop")));
        writeAll(onHost("/shop/4321.dat"), earlier);
        FrmWebWizard* w = toStepSix(c.choices);
        // The database again (its warning answered), the style sheet, pages and home page.
        goTo(w, 2);
        DialogScript::expect(Dialogs::Ok);
        click(w->CheckDB);
        goTo(w, 6);
        // A site database larger than the byte counts above (once the registration has written
        // into the real one, which comes back after the case).
        const QByteArray registered = database();
        QByteArray bigger = registered;
        while (bigger.size() < 256 * 1024) bigger += registered;
        writeAll(AppPaths::SiteDatabase(), bigger);
        const auto putBack = qScopeGuard([&] { writeAll(AppPaths::SiteDatabase(), registered); });
        c.arrange(w);
        QList<std::pair<QString, int>> boxes; // each box's text, and the step shown meanwhile
        Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
            boxes.append({box.text, w->CurrentStep});
            return int(Dialogs::Ok);
        });
        build(w);
        DialogScript::install();
        server.setMode({});
        ASSERT_EQ(boxes.size(), 1);
        expectFailureBox(boxes[0].first, "建站失败", c.stage);
        EXPECT_TRUE(boxes[0].first.split('\n').value(2).startsWith(c.reason)) << boxes[0].first.toStdString();
        // Refused for room while the earlier database was there, the box says that both copies
        // have to fit.
        const bool forRoom = c.reason.startsWith("服务器回答：552") || c.reason.startsWith("服务器回答：452");
        EXPECT_EQ(boxes[0].first.endsWith("\n" + Room), forRoom) << boxes[0].first.toStdString();
        EXPECT_EQ(boxes[0].second, 6);
        // Before its last line the log says why, as the box does.
        QStringList logged = c.log;
        logged.removeLast();
        EXPECT_EQ(log(w), logged + boxes[0].first.split('\n').mid(2) + QStringList({">建站失败"}));
        // The host's database is the earlier one or the new one, byte for byte, and nothing was
        // left beside it.
        EXPECT_EQ(hostFile("/shop/4321.dat"), c.databaseReplaced ? bigger : earlier);
        EXPECT_EQ(QDir(onHost("/shop")).entryList({"*4321.dat*"}, QDir::Files | QDir::Hidden), QStringList({"4321.dat"}));
    }
}

TEST_F(SiteBuildTest, TheConnectionPageGetsThePageSizeTheWizardStored) {
    struct Case {
        const char* what;
        QString stored; // before the wizard opens; empty: none
        QString typed;
        QString sent;
        QString kept; // stored afterwards
    };
    const Case cases[] = {
        {"a size the lists can use", "25", "15", "15", "15"},
        {"a refused size sends the stored one", "25", "abc", "25", "25"},
        {"nothing stored sends the wizard's default", "", "0", "10", "10"},
        // The size is kept as typed; the generator gets the number the check read.
        {"text after the number", "25", "20abc", "20", "20abc"},
        // A blank after the number is text after it; a full-width blank before it, full-width
        // digits and an empty box are no size the lists can use.
        {"a blank after the number", "25", "20 ", "20", "20 "},
        {"a full-width blank before the number", "25", "\u300020", "25", "25"},
        {"full-width digits", "25", "\uFF12\uFF10", "25", "25"},
        {"an empty box", "25", "", "25", "25"},
        {"a stored size with text after its number", "30 rows", "abc", "30", "30 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        service.clearRequests();
        Settings::DeleteSetting("config", "PageSize");
        clearFlags();
        if (!c.stored.isEmpty()) save("PageSize", c.stored);
        FrmWebWizard* w = toStepSix({});
        goTo(w, 4);
        replaceText(w->TextPage, c.typed);
        goTo(w, 6);
        build(w);
        EXPECT_EQ(log(w).last(), ">建站完成");
        ASSERT_EQ(service.requestsTo("/view/conn.asp").size(), 1);
        EXPECT_EQ(service.requestsTo("/view/conn.asp")[0].value("stpagesize"), c.sent);
        EXPECT_EQ(setting("PageSize"), c.kept);
    }
}

TEST_F(SiteBuildTest, WhileTheDatabaseMovesTheProgramKeepsPainting) {
    FrmWebWizard* w = toDatabaseOnly();
    // The host stops in the middle of the database (written once the registration has used the
    // real one), and goes on once the program has turned its event loop and repainted the wizard
    // many times meanwhile. A build that waited without turning the event loop would never let
    // the host go on (and would end in its time-out, failed).
    writeAll(AppPaths::SiteDatabase(), bigDatabase());
    server.setMode({.holdAfter = 64 * 1024});
    EventTurns turns(w);
    server.whenHeld([&] {
        turns.start();
        turns.whenReached(ManyTurns, [&] { server.release(); });
    });
    build(w);
    turns.stop();
    EXPECT_EQ(server.holds(), 1);
    EXPECT_GE(turns.turns(), ManyTurns);
    EXPECT_GE(turns.paints(), ManyTurns);
    EXPECT_EQ(log(w).last(), ">建站完成");
    EXPECT_EQ(hostFile("/shop/" + flag("AutoREG") + ".dat"), bigDatabase());
}

TEST_F(SiteBuildTest, AClosingAskedDuringTheDatabasesUploadIsAnsweredByTheBuildsBoxWhileItRuns) {
    const auto ways = waysToClose<FrmWebWizard>(main, "the wizard's 退出");
    ASSERT_FALSE(ways.empty());
    // The site database the registration reads; the build uploads a bigger one.
    const QByteArray registered = database();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        WindowRegistry::unloadAll();
        writeAll(AppPaths::SiteDatabase(), registered);
        clearFlags(); // the database goes up again
        FrmWebWizard* w = toDatabaseOnly();
        QPointer<FrmWebWizard> guard(w);
        writeAll(AppPaths::SiteDatabase(), bigDatabase());
        server.setMode({.holdAfter = 64 * 1024});
        // The user closes while the host holds the database, and the host goes on once the close
        // has reached the program and the wait has gone on for a while.
        bool asked = false;
        server.whenHeld([&] {
            closeDuringWait(way, w, SomeTurns, [&] { server.release(); });
            asked = true;
        });
        RecordedBoxes boxes; // each box's text, and whether the build ran then
        recordBoxes(boxes, [&] { return w->Building; });
        build(w);
        server.setMode({});
        // The close was made during the wait and handled within this case, while the build ran.
        EXPECT_TRUE(asked);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }));
        DialogScript::install();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭");
        EXPECT_TRUE(boxes[0].second);
        // The build went on to its end; the wizard and the program are there.
        EXPECT_EQ(log(w).last(), ">建站完成");
        EXPECT_EQ(hostFile("/shop/" + flag("AutoREG") + ".dat"), bigDatabase());
        ASSERT_FALSE(gone(guard));
        EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
        EXPECT_TRUE(main->isVisible());
        server.whenHeld({});
    }
}

// A close asked while the build waits for the service (a generator's page or a picture, not the
// host) gets the build's box while the build runs, before any box that tells how it ended: also
// where the picture never comes and the build ends there.
TEST_F(SiteBuildTest, AClosingAskedDuringAGeneratorRequestIsAnsweredByTheBuildsBoxBeforeItsOutcome) {
    const auto ways = waysToClose<FrmWebWizard>(main, "the wizard's 退出");
    ASSERT_FALSE(ways.empty());
    service.replyTable("/view/link.asp", {});
    service.replyTable("/view/tefa.asp", {});
    service.replyTable("/view/images.asp", {{"Pic.GIF"}});
    struct Case {
        const char* what;
        QString page;    // the request held while the close is asked
        bool pictures;   // 上传所有网页 (else 上传主页)
        bool comes;      // the page comes (else the service refuses it)
    };
    const Case cases[] = {
        {"the connection page", "/view/conn.asp", false, true},
        {"a picture that never comes", "/view/view/Pic.GIF", true, false},
    };
    for (const Case& c : cases) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.what);
            WindowRegistry::unloadAll();
            clearFlags();
            service.releaseAll();
            if (c.comes) service.reply(c.page, "<% Conn %>");
            else service.replyWithStatus(c.page, 503, "busy");
            FrmWebWizard* w = toStepSix({});
            QPointer<FrmWebWizard> guard(w);
            goTo(w, 2);
            for (QCheckBox* box : {w->CheckDB, w->CheckCSS, c.pictures ? w->CheckDefault : w->CheckHTML}) click(box);
            goTo(w, 6);
            service.hold(c.page);
            bool asked = false;
            service.whenHeld(c.page, [&] {
                closeDuringWait(way, w, SomeTurns, [&] { service.release(c.page); });
                asked = true;
            });
            RecordedBoxes boxes; // each box's text, and whether the build ran then
            recordBoxes(boxes, [&] { return guard && guard->Building; });
            build(w);
            const qsizetype expected = c.comes ? 1 : 2;
            // The boxes are counted below, with what they said.
            (void)QTest::qWaitFor([&] { return boxes.size() >= expected; });
            DialogScript::install();
            service.releaseAll();
            EXPECT_TRUE(asked);
            const QStringList texts = textsOf(boxes);
            ASSERT_EQ(boxes.size(), expected) << texts.join('|').toStdString();
            EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭") << texts.join('|').toStdString();
            EXPECT_TRUE(boxes[0].second);
            if (c.comes) {
                EXPECT_EQ(log(w).last(), ">建站完成");
            } else {
                EXPECT_TRUE(boxes[1].first.startsWith("连接失败\n阶段：上传图片\n")) << boxes[1].first.toStdString();
            }
            ASSERT_FALSE(gone(guard));
            EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
            EXPECT_TRUE(main->isVisible());
        }
    }
}

// A close asked while a failed build says goodbye to the host (which takes its time to answer)
// gets the build's box before the box of the failure (here: a generator page that did not come).
TEST_F(SiteBuildTest, AClosingAskedDuringTheGoodbyeOfAFailedBuildIsAnsweredBeforeItsOutcome) {
    const auto ways = waysToClose<FrmWebWizard>(main, "the wizard's 退出");
    ASSERT_FALSE(ways.empty());
    // The service does not give the connection page.
    service.replyWithStatus("/view/conn.asp", 503, "busy");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        WindowRegistry::unloadAll();
        clearFlags();
        FrmWebWizard* w = toStepSix({});
        QPointer<FrmWebWizard> guard(w);
        goTo(w, 2);
        for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckCSS}) click(box);
        goTo(w, 6);
        // The host takes its time over the goodbye.
        server.setMode({.holdOn = "QUIT"});
        bool asked = false;
        server.whenHeld([&] {
            // One close, at the first goodbye; any later one goes on at once.
            if (asked) return server.release();
            closeDuringWait(way, w, SomeTurns, [&] { server.release(); });
            asked = true;
        });
        RecordedBoxes boxes; // each box's text, and whether the build ran then
        recordBoxes(boxes, [&] { return guard && guard->Building; });
        build(w);
        // The boxes are counted below, with what they said.
        (void)QTest::qWaitFor([&] { return boxes.size() >= 2; });
        DialogScript::install();
        server.setMode({});
        server.whenHeld({});
        EXPECT_TRUE(asked);
        const QStringList texts = textsOf(boxes);
        ASSERT_EQ(boxes.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭");
        EXPECT_TRUE(boxes[0].second);
        EXPECT_TRUE(boxes[1].first.startsWith("建站失败\n阶段：上传主页\n")) << boxes[1].first.toStdString();
        ASSERT_FALSE(gone(guard));
        EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(SiteBuildTest, PicturesAndPagesGoUpUnderTheNamesThePagesUse) {
    // The pictures as the user named them, in capitals; the service spells its lists' names so.
    logoPath = QDir(folder.path()).filePath("LOGO.JPG");
    bannerPath = QDir(folder.path()).filePath("Banner.Gif");
    writeAll(logoPath, binaryContent(1));
    writeAll(bannerPath, binaryContent(2));
    service.reply("/view/static.asp", "<IMG SRC=\"LOGO.JPG\"><IMG SRC=\"Banner.Gif\">");
    service.replyTable("/view/link.asp", {{"About"}});
    service.replyTable("/view/tefa.asp", {{"Shop"}});
    service.replyTable("/view/images.asp", {{"Pic.GIF"}});
    service.reply("/view/link/About.htm", "<A HREF=\"Shop.asp\"><IMG SRC=\"Pic.GIF\"></A>");
    service.reply("/view/tefa/Shop.htm", "Shop");
    service.replyBytes("/view/view/Pic.GIF", PictureBytes::gif(4));
    for (const bool staticSite : {true, false}) {
        SCOPED_TRACE(staticSite ? "a static site" : "a dynamic site");
        WindowRegistry::unloadAll();
        ASSERT_TRUE(QDir(onHost("/shop")).removeRecursively());
        Settings::DeleteSetting("config", "LOGOF");
        Settings::DeleteSetting("config", "BANNERF");
        clearFlags();
        service.clearRequests();
        FrmWebWizard* w = toStepSix({.pictures = true, .staticSite = staticSite});
        build(w);
        ASSERT_EQ(log(w).last(), ">建站完成");

        // The host keeps each file under the lower-cased name the pages give it.
        QStringList expected = {"banner.gif", "logo.jpg", "style.css"};
        if (staticSite) {
            expected += {"dilk.htm", "index.htm", "ptlk.htm", "qylk.htm", "svlk.htm", "uslk.htm"};
            EXPECT_EQ(hostFile("/shop/index.htm"), page("<img src=\"logo.jpg\"><img src=\"banner.gif\">"));
        } else {
            expected += {flag("AutoREG") + ".dat", "conn.asp", "default.asp", "pic.gif", "shop.asp"};
            EXPECT_EQ(hostFile("/shop/link/about.asp"), page("<a href=\"shop.asp\"><img src=\"pic.gif\"></a>"));
            EXPECT_EQ(hostFile("/shop/shop.asp"), page("Shop"));
            EXPECT_EQ(hostFile("/shop/pic.gif"), PictureBytes::gif(4));
            EXPECT_EQ(QDir(onHost("/shop/link")).entryList(QDir::Files), QStringList({"about.asp"}));
        }
        expected.sort();
        QStringList files = QDir(onHost("/shop")).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, expected);
        EXPECT_EQ(hostFile("/shop/logo.jpg"), binaryContent(1));
        EXPECT_EQ(hostFile("/shop/banner.gif"), binaryContent(2));
        // The local files and the settings keep the names as chosen.
        EXPECT_EQ(readAll(logoPath), binaryContent(1));
        EXPECT_EQ(setting("LOGOF"), "LOGO.JPG");
        EXPECT_EQ(setting("LOGOP"), logoPath);
        EXPECT_EQ(setting("BANNERF"), "Banner.Gif");
        // The generators are sent the names as chosen: their pages lower-case them.
        EXPECT_EQ(service.requestsTo(staticSite ? "/view/static.asp" : "/view/defaulta.asp").value(0).value("stlogo"),
                  "LOGO.JPG");
    }
}

TEST_F(SiteBuildTest, AChineseLogoNameArrivesInTheEncodingOfTheHost) {
    logoPath = QDir(folder.path()).filePath("公司标志.jpg");
    writeAll(logoPath, binaryContent(1));
    const QString name = QStringLiteral("公司标志.jpg");
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "a host that lists UTF8" : "a host that does not");
        WindowRegistry::unloadAll();
        ASSERT_TRUE(QDir(onHost("/shop")).removeRecursively());
        server.setMode({.utf8 = utf8});
        Settings::DeleteSetting("config", "LOGOF");
        Settings::DeleteSetting("config", "BANNERF");
        const qsizetype before = server.commands().size();
        FrmWebWizard* w = toStepSix({.pictures = true, .staticSite = true});
        build(w);
        server.setMode({});
        ASSERT_EQ(log(w).last(), ">建站完成");
        // On the host under the name the page gives it, as the host spells names.
        EXPECT_EQ(hostFile("/shop/" + name), binaryContent(1));
        const QByteArray sent = utf8 ? name.toUtf8() : Gbk::fromUnicode(name);
        const QByteArray other = utf8 ? Gbk::fromUnicode(name) : name.toUtf8();
        bool named = false, switched = false;
        for (const FtpServerFixture::Command& c : server.commands().mid(before)) {
            if (c.line == "OPTS UTF8 ON") switched = true;
            if (c.line.contains(sent)) {
                named = true;
                EXPECT_EQ(switched, utf8);
            }
            EXPECT_FALSE(c.line.contains(other)) << c.line.toStdString();
        }
        EXPECT_TRUE(named);
        EXPECT_EQ(switched, utf8);
    }
}

TEST_F(SiteBuildTest, AHostThatClosesIdleConnectionsGetsEveryFileWhole) {
    // The host closes a connection that says nothing for a few seconds, with "421" first. The
    // build pauses longer on the style sheet, which the service is slow to send.
    server.setMode({.idleSeconds = 3});
    FrmWebWizard* w = toStepSix({.pictures = true, .staticSite = true});
    std::thread watcher;
    std::atomic<bool> stop = false;
    service.hold("/view/view/blue.htm");
    service.whenHeld("/view/view/blue.htm", [&] {
        watcher = std::thread([&] {
            while (!stop && server.idleClosings() < 1) std::this_thread::yield();
            service.release("/view/view/blue.htm");
        });
    });
    const auto ended = qScopeGuard([&] {
        stop = true;
        if (watcher.joinable()) watcher.join();
    });
    build(w);
    EXPECT_GE(server.idleClosings(), 1);
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传LOGO图片", ">LOGO图片上传完毕", ">上传BANNER图片",
                                   ">BANNER图片上传完毕", ">上传样式单", ">样式单上传完毕", ">上传静态网站", ">建站完成"}));
    EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(hostFile("/shop/style.css"), page("BODY { Color: Red }"));
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
        EXPECT_EQ(hostFile(QStringLiteral("/shop/%1.htm").arg(key)), page(QStringLiteral("<html>List %1</html>").arg(key).toUtf8()));
    EXPECT_EQ(hostFile("/shop/logo.gif"), binaryContent(1));
    EXPECT_EQ(hostFile("/shop/banner.jpg"), binaryContent(2));
    EXPECT_EQ(flag("CSS"), "1");
}

namespace {

// A dynamic site built before: every file the build uploads is on the host already, and the
// user's database name is stored. The lists offer one data page, one front page and one picture.
class SiteRebuildTest : public SiteBuildTest {
protected:
    void SetUp() override {
        SiteBuildTest::SetUp();
        if (HasFatalFailure()) return;
        service.replyTable("/view/link.asp", {{"about"}});
        service.replyTable("/view/tefa.asp", {{"shop"}});
        service.replyTable("/view/images.asp", {{"pic.gif"}});
        service.reply("/view/link/about.htm", "About");
        service.reply("/view/tefa/shop.htm", "Shop");
        service.replyBytes("/view/view/pic.gif", PictureBytes::gif(4));
        Settings::SaveSetting("u100", "AutoREG", "4321");
        ASSERT_TRUE(QDir().mkpath(onHost("/shop/link")));
        for (const QString& path : built().keys()) writeAll(onHost(path), "earlier " + path.toUtf8());
    }

    // What a build puts on the host: the style sheet, the database, the pages, the picture and
    // the home page, byte for byte.
    static QMap<QString, QByteArray> built() {
        return {{"/shop/style.css", page("BODY { Color: Red }")},
                {"/shop/4321.dat", database()},
                {"/shop/link/about.asp", page("About")},
                {"/shop/shop.asp", page("Shop")},
                {"/shop/pic.gif", PictureBytes::gif(4)},
                {"/shop/conn.asp", page("<% Conn %>")},
                {"/shop/default.asp", page("<html>Default</html>")}};
    }
    // Every file of the site's two folders, by server path.
    QStringList filesOnHost() const {
        QStringList files;
        for (const QString& folder : {QStringLiteral("/shop"), QStringLiteral("/shop/link")})
            for (const QString& name : QDir(onHost(folder)).entryList(QDir::Files | QDir::Hidden)) files << folder + "/" + name;
        files.sort();
        return files;
    }
    static QStringList sortedKeys(const QMap<QString, QByteArray>& files) {
        QStringList keys = files.keys();
        keys.sort();
        return keys;
    }
    // The wizard on step 6 with every part ticked (a part uploaded before ticked again, its
    // warning answered).
    FrmWebWizard* everyPart() {
        FrmWebWizard* w = toStepSix({});
        goTo(w, 2);
        for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckDefault, w->CheckCSS}) {
            if (box->isChecked()) continue;
            DialogScript::expect(Dialogs::Ok);
            click(box);
        }
        goTo(w, 6);
        DialogScript::reset();
        return w;
    }
    // The site's files are those of the build, byte for byte.
    void expectBuilt() const {
        for (const auto& [path, bytes] : built().asKeyValueRange()) EXPECT_EQ(hostFile(path), bytes) << path.toStdString();
    }
    // The files on the host that are not the site's.
    QStringList leftOnHost() const {
        QStringList left = filesOnHost();
        for (const QString& path : built().keys()) left.removeAll(path);
        return left;
    }
};

const QStringList DynamicLog = {Start,           ">建立目录",     ">上传样式单",   ">样式单上传完毕", ">上传数据",
                                ">数据上传完毕", ">上传网站页面", ">网页上传完毕", ">上传图片",       ">图片上传完毕",
                                ">上传主页",     ">主页上传完毕", ">建站完成"};

} // namespace

TEST_F(SiteRebuildTest, OnAHostThatRefusesRenamesTheSiteGoesStraightOntoItsNames) {
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool earlier; // over a site built before
    };
    const Case cases[] = {
        {"renames refused, over an earlier site", {.renames = false}, true},
        {"renames refused, a first build", {.renames = false}, false},
        {"names that cannot change, over an earlier site", {.refuseRenameFrom = "~|s|c|d|4|a|p"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        if (!c.earlier)
            for (const QString& path : filesOnHost()) QFile::remove(onHost(path));
        server.setMode(c.mode);
        FrmWebWizard* w = everyPart();
        build(w);
        server.setMode({});
        EXPECT_EQ(log(w), DynamicLog);
        expectBuilt();
        EXPECT_EQ(filesOnHost(), sortedKeys(built()));
        // No box: the build went as on any host.
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

TEST_F(SiteRebuildTest, OnAHostThatRefusesDeletesEveryFileLeftIsLoggedAndNamedInOneBox) {
    server.setMode({.renameOntoExisting = false, .deletes = false});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    // Each earlier file stays aside: the web server would go on serving "~replaced.conn.asp".
    QStringList aside;
    for (const QString& path : sortedKeys(built()))
        aside << path.section('/', 0, -2) + "/" + QString::fromLatin1(FtpSession::AsidePrefix) + path.section('/', -1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        FrmWebWizard* w = everyPart();
        QStringList boxes;
        Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
            boxes << box.text;
            return int(Dialogs::Ok);
        });
        build(w);
        DialogScript::install();
        expectBuilt();
        EXPECT_EQ(log(w).last(), ">建站完成");
        // Every file on the host that is not the site's is named: in the log when it was left, and
        // once more in the one box at the end.
        const QStringList left = leftOnHost();
        ASSERT_EQ(left.size(), round == 0 ? 7 : 14) << left.join(' ').toStdString();
        if (round == 0) {
            QStringList expected = aside;
            expected.sort();
            EXPECT_EQ(left, expected);
            EXPECT_EQ(readAll(onHost("/shop/~replaced.conn.asp")), "earlier /shop/conn.asp");
        }
        // Each with what it holds: in the first round the earlier files; in the second the same
        // files (left by the round before) and the files built before, aside under the next name.
        const auto named = [round](const QString& path) {
            const bool fromBefore = round == 1 && path.contains(QString::fromLatin1(FtpSession::AsidePrefix));
            return path + (fromBefore ? "（以前留下的文件）" : "（原有文件）");
        };
        QStringList expected;
        for (const QString& path : left) expected << named(path);
        ASSERT_EQ(boxes.size(), 1);
        const QStringList lines = boxes[0].split('\n');
        EXPECT_EQ(lines.mid(0, 2), QStringList({"建站完成", "主机上留有未能删除的文件："}));
        QStringList told = lines.mid(2);
        told.sort();
        expected.sort();
        EXPECT_EQ(told, expected);
        for (const QString& path : left)
            EXPECT_TRUE(log(w).contains("主机上留有未能删除的文件：" + named(path))) << path.toStdString();
        // The stages' lines and the end line are all there, in their order.
        QStringList stages = log(w);
        stages.removeIf([](const QString& line) { return line.startsWith("主机上留有"); });
        EXPECT_EQ(stages, DynamicLog);
    }
}

TEST_F(SiteRebuildTest, AnUploadEndedByAnErrorReplyIsToldWithTheReplyAndItsLeftoverNamed) {
    FrmWebWizard* w = everyPart();
    // A site database larger than the point at which the host gives up (written once the
    // registration has used the real one).
    QByteArray bigger;
    while (bigger.size() < 256 * 1024) bigger += binaryContent(int(bigger.size()));
    writeAll(AppPaths::SiteDatabase(), bigger);
    server.setMode({.refuseAfter = 64 * 1024, .refuseReply = "452 Insufficient storage space.", .deletes = false});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_EQ(DialogScript::shownTexts()[0], "建站失败\n阶段：上传数据\n服务器回答：452 Insufficient storage space.\n" +
                                                 Room + "\n主机上留有未能删除的文件：\n/shop/~upload.4321.dat（新文件的一部分）");
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据",
                                   "主机上留有未能删除的文件：/shop/~upload.4321.dat（新文件的一部分）", "服务器回答：452 Insufficient storage space.",
                                   Room, ">建站失败"}));
    // The site's database is the earlier one; what arrived lies under the name told.
    EXPECT_EQ(hostFile("/shop/4321.dat"), "earlier /shop/4321.dat");
    EXPECT_EQ(hostFile("/shop/~upload.4321.dat"), bigger.left(hostFile("/shop/~upload.4321.dat").size()));
    EXPECT_EQ(leftOnHost(), QStringList({"/shop/~upload.4321.dat"}));
}

// The host closes the connection part-way through the database's upload with "421": the build
// ends with the host's words, asks nothing about the network, and leaves the host with the
// earlier site only (the cut-off copy deleted on a new connection).
TEST_F(SiteRebuildTest, AnUploadTheHostClosesWithFourTwentyOneIsToldWithItsWordsAndLeavesTheEarlierSite) {
    FrmWebWizard* w = everyPart();
    QByteArray bigger;
    while (bigger.size() < 256 * 1024) bigger += binaryContent(int(bigger.size()));
    writeAll(AppPaths::SiteDatabase(), bigger);
    server.setMode({.refuseAfter = 64 * 1024, .refuseReply = "421 Service not available, closing control connection."});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"建站失败\n阶段：上传数据\n服务器回答：421 Service not available, closing control connection."}));
    EXPECT_EQ(log(w), QStringList({Start, ">建立目录", ">上传样式单", ">样式单上传完毕", ">上传数据",
                                   "服务器回答：421 Service not available, closing control connection.", ">建站失败"}));
    EXPECT_EQ(hostFile("/shop/4321.dat"), "earlier /shop/4321.dat");
    EXPECT_TRUE(leftOnHost().isEmpty()) << leftOnHost().join(' ').toStdString();
}

TEST_F(SiteRebuildTest, AStalledUploadAsksAndLeavesTheHostAsItWas) {
    FtpSession::setDefaultTimeouts({std::chrono::seconds(3), std::chrono::seconds(2)});
    const auto normal = qScopeGuard([this] {
        FtpSession::setDefaultTimeouts(FtpSession::Timeouts{});
        server.setMode({});
    });
    FrmWebWizard* w = everyPart();
    QByteArray bigger;
    while (bigger.size() < 256 * 1024) bigger += binaryContent(int(bigger.size()));
    writeAll(AppPaths::SiteDatabase(), bigger);
    server.setMode({.stallAfter = 64 * 1024});
    DialogScript::expect(Dialogs::Yes);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"网络连接错误是否退出?", "建站失败\n阶段：上传数据\n主机没有回答"}));
    EXPECT_EQ(log(w).last(), ">建站失败");
    // The temporary file went on a new connection: the host holds the earlier site only.
    EXPECT_EQ(hostFile("/shop/4321.dat"), "earlier /shop/4321.dat");
    EXPECT_TRUE(leftOnHost().isEmpty()) << leftOnHost().join(' ').toStdString();
}

// A host that answers 226 but keeps only half of each upload: the build ends at the database,
// told with both counts, and the host keeps its earlier database; the cut copy is deleted, or
// named where the host deletes nothing.
TEST_F(SiteRebuildTest, AHostThatKeepsHalfOfEachUploadEndsTheBuildWithBothCounts) {
    for (const bool deletes : {true, false}) {
        SCOPED_TRACE(deletes ? "the host deletes" : "the host deletes nothing");
        WindowRegistry::unloadAll();
        server.setMode({});
        for (const QString& path : leftOnHost()) QFile::remove(onHost(path));
        writeAll(onHost("/shop/4321.dat"), "earlier /shop/4321.dat");
        DialogScript::reset();
        // The database alone, ticked again (its warning answered).
        FrmWebWizard* w = toStepSix({});
        goTo(w, 2);
        for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) click(box);
        DialogScript::expect(Dialogs::Ok);
        click(w->CheckDB);
        goTo(w, 6);
        DialogScript::reset();
        const qsizetype size = database().size();
        server.setMode({.deletes = deletes, .keepsHalf = true});
        DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        const QString counts = QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(size / 2).arg(size);
        const QString part = "/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + "4321.dat";
        QString told = "建站失败\n阶段：上传数据\n" + counts;
        if (!deletes) told += "\n主机上留有未能删除的文件：\n" + part + "（新文件的一部分）";
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({told}));
        QStringList logged = {Start, ">建立目录", ">上传数据"};
        if (!deletes) logged << "主机上留有未能删除的文件：" + part + "（新文件的一部分）";
        EXPECT_EQ(log(w), logged + QStringList({counts, ">建站失败"}));
        EXPECT_EQ(hostFile("/shop/4321.dat"), "earlier /shop/4321.dat");
        EXPECT_EQ(leftOnHost(), deletes ? QStringList() : QStringList({part}));
        EXPECT_EQ(flag("AutoREG"), "4321");
    }
}

// A host that does not know SIZE cannot be asked how much it holds: it is taken at its 226, and
// the site is rebuilt as on any host.
TEST_F(SiteRebuildTest, AHostThatDoesNotKnowSizeRebuildsTheSiteAsAnyHost) {
    for (const QString& reply : {QStringLiteral("500 Unknown command."), QStringLiteral("502 Command not implemented.")}) {
        SCOPED_TRACE(reply.toStdString());
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        FrmWebWizard* w = everyPart();
        const qsizetype before = server.commands().size();
        server.setMode({.sizeReply = reply});
        build(w);
        server.setMode({});
        EXPECT_EQ(log(w), DynamicLog);
        expectBuilt();
        EXPECT_EQ(filesOnHost(), sortedKeys(built()));
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        // The host was asked, once for each file.
        int asked = 0;
        for (const FtpServerFixture::Command& c : server.commands().mid(before)) asked += c.line.startsWith("SIZE ");
        EXPECT_EQ(asked, built().size());
    }
}

// A host that takes one connection per address and still counts a closed one for a while (as
// vsftpd with max_per_ip=1 does): every folder is there already, and a rebuild makes the whole
// site on the one connection it logged in with.
TEST_F(SiteRebuildTest, AHostThatTakesOneConnectionPerAddressRebuildsTheSiteOnThatConnection) {
    FrmWebWizard* w = everyPart();
    server.setMode({.maxConnections = 1, .countClosedFor = -1});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const int before = server.connectionsMade();
    build(w);
    EXPECT_EQ(log(w), DynamicLog);
    expectBuilt();
    EXPECT_EQ(filesOnHost(), sortedKeys(built()));
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(server.connectionsMade(), before + 1);
}

// On a host that renames nothing, the home page goes straight onto its name (its whole temporary
// copy deleted first). A connection the host closes 100 bytes into that transfer has it sent once
// more, and the site is whole; closed every time, the build ends with a box that names the home
// page as cut and says that the next build puts it right.
TEST_F(SiteRebuildTest, OnAHostThatRenamesNothingAHomePageCutPartWayIsSentAgainOrToldAsCut) {
    // A home page of some size.
    QByteArray home;
    while (home.size() < 64 * 1024) home += "<p>Row " + QByteArray::number(home.size()) + "</p>";
    service.reply("/view/defaulta.asp", QString::fromLatin1(home));
    const QString closing = "421 Service not available, closing control connection.";
    for (const bool everyTime : {false, true}) {
        SCOPED_TRACE(everyTime ? "closed every time" : "closed once");
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        for (const QString& path : built().keys()) writeAll(onHost(path), "earlier " + path.toUtf8());
        Settings::DeleteSetting("u100", "DEFAULT");
        FrmWebWizard* w = everyPart();
        server.setMode({.renames = false, .closeAfter = 100, .cutOnly = "default.asp", .cutAt = everyTime ? 0 : 1});
        if (everyTime) DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        // Every other file of the site is the build's.
        for (const auto& [path, bytes] : built().asKeyValueRange()) {
            if (path == "/shop/default.asp") continue;
            EXPECT_EQ(hostFile(path), bytes) << path.toStdString();
        }
        EXPECT_TRUE(leftOnHost().isEmpty()) << leftOnHost().join(' ').toStdString();
        if (!everyTime) {
            EXPECT_EQ(hostFile("/shop/default.asp"), page(home));
            EXPECT_EQ(log(w), DynamicLog);
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
            EXPECT_EQ(flag("DEFAULT"), "1");
            continue;
        }
        const QString cut = "主机上的 /shop/default.asp 已不完整（上传中断）；完整的文件在本机，再次建站即可修复";
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"建站失败\n阶段：上传主页\n服务器回答：" + closing + "\n" + cut}));
        EXPECT_EQ(log(w).mid(log(w).size() - 4), QStringList({">上传主页", "服务器回答：" + closing, cut, ">建站失败"}));
        // What the host holds under the name is the start of the page, no more.
        const QByteArray held = hostFile("/shop/default.asp");
        EXPECT_GE(held.size(), 100);
        EXPECT_LT(held.size(), page(home).size());
        EXPECT_EQ(held, page(home).left(held.size()));
        EXPECT_EQ(flag("DEFAULT"), "");
    }
}

// A new site database that was never on the host, cut part-way on a host that renames nothing: no
// cut database stays under its name (the web site would open it). Where the host will not delete
// it, the box names it as cut: the next build puts it right, unless it is the first database (no
// name stored), whose name the next build chooses anew: then the box says that the cut file may be
// deleted, and no name is stored.
TEST_F(SiteRebuildTest, OnAHostThatRenamesNothingACutNewDatabaseIsNotLeftUnderItsName) {
    // The wizard reads the site database when it loads: the registration's own, each time.
    const QByteArray registered = database();
    struct Case {
        const char* what;
        bool deletes;
        bool first; // no database name stored
        QString remedy;
    };
    const Case cases[] = {
        {"the host deletes", true, false, {}},
        {"the host deletes nothing", false, false, "完整的文件在本机，再次建站即可修复"},
        {"a first database, the host deletes nothing", false, true, "下次建站将使用新的文件名，该文件可以删除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(AppPaths::SiteDatabase(), registered);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        for (const QString& path : leftOnHost()) QFile::remove(onHost(path));
        QFile::remove(onHost("/shop/4321.dat"));
        if (c.first) Settings::DeleteSetting("u100", "AutoREG");
        else Settings::SaveSetting("u100", "AutoREG", "4321");
        // The database alone (a stored one ticked again, its warning answered).
        FrmWebWizard* w = toStepSix({});
        goTo(w, 2);
        for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) click(box);
        if (!c.first) {
            DialogScript::expect(Dialogs::Ok);
            click(w->CheckDB);
        }
        ASSERT_TRUE(w->CheckDB->isChecked());
        goTo(w, 6);
        DialogScript::reset();
        writeAll(AppPaths::SiteDatabase(), bigDatabase());
        server.setMode({.dropAfter = 64 * 1024, .renames = false, .deletes = c.deletes, .cutOnly = "[0-9]*.dat"});
        DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        // The database's name on the host, as the build chose it.
        const QStringList named = QDir(onHost("/shop")).entryList({"~upload.*.dat"}, QDir::Files | QDir::Hidden);
        const QString name = c.deletes ? QString("4321.dat") : named.value(0).mid(8);
        const QString part = "/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + name;
        QString told = "建站失败\n阶段：上传数据\n与主机的连接中断";
        if (!c.deletes)
            told += "\n主机上的 /shop/" + name + " 已不完整（上传中断）；" + c.remedy + "\n主机上留有以下文件，请勿删除：\n" + part + "（新文件）";
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({told}));
        EXPECT_EQ(log(w).last(), ">建站失败");
        EXPECT_EQ(QFile::exists(onHost("/shop/" + name)), !c.deletes);
        // Beside the site's files: the temporary copy the host keeps, and a first database's cut file.
        QStringList left, expected;
        if (!c.deletes) expected << part;
        if (!c.deletes && c.first) expected << "/shop/" + name;
        for (const QString& path : leftOnHost()) left << path;
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected);
        // A first database's name is not stored: the database is not on the host.
        EXPECT_EQ(flag("AutoREG"), c.first ? "" : "4321");
    }
}
