/*
 * Tests TransferFailureText, which turns the message of a failed transfer, or a caught exception,
 * into a Chinese reason shown to the user. chineseReason states the rule every reason must meet,
 * and reasonOf runs a failing call and converts whatever std::exception it throws. The tests feed
 * in every error text of the HTTP library, a table of known messages, exceptions raised by the
 * request layer, and real failed transfers against local servers.
 */
#include "core/net/CellValue.h"
#include "core/net/GetHtml.h"
#include "core/net/RequestError.h"
#include "core/net/TransferFailure.h"
#include "platform/HttpTransfer.h"
#include "site/GeneratorPages.h"

#include "StandInService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// A reason the user can read: Chinese, with no English word but the names HTTP, SSL and MB.
bool chineseReason(const QString& text) {
    // A reason must contain at least one Han character.
    const bool han = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Han; });
    if (!han) return false;
    static const QSet<QString> names = {QStringLiteral("HTTP"), QStringLiteral("SSL"), QStringLiteral("MB")};
    // A word is two or more Latin letters, so single letters pass.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // A file's name that a reason quotes ("pic.gif") is no word of the reason.
    static const QRegularExpression fileName(QStringLiteral("[A-Za-z0-9_#-]+\\.[A-Za-z]+"));
    // File names are removed first, so "pic.gif" is not counted as a word. Every remaining word
    // must be HTTP, SSL or MB: "HTTP 503" passes, while "failed" would not.
    for (const auto& match : word.globalMatch(QString(text).remove(fileName)))
        if (!names.contains(match.captured())) return false;
    return true;
}

// What a failed transfer of the control raises, as the boxes get it.
QString reasonOf(const std::function<void()>& failing) {
    // Only std::exception is caught. If nothing is thrown, the returned marker matches no expected
    // reason, so the case fails.
    try {
        failing();
    } catch (const std::exception& e) {
        return TransferFailureText(e);
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace

TEST(TransferFailureTextTest, EveryErrorOfTheHttpLibraryHasAChineseReason) {
    // As the transfer control words them.
    for (int code = 0; code < CURL_LAST; ++code) {
        const QString what = QStringLiteral("transfer failed: ") + QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
        const QString reason = TransferFailureText(what);
        EXPECT_TRUE(chineseReason(reason)) << code << ": " << what.toStdString() << " -> " << reason.toStdString();
    }
}

TEST(TransferFailureTextTest, TheFailuresAUserMeetsAreNamedAndTheRestIsToldInGeneral) {
    const struct {
        QString what;
        QString reason;
    } cases[] = {
        {"transfer failed: Timeout was reached", "中心服务器没有回答"},
        {"transfer failed: Couldn't connect to server", "无法连接中心服务器"},
        {"transfer failed: Couldn't resolve host name", "找不到中心服务器"},
        {"transfer failed: Failure when receiving data from the peer", "与中心服务器的连接中断"},
        {"transfer failed: Unsupported protocol", "中心服务器的回答不是本程序使用的协议"},
        {"transfer failed: SSL peer certificate or SSH remote key was not OK", "与中心服务器的安全连接（SSL）失败"},
        {"transfer failed: the server answered with HTTP status 503", "中心服务器拒绝了请求（HTTP 503）"},
        {"transfer failed: the reply is larger than 32 MB", "中心服务器送来的内容超过32MB"},
        {"the HTTP library could not start a transfer", "无法开始网络传输"},
        // The program's own texts are already the user's words.
        {"中心服务器送来的图片 a.gif 是空的", "中心服务器送来的图片 a.gif 是空的"},
        {"工作文件无法写入", "工作文件无法写入"},
        // Words nobody put in the table.
        {"transfer failed: Unknown error", "与中心服务器的通信失败"},
        {"iconv cannot convert between GBK and UTF-8", "与中心服务器的通信失败"},
        {"", "与中心服务器的通信失败"},
    };
    // Known transfer messages map to their own reasons, text already in Chinese passes through
    // unchanged, and unknown English or empty text gets the general reason.
    for (const auto& c : cases) EXPECT_EQ(TransferFailureText(c.what), c.reason) << c.what.toStdString();
}

TEST(TransferFailureTextTest, WhatTheRequestLayerRaisesHasAChineseReason) {
    const QString unreadable = QStringLiteral("中心服务器的回答无法读取");
    const struct {
        const char* what;
        std::function<void()> failing;
        QString reason;
    } cases[] = {
        {"a table that is not closed",
         [] { GetHtml().ParseResponse(ResponseBuffer(QStringLiteral("<html><body><table><tr><td>1</td>"))); }, unreadable},
        {"no cell left",
         [] {
             // GetRowItem reads from the global ResponseText, so the buffer is set before the
             // call.
             ResponseText = ResponseBuffer(QStringLiteral("<tr></tr>"));
             GetHtml().GetRowItem();
         },
         unreadable},
        {"a cell that is not closed",
         [] {
             ResponseText = ResponseBuffer(QStringLiteral("<tr><td>abc"));
             GetHtml().GetRowItem();
         },
         unreadable},
        {"a number that is none", [] { CellValue::WholeNumber(QStringLiteral("十二")); }, unreadable},
        {"a number out of range", [] { CellValue::WholeNumber(QStringLiteral("1e300")); }, unreadable},
        {"no memory", [] { throw std::bad_alloc(); }, QStringLiteral("内存不足")},
        {"an error of the program's own, in English", [] { throw std::runtime_error("something went wrong"); },
         QStringLiteral("与中心服务器的通信失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reason = reasonOf(c.failing);
        EXPECT_TRUE(chineseReason(reason)) << reason.toStdString();
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(TransferFailureTextTest, RealFailedTransfersHaveChineseReasons) {
    StandInService service;
    service.replyWithStatus(QStringLiteral("/broken.asp"), 500, QStringLiteral("Broken"));
    service.replyBytes(QStringLiteral("/empty.gif"), QByteArray());
    // A port where another program answers, not a web server.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    // Each connection gets a single non-HTTP greeting line, so the client meets a different
    // protocol.
    QObject::connect(&other, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* peer = other.nextPendingConnection()) {
            peer->write("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
            peer->flush();
        }
    });
    // Listening and then closing gives a port where nobody answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString otherAddress = QStringLiteral("http://127.0.0.1:%1/login.asp").arg(other.serverPort());
    const struct {
        const char* what;
        std::function<void()> failing;
        QString reason;
    } cases[] = {
        {"another protocol on the port", [&] { HttpTransfer::shared().OpenURL(otherAddress); },
         QStringLiteral("中心服务器的回答不是本程序使用的协议")},
        {"nobody listens", [&] { HttpTransfer::shared().OpenURL(QStringLiteral("http://127.0.0.1:%1/").arg(nobody)); },
         QStringLiteral("无法连接中心服务器")},
        {"an error status", [&] { HttpTransfer::shared().OpenURL(service.url() + "/broken.asp"); },
         QStringLiteral("中心服务器拒绝了请求（HTTP 500）")},
        {"a scheme other than the web's", [&] { HttpTransfer::shared().OpenURL(QStringLiteral("ftp://127.0.0.1/x")); },
         QStringLiteral("中心服务器的回答不是本程序使用的协议")},
        {"an empty picture",
         [&] { GeneratorPages::DownloadBinary(service.url() + "/empty.gif", QDir(folder.path()).filePath("pic.gif"), "pic.gif"); },
         QStringLiteral("中心服务器送来的图片 pic.gif 是空的")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reason = reasonOf(c.failing);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(chineseReason(reason)) << reason.toStdString();
    }
}
