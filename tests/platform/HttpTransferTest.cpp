#include "core/net/TransferFailure.h"
#include "platform/HttpTransfer.h"

#include "StandInService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// A loopback port that nothing listens on.
int freeLoopbackPort() {
    StandInService gone;
    gone.stop();
    return gone.port();
}

class HttpTransferTest : public ::testing::Test {
protected:
    void TearDown() override { control.waitIdle(std::chrono::seconds(30)); }
    StandInService service;
    HttpTransfer control;
};
} // namespace

TEST_F(HttpTransferTest, GetReturnsTheReplyBytes) {
    service.reply("/link/page.asp", QStringLiteral("<p>禾木</p>"));
    EXPECT_EQ(control.OpenURL(service.url() + "/link/page.asp?A=%41"), QByteArray("<p>\xBA\xCC\xC4\xBE</p>"));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].method, "GET");
    EXPECT_EQ(service.requests()[0].value("A"), "A");
}

TEST_F(HttpTransferTest, ErrorStatusIsAFailedRequest) {
    const QString table = StandInService::tableHtml({{"5", "saved"}});
    for (const int status : {400, 403, 404, 500, 503}) {
        SCOPED_TRACE(status);
        service.replyWithStatus("/link/update.asp", status, table); // a page with a table all the same
        EXPECT_THROW(control.OpenURL(service.url() + "/link/update.asp"), TransferError);
    }
    EXPECT_THROW(control.OpenURL(service.url() + "/link/missing.asp"), TransferError);
    service.replyWithStatus("/link/update.asp", 200, table);
    EXPECT_EQ(control.OpenURL(service.url() + "/link/update.asp"), table.toLatin1());
}

TEST_F(HttpTransferTest, ReplyLargerThanTheLimitFails) {
    QByteArray body(HttpTransfer::ReplyLimit, 'x');
    service.replyBytes("/link/limit.asp", body);
    EXPECT_EQ(control.OpenURL(service.url() + "/link/limit.asp").size(), HttpTransfer::ReplyLimit);
    body.append('x');
    service.replyBytes("/link/limit.asp", body);
    try {
        control.OpenURL(service.url() + "/link/limit.asp");
        ADD_FAILURE() << "a reply over the limit was taken";
    } catch (const TransferError& e) {
        EXPECT_NE(std::string(e.what()).find("32 MB"), std::string::npos) << e.what();
    }
}

TEST_F(HttpTransferTest, RedirectIsFollowedOnlyToWebAddresses) {
    service.reply("/link/new.asp", "<table><tr><td>moved</td></tr></table>");
    service.redirect("/link/old.asp", service.url() + "/link/new.asp");
    EXPECT_EQ(control.OpenURL(service.url() + "/link/old.asp"), QByteArray("<table><tr><td>moved</td></tr></table>"));

    for (const QString& target : {QStringLiteral("file:///etc/hostname"), service.url().replace("http:", "ftp:") + "/x",
                                  QStringLiteral("gopher://127.0.0.1/x")}) {
        SCOPED_TRACE(target.toStdString());
        service.redirect("/link/away.asp", target);
        service.clearRequests();
        EXPECT_THROW(control.OpenURL(service.url() + "/link/away.asp"), TransferError);
        EXPECT_EQ(service.requests().size(), 1); // the redirect was not followed
    }
}

// A request with a body keeps its method and its body across every redirect it follows, to
// another server and another path, also two in a row; a "303 See Other", which would have it
// sent again as a GET without its body, ends it as failed. A GET follows every one of them.
TEST_F(HttpTransferTest, ARequestWithABodyKeepsItAcrossRedirectsOrFails) {
    StandInService front;
    const QByteArray body = "stable=%78%69%6D%75&JISH=%C0%F1%C6%F7"; // the introduction 礼器
    service.reply("/new/link/update.asp", "ok");
    service.reply("/new/link/select_fields.asp", "<table><tr><td>1</td></tr></table>");
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const char* operation : {"POST", "PUT"}) {
            for (const bool twice : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(operation).arg(status).arg(twice ? " twice" : "").toStdString());
                // The front sends its old path to the service's new one: once, or through a
                // second old path of its own first.
                StandInService moved;
                moved.forward("/link/", service.url() + "/new/link/", status);
                front.clearRequests();
                service.clearRequests();
                const QString first = twice ? front.url() + "/old/link/update.asp" : moved.url() + "/link/update.asp";
                if (twice) front.redirect("/old/link/update.asp", moved.url() + "/link/update.asp", status);
                const auto outcome = control.Execute(first, operation, body,
                                                     {"Content-Type: application/x-www-form-urlencoded\r\n"});
                while (!outcome->ended) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    control.waitIdle(std::chrono::milliseconds(10));
                }
                const QList<StandInService::Request> arrived = service.requestsTo("/new/link/update.asp");
                if (status == 303) {
                    EXPECT_TRUE(outcome->failed);
                    EXPECT_TRUE(arrived.isEmpty()) << arrived.first().method.toStdString();
                } else {
                    EXPECT_FALSE(outcome->failed);
                    ASSERT_EQ(arrived.size(), 1);
                    EXPECT_EQ(arrived[0].method, operation);
                    EXPECT_EQ(arrived[0].body, body);
                    EXPECT_EQ(arrived[0].formValue("JISH"), "礼器");
                }
                // This control's kept connections close first, so the server's threads end at once.
                control.Execute(moved.url(), "CLOSE");
                moved.stop();
            }
        }
        SCOPED_TRACE(status);
        StandInService moved;
        moved.forward("/link/", service.url() + "/new/link/", status);
        QByteArray type;
        EXPECT_EQ(control.OpenURL(moved.url() + "/link/select_fields.asp?STABLE=%41", &type),
                  QByteArray("<table><tr><td>1</td></tr></table>"));
        EXPECT_EQ(type, StandInService::DefaultContentType);
        const QList<StandInService::Request> asked = service.requestsTo("/new/link/select_fields.asp");
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last().method, "GET");
        EXPECT_EQ(asked.last().value("STABLE"), "A");
        control.Execute(moved.url(), "CLOSE");
        moved.stop();
    }
    control.Execute(front.url(), "CLOSE");
}

// Redirects the tests above do not make: a "303" in the middle of a chain, a target that fails,
// a move from http to https (here to a port that speaks no TLS), a "307" for a GET. A post that
// any of them keeps from arriving whole has failed; nothing arrives as a GET in its place.
TEST_F(HttpTransferTest, APostThatARedirectChainKeepsFromArrivingWholeFails) {
    const QByteArray body = "stable=%78%69%6D%75&JISH=%C0%F1%C6%F7";
    service.reply("/new/link/update.asp", "ok");
    service.replyWithStatus("/broken/link/update.asp", 503, "busy");
    struct Hop {
        QString from;
        QString to;
        int status;
    };
    struct Case {
        const char* what;
        QList<Hop> hops;
        QString arrivesAt; // the path where the post arrives whole (empty: it fails)
    };
    const QString https = QString(service.url()).replace("http:", "https:");
    const Case cases[] = {
        {"301, then 303", {{"/a/update.asp", service.url() + "/b/update.asp", 301}, {"/b/update.asp", service.url() + "/new/link/update.asp", 303}}, {}},
        {"307, then 303", {{"/a/update.asp", service.url() + "/b/update.asp", 307}, {"/b/update.asp", service.url() + "/new/link/update.asp", 303}}, {}},
        {"302, then a target that answers 503", {{"/a/update.asp", service.url() + "/broken/link/update.asp", 302}}, {}},
        {"302 from http to https", {{"/a/update.asp", https + "/new/link/update.asp", 302}}, {}},
        {"308, then 301", {{"/a/update.asp", service.url() + "/b/update.asp", 308}, {"/b/update.asp", service.url() + "/new/link/update.asp", 301}}, "/new/link/update.asp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Hop& hop : c.hops) service.redirect(hop.from, hop.to, hop.status);
        service.clearRequests();
        const auto outcome = control.Execute(service.url() + "/a/update.asp", "POST", body,
                                             {"Content-Type: application/x-www-form-urlencoded\r\n"});
        while (!outcome->ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            control.waitIdle(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(outcome->failed, c.arrivesAt.isEmpty());
        const QList<StandInService::Request> arrived = service.requestsTo("/new/link/update.asp");
        if (c.arrivesAt.isEmpty()) {
            EXPECT_TRUE(arrived.isEmpty()) << arrived.first().method.toStdString();
        } else {
            ASSERT_EQ(arrived.size(), 1);
            EXPECT_EQ(arrived[0].method, "POST");
            EXPECT_EQ(arrived[0].body, body);
        }
        for (const StandInService::Request& r : service.requests()) EXPECT_NE(r.method, "GET") << r.path.toStdString();
    }
    // A GET follows a 307 and a 303 alike.
    service.redirect("/a/page.asp", service.url() + "/b/page.asp", 307);
    service.redirect("/b/page.asp", service.url() + "/new/link/update.asp", 303);
    EXPECT_EQ(control.OpenURL(service.url() + "/a/page.asp"), QByteArray("ok"));
}

// A front that compresses every reply, asked or not (some proxies and CDNs do): the page arrives
// as the service wrote it, to a GET and to a post's outcome alike; the limit counts the page's
// bytes, not the compressed ones.
TEST_F(HttpTransferTest, ACompressedReplyIsReadAsItsPage) {
    using Compression = StandInService::Compression;
    const QString table = QStringLiteral("<table><tr><td>禾木</td><td>12</td></tr></table>");
    for (const Compression compression : {Compression::Gzip, Compression::Deflate}) {
        SCOPED_TRACE(compression == Compression::Gzip ? "gzip" : "deflate");
        service.compressReplies(compression);
        service.reply("/link/page.asp", table);
        QByteArray type;
        EXPECT_EQ(control.OpenURL(service.url() + "/link/page.asp", &type), QByteArray("<table><tr><td>\xBA\xCC\xC4\xBE</td><td>12</td></tr></table>"));
        EXPECT_EQ(type, StandInService::DefaultContentType);
        const auto outcome = control.Execute(service.url() + "/link/page.asp", "POST", "x=1");
        ASSERT_TRUE(control.waitIdle(std::chrono::seconds(30)));
        EXPECT_FALSE(outcome->failed);

        // A page of the limit's size goes through; one byte more fails as a page that large does,
        // although it comes in a few kilobytes.
        QByteArray body(HttpTransfer::ReplyLimit, 'x');
        service.replyBytes("/link/limit.asp", body);
        EXPECT_EQ(control.OpenURL(service.url() + "/link/limit.asp").size(), HttpTransfer::ReplyLimit);
        body.append('x');
        service.replyBytes("/link/limit.asp", body);
        try {
            control.OpenURL(service.url() + "/link/limit.asp");
            ADD_FAILURE() << "a page over the limit was taken";
        } catch (const TransferError& e) {
            EXPECT_NE(std::string(e.what()).find("32 MB"), std::string::npos) << e.what();
        }
    }
}

// A reply in an encoding the HTTP library does not decode ("compress") is no page: the request
// fails and says the answer could not be read, instead of its bytes being read as a page without
// a table (an empty list, a refused login).
TEST_F(HttpTransferTest, AReplyInAnEncodingTheLibraryDoesNotDecodeIsAFailedRequest) {
    service.compressReplies(StandInService::Compression::Compress);
    service.reply("/link/page.asp", StandInService::tableHtml({{"5", "saved"}}));
    try {
        const QByteArray page = control.OpenURL(service.url() + "/link/page.asp");
        ADD_FAILURE() << "a reply in an unknown encoding was read as a page of " << page.size() << " bytes";
    } catch (const TransferError& e) {
        EXPECT_EQ(TransferFailureText(QString::fromUtf8(e.what())).toStdString(), "中心服务器的回答无法识别") << e.what();
    }
    const auto outcome = control.Execute(service.url() + "/link/page.asp", "POST", "x=1");
    ASSERT_TRUE(control.waitIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(outcome->failed);
}

// A redirect that gives no new address (no Location) is no answer to the request: the page it
// carries is never read as one, whatever it holds, and the failure names the status.
TEST_F(HttpTransferTest, ARedirectWithoutANewAddressIsAFailedRequest) {
    const QString table = StandInService::tableHtml({{"5", "saved"}});
    for (const int status : {300, 301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        service.replyWithStatus("/link/update.asp", status, table);
        try {
            control.OpenURL(service.url() + "/link/update.asp?stable=ximu");
            ADD_FAILURE() << "a redirect without a new address was read as the answer";
        } catch (const TransferError& e) {
            EXPECT_EQ(std::string(e.what()), RedirectWithoutAddressFailure + std::to_string(status));
        }
        const auto outcome = control.Execute(service.url() + "/link/update.asp", "POST", "JISH=%41",
                                             {"Content-Type: application/x-www-form-urlencoded\r\n"});
        ASSERT_TRUE(control.waitIdle(std::chrono::seconds(30)));
        EXPECT_TRUE(outcome->failed);
    }
    // The same page with an answer's status is the answer.
    service.replyWithStatus("/link/update.asp", 200, table);
    EXPECT_EQ(control.OpenURL(service.url() + "/link/update.asp"), table.toLatin1());
}

// A request that a chain of redirects sends on more than five times fails, with its body too.
TEST_F(HttpTransferTest, RedirectsBeyondTheCountFail) {
    service.reply("/link/end.asp", "ok");
    for (int hop = 0; hop < 6; ++hop)
        service.redirect(QStringLiteral("/link/hop%1.asp").arg(hop),
                         service.url() + (hop == 5 ? QStringLiteral("/link/end.asp") : QStringLiteral("/link/hop%1.asp").arg(hop + 1)),
                         hop % 2 ? 307 : 302);
    EXPECT_EQ(control.OpenURL(service.url() + "/link/hop1.asp"), QByteArray("ok")); // five
    EXPECT_THROW(control.OpenURL(service.url() + "/link/hop0.asp"), TransferError);  // six
    const auto outcome = control.Execute(service.url() + "/link/hop0.asp", "POST", "x=1");
    ASSERT_TRUE(control.waitIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(outcome->failed);
}

TEST_F(HttpTransferTest, FailuresRaiseWithoutNamingTheAddress) {
    const int freePort = freeLoopbackPort();
    struct Case {
        QString address;
        bool otherScheme;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/link/login.asp?USER_PASS=secret").arg(freePort), false}, // refused
        {QStringLiteral("file:///etc/hostname?USER_PASS=secret"), true},
        {QStringLiteral("ftp://127.0.0.1:%1/x?USER_PASS=secret").arg(service.port()), true},
        {QStringLiteral("gopher://127.0.0.1:%1/x?USER_PASS=secret").arg(service.port()), true},
    };
    for (const Case& c : cases) {
        try {
            control.OpenURL(c.address);
            ADD_FAILURE() << "no failure for " << c.address.toStdString();
        } catch (const TransferError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find("secret"), std::string::npos) << what;
            EXPECT_EQ(what.find("Unsupported protocol") != std::string::npos, c.otherScheme) << what;
        }
    }
    EXPECT_TRUE(service.requests().isEmpty()); // no other scheme reached the server
}

TEST_F(HttpTransferTest, ExecuteStartsAPostAndReturnsAtOnce) {
    service.reply("/link/update.asp", "ok");
    service.delay("/link/update.asp", std::chrono::milliseconds(400));
    control.Execute(service.url() + "/link/update.asp", "POST", "stable=%41",
                    {"Content-Type: application/x-www-form-urlencoded\r\n"});
    EXPECT_TRUE(control.StillExecuting());
    ASSERT_TRUE(control.waitIdle(std::chrono::seconds(10)));
    EXPECT_FALSE(control.StillExecuting());
    ASSERT_EQ(service.requests().size(), 1);
    const auto r = service.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, QByteArray("stable=%41"));
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpTransferTest, ExecuteTellsWhetherTheTransferWentThrough) {
    const int freePort = freeLoopbackPort();
    struct Case {
        const char* name;
        QString address;
        bool failed;
    };
    service.reply("/link/update.asp", "ok");
    service.refuse("/link/busy.asp");
    service.reply("/link/dropped.asp", "ok");
    service.hold("/link/dropped.asp");
    service.whenHeld("/link/dropped.asp", [this] { service.release("/link/dropped.asp", true); });
    const Case cases[] = {
        {"answered", service.url() + "/link/update.asp", false},
        {"an error status", service.url() + "/link/busy.asp", true},
        {"no such page", service.url() + "/link/missing.asp", true},
        {"the connection ended without an answer", service.url() + "/link/dropped.asp", true},
        {"no server", QStringLiteral("http://127.0.0.1:%1/link/update.asp").arg(freePort), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = control.Execute(c.address, "POST", "x=1");
        while (!outcome->ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            control.waitIdle(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(outcome->failed, c.failed);
    }
    const auto closing = control.Execute(service.url(), "CLOSE");
    EXPECT_TRUE(closing->ended);
    EXPECT_FALSE(closing->failed);
}

TEST_F(HttpTransferTest, GetDuringARunningPostWaitsForItAndGetsItsReply) {
    service.reply("/link/update.asp", "ok");
    service.delay("/link/update.asp", std::chrono::milliseconds(500));
    service.reply("/link/select_fields.asp", "<table><tr><td>1</td></tr></table>");
    control.Execute(service.url() + "/link/update.asp", "POST", "x=1");
    ASSERT_TRUE(control.StillExecuting());
    const QByteArray reply = control.OpenURL(service.url() + "/link/select_fields.asp");
    EXPECT_EQ(reply, QByteArray("<table><tr><td>1</td></tr></table>"));
    EXPECT_FALSE(control.StillExecuting());
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "GET");
}

TEST_F(HttpTransferTest, NamedProxyCarriesTheRequest) {
    // The stand-in plays the proxy: the request for a host that does not exist reaches it.
    service.reply("http://shop.invalid/link/logon.asp", "<table><tr><td>1</td></tr></table>");
    control.AccessType = HttpTransfer::NamedProxy;
    control.Proxy = "http=" + service.host();
    control.OpenURL("http://shop.invalid/link/logon.asp");
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests()[0].path.endsWith("/link/logon.asp")) << service.requests()[0].path.toStdString();
}
