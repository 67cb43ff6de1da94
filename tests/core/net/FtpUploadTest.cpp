#include "FileBytes.h"
#include "LeftFiles.h"
#include "core/net/GetFtp.h"
#include "platform/FtpSession.h"
#include "site/SiteBuildCommon.h"

#include "DialogScript.h"
#include "EventTurns.h"
#include "FtpServerFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// `size` bytes that differ from those of another seed at almost every position.
QByteArray bulk(qsizetype size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed);
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xFF);
    }
    return bytes;
}

// Turns of the event loop that make many (a wait turns every few milliseconds).
constexpr int ManyTurns = 20;

// A widget that counts its paints.
class Painted : public QWidget {
public:
    int paints = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QWidget::event(e);
    }
};

// Uploads onto a real FTP server that, when asked, breaks the connection, refuses past a byte
// count, renames nothing onto an existing name, or moves the bytes slowly. The site's folder is
// "/site".
class FtpUploadTest : public ScriptedTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(QDir().mkpath(server.localPath("/site")));
    }
    void TearDown() override {
        server.setMode({});
        ScriptedTest::TearDown();
    }
    void open(GetFtp& ftp) {
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(), GetFtp::INTERNET_FLAG_PASSIVE);
        ASSERT_TRUE(ftp.ActiveSession);
        ftp.SetDirectory("/site");
        ASSERT_FALSE(ftp.hError);
    }
    // A goodbye to a host that answers nothing: whether the session connected before it, whether
    // it is still connected after it, and how many turns the event loop made during it.
    struct Goodbye {
        bool connected = false;
        bool connectedAfter = false;
        int turns = 0;
    };
    // Connects a session whose time-out for a reply is `response`, and says goodbye while the host
    // answers nothing: until the event loop has turned `answerAfter` times during the goodbye, or
    // (with 0) until the goodbye has ended.
    Goodbye goodbyeToASilentHost(std::chrono::seconds response, int answerAfter) {
        const FtpSession::Timeouts before = FtpSession::defaultTimeouts();
        FtpSession::setDefaultTimeouts({std::chrono::seconds(20), response});
        const auto restore = qScopeGuard([&] { FtpSession::setDefaultTimeouts(before); });
        FtpSession session;
        Goodbye goodbye;
        goodbye.connected = session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password());
        if (!goodbye.connected) return goodbye;
        server.pause();
        EventTurns turns;
        turns.start();
        if (answerAfter > 0) turns.whenReached(answerAfter, [&] { server.resume(); });
        session.disconnect();
        turns.stop();
        server.resume();
        goodbye.connectedAfter = session.connected();
        goodbye.turns = turns.turns();
        return goodbye;
    }
    QString local(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString onHost(const QString& name) const { return server.localPath("/site/" + name); }
    QStringList hostFiles() const { return QDir(server.localPath("/site")).entryList(QDir::Files | QDir::Hidden); }

    FtpServerFixture server;
    QTemporaryDir folder;
    // A site database as large as the program's, and the one on the host before.
    const QByteArray database = bulk(1400 * 1024, 1);
    const QByteArray earlier = bulk(900 * 1024, 2);
};

} // namespace

TEST_F(FtpUploadTest, AnUploadGoesUnderATemporaryNameAndReplacesTheFileOnlyWhenComplete) {
    writeAll(onHost("12345.dat"), earlier);
    writeAll(local("db.dat"), database);
    GetFtp ftp;
    open(ftp);
    EXPECT_TRUE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_FALSE(ftp.hError);
    EXPECT_EQ(readAll(onHost("12345.dat")), database);
    EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
    // The bytes went to a name in the same folder that keeps the extension.
    EXPECT_EQ(server.receivedFiles(), QStringList({"/site/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat"}));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpUploadTest, AnUploadThatBreaksOffLeavesTheEarlierFileWhole) {
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        std::function<void(const GetFtp&)> told; // what the caller can tell the user
    };
    const Case cases[] = {
        {"the connection drops", {.dropAfter = 300 * 1024},
         [](const GetFtp& ftp) { EXPECT_EQ(ftp.LastError(), FtpSession::ConnectionAborted); }},
        {"the server refuses past a byte count", {.refuseAfter = 300 * 1024},
         [](const GetFtp& ftp) {
             EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
             EXPECT_TRUE(ftp.LastReply().startsWith("552 ")) << ftp.LastReply().toStdString();
         }},
        // The server's error reply ends the transfer: a refusal, not a broken connection.
        {"the server answers 452 part-way", {.refuseAfter = 300 * 1024, .refuseReply = "452 Insufficient storage space."},
         [](const GetFtp& ftp) {
             EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
             EXPECT_EQ(ftp.LastReply(), "452 Insufficient storage space.");
         }},
    };
    writeAll(local("db.dat"), database);
    for (const Case& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (there ? ", over an earlier file" : ", a first upload"));
            QFile::remove(onHost("12345.dat"));
            if (there) writeAll(onHost("12345.dat"), earlier);
            server.setMode(c.mode);
            GetFtp ftp;
            open(ftp);
            EXPECT_FALSE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
            EXPECT_TRUE(ftp.hError);
            c.told(ftp);
            server.setMode({});
            // The earlier file or none, byte for byte; the cut-off copy is gone.
            if (there) {
                EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
                EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
            } else {
                EXPECT_TRUE(hostFiles().isEmpty()) << hostFiles().join(' ').toStdString();
            }
            EXPECT_TRUE(pathsOf(ftp.LeftFiles()).isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
            // The session goes on: the next upload is whole.
            writeAll(local("small.asp"), "<% page %>");
            EXPECT_TRUE(ftp.cmdPutFile("conn.asp", local("small.asp"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
            EXPECT_EQ(readAll(onHost("conn.asp")), "<% page %>");
            QFile::remove(onHost("conn.asp"));
        }
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(FtpUploadTest, WhereTheServerRenamesNothingOntoAnExistingNameTheEarlierFileGoesAside) {
    writeAll(local("db.dat"), database);
    const QString aside = QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool leftAside; // a copy left aside by an earlier attempt
    };
    const Case cases[] = {
        {"the new file goes in", {.renameOntoExisting = false}, false},
        {"a copy left aside earlier is no obstacle", {.renameOntoExisting = false}, true},
        {"the new file cannot go in: the earlier one comes back, the new one goes straight onto the name",
         {.renameOntoExisting = false, .refuseRenameFrom = QString::fromLatin1(FtpSession::UploadPrefix)}, false},
        {"a server that cannot tell whether the file is there", {.renameOntoExisting = false, .mdtm = false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(onHost("12345.dat"), earlier);
        if (c.leftAside) writeAll(onHost(aside), "left over");
        server.setMode(c.mode);
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        ASSERT_TRUE(session.setDirectory("/site"));
        EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary));
        EXPECT_EQ(readAll(onHost("12345.dat")), database);
        EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
        EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
    }
}

TEST_F(FtpUploadTest, WhenNeitherFileCanGoBackTheUploadGoesStraightOntoTheFreedName) {
    writeAll(local("db.dat"), database);
    writeAll(onHost("12345.dat"), earlier);
    // The earlier file goes aside, then neither the new one nor the earlier one may go back in.
    server.setMode({.renameOntoExisting = false,
                    .refuseRenameFrom = QString::fromLatin1(FtpSession::UploadPrefix) + "|" +
                                        QString::fromLatin1(FtpSession::AsidePrefix)});
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
    ASSERT_TRUE(session.setDirectory("/site"));
    EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary));
    EXPECT_EQ(readAll(onHost("12345.dat")), database);
    // The temporary file and the earlier one aside are deleted.
    EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
    EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
}

TEST_F(FtpUploadTest, WhereNoRenamePutsTheFileInPlaceItGoesStraightOntoItsName) {
    writeAll(local("db.dat"), database);
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
    };
    const Case cases[] = {
        {"every rename refused at its first command", {.renames = false}},
        // A folder whose files are writable but whose names cannot change.
        {"every rename refused at its second command", {.refuseRenameFrom = "~|1"}},
        {"no rename, no rename onto an existing name and no MDTM", {.renameOntoExisting = false, .mdtm = false, .renames = false}},
    };
    for (const Case& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (there ? ", over an earlier file" : ", a first upload"));
            server.setMode({});
            QFile::remove(onHost("12345.dat"));
            if (there) writeAll(onHost("12345.dat"), earlier);
            server.setMode(c.mode);
            FtpSession session;
            ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
            ASSERT_TRUE(session.setDirectory("/site"));
            const QStringList receivedBefore = server.receivedFiles();
            EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary))
                << session.lastResponse().toStdString();
            EXPECT_EQ(readAll(onHost("12345.dat")), database);
            EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
            EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
            // First under the temporary name, then straight under the final one.
            EXPECT_EQ(server.receivedFiles().mid(receivedBefore.size()), QStringList({"/site/" + part, "/site/12345.dat"}));
        }
    }
}

// Files the host will not delete are listed with what each holds. A temporary file left so is in
// the way of the next upload of the same name (a host that stores a clashing upload under another
// name would keep it there): that upload lists it as left from before and takes the next temporary
// name. Only when each of the five names holds such a file does an upload stop before it sends
// anything, told, and the file under the name stays as it was. On a host that renames, though not
// onto a name, each upload puts the earlier file aside under the next aside name free, until each
// of the five holds a file; then uploads go straight.
TEST_F(FtpUploadTest, FilesThatCannotBeDeletedAreListedWithWhatTheyHoldAndTemporaryOnesTakeTheNextName) {
    using Holds = FtpSession::LeftFile::Holds;
    // The temporary names and the aside names, the first to the fifth.
    const auto temporary = [](int n) { return (n == 1 ? QString("~upload.") : QString("~upload%1.").arg(n)) + "12345.dat"; };
    const auto asideName = [](int n) { return (n == 1 ? QString("~replaced.") : QString("~replaced%1.").arg(n)) + "12345.dat"; };
    const QString aside = asideName(1);
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool aside; // the earlier file goes aside while an aside name is free
    };
    const Case cases[] = {
        {"no delete, no rename onto an existing name", {.renameOntoExisting = false, .deletes = false}, true},
        {"no delete, no rename", {.renames = false, .deletes = false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("12345.dat"), earlier);
        server.setMode(c.mode);
        QByteArray inPlace = earlier;
        // Uploads in a row over the earlier file, until every temporary name is taken.
        for (int round = 0, taken = 0, asides = 0; taken <= 5; ++round) {
            SCOPED_TRACE(round);
            const bool goesAside = c.aside && asides < 5;
            const bool put = taken < 5;
            QList<FtpSession::LeftFile> left;
            for (int n = 1; n <= taken; ++n) left.append({"/site/" + temporary(n), Holds::FromBefore, false});
            QStringList files = {"12345.dat"};
            for (int n = 1; n <= taken; ++n) files << temporary(n);
            for (int n = 1; n <= asides; ++n) files << asideName(n);
            if (goesAside) {
                // The earlier file stays aside; the new one was renamed into place.
                left.append({"/site/" + asideName(asides + 1), Holds::EarlierFile, false});
                files << asideName(asides + 1);
            } else if (put) {
                // The upload goes straight onto the name; its temporary file stays.
                left.append({"/site/" + temporary(taken + 1), Holds::NewFile, false});
                files << temporary(taken + 1);
            }
            // The files left aside before, which the upload may delete only once the new file is in
            // place.
            if (put)
                for (int n = 1; n <= asides; ++n) left.append({"/site/" + asideName(n), Holds::FromBefore, false});
            files.sort();
            FtpSession session;
            ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
            ASSERT_TRUE(session.setDirectory("/site"));
            const QByteArray bytes = bulk(200 * 1024 + round, 10 + round);
            writeAll(local("db.dat"), bytes);
            const QStringList receivedBefore = server.receivedFiles();
            EXPECT_EQ(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary), put)
                << session.lastResponse().toStdString();
            if (put) {
                inPlace = bytes;
            } else {
                EXPECT_EQ(session.lastError(), FtpSession::TemporaryInTheWay);
                EXPECT_EQ(session.uploadNotes().temporaryInTheWay, "/site/" + temporary(1));
                EXPECT_EQ(session.lastResponse(), "550 Deleting not allowed.");
                EXPECT_EQ(SiteBuildCommon::UploadFailure(session.lastError(), session.lastResponse(), session.uploadNotes(), {}),
                          "主机上有以前上传留下的临时文件 /site/" + temporary(1) +
                              "，主机拒绝删除（服务器回答：550 Deleting not allowed.）；本次没有上传，请在主机上删除该文件后再试");
                // Nothing was sent.
                EXPECT_EQ(server.receivedFiles(), receivedBefore);
            }
            EXPECT_EQ(readAll(onHost("12345.dat")), inPlace);
            EXPECT_EQ(session.takeLeftFiles(), left);
            QStringList held = hostFiles();
            held.sort();
            EXPECT_EQ(held, files);
            // Listed once.
            EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
            if (goesAside) ++asides;
            else ++taken;
        }
        // The first earlier file is what stays aside.
        if (!c.aside) continue;
        EXPECT_EQ(readAll(onHost(aside)), earlier);
    }
}

// A host's "421" is its answer, not a time-out (which is how libcurl reports it): it is kept
// with the host's words and asks no question. At connecting (the host takes no more
// connections: another FTP program holds them) the connection is not tried again; part-way
// through an upload (the host closes the connection) the temporary file is deleted on a new
// connection and the earlier file stays whole.
TEST_F(FtpUploadTest, AFourTwentyOneIsTheHostsAnswerAndNoTimeOut) {
    // Another FTP program holds the one connection the host takes.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_TRUE(other.readAll().startsWith("220 "));
    server.setMode({.maxConnections = 1});
    const int before = server.connectionsMade();
    {
        GetFtp ftp;
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(),
                       GetFtp::INTERNET_FLAG_PASSIVE);
        EXPECT_FALSE(ftp.ActiveSession);
        EXPECT_FALSE(ftp.hError);
        EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
        EXPECT_EQ(ftp.LastReply(), "421 Too many connections. Service temporarily unavailable.");
        // One connection, not tried again.
        EXPECT_EQ(server.connectionsMade(), before + 1);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
    other.disconnectFromHost();
    server.setMode({});

    const QString closing = "421 Service not available, closing control connection.";
    const QString part = "/site/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    writeAll(local("db.dat"), database);
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "over an earlier file" : "a first upload");
        QFile::remove(onHost("12345.dat"));
        if (there) writeAll(onHost("12345.dat"), earlier);
        GetFtp ftp;
        open(ftp);
        server.setMode({.refuseAfter = 300 * 1024, .refuseReply = closing});
        EXPECT_FALSE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({});
        EXPECT_TRUE(ftp.hError);
        EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
        EXPECT_EQ(ftp.LastReply(), closing);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        // Nothing lost, nothing left.
        if (there) {
            EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
        }
        EXPECT_EQ(hostFiles(), there ? QStringList({"12345.dat"}) : QStringList());
        EXPECT_TRUE(pathsOf(ftp.LeftFiles()).isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
        // The temporary file went on a connection after the one the host closed.
        int stored = 0, deleted = 0;
        for (const FtpServerFixture::Command& c : server.commands()) {
            if (c.line == "STOR " + part.toLatin1()) stored = c.connection;
            if (c.line == "DELE " + part.toLatin1()) deleted = c.connection;
        }
        EXPECT_GT(stored, 0);
        EXPECT_GT(deleted, stored);
        // The session goes on: the next upload is whole.
        writeAll(local("small.asp"), "<% page %>");
        EXPECT_TRUE(ftp.cmdPutFile("conn.asp", local("small.asp"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        EXPECT_EQ(readAll(onHost("conn.asp")), "<% page %>");
        QFile::remove(onHost("conn.asp"));
    }
}

// A host that closes down says so with a "421" on the control connection, at whatever point it
// is: in the middle of a transfer (ending the data connection at once, whichever way the bytes
// go), in answer to the rename that puts an upload in place, or to the goodbye. Each is the host's
// answer, told with its words and no question about the network; nothing is lost, nothing left.
// A cut during the renames also says which file the name holds.
TEST_F(FtpUploadTest, AHostClosingDownAtAnyPointIsToldWithItsWords) {
    const QString closing = "421 Service not available, closing control connection.";
    const QString part = "/site/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    writeAll(local("db.dat"), database);
    // The host's words, also where it ends the data connection part-way (its reply then waits on
    // the control connection, which libcurl does not read before it closes it).
    const auto toldAsClosing = [&closing](const GetFtp& ftp, const QString& after = {}) {
        return ftp.LastError() == FtpSession::ExtendedError && ftp.LastReply() == closing &&
               SiteBuildCommon::FtpFailure(ftp) == "服务器回答：" + closing + after;
    };
    const QString earlierStays = "\n主机上的 /site/12345.dat 仍是原有文件";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString name; // what the box says of the name
    };
    const Case uploads[] = {
        {"the data connection ends part-way through the upload", {.closeAfter = 300 * 1024}, {}},
        {"the rename into place", {.closeOn = "RNTO"}, earlierStays},
        {"the rename out of the temporary name", {.closeOn = "RNFR"}, earlierStays},
    };
    for (const Case& c : uploads) {
        SCOPED_TRACE(c.what);
        writeAll(onHost("12345.dat"), earlier);
        DialogScript::reset();
        GetFtp ftp;
        open(ftp);
        server.setMode(c.mode);
        EXPECT_FALSE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({});
        EXPECT_TRUE(toldAsClosing(ftp, c.name)) << SiteBuildCommon::FtpFailure(ftp).toStdString();
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
        EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
        EXPECT_TRUE(pathsOf(ftp.LeftFiles()).isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
    }
    {
        SCOPED_TRACE("the data connection ends part-way through a download");
        writeAll(onHost("12345.dat"), database);
        writeAll(local("kept.bak"), earlier);
        DialogScript::reset();
        GetFtp ftp;
        open(ftp);
        server.setMode({.closeAfter = 300 * 1024});
        EXPECT_FALSE(ftp.cmdGetFile("12345.dat", local("kept.bak"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({});
        EXPECT_TRUE(toldAsClosing(ftp)) << SiteBuildCommon::FtpFailure(ftp).toStdString();
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(readAll(local("kept.bak")), earlier);
    }
    {
        SCOPED_TRACE("the goodbye after a complete upload");
        writeAll(onHost("12345.dat"), earlier);
        DialogScript::reset();
        GetFtp ftp;
        open(ftp);
        EXPECT_TRUE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({.closeOn = "QUIT"});
        ftp.cmdDisconnect();
        ftp.cmdClosehOpen();
        server.setMode({});
        EXPECT_FALSE(ftp.hError);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        EXPECT_EQ(readAll(onHost("12345.dat")), database);
        EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
    }
    {
        SCOPED_TRACE("a reply of several lines at connecting");
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
        ASSERT_TRUE(other.waitForReadyRead(10000));
        const QString lines = "421-Too many connections (1) from this account.\r\n421 Close another FTP program and try again.";
        server.setMode({.maxConnections = 1, .tooManyReply = lines});
        const int before = server.connectionsMade();
        DialogScript::reset();
        GetFtp ftp;
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(), GetFtp::INTERNET_FLAG_PASSIVE);
        other.disconnectFromHost();
        server.setMode({});
        EXPECT_FALSE(ftp.ActiveSession);
        EXPECT_FALSE(ftp.hError);
        EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
        EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp),
                  "服务器回答：421-Too many connections (1) from this account.\n421 Close another FTP program and try again.");
        EXPECT_EQ(server.connectionsMade(), before + 1);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

TEST_F(FtpUploadTest, AStalledUploadDeletesItsTemporaryFileOnANewConnectionOrListsIt) {
    const FtpSession::Timeouts before = FtpSession::defaultTimeouts();
    FtpSession::setDefaultTimeouts({std::chrono::seconds(3), std::chrono::seconds(2)});
    const auto restore = qScopeGuard([&] { FtpSession::setDefaultTimeouts(before); });
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    writeAll(local("db.dat"), database);
    constexpr qint64 stall = 300 * 1024;
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the host answers a new connection" : "the host answers nothing more");
        writeAll(onHost("12345.dat"), earlier);
        server.setMode({.stallAfter = stall});
        // Where the host answers nothing more, it stops altogether once the transfer has stalled.
        std::atomic<bool> done = false;
        std::thread watcher;
        if (!answers)
            watcher = std::thread([&] {
                while (!done && QFileInfo(onHost(part)).size() < stall) std::this_thread::yield();
                if (!done) server.pause();
            });
        const auto stopWatching = qScopeGuard([&] {
            done = true;
            if (watcher.joinable()) watcher.join();
            server.resume();
        });
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        ASSERT_TRUE(session.setDirectory("/site"));
        EXPECT_FALSE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary));
        done = true;
        if (watcher.joinable()) watcher.join();
        server.resume();
        server.setMode({});
        EXPECT_EQ(session.lastError(), FtpSession::Timeout);
        EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
        if (answers) {
            EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
            EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
        } else {
            EXPECT_EQ(pathsOf(session.takeLeftFiles()), QStringList({"/site/" + part}));
            QFile::remove(onHost(part));
        }
    }
}

TEST_F(FtpUploadTest, EveryTransferKeepsTheWindowsPaintingAndHoldsTheTimers) {
    Painted window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QByteArray bytes = bulk(512 * 1024, 3);
    writeAll(local("up.bin"), bytes);
    // The host stops in the middle of the upload and of the download, and goes on once the
    // program has turned its event loop and repainted the window many times meanwhile. A call
    // that waited without turning the event loop would never let the host go on (and would end
    // in its time-out, failed).
    server.setMode({.holdAfter = 128 * 1024});
    EventTurns turns(&window);
    QList<std::pair<int, int>> held; // the turns and paints while each transfer was held
    server.whenHeld([&] {
        turns.start();
        turns.whenReached(ManyTurns, [&] {
            turns.stop();
            held.append({turns.turns(), turns.paints()});
            server.release();
        });
    });

    GetFtp ftp;
    bool timerFired = false;
    QTimer::singleShot(1, [&] { timerFired = true; });
    open(ftp);
    ftp.CreatDirectory("/site/slow");
    EXPECT_TRUE(ftp.cmdPutFile("/site/slow/up.bin", local("up.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_TRUE(ftp.cmdGetFile("/site/slow/up.bin", local("down.bin"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    ftp.cmdDisconnect();
    ftp.cmdClosehOpen();
    server.whenHeld({});

    EXPECT_EQ(readAll(local("down.bin")), bytes);
    ASSERT_EQ(held.size(), 2);
    for (const auto& [turned, painted] : held) {
        EXPECT_GE(turned, ManyTurns);
        EXPECT_GE(painted, ManyTurns);
    }
    // A timer due meanwhile fires once the calls have ended, not in the middle of one.
    EXPECT_FALSE(timerFired);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 5000));
}

TEST_F(FtpUploadTest, SayingGoodbyeToAHostThatDoesNotAnswerKeepsTheWindowsPainting) {
    // The host answers nothing until the program has turned its event loop many times while it
    // waits for the answer to its goodbye (QUIT, and a reply that comes late). A goodbye that
    // waited without turning the event loop would wait for the time-out and turn no time.
    const Goodbye goodbye = goodbyeToASilentHost(std::chrono::seconds(20), ManyTurns);
    ASSERT_TRUE(goodbye.connected);
    EXPECT_FALSE(goodbye.connectedAfter);
    EXPECT_GE(goodbye.turns, ManyTurns);
}

TEST_F(FtpUploadTest, SayingGoodbyeToAHostThatNeverAnswersEndsAtItsTimeOut) {
    // QUIT, and a reply that never comes: the goodbye gives up at the time-out, the session ended,
    // and the event loop turned while it waited.
    const Goodbye goodbye = goodbyeToASilentHost(std::chrono::seconds(2), 0);
    ASSERT_TRUE(goodbye.connected);
    EXPECT_FALSE(goodbye.connectedAfter);
    EXPECT_GT(goodbye.turns, 0);
}

TEST_F(FtpUploadTest, ACallFromInsideTheWaitOfAnotherFailsAtOnce) {
    // Long enough (about three seconds) that the queued call runs while the upload waits, also
    // when the server sends its first second's worth at once.
    writeAll(local("up.bin"), bulk(512 * 1024, 4));
    server.setMode({.bytesPerSecond = 128 * 1024});
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
    std::optional<bool> inner;
    int innerError = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            inner = session.setDirectory("/site");
            innerError = session.lastError();
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(session.putFile("/site/up.bin", local("up.bin"), FtpSession::TransferType::Binary));
    ASSERT_TRUE(inner.has_value());
    EXPECT_FALSE(*inner);
    EXPECT_EQ(innerError, FtpSession::InternalError);
    EXPECT_EQ(session.currentDirectory(), "/");
    EXPECT_EQ(readAll(onHost("up.bin")), readAll(local("up.bin")));
}


TEST_F(FtpUploadTest, NamesWithBlanksOrChineseGoStraightOntoAHostThatRenamesNothing) {
    server.setMode({.renames = false});
    for (const QString& name : {QString("my page.asp"), QString::fromUtf8("首页 二.asp")}) {
        SCOPED_TRACE(name.toStdString());
        writeAll(local("x.asp"), database);
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        ASSERT_TRUE(session.setDirectory("/site"));
        EXPECT_TRUE(session.putFile(name, local("x.asp"), FtpSession::TransferType::Binary)) << session.lastResponse().toStdString();
        EXPECT_EQ(readAll(onHost(name)), database);
        EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
        EXPECT_EQ(hostFiles(), QStringList({name}));
        QFile::remove(onHost(name));
    }
}

TEST_F(FtpUploadTest, AFolderUnderTheAsideNameIsLeftAloneAndTheUploadGoesStraightOntoTheName) {
    const QString aside = QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    for (const bool deletes : {true, false}) {
        SCOPED_TRACE(deletes);
        server.setMode({});
        QDir(onHost(aside)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(onHost(aside)));
        writeAll(onHost(aside + "/inside.txt"), "keep");
        writeAll(onHost("12345.dat"), earlier);
        writeAll(local("db.dat"), database);
        server.setMode({.renameOntoExisting = false, .deletes = deletes});
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        ASSERT_TRUE(session.setDirectory("/site"));
        EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary)) << session.lastResponse().toStdString();
        EXPECT_EQ(readAll(onHost("12345.dat")), database);
        EXPECT_EQ(readAll(onHost(aside + "/inside.txt")), "keep");
        const QStringList left = pathsOf(session.takeLeftFiles());
        EXPECT_EQ(left, deletes ? QStringList() : QStringList({"/site/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat"})) << left.join(' ').toStdString();
        QStringList files = hostFiles();
        files.sort();
        QStringList expected = {"12345.dat"};
        if (!deletes) expected.append(QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat");
        expected.sort();
        EXPECT_EQ(files, expected);
        QFile::remove(onHost(QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat"));
    }
}

TEST_F(FtpUploadTest, AStalledUploadWhoseTemporaryFileTheHostWillNotDeleteListsIt) {
    const FtpSession::Timeouts before = FtpSession::defaultTimeouts();
    FtpSession::setDefaultTimeouts({std::chrono::seconds(3), std::chrono::seconds(2)});
    const auto restore = qScopeGuard([&] { FtpSession::setDefaultTimeouts(before); });
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    writeAll(local("db.dat"), database);
    writeAll(onHost("12345.dat"), earlier);
    server.setMode({.stallAfter = 300 * 1024, .deletes = false});
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
    ASSERT_TRUE(session.setDirectory("/site"));
    EXPECT_FALSE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary));
    EXPECT_EQ(session.lastError(), FtpSession::Timeout);
    EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
    EXPECT_EQ(pathsOf(session.takeLeftFiles()), QStringList({"/site/" + part}));
}

// A host that answers an upload with 226 but keeps only part of it (a disk or quota that cuts
// files without a word): asked SIZE afterwards, it names fewer bytes than were sent. The upload
// fails, told with both counts; the earlier file stays, and the cut copy is deleted, or named
// where the host refuses to delete it.
TEST_F(FtpUploadTest, AnUploadTheHostKeepsOnlyPartOfFailsWithBothCountsAndTheEarlierFileStays) {
    writeAll(local("db.dat"), database);
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    const QString counts = QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(database.size() / 2).arg(database.size());
    struct Case {
        const char* what;
        bool there;   // over an earlier file
        bool deletes; // the host deletes the cut copy
        bool renames = true;
    };
    const Case cases[] = {
        {"over an earlier file", true, true},
        {"a first upload", false, true},
        {"over an earlier file, on a host that deletes nothing", true, false},
        // The cut copy is found before any rename is tried: a host that renames nothing never
        // gets the file straight onto the earlier one.
        {"over an earlier file, on a host that renames nothing", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        if (c.there) writeAll(onHost("12345.dat"), earlier);
        server.setMode({.renames = c.renames, .deletes = c.deletes, .keepsHalf = true});
        GetFtp ftp;
        open(ftp);
        EXPECT_FALSE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({});
        EXPECT_TRUE(ftp.hError);
        EXPECT_EQ(ftp.LastError(), FtpSession::IncompleteUpload);
        // The host's own count is its last word.
        EXPECT_EQ(ftp.LastReply(), QStringLiteral("213 %1").arg(database.size() / 2));
        EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp), counts);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        // Nothing went into place.
        if (c.there) {
            EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
        } else {
            EXPECT_FALSE(QFile::exists(onHost("12345.dat")));
        }
        QStringList expected;
        if (c.there) expected << "12345.dat";
        if (!c.deletes) expected << part;
        QStringList files = hostFiles();
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected);
        EXPECT_EQ(pathsOf(ftp.LeftFiles()), c.deletes ? QStringList() : QStringList({"/site/" + part}));
    }
}

// A host that does not know SIZE cannot be asked: the upload is taken at its 226, as it always
// was.
TEST_F(FtpUploadTest, AnUploadToAHostThatDoesNotKnowSizeIsTakenAtItsTwoTwentySix) {
    writeAll(local("db.dat"), database);
    for (const QString& reply : {QStringLiteral("500 Command \"SIZE\" not understood."),
                                 QStringLiteral("502 Command not implemented.")}) {
        SCOPED_TRACE(reply.toStdString());
        server.setMode({});
        writeAll(onHost("12345.dat"), earlier);
        const qsizetype before = server.commands().size();
        server.setMode({.sizeReply = reply});
        GetFtp ftp;
        open(ftp);
        EXPECT_TRUE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY))
            << SiteBuildCommon::FtpFailure(ftp).toStdString();
        EXPECT_FALSE(ftp.hError);
        EXPECT_EQ(readAll(onHost("12345.dat")), database);
        EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
        // It was asked, in binary mode.
        QList<QByteArray> sent;
        for (const FtpServerFixture::Command& command : server.commands().mid(before)) sent << command.line;
        const qsizetype size = sent.indexOf("SIZE /site/" + QByteArray(FtpSession::UploadPrefix) + "12345.dat");
        ASSERT_GE(size, 0);
        EXPECT_EQ(sent.mid(0, size).lastIndexOf(QByteArray("TYPE A")), -1);
    }
}

// A text upload goes with a CR before each LF (libcurl's conversion in ASCII mode), and the host
// keeps its lines with line ends of its own: in one byte (this one turns each CR LF of the wire
// into LF, so that it holds the file as it was) or in two (it would hold a byte more for each LF).
// A host that holds less than the file has cut it.
TEST_F(FtpUploadTest, ATextUploadIsWholeWhenTheHostHoldsEachLineEndInOneByteOrTwo) {
    // Ten bytes with three LF, two of them after a CR.
    const QByteArray text = "a\r\nbb\ncc\r\n";
    writeAll(local("page.asp"), text);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the host keeps half" : "the host keeps it all");
        server.setMode({.keepsHalf = cut});
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        ASSERT_TRUE(session.setDirectory("/site"));
        EXPECT_EQ(session.putFile("page.asp", local("page.asp"), FtpSession::TransferType::Ascii), !cut)
            << session.lastResponse().toStdString();
        server.setMode({});
        if (!cut) {
            EXPECT_EQ(readAll(onHost("page.asp")), text);
            // A binary upload after it goes in binary mode again, byte for byte.
            writeAll(local("db.dat"), database);
            EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary));
            EXPECT_EQ(readAll(onHost("12345.dat")), database);
        } else {
            EXPECT_EQ(session.lastError(), FtpSession::IncompleteUpload);
            EXPECT_EQ(session.heldBytes().held, 5);
            EXPECT_EQ(session.heldBytes().least, 10);
            EXPECT_EQ(session.heldBytes().most, 13);
            EXPECT_EQ(SiteBuildCommon::FtpFailure(session.lastError(), session.lastResponse(), session.heldBytes()),
                      "上传不完整：主机上存有 5 字节，应为 10 至 13 字节");
            // The page as it was.
            EXPECT_EQ(readAll(onHost("page.asp")), text);
        }
        EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
    }
}

// On a host that takes one connection per address and still counts a closed one for a while,
// every connection after the first is refused. A refusal a job expects (a folder that is there
// already, a missing folder, a file that is not there, a rename refused, a temporary file that
// was never made) keeps the one connection, and the session goes on on it.
TEST_F(FtpUploadTest, RefusalsAJobExpectsKeepTheOneConnection) {
    writeAll(local("db.dat"), database);
    writeAll(onHost("old.htm"), "old");
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "busy.dat";
    server.setMode({.inUse = part, .maxConnections = 1, .countClosedFor = -1});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const int before = server.connectionsMade();
    FtpSession session;
    ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
    // A folder that is there already.
    EXPECT_TRUE(session.createDirectory("/site"));
    EXPECT_EQ(session.lastReplyCode(), 550);
    // A folder that is not there, and one whose parent is not there.
    EXPECT_FALSE(session.setDirectory("/absent"));
    EXPECT_EQ(session.lastReplyCode(), 550);
    EXPECT_FALSE(session.createDirectory("/absent/new"));
    EXPECT_EQ(session.lastReplyCode(), 550);
    // A file that is not there.
    EXPECT_EQ(session.filePresence("/site/absent.htm"), FtpSession::Presence::Absent);
    // A rename the host refuses.
    EXPECT_FALSE(session.rename("/site/absent.htm", "/site/x.htm"));
    EXPECT_EQ(session.lastReplyCode(), 550);
    // An upload whose temporary file the host will not write: its delete of the file that was
    // never made is refused too.
    EXPECT_FALSE(session.putFile("/site/busy.dat", local("db.dat"), FtpSession::TransferType::Binary));
    EXPECT_EQ(session.lastReplyCode(), 550);
    EXPECT_TRUE(pathsOf(session.takeLeftFiles()).isEmpty());
    // The session goes on, on its one connection.
    ASSERT_TRUE(session.setDirectory("/site"));
    EXPECT_TRUE(session.rename("old.htm", "older.htm"));
    EXPECT_TRUE(session.putFile("12345.dat", local("db.dat"), FtpSession::TransferType::Binary))
        << session.lastResponse().toStdString();
    EXPECT_EQ(readAll(onHost("12345.dat")), database);
    EXPECT_EQ(readAll(onHost("older.htm")), "old");
    EXPECT_EQ(server.connectionsMade(), before + 1);
    // And a DELE of a file that is not there was among the refusals.
    bool deleteRefused = false;
    for (const FtpServerFixture::Command& c : server.commands())
        if (c.line == "DELE /site/" + part.toLatin1()) deleteRefused = true;
    EXPECT_TRUE(deleteRefused);
}

// A change of folder the host answers with "421" (it closes the connection) is a failed step,
// whatever else libcurl made of it: told with the host's words and no box, the session marked
// failed; the next call works on a new connection.
TEST_F(FtpUploadTest, AFourTwentyOneAtAChangeOfFolderFailsTheStepWithTheHostsWords) {
    ASSERT_TRUE(QDir().mkpath(onHost("link")));
    const QString closing = "421 Service not available, closing control connection.";
    GetFtp ftp;
    open(ftp);
    server.setMode({.closeOn = "CWD /site/link"});
    const auto normal = qScopeGuard([this] { server.setMode({}); });
    const int before = server.connectionsMade();
    EXPECT_FALSE(ftp.SetDirectory("/site/link"));
    EXPECT_TRUE(ftp.hError);
    EXPECT_EQ(ftp.LastError(), FtpSession::ExtendedError);
    EXPECT_EQ(ftp.LastReply(), closing);
    EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp), "服务器回答：" + closing);
    EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_TRUE(ftp.ActiveSession);
    // The folder stays the one before.
    writeAll(local("page.asp"), "page");
    EXPECT_TRUE(ftp.cmdPutFile("page.asp", local("page.asp"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(readAll(onHost("page.asp")), "page");
    EXPECT_FALSE(QFile::exists(onHost("link/page.asp")));
    EXPECT_GT(server.connectionsMade(), before);
}

// The host's count is read from the last line of its reply to SIZE (a host may send lines of its
// own before it) and is its first word; a 213 without a count in it does not say the host holds
// the file, and the upload fails with the host's words. Either way a failed upload leaves the
// earlier file, and its cut copy is deleted.
TEST_F(FtpUploadTest, TheHostsCountIsReadFromTheLastLineOfItsReplyAndA213WithoutOneFailsTheUpload) {
    writeAll(local("db.dat"), database);
    const qsizetype half = database.size() / 2;
    const QString counts = QStringLiteral("上传不完整：主机上存有 %1 字节，应为 %2 字节").arg(half).arg(database.size());
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        QString told; // empty: the upload goes into place
    };
    const Case cases[] = {
        {"a reply of several lines, all of it kept", {.multiLine = true}, {}},
        {"a reply of several lines, half kept", {.keepsHalf = true, .multiLine = true}, counts},
        {"a count followed by a word, all of it", {.sizeReply = QStringLiteral("213 %1 bytes").arg(database.size())}, {}},
        {"a count followed by a word, half", {.sizeReply = QStringLiteral("213 %1 bytes").arg(half)}, counts},
        {"no count", {.sizeReply = "213 abc"}, "服务器回答：213 abc"},
        {"a count below zero", {.sizeReply = "213 -5"}, "服务器回答：213 -5"},
        {"a count too large for a number", {.sizeReply = "213 99999999999999999999"}, "服务器回答：213 99999999999999999999"},
        {"a count larger than 4 GiB", {.sizeReply = "213 5000000000"},
         QStringLiteral("上传不完整：主机上存有 5000000000 字节，应为 %1 字节").arg(database.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("12345.dat"), earlier);
        GetFtp ftp;
        open(ftp);
        server.setMode(c.mode);
        const bool put = ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY);
        server.setMode({});
        EXPECT_EQ(put, c.told.isEmpty()) << SiteBuildCommon::FtpFailure(ftp).toStdString();
        EXPECT_EQ(ftp.hError, !c.told.isEmpty());
        if (!c.told.isEmpty()) {
            EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp), c.told);
        }
        EXPECT_EQ(readAll(onHost("12345.dat")), c.told.isEmpty() ? database : earlier);
        EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
        EXPECT_TRUE(pathsOf(ftp.LeftFiles()).isEmpty());
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
}

namespace {
// How many times the server was asked to store a file under `path`.
int storesOf(const FtpServerFixture& server, const QString& path) {
    int stores = 0;
    for (const FtpServerFixture::Command& c : server.commands()) stores += c.line == "STOR " + path.toLatin1();
    return stores;
}
const QString Closing = QStringLiteral("421 Service not available, closing control connection.");
} // namespace

// A host that renames nothing gets the file straight onto its name once the whole temporary copy
// has shown that it can hold it; that copy is deleted first, so that a host with room for one
// copy and not two takes the file whole, and so is the earlier file (a host that stores a clashing
// upload under another name would keep the new file beside it). The straight transfer empties the
// file under the name: broken off (a "421", a "426", a connection that breaks, no answer), it is
// sent once more on a new connection. When it does not end whole, the name holds a cut file,
// which is told, with the remedy only where the next upload can go on (not where every temporary
// name holds a file the host will not delete); a name that held nothing before has its cut file
// deleted, and told only where the host will not delete it.
TEST_F(FtpUploadTest, OnAHostThatRenamesNothingTheStraightUploadIsSentAgainWhenCutAndALeftCutFileIsTold) {
    using NameHolds = FtpSession::NameHolds;
    writeAll(local("db.dat"), database);
    constexpr qint64 cut = 300 * 1024;
    const auto temporary = [](int n) { return (n == 1 ? QString("~upload.") : QString("~upload%1.").arg(n)) + "12345.dat"; };
    const QString part = temporary(1);
    const QString cutFile = "主机上的 /site/12345.dat 已不完整（上传中断）";
    // The remedy told: where the whole file is, always; the repair only where the next upload
    // can go on.
    const SiteBuildCommon::Remedy remedy{"完整的文件在本机", "再次上传即可修复"};
    const QString cutWhole = cutFile + "；完整的文件在本机";
    const QString cutName = cutWhole + "，再次上传即可修复";
    const QString aborted = "426 Connection closed; transfer aborted.";
    // The folder with the first four or five temporary names taken.
    QStringList fourTaken = {"12345.dat"};
    for (int n = 1; n <= 4; ++n) fourTaken << temporary(n);
    QStringList fiveTaken = fourTaken + QStringList({temporary(5)});
    fourTaken.sort();
    fiveTaken.sort();
    const QString unknown = "未能确认主机上的 /site/12345.dat 现在是哪个文件";
    const QString refusedDelete = "550 Deleting not allowed.";
    const QString keep = "主机上留有以下文件，请勿删除：\n";
    const QString undeleted = "主机上留有未能删除的文件：\n";
    // The temporary names the host keeps from before, the first to the n-th.
    const auto fromBefore = [&](int n) {
        QStringList names;
        for (int i = 1; i <= n; ++i) names << "/site/" + temporary(i) + "（以前留下的文件）";
        return undeleted + names.join('\n') + "\n";
    };
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool there;              // over an earlier file
        bool put;                // the file goes into place whole
        int stores;              // straight uploads onto the name
        NameHolds name;          // what the name holds after a failure
        QString told;            // the failure in the user's words (with `cutName` where it is cut)
        QStringList files;       // the folder afterwards
        int taken;               // temporary names holding a file from before that the host keeps
        bool stalls;             // the host stops reading the first straight transfer
        QString leftTold = {};   // the files left on the host, in the user's words
        bool sameSize = false;   // the earlier file is as large as the new one
    };
    const Case cases[] = {
        {"cut once by a 421", {.renames = false, .closeAfter = cut, .cutOnly = "12345.dat", .cutAt = 1}, true, true, 2,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        {"cut once without a word", {.dropAfter = cut, .renames = false, .cutOnly = "12345.dat", .cutAt = 1}, true, true, 2,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        {"aborted once by a 426",
         {.refuseAfter = cut, .refuseReply = aborted, .renames = false, .cutOnly = "12345.dat", .cutAt = 1}, true, true, 2,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        {"no answer once", {.stallAfter = cut, .renames = false, .cutOnly = "12345.dat", .cutAt = 1}, true, true, 2,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, true},
        {"room for one copy and not two", {.renames = false, .quota = qint64(earlier.size() + database.size()) + 200 * 1024},
         true, true, 1, NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        // The upload would be stored as 12345.dat.1 beside the earlier file.
        {"a host that stores a clashing upload under another name", {.renames = false, .autoRename = true}, true, true, 1,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        {"cut every time by a 421", {.renames = false, .closeAfter = cut, .cutOnly = "12345.dat"}, true, false, 2,
         NameHolds::Cut, "服务器回答：" + Closing + "\n" + cutName, {"12345.dat"}, 0, false},
        {"cut every time without a word", {.dropAfter = cut, .renames = false, .cutOnly = "12345.dat"}, true, false, 2,
         NameHolds::Cut, "与主机的连接中断\n" + cutName, {"12345.dat"}, 0, false},
        {"aborted every time by a 426", {.refuseAfter = cut, .refuseReply = aborted, .renames = false, .cutOnly = "12345.dat"},
         true, false, 2, NameHolds::Cut, "服务器回答：" + aborted + "\n" + cutName, {"12345.dat"}, 0, false},
        // A full disk is no cut: not sent again.
        {"no room past a byte count", {.refuseAfter = cut, .renames = false, .cutOnly = "12345.dat"}, true, false, 1,
         NameHolds::Cut, "服务器回答：552 Requested file action aborted. Exceeded storage allocation.\n" + cutName,
         {"12345.dat"}, 0, false},
        // A first upload: nothing cut stays under the name.
        {"a first upload cut every time", {.dropAfter = cut, .renames = false, .cutOnly = "12345.dat"}, false, false, 2,
         NameHolds::AsBefore, "与主机的连接中断", {}, 0, false},
        // The temporary copy the host keeps is the only whole copy of the new file there.
        {"a first upload cut every time, on a host that deletes nothing",
         {.dropAfter = cut, .renames = false, .deletes = false, .cutOnly = "12345.dat"}, false, false, 2, NameHolds::Cut,
         "与主机的连接中断\n" + cutName, {"12345.dat", part}, 0, false, keep + "/site/" + part + "（新文件）"},
        // The upload takes the fifth temporary name, which the host keeps too: the next upload
        // cannot go on, and no remedy is promised.
        {"cut every time, four temporary names taken, on a host that deletes nothing",
         {.dropAfter = cut, .renames = false, .deletes = false, .cutOnly = "12345.dat"}, true, false, 2, NameHolds::Cut,
         "与主机的连接中断\n" + cutWhole, fiveTaken, 4, false, fromBefore(4) + keep + "/site/" + temporary(5) + "（新文件）"},
        {"cut every time, three temporary names taken, on a host that deletes nothing",
         {.dropAfter = cut, .renames = false, .deletes = false, .cutOnly = "12345.dat"}, true, false, 2, NameHolds::Cut,
         "与主机的连接中断\n" + cutName, fourTaken, 3, false, fromBefore(3) + keep + "/site/" + temporary(4) + "（新文件）"},
        // The cut file of the first transfer goes before the second, which would go beside it.
        {"cut once, on a host that stores a clashing upload under another name",
         {.dropAfter = cut, .renames = false, .cutOnly = "12345.dat", .cutAt = 1, .autoRename = true}, true, true, 2,
         NameHolds::AsBefore, {}, {"12345.dat"}, 0, false},
        // The host keeps the earlier file, as large as the new one, under the name and the new one
        // beside it.
        {"a host that deletes nothing and stores a clashing upload under another name",
         {.renames = false, .deletes = false, .autoRename = true}, true, false, 1, NameHolds::EarlierBack,
         "服务器回答：" + refusedDelete + "\n主机上的 /site/12345.dat 仍是原有文件", {"12345.dat", "12345.dat.1", part}, 0,
         false, keep + "/site/" + part + "（新文件）\n/site/12345.dat.1（新文件）", true},
        // The same with the question of the name beside it cut off without a word after the
        // transfer: asked again, never taken for the new file's size under the name.
        {"a host that deletes nothing and stores a clashing upload under another name, a question cut off",
         {.renames = false, .deletes = false, .closeOn = "MDTM /site/12345.dat.1", .closeSilently = true, .closeAt = 2,
          .autoRename = true},
         true,
         false, 1, NameHolds::EarlierBack, "服务器回答：" + refusedDelete + "\n主机上的 /site/12345.dat 仍是原有文件",
         {"12345.dat", "12345.dat.1", part}, 0, false, keep + "/site/" + part + "（新文件）\n/site/12345.dat.1（新文件）", true},
        // The host closes the connection at the delete, done, and takes no connection after it:
        // the name may hold the earlier file or none.
        {"a delete cut off, and the host answering no more",
         {.renames = false, .maxConnections = 1, .closeOn = "DELE /site/12345.dat", .countClosedFor = -1, .closeAt = 1,
          .closeAfterDoing = true},
         true, false, 0, NameHolds::Unknown,
         "服务器回答：421 Too many connections. Service temporarily unavailable.\n" + unknown, {}, 0, false},
        // Whole under the name, perhaps: the host would not say.
        {"the size under the name asked twice and cut off twice", {.renames = false, .closeOn = "SIZE /site/12345.dat"}, true,
         false, 1, NameHolds::Unknown, "服务器回答：" + Closing + "\n" + unknown, {"12345.dat"}, 0, false},
        // The host keeps this upload's temporary copy: the next upload needs more room still.
        {"no room past a byte count, on a host that deletes nothing",
         {.refuseAfter = cut, .renames = false, .deletes = false, .cutOnly = "12345.dat"}, true, false, 1, NameHolds::Cut,
         "服务器回答：552 Requested file action aborted. Exceeded storage allocation.\n" + cutWhole, {"12345.dat", part}, 0,
         false, keep + "/site/" + part + "（新文件）"},
    };
    const FtpSession::Timeouts timeouts = FtpSession::defaultTimeouts();
    const auto restore = qScopeGuard([&] { FtpSession::setDefaultTimeouts(timeouts); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        const QByteArray before = c.sameSize ? bulk(database.size(), 3) : earlier;
        if (c.there) writeAll(onHost("12345.dat"), before);
        for (int n = 1; n <= c.taken; ++n) writeAll(onHost(temporary(n)), "left by an earlier upload");
        // A transfer that moves nothing is given up after four seconds.
        FtpSession::setDefaultTimeouts(c.stalls ? FtpSession::Timeouts{std::chrono::seconds(20), std::chrono::seconds(4)} : timeouts);
        GetFtp ftp;
        open(ftp);
        const int storesBefore = storesOf(server, "/site/12345.dat");
        server.setMode(c.mode);
        EXPECT_EQ(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY), c.put)
            << SiteBuildCommon::FtpFailure(ftp).toStdString();
        server.setMode({});
        EXPECT_EQ(storesOf(server, "/site/12345.dat") - storesBefore, c.stores);
        if (c.put) {
            EXPECT_FALSE(ftp.hError);
            EXPECT_EQ(readAll(onHost("12345.dat")), database);
        } else {
            EXPECT_TRUE(ftp.hError);
            EXPECT_EQ(ftp.UploadNotes().name, c.name);
            EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp, remedy), c.told);
            // A file under the name is the earlier one, or a cut one.
            if (c.name == NameHolds::EarlierBack) {
                EXPECT_EQ(readAll(onHost("12345.dat")), before);
            } else if (c.name == NameHolds::Cut && QFile::exists(onHost("12345.dat"))) {
                const QByteArray held = readAll(onHost("12345.dat"));
                EXPECT_LT(held.size(), database.size());
                EXPECT_EQ(held, database.left(held.size()));
            }
        }
        QStringList files = hostFiles();
        files.sort();
        EXPECT_EQ(files, c.files);
        // The temporary copy goes before the straight upload; one the host keeps is named, and so
        // are those left from before.
        QStringList left = pathsOf(ftp.LeftFiles()), kept;
        for (const QString& name : c.files)
            if (name != "12345.dat") kept << "/site/" + name;
        left.sort();
        EXPECT_EQ(left, kept);
        EXPECT_EQ(SiteBuildCommon::LeftFilesText(ftp.LeftFiles()), c.leftTold);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

// A host that refuses a rename onto an existing name gets the earlier file renamed aside and the
// new one renamed in. A connection cut during those renames (a "421", or closed without a word) is
// finished on a new connection within the same upload: the new file is in place, whether the cut
// came before the rename aside was done, after it, before the rename into place or after it (its
// reply lost); where the new copy is no longer whole, the earlier file goes back under its name,
// told. Nothing is left beside the name.
TEST_F(FtpUploadTest, ACutDuringTheRenamesAsideIsFinishedOnANewConnection) {
    using NameHolds = FtpSession::NameHolds;
    writeAll(local("db.dat"), database);
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    const QString asideRename = "RNTO /site/" + QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    const QString intoPlace = "RNTO /site/12345.dat"; // the first is the rename the host refuses
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool copyCut; // the new copy loses bytes on the host while the renames go on
    };
    const QList<Case> cases = {
        {"during the rename aside", {.closeOn = asideRename, .closeAt = 1}, false},
        {"after the rename aside, its reply lost", {.closeOn = asideRename, .closeAt = 1, .closeAfterDoing = true}, false},
        {"between the two renames", {.closeOn = intoPlace, .closeAt = 2}, false},
        {"after the rename into place, its reply lost", {.closeOn = intoPlace, .closeAt = 2, .closeAfterDoing = true}, false},
        {"between the two renames, the new copy no longer whole",
         {.closeOn = intoPlace, .holdOn = "RNFR /site/" + part, .closeAt = 2}, true},
    };
    for (const Case& c : cases) {
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (silent ? ", closed without a word" : ", closed with a 421"));
            server.setMode({});
            for (const QString& name : hostFiles()) QFile::remove(onHost(name));
            writeAll(onHost("12345.dat"), earlier);
            // The second time the host holds before renaming the new copy (the rename into place
            // after the earlier file went aside), half of the copy is gone.
            int held = 0;
            server.whenHeld([&] {
                if (++held == 2) QFile::resize(onHost(part), database.size() / 2);
                server.release();
            });
            const auto notHeld = qScopeGuard([&] { server.whenHeld({}); });
            GetFtp ftp;
            open(ftp);
            FtpServerFixture::Mode mode = c.mode;
            mode.renameOntoExisting = false;
            mode.closeSilently = silent;
            const int before = server.connectionsMade();
            server.setMode(mode);
            const bool put = ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY);
            server.setMode({});
            EXPECT_EQ(put, !c.copyCut) << SiteBuildCommon::FtpFailure(ftp).toStdString();
            // Finished on a new connection.
            EXPECT_GT(server.connectionsMade(), before);
            if (c.copyCut) {
                EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
                EXPECT_EQ(ftp.UploadNotes().name, NameHolds::EarlierBack);
                EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp),
                          (silent ? QString("与主机的连接中断") : "服务器回答：" + Closing) + "\n主机上的 /site/12345.dat 仍是原有文件");
            } else {
                EXPECT_FALSE(ftp.hError);
                EXPECT_EQ(readAll(onHost("12345.dat")), database);
            }
            EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
            EXPECT_TRUE(ftp.LeftFiles().isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
            EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        }
    }
}

// A temporary file an earlier upload left under the same temporary name is deleted before the
// upload: a host that stores a clashing upload under another name (as pure-ftpd -r does) would
// otherwise keep it there, and with the size of the new file it would go into place in its stead.
// One the host will not delete is named as left from before, and the upload takes the next
// temporary name; only where all five names hold such files does the upload stop before anything
// is sent, told.
TEST_F(FtpUploadTest, ATemporaryFileLeftByAnEarlierUploadIsDeletedFirstOrTheNextNameIsTaken) {
    using Holds = FtpSession::LeftFile::Holds;
    const auto temporary = [](int n) { return (n == 1 ? QString("~upload.") : QString("~upload%1.").arg(n)) + "12345.dat"; };
    // Left by earlier uploads that failed: copies of another file of the same size.
    const QByteArray leftover = bulk(database.size(), 7);
    writeAll(local("db.dat"), database);
    struct Case {
        const char* what;
        bool deletes;
        int leftovers; // under the first temporary names
    };
    const Case cases[] = {
        {"the host deletes it", true, 1},
        {"the host will not delete it", false, 1},
        {"the host will not delete any of four", false, 4},
        {"the host will not delete any of five", false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("12345.dat"), earlier);
        QStringList expected = {"12345.dat"};
        QList<FtpSession::LeftFile> left;
        for (int n = 1; n <= c.leftovers; ++n) {
            writeAll(onHost(temporary(n)), leftover);
            if (c.deletes) continue;
            expected << temporary(n);
            left.append({"/site/" + temporary(n), Holds::FromBefore, false});
        }
        expected.sort();
        GetFtp ftp;
        open(ftp);
        const QStringList receivedBefore = server.receivedFiles();
        server.setMode({.deletes = c.deletes, .autoRename = true});
        const bool put = ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY);
        server.setMode({});
        EXPECT_EQ(put, c.leftovers < 5) << SiteBuildCommon::FtpFailure(ftp).toStdString();
        EXPECT_EQ(ftp.LeftFiles(), left);
        QStringList files = hostFiles();
        files.sort();
        EXPECT_EQ(files, expected);
        // The files left before are as they were.
        for (int n = 1; n <= c.leftovers && !c.deletes; ++n) EXPECT_EQ(readAll(onHost(temporary(n))), leftover) << n;
        if (put) {
            EXPECT_EQ(readAll(onHost("12345.dat")), database);
            // Sent under the first free temporary name.
            EXPECT_EQ(server.receivedFiles().mid(receivedBefore.size()),
                      QStringList({"/site/" + temporary(c.deletes ? 1 : c.leftovers + 1)}));
        } else {
            EXPECT_TRUE(ftp.hError);
            EXPECT_EQ(ftp.LastError(), FtpSession::TemporaryInTheWay);
            EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp),
                      "主机上有以前上传留下的临时文件 /site/" + temporary(1) +
                          "，主机拒绝删除（服务器回答：550 Deleting not allowed.）；本次没有上传，请在主机上删除该文件后再试");
            // Nothing sent, nothing changed.
            EXPECT_EQ(server.receivedFiles(), receivedBefore);
            EXPECT_EQ(readAll(onHost("12345.dat")), earlier);
        }
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

// A cut during the renames that cannot be finished leaves the copies on the host to be kept, each
// named with what it holds and never as a file that could not be deleted: where the earlier file
// will not go back under its name (the new copy no longer whole), and where the host takes no new
// connection after the cut (what the name holds is then not known).
TEST_F(FtpUploadTest, ACutDuringTheRenamesThatCannotBeFinishedNamesTheCopiesToKeep) {
    using NameHolds = FtpSession::NameHolds;
    using Holds = FtpSession::LeftFile::Holds;
    writeAll(local("db.dat"), database);
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    const QString aside = QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    // Cut between the two renames: the earlier file aside, the new copy not yet in place.
    const QString intoPlace = "RNTO /site/12345.dat";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool copyCut;      // the new copy loses bytes on the host while the renames go on
        NameHolds name;
        QString told;      // the failure and what the name holds
        QList<FtpSession::LeftFile> left;
        QString leftTold;  // the files named
    };
    const QList<Case> cases = {
        {"the earlier file will not go back",
         {.refuseRenameFrom = QString::fromLatin1(FtpSession::AsidePrefix), .closeOn = intoPlace,
          .holdOn = "RNFR /site/" + part, .closeAt = 2},
         true, NameHolds::Nothing, "服务器回答：" + Closing + "\n主机上已没有 /site/12345.dat，原有文件另存在下列文件中",
         {{"/site/" + aside, Holds::EarlierFile, true}}, "主机上留有以下文件，请勿删除：\n/site/" + aside + "（原有文件）"},
        {"the host takes no new connection",
         {.maxConnections = 1, .closeOn = intoPlace, .countClosedFor = -1, .closeAt = 2}, false, NameHolds::Unknown,
         "服务器回答：" + Closing + "\n未能确认主机上的 /site/12345.dat 现在是哪个文件",
         {{"/site/" + part, Holds::NewFile, true}, {"/site/" + aside, Holds::EarlierFile, true}},
         "主机上留有以下文件，请勿删除：\n/site/" + part + "（新文件）\n/site/" + aside + "（原有文件）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("12345.dat"), earlier);
        int held = 0;
        server.whenHeld([&] {
            if (++held == 2 && c.copyCut) QFile::resize(onHost(part), database.size() / 2);
            server.release();
        });
        const auto notHeld = qScopeGuard([&] { server.whenHeld({}); });
        GetFtp ftp;
        open(ftp);
        FtpServerFixture::Mode mode = c.mode;
        mode.renameOntoExisting = false;
        server.setMode(mode);
        EXPECT_FALSE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        server.setMode({});
        EXPECT_EQ(ftp.UploadNotes().name, c.name);
        EXPECT_EQ(SiteBuildCommon::FtpFailure(ftp), c.told);
        EXPECT_EQ(ftp.LeftFiles(), c.left);
        EXPECT_EQ(SiteBuildCommon::LeftFilesText(ftp.LeftFiles()), c.leftTold);
        // Nothing is lost: the earlier file lies aside, and the new copy where it is named.
        EXPECT_FALSE(QFile::exists(onHost("12345.dat")));
        EXPECT_EQ(readAll(onHost(aside)), earlier);
        if (!c.copyCut) {
            EXPECT_EQ(readAll(onHost(part)), database);
        }
        QStringList files = hostFiles();
        files.sort();
        QStringList expected;
        for (const FtpSession::LeftFile& file : c.left) expected << file.path.mid(6);
        expected.sort();
        EXPECT_EQ(files, expected);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

// An upload that goes straight onto its name after the renames keeps every copy of the earlier
// file until the new file is whole under the name: a file left aside (by this upload before a cut,
// or by an earlier upload that could not finish, then the only copy of the file it holds) is
// deleted only then. Where the straight upload fails, the box says what the name holds (a cut
// file, or none, the earlier file aside or deleted to make room) and names the earlier file aside
// as one to keep.
TEST_F(FtpUploadTest, AStraightUploadAfterTheRenamesDeletesTheFileAsideOnlyOnceInPlaceAndSaysWhatTheNameHolds) {
    using NameHolds = FtpSession::NameHolds;
    using Holds = FtpSession::LeftFile::Holds;
    writeAll(local("db.dat"), database);
    constexpr qint64 cut = 300 * 1024;
    const QString aside = QString::fromLatin1(FtpSession::AsidePrefix) + "12345.dat";
    const QString keep = "主机上留有以下文件，请勿删除：\n/site/" + aside + "（原有文件）";
    const QString cutName = "主机上的 /site/12345.dat 已不完整（上传中断）；完整的文件在本机";
    // Cut the upload left before: the earlier file lies aside, and the name holds a cut file.
    const QByteArray leftCut = earlier.left(1000);
    // The earlier file goes aside; the reply is lost with the connection, and the new copy cannot
    // be renamed (the reconnection finds the name empty).
    const FtpServerFixture::Mode asideThenCut = {.renameOntoExisting = false, .refuseRenameFrom = "~upload.",
                                                 .closeOn = "RNTO /site/" + aside, .closeAt = 1, .closeAfterDoing = true};
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
        bool leftBefore;                   // an earlier upload left the name cut and the earlier file aside
        bool straightCut;                  // every straight transfer is cut
        bool put;
        NameHolds name;
        QString told;                      // the failure and what the name holds
        QList<FtpSession::LeftFile> left;
        QStringList files;                 // the folder afterwards
    };
    const QList<Case> cases = {
        {"the reconnection finds the name empty", asideThenCut, false, false, true, NameHolds::AsBefore, {}, {}, {"12345.dat"}},
        {"the reconnection finds the name empty, and the straight upload is cut", asideThenCut, false, true, false,
         NameHolds::Cut, "与主机的连接中断\n" + cutName + "\n" + keep, {{"/site/" + aside, Holds::EarlierFile, true}},
         {"12345.dat", aside}},
        {"a file aside from an earlier upload", {.renameOntoExisting = false, .refuseRenameFrom = "~upload."}, true, false, true,
         NameHolds::AsBefore, {}, {}, {"12345.dat"}},
        {"a file aside from an earlier upload, and the straight upload is cut",
         {.renameOntoExisting = false, .refuseRenameFrom = "~upload."}, true, true, false, NameHolds::Cut,
         "与主机的连接中断\n" + cutName, {}, {"12345.dat", aside}},
        // The earlier file goes aside under the next aside name, and the new one is renamed in:
        // nothing goes straight.
        {"a file aside from an earlier upload, on a host that renames though not onto a name",
         {.renameOntoExisting = false}, true, true, true, NameHolds::AsBefore, {}, {}, {"12345.dat"}},
        // The host closes the connection at each straight upload before taking a byte.
        {"the earlier file deleted to make room, and nothing sent", {.renames = false, .closeOn = "STOR /site/12345.dat"},
         false, false, false, NameHolds::Deleted,
         "服务器回答：" + Closing + "\n主机上已没有 /site/12345.dat，原有文件已删除，新文件未能上传；完整的文件在本机", {}, {}},
        {"the earlier file aside and not back, and nothing sent",
         {.renameOntoExisting = false, .refuseRenameFrom = "~upload.|~replaced.", .closeOn = "STOR /site/12345.dat"}, false,
         false, false, NameHolds::Nothing,
         "服务器回答：" + Closing + "\n主机上已没有 /site/12345.dat，原有文件另存在下列文件中\n" + keep,
         {{"/site/" + aside, Holds::EarlierFile, true}}, {aside}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("12345.dat"), c.leftBefore ? leftCut : earlier);
        if (c.leftBefore) writeAll(onHost(aside), earlier);
        GetFtp ftp;
        open(ftp);
        FtpServerFixture::Mode mode = c.mode;
        if (c.straightCut) {
            mode.dropAfter = cut;
            mode.cutOnly = "12345.dat";
        }
        server.setMode(mode);
        EXPECT_EQ(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY), c.put)
            << SiteBuildCommon::FtpFailure(ftp).toStdString();
        server.setMode({});
        if (c.put) {
            EXPECT_EQ(readAll(onHost("12345.dat")), database);
        } else {
            EXPECT_EQ(ftp.UploadNotes().name, c.name);
            QString told = SiteBuildCommon::FtpFailure(ftp, {"完整的文件在本机", {}});
            if (!ftp.LeftFiles().isEmpty()) told += "\n" + SiteBuildCommon::LeftFilesText(ftp.LeftFiles());
            EXPECT_EQ(told, c.told);
        }
        EXPECT_EQ(ftp.LeftFiles(), c.left);
        QStringList files = hostFiles();
        files.sort();
        EXPECT_EQ(files, c.files);
        // The earlier file is whole aside wherever the new one is not in place.
        if (c.files.contains(aside)) {
            EXPECT_EQ(readAll(onHost(aside)), earlier);
        }
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}

// The files a session's upload left on the host are those of its last upload: a file an earlier
// upload of the session left, and a later one deleted, is no longer named.
TEST_F(FtpUploadTest, TheLeftFilesAreThoseOfTheLastUpload) {
    using Holds = FtpSession::LeftFile::Holds;
    const QString part = "/site/" + QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat";
    writeAll(local("db.dat"), database);
    writeAll(onHost("12345.dat"), earlier);
    GetFtp ftp;
    open(ftp);
    // The host renames and deletes nothing: the temporary copy stays.
    server.setMode({.renames = false, .deletes = false});
    EXPECT_TRUE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_EQ(ftp.LeftFiles(), QList<FtpSession::LeftFile>({{part, Holds::NewFile, false}}));
    // The next upload deletes it first.
    server.setMode({});
    EXPECT_TRUE(ftp.cmdPutFile("12345.dat", local("db.dat"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
    EXPECT_FALSE(QFile::exists(onHost(QString::fromLatin1(FtpSession::UploadPrefix) + "12345.dat")));
    EXPECT_TRUE(ftp.LeftFiles().isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
    EXPECT_EQ(hostFiles(), QStringList({"12345.dat"}));
}

// A host that closes the connection when asked the size of a text upload (whose count may differ
// from the local file's by its line ends) says nothing of the file: it is asked again on a new
// connection, and the upload goes into place, through the rename or straight onto the name.
TEST_F(FtpUploadTest, ASizeQuestionTheHostClosesOnIsAskedAgainOnANewConnection) {
    const QByteArray text = "<p>a</p>\r\n<p>b</p>\n<p>c</p>\r\n";
    writeAll(local("page.asp"), text);
    const QString part = QString::fromLatin1(FtpSession::UploadPrefix) + "page.asp";
    struct Case {
        const char* what;
        FtpServerFixture::Mode mode;
    };
    const Case cases[] = {
        {"the temporary copy's size", {.closeOn = "SIZE /site/" + part, .closeAt = 1}},
        {"the size under the name, on a host that renames nothing", {.renames = false, .closeOn = "SIZE /site/page.asp", .closeAt = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setMode({});
        for (const QString& name : hostFiles()) QFile::remove(onHost(name));
        writeAll(onHost("page.asp"), "earlier page");
        GetFtp ftp;
        open(ftp);
        const int before = server.connectionsMade();
        server.setMode(c.mode);
        EXPECT_TRUE(ftp.cmdPutFile("page.asp", local("page.asp"), GetFtp::FTP_TRANSFER_TYPE_ASCII))
            << SiteBuildCommon::FtpFailure(ftp).toStdString();
        server.setMode({});
        EXPECT_FALSE(ftp.hError);
        EXPECT_GT(server.connectionsMade(), before);
        EXPECT_EQ(readAll(onHost("page.asp")), text);
        EXPECT_EQ(hostFiles(), QStringList({"page.asp"}));
        EXPECT_TRUE(ftp.LeftFiles().isEmpty()) << pathsOf(ftp.LeftFiles()).join(' ').toStdString();
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    }
}
