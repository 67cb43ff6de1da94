#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "../core/MainWindowFixture.h"

#include "core/AppPaths.h"
#include "core/WindowRegistry.h"
#include "core/net/GetFtp.h"
#include "platform/FtpSession.h"
#include "platform/WidgetDialogs.h"
#include "site/FrmSave.h"

#include "EventTurns.h"
#include "FtpServerFixture.h"
#include "QtFileDialogDriver.h"
#include "UserInput.h"
#include "WaysToClose.h"
#include "WindowSystemInput.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Turns of the event loop that make many (a wait turns every few milliseconds), and some.
constexpr int ManyTurns = 20;
constexpr int SomeTurns = 5;

// The backup window in a main window, against a real FTP server whose "/shop" folder holds the
// site database of user "u100", uploaded as "12345.dat".
class BackupWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        MainWindowTest::SetUp();
        App::Login.UserNo = QStringLiteral("u100");
        save("FtpServer", server.host());
        save("FtpFolder", "/shop");
        Settings::SaveSetting("u100", "AutoREG", "12345");
        ASSERT_TRUE(QDir().mkpath(server.localPath("/shop")));
        writeAll(server.localPath("/shop/12345.dat"), onHost);
        main = &newWindow();
        main->MakeSetting();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        Settings::setSaveObserver({});
        App::resetState();
        MainWindowTest::TearDown();
    }

    // The window with the account typed.
    FrmSave* open(const QString& user = FtpServerFixture::user(), const QString& password = FtpServerFixture::password()) {
        FrmSave* w = WindowRegistry::load<FrmSave>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        setText(w->txtUserName, user);
        setText(w->txtPassword, password);
        return w;
    }
    static void setText(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    QString local(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QByteArray hostFile() const { return readAll(server.localPath("/shop/12345.dat")); }

    FtpServerFixture server;
    MDIFrmMAIN* main = nullptr;
    const QByteArray onHost = QByteArray("site database\r\n\0\x01\xFF", 18);
};

} // namespace

TEST_F(BackupWindowTest, LoadsWithTheAccountFrameInFrontAndTheStoredSettings) {
    save("FtpUser", "shopper");
    save("Static", "1");
    save("AccessType", "2");
    save("HttpProxyIP", "10.0.0.1");
    save("FtpProxyPORT", "2121");
    FrmSave* w = WindowRegistry::load<FrmSave>();
    EXPECT_EQ(w->windowTitle(), "数据备份和恢复");
    EXPECT_EQ(w->size(), QSize(488, 315)); // 7320 x 4725 twips
    EXPECT_TRUE(w->FraStep[1]->isVisible());
    EXPECT_FALSE(w->FraStep[8]->isVisible());
    EXPECT_EQ(w->txtHost->text(), server.host());
    EXPECT_FALSE(w->txtHost->isEnabled());
    EXPECT_EQ(w->txtUserName->text(), "shopper");
    EXPECT_EQ(w->txtPassword->text(), "");
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->OptionSTATIC[1]->isChecked());
    EXPECT_TRUE(w->OptionAccessTYPE[2]->isChecked());
    EXPECT_EQ(w->TextHttpProxyIP->text(), "10.0.0.1");
    EXPECT_EQ(w->TextHttpProxyPORT->text(), "80");
    EXPECT_EQ(w->TextFtpProxyIP->text(), "");
    EXPECT_EQ(w->TextFtpProxyPORT->text(), "2121");
    EXPECT_TRUE(w->chkPassive->isChecked());
    EXPECT_TRUE(w->optBin->isChecked());
    EXPECT_EQ(w->TransferType, GetFtp::FTP_TRANSFER_TYPE_BINARY);
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_TRUE(w->lblStep[0]->text().contains(App::DemoHost));
    const std::pair<QPushButton*, QString> buttons[] = {
        {w->Command8, "连接设置"}, {w->cmdNav[2], "备份(&B)"}, {w->cmdNav[3], "恢复(&R)"}, {w->cmdNav[1], "退出"}};
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(button->size(), QSize(74, 21)); // 1110 x 312 twips
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(w->cmdNav[1]->geometry().topLeft(), QPoint(403, 8)); // 6045, 120 twips
}

TEST_F(BackupWindowTest, ConnectionSettingsAreStoredInOrderWithoutMakeSetting) {
    FrmSave* w = open("shopper");
    click(w->Command8);
    EXPECT_TRUE(w->FraStep[8]->isVisible());
    click(w->OptionAccessTYPE[2]);
    setText(w->TextHttpProxyIP, "proxy.example");
    setText(w->TextHttpProxyPORT, "");
    setText(w->TextFtpProxyIP, "ftp.proxy");
    setText(w->TextFtpProxyPORT, "2121");
    QStringList writes;
    Settings::setSaveObserver([&](const QString& section, const QString& key, const QString& value) {
        writes << section + "/" + key + "=" + value;
    });
    HttpTransfer::shared().Proxy = "http=before:1";
    click(w->Command5);
    EXPECT_EQ(writes, QStringList({"config/FtpUser=shopper", "config/AccessType=2", "config/Static=0",
                                   "config/HttpProxyIP=proxy.example", "config/HttpProxyPORT=",
                                   "config/FtpProxyIP=ftp.proxy", "config/FtpProxyPORT=2121"}));
    EXPECT_EQ(App::Settings.AccessMode, 2);
    EXPECT_EQ(App::Settings.HttpProxy, "http=proxy.example:");
    EXPECT_EQ(App::Settings.FtpProxy, "ftp=ftp://ftp.proxy:2121");
    EXPECT_EQ(App::Settings.StaticSite, 0);
    // The HTTP control keeps its proxy until MakeSetting runs.
    EXPECT_EQ(HttpTransfer::shared().Proxy, "http=before:1");
    EXPECT_FALSE(w->FraStep[8]->isVisible());
    EXPECT_TRUE(w->FraStep[1]->isVisible());
    EXPECT_EQ(setting("FtpServer"), server.host());
}

TEST_F(BackupWindowTest, ABackupReplacesAnExistingLocalFile) {
    FrmSave* w = open();
    const QString path = local("old.bak");
    writeAll(path, "an older backup that is longer than the database");
    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdNav[2]);
    EXPECT_EQ(readAll(path), onHost);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据备份完毕"}));

    // The dialog: its title, the program's folder with today's name proposed, two filters.
    const QList<Dialogs::FileRequest> requests = DialogScript::fileRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, "确认文件的路径");
    EXPECT_EQ(requests[0].folder,
              QDir(AppPaths::ProgramFolder()).filePath(QDate::currentDate().toString("yyyy-MM-dd") + ".bak"));
    EXPECT_EQ(requests[0].filter, "备份文件 (*.bak);;所有 (*)");
    // The save dialog, which takes a new name, without asking before it names an existing file.
    EXPECT_TRUE(requests[0].save);
    EXPECT_FALSE(requests[0].askOverwrite);
}

TEST_F(BackupWindowTest, QtsOwnDialogTakesANewNameForABackupAndAnExistingFileOnlyForARestore) {
    // Qt's own file dialog; the boxes stay scripted.
    Dialogs::setFilePresenter(WidgetDialogs::fileDialog);
    const auto scripted = qScopeGuard([] { DialogScript::install(); });
    FrmSave* w = open();
    const QString path = local("新备份.bak");
    ASSERT_FALSE(QFile::exists(path));
    QtFileDialogDriver user;

    // A backup into a file that does not exist yet, then over it again: no question either time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) writeAll(path, "an older backup");
        user.answer(path);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[2]);
        EXPECT_EQ(DialogScript::shownTexts().value(round), "数据备份完毕");
        EXPECT_EQ(readAll(path), onHost);
    }
    EXPECT_TRUE(user.dialogBoxes().isEmpty()) << user.dialogBoxes().join(' ').toStdString();
    const QList<QtFileDialogDriver::Seen> dialogs = user.dialogs();
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].accept, QFileDialog::AcceptSave);
    EXPECT_EQ(dialogs[0].mode, QFileDialog::AnyFile);
    EXPECT_EQ(dialogs[0].proposed, QDate::currentDate().toString("yyyy-MM-dd") + ".bak");
    EXPECT_EQ(QDir(dialogs[0].directory), QDir(AppPaths::ProgramFolder()));

    // A restore names an existing file only: its dialog is the open dialog. Cancelled here.
    user.answer(QString());
    click(w->cmdNav[3]);
    ASSERT_EQ(user.dialogs().size(), 3);
    EXPECT_EQ(user.dialogs()[2].accept, QFileDialog::AcceptOpen);
    EXPECT_EQ(user.dialogs()[2].mode, QFileDialog::ExistingFile);
    EXPECT_EQ(DialogScript::shownTexts().size(), 2);
    EXPECT_EQ(hostFile(), onHost);
}

TEST_F(BackupWindowTest, ARestoreAfterYesReplacesTheHostFileAndNoChangesNothing) {
    FrmSave* w = open();
    const QString path = local("restore.bak");
    const QByteArray restored("restored \r\n\0 bytes", 18);
    writeAll(path, restored);

    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::No);
    click(w->cmdNav[3]);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？"}));
    EXPECT_EQ(DialogScript::shown().value(0).buttons(), Dialogs::YesNo);
    EXPECT_EQ(hostFile(), onHost);
    EXPECT_EQ(DialogScript::fileRequests().value(0).folder, AppPaths::ProgramFolder());

    DialogScript::reset();
    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::Yes);
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdNav[3]);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", "数据恢复完毕"}));
    EXPECT_EQ(hostFile(), restored);
}

TEST_F(BackupWindowTest, ACancelledDialogConnectsNowhere) {
    // The host is a listener that counts the connections it gets.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] { ++connections; });
    save("FtpServer", QStringLiteral("127.0.0.1:%1").arg(listener.serverPort()));
    FrmSave* w = open();
    for (QPushButton* button : {w->cmdNav[2], w->cmdNav[3]}) {
        DialogScript::expectFile(QString());
        click(button);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(hostFile(), onHost);
}

TEST_F(BackupWindowTest, WithoutADatabaseNameNothingIsTransferredOrSaid) {
    Settings::SaveSetting("u100", "AutoREG", "");
    FrmSave* w = open();
    const QString path = local("none.bak");
    DialogScript::expectFile(path);
    click(w->cmdNav[2]);
    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::Yes);
    writeAll(path, "x");
    click(w->cmdNav[3]);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？"}));
    EXPECT_EQ(readAll(path), "x");
    EXPECT_EQ(hostFile(), onHost);
}

TEST_F(BackupWindowTest, FailuresAreTold) {
    struct Case {
        const char* what;
        std::function<void()> settings;        // before the window loads (it reads the host then)
        std::function<void(FrmSave*)> account; // typed into the window
        int button;
        QStringList texts;
    };
    const auto none = [] {};
    const auto typed = [](FrmSave*) {};
    const Case cases[] = {
        {"wrong password", none, [](FrmSave* w) { setText(w->txtPassword, "wrong"); }, 2,
         {"连接失败\n服务器回答：530 Authentication failed."}},
        {"unreachable host",
         [] {
             // A port nobody listens on: that of a listener that has closed.
             QTcpServer closed;
             ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
             const quint16 port = closed.serverPort();
             closed.close();
             Settings::SaveSetting("config", "FtpServer", QStringLiteral("127.0.0.1:%1").arg(port));
         },
         typed, 2, {"连接失败\n无法连接主机"}},
        {"missing host file", [] { Settings::SaveSetting("u100", "AutoREG", "999"); }, typed, 2,
         {"数据备份失败\n服务器回答：550 /shop/999.dat is not retrievable."}},
        {"refused restore", none, [](FrmSave* w) { setText(w->txtUserName, FtpServerFixture::readOnlyUser()); }, 3,
         {"恢复将覆盖网站现有的数据库，是否继续？", "数据恢复失败\n服务器回答：550 Not enough privileges."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        save("FtpServer", server.host());
        Settings::SaveSetting("u100", "AutoREG", "12345");
        DialogScript::reset();
        c.settings();
        FrmSave* w = open();
        c.account(w);
        const QString path = local("kept.bak");
        writeAll(path, "kept");
        DialogScript::expectFile(path);
        if (c.button == 3) DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[c.button]);
        EXPECT_EQ(DialogScript::shownTexts(), c.texts) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(readAll(path), "kept");
        EXPECT_EQ(hostFile(), onHost);
    }
}

TEST_F(BackupWindowTest, ABackupWhoseLocalFileCannotBeWrittenSaysTheSystemsReason) {
    // A database larger than this process may write a file (as on a full disk), and a folder
    // that is not there.
    QByteArray database;
    while (database.size() < 64 * 1024) database += "site database row\r\n";
    writeAll(server.localPath("/shop/12345.dat"), database);
    struct Case {
        const char* what;
        QString path;
        bool limited;
        QString reason;
    };
    const Case cases[] = {
        {"a full disk", local("full.bak"), true, "磁盘空间不足"},
        {"a missing folder", local("gone/new.bak"), false, "文件或文件夹不存在"},
        {"a folder's name", local("a folder"), false, "该名称是一个文件夹"},
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir("a folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        FrmSave* w = open();
        if (c.limited) writeAll(c.path, "an earlier backup");
        DialogScript::expectFile(c.path);
        DialogScript::expect(Dialogs::Ok);
        {
            std::optional<FileSizeLimit> full;
            if (c.limited) full.emplace(16 * 1024);
            click(w->cmdNav[2]);
        }
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据备份失败\n本地文件无法写入：" + c.reason}));
        // The earlier backup stays as it was, and no part of the new one is left beside it.
        if (c.limited) {
            EXPECT_EQ(readAll(c.path), "an earlier backup");
        } else {
            EXPECT_FALSE(QFileInfo(c.path).isFile());
        }
        if (c.limited) {
            EXPECT_EQ(QDir(QFileInfo(c.path).path()).entryList(QDir::Files).filter("full.bak").size(), 1);
        }
        EXPECT_EQ(hostFile(), database);
    }
}

TEST_F(BackupWindowTest, AMissingDataFolderMovesNothing) {
    // The site's folder is not on the host; the login folder holds a file of the database's name.
    save("FtpFolder", "/gone");
    main->MakeSetting();
    writeAll(server.localPath("/12345.dat"), "in the login folder");
    for (int button : {2, 3}) {
        SCOPED_TRACE(button);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        FrmSave* w = open();
        const QString path = local("kept.bak");
        writeAll(path, "kept");
        DialogScript::expectFile(path);
        if (button == 3) DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[button]);
        const QString why = "\n服务器回答：550 No such file or directory.";
        QStringList texts = {"系统找不到指定的目录", (button == 2 ? "数据备份失败" : "数据恢复失败") + why};
        if (button == 3) texts.prepend("恢复将覆盖网站现有的数据库，是否继续？");
        EXPECT_EQ(DialogScript::shownTexts(), texts);
        EXPECT_EQ(readAll(path), "kept");
        EXPECT_EQ(readAll(server.localPath("/12345.dat")), "in the login folder");
        EXPECT_EQ(hostFile(), onHost);
    }
}

// A host that answers the change into the data folder with "421" and closes the connection, and
// then, still counting the closed one, greets the next connection with "421 Too many
// connections" (or answers that change with "421" every time): the backup and the restore end
// there, told with the host's words, and nothing moves in the login folder, where a file of the
// database's name lies.
TEST_F(BackupWindowTest, AFourTwentyOneAtTheDataFolderMovesNothingAndIsToldWithTheHostsWords) {
    writeAll(server.localPath("/12345.dat"), "in the login folder");
    const QString closing = "421 Service not available, closing control connection.";
    const QString tooMany = "421 Too many connections. Service temporarily unavailable.";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString said; // the host's last words
    };
    const Case cases[] = {
        {"the next connection is greeted too many", {.maxConnections = 1, .closeOn = "CWD /shop", .countClosedFor = 1},
         tooMany},
        {"every change into the folder is answered so", {.closeOn = "CWD /shop"}, closing},
    };
    for (const Case& c : cases) {
        for (const int button : {2, 3}) {
            SCOPED_TRACE(std::string(c.what) + (button == 2 ? ", a backup" : ", a restore"));
            WindowRegistry::unloadAll();
            DialogScript::reset();
            FrmSave* w = open();
            const QString path = local("kept.bak");
            writeAll(path, "kept");
            DialogScript::expectFile(path);
            if (button == 3) DialogScript::expect(Dialogs::Yes);
            DialogScript::expect(Dialogs::Ok);
            server.setMode(c.mode);
            click(w->cmdNav[button]);
            server.setMode({});
            QStringList texts = {(button == 2 ? "数据备份失败" : "数据恢复失败") + QStringLiteral("\n服务器回答：") + c.said};
            if (button == 3) texts.prepend("恢复将覆盖网站现有的数据库，是否继续？");
            EXPECT_EQ(DialogScript::shownTexts(), texts) << DialogScript::shownTexts().join('|').toStdString();
            EXPECT_EQ(readAll(path), "kept");
            EXPECT_EQ(readAll(server.localPath("/12345.dat")), "in the login folder");
            EXPECT_EQ(hostFile(), onHost);
            EXPECT_EQ(QDir(server.root()).entryList(QDir::Files | QDir::Hidden), QStringList({"12345.dat"}));
        }
    }
}

TEST_F(BackupWindowTest, OnTheDemonstrationHostTheBoxesAreNotRead) {
    App::DemoHost = server.host();
    App::DemoFtpUser = FtpServerFixture::user();
    App::DemoFtpPassword = FtpServerFixture::password();
    main->MakeSetting();
    // The site lives in the user's folder there.
    ASSERT_TRUE(QDir().mkpath(server.localPath("/u100")));
    writeAll(server.localPath("/u100/12345.dat"), "demo site");
    FrmSave* w = open("", "");
    const QString path = local("demo.bak");
    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::Ok);
    click(w->cmdNav[2]);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据备份完毕"}));
    EXPECT_EQ(readAll(path), "demo site");
}

TEST_F(BackupWindowTest, QuitAndEscapeUnloadAndTheMenuItemLoadsIt) {
    App::Login.OnlineMode = 1;
    main->MakeEnabled();
    QAction* item = main->menuItem("mnuSave");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "数据备份和恢复");
    ASSERT_TRUE(item->isEnabled());
    for (int way = 0; way < 2; ++way) {
        item->trigger();
        QPointer<FrmSave> w = WindowRegistry::find<FrmSave>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        if (way == 0) {
            click(w->cmdNav[1]);
        } else {
            w->txtUserName->setFocus();
            QTest::keyClick(w->txtUserName, Qt::Key_Escape);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << way;
        EXPECT_EQ(WindowRegistry::find<FrmSave>(), nullptr);
    }
}

TEST_F(BackupWindowTest, ARestoreThatBreaksOffLeavesTheSitesDatabaseWhole) {
    const QString path = local("restore.bak");
    QByteArray restored;
    while (restored.size() < 512 * 1024) restored += QByteArray::number(restored.size()) + " restored row\r\n";
    writeAll(path, restored);
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool leftover; // the cut-off copy stays on the host
        QString why;
    };
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    const QString room = "\n替换文件时主机须暂时同时存放新旧两份，空间不够；请在主机上腾出空间后再试";
    const Case cases[] = {
        {"the connection drops", {.dropAfter = 128 * 1024}, false, "与主机的连接中断"},
        {"the host refuses past a byte count", {.refuseAfter = 128 * 1024}, false,
         "服务器回答：552 Requested file action aborted. Exceeded storage allocation." + room},
        {"the host answers 452 part-way", {.refuseAfter = 128 * 1024, .refuseReply = "452 Insufficient storage space."}, false,
         "服务器回答：452 Insufficient storage space." + room},
        {"the host answers 452 part-way and deletes nothing",
         {.refuseAfter = 128 * 1024, .refuseReply = "452 Insufficient storage space.", .deletes = false}, true,
         "服务器回答：452 Insufficient storage space." + room},
        // The host closes the connection with its words: no question about the network, and the
        // cut-off copy goes on a new connection.
        {"the host closes with 421 part-way",
         {.refuseAfter = 128 * 1024, .refuseReply = "421 Service not available, closing control connection."}, false,
         "服务器回答：421 Service not available, closing control connection."},
        // The host answers 226 but keeps half: asked SIZE, it names what it holds.
        {"the host keeps half and answers 226", {.keepsHalf = true}, false,
         QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(restored.size() / 2).arg(restored.size())},
        {"the host keeps half, answers 226 and deletes nothing", {.deletes = false, .keepsHalf = true}, true,
         QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(restored.size() / 2).arg(restored.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode(c.mode);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        server.setMode({});
        QString told = "数据恢复失败\n" + c.why;
        if (c.leftover) told += "\n主机上留有未能删除的文件：\n/shop/" + part + "（新文件的一部分）";
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", told}));
        // The site keeps its database, byte for byte, and nothing cut off lies beside it unnamed.
        EXPECT_EQ(hostFile(), onHost);
        QStringList files = QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, c.leftover ? QStringList({"12345.dat", part}) : QStringList({"12345.dat"}));
        QFile::remove(server.localPath("/shop/" + part));
    }
}

// A host that takes no more connections (another FTP program holds them) answers 421 at once:
// the backup and the restore say so with the host's words, ask nothing about the network, and
// move nothing.
TEST_F(BackupWindowTest, AHostThatTakesNoMoreConnectionsIsToldWithItsWords) {
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    server.setMode({.maxConnections = 1});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const QString path = local("kept.bak");
    for (const int button : {2, 3}) {
        SCOPED_TRACE(button == 2 ? "backup" : "restore");
        WindowRegistry::unloadAll();
        DialogScript::reset();
        writeAll(path, "kept");
        const int before = server.connectionsMade();
        FrmSave* w = open();
        DialogScript::expectFile(path);
        if (button == 3) DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[button]);
        QStringList told{"连接失败\n服务器回答：421 Too many connections. Service temporarily unavailable."};
        if (button == 3) told.prepend("恢复将覆盖网站现有的数据库，是否继续？");
        EXPECT_EQ(DialogScript::shownTexts(), told) << DialogScript::shownTexts().join('|').toStdString();
        // One connection, not tried again.
        EXPECT_EQ(server.connectionsMade(), before + 1);
        EXPECT_EQ(readAll(path), "kept");
        EXPECT_EQ(hostFile(), onHost);
    }
}

TEST_F(BackupWindowTest, ARestoreOnAHostThatRefusesRenamesGoesStraightOntoTheDatabase) {
    const QString path = local("restore.bak");
    const QByteArray restored("restored \r\n\0 bytes", 18);
    writeAll(path, restored);
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
    };
    const Case cases[] = {
        {"renames refused", {.renames = false}},
        {"names that cannot change", {.refuseRenameFrom = "~|1"}},
        {"renames refused, and no MDTM", {.mdtm = false, .renames = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        writeAll(server.localPath("/shop/12345.dat"), onHost);
        server.setMode(c.mode);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        server.setMode({});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", "数据恢复完毕"}));
        EXPECT_EQ(hostFile(), restored);
        EXPECT_EQ(QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden), QStringList({"12345.dat"}));
    }
}

// What a restore leaves on a host that deletes nothing is named with what it holds; a file left
// aside is named again by the next restore, as left from before, and that restore puts the earlier
// database aside under the next name. A file left aside by an earlier restore goes only once a
// later restore is in place (here the host will not delete it: it is named again).
TEST_F(BackupWindowTest, RestoresInARowOnAHostThatRefusesDeletesNameWhatTheyLeave) {
    server.setMode({.renameOntoExisting = false, .deletes = false});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const QString aside = "/shop/" + QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    const QString aside2 = "/shop/~replaced2.12345.dat";
    const QString aside3 = "/shop/~replaced3.12345.dat";
    const QString heading = "数据恢复完毕\n主机上留有未能删除的文件：\n";
    struct Round {
        QByteArray restored;
        QString told;
    };
    const Round rounds[] = {
        // The earlier database stays aside.
        {"first restore", heading + aside + "（原有文件）"},
        // Its name is taken: the earlier database goes aside under the next name.
        {"second restore", heading + aside2 + "（原有文件）\n" + aside + "（以前留下的文件）"},
        {"third restore", heading + aside3 + "（原有文件）\n" + aside + "（以前留下的文件）\n" + aside2 + "（以前留下的文件）"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.restored.toStdString());
        WindowRegistry::unloadAll();
        DialogScript::reset();
        const QString path = local("restore.bak");
        writeAll(path, r.restored);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", r.told}));
        EXPECT_EQ(hostFile(), r.restored);
        // Every file beside the database is one the box named.
        QStringList files = QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("12345.dat");
        for (const QString& name : files) EXPECT_TRUE(r.told.contains("/shop/" + name)) << name.toStdString();
    }
    EXPECT_EQ(readAll(server.localPath(aside)), onHost);
}

TEST_F(BackupWindowTest, RestoresInARowOnAHostThatRefusesRenamesAndDeletesNameTheirTemporaryFilesAndTakeTheNextName) {
    server.setMode({.renames = false, .deletes = false});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const QString part = "/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    struct Round {
        QByteArray restored;
        QString told;
        QStringList files; // the folder afterwards
    };
    const Round rounds[] = {
        // The database went straight onto its name; the temporary file the host keeps is named.
        {"first restore", "数据恢复完毕\n主机上留有未能删除的文件：\n" + part + "（新文件的副本）", {"12345.dat", "~upload.12345.dat"}},
        // That file is in the way of the next restore, which takes the next temporary name.
        {"second, longer restore",
         "数据恢复完毕\n主机上留有未能删除的文件：\n" + part + "（以前留下的文件）\n/shop/~upload2.12345.dat（新文件的副本）",
         {"12345.dat", "~upload.12345.dat", "~upload2.12345.dat"}},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.restored.toStdString());
        WindowRegistry::unloadAll();
        DialogScript::reset();
        const QString path = local("restore.bak");
        writeAll(path, r.restored);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", r.told}));
        EXPECT_EQ(hostFile(), r.restored);
        QStringList files = QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, r.files);
    }
}

TEST_F(BackupWindowTest, AStalledRestoreDeletesItsTemporaryFileOrNamesIt) {
    FtpSession::setDefaultTimeouts({std::chrono::seconds(3), std::chrono::seconds(2)});
    const auto normal = qScopeGuard([this] {
        FtpSession::setDefaultTimeouts(FtpSession::Timeouts{});
        server.setMode({});
    });
    const QString path = local("restore.bak");
    QByteArray restored;
    while (restored.size() < 512 * 1024) restored += QByteArray::number(restored.size()) + " restored row\r\n";
    writeAll(path, restored);
    const QString part = "/shop/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    constexpr qint64 stall = 128 * 1024;
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the host answers a new connection" : "the host answers nothing more");
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({.stallAfter = stall});
        // Where the host answers nothing more, it stops altogether once the transfer has stalled.
        std::atomic<bool> done = false;
        std::thread watcher;
        if (!answers)
            watcher = std::thread([&] {
                while (!done && QFileInfo(server.localPath(part)).size() < stall) std::this_thread::yield();
                if (!done) server.pause();
            });
        const auto stopWatching = qScopeGuard([&] {
            done = true;
            if (watcher.joinable()) watcher.join();
            server.resume();
        });
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Yes); // end the session
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        done = true;
        if (watcher.joinable()) watcher.join();
        server.resume();
        server.setMode({});
        const QString told =
            answers ? "数据恢复失败\n主机没有回答" : "数据恢复失败\n主机没有回答\n主机上留有未能删除的文件：\n" + part + "（新文件的一部分）";
        EXPECT_EQ(DialogScript::shownTexts(),
                  QStringList({"恢复将覆盖网站现有的数据库，是否继续？", "网络连接错误是否退出?", told}));
        EXPECT_EQ(hostFile(), onHost);
        QStringList files = QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, answers ? QStringList({"12345.dat"}) : QStringList({"12345.dat", part.mid(6)}));
        QFile::remove(server.localPath(part));
    }
}

TEST_F(BackupWindowTest, WhileTheDatabaseMovesTheWindowsPaintAndTheUsersInputWaits) {
    // The host stops in the middle of the database: the backup waits for it.
    QByteArray large;
    while (large.size() < 256 * 1024) large += QByteArray::number(large.size()) + " row of the site\r\n";
    writeAll(server.localPath("/shop/12345.dat"), large);
    server.setMode({.holdAfter = 64 * 1024});
    FrmSave* w = open();
    QPointer<FrmSave> guard(w);
    const QString path = local("slow.bak");
    DialogScript::expectFile(path);
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    // Meanwhile the user presses 退出, and the window turns its event loop and repaints many
    // times; then the host goes on. A backup that waited without turning the event loop would
    // never let the host go on (and would end in its time-out, failed).
    EventTurns turns(w);
    bool queued = false, turned = false;
    const auto goOn = [&] {
        if (queued && turned) server.release();
    };
    server.whenHeld([&] {
        WindowSystemInput::queueClick(w->cmdNav[1], QPoint(4, w->cmdNav[1]->height() / 2));
        WindowSystemInput::whenQueued([&] {
            queued = true;
            goOn();
        });
        turns.start();
        turns.whenReached(ManyTurns, [&] {
            turned = true;
            goOn();
        });
    });
    click(w->cmdNav[2]);
    turns.stop();
    EXPECT_EQ(server.holds(), 1);
    EXPECT_GE(turns.turns(), ManyTurns);
    EXPECT_GE(turns.paints(), ManyTurns);
    EXPECT_EQ(readAll(path), large);
    // The click waited for the host, and came in while the backup was still under way: it was
    // answered by the box that asks to wait, and the window stays.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"正在备份数据，请在备份结束后再关闭", "数据备份完毕"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
}

TEST_F(BackupWindowTest, AClosingAskedDuringATransferIsAnsweredByOneBoxBeforeItsOutcome) {
    // A database of several pieces, on the host and to restore; the host stops in the middle of
    // it, whichever way it goes.
    QByteArray database;
    while (database.size() < 256 * 1024) database += QByteArray::number(database.size()) + " restored row\r\n";
    const auto ways = waysToClose<FrmSave>(main, "the window's 退出");
    ASSERT_FALSE(ways.empty());
    struct Transfer {
        const char* what;
        int button;
        QStringList boxes; // the boxes of a close asked during the transfer, in order
    };
    const Transfer transfers[] = {
        {"the restore's upload", 3,
         {"恢复将覆盖网站现有的数据库，是否继续？", "正在恢复数据，请在恢复结束后再关闭", "数据恢复完毕"}},
        {"the backup's download", 2, {"正在备份数据，请在备份结束后再关闭", "数据备份完毕"}},
    };
    for (const Transfer& transfer : transfers) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(transfer.what) + ", " + way.what);
            WindowRegistry::unloadAll();
            writeAll(server.localPath("/shop/12345.dat"), transfer.button == 3 ? onHost : database);
            const QString path = local("database.bak");
            writeAll(path, transfer.button == 3 ? database : QByteArray());
            server.setMode({.holdAfter = 64 * 1024});
            FrmSave* w = open();
            QPointer<FrmSave> guard(w);
            DialogScript::expectFile(path);
            // 是 to the restore's question, 否 to any other.
            QStringList boxes;
            Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
                boxes.append(box.text);
                return int(box.text == transfer.boxes.first() && transfer.button == 3 ? Dialogs::Yes : Dialogs::No);
            });
            // The user closes while the host holds the transfer, and the host goes on once the
            // close has reached the program and the wait has gone on for a while.
            bool asked = false;
            server.whenHeld([&] {
                // The wait goes on for a while with the close queued.
                closeDuringWait(way, w, SomeTurns, [&] { server.release(); });
                asked = true;
            });
            click(w->cmdNav[transfer.button]);
            server.setMode({});
            // The close was made during the wait and handled within this case, before the
            // transfer's outcome was told.
            EXPECT_TRUE(asked);
            ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.contains(transfer.boxes[transfer.boxes.size() - 2]); }))
                << boxes.join('|').toStdString();
            DialogScript::install();
            EXPECT_EQ(boxes, transfer.boxes) << boxes.join('|').toStdString();
            // Nothing else happened: the transfer is complete, the window and the program are there.
            EXPECT_EQ(transfer.button == 3 ? hostFile() : readAll(path), database);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(guard.isNull());
            EXPECT_TRUE(WindowRegistry::frameOf(w)->isVisible());
            EXPECT_TRUE(main->isVisible());
            server.whenHeld({});
        }
    }
}

TEST_F(BackupWindowTest, ARestoreTheHostRefusesSaysWhyAndLeavesTheDatabaseWhole) {
    const QString path = local("restore.bak");
    QByteArray restored;
    while (restored.size() < 64 * 1024) restored += QByteArray::number(restored.size()) + " restored row\r\n";
    writeAll(path, restored);
    const qint64 both = onHost.size() + restored.size();
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString told;
    };
    const Case cases[] = {
        {"the database in use", {.inUse = "12345.dat"},
         "数据恢复失败\n服务器回答：550 The process cannot access the file because it is being used by another process."},
        {"a quota that holds one copy", {.quota = both - 1},
         "数据恢复失败\n服务器回答：552 Requested file action aborted. Exceeded storage allocation.\n"
         "替换文件时主机须暂时同时存放新旧两份，空间不够；请在主机上腾出空间后再试"},
        {"a quota that holds both copies", {.quota = both}, "数据恢复完毕"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        writeAll(server.localPath("/shop/12345.dat"), onHost);
        server.setMode(c.mode);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        server.setMode({});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", c.told}));
        // Refused, the live database is whole and nothing lies beside it.
        EXPECT_EQ(hostFile(), c.told == "数据恢复完毕" ? restored : onHost);
        EXPECT_EQ(QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden), QStringList({"12345.dat"}));
    }
}

// A restore onto a host that renames nothing goes straight onto the site's database once its
// whole temporary copy has shown that the host can hold it; that copy is deleted first, so that a
// host with room for one copy and not two takes the database whole. A transfer cut part-way is
// sent once more; one that never ends whole (cut every time, no room past a byte count) leaves the
// database on the host cut, and the box says so and where the whole one is.
TEST_F(BackupWindowTest, ARestoreOnAHostThatRenamesNothingIsWholeOrTheBoxNamesTheCutDatabase) {
    // The site's database as some hosts hold it, and the larger one restored.
    QByteArray before, restored;
    while (before.size() < 100000) before += QByteArray::number(before.size()) + " earlier row\r\n";
    while (restored.size() < 150000) restored += QByteArray::number(restored.size()) + " restored row\r\n";
    const QString path = local("restore.bak");
    writeAll(path, restored);
    const QString cut = "主机上的 /shop/12345.dat 已不完整（上传中断）；完整的数据在所选的备份文件 " +
                        QDir::toNativeSeparators(path) + " 中，再次恢复即可修复";
    constexpr qint64 part = 64 * 1024;
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString told;
    };
    const Case cases[] = {
        {"room for one copy and not two", {.renames = false, .quota = 280000}, "数据恢复完毕"},
        {"cut once", {.dropAfter = part, .renames = false, .cutOnly = "12345.dat", .cutAt = 1}, "数据恢复完毕"},
        {"cut every time", {.dropAfter = part, .renames = false, .cutOnly = "12345.dat"}, "数据恢复失败\n与主机的连接中断\n" + cut},
        {"no room past a byte count", {.refuseAfter = part, .renames = false, .cutOnly = "12345.dat"},
         "数据恢复失败\n服务器回答：552 Requested file action aborted. Exceeded storage allocation.\n" + cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        DialogScript::reset();
        server.setMode({});
        writeAll(server.localPath("/shop/12345.dat"), before);
        server.setMode(c.mode);
        FrmSave* w = open();
        DialogScript::expectFile(path);
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Ok);
        click(w->cmdNav[3]);
        server.setMode({});
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"恢复将覆盖网站现有的数据库，是否继续？", c.told}));
        if (c.told == "数据恢复完毕") {
            EXPECT_EQ(hostFile(), restored);
        } else {
            const QByteArray held = hostFile();
            EXPECT_LT(held.size(), restored.size());
            EXPECT_EQ(held, restored.left(held.size()));
        }
        EXPECT_EQ(QDir(server.localPath("/shop")).entryList(QDir::Files | QDir::Hidden), QStringList({"12345.dat"}));
    }
}
