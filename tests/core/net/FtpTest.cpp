/*
 * Runs GetFtp, and the FtpSession beneath it, against the local FtpServerFixture. The tests cover
 * login, passive and active transfers in binary and text mode, folder creation and change, rename,
 * and a host that stops answering. ScriptedTest and DialogScript stand in for message boxes: each
 * test queues the answer to any box it expects with expect() and then checks shown() for the texts
 * and buttons. Most GetFtp calls report through the hError mark and ActiveSession rather than by
 * return value, so the tests read both after each step. The last tests go straight to FtpSession
 * for path resolution, line-break checks and file presence.
 */
#include "FileBytes.h"
#include "core/net/GetFtp.h"
#include "platform/FtpSession.h"
#include "DialogScript.h"
#include "FtpServerFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every byte value, line ends of both kinds, a NUL run: bytes a text transfer would change.
QByteArray binaryContent() {
    // There are 600 rounds of 256 bytes, each round shifted by one, so 153,600 bytes with every
    // value in every position mod 256, plus 7 more. The explicit length 7 keeps the NULs, which
    // the literal alone would cut at the first one.
    QByteArray bytes;
    for (int round = 0; round < 600; ++round)
        for (int b = 0; b < 256; ++b) bytes.append(char((b + round) & 0xFF));
    bytes += QByteArray("\r\n\n\r\0\0\0", 7);
    return bytes;
}

class FtpTest : public ScriptedTest {
protected:
    // Every test needs the fixture's server; the message carries its start-up error.
    void SetUp() override { ASSERT_TRUE(server.running()) << server.error().toStdString(); }
    void TearDown() override {
        // setDefaultTimeouts is called on the class, so the short timeouts set in
        // ServerThatStopsAnswering would otherwise carry over into later tests.
        FtpSession::setDefaultTimeouts(FtpSession::Timeouts{});
        ScriptedTest::TearDown();
    }
    // Opens and connects `ftp` with the full account; no box is expected.
    void open(GetFtp& ftp, qint32 flags = GetFtp::INTERNET_FLAG_PASSIVE,
              const QString& user = FtpServerFixture::user()) {
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), user, FtpServerFixture::password(), flags);
        // An ASSERT inside this void helper only leaves the helper; the calling test goes on even
        // if the connect failed.
        ASSERT_TRUE(ftp.ActiveSession);
    }
    QString local(const QString& name) const { return QDir(folder.path()).filePath(name); }

    FtpServerFixture server;
    QTemporaryDir folder;
};

} // namespace

TEST_F(FtpTest, ConnectsOnlyWithAGoodAccount) {
    struct Case {
        QString user, password;
        qint32 flags;
        bool connected;
    };
    // Passive and active (flags 0) both log in, and so does the read-only account. A wrong
    // password, an unknown user or an empty password do not.
    const Case cases[] = {
        {FtpServerFixture::user(), FtpServerFixture::password(), GetFtp::INTERNET_FLAG_PASSIVE, true},
        {FtpServerFixture::user(), FtpServerFixture::password(), 0, true},
        {FtpServerFixture::readOnlyUser(), FtpServerFixture::password(), GetFtp::INTERNET_FLAG_PASSIVE, true},
        {FtpServerFixture::user(), "wrong", GetFtp::INTERNET_FLAG_PASSIVE, false},
        {"nobody", FtpServerFixture::password(), GetFtp::INTERNET_FLAG_PASSIVE, false},
        {FtpServerFixture::user(), "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " / " + c.password.toStdString());
        GetFtp ftp;
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), c.user, c.password, c.flags);
        EXPECT_EQ(ftp.ActiveSession, c.connected);
        // A refused login clears ActiveSession but does not set hError, and it shows no box.
        EXPECT_FALSE(ftp.hError);
        ftp.cmdDisconnect();
        EXPECT_FALSE(ftp.ActiveSession);
        ftp.cmdClosehOpen();
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, ConnectWithoutAnOpenSessionDoesNothing) {
    GetFtp fresh;
    // Without cmdInternetOpen there is nothing to connect through, so the call is silently
    // ignored.
    fresh.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(), 0);
    EXPECT_FALSE(fresh.ActiveSession);

    GetFtp closed;
    open(closed);
    // Closing the internet handle also ends the connection, and a later cmdConnect on the closed
    // handle does nothing.
    closed.cmdClosehOpen();
    EXPECT_FALSE(closed.ActiveSession);
    closed.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(), 0);
    EXPECT_FALSE(closed.ActiveSession);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, ConnectWhileConnectedKeepsTheFirstConnection) {
    GetFtp ftp;
    open(ftp, GetFtp::INTERNET_FLAG_PASSIVE);
    // A second connect while connected is ignored, even with bad credentials; the upload below
    // proves the first, writable account is still in use.
    ftp.cmdConnect(server.host(), FtpServerFixture::readOnlyUser(), "wrong", 0);
    EXPECT_TRUE(ftp.ActiveSession);
    // Still the first account, which may write.
    writeAll(local("a.txt"), "first");
    EXPECT_TRUE(ftp.cmdPutFile("/a.txt", local("a.txt"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(readAll(server.localPath("/a.txt")), "first");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, RoundTripThroughANewFolder) {
    struct Case {
        QString folder;
        qint32 connectFlags;
        qint32 transfer;
        QByteArray content;
        bool sameOnServer; // a text transfer may change line ends on the server
        QByteArray back;   // what comes down again: a text transfer gives local line ends
    };
    // Cases cover passive, active (flags 0), a folder with a non-ASCII name, and a text transfer.
    // For the text case only the existence of the file on the server is checked, and the download
    // is expected to come back with LF line ends.
    const Case cases[] = {
        {"site", GetFtp::INTERNET_FLAG_PASSIVE, GetFtp::FTP_TRANSFER_TYPE_BINARY, binaryContent(), true, binaryContent()},
        {"active", 0, GetFtp::FTP_TRANSFER_TYPE_BINARY, binaryContent(), true, binaryContent()},
        {"网站数据", GetFtp::INTERNET_FLAG_PASSIVE, GetFtp::FTP_TRANSFER_TYPE_BINARY, binaryContent(), true, binaryContent()},
        {"text", GetFtp::INTERNET_FLAG_PASSIVE, GetFtp::FTP_TRANSFER_TYPE_ASCII, "<html>\r\n商品\r\n</html>\r\n", false,
         "<html>\n商品\n</html>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        GetFtp ftp;
        open(ftp, c.connectFlags);
        ftp.CreatDirectory(c.folder);
        ftp.SetDirectory(c.folder);
        writeAll(local("up.bin"), c.content);
        EXPECT_TRUE(ftp.cmdPutFile("数据.dat", local("up.bin"), c.transfer));
        if (c.sameOnServer) {
            EXPECT_EQ(readAll(server.localPath("/" + c.folder + "/数据.dat")), c.content);
        }
        EXPECT_TRUE(QFile::exists(server.localPath("/" + c.folder + "/数据.dat")));
        // Back from the root by an absolute path.
        ftp.SetDirectory("/");
        // This downloads by an absolute path after going back to the root, so the path does not
        // rest on the current folder.
        EXPECT_TRUE(ftp.cmdGetFile("/" + c.folder + "/数据.dat", local("down.bin"), c.transfer));
        EXPECT_EQ(readAll(local("down.bin")), c.back);
        EXPECT_FALSE(ftp.hError);
        ftp.cmdDisconnect();
        ftp.cmdClosehOpen();
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, DownloadReplacesAnExistingLocalFileOnlyWhenComplete) {
    writeAll(server.localPath("/backup.bak"), binaryContent());
    writeAll(local("data.dat"), "old local data");
    GetFtp ftp;
    open(ftp);
    EXPECT_TRUE(ftp.cmdGetFile("/backup.bak", local("data.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(readAll(local("data.dat")), binaryContent());
    EXPECT_FALSE(ftp.hError);

    // A download that fails leaves the local file as it was, and the caller sees the failure.
    writeAll(local("keep.dat"), "keep me");
    // The failed download returns false and sets hError, and the old local file keeps its bytes.
    EXPECT_FALSE(ftp.cmdGetFile("/missing.bak", local("keep.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(readAll(local("keep.dat")), "keep me");
    EXPECT_TRUE(ftp.hError);
    // QDir::Hidden is included so that a leftover hidden temporary file would also show up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"data.dat", "keep.dat"})); // no temporary file left
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, EmptyPathAsksForAFolder) {
    // An empty path shows the box whether or not a connection exists, so this check comes before
    // any connection check.
    for (const bool connected : {true, false}) {
        for (const bool create : {false, true}) {
            SCOPED_TRACE(std::string(connected ? "connected " : "not connected ") + (create ? "create" : "set"));
            DialogScript::reset();
            GetFtp ftp;
            if (connected) open(ftp);
            DialogScript::expect(Dialogs::Ok);
            if (create) {
                ftp.CreatDirectory("");
            } else {
                ftp.SetDirectory("");
            }
            ASSERT_EQ(DialogScript::shown().size(), 1);
            EXPECT_EQ(DialogScript::shown()[0].text, "未选择目录");
            EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
            // The box alone reports the empty path: hError stays clear and the connection is as
            // before.
            EXPECT_FALSE(ftp.hError);
            EXPECT_EQ(ftp.ActiveSession, connected);
        }
    }
}

TEST_F(FtpTest, MissingFolderIsReportedAndStaysReported) {
    struct Case {
        bool create;
        QString path;
    };
    // The third case fails because /nothere is missing, not /nothere/new.
    const Case cases[] = {
        {false, "/nothere"},
        {false, "nothere/deeper"},
        {true, "/nothere/new"}, // its parent is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        DialogScript::reset();
        GetFtp ftp;
        open(ftp);
        DialogScript::expect(Dialogs::Ok);
        if (c.create) {
            ftp.CreatDirectory(c.path);
        } else {
            ftp.SetDirectory(c.path);
        }
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"系统找不到指定的目录"}));
        EXPECT_TRUE(ftp.hError);
        EXPECT_TRUE(ftp.ActiveSession);
        // Once set, hError stays set across cmdDisconnect, cmdInternetOpen and a fresh cmdConnect;
        // none of these calls clears it.
        ftp.cmdDisconnect();
        EXPECT_TRUE(ftp.hError);
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(), 0);
        EXPECT_TRUE(ftp.hError);
    }
}

TEST_F(FtpTest, CreatingAnExistingFolderIsSilent) {
    QDir(server.root()).mkpath("shop/link");
    GetFtp ftp;
    open(ftp);
    // An existing folder given as absolute, relative or with a trailing slash leaves hError clear.
    for (const QString path : {"/shop", "shop/link", "/shop/"}) {
        ftp.CreatDirectory(path);
        EXPECT_FALSE(ftp.hError) << path.toStdString();
    }
    // The session goes on as before: a new folder next to them, and an upload into it.
    ftp.CreatDirectory("/shop/images");
    ftp.SetDirectory("/shop/images");
    writeAll(local("logo.gif"), "GIF89a");
    EXPECT_TRUE(ftp.cmdPutFile("logo.gif", local("logo.gif"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(readAll(server.localPath("/shop/images/logo.gif")), "GIF89a");
    EXPECT_FALSE(ftp.hError);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

// A folder the host will not make is a failed step: no box here, the job tells it with the
// host's words.
TEST_F(FtpTest, FolderRefusedForLackOfRightsFailsTheStepWithoutABox) {
    GetFtp ftp;
    ftp.cmdInternetOpen(0);
    ftp.cmdConnect(server.host(), FtpServerFixture::readOnlyUser(), FtpServerFixture::password(),
                   GetFtp::INTERNET_FLAG_PASSIVE);
    ASSERT_TRUE(ftp.ActiveSession);
    // CreatDirectory returns false here, and LastReply keeps the host's own refusal line for the
    // job to show.
    EXPECT_FALSE(ftp.CreatDirectory("/newfolder"));
    EXPECT_TRUE(ftp.hError);
    EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
    EXPECT_EQ(ftp.LastReply(), "550 Not enough privileges.");
    EXPECT_TRUE(ftp.ActiveSession);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_FALSE(QDir(server.root()).exists("newfolder"));
}

TEST_F(FtpTest, WithoutAConnectionGetAndRenameSayNotInSessionAndPutDoesNothing) {
    writeAll(local("up.bin"), "x");
    struct Case {
        const char* what;
        bool opened;
        bool flagSet; // the caller set ActiveSession itself
    };
    // Setting ActiveSession by hand is not enough: every call still fails as if nothing were open.
    const Case cases[] = {
        {"nothing open", false, false},
        {"session open, not connected", true, false},
        {"the flag set, nothing open", false, true},
        {"the flag set, session open, not connected", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        GetFtp ftp;
        if (c.opened) ftp.cmdInternetOpen(0);
        if (c.flagSet) ftp.ActiveSession = true;
        EXPECT_FALSE(ftp.cmdPutFile("/up.bin", local("up.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        DialogScript::expect(Dialogs::Ok);
        // Get and rename each show one box, so the two answers queued here are both used.
        EXPECT_FALSE(ftp.cmdGetFile("/up.bin", local("down.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        DialogScript::expect(Dialogs::Ok);
        ftp.cmdRenameFile("/a", "/b");
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"Not in session", "Not in session"}));
        // Each failed: a job that reads the mark goes no further.
        EXPECT_TRUE(ftp.hError);
        // A change of directory without a connection fails without a box.
        EXPECT_FALSE(ftp.SetDirectory("/"));
        // SetDirectory adds no box, so the count stays at the two from get and rename.
        EXPECT_EQ(DialogScript::shown().size(), 2);
    }
    // No upload reached the server in any case.
    EXPECT_FALSE(QFile::exists(server.localPath("/up.bin")));
}

TEST_F(FtpTest, RefusedUploadIsVisibleToTheCaller) {
    writeAll(local("up.bin"), "data");
    struct Case {
        const char* what;
        QString user;
        QString remote;
        QString local;
    };
    // The refusal comes from the host in the first two cases and from the missing local file in
    // the third. All three return false and set hError but keep the session and show no box.
    const Case cases[] = {
        {"account without write right", FtpServerFixture::readOnlyUser(), "/up.bin", "up.bin"},
        {"missing remote folder", FtpServerFixture::user(), "/nothere/up.bin", "up.bin"},
        {"missing local file", FtpServerFixture::user(), "/up.bin", "absent.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetFtp ftp;
        open(ftp, GetFtp::INTERNET_FLAG_PASSIVE, c.user);
        EXPECT_FALSE(ftp.cmdPutFile(c.remote, local(c.local), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        EXPECT_TRUE(ftp.hError);
        EXPECT_TRUE(ftp.ActiveSession);
    }
    EXPECT_FALSE(QFile::exists(server.localPath("/up.bin")));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, RenamesAFileOnTheServer) {
    writeAll(server.localPath("/old.htm"), "page");
    GetFtp ftp;
    open(ftp);
    ftp.SetDirectory("/");
    // The old name is relative to the current root folder, while the new name is absolute and
    // non-ASCII.
    ftp.cmdRenameFile("old.htm", "/新.htm");
    EXPECT_FALSE(QFile::exists(server.localPath("/old.htm")));
    EXPECT_EQ(readAll(server.localPath("/新.htm")), "page");
    EXPECT_FALSE(ftp.hError);
    // A refused rename has no box, and fails the step.
    ftp.cmdRenameFile("/absent.htm", "/x.htm");
    EXPECT_TRUE(ftp.hError);
    // A refused rename leaves the host's 550 line in LastReply.
    EXPECT_TRUE(ftp.LastReply().startsWith("550 ")) << ftp.LastReply().toStdString();
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpTest, ServerThatStopsAnsweringAsksWhetherToQuit) {
    for (const int answer : {Dialogs::No, Dialogs::Yes}) {
        SCOPED_TRACE(answer == Dialogs::Yes ? "Yes" : "No");
        DialogScript::reset();
        // Short enough to wait for here, long enough for a loaded machine's normal replies.
        FtpSession::setDefaultTimeouts({std::chrono::seconds(20), std::chrono::seconds(4)});
        GetFtp ftp;
        open(ftp);
        // The server stops answering, so SetDirectory times out and shows the Yes/No box, answered
        // from the queue.
        server.pause();
        DialogScript::expect(answer);
        ftp.SetDirectory("/");
        // The server answers again before the checks, so the No branch can show that the session
        // goes on.
        server.resume();
        ASSERT_EQ(DialogScript::shown().size(), 1);
        EXPECT_EQ(DialogScript::shown()[0].text, "网络连接错误是否退出?");
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::YesNo);
        writeAll(local("up.bin"), "after");
        // The change of folder failed either way: a job that reads the mark goes no further.
        EXPECT_TRUE(ftp.hError);
        if (answer == Dialogs::No) {
            EXPECT_TRUE(ftp.ActiveSession);
            // The session stays and goes on once the server answers again.
            EXPECT_TRUE(ftp.cmdPutFile("/after.bin", local("up.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
            EXPECT_EQ(readAll(server.localPath("/after.bin")), "after");
            EXPECT_EQ(DialogScript::shown().size(), 1);
        } else {
            // Yes ends the session: put then fails silently, get shows "Not in session", and
            // SetDirectory adds no box.
            EXPECT_FALSE(ftp.ActiveSession);
            EXPECT_FALSE(ftp.cmdPutFile("/yes.bin", local("up.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
            EXPECT_EQ(DialogScript::shown().size(), 1);
            DialogScript::expect(Dialogs::Ok);
            EXPECT_FALSE(ftp.cmdGetFile("/after.bin", local("down.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
            EXPECT_EQ(DialogScript::shown().last().text, "Not in session");
            ftp.SetDirectory("/");
            EXPECT_EQ(DialogScript::shown().size(), 2);
            EXPECT_FALSE(QFile::exists(server.localPath("/yes.bin")));
        }
    }
}

TEST(FtpSessionPaths, ResolvesAgainstTheCurrentFolder) {
    // This needs no server: absolutePath resolves against the current folder, which is the root
    // while unconnected.
    FtpSession session; // not connected: the current folder is the root
    struct Case {
        QString path, absolute;
    };
    // Empty means the root. Trailing and doubled slashes are dropped, . is dropped, and .. climbs
    // but stops at the root.
    const Case cases[] = {
        {"", "/"},           {"/", "/"},         {"a", "/a"},           {"a/b/", "/a/b"},
        {"/a//b", "/a/b"},   {"a/../b", "/b"},   {"../..", "/"},        {"./x.htm", "/x.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(session.absolutePath(c.path), c.absolute) << c.path.toStdString();
}

TEST_F(FtpTest, PathWithALineBreakIsNotSent) {
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()))
        << session.lastError() << " " << session.lastResponse().toStdString();
    QDir(server.root()).mkpath("victim");
    // A path holding CR LF is rejected with InvalidParameter before any command is sent, so the
    // RMD inside it is never seen by the host.
    EXPECT_FALSE(session.createDirectory("x\r\nRMD /victim"));
    EXPECT_EQ(session.lastError(), FtpSession::InvalidParameter);
    EXPECT_TRUE(QDir(server.localPath("/victim")).exists());
    EXPECT_FALSE(QDir(server.localPath("/x")).exists());
}

TEST_F(FtpTest, SessionTellsAFileThatIsThereFromOneThatIsNot) {
    QDir(server.root()).mkpath("shop/link");
    writeAll(server.localPath("/shop/index2.asp"), "kept");
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
    ASSERT_TRUE(session.setDirectory("/shop"));
    EXPECT_EQ(session.filePresence("index2.asp"), FtpSession::Presence::Present);
    EXPECT_EQ(session.filePresence("/shop/absent.asp"), FtpSession::Presence::Absent);
    // A folder is no file.
    EXPECT_EQ(session.filePresence("link"), FtpSession::Presence::Absent);
    EXPECT_EQ(session.filePresence("a\r\nDELE index2.asp"), FtpSession::Presence::Unknown);
    EXPECT_EQ(readAll(server.localPath("/shop/index2.asp")), "kept");

    // A folder made anew and one that was there both succeed; only the second keeps the
    // server's refusal as the last reply.
    EXPECT_TRUE(session.createDirectory("new"));
    EXPECT_LT(session.lastReplyCode(), 400);
    // createDirectory on an existing folder returns true, while lastCommand, lastReplyCode and
    // lastResponse keep the host's 550 refusal.
    EXPECT_TRUE(session.createDirectory("link"));
    EXPECT_EQ(session.lastCommand(), "MKD");
    EXPECT_EQ(session.lastReplyCode(), 550);
    EXPECT_EQ(session.lastResponse(), "550 File exists.");

    session.disconnect();
    // After disconnect, presence cannot be asked, so the answer is Unknown and lastError is
    // InvalidHandle.
    EXPECT_EQ(session.filePresence("index2.asp"), FtpSession::Presence::Unknown);
    EXPECT_EQ(session.lastError(), FtpSession::InvalidHandle);
}
