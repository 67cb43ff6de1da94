#include "FileBytes.h"
#include "PictureBytes.h"
#include "WizardWindowTest.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "platform/FtpSession.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"
#include "site/frmPlumacraft.h"

#include "EventTurns.h"
#include "FtpServerFixture.h"
#include "UserInput.h"
#include "RecordedBoxes.h"
#include "WaysToClose.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A page as the build stores it: in lower case, ended by CR LF.
QByteArray page(const QByteArray& text) { return text.toLower() + "\r\n"; }

const QString EndLine = QStringLiteral(">建站完成，退出本向导。运行“服务设置”获得帮助。运行“查看网站”查看网站结果。");
// The line of a folder that is there already: the server's refusal to make it.
const QString FolderExists = QStringLiteral("CreatDirectory Extd Err: 550 File exists.");

// The older site wizard in a main window whose central service is the stand-in. The user "u100"
// is logged in; the generator folder offers two classes and two styles.
class PlumacraftTest : public WizardWindowTest {
protected:
    void SetUp() override {
        WizardWindowTest::SetUp();
        App::Login.UserNo = QStringLiteral("u100");
        service.replyTable("/view/class.htm", {{" shop ", "商店"}, {"firm", "企业"}});
        service.replyTable("/view/style.htm", {{"blue", "蓝色"}, {"green", "绿色"}});
        for (const char* list : {"/view/link.htm", "/view/tefa.htm", "/view/images.htm"}) service.replyTable(list, {});
    }
    void TearDown() override {
        App::Login.UserNo.clear();
        App::DemoFtpUser.clear();
        App::DemoFtpPassword.clear();
        WizardWindowTest::TearDown();
    }

    frmPlumacraft* load() {
        main->MakeSetting();
        frmPlumacraft* w = WindowRegistry::load<frmPlumacraft>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }
    frmPlumacraft* reload() {
        WindowRegistry::unloadAll();
        return load();
    }

    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    static void goTo(frmPlumacraft* w, int step) {
        while (w->CurrentStep < step) click(w->cmdNav[3]);
        while (w->CurrentStep > step) click(w->cmdNav[2]);
    }
    static void replaceText(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    static void setTicked(QCheckBox* box, bool ticked) {
        if (box->isChecked() != ticked) click(box);
    }
    static QStringList keys(const KeyedListView* list) {
        QStringList k;
        for (int i = 0; i < list->count(); ++i) k << KeyedItems::key(list->itemAt(i));
        return k;
    }
    static QStringList log(const frmPlumacraft* w) { return w->txtResults->toPlainText().split('\n'); }
    static QString flag(const QString& key) { return Settings::GetSetting("u100", key); }
    static void setFlag(const QString& key, const QString& value) { Settings::SaveSetting("u100", key, value); }
};

} // namespace

TEST_F(PlumacraftTest, LoadsAsAWindowWithoutAControlBoxThatEscCloses) {
    frmPlumacraft* w = load();
    EXPECT_EQ(w->windowTitle(), "建站向导");
    EXPECT_EQ(w->size(), Twips::size(7320, 4725));
    auto* frame = qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowSystemMenuHint);
    // Step 0 shown, the presets in their boxes.
    EXPECT_EQ(w->CurrentStep, 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w->fraStep[i]->isVisible(), i == 0) << i;
    EXPECT_EQ(w->TxtQYLK->text(), "名称,地址,邮编,电话");
    EXPECT_EQ(w->TxtPTLK->text(), "名称,图片,价格,介绍,浏览");
    EXPECT_EQ(w->TxtSVLK->text(), "名称,价格,介绍,浏览");
    EXPECT_TRUE(w->ProgressBar1->isHidden());
    EXPECT_FALSE(w->txtHost->isEnabled());
    EXPECT_EQ(w->ProgramName, AppPaths::WorkBaseName());

    const QPointer<frmPlumacraft> guard(w);
    w->txtUserName->setFocus();
    QTest::keyClick(w->txtUserName, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(WindowRegistry::find<frmPlumacraft>(), nullptr);
}

TEST_F(PlumacraftTest, LoadFillsTheListsAndChoosesTheFirstKeys) {
    service.replyTable("/view/link.htm", {{"about"}, {"../up"}, {"news"}});
    service.replyTable("/view/tefa.htm", {{"shop"}});
    service.replyTable("/view/images.htm", {{"a.gif"}, {"b.gif"}});
    frmPlumacraft* w = load();
    EXPECT_EQ(keys(w->ListViewCLASS), QStringList({"shop", "firm"}));
    EXPECT_EQ(w->ListViewCLASS->itemAt(0)->text(0), "商店");
    EXPECT_EQ(keys(w->ListViewStyle), QStringList({"blue", "green"}));
    EXPECT_EQ(w->ClassKey, "shop");
    EXPECT_EQ(w->StyleKey, "blue");
    // A name that is not a plain file name is left out.
    EXPECT_EQ(w->LinkPageNames.rowBound(), 2);
    EXPECT_EQ(w->LinkPageNames.at(1, 2), "news");
    EXPECT_EQ(w->FrontPageNames.rowBound(), 1);
    EXPECT_EQ(w->PictureNames.rowBound(), 2);
    // The lists are asked in the load's order.
    QStringList asked;
    for (const auto& r : service.requests())
        if (r.path.endsWith(".htm")) asked << r.path;
    EXPECT_EQ(asked, QStringList({"/view/class.htm", "/view/style.htm", "/view/link.htm", "/view/tefa.htm", "/view/images.htm"}));

    // A click chooses another key.
    click(w->cmdNav[3]);
    goTo(w, 4);
    const QRect second = w->ListViewCLASS->visualItemRect(w->ListViewCLASS->itemAt(1));
    QTest::mouseClick(w->ListViewCLASS->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->ClassKey, "firm");
}

TEST_F(PlumacraftTest, ARepeatedKeyStopsItsListWithoutChoosingAKey) {
    service.replyTable("/view/class.htm", {{"a", "A"}, {"b", "B"}, {"a", "again"}, {"c", "C"}});
    service.replyTable("/view/style.htm", {});
    frmPlumacraft* w = load();
    EXPECT_EQ(keys(w->ListViewCLASS), QStringList({"a", "b"}));
    EXPECT_EQ(w->ClassKey, "");
    EXPECT_EQ(w->ListViewStyle->count(), 0);
    EXPECT_EQ(w->StyleKey, "");
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlumacraftTest, AnyStoredFlagUnticksItsUploadOption) {
    struct Case {
        const char* flag;
        const char* value;
        const char* unticked; // the option cleared, or none
    };
    const Case cases[] = {
        {"AutoREG", "12345", "CheckDB"}, {"DEFAULT", "1", "CheckDefault"}, {"CSS", "yes", "CheckCSS"},
        {"HTML", "0", "CheckHTML"},      {"HTML", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + "=" + c.value);
        for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
        setFlag(c.flag, c.value);
        frmPlumacraft* w = reload();
        for (QCheckBox* box : {w->CheckDB, w->CheckDefault, w->CheckCSS, w->CheckHTML})
            EXPECT_EQ(box->isChecked(), !c.unticked || box->objectName() != c.unticked) << box->objectName().toStdString();
    }
}

TEST_F(PlumacraftTest, BuildIsOfferedOnStepSixWithAHostOnly) {
    struct Case {
        const char* host;
        QList<int> walk;  // the steps shown, in order, from step 0
        bool navBack, navNext, build;
    };
    const Case cases[] = {
        {"ftp.example", {1, 2, 3, 4, 5}, true, true, false},
        {"ftp.example", {1, 2, 3, 4, 5, 6}, true, false, true},
        {"ftp.example", {1, 2, 3, 4, 5, 6, 5}, true, true, false},
        {"ftp.example", {1, 2, 3, 4, 5, 6, 5, 6}, true, false, true},
        {"ftp.example", {1, 0}, false, true, false},
        {"", {1, 2, 3, 4, 5, 6}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + QString::number(c.walk.size()).toStdString());
        save("FtpServer", c.host);
        frmPlumacraft* w = reload();
        EXPECT_FALSE(w->cmdNav[2]->isEnabled());
        EXPECT_FALSE(w->cmdNav[4]->isEnabled());
        for (int step : c.walk) goTo(w, step);
        EXPECT_EQ(w->CurrentStep, c.walk.last());
        EXPECT_EQ(w->cmdNav[2]->isEnabled(), c.navBack);
        EXPECT_EQ(w->cmdNav[3]->isEnabled(), c.navNext);
        EXPECT_EQ(w->cmdNav[4]->isEnabled(), c.build);
        EXPECT_EQ(w->txtHost->text(), c.host);
    }
}

TEST_F(PlumacraftTest, AfterAFailedBuildTheButtonStaysOffUntilStepSixIsShownAgain) {
    // Nothing listens there: the connection fails at once.
    save("FtpServer", "127.0.0.1:1");
    frmPlumacraft* w = load();
    replaceText(w->txtUserName, "shopper");
    goTo(w, 6);
    click(w->cmdNav[4]);
    EXPECT_EQ(log(w).last(), ">建站失败");
    EXPECT_FALSE(w->ProgressBar1->isHidden());
    EXPECT_FALSE(w->cmdNav[4]->isEnabled());
    // The settings are saved all the same.
    EXPECT_EQ(setting("FtpUser"), "shopper");
    EXPECT_EQ(setting("PageSize"), "20");
    EXPECT_EQ(setting("Static"), "1");
    goTo(w, 5);
    EXPECT_FALSE(w->cmdNav[4]->isEnabled());
    goTo(w, 6);
    EXPECT_TRUE(w->cmdNav[4]->isEnabled());
}

TEST_F(PlumacraftTest, SettingsAreShownAndStoredAfterABuild) {
    struct Case {
        const char* storedStatic;
        const char* storedPageSize; // nullptr: missing
        bool shownTicked;
        QString typedPageSize;      // empty: as shown
        bool tick;                  // 动态网站 when building
        const char* pageSizeAfter;
        const char* staticAfter;
        int staticSite;
    };
    const Case cases[] = {
        {"0", "15", true, {}, true, "15", "0", 0},
        {"1", nullptr, false, {}, false, "20", "1", 1},
        {"x", "30", false, "0", true, "30", "0", 0},
        {nullptr, "30", false, "abc", false, "30", "1", 1},
        {"1", "30", false, "45", true, "45", "0", 0},
    };
    save("FtpServer", "127.0.0.1:1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storedStatic ? c.storedStatic : "-") + " " + c.typedPageSize.toStdString());
        Settings::DeleteSetting("config", "Static");
        Settings::DeleteSetting("config", "PageSize");
        if (c.storedStatic) save("Static", c.storedStatic);
        if (c.storedPageSize) save("PageSize", c.storedPageSize);
        App::Settings.StaticSite = 5;
        frmPlumacraft* w = reload();
        EXPECT_EQ(w->checkSTATIC->isChecked(), c.shownTicked);
        EXPECT_EQ(w->TextPage->text(), c.storedPageSize ? c.storedPageSize : "20");
        setTicked(w->checkSTATIC, c.tick);
        if (!c.typedPageSize.isEmpty()) {
            goTo(w, 2);
            replaceText(w->TextPage, c.typedPageSize);
        }
        goTo(w, 6);
        click(w->cmdNav[4]);
        EXPECT_EQ(setting("PageSize"), c.pageSizeAfter);
        EXPECT_EQ(setting("Static"), c.staticAfter);
        EXPECT_EQ(App::Settings.StaticSite, c.staticSite);
        // The password is never stored, nor the host.
        EXPECT_EQ(setting("FtpServer"), "127.0.0.1:1");
    }
}

TEST_F(PlumacraftTest, OnlyTheStyleSheetAndTheDatabaseWarnWhenTickedAgain) {
    for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) setFlag(key, "1");
    frmPlumacraft* w = load();
    goTo(w, 5);
    for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckDefault, w->CheckCSS}) ASSERT_FALSE(box->isChecked());
    DialogScript::expect(Dialogs::Ok);
    click(w->CheckCSS);
    DialogScript::expect(Dialogs::Ok);
    click(w->CheckDB);
    click(w->CheckDefault);
    click(w->CheckHTML);
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"样式单已经上传，再次上传可能会改变网站风格", "网站数据库已经上传，再次上传会覆盖已有数据库，所有录入数据会消失"}));
    for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckDefault, w->CheckCSS}) EXPECT_TRUE(box->isChecked());
    // Clearing a box says nothing.
    click(w->CheckCSS);
    click(w->CheckDB);
    EXPECT_EQ(DialogScript::shown().size(), 2);
}

TEST_F(PlumacraftTest, ABrowseSetsThePictureAndACancelLeavesIt) {
    frmPlumacraft* w = load();
    goTo(w, 1);
    const QString logo = QDir(folder.path()).filePath("logo.jpg");
    DialogScript::expectFile(logo);
    click(w->Command1);
    EXPECT_EQ(w->TxtLOGO->text(), logo);
    EXPECT_EQ(w->TxtLOGO->property("Tag").toString(), "logo.jpg");
    ASSERT_EQ(DialogScript::fileRequests().size(), 1);
    EXPECT_EQ(DialogScript::fileRequests()[0].title, "确认文件的路径");
    DialogScript::expectFile({});
    click(w->Command1);
    EXPECT_EQ(w->TxtLOGO->text(), logo);
    EXPECT_EQ(w->TxtLOGO->property("Tag").toString(), "logo.jpg");
    // Each browse starts in the program's folder with the pattern "*.jpg" proposed.
    EXPECT_EQ(w->dlgFindDB.FileName, "*.jpg");
    DialogScript::expectFile({});
    click(w->Command3);
    EXPECT_EQ(w->TxtBANNER->text(), "");
    EXPECT_EQ(w->dlgFindDB.FileName, "*.jpg");
    const auto requests = DialogScript::fileRequests();
    ASSERT_EQ(requests.size(), 3);
    for (const auto& request : requests) {
        EXPECT_EQ(request.folder, AppPaths::ProgramFolder());
        EXPECT_FALSE(request.save);
    }
    EXPECT_EQ(requests[0].filter, "jpgfile (*.jpg);;giffile (*.gif);;其他 (*)");
    EXPECT_EQ(requests[2].title, "确认文件的路径");
    EXPECT_EQ(requests[2].filter, "jpg (*.jpg);;gif (*.gif);;所有 (*)");
}

TEST_F(PlumacraftTest, CountsTheTicksOfAWholeBuild) {
    service.replyTable("/view/link.htm", {{"a"}, {"b"}, {"c"}});
    service.replyTable("/view/tefa.htm", {{"d"}, {"e"}});
    service.replyTable("/view/images.htm", {{"1.gif"}, {"2.gif"}, {"3.gif"}, {"4.gif"}, {"5.gif"}});
    frmPlumacraft* w = load();
    struct Case {
        bool dynamic, css, db, html, home, logo, banner, keep;
        const char* keepName;
        int steps;
    };
    const Case cases[] = {
        {false, false, true, true, true, false, false, false, "", 10},
        {false, true, false, false, false, true, false, false, "", 12},
        {true, true, true, true, true, false, false, false, "", 18},
        {true, true, true, true, true, true, true, true, "old.htm", 21},
        {true, true, true, true, true, false, false, true, "", 18},
        {true, false, false, false, false, false, false, false, "", 4},
        {true, false, true, false, true, false, false, false, "", 7},
    };
    for (const Case& c : cases) {
        w->checkSTATIC->setChecked(c.dynamic);
        w->CheckCSS->setChecked(c.css);
        w->CheckDB->setChecked(c.db);
        w->CheckHTML->setChecked(c.html);
        w->CheckDefault->setChecked(c.home);
        w->TxtLOGO->setText(c.logo ? "/p/logo.gif" : "");
        w->TxtBANNER->setText(c.banner ? "/p/banner.gif" : "");
        w->CheckOLDPAGE->setChecked(c.keep);
        w->TxtOLDPAGE->setText(c.keepName);
        EXPECT_EQ(w->CountBuildSteps(), c.steps) << &c - cases;
    }
}

namespace {

// Every byte value and line ends of both kinds: bytes that a text transfer would change.
QByteArray binaryContent(int seed) {
    QByteArray bytes;
    for (int b = 0; b < 2048; ++b) bytes.append(char((b * 7 + seed) & 0xFF));
    return bytes + QByteArray("\r\n\n\r\0\0", 6);
}

// The build and the FTP routines against a real FTP server, whose "/shop" is the enterprise's
// site.
class PlumacraftBuildTest : public PlumacraftTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        PlumacraftTest::SetUp();
        save("FtpServer", server.host());
        save("FtpFolder", "/shop");
        QDir(server.root()).mkpath("shop");
        service.reply("/view/view/blue.htm", "BODY { Color: Red }");
        service.reply("/view/static.asp", "<html>Home</html>");
        for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
            service.replyWhen("/view/static.asp", "sthtml", key, QStringLiteral("<html>List %1</html>").arg(key));
        service.reply("/view/conn.asp", "<% Conn <> 1 %>");
        service.reply("/view/default.asp", "<html>Default</html>");
        writeAll(AppPaths::SiteDatabase(), "the site database");
    }
    void TearDown() override {
        FtpSession::setDefaultTimeouts(FtpSession::Timeouts{});
        PlumacraftTest::TearDown();
    }

    // The window on step 6 of a static site with only the database ticked for upload.
    frmPlumacraft* toStepSixWithTheDatabaseOnly() {
        frmPlumacraft* w = load();
        replaceText(w->txtUserName, FtpServerFixture::user());
        replaceText(w->txtPassword, FtpServerFixture::password());
        setTicked(w->checkSTATIC, true);
        goTo(w, 5);
        DialogScript::expect(Dialogs::Ok); // the database's warning
        setTicked(w->CheckDB, true);
        for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) setTicked(box, false);
        goTo(w, 6);
        return w;
    }

    // The window on step 6 with the account typed.
    frmPlumacraft* toStepSix(bool dynamic, const QString& user = FtpServerFixture::user()) {
        frmPlumacraft* w = load();
        replaceText(w->txtUserName, user);
        replaceText(w->txtPassword, FtpServerFixture::password());
        setTicked(w->checkSTATIC, dynamic);
        goTo(w, 6);
        return w;
    }
    void build(frmPlumacraft* w) { click(w->cmdNav[4]); }
    QString onHost(const QString& path) const { return server.localPath(path); }
    QByteArray hostFile(const QString& path) const { return readAll(onHost(path)); }
    QStringList hostFiles(const QString& folder) const {
        QStringList files = QDir(onHost(folder)).entryList(QDir::Files);
        files.sort();
        return files;
    }

    FtpServerFixture server;
};

} // namespace

TEST_F(PlumacraftBuildTest, AStaticSiteGetsSixPagesOfTheChosenClassAndKeepsTheOldHomePage) {
    writeAll(onHost("/shop/index.htm"), "my old home page");
    const QString logo = QDir(folder.path()).filePath("logo.gif");
    writeAll(logo, binaryContent(1));
    frmPlumacraft* w = load();
    replaceText(w->txtUserName, FtpServerFixture::user());
    replaceText(w->txtPassword, FtpServerFixture::password());
    goTo(w, 1);
    DialogScript::expectFile(logo);
    click(w->Command1);
    goTo(w, 3);
    click(w->CheckOLDPAGE);
    replaceText(w->TxtOLDPAGE, "index.htm");
    goTo(w, 4);
    const QRect second = w->ListViewCLASS->visualItemRect(w->ListViewCLASS->itemAt(1));
    QTest::mouseClick(w->ListViewCLASS->viewport(), Qt::LeftButton, {}, second.center());
    goTo(w, 5);
    click(w->CheckCSS);
    goTo(w, 6);
    ASSERT_EQ(w->CountBuildSteps(), 4 + 1 + 1 + 6);
    build(w);

    // "/shop" is there already: the data and picture folder each give their line.
    EXPECT_EQ(log(w), QStringList({">初始化", ">建立目录", FolderExists, FolderExists, ">保存现有主页", ">现有主页保存完毕", ">上传LOGO图片",
                                   ">LOGO图片上传完毕", ">上传静态网站", EndLine}));
    EXPECT_EQ(w->ProgressBar1->maximum(), 12);
    EXPECT_EQ(w->ProgressBar1->value(), 12);
    EXPECT_TRUE(w->ProgressBar1->isHidden());
    EXPECT_FALSE(w->ActiveSession);
    EXPECT_EQ(hostFile("/shop/index2.asp"), "my old home page");
    EXPECT_EQ(hostFiles("/shop"), QStringList({"dilk.htm", "index.htm", "index2.asp", "logo.gif", "ptlk.htm", "qylk.htm",
                                               "svlk.htm", "uslk.htm"}));
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    EXPECT_EQ(hostFile("/shop/svlk.htm"), page("<html>List svlk</html>"));
    EXPECT_EQ(hostFile("/shop/logo.gif"), binaryContent(1));

    QStringList queries;
    for (const auto& r : service.requestsTo("/view/static.asp")) queries << QString::fromLatin1(r.rawQuery);
    const QString style = "stStyle=blue&stclass=firm&stlogo=logo.gif&stbanner=";
    QStringList expected = {"stuserno=u100&" + style};
    for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
        expected << QStringLiteral("stuserno=u100&sthtml=%1&").arg(key) + style;
    EXPECT_EQ(queries, expected);
    for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
    // The logo is not remembered.
    EXPECT_EQ(setting("LOGOF"), "");
    EXPECT_EQ(setting("Static"), "1");
}

TEST_F(PlumacraftBuildTest, ListsNotReadAtTheLoadAreReadBeforeTheBuildAndAPageIsNoPicture) {
    for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
    service.refuse("/view/link.htm");
    service.reply("/view/images.htm", "<html><body>维护中</body></html>");
    service.replyTable("/view/tefa.htm", {{"shop"}});
    service.reply("/view/view/blue.htm", "BODY { Color: Red }");
    service.reply("/view/conn.asp", "<% Conn %>");
    service.reply("/view/default.asp", "<html>Default</html>");
    service.reply("/view/link/about.htm", "About");
    service.reply("/view/tefa/shop.htm", "Shop");
    writeAll(AppPaths::SiteDatabase(), "the site database");
    frmPlumacraft* w = toStepSix(true);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());

    // 建站 reads the two lists again; still not read, they are told with their reasons and
    // nothing is built.
    service.clearRequests();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    QStringList asked;
    for (const auto& r : service.requests()) asked << r.path;
    EXPECT_EQ(asked, QStringList({"/view/link.htm", "/view/images.htm"}));
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    const QString told = DialogScript::shownTexts()[0];
    EXPECT_TRUE(told.contains("link.htm：中心服务器拒绝了请求（HTTP 503）")) << told.toStdString();
    EXPECT_TRUE(told.contains("images.htm：中心服务器没有给出结果")) << told.toStdString();
    EXPECT_FALSE(told.contains("tefa.htm")) << told.toStdString();
    EXPECT_TRUE(w->txtResults->toPlainText().isEmpty());
    EXPECT_TRUE(hostFiles("/shop").isEmpty());
    EXPECT_TRUE(w->cmdNav[4]->isEnabled());

    // Read now: the build starts, and a front's page given for a picture ends it, named.
    service.replyTable("/view/link.htm", {{"about"}});
    service.replyTable("/view/images.htm", {{"pic.gif"}});
    service.reply("/view/view/pic.gif", "<html><body>维护中</body></html>");
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("连接失败\n")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_TRUE(DialogScript::shownTexts()[0].contains("pic.gif 不是可以显示的图片")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_EQ(hostFile("/shop/link/about.asp"), page("About"));
    EXPECT_FALSE(QFile::exists(onHost("/shop/pic.gif")));
    EXPECT_EQ(flag("HTML"), "");
}

TEST_F(PlumacraftBuildTest, ADynamicSiteComesFromTheViewPathAndReusesItsDatabaseName) {
    struct Case {
        const char* activeServer; // nullptr: the central service
        QString viewPath;
    };
    const Case cases[] = {{nullptr, "/view/"}, {"ftp", "/shop/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewPath.toStdString());
        for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
        if (c.activeServer) save("ActivateServer", server.host());
        const QString& v = c.viewPath;
        service.replyTable("/view/link.htm", {{"about"}, {"news"}});
        service.replyTable("/view/tefa.htm", {{"shop"}});
        service.replyTable("/view/images.htm", {{"pic.gif"}});
        service.reply(v + "view/blue.htm", "BODY { Color: Red }");
        service.reply(v + "conn.asp", "<% Conn <> 1 %>");
        service.reply(v + "default.asp", "<html>Default</html>");
        service.reply(v + "link/about.htm", "About <%=x%>");
        service.reply(v + "link/news.htm", "News");
        service.reply(v + "tefa/shop.htm", "Shop");
        service.replyBytes(v + "view/pic.gif", PictureBytes::gif(4));
        service.clearRequests();
        writeAll(AppPaths::SiteDatabase(), "the site database");
        frmPlumacraft* w = toStepSix(true);
        EXPECT_EQ(App::Addressing.ViewPath, v);
        // A site in a private network: the pages still keep their script.
        App::Addressing.SiteUrl = "http://192.168.1.5";
        goTo(w, 2);
        replaceText(w->TxtSVLK, "名称 & #1");
        goTo(w, 6);
        ASSERT_EQ(w->CountBuildSteps(), 4 + 1 + 2 + 4 + 1);
        build(w);

        EXPECT_EQ(log(w), QStringList({">初始化", ">建立目录", FolderExists, FolderExists, ">上传样式单", ">样式单上传完毕", ">上传数据", ">数据上传完毕",
                                       ">上传网站页面", ">网页上传完毕", ">上传图片", ">图片上传完毕", ">上传主页",
                                       ">主页上传完毕", EndLine}));
        EXPECT_EQ(w->ProgressBar1->value(), 12);
        const QString name = flag("AutoREG");
        ASSERT_TRUE(QRegularExpression("^(0|[1-9][0-9]{0,7})$").match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(hostFile("/shop/" + name + ".dat"), "the site database");
        // No rewrite for a private host: the page as the generator wrote it, in lower case.
        // conn.asp goes up right before the database it names.
        // (Each upload arrives under its temporary name, then takes its own.)
        QStringList received = server.receivedFiles();
        received.replaceInStrings(QString::fromLatin1(FtpSession::UploadPrefix), QString());
        const auto connAt = received.lastIndexOf("/shop/conn.asp");
        ASSERT_GE(connAt, 0) << received.join(' ').toStdString();
        EXPECT_EQ(received.value(connAt + 1), "/shop/" + name + ".dat");
        EXPECT_EQ(hostFile("/shop/conn.asp"), page("<% Conn <> 1 %>"));
        EXPECT_EQ(hostFile("/shop/style.css"), page("BODY { Color: Red }"));
        EXPECT_EQ(hostFile("/shop/link/about.asp"), page("About <%=x%>"));
        EXPECT_EQ(hostFile("/shop/link/news.asp"), page("News"));
        EXPECT_EQ(hostFile("/shop/shop.asp"), page("Shop"));
        EXPECT_EQ(hostFile("/shop/pic.gif"), PictureBytes::gif(4));
        EXPECT_EQ(hostFile("/shop/default.asp"), page("<html>Default</html>"));
        for (const char* key : {"CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "1") << key;

        // conn.asp is asked before the database goes up, with the service list's fields.
        QStringList order;
        for (const auto& r : service.requests()) order << r.path;
        EXPECT_LT(order.indexOf(v + "conn.asp"), order.indexOf(v + "link/about.htm"));
        const auto conn = service.requestsTo(v + "conn.asp").value(0);
        EXPECT_EQ(conn.names(), QStringList({"stuserno", "stpagesize", "stqylk", "stptlk", "stsvlk", "stdatabase"}));
        EXPECT_EQ(conn.value("stsvlk"), "名称 & #1");
        EXPECT_EQ(conn.value("stpagesize"), "20");
        EXPECT_EQ(conn.value("stdatabase"), "/shop/" + name + ".dat");
        EXPECT_TRUE(conn.rawQuery.contains("stsvlk=%C3%FB%B3%C6%20%26%20%231")) << conn.rawQuery.toStdString();
        EXPECT_EQ(QString::fromLatin1(service.requestsTo(v + "default.asp").value(0).rawQuery),
                  "stStyle=blue&stclass=shop&stlogo=&stbanner=");

        // A second build (the folders exist now) uploads the database again under its name.
        writeAll(AppPaths::SiteDatabase(), "second");
        service.clearRequests();
        goTo(w, 5);
        goTo(w, 6);
        build(w);
        EXPECT_EQ(log(w).mid(2, 3), QStringList({FolderExists, FolderExists, FolderExists}));
        EXPECT_EQ(log(w).last(), EndLine);
        EXPECT_EQ(flag("AutoREG"), name);
        EXPECT_EQ(hostFile("/shop/" + name + ".dat"), "second");
        EXPECT_EQ(QDir(onHost("/shop")).entryList({"*.dat"}, QDir::Files), QStringList({name + ".dat"}));
        WindowRegistry::unloadAll();
        QDir(onHost("/shop")).removeRecursively();
        QDir(server.root()).mkpath("shop");
    }
}

TEST_F(PlumacraftBuildTest, TheRootFolderIsMadeOnlyOnTheDemonstrationHost) {
    // An account that may make no folder shows which folders the build tries to make: the link,
    // data and picture folders elsewhere ("/shop/link/", "/shop/", "/shop/"), and the root folder
    // besides on the demonstration host. The folder stage fails then, after its four ticks.
    QDir(onHost("/shop")).removeRecursively();
    const auto folderErrors = [](const QStringList& lines) {
        return lines.filter(QRegularExpression("^CreatDirectory Extd Err: 550 \\S")).size();
    };
    // Each failed build says so in its box, with the host's refusal.
    const auto toldAtTheFolders = [] {
        return DialogScript::shownTexts().size() == 1 &&
               DialogScript::shownTexts()[0].startsWith("建站失败\n阶段：建立目录\n服务器回答：550 ");
    };
    frmPlumacraft* w = toStepSix(false, FtpServerFixture::readOnlyUser());
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_TRUE(toldAtTheFolders()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(log(w).mid(0, 2), QStringList({">初始化", ">建立目录"}));
    EXPECT_EQ(folderErrors(log(w)), 3) << log(w).join('\n').toStdString();
    EXPECT_EQ(log(w).last(), ">建站失败");
    EXPECT_EQ(w->ProgressBar1->value(), 4);
    WindowRegistry::unloadAll();
    DialogScript::reset();

    App::DemoHost = server.host();
    App::DemoFtpUser = FtpServerFixture::readOnlyUser();
    App::DemoFtpPassword = FtpServerFixture::password();
    w = toStepSix(false);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_TRUE(toldAtTheFolders()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(folderErrors(log(w)), 4) << log(w).join('\n').toStdString();
    EXPECT_EQ(w->ProgressBar1->value(), 4);
    EXPECT_EQ(log(w).last(), ">建站失败");
    WindowRegistry::unloadAll();

    // With the demonstration account that may, the user's folder is made, whatever the boxes
    // hold.
    App::DemoFtpUser = FtpServerFixture::user();
    w = toStepSix(false, "somebody");
    replaceText(w->txtPassword, "wrong");
    build(w);
    EXPECT_EQ(log(w).last(), EndLine);
    EXPECT_TRUE(QDir(onHost("/u100/link")).exists());
    EXPECT_EQ(hostFile("/u100/index.htm"), page("<html>Home</html>"));
}

TEST_F(PlumacraftBuildTest, AnEmptyGeneratedPageIsNotUploadedAndFailsItsStage) {
    service.reply("/view/conn.asp", "");
    frmPlumacraft* w = toStepSix(true);
    goTo(w, 5);
    for (QCheckBox* box : {w->CheckHTML, w->CheckCSS}) click(box);
    goTo(w, 6);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(log(w), QStringList({">初始化", ">建立目录", FolderExists, FolderExists, ">上传数据", ">建站失败"}));
    // The box names the stage and why: the page the central service did not send.
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("建站失败\n阶段：上传数据\n中心服务器"))
        << DialogScript::shownTexts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(onHost("/shop/conn.asp")));
    EXPECT_TRUE(QDir(onHost("/shop")).entryList({"*.dat"}, QDir::Files).isEmpty());
    for (const char* key : {"AutoREG", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
    EXPECT_FALSE(w->ActiveSession);
}

TEST_F(PlumacraftBuildTest, ARefusedUploadIsLoggedAndEndsTheBuild) {
    frmPlumacraft* w = toStepSix(false, FtpServerFixture::readOnlyUser());
    goTo(w, 5);
    click(w->CheckCSS);
    goTo(w, 6);
    DialogScript::expect(Dialogs::Ok);
    build(w);
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("建站失败\n阶段：建立目录\n服务器回答：550 "))
        << DialogScript::shownTexts()[0].toStdString();
    const QStringList lines = log(w);
    ASSERT_GE(lines.size(), 3);
    // The read-only account cannot make the folders either.
    EXPECT_TRUE(lines[2].startsWith("CreatDirectory Extd Err: 550 ")) << lines[2].toStdString();
    EXPECT_EQ(lines.last(), ">建站失败");
    EXPECT_FALSE(QDir(onHost("/shop/link")).exists());

    // The routines alone: a put refused by the server.
    w->txtResults->clear();
    w->OpenFtpSession();
    w->ConnectFtpSite();
    ASSERT_TRUE(w->ActiveSession);
    w->SetSiteDirectory("/shop");
    w->PutSiteFile("x.htm", AppPaths::SiteDatabase());
    const QStringList put = log(w);
    ASSERT_EQ(put.size(), 2);
    EXPECT_EQ(put[1], "FtpPutFile Extd Err: 550 Not enough privileges.");
    EXPECT_FALSE(QFile::exists(onHost("/shop/x.htm")));
    w->CloseFtpSession();
}

TEST_F(PlumacraftBuildTest, TheRoutinesKeepTheirSessionRules) {
    frmPlumacraft* w = load();
    replaceText(w->txtUserName, FtpServerFixture::user());
    replaceText(w->txtPassword, FtpServerFixture::password());
    const QString local = QDir(folder.path()).filePath("up.bin");
    writeAll(local, "up");

    // Outside a session a put is silent; a rename says so.
    w->PutSiteFile("/shop/a.bin", local);
    DialogScript::expect(Dialogs::Ok);
    w->RenameSiteFile("/shop/a.bin", "/shop/b.bin");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"Not in session"}));
    EXPECT_FALSE(QFile::exists(onHost("/shop/a.bin")));

    // Connecting twice keeps the one connection.
    w->OpenFtpSession();
    EXPECT_TRUE(w->chkPassive->isChecked());
    EXPECT_EQ(w->TransferType, frmPlumacraft::BinaryTransfer);
    w->ConnectFtpSite();
    ASSERT_TRUE(w->ActiveSession);
    w->SetSiteDirectory("/shop");
    w->ConnectFtpSite();
    EXPECT_TRUE(w->ActiveSession);
    w->PutSiteFile("a.bin", local);
    EXPECT_EQ(hostFile("/shop/a.bin"), "up");
    w->RenameSiteFile("a.bin", "b.bin");
    EXPECT_TRUE(QFile::exists(onHost("/shop/b.bin")));
    // A folder that exists gives its line and is no failure; an empty folder is refused with a
    // box.
    w->CreateSiteDirectory("/shop");
    EXPECT_EQ(w->txtResults->toPlainText(), "\n" + FolderExists);
    w->txtResults->clear();
    DialogScript::expect(Dialogs::Ok);
    w->SetSiteDirectory("");
    DialogScript::expect(Dialogs::Ok);
    w->CreateSiteDirectory("");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"Not in session", "未选择目录", "未选择目录"}));
    EXPECT_EQ(w->txtResults->toPlainText(), "");

    // A new session drops the connection held; after a close, a connect does nothing.
    w->OpenFtpSession();
    EXPECT_FALSE(w->ActiveSession);
    EXPECT_FALSE(w->hConnection);
    w->CloseFtpSession();
    w->ConnectFtpSite();
    EXPECT_FALSE(w->ActiveSession);
    EXPECT_EQ(w->hOpen, nullptr);
    w->PutSiteFile("c.bin", local);
    EXPECT_FALSE(QFile::exists(onHost("/shop/c.bin")));

    // On the demonstration host its own account is used, whatever the boxes hold.
    App::DemoHost = server.host();
    App::DemoFtpUser = FtpServerFixture::user();
    App::DemoFtpPassword = FtpServerFixture::password();
    main->MakeSetting();
    replaceText(w->txtPassword, "wrong");
    w->OpenFtpSession();
    w->ConnectFtpSite();
    EXPECT_TRUE(w->ActiveSession);
    w->CloseFtpSession();
}

TEST_F(PlumacraftBuildTest, AServerThatStopsAnsweringClosesTheSessionOnYes) {
    frmPlumacraft* w = load();
    replaceText(w->txtUserName, FtpServerFixture::user());
    replaceText(w->txtPassword, FtpServerFixture::password());
    // Short enough to wait for here, long enough for a loaded machine's normal replies.
    FtpSession::setDefaultTimeouts({std::chrono::seconds(20), std::chrono::seconds(4)});
    w->OpenFtpSession();
    w->ConnectFtpSite();
    ASSERT_TRUE(w->ActiveSession);
    server.pause();
    DialogScript::expect(Dialogs::Yes);
    w->SetSiteDirectory("/shop");
    server.resume();
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"网络连接错误是否退出?"}));
    EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::YesNo);
    EXPECT_FALSE(w->ActiveSession);
    EXPECT_EQ(w->hOpen, nullptr);
    // Nothing is logged for it.
    EXPECT_EQ(w->txtResults->toPlainText(), "");
}

TEST_F(PlumacraftBuildTest, AHomePageThatCannotBeRenamedIsLoggedAndTheBuildGoesOn) {
    // The named page is not on the host: the server's refusal is logged.
    frmPlumacraft* w = toStepSix(false);
    w->CheckOLDPAGE->setChecked(true);
    w->TxtOLDPAGE->setText("index.htm");
    build(w);
    EXPECT_EQ(log(w), QStringList({">初始化", ">建立目录", FolderExists, FolderExists, ">保存现有主页",
                                   "FtpRenameFile Extd Err: 550 No such file or directory.", ">现有主页保存完毕",
                                   ">上传样式单", ">样式单上传完毕", ">上传静态网站", EndLine}));
    EXPECT_EQ(w->ProgressBar1->maximum(), 4 + 1 + 1 + 6);
    EXPECT_TRUE(w->ProgressBar1->isHidden());
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    EXPECT_FALSE(QFile::exists(onHost("/shop/index2.asp")));
}

TEST_F(PlumacraftBuildTest, ASecondBuildNeverRenamesOverTheKeptPage) {
    writeAll(onHost("/shop/index.htm"), "my old home page");
    frmPlumacraft* w = toStepSix(false);
    w->CheckOLDPAGE->setChecked(true);
    w->TxtOLDPAGE->setText("index.htm");
    build(w);
    ASSERT_EQ(hostFile("/shop/index2.asp"), "my old home page");
    ASSERT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));

    // Built again with the option still ticked: the generated index.htm is not renamed over it.
    service.reply("/view/static.asp", "<html>Home 2</html>");
    goTo(w, 5);
    goTo(w, 6);
    build(w);
    const QStringList lines = log(w);
    const auto at = lines.indexOf(">保存现有主页");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at, 3), QStringList({">保存现有主页", "index2.asp已经存在，未改名：index.htm", ">现有主页保存完毕"}));
    EXPECT_EQ(lines.last(), EndLine);
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    EXPECT_EQ(hostFile("/shop/index2.asp"), "my old home page");
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home 2</html>"));
}

TEST_F(PlumacraftBuildTest, OnlyAPlainFileNameIsRenamed) {
    // "../x" would name a file outside the site's folder.
    writeAll(onHost("/x"), "not the site's");
    for (const char* name : {"../x", "a/b.htm", "..", "a\\b.htm"}) {
        SCOPED_TRACE(name);
        frmPlumacraft* w = toStepSix(false);
        w->CheckOLDPAGE->setChecked(true);
        w->TxtOLDPAGE->setText(name);
        build(w);
        const QStringList lines = log(w);
        const auto at = lines.indexOf(">保存现有主页");
        ASSERT_GE(at, 0);
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("不是网页文件名，未改名：") + name);
        EXPECT_EQ(lines.value(at + 2), ">现有主页保存完毕");
        EXPECT_EQ(lines.last(), EndLine);
        EXPECT_EQ(hostFile("/x"), "not the site's");
        EXPECT_FALSE(QFile::exists(onHost("/index2.asp")));
        EXPECT_FALSE(QFile::exists(onHost("/shop/index2.asp")));
        WindowRegistry::unloadAll();
    }
}

TEST_F(PlumacraftBuildTest, APictureThatCannotBeFetchedEndsTheBuildWithABox) {
    struct Case {
        const char* what;
        int status;
    };
    const Case cases[] = {{"failing", 500}, {"empty", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.replyTable("/view/images.htm", {{"pic.gif"}});
        service.replyTable("/view/link.htm", {});
        service.replyTable("/view/tefa.htm", {});
        service.replyWithStatus("/view/view/pic.gif", c.status, "");
        frmPlumacraft* w = toStepSix(true);
        goTo(w, 2);
        replaceText(w->TextPage, "15");
        goTo(w, 6);
        DialogScript::expect(Dialogs::Ok);
        build(w);
        // The box says why, in the user's words, without the address.
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        const QStringList told = DialogScript::shownTexts()[0].split('\n');
        ASSERT_EQ(told.size(), 2) << told.join('|').toStdString();
        EXPECT_EQ(told[0], "连接失败");
        EXPECT_TRUE(told[1].startsWith("中心服务器")) << told[1].toStdString();
        EXPECT_FALSE(told[1].contains("://")) << told[1].toStdString();
        EXPECT_EQ(DialogScript::shown().value(0).buttons(), Dialogs::OkOnly);
        const QStringList lines = log(w);
        EXPECT_EQ(lines.last(), ">上传图片");
        EXPECT_FALSE(lines.contains(">建站失败"));
        EXPECT_FALSE(lines.contains(EndLine));
        EXPECT_TRUE(w->ProgressBar1->isVisible());
        EXPECT_FALSE(w->ActiveSession);
        EXPECT_EQ(w->hOpen, nullptr);
        EXPECT_FALSE(w->cmdNav[4]->isEnabled());
        EXPECT_FALSE(QFile::exists(onHost("/shop/pic.gif")));
        EXPECT_EQ(flag("HTML"), "");
        // The settings are saved all the same.
        EXPECT_EQ(setting("FtpUser"), FtpServerFixture::user());
        EXPECT_EQ(setting("PageSize"), "15");
        EXPECT_EQ(setting("Static"), "0");
        WindowRegistry::unloadAll();
        DialogScript::reset();
        for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
        Settings::DeleteSetting("config", "PageSize");
    }
}

TEST_F(PlumacraftBuildTest, AStaticSiteComesFromTheCentralServiceWhateverTheActiveServer) {
    // With the site's own server active the view path is the site's folder; the style sheet
    // follows it, the static pages do not.
    save("ActivateServer", server.host());
    service.reply("/shop/view/blue.htm", "Shop Style");
    frmPlumacraft* w = toStepSix(false);
    ASSERT_EQ(App::Addressing.ViewPath, "/shop/");
    ASSERT_EQ(App::Addressing.WebViewPath, "/view/");
    build(w);
    EXPECT_EQ(log(w).last(), EndLine);
    EXPECT_EQ(service.requestsTo("/view/static.asp").size(), 6);
    EXPECT_TRUE(service.requestsTo("/shop/static.asp").isEmpty());
    EXPECT_EQ(hostFile("/shop/index.htm"), page("<html>Home</html>"));
    EXPECT_EQ(hostFile("/shop/style.css"), page("Shop Style"));
}

TEST_F(PlumacraftBuildTest, TheConnectionPageGetsThePageSizeTheBuildStores) {
    struct Case {
        const char* what;
        QString stored; // before the window loads; empty: none
        QString typed;
        QString sent;
        QString kept; // stored afterwards
    };
    const Case cases[] = {
        {"a size the lists can use", "30", "15", "15", "15"},
        {"a refused size sends the stored one", "30", "abc", "30", "30"},
        {"nothing stored sends the window's default", "", "0", "20", "20"},
        // The size is kept as typed; the generator gets the number the check read.
        {"text after the number", "30", "20abc", "20", "20abc"},
        // A blank after the number is text after it; a full-width blank before it, full-width
        // digits and an empty box are no size the lists can use.
        {"a blank after the number", "30", "20 ", "20", "20 "},
        {"a full-width blank before the number", "30", "\u300020", "30", "30"},
        {"full-width digits", "30", "\uFF12\uFF10", "30", "30"},
        {"an empty box", "30", "", "30", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        service.clearRequests();
        for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
        Settings::DeleteSetting("config", "PageSize");
        if (!c.stored.isEmpty()) save("PageSize", c.stored);
        frmPlumacraft* w = toStepSix(true);
        goTo(w, 2);
        replaceText(w->TextPage, c.typed);
        goTo(w, 6);
        build(w);
        EXPECT_EQ(log(w).last(), EndLine);
        ASSERT_EQ(service.requestsTo("/view/conn.asp").size(), 1);
        EXPECT_EQ(service.requestsTo("/view/conn.asp")[0].value("stpagesize"), c.sent);
        // And the settings keep the size.
        EXPECT_EQ(Settings::GetSetting("config", "PageSize", "20"), c.kept);
    }
}

TEST_F(PlumacraftBuildTest, ADatabaseUploadThatBreaksOffLeavesTheHostsDatabaseWhole) {
    // The routines of this window go through the same session as every upload.
    QByteArray database;
    while (database.size() < 256 * 1024) database += binaryContent(int(database.size()));
    writeAll(AppPaths::SiteDatabase(), database);
    setFlag("AutoREG", "4321");
    writeAll(onHost("/shop/4321.dat"), "the site's database as it was");
    server.setMode({.dropAfter = 64 * 1024});
    frmPlumacraft* w = toStepSixWithTheDatabaseOnly();
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    server.setMode({});
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"建站失败\n阶段：上传数据\n与主机的连接中断"}));
    EXPECT_EQ(log(w).last(), ">建站失败");
    EXPECT_EQ(hostFile("/shop/4321.dat"), "the site's database as it was");
    EXPECT_EQ(QDir(onHost("/shop")).entryList({"*4321.dat*"}, QDir::Files | QDir::Hidden), QStringList({"4321.dat"}));
}

TEST_F(PlumacraftBuildTest, HostsThatRefuseRenamesOrDeletesGetTheDatabaseAndWhatIsLeftIsNamed) {
    const QString part = "/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + "4321.dat";
    const QString aside = "/shop/" + QString::fromLatin1(FtpSession::AsidePrefix) + "4321.dat";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QStringList left; // named in the log and the box, in order, with what each holds
    };
    const Case cases[] = {
        {"renames refused", {.renames = false}, {}},
        {"no delete, no rename onto an existing name", {.renameOntoExisting = false, .deletes = false}, {aside + "（原有文件）"}},
        {"no delete, no rename",
         {.renames = false, .deletes = false},
         {"/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + "conn.asp（新文件的副本）", part + "（新文件的副本）"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        for (const QString& name : QDir(onHost("/shop")).entryList(QDir::Files | QDir::Hidden)) QFile::remove(onHost("/shop/" + name));
        setFlag("AutoREG", "4321");
        writeAll(onHost("/shop/4321.dat"), "the site's database as it was");
        frmPlumacraft* w = toStepSixWithTheDatabaseOnly();
        DialogScript::reset();
        server.setMode(c.mode);
        if (!c.left.isEmpty()) DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        EXPECT_EQ(log(w).last(), EndLine);
        EXPECT_EQ(hostFile("/shop/4321.dat"), "the site database");
        EXPECT_EQ(hostFile("/shop/conn.asp"), page("<% Conn <> 1 %>"));
        for (const QString& file : c.left)
            EXPECT_TRUE(log(w).contains("主机上留有未能删除的文件：" + file)) << file.toStdString();
        EXPECT_EQ(DialogScript::shownTexts(),
                  c.left.isEmpty() ? QStringList() : QStringList({"主机上留有未能删除的文件：\n" + c.left.join('\n')}));
        // Nothing else lies beside the site's files.
        QStringList files = hostFiles("/shop");
        for (const QString& file : c.left) files.removeAll(file.mid(6).section("（", 0, 0));
        EXPECT_EQ(files, QStringList({"4321.dat", "conn.asp"}));
    }
}

TEST_F(PlumacraftBuildTest, AnUploadEndedByAnErrorReplyIsLoggedWithTheReply) {
    QByteArray database;
    while (database.size() < 256 * 1024) database += binaryContent(int(database.size()));
    writeAll(AppPaths::SiteDatabase(), database);
    setFlag("AutoREG", "4321");
    writeAll(onHost("/shop/4321.dat"), "the site's database as it was");
    frmPlumacraft* w = toStepSixWithTheDatabaseOnly();
    server.setMode({.refuseAfter = 64 * 1024, .refuseReply = "452 Insufficient storage space."});
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    server.setMode({});
    EXPECT_EQ(log(w).mid(log(w).size() - 2),
              QStringList({"FtpPutFile Extd Err: 452 Insufficient storage space.", ">建站失败"}));
    // The box says it with the host's words, as the wizard's box does.
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("建站失败\n阶段：上传数据\n服务器回答：452 Insufficient storage space."))
        << DialogScript::shownTexts()[0].toStdString();
    EXPECT_EQ(hostFile("/shop/4321.dat"), "the site's database as it was");
    EXPECT_EQ(QDir(onHost("/shop")).entryList({"*4321.dat*"}, QDir::Files | QDir::Hidden), QStringList({"4321.dat"}));
}

// A step on the host that fails ends the build, told in the box of a failed build with the host's
// words, which the log holds too, and nothing is uploaded after it into any folder: a change into
// the link folder answered "421" (the host closing the connection, then greeting the next one "too
// many", or answering that change so every time), and a host that keeps half of each upload
// (answered 226; asked SIZE, it names what it holds).
TEST_F(PlumacraftBuildTest, AFailedStepOnTheHostEndsTheBuildWithTheHostsWords) {
    const QString closing = "421 Service not available, closing control connection.";
    const QString tooMany = "421 Too many connections. Service temporarily unavailable.";
    const qsizetype style = page("BODY { Color: Red }").size();
    const QString counts = QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(style / 2).arg(style);
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString stage;
        QString reason;    // the box's last line
        QString logged;    // the log's line before ">建站失败"
        QStringList there; // what the host holds of the site afterwards, by name
    };
    const Case cases[] = {
        {"the next connection is greeted too many",
         {.maxConnections = 1, .closeOn = "CWD /shop/link", .countClosedFor = 1}, "上传网站页面", "服务器回答：" + tooMany,
         "SetDirectory Extd Err: 421 " + tooMany.mid(4), {"conn.asp", "database", "style.css"}},
        {"every change into the folder is answered so", {.closeOn = "CWD /shop/link"}, "上传网站页面",
         "服务器回答：" + closing, "SetDirectory Extd Err: 421 " + closing.mid(4), {"conn.asp", "database", "style.css"}},
        {"the host keeps half of each upload", {.keepsHalf = true}, "上传样式单", counts, "FtpPutFile " + counts, {}},
    };
    service.replyTable("/view/link.htm", {{"about"}});
    service.replyTable("/view/tefa.htm", {{"shop"}});
    service.reply("/view/link/about.htm", "About");
    service.reply("/view/tefa/shop.htm", "Shop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        server.setMode({});
        QDir(onHost("/shop")).removeRecursively();
        QDir(server.root()).mkpath("shop");
        for (const char* key : {"AutoREG", "DEFAULT", "CSS", "HTML"}) Settings::DeleteSetting("u100", key);
        DialogScript::reset();
        frmPlumacraft* w = toStepSix(true);
        server.setMode(c.mode);
        DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"建站失败\n阶段：" + c.stage + "\n" + c.reason}));
        const QStringList lines = log(w);
        EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({c.logged, ">建站失败"}));
        // What went up before the failure, and nothing after it, in no folder.
        QStringList there;
        for (const QString& name : hostFiles("/shop")) there << (name.endsWith(".dat") ? "database" : name);
        there.sort();
        EXPECT_EQ(there, c.there);
        EXPECT_TRUE(hostFiles("/shop/link").isEmpty()) << hostFiles("/shop/link").join(' ').toStdString();
        for (const char* key : {"HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "") << key;
        EXPECT_FALSE(w->ActiveSession);
    }
}

TEST_F(PlumacraftBuildTest, AClosingAskedDuringABuildIsAnsweredByTheBuildsBoxAndNothingElse) {
    const auto ways = waysToClose<frmPlumacraft>(
        main, "the window's 退出", {CloseBy::WindowSystem, CloseBy::ProgramsExit, CloseBy::OwnExit});
    ASSERT_FALSE(ways.empty());
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        WindowRegistry::unloadAll();
        service.clearRequests();
        frmPlumacraft* w = toStepSix(false);
        QPointer<frmPlumacraft> guard(w);
        service.hold("/view/static.asp");
        service.whenHeld("/view/static.asp", [&] {
            // While the home page is fetched; the page comes once the close has reached the
            // program and the wait has gone on for a while.
            closeDuringWait(way, w, 5, [&] { service.release("/view/static.asp"); });
        });
        RecordedBoxes boxes; // each box's text, and whether the build ran meanwhile
        recordBoxes(boxes, [&] { return w->Building; });
        build(w);
        // The close was handled within this case.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }));
        DialogScript::install();
        // One box, during the build; nothing else.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭");
        EXPECT_TRUE(boxes[0].second);
        // The build went on to its end.
        EXPECT_EQ(log(w).last(), EndLine);
        EXPECT_TRUE(QFile::exists(onHost("/shop/qylk.htm")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(guard.isNull());
        EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
        EXPECT_TRUE(main->isVisible());
    }
}

// A close asked while a picture the build fetches is waited for, a picture the service then
// refuses: the build's box comes first, while the build runs, then the box of its failure.
TEST_F(PlumacraftBuildTest, AClosingAskedDuringAFailingPictureIsAnsweredByTheBuildsBoxBeforeItsOutcome) {
    const auto ways = waysToClose<frmPlumacraft>(
        main, "the window's 退出", {CloseBy::WindowSystem, CloseBy::ProgramsExit, CloseBy::OwnExit});
    ASSERT_FALSE(ways.empty());
    service.replyTable("/view/link.htm", {});
    service.replyTable("/view/tefa.htm", {});
    service.replyTable("/view/images.htm", {{"Pic.GIF"}});
    service.replyWithStatus("/view/view/Pic.GIF", 503, "busy");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        WindowRegistry::unloadAll();
        service.releaseAll();
        frmPlumacraft* w = toStepSix(true);
        QPointer<frmPlumacraft> guard(w);
        goTo(w, 5);
        for (QCheckBox* box : {w->CheckDB, w->CheckDefault, w->CheckCSS}) setTicked(box, false);
        setTicked(w->CheckHTML, true);
        goTo(w, 6);
        service.hold("/view/view/Pic.GIF");
        service.whenHeld("/view/view/Pic.GIF", [&] {
            closeDuringWait(way, w, 5, [&] { service.release("/view/view/Pic.GIF"); });
        });
        RecordedBoxes boxes; // each box's text, and whether the build ran meanwhile
        recordBoxes(boxes, [&] { return guard && guard->Building; });
        build(w);
        // The boxes are counted below, with what they said.
        (void)QTest::qWaitFor([&] { return boxes.size() >= 2; });
        DialogScript::install();
        service.releaseAll();
        const QStringList texts = textsOf(boxes);
        ASSERT_EQ(boxes.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(boxes[0].first, "正在建站，请在建站结束后再关闭");
        EXPECT_TRUE(boxes[0].second);
        EXPECT_TRUE(boxes[1].first.startsWith("连接失败\n")) << boxes[1].first.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(guard.isNull());
        EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(PlumacraftBuildTest, PicturesAndPagesGoUpUnderTheNamesThePagesUse) {
    const QString logo = QDir(folder.path()).filePath("LOGO.JPG");
    const QString banner = QDir(folder.path()).filePath("Banner.Gif");
    writeAll(logo, binaryContent(1));
    writeAll(banner, binaryContent(2));
    service.replyTable("/view/link.htm", {{"About"}});
    service.replyTable("/view/tefa.htm", {{"Shop"}});
    service.replyTable("/view/images.htm", {{"Pic.GIF"}});
    service.reply("/view/link/About.htm", "<A HREF=\"Shop.asp\"><IMG SRC=\"Pic.GIF\"></A>");
    service.reply("/view/tefa/Shop.htm", "Shop");
    service.replyBytes("/view/view/Pic.GIF", PictureBytes::gif(4));
    frmPlumacraft* w = toStepSix(true);
    goTo(w, 1);
    w->TxtLOGO->setText(logo);
    w->TxtLOGO->setProperty("Tag", "LOGO.JPG");
    w->TxtBANNER->setText(banner);
    w->TxtBANNER->setProperty("Tag", "Banner.Gif");
    goTo(w, 6);
    build(w);
    ASSERT_EQ(log(w).last(), EndLine);
    // Each under the lower-cased name the pages give it.
    EXPECT_EQ(hostFile("/shop/logo.jpg"), binaryContent(1));
    EXPECT_EQ(hostFile("/shop/banner.gif"), binaryContent(2));
    EXPECT_EQ(hostFile("/shop/pic.gif"), PictureBytes::gif(4));
    EXPECT_EQ(hostFile("/shop/link/about.asp"), page("<A HREF=\"Shop.asp\"><IMG SRC=\"Pic.GIF\"></A>"));
    EXPECT_EQ(hostFile("/shop/shop.asp"), page("Shop"));
    for (const QString& name : hostFiles("/shop") + hostFiles("/shop/link"))
        EXPECT_EQ(name, name.toLower()) << name.toStdString();
    // The local files keep their names, and the generators are sent the names as chosen.
    EXPECT_EQ(readAll(logo), binaryContent(1));
    EXPECT_EQ(service.requestsTo("/view/default.asp").value(0).value("stlogo"), "LOGO.JPG");
}

// The older wizard, opened while u100 was logged in, builds u100's dynamic site to its end
// although u200 logs in during the build (let in at a line of the log, before the database's
// stage): the database goes up under a name of u100's, the connection page is asked for u100
// naming that file, and the flags written are u100's; u200's own database name and flags stay as
// they were.
TEST_F(PlumacraftBuildTest, ALoginDuringTheBuildLeavesTheNameAndFlagsToTheEnterpriseItWasOpenedFor) {
    Settings::SaveSetting("u200", "AutoREG", "99999");
    frmPlumacraft* w = toStepSix(true);
    ASSERT_TRUE(w->CheckDB->isChecked());
    bool loggedIn = false;
    QObject::connect(w->txtResults, &QPlainTextEdit::textChanged, w, [&] {
        if (loggedIn || !w->txtResults->toPlainText().contains(">样式单上传完毕")) return;
        loggedIn = true;
        QTimer::singleShot(0, w, [this] {
            App::Login.QiyeId = 200;
            App::Login.UserNo = QStringLiteral("u200");
            main->MakeSetting();
        });
    });
    build(w);
    ASSERT_TRUE(loggedIn);
    ASSERT_EQ(App::Login.UserNo, "u200");
    EXPECT_EQ(log(w).last(), EndLine);
    const QString name = flag("AutoREG");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_NE(name, "99999");
    EXPECT_EQ(hostFile("/shop/" + name + ".dat"), "the site database");
    EXPECT_EQ(QDir(onHost("/shop")).entryList({"*.dat"}, QDir::Files), QStringList({name + ".dat"}));
    for (const char* key : {"CSS", "HTML", "DEFAULT"}) EXPECT_EQ(flag(key), "1") << key;
    EXPECT_EQ(Settings::GetSetting("u200", "AutoREG"), "99999");
    for (const char* key : {"CSS", "HTML", "DEFAULT"}) EXPECT_EQ(Settings::GetSetting("u200", key), "") << key;
    const auto conn = service.requestsTo("/view/conn.asp");
    ASSERT_EQ(conn.size(), 1);
    EXPECT_EQ(conn[0].value("stuserno"), "u100");
    EXPECT_EQ(conn[0].value("stdatabase"), "/shop/" + name + ".dat");
}

// After a login as another enterprise since the window opened, 建站 builds nothing and says why,
// as the editors do: no session, no flag, no log.
TEST_F(PlumacraftBuildTest, AfterAnotherLoginTheBuildIsRefused) {
    frmPlumacraft* w = toStepSix(true);
    App::Login.QiyeId = 200;
    App::Login.UserNo = QStringLiteral("u200");
    main->MakeSetting();
    const QStringList before = server.receivedFiles();
    DialogScript::expect(Dialogs::Ok);
    build(w);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({QStringLiteral("登录已经改变！请关闭本窗口后重新打开！")}));
    EXPECT_TRUE(w->txtResults->toPlainText().isEmpty());
    EXPECT_EQ(server.receivedFiles(), before);
    for (const QString& user : {QStringLiteral("u100"), QStringLiteral("u200")})
        for (const char* key : {"AutoREG", "CSS", "HTML", "DEFAULT"})
            EXPECT_EQ(Settings::GetSetting(user, QString::fromLatin1(key)), "") << key;
}

// The older wizard's routines go through the same session: on a host that renames nothing, a
// database upload cut once is sent again and the build ends whole; cut every time, the log and the
// box name the database on the host as cut, and the next build as what puts it right.
// A first site database (no name stored yet) cut on a host that renames and deletes nothing: the
// box names the cut file as one that may go, since the next build chooses the database's name
// anew, keeps the temporary copy as the new file's only copy, and no name is stored. (The
// connection file went in whole; its temporary copy is the one the host would not delete.)
TEST_F(PlumacraftBuildTest, OnAHostThatRenamesAndDeletesNothingACutFirstDatabaseIsNamedAsAFileThatMayGo) {
    QByteArray database;
    while (database.size() < 256 * 1024) database += binaryContent(int(database.size()));
    writeAll(AppPaths::SiteDatabase(), database);
    setFlag("AutoREG", "");
    frmPlumacraft* w = load();
    replaceText(w->txtUserName, FtpServerFixture::user());
    replaceText(w->txtPassword, FtpServerFixture::password());
    setTicked(w->checkSTATIC, true);
    goTo(w, 5);
    setTicked(w->CheckDB, true); // no warning: no database was uploaded before
    for (QCheckBox* box : {w->CheckHTML, w->CheckDefault, w->CheckCSS}) setTicked(box, false);
    goTo(w, 6);
    DialogScript::reset();
    server.setMode({.dropAfter = 64 * 1024, .renames = false, .deletes = false, .cutOnly = "[0-9]*.dat"});
    DialogScript::expect(Dialogs::Ok);
    build(w);
    server.setMode({});
    // The database's name on the host, as the build chose it.
    const QStringList named = QDir(onHost("/shop")).entryList({"~upload.*.dat"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(named.size(), 1);
    const QString name = named[0].mid(QString::fromLatin1(FtpSession::UploadPrefix).size());
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"建站失败\n阶段：上传数据\n与主机的连接中断\n主机上的 /shop/" + name +
                           " 已不完整（上传中断）；下次建站将使用新的文件名，该文件可以删除\n"
                           "主机上留有未能删除的文件：\n/shop/~upload.conn.asp（新文件的副本）\n"
                           "主机上留有以下文件，请勿删除：\n/shop/" +
                           named[0] + "（新文件）"}))
        << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(log(w).last(), ">建站失败");
    EXPECT_EQ(flag("AutoREG"), "");
}

TEST_F(PlumacraftBuildTest, OnAHostThatRenamesNothingACutDatabaseIsSentAgainOrNamedAsCut) {
    QByteArray database;
    while (database.size() < 256 * 1024) database += binaryContent(int(database.size()));
    const QString cut = "主机上的 /shop/4321.dat 已不完整（上传中断）；完整的文件在本机，再次建站即可修复";
    for (const bool everyTime : {false, true}) {
        SCOPED_TRACE(everyTime ? "cut every time" : "cut once");
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        writeAll(AppPaths::SiteDatabase(), database);
        setFlag("AutoREG", "4321");
        writeAll(onHost("/shop/4321.dat"), "the site's database as it was");
        frmPlumacraft* w = toStepSixWithTheDatabaseOnly();
        DialogScript::reset();
        server.setMode({.dropAfter = 64 * 1024, .renames = false, .cutOnly = "4321.dat", .cutAt = everyTime ? 0 : 1});
        if (everyTime) DialogScript::expect(Dialogs::Ok);
        build(w);
        server.setMode({});
        EXPECT_EQ(hostFiles("/shop"), QStringList({"4321.dat", "conn.asp"}));
        if (!everyTime) {
            EXPECT_EQ(log(w).last(), EndLine);
            EXPECT_EQ(hostFile("/shop/4321.dat"), database);
            EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"建站失败\n阶段：上传数据\n与主机的连接中断\n" + cut}));
        EXPECT_EQ(log(w).mid(log(w).size() - 2), QStringList({cut, ">建站失败"}));
        const QByteArray held = hostFile("/shop/4321.dat");
        EXPECT_LT(held.size(), database.size());
        EXPECT_EQ(held, database.left(held.size()));
    }
}
