/*
 * Tests the request layer against a StandInService on the local machine. ServerRequest reads a
 * table reply row by row through a callback, ServerGrid fills a ReplyGrid, and GetHtml offers
 * lower-level get, put and post calls. Each test sets the service's replies, delays or holds,
 * calls the layer with a QWidget window, then checks what was read, the window's cursor and the
 * requests the service recorded. Later tests cover the order of posts and gets, reuse of one
 * connection, holding socket events during waits, and refusing text that GBK cannot carry.
 */
#include "core/net/ServerRequest.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/LongTextPost.h"
#include "core/net/TransferFailure.h"
#include "platform/Gbk.h"
#include "site/GeneratorPages.h"
#include "platform/HeldEvents.h"
#include "platform/HttpTransfer.h"
#include "platform/PeerSocket.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {
class ServerRequestTest : public ::testing::Test {
protected:
    // Calls such as LongTextPost::send return while their transfer still runs, so each test waits
    // here (up to 30 seconds) before the next one starts. The result of the wait is ignored.
    void TearDown() override { HttpTransfer::shared().waitIdle(std::chrono::seconds(30)); }
    // Most pages live under /link/ of the service. Tests that use /view/ build the address from
    // url() directly.
    QString base() const { return service.url() + "/link/"; }
    StandInService service;
    QWidget window;
    // This is the target folder for the downloaded pages in the GBK test, removed with the
    // fixture.
    QTemporaryDir dir;
};
} // namespace

TEST_F(ServerRequestTest, AddressJoinsEncodedParametersInOrder) {
    EXPECT_EQ(RequestAddress("http://h/link/", "logon.asp", {}), "http://h/link/logon.asp");
    EXPECT_EQ(RequestAddress("http://h/link/", "p.asp", {{"B", "x"}, {"a", 1}}), "http://h/link/p.asp?B=%78&a=%31");
}

TEST_F(ServerRequestTest, ReadsEveryRowWithTheHourglassShowing) {
    service.replyTable("/link/p.asp", {{"1", "one"}, {"2", "two"}});
    QStringList read;
    bool hourglass = true;
    // The callback runs once per row. Each GetRowItem call takes the next cell of that row, so two
    // calls read the id and then the text.
    EXPECT_TRUE(ServerRequest(&window, RequestAddress(base(), "p.asp", {{"STABLE", "XIMU"}}), [&](GetHtml& html) {
        // The check is combined with &&, so a single row read without the wait cursor makes the
        // result false.
        hourglass = hourglass && window.cursor().shape() == Qt::WaitCursor;
        const QString id = html.GetRowItem();
        read << id + ":" + html.GetRowItem();
    }));
    EXPECT_EQ(read, QStringList({"1:one", "2:two"}));
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor); // back to the normal pointer
}

TEST_F(ServerRequestTest, AGridIsReadWholeOrNotAtAll) {
    struct Case {
        const char* what;
        QString reply;
        bool read;
        // This is the rowBound() expected afterwards: rows replaced on success, the old single row
        // kept on failure.
        int rows; // of the grid afterwards
    };
    const Case cases[] = {
        {"two rows", StandInService::tableHtml({{"1", "one"}, {"2", "two"}}), true, 2},
        {"no table", "<html>nothing here</html>", true, 0},
        {"a later row short of cells", StandInService::tableHtml({{"1", "one"}, {"2"}}), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.reply("/link/grid.asp", c.reply);
        // A grid of one row from before: a failed read leaves it.
        ReplyGrid grid(2);
        // The grid expectations below read this row back at (1, 1), so the first added row has
        // index 1.
        grid.set(1, grid.addRow(), "kept");
        EXPECT_EQ(ServerGrid(&window, base() + "grid.asp", 2, grid), c.read);
        EXPECT_EQ(grid.rowBound(), c.rows);
        // There are three outcomes. A read with rows puts the reply's first cell there. A
        // successful read with no table empties the grid, so the cell is "". A failed read leaves
        // "kept".
        EXPECT_EQ(grid.at(1, 1), c.read ? (c.rows ? "1" : "") : "kept");
        if (c.rows == 2) {
            EXPECT_EQ(grid.at(2, 2), "two");
        }
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(ServerRequestTest, MissingTableIsEmptyForReadsAndFailureWhereRequired) {
    service.reply("/link/p.asp", "<html>nothing here</html>");
    int rows = 0;
    // By default a missing table counts as zero rows and success. TableRule::Required turns it
    // into failure. In both cases the callback never runs.
    EXPECT_TRUE(ServerRequest(&window, base() + "p.asp", [&](GetHtml&) { ++rows; }));
    EXPECT_FALSE(ServerRequest(&window, base() + "p.asp", [&](GetHtml&) { ++rows; }, TableRule::Required));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ServerRequestTest, ErrorStatusFailsEveryRequestAndNothingIsRead) {
    service.refuse("/link/refused.asp");
    // The 500 reply carries a readable table, so the zero row count below shows that an error
    // status stops reading before any row. "missing.asp" has no reply configured at all.
    service.replyWithStatus("/link/broken.asp", 500, StandInService::tableHtml({{"5"}}));
    for (const QString page : {"refused.asp", "broken.asp", "missing.asp"}) {
        SCOPED_TRACE(page.toStdString());
        int rows = 0;
        EXPECT_FALSE(ServerRequest(&window, base() + page, [&](GetHtml&) { ++rows; }));
        EXPECT_FALSE(ServerRequest(&window, base() + page, [&](GetHtml&) { ++rows; }, TableRule::Required));
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(ServerRequestTest, FailuresReturnFalseAndRestoreThePointer) {
    service.replyTable("/link/short.asp", {{"1", "2"}, {"3"}});
    service.replyTable("/link/number.asp", {{"1"}, {"x"}});
    // Starting a service and stopping it gives a port with no listener, so the third case fails at
    // connecting.
    const int freePort = [] {
        StandInService gone;
        gone.stop();
        return gone.port();
    }();
    window.setCursor(Qt::CrossCursor); // a pointer of the window's own comes back as it was

    struct Case {
        QString address;
        int columns;
        // These are the rows completed before the failing cell: the first row reads fine and the
        // second throws. The unreachable address gives no rows.
        int rowsBeforeFailure;
    };
    const Case cases[] = {
        {base() + "short.asp", 2, 1},  // the second row has too few cells
        {base() + "number.asp", 1, 1}, // a cell that should be a number
        {QStringLiteral("http://127.0.0.1:%1/link/p.asp").arg(freePort), 1, 0},
    };
    for (const Case& c : cases) {
        int rows = 0;
        EXPECT_FALSE(ServerRequest(&window, c.address, [&](GetHtml& html) {
            // GetRowItem throws when the row has no cell left, and WholeNumber throws on "x".
            // ServerRequest catches either and returns false, so the loop goes on to the next
            // case.
            for (int i = 0; i < c.columns; ++i) CellValue::WholeNumber(html.GetRowItem());
            ++rows;
        })) << c.address.toStdString();
        EXPECT_EQ(rows, c.rowsBeforeFailure) << c.address.toStdString();
        // The window's own cursor comes back, not a plain arrow.
        EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
    }
}

TEST_F(ServerRequestTest, GetUrlWithoutNetModeSendsNothing) {
    service.reply("/link/p.asp", "<table></table>");
    GetHtml html;
    EXPECT_EQ(html.GetUrl(0, base() + "p.asp"), "");
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ServerRequestTest, WholePagesDecodeAngleEntitiesAtOnce) {
    service.reply("/view/page.asp", "a &LT;b&gt; &amp;");
    GetHtml html;
    // Only the angle entities are decoded, in either letter case. "&amp;" stays as it is.
    EXPECT_EQ(html.GetUrl(1, service.url() + "/view/page.asp", GetHtml::Decoding::WholePage), "a <b> &amp;");
    // A table reply (the default) keeps its entities for the cells to decode.
    EXPECT_EQ(html.GetUrl(1, service.url() + "/view/page.asp"), "a &LT;b&gt; &amp;");
}

TEST_F(ServerRequestTest, ValuesRoundTripThroughTheServer) {
    // These cover characters with meaning in a query string (&, =, %, +), blanks at the ends,
    // non-ASCII text, angle brackets, a CR LF pair and an apostrophe.
    const QStringList values = {"a&b=c", "100%", "1+1", "  two  blanks ", "禾木云集", "x<y", "a < b > c",
                                "line1\r\nline2", "it's"};
    service.replyTable("/link/echo.asp", {{"ok"}});
    RequestParams params;
    for (int i = 0; i < values.size(); ++i) params.append({QStringLiteral("V%1").arg(i), values[i]});
    ASSERT_TRUE(ServerRequest(&window, RequestAddress(base(), "echo.asp", params), {}));
    ASSERT_EQ(service.requests().size(), 1);
    const auto received = service.requests()[0].params;
    ASSERT_EQ(received.size(), values.size());

    // The server stores what it received and echoes it in its table; it comes back as typed.
    QList<QStringList> echo;
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(received[i].first, QStringLiteral("V%1").arg(i));
        QString sent = values[i];
        // The layer sends < and > as entities and CR LF as <br>, so this is the form the service
        // records.
        sent.replace("<", "&lt;").replace(">", "&gt;").replace("\r\n", "<br>");
        EXPECT_EQ(received[i].second, sent);
        // Echoing the recorded form means the read below must undo those conversions to get the
        // typed values back.
        echo.append({received[i].second});
    }
    service.replyTable("/link/read.asp", echo);
    QStringList back;
    ASSERT_TRUE(ServerRequest(&window, base() + "read.asp", [&](GetHtml& html) { back << html.GetRowItem(); }));
    QStringList expected = values;
    expected[3] = "two  blanks"; // cells are trimmed of blanks
    EXPECT_EQ(back, expected);
}

TEST_F(ServerRequestTest, GetAfterALongTextPostWaitsForThePost) {
    service.reply("/link/update.asp", "<table><tr><td>5</td></tr></table>");
    // The 500 ms delay keeps the post running when the GET below starts.
    service.delay("/link/update.asp", std::chrono::milliseconds(500));
    service.replyTable("/link/select_fields.asp", {{"fresh"}});

    LongTextPost{"ximu", "id=5", "JISH", "long text"}.send(&window, service.url(), "/link/");
    EXPECT_TRUE(HttpTransfer::shared().StillExecuting());
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    QStringList read;
    // ServerRequest waits for the running post before sending. The recorded order, POST then GET,
    // is checked below.
    EXPECT_TRUE(ServerRequest(&window, base() + "select_fields.asp", [&](GetHtml& html) { read << html.GetRowItem(); }));
    EXPECT_EQ(read, QStringList({"fresh"}));
    EXPECT_FALSE(HttpTransfer::shared().StillExecuting()); // the GET waited for the post to end
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].path, "/link/select_fields.asp");
}

TEST_F(ServerRequestTest, AWindowsRequestsGoOutOnOneConnection) {
    service.replyTable("/link/select_fields.asp", {{"1", "one"}, {"2", "two"}});
    service.reply("/link/update.asp", "<table><tr><td>5</td></tr></table>");
    // Each round makes a ServerRequest, a ServerGrid and a long text post. Three rounds plus the
    // final update.asp make the 10 requests counted below, all on a single connection.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int rows = 0;
        EXPECT_TRUE(ServerRequest(&window, base() + "select_fields.asp", [&](GetHtml& html) {
            html.GetRowItem();
            ++rows;
        }));
        EXPECT_EQ(rows, 2);
        ReplyGrid grid;
        EXPECT_TRUE(ServerGrid(&window, base() + "select_fields.asp", 2, grid));
        EXPECT_EQ(grid.at(2, 2), "two");
        LongTextPost{"ximu", "id=5", "JISH", "long text"}.send(&window, service.url(), "/link/");
    }
    // With an empty callback and Required, success needs only that the reply holds a table.
    EXPECT_TRUE(ServerRequest(&window, base() + "update.asp", {}, TableRule::Required));
    EXPECT_EQ(service.requests().size(), 10);
    EXPECT_EQ(service.connections(), 1);
}

TEST_F(ServerRequestTest, NestedRequestsOnOneWindowRestoreItsOwnPointerOnce) {
    service.replyTable("/link/p.asp", {{"1"}});
    window.setCursor(Qt::CrossCursor);
    bool innerBusy = false;
    // The inner request on the same window ends while the outer one still runs. It must not
    // restore the cursor, and the cross cursor must return only after the outer request ends.
    EXPECT_TRUE(ServerRequest(&window, base() + "p.asp", [&](GetHtml&) {
        EXPECT_TRUE(ServerRequest(&window, base() + "p.asp", {}));
        innerBusy = window.cursor().shape() == Qt::WaitCursor; // the outer request still runs
    }));
    EXPECT_TRUE(innerBusy);
    EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
}

TEST_F(ServerRequestTest, OperationsNoWindowCallsYet) {
    service.reply("/view/logo.gif", QStringLiteral("GIF\u6728"));
    GetHtml html;
    // GetPic returns the reply's bytes undecoded. The expected bytes are the GBK form of the reply
    // text.
    EXPECT_EQ(html.GetPic(1, service.url() + "/view/logo.gif"), QByteArray("GIF\xC4\xBE"));
    // With 0, GetPic fetches nothing and returns an empty array.
    EXPECT_TRUE(html.GetPic(0, service.url() + "/view/logo.gif").isEmpty());
    // PutUrl turns spaces into '+' and converts the text to GBK, leaving non-ASCII characters as
    // raw bytes, not percent escapes.
    EXPECT_EQ(html.PutUrl(QStringLiteral("a b 木")), QByteArray("a+b+\xC4\xBE"));

    service.reply("/link/put.asp", "ok");
    service.delay("/link/put.asp", std::chrono::milliseconds(200));
    // PutHtml blocks through the 200 ms delay, and its body is the PutUrl form of the text.
    html.PutHtml(QStringLiteral("x y"), service.url() + "/link/put.asp");
    EXPECT_FALSE(HttpTransfer::shared().StillExecuting()); // PutHtml waits for its transfer
    const auto put = service.requestsTo("/link/put.asp");
    ASSERT_EQ(put.size(), 1);
    EXPECT_EQ(put[0].method, "PUT");
    EXPECT_EQ(put[0].body, QByteArray("x+y"));
}

TEST_F(ServerRequestTest, PostWaitsForTheRunningTransferWhileEventsAreProcessed) {
    service.reply("/link/update.asp", "ok");
    service.delay("/link/update.asp", std::chrono::milliseconds(400));
    GetHtml html;
    // The first post returns at once, leaving its 400 ms transfer running.
    html.PostUrl(service.host(), "/link/update.asp", "stable=%41");
    ASSERT_TRUE(HttpTransfer::shared().StillExecuting());
    bool eventsRan = false;
    // The timer can fire only if the event loop turns during the second PostUrl's wait for the
    // first.
    QTimer::singleShot(50, &window, [&] { eventsRan = true; });
    html.PostUrl(service.host(), "/link/update.asp", "stable=%42");
    EXPECT_TRUE(eventsRan); // the wait for the first post kept the window alive
    ASSERT_TRUE(HttpTransfer::shared().waitIdle(std::chrono::seconds(10)));
    const auto posts = service.requestsTo("/link/update.asp");
    ASSERT_EQ(posts.size(), 2);
    // The service reports the form values decoded, and their order shows the second post went out
    // after the first.
    EXPECT_EQ(posts[0].formValue("stable"), "A");
    EXPECT_EQ(posts[1].formValue("stable"), "B");
}

TEST_F(ServerRequestTest, PutAndPostWaitsHoldTheProgramsSocketEvents) {
    // A link of the program's own, with a peer on the other end.
    PeerSocket listener;
    ASSERT_TRUE(listener.Listen(0));
    PeerSocket accepted;
    // accepted takes over the incoming connection when the listener signals it.
    QObject::connect(&listener, &PeerSocket::ConnectionRequest, [&] { accepted.Accept(listener); });
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
    ASSERT_TRUE(peer.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted.state() == PeerSocket::Connected; }, 5000));
    QStringList reads;
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] { reads << accepted.GetData(); });

    service.reply("/link/put.asp", "ok");
    service.reply("/link/update.asp", "ok");
    GetHtml html;
    const struct {
        QString what;
        QString page;
        std::function<void()> request;
    } cases[] = {
        {"put", "/link/put.asp", [&] { html.PutHtml(QStringLiteral("x"), service.url() + "/link/put.asp"); }},
        {"post", "/link/update.asp",
         [&] {
             // The second waits for the first, held at the server.
             html.PostUrl(service.host(), "/link/update.asp", "stable=%41");
             html.PostUrl(service.host(), "/link/update.asp", "stable=%42");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        reads.clear();
        bool held = false;
        QStringList duringWait;
        // Holding the page keeps the request in flight until the whenHeld callback releases it.
        service.hold(c.page);
        // This callback runs while the program is inside its wait for the held page, which is the
        // moment whose socket events should be held.
        service.whenHeld(c.page, [&] {
            // The peer sends while the program waits: the read is taken off the connection and
            // waits for the end of the wait.
            peer.write(c.what.toLatin1());
            peer.flush();
            // This waits until the sent data is either queued by HeldEvents or delivered to reads.
            const bool arrived = QTest::qWaitFor([&] { return HeldEvents::waiting() > 0 || !reads.isEmpty(); }, 5000);
            // A few more turns of the event loop, in which a read not held would be delivered.
            for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
            // It counts as held only when data arrived, sits in the queue and was not delivered.
            held = arrived && HeldEvents::waiting() > 0;
            duringWait = reads;
            // Releasing lets the request finish. The queued read is then delivered once, as the
            // wait below checks.
            service.release(c.page);
        });
        c.request();
        EXPECT_TRUE(held);
        EXPECT_TRUE(duringWait.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == 1; }, 5000));
        EXPECT_EQ(reads, QStringList({c.what}));
    }
}

// A text GBK cannot carry that reaches the request layer unchecked fails its request: the layer
// never sends "?" in place of the character, whichever way the text would go (a value of a
// request, a long text's post, a name or value of a generator address, a direct message).
TEST_F(ServerRequestTest, ATextGbkCannotCarryFailsItsRequestAndNothingIsSent) {
    service.replyTable("/link/p.asp", {{"1"}});
    service.reply("/link/update.asp", "ok");
    service.reply("/view/static.asp", "<html>page</html>");
    App::Addressing.WebServerUrl = service.url();
    App::Addressing.WebViewPath = QStringLiteral("/view/");
    const QString emoji = QStringLiteral("\U0001F600");
    // Each text holds a character the test expects GBK cannot encode.
    for (const QString& text : {QStringLiteral("演示商贸®有限公司"), "你好" + emoji, QStringLiteral("secret™")}) {
        SCOPED_TRACE(text.toStdString());
        service.clearRequests();
        QString failure;
        // failure receives the raw reason, and TransferFailureText turns it into the user's
        // message.
        EXPECT_FALSE(ServerRequest(&window, RequestAddress(base(), "p.asp", {{"QIYE", text}}), {}, TableRule::Optional,
                                   &failure));
        EXPECT_EQ(TransferFailureText(failure), "要发送的文字中有无法发送的字符，请求没有发出");
        const auto post = LongTextPost{"qyxx", "id=12", "YHLY", text}.send(&window, service.url(), "/link/");
        // wait returns false for a post refused before anything was sent.
        EXPECT_FALSE(LongTextPost::wait(post));
        QString why;
        EXPECT_FALSE(GeneratorPages::DownloadPage(&window, GeneratorPages::GeneratorRequest("static.asp", {{"stqylk", text}}),
                                                  dir.filePath("page.htm"), GeneratorPages::PageRewrite::None, &why));
        EXPECT_FALSE(GeneratorPages::DownloadPage(&window, GeneratorPages::Address("view/", text + ".htm"),
                                                  dir.filePath("page.htm"), GeneratorPages::PageRewrite::None, &why));
        // Waiting for the shared transfer to go idle makes sure nothing still in flight could
        // reach the service after the check.
        HttpTransfer::shared().waitIdle(std::chrono::seconds(10));
        EXPECT_TRUE(service.requests().isEmpty());
    }
    // The same texts GBK carries go out whole.
    EXPECT_TRUE(ServerRequest(&window, RequestAddress(base(), "p.asp", {{"QIYE", QStringLiteral("演示商贸有限公司€")}}), {}));
    ASSERT_EQ(service.requestsTo("/link/p.asp").size(), 1);
    EXPECT_EQ(service.requestsTo("/link/p.asp")[0].value("QIYE"), QStringLiteral("演示商贸有限公司€"));
    App::resetState();
}

TEST_F(ServerRequestTest, ADirectMessageGbkCannotCarryIsNotSent) {
    PeerSocket listener;
    ASSERT_TRUE(listener.Listen(0));
    PeerSocket accepted;
    QObject::connect(&listener, &PeerSocket::ConnectionRequest, [&] { accepted.Accept(listener); });
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
    ASSERT_TRUE(peer.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted.state() == PeerSocket::Connected; }, 5000));
    // The refused message sends nothing. The bytes then received equal exactly the GBK form of the
    // second message, so no part of the first reached the peer.
    EXPECT_FALSE(accepted.SendData(QStringLiteral("3@甲公司,你好\U0001F600")));
    EXPECT_TRUE(accepted.SendData(QStringLiteral("3@甲公司,你好")));
    const QByteArray sent = Gbk::fromUnicode(QStringLiteral("3@甲公司,你好"));
    QByteArray received;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Data may arrive in pieces, so reads accumulate until at least the expected size is
            // reached.
            received += peer.readAll();
            return received.size() >= sent.size();
        },
        5000));
    EXPECT_EQ(received, sent);
}
