#include "FileBytes.h"
#include "core/net/GetFtp.h"
#include "platform/FtpSession.h"
#include "platform/Gbk.h"
#include "DialogScript.h"
#include "FtpServerFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Hosts of several kinds: one that names its files in the code page (GBK) and lists no UTF8 among
// its features, one that names them in UTF-8 and lists UTF8, and hosts that close a connection
// left idle with the usual "421" line.
class FtpHostKindsTest : public ScriptedTest {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.error().toStdString(); }
    void TearDown() override {
        server.setMode({});
        ScriptedTest::TearDown();
    }
    QString local(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // The command lines each connection got, by connection.
    QMap<int, QList<QByteArray>> byConnection() const {
        QMap<int, QList<QByteArray>> lines;
        for (const FtpServerFixture::Command& c : server.commands()) lines[c.connection].append(c.line);
        return lines;
    }
    static bool hasHighBytes(const QByteArray& line) {
        return std::any_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) >= 0x80; });
    }
    // Waits until the host has closed `count` connections for idleness.
    bool idleClosed(int count) const {
        return QTest::qWaitFor([&] { return server.idleClosings() >= count; }, 20000);
    }

    FtpServerFixture server;
    QTemporaryDir folder;
};

} // namespace

TEST_F(FtpHostKindsTest, NamesGoInUtf8ToAHostThatListsItAndInTheCodePageElsewhere) {
    const QString folderName = QStringLiteral("/网站");
    const QString name = QStringLiteral("公司标志.jpg");
    const QByteArray picture("picture bytes \x80\xFF", 16);
    writeAll(local("logo.jpg"), picture);
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "a host of UTF-8" : "a host of GBK");
        QDir(server.localPath(folderName)).removeRecursively();
        server.setMode({.utf8 = utf8});
        const qsizetype before = server.commands().size();
        FtpSession session;
        ASSERT_TRUE(session.connect(server.host(), FtpServerFixture::user(), FtpServerFixture::password()));
        EXPECT_EQ(session.namesInUtf8(), utf8);
        ASSERT_TRUE(session.createDirectory(folderName));
        // The host's reply names the folder: read in the host's own encoding.
        EXPECT_TRUE(session.lastResponse().contains(folderName)) << session.lastResponse().toStdString();
        ASSERT_TRUE(session.setDirectory(folderName));
        ASSERT_TRUE(session.putFile(name, local("logo.jpg"), FtpSession::TransferType::Binary));
        ASSERT_TRUE(session.getFile(name, local("back.jpg"), FtpSession::TransferType::Binary));
        session.disconnect();

        // The host keeps the file under the name the pages use, in its own encoding.
        EXPECT_EQ(readAll(server.localPath(folderName + "/" + name)), picture);
        EXPECT_EQ(readAll(local("back.jpg")), picture);
        const QByteArray sent = utf8 ? name.toUtf8() : Gbk::fromUnicode(name);
        bool named = false, switched = false;
        const QList<FtpServerFixture::Command> commands = server.commands().mid(before);
        for (const FtpServerFixture::Command& c : commands) {
            if (c.line.toUpper() == "OPTS UTF8 ON") switched = true;
            if (c.line.contains(sent)) named = true;
            // On a host of UTF-8 no name goes before UTF-8 is switched on.
            if (hasHighBytes(c.line)) {
                EXPECT_EQ(switched, utf8) << c.line.toStdString();
            }
        }
        EXPECT_TRUE(named);
        EXPECT_EQ(switched, utf8);
    }
}

TEST_F(FtpHostKindsTest, AConnectionTheHostClosedWhenIdleIsMadeAnewAndSwitchedToUtf8Again) {
    writeAll(local("page.htm"), "page");
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "a host of UTF-8" : "a host of GBK");
        QDir(server.localPath("/店")).removeRecursively();
        server.setMode({.utf8 = utf8, .idleSeconds = 3});
        const int closedBefore = server.idleClosings();
        const int connectionsBefore = byConnection().isEmpty() ? 0 : byConnection().lastKey();
        // GetFtp asks whether to end the session on a time-out: no box may come.
        GetFtp ftp;
        ftp.cmdInternetOpen(0);
        ftp.cmdConnect(server.host(), FtpServerFixture::user(), FtpServerFixture::password(),
                       GetFtp::INTERNET_FLAG_PASSIVE);
        ASSERT_TRUE(ftp.ActiveSession);
        ftp.CreatDirectory("/店");
        ftp.SetDirectory("/店");
        ASSERT_TRUE(ftp.cmdPutFile("首页.htm", local("page.htm"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        // A pause longer than the host's idle time (a few seconds, so that no gap between the
        // commands of one call reaches it on a busy machine): it says "421" and closes; each
        // call after it works on a new connection.
        ASSERT_TRUE(idleClosed(closedBefore + 1));
        ftp.SetDirectory("/店");
        EXPECT_TRUE(ftp.cmdPutFile("列表.htm", local("page.htm"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        ASSERT_TRUE(idleClosed(closedBefore + 2));
        EXPECT_TRUE(ftp.cmdPutFile("第三页.htm", local("page.htm"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        ASSERT_TRUE(idleClosed(closedBefore + 3));
        EXPECT_TRUE(ftp.cmdGetFile("列表.htm", local("back.htm"), GetFtp::FTP_TRANSFER_TYPE_BINARY));
        ftp.cmdDisconnect();
        ftp.cmdClosehOpen();
        EXPECT_FALSE(ftp.hError);
        EXPECT_TRUE(DialogScript::shown().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
        for (const char* page : {"首页.htm", "列表.htm", "第三页.htm"})
            EXPECT_EQ(readAll(server.localPath(QStringLiteral("/店/") + QString::fromUtf8(page))), "page") << page;
        EXPECT_EQ(readAll(local("back.htm")), "page");

        // Every connection that sent a name had UTF-8 switched on first on a host of UTF-8,
        // and never elsewhere.
        const QMap<int, QList<QByteArray>> lines = byConnection();
        int named = 0;
        for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
            if (it.key() <= connectionsBefore) continue;
            const QList<QByteArray>& sent = it.value();
            const auto first = std::find_if(sent.cbegin(), sent.cend(), &FtpHostKindsTest::hasHighBytes);
            if (first == sent.cend()) continue;
            ++named;
            const bool switchedBefore =
                std::find(sent.cbegin(), first, QByteArray("OPTS UTF8 ON")) != first;
            EXPECT_EQ(switchedBefore, utf8) << "connection " << it.key();
            EXPECT_EQ(std::count(sent.cbegin(), sent.cend(), QByteArray("OPTS UTF8 ON")), utf8 ? 1 : 0)
                << "connection " << it.key();
        }
        EXPECT_GE(named, 4);

    }
}
