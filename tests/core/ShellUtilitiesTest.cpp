#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "platform/Gbk.h"
#include "platform/Modal.h"
#include "platform/QtMessages.h"
#include "platform/Shell.h"
#include "platform/TrayIcon.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "ModalScript.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

namespace {
class ShellUtilitiesTest : public ScriptedTest {
protected:
    void SetUp() override {
        TrayIcon::shared().reset();
        Shell::setOpener([this](const QUrl& url) {
            opened << url.toString();
            return opens;
        });
    }
    void TearDown() override {
        Shell::setOpener({});
        TrayIcon::shared().reset();
        ScriptedTest::TearDown();
    }
    QStringList opened;
    bool opens = true; // what the desktop's opener answers
    QTemporaryDir folder;
    // A help file that is there.
    QString helpFile() {
        const QString path = QDir(folder.path()).filePath("help.chm");
        if (!QFile::exists(path)) writeAll(path, "help");
        return path;
    }
};
} // namespace

TEST_F(ShellUtilitiesTest, ShellOpenOpensOnlyWebAddresses) {
    struct Case {
        QString target;
        QString opened; // empty: ignored
    };
    const Case cases[] = {
        {"http://host/shop/index.htm", "http://host/shop/index.htm"},
        {"https://host/a?b=1", "https://host/a?b=1"},
        {"HTTP://Host/x", "http://host/x"},
        {"http://host/商品/1.htm", "http://host/商品/1.htm"},
        {"ftp://host/file", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"/usr/bin/xterm", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"http://", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        opened.clear();
        ShellOpen(nullptr, c.target);
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

TEST_F(ShellUtilitiesTest, ShellOpenFileOpensTheNamedFile) {
    ShellOpenFile(nullptr, helpFile());
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(helpFile()).toString()});
}

TEST_F(ShellUtilitiesTest, AMissingFileIsToldWithoutAskingTheDesktop) {
    // The desktop's opener starts its helper whether or not the file is there: the missing file
    // is told before it is asked.
    const QString missing = QDir(folder.path()).filePath("help.chm");
    DialogScript::expect(Dialogs::Ok);
    ShellOpenFile(nullptr, missing);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"无法打开文件“" + QDir::toNativeSeparators(missing) + "”！"});
}

TEST_F(ShellUtilitiesTest, WhatTheDesktopCannotOpenIsNamedInABox) {
    opens = false;
    struct Case {
        QString target;
        bool file;
        QString text; // the box; empty: none (the target is not opened at all)
    };
    const Case cases[] = {
        {"http://host/shop/index.htm", false, "无法打开网址“http://host/shop/index.htm”！"},
        // An account and password in the address are never shown.
        {"http://shop:Secret77@host/a.htm?id=3", false, "无法打开网址“http://host/a.htm?id=3”！"},
        {"https://user@host:8080/", false, "无法打开网址“https://host:8080/”！"},
        {"ftp://host/file", false, ""},
        {helpFile(), true, "无法打开文件“" + QDir::toNativeSeparators(helpFile()) + "”！"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        DialogScript::reset();
        if (!c.text.isEmpty()) DialogScript::expect(Dialogs::Ok);
        if (c.file)
            ShellOpenFile(nullptr, c.target);
        else
            ShellOpen(nullptr, c.target);
        EXPECT_EQ(DialogScript::shownTexts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        for (const Dialogs::Box& box : DialogScript::shown()) EXPECT_EQ(box.style, Dialogs::OkOnly);
    }
    // An opener that succeeds says nothing.
    opens = true;
    DialogScript::reset();
    ShellOpen(nullptr, "http://host/");
    ShellOpenFile(nullptr, helpFile());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

namespace {
// Everything written to the error output (file descriptor 2) while it lives, Qt's messages
// included.
class ErrorOutput {
public:
    ErrorOutput() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~ErrorOutput() { restore(); }
    QString text() {
        restore();
        QFile read(file_.fileName());
        read.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(read.readAll());
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};
} // namespace

// An address that no browser opens: the box names it without its account, and what Qt writes
// to the error output about it carries neither the account nor the password.
TEST_F(ShellUtilitiesTest, AFailedOpenWritesNoAccountToTheErrorOutput) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "the desktop's own opener would start a browser";
    Shell::setOpener({}); // the desktop's, which has no browser here
    struct Case {
        QString address, shown, password;
    };
    const Case cases[] = {
        {"http://shop:Secret77@host.invalid/a.htm?id=3", "http://host.invalid/a.htm?id=3", "Secret77"},
        // Qt writes an apostrophe of the password as it is, inside its own quotes.
        {"http://shop:it's77@host.invalid", "http://host.invalid", "it's77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        DialogScript::reset();
        ErrorOutput output;
        DialogScript::expect(Dialogs::Ok);
        ShellOpen(nullptr, c.address);
        const QString written = output.text();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{"无法打开网址“" + c.shown + "”！"});
        // Qt did tell, with the address (the rest of it).
        EXPECT_TRUE(written.contains(c.shown)) << written.toStdString();
        EXPECT_FALSE(written.contains(c.password)) << written.toStdString();
        EXPECT_FALSE(written.contains("shop:")) << written.toStdString();
    }
}

// Every message to the error output loses the accounts of its addresses, the rest as it was.
TEST(QtMessages, MessagesGoOutWithoutTheAccountsOfAddresses) {
    struct Case {
        QString message;
        QString written;
    };
    const Case cases[] = {
        {"Unable to detect a web browser to launch 'http://user:password@host/shop/'",
         "Unable to detect a web browser to launch 'http://host/shop/'"},
        {"open https://u@host:8080?x=1 and ftp://a:b@ftp.host", "open https://host:8080?x=1 and ftp://ftp.host"},
        {"a password with blanks and signs: http://u:p a%40s s@host/#top", "a password with blanks and signs: http://host/#top"},
        {"\"http://u:p@host\"", "\"http://host\""},
        // An apostrophe in a password stays as typed in an address Qt writes out.
        {"launch 'http://shop:it's@host/a.htm'", "launch 'http://host/a.htm'"},
        {"launch 'http://u:p@host'", "launch 'http://host'"},
        {"http://u:p@[::1]:8080/", "http://[::1]:8080/"},
        {"no account: http://host/a@b", "no account: http://host/a@b"},
        {"mail to user@host.example, no address", "mail to user@host.example, no address"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(QtMessages::withoutAccounts(c.message), c.written);
        // As the program writes them, through Qt's messages.
        ErrorOutput output;
        qWarning("%s", qPrintable(c.message));
        const QString written = output.text();
        EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
        if (c.written != c.message) {
            EXPECT_FALSE(written.contains(c.message)) << written.toStdString();
        }
    }
}

// A very long message with a great many addresses: every account is left out, and the rest of
// the text stays as it was.
TEST(QtMessages, AVeryLongMessageLosesEveryAccountOnce) {
    QString message;
    QString written;
    for (int i = 0; i < 200000; ++i) {
        const QString n = QString::number(i);
        message += QStringLiteral("http://u%1:p'%1@h%1/ and ").arg(n);
        written += QStringLiteral("http://h%1/ and ").arg(n);
    }
    message += QString(100000, QLatin1Char('x'));
    written += QString(100000, QLatin1Char('x'));
    EXPECT_TRUE(QtMessages::withoutAccounts(message) == written);
    // Without an account anywhere, the text comes back as it was.
    EXPECT_TRUE(QtMessages::withoutAccounts(written) == written);
}

TEST_F(ShellUtilitiesTest, NoDialUpEntryAndShowMessageShowsNothing) {
    EXPECT_EQ(DefaultDialEntry(), QString());
    ShowMessage("错误 - 1", 16, "进销存服务器启动错误");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(ShellUtilitiesTest, TrayAddWaitingAndRemove) {
    TrayIcon& tray = TrayIcon::shared();
    EXPECT_FALSE(tray.isAdded());
    TrayAdd();
    EXPECT_TRUE(tray.isAdded());
    EXPECT_EQ(tray.picture(), TrayIcon::Normal);
    EXPECT_EQ(tray.tip(), "初始化");

    App::Login.QiyeName = QStringLiteral("禾木商行");
    TrayWaiting();
    EXPECT_EQ(tray.picture(), TrayIcon::Waiting);
    EXPECT_EQ(tray.tip(), "正在等待：禾木商行");

    TrayRemove();
    EXPECT_FALSE(tray.isAdded());
    // A removed icon is not changed any more.
    TrayWaiting();
    EXPECT_FALSE(tray.isAdded());
}

TEST_F(ShellUtilitiesTest, WaitingTipIsCutAtACharacterBoundaryWithin63GbkBytes) {
    const QString prefix = QStringLiteral("正在等待："); // 10 bytes
    struct Case {
        QString name;
        QString expectedName; // what stays of the name in the tip
    };
    const Case cases[] = {
        {"", ""},
        {QString(53, u'a'), QString(53, u'a')},                                       // 63 bytes: fits
        {QString(54, u'a'), QString(53, u'a')},                                       // 64 bytes: one too many
        {QString(30, u'中'), QString(26, u'中')},                                      // 62 bytes, the 27th would make 64
        {"a" + QString(30, u'中'), "a" + QString(26, u'中')},                          // 63 bytes
        {"ab" + QString(30, u'中'), "ab" + QString(25, u'中')},                        // 62 bytes, not half a character
        {QString(26, u'中') + "x" + QString(5, u'中'), QString(26, u'中') + "x"},      // 63 bytes
        {QString(26, u'中') + QString::fromUtf8("😀"), QString(26, u'中') + QString::fromUtf8("😀")}, // "?" is one byte
    };
    TrayAdd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        App::Login.QiyeName = c.name;
        TrayWaiting();
        EXPECT_EQ(TrayIcon::shared().tip(), prefix + c.expectedName);
        EXPECT_LE(Gbk::fromUnicode(TrayIcon::shared().tip()).size(), 63);
    }
}

TEST_F(ShellUtilitiesTest, TrayReturnsToNormalWhenTheModalPickerCloses) {
    TrayIcon& tray = TrayIcon::shared();
    TrayAdd();
    QSignalSpy presses(&tray, &TrayIcon::leftButtonPressed);
    App::Login.QiyeName = QStringLiteral("禾木商行");
    QDialog picker;
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        TrayWaiting();
        TrayIcon::Picture during = TrayIcon::Normal;
        ModalScript::expect([&](QDialog* d) {
            during = tray.picture();
            d->done(answer);
        });
        EXPECT_EQ(Modal::exec(&picker), answer);
        EXPECT_EQ(during, TrayIcon::Waiting);
        EXPECT_EQ(tray.picture(), TrayIcon::Normal);
        EXPECT_EQ(tray.tip(), "初始化");
    }
    // The icon's presses still reach the program.
    tray.pressLeftButton();
    EXPECT_EQ(presses.size(), 1);
}
