#include "FileBytes.h"
#include "PictureBytes.h"
#include "WebWizardFixture.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "platform/FtpSession.h"
#include "platform/Gbk.h"
#include "platform/WidgetDialogs.h"
#include "site/FrmSave.h"

#include "FtpServerFixture.h"
#include "QtFileDialogDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

#include <functional>

namespace {

// Bytes of every value, `size` of them, different for every seed.
QByteArray binaryContent(qsizetype size, int seed) {
    QByteArray bytes;
    bytes.reserve(size);
    for (qsizetype b = 0; b < size; ++b) bytes.append(char((b * 7 + b / 251 + seed) & 0xFF));
    return bytes;
}

// A page as the build sends it: in lower case, ended by CR LF.
QByteArray page(const QByteArray& text) { return text.toLower() + "\r\n"; }

// A whole site build as a new user makes it, from the wizard's first step to the host, against a
// real FTP server and the stand-in central service; then the backup window on the same host.
class SiteEndToEndTest : public WebWizardTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        WebWizardTest::SetUp();
        App::Login.UserNo = QStringLiteral("u100");
        save("FtpServer", server.host());
        save("FtpFolder", "/shop");
        logoPath = QDir(folder.path()).filePath("logo.gif");
        bannerPath = QDir(folder.path()).filePath("横幅.jpg");
        writeAll(logoPath, binaryContent(3000, 1));
        writeAll(bannerPath, binaryContent(5000, 2));
        service.reply("/view/view/blue.htm", "BODY { Color: Red }");
    }
    void TearDown() override {
        App::Login.UserNo.clear();
        WebWizardTest::TearDown();
    }

    // Steps 0 to 6 as the user walks them: the account and the kind of site, the pictures
    // through the file dialog, the list fields and page size, the first style; then the build.
    FrmWebWizard* buildSite(bool staticSite, const std::function<void()>& onStepSix = {}) {
        FrmWebWizard* w = open();
        goTo(w, 1);
        replaceText(w->txtUserName, FtpServerFixture::user());
        replaceText(w->txtPassword, FtpServerFixture::password());
        click(w->OptionSTATIC[staticSite ? 1 : 0]);
        if (staticSite) click(w->CheckST);
        goTo(w, 3);
        DialogScript::expectFile(logoPath);
        click(w->Command1);
        DialogScript::expectFile(bannerPath);
        click(w->Command3);
        goTo(w, 4);
        replaceText(w->TextPage, "12");
        goTo(w, 6);
        if (onStepSix) onStepSix();
        next(w);
        EXPECT_EQ(w->CurrentStep, 7);
        EXPECT_EQ(w->txtResults->toPlainText().split('\n').last(), ">建站完成");
        EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
        return w;
    }

    // Every file on the host, by its path there.
    QMap<QString, QByteArray> hostTree() const {
        QMap<QString, QByteArray> files;
        const QDir root(server.root());
        QDirIterator it(server.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert("/" + root.relativeFilePath(path), readAll(path));
        }
        return files;
    }
    static void expectSameTree(const QMap<QString, QByteArray>& actual, const QMap<QString, QByteArray>& expected) {
        EXPECT_EQ(actual.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_TRUE(actual.value(it.key()) == it.value()) << it.key().toStdString();
    }

    FtpServerFixture server;
    QString logoPath, bannerPath;
};

} // namespace

TEST_F(SiteEndToEndTest, AStaticSiteIsOnTheHostAsSent) {
    service.reply("/view/static.asp", "<html>Home 首页</html>");
    for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
        service.replyWhen("/view/static.asp", "sthtml", key, QStringLiteral("<html>List %1</html>").arg(key));
    service.reply("/view/script.asp", "Script Text");
    buildSite(true);

    QMap<QString, QByteArray> expected = {
        {"/shop/logo.gif", binaryContent(3000, 1)},
        {"/shop/横幅.jpg", binaryContent(5000, 2)},
        {"/shop/style.css", page("BODY { Color: Red }")},
        // Stored in GBK, as the site's pages are.
        {"/shop/index.htm", Gbk::fromUnicode(QStringLiteral("<html>home 首页</html>\r\n"))},
    };
    for (const char* key : {"ptlk", "svlk", "uslk", "dilk", "qylk"})
        expected.insert(QStringLiteral("/shop/%1.htm").arg(key), page(QStringLiteral("<html>List %1</html>").arg(key).toLatin1()));
    expectSameTree(hostTree(), expected);
    EXPECT_TRUE(QDir(server.localPath("/shop/link")).exists());
    EXPECT_EQ(readAll(AppPaths::ScriptFile()), page("Script Text"));
}

TEST_F(SiteEndToEndTest, ADynamicSiteIsOnTheHostAsSentAndItsDatabaseGoesIntoANewBackupAndBack) {
    service.replyTable("/view/link.asp", {{"about"}, {"news"}});
    service.replyTable("/view/tefa.asp", {{"shop"}, {"list"}});
    service.replyTable("/view/images.asp", {{"pic.gif"}, {"bg.jpg"}});
    service.reply("/view/link/about.htm", "About <%=rs(\"name\")%>");
    service.reply("/view/link/news.htm", "News");
    service.reply("/view/tefa/shop.htm", "Shop");
    service.reply("/view/tefa/list.htm", "List\r\nof goods");
    service.replyBytes("/view/view/pic.gif", PictureBytes::gif(4, 70000));
    service.replyBytes("/view/view/bg.jpg", PictureBytes::jpeg(5, 24));
    service.reply("/view/conn.asp", "<% Conn %>");
    service.reply("/view/defaulta.asp", "<html>Default</html>");
    // A site database of the size the program sends, once the registration has written its row.
    const QByteArray database = binaryContent(1400 * 1024, 6);
    buildSite(false, [&] { writeAll(AppPaths::SiteDatabase(), database); });

    const QString name = Settings::GetSetting("u100", "AutoREG");
    ASSERT_FALSE(name.isEmpty());
    const QMap<QString, QByteArray> expected = {
        {"/shop/logo.gif", binaryContent(3000, 1)},
        {"/shop/横幅.jpg", binaryContent(5000, 2)},
        {"/shop/style.css", page("BODY { Color: Red }")},
        {"/shop/" + name + ".dat", database},
        {"/shop/link/about.asp", page("About <%=rs(\"name\")%>")},
        {"/shop/link/news.asp", page("News")},
        {"/shop/shop.asp", page("Shop")},
        {"/shop/list.asp", page("List\rof goods")},
        {"/shop/pic.gif", PictureBytes::gif(4, 70000)},
        {"/shop/bg.jpg", PictureBytes::jpeg(5, 24)},
        {"/shop/conn.asp", page("<% Conn %>")},
        {"/shop/default.asp", page("<html>Default</html>")},
    };
    expectSameTree(hostTree(), expected);
    EXPECT_EQ(service.requestsTo("/view/conn.asp").value(0).value("stpagesize"), "12");

    // The backup window on the same host: the account name the wizard stored, the password typed.
    Dialogs::setFilePresenter(WidgetDialogs::fileDialog);
    const auto scripted = qScopeGuard([] { DialogScript::install(); });
    QtFileDialogDriver user;
    FrmSave* backup = WindowRegistry::load<FrmSave>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(backup)));
    EXPECT_EQ(backup->txtUserName->text(), FtpServerFixture::user());
    replaceText(backup->txtPassword, FtpServerFixture::password());

    // Into a new file, named in Qt's own dialog.
    const QString path = QDir(folder.path()).filePath("网站备份.bak");
    ASSERT_FALSE(QFile::exists(path));
    user.answer(path);
    DialogScript::expect(Dialogs::Ok);
    click(backup->cmdNav[2]);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据备份完毕"}));
    EXPECT_TRUE(readAll(path) == database);

    // The site's database changes on the host; the restore puts the backup back.
    writeAll(server.localPath("/shop/" + name + ".dat"), "entered on the site since");
    user.answer(path);
    DialogScript::expect(Dialogs::Yes);
    DialogScript::expect(Dialogs::Ok);
    click(backup->cmdNav[3]);
    EXPECT_EQ(DialogScript::shownTexts().mid(1), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", "数据恢复完毕"}));
    EXPECT_TRUE(user.dialogBoxes().isEmpty()) << user.dialogBoxes().join(' ').toStdString();
    expectSameTree(hostTree(), expected);
}
