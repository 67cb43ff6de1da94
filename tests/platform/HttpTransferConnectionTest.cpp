// The transfer control keeps its connection between requests: what each request sends is its
// own, and a server that closes, a changed proxy or host, and a failed transfer are all served.
#include "platform/HttpTransfer.h"

#include "StandInService.h"
#include "platform/Gbk.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

namespace {
using Connections = StandInService::Connections;

// A loopback port that nothing listens on.
int freeLoopbackPort() {
    StandInService gone;
    gone.stop();
    return gone.port();
}

// The bytes of a table reply as the stand-in sends them.
QByteArray tableBytes(const QList<QStringList>& rows) { return Gbk::fromUnicode(StandInService::tableHtml(rows)); }

// Page answers with a one-row table, or another row when asked with STABLE=FORUM; Update answers
// "ok" (see setUpPages).
const QString Page = QStringLiteral("/link/select_fields.asp");
const QString Update = QStringLiteral("/link/update.asp");
// The header line ends in CRLF as Execute is given it; send uses it, so each post carries a form
// content type.
const QString FormHeader = QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n");

class HttpTransferConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts direct; the proxy test sets AccessType and Proxy itself for each step.
        control.AccessType = HttpTransfer::Direct; // whatever proxy the environment names
        setUpPages(service);
    }
    // Up to 30 seconds for any transfer still running, so none outlives the servers of the test.
    void TearDown() override { control.waitIdle(std::chrono::seconds(30)); }

    static void setUpPages(StandInService& server) {
        server.replyTable(Page, {{"1", "茶杯"}});
        server.replyTableWhen(Page, "STABLE", "FORUM", {{"2", "论坛"}});
        server.reply(Update, "ok");
    }
    // Waits, with events running, until a transfer started by Execute has ended; true when it
    // went through.
    bool ended(const std::shared_ptr<const HttpTransfer::Outcome>& outcome) {
        // Runs events for up to 20 ms, then waits 10 ms on the control, until the outcome is
        // marked ended; there is no time limit, so a transfer that never ends hangs the test.
        while (!outcome->ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            control.waitIdle(std::chrono::milliseconds(10));
        }
        return !outcome->failed;
    }
    bool send(const StandInService& server, const QString& operation, const QByteArray& body) {
        return ended(control.Execute(server.url() + Update, operation, body, {FormHeader}));
    }

    // Declared before the control, which thus closes its connections before the server stops.
    StandInService service;
    HttpTransfer control;
};
} // namespace

// Three rounds of two GETs and two posts: 12 requests, and one connection for all of them shows it
// was kept throughout.
TEST_F(HttpTransferConnectionTest, SuccessiveRequestsGoOutOnOneConnection) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(control.OpenURL(service.url() + Page), tableBytes({{"1", "茶杯"}}));
        EXPECT_TRUE(send(service, "POST", "stable=%41"));
        EXPECT_EQ(control.OpenURL(service.url() + Page + "?STABLE=FORUM"), tableBytes({{"2", "论坛"}}));
        EXPECT_TRUE(send(service, "PUT", "stable=%42"));
    }
    EXPECT_EQ(service.requests().size(), 12);
    EXPECT_EQ(service.connections(), 1);

    // "CLOSE" ends the kept connection: the next request opens another.
    const auto closing = control.Execute(service.url(), "CLOSE");
    // "CLOSE" is checked with no waiting loop: its outcome has already ended when Execute returns.
    EXPECT_TRUE(closing->ended);
    EXPECT_FALSE(closing->failed);
    EXPECT_EQ(control.OpenURL(service.url() + Page), tableBytes({{"1", "茶杯"}}));
    // The second connection shows that "CLOSE" dropped the kept one and the next GET opened
    // another.
    EXPECT_EQ(service.connections(), 2);
}

TEST_F(HttpTransferConnectionTest, AServerThatClosesAfterEachReplyAnswersEveryRequest) {
    // A fresh server for each rule; a server that closes without saying so must not lead the
    // control to send a request twice.
    for (const Connections rule : {Connections::ClosedAnnounced, Connections::ClosedSilently}) {
        SCOPED_TRACE(rule == Connections::ClosedAnnounced ? "the reply says so" : "without saying so");
        StandInService closing(rule);
        setUpPages(closing);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(control.OpenURL(closing.url() + Page), tableBytes({{"1", "茶杯"}}));
            EXPECT_EQ(control.OpenURL(closing.url() + Page + "?STABLE=FORUM"), tableBytes({{"2", "论坛"}}));
            EXPECT_TRUE(send(closing, "POST", "stable=%41"));
        }
        // Each request was sent once, each on a connection of its own.
        EXPECT_EQ(closing.requests().size(), 9);
        // 9 is 3 rounds of 3 requests; as many connections as requests means a new one was opened
        // after every close.
        EXPECT_EQ(closing.connections(), 9);
    }
}

// The requests are cleared each time, so requests[0] is the post and requests[1] the GET that
// follows it.
TEST_F(HttpTransferConnectionTest, AGetAfterAStartedTransferSendsNothingOfIt) {
    for (const char* operation : {"POST", "PUT"}) {
        SCOPED_TRACE(operation);
        service.clearRequests();
        ASSERT_TRUE(send(service, operation, "stable=%41&strdata=%42"));
        EXPECT_EQ(control.OpenURL(service.url() + Page), tableBytes({{"1", "茶杯"}}));
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].method, operation);
        EXPECT_EQ(requests[0].body, "stable=%41&strdata=%42");
        EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(requests[1].method, "GET");
        EXPECT_TRUE(requests[1].body.isEmpty());
        EXPECT_TRUE(requests[1].contentType.isEmpty());
    }
    // Four requests over both operations still shared one connection.
    EXPECT_EQ(service.connections(), 1);
}

// Counts expected at the end: the service is reached directly three times, the first proxy twice,
// the other proxy and the other host once each.
TEST_F(HttpTransferConnectionTest, AChangedProxyOrHostTakesEffectOnTheNextRequest) {
    // Two proxies on loopback; each answers for the service's page with a text of its own.
    StandInService proxy, otherProxy;
    const QString address = service.url() + Page;
    proxy.reply(address, "<p>proxy</p>");
    otherProxy.reply(address, "<p>other proxy</p>");
    StandInService otherHost;
    setUpPages(otherHost);
    otherHost.replyTable(Page, {{"9", "other host"}});

    struct Step {
        const char* what;
        int accessType;
        QString proxy;
        QString url;
        QByteArray reply;
    };
    // "direct again" leaves Proxy naming the first proxy, so the reply shows that Direct makes the
    // control ignore Proxy.
    const Step steps[] = {
        {"direct", HttpTransfer::Direct, {}, address, tableBytes({{"1", "茶杯"}})},
        {"through a proxy", HttpTransfer::NamedProxy, "http=" + proxy.host(), address, "<p>proxy</p>"},
        {"through another proxy", HttpTransfer::NamedProxy, "http=" + otherProxy.host(), address,
         "<p>other proxy</p>"},
        {"through the first again", HttpTransfer::NamedProxy, "http=" + proxy.host(), address, "<p>proxy</p>"},
        {"direct again", HttpTransfer::Direct, "http=" + proxy.host(), address, tableBytes({{"1", "茶杯"}})},
        {"another host", HttpTransfer::Direct, {}, otherHost.url() + Page, tableBytes({{"9", "other host"}})},
        {"the first host again", HttpTransfer::Direct, {}, address, tableBytes({{"1", "茶杯"}})},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        control.AccessType = s.accessType;
        control.Proxy = s.proxy;
        EXPECT_EQ(control.OpenURL(s.url), s.reply);
    }
    EXPECT_EQ(service.requests().size(), 3);
    EXPECT_EQ(proxy.requests().size(), 2);
    EXPECT_EQ(otherProxy.requests().size(), 1);
    EXPECT_EQ(otherHost.requests().size(), 1);
    // Each server was reached on a connection of its own, kept between its requests.
    for (const StandInService* server : {&service, &proxy, &otherProxy, &otherHost}) EXPECT_EQ(server->connections(), 1);
    // The proxies and the other host are declared after the fixture's members and are destroyed
    // first, so the control's connections to them are closed here.
    control.Execute({}, "CLOSE"); // before the other servers stop
}

TEST_F(HttpTransferConnectionTest, AFailedTransferLeavesTheNextOneWorking) {
    const int freePort = freeLoopbackPort();
    const QString dropped = QStringLiteral("/link/dropped.asp");
    const QString slow = QStringLiteral("/link/slow.asp");
    const QString busy = QStringLiteral("/link/busy.asp");
    const QString away = QStringLiteral("/link/away.asp");
    const QString large = QStringLiteral("/link/large.asp");
    service.reply(dropped, "ok");
    service.reply(slow, "ok");
    service.refuse(busy);
    service.redirect(away, "ftp://127.0.0.1/x");
    // One byte over ReplyLimit, so the reply is stopped as too large.
    service.replyBytes(large, QByteArray(HttpTransfer::ReplyLimit + 1, 'x'));

    struct Case {
        const char* what;
        std::function<bool()> fails; // true when the transfer failed as it should
    };
    auto getFails = [this](const QString& url) {
        try {
            control.OpenURL(url);
            return false;
        } catch (const TransferError&) {
            return true;
        }
    };
    const Case cases[] = {
        {"refused", [&] { return getFails(QStringLiteral("http://127.0.0.1:%1%2").arg(freePort).arg(Page)); }},
        {"timed out",
         [&] {
             // The page is held so no reply comes before the shortened wait of one second runs
             // out; it is released afterwards so the held request does not stay open into later
             // cases.
             service.hold(slow);
             const HttpTransfer::ShortWait shortWait(control, std::chrono::seconds(1));
             const bool failed = getFails(service.url() + slow);
             service.release(slow);
             return failed;
         }},
        {"the connection ended in the reply",
         [&] {
             service.hold(dropped);
             // Once the request is held, it is released with true, the case named as the
             // connection ending in the reply.
             service.whenHeld(dropped, [&] { service.release(dropped, true); });
             return getFails(service.url() + dropped);
         }},
        {"an error status", [&] { return getFails(service.url() + busy); }},
        {"a redirect to another scheme", [&] { return getFails(service.url() + away); }},
        {"stopped: a reply over the limit", [&] { return getFails(service.url() + large); }},
        {"a started transfer refused",
         [&] {
             // Update stays refused only for this case and those after it; send returns false for
             // a failed post, hence the negation.
             service.refuse(Update);
             return !send(service, "POST", "x=1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.fails());
        // Counted after the failing case, so only connections opened by the two GETs below are
        // compared.
        const int before = service.connections();
        EXPECT_EQ(control.OpenURL(service.url() + Page), tableBytes({{"1", "茶杯"}}));
        // Both pages must come back right after every kind of failure, the second with the
        // STABLE=FORUM row.
        EXPECT_EQ(control.OpenURL(service.url() + Page + "?STABLE=FORUM"), tableBytes({{"2", "论坛"}}));
        // The control goes on keeping its connection: at most one new one for both.
        EXPECT_LE(service.connections() - before, 1);
    }
}
