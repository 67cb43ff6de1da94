/*
 * Exercises PeerSocket, a TCP socket with listen, accept and connect, GBK text on the wire, and a
 * state of Closed, Connecting, Connected or Other. It also exercises HeldEvents, which keeps
 * socket events back while a Hold exists or a request or handler waits, then delivers them one per
 * event-loop turn in arrival order. The fixture has a listener on a free loopback port, an
 * accepting PeerSocket and a plain QTcpSocket client, joined by link(). Held-event tests poll
 * HeldEvents::waiting() to know that each event they cause has been queued before they cause the
 * next.
 */
#include "platform/Gbk.h"
#include "platform/HeldEvents.h"
#include "platform/HttpTransfer.h"
#include "platform/PeerSocket.h"

#include "SilentListener.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/socket.h>

namespace {

// Turns the event loop until `done` holds (at most `ms`): each turn waits for the next event,
// with a turn at least every 20 ms.
bool turnUntil(const std::function<bool()>& done, int ms = 5000) {
    const QDeadlineTimer limit(ms);
    // The repeating timer makes WaitForMoreEvents return at least every 20 ms, so the deadline is
    // checked even when no other event comes.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        // On timeout it returns false rather than failing, so each caller can ASSERT on the
        // result.
        if (limit.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A listening PeerSocket on a free loopback port and a plain client connected to it, with the
// connection taken onto a second PeerSocket.
class PeerSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 asks for any free port; LocalPort must then report the port actually bound, which
        // every test connects to.
        ASSERT_TRUE(listener.Listen(0));
        ASSERT_NE(listener.LocalPort(), 0);
    }
    // Connects the client and accepts it onto `accepted`.
    void link() { link(client, accepted); }
    void link(QTcpSocket& peer, PeerSocket& onto) {
        QSignalSpy requests(&listener, &PeerSocket::ConnectionRequest);
        peer.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
        ASSERT_TRUE(peer.waitForConnected(5000));
        // The request may already have been signalled while waitForConnected ran, and wait() only
        // sees new signals, so the spy is checked before waiting.
        ASSERT_TRUE(!requests.isEmpty() || requests.wait(5000));
        // Accept takes the request waiting on the listener and puts its connection onto `onto`.
        ASSERT_TRUE(onto.Accept(listener));
    }
    // Sends raw bytes from the client and reads them on the accepted socket.
    QString deliver(const QByteArray& bytes) {
        QSignalSpy arrival(&accepted, &PeerSocket::DataArrival);
        client.write(bytes);
        client.flush();
        // Returns a marker text instead of failing, so the caller's EXPECT shows that nothing
        // came.
        if (!arrival.wait(5000)) return QStringLiteral("<nothing arrived>");
        return accepted.GetData();
    }

    PeerSocket listener;
    PeerSocket accepted;
    QTcpSocket client;
};

} // namespace

TEST_F(PeerSocketTest, AcceptsARequestOntoAnotherSocket) {
    // A listening socket reports Other and an unused one reports Closed.
    EXPECT_EQ(listener.state(), PeerSocket::Other);
    EXPECT_EQ(accepted.state(), PeerSocket::Closed);
    link();
    EXPECT_EQ(accepted.state(), PeerSocket::Connected);
    EXPECT_EQ(accepted.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(accepted.RemotePort(), client.localPort());
    // The listener keeps listening; a second accept finds no request waiting.
    EXPECT_EQ(listener.state(), PeerSocket::Other);
    PeerSocket other;
    // With the only request already taken, Accept has nothing to take and fails.
    EXPECT_FALSE(other.Accept(listener));
    // A socket in use takes no request and starts no connection.
    EXPECT_FALSE(accepted.Accept(listener));
    EXPECT_FALSE(accepted.Connect("127.0.0.1", listener.LocalPort()));
}

TEST_F(PeerSocketTest, TextTravelsAsGbkBothWays) {
    link();
    // GBK bytes sent by the peer come out of GetData as Unicode text.
    EXPECT_EQ(deliver(Gbk::fromUnicode(QStringLiteral("7@甲公司,你好"))), QStringLiteral("7@甲公司,你好"));

    ASSERT_TRUE(accepted.SendData(QStringLiteral("8@乙公司,收到\r\n谢谢")));
    QByteArray received;
    // TCP may split the answer, so reads are gathered until the full GBK length arrives or a read
    // times out.
    while (received.size() < Gbk::fromUnicode(QStringLiteral("8@乙公司,收到\r\n谢谢")).size() && client.waitForReadyRead(5000))
        received += client.readAll();
    EXPECT_EQ(received, Gbk::fromUnicode(QStringLiteral("8@乙公司,收到\r\n谢谢")));
}

TEST_F(PeerSocketTest, ACharacterCutBetweenTwoReadsArrivesWhole) {
    link();
    // "中" is D6 D0 in GBK: the first read ends after D6.
    EXPECT_EQ(deliver(QByteArray("5@a,x\xD6")), QStringLiteral("5@a,x"));
    EXPECT_EQ(deliver(QByteArray("\xD0y")), QStringLiteral("中y"));
    // A read that ends on a whole character holds nothing back.
    EXPECT_EQ(deliver(QByteArray("\xD6\xD0")), QStringLiteral("中"));
}

TEST_F(PeerSocketTest, ConnectGoesFromConnectingToConnected) {
    PeerSocket outgoing;
    QSignalSpy requests(&listener, &PeerSocket::ConnectionRequest);
    ASSERT_TRUE(outgoing.Connect("127.0.0.1", listener.LocalPort()));
    // Connect to a numeric address returns at once in Connecting; the handshake ends in the event
    // loop.
    EXPECT_EQ(outgoing.state(), PeerSocket::Connecting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outgoing.state() == PeerSocket::Connected; }, 5000));
    EXPECT_EQ(outgoing.RemotePort(), listener.LocalPort());
    ASSERT_TRUE(!requests.isEmpty() || requests.wait(5000));
    ASSERT_TRUE(accepted.Accept(listener));

    QSignalSpy arrival(&accepted, &PeerSocket::DataArrival);
    ASSERT_TRUE(outgoing.SendData(QStringLiteral("1@甲,LINK")));
    ASSERT_TRUE(arrival.wait(5000));
    EXPECT_EQ(accepted.GetData(), QStringLiteral("1@甲,LINK"));
}

TEST_F(PeerSocketTest, AHostNameLookupIsOther) {
    PeerSocket outgoing;
    // A host name, unlike an address, leaves the socket in Other, and it then counts as in use, so
    // a second Connect fails. An empty host is turned down and leaves the socket Closed.
    ASSERT_TRUE(outgoing.Connect("localhost", listener.LocalPort()));
    EXPECT_EQ(outgoing.state(), PeerSocket::Other);
    EXPECT_FALSE(outgoing.Connect("localhost", listener.LocalPort())) << "in use";
    PeerSocket empty;
    EXPECT_FALSE(empty.Connect(QString(), listener.LocalPort()));
    EXPECT_EQ(empty.state(), PeerSocket::Closed);
}

TEST_F(PeerSocketTest, ARefusedConnectionIsAnError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Closing the server right after binding leaves a loopback port with nothing listening, so the
    // connect below is refused.
    closed.close();

    PeerSocket outgoing;
    QSignalSpy errors(&outgoing, &PeerSocket::Error);
    QSignalSpy closes(&outgoing, &PeerSocket::RemoteClosed);
    ASSERT_TRUE(outgoing.Connect("127.0.0.1", port));
    ASSERT_TRUE(errors.wait(5000));
    // A refusal emits Error with a message, goes back to Closed and emits no RemoteClosed.
    EXPECT_FALSE(errors[0][0].toString().isEmpty());
    EXPECT_EQ(outgoing.state(), PeerSocket::Closed);
    EXPECT_EQ(closes.size(), 0);
}

TEST_F(PeerSocketTest, ARemoteCloseOrResetIsNoError) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        PeerSocket listenerOf;
        ASSERT_TRUE(listenerOf.Listen(0));
        PeerSocket end;
        QTcpSocket peer;
        QSignalSpy requests(&listenerOf, &PeerSocket::ConnectionRequest);
        peer.connectToHost(QHostAddress::LocalHost, listenerOf.LocalPort());
        ASSERT_TRUE(peer.waitForConnected(5000));
        ASSERT_TRUE(!requests.isEmpty() || requests.wait(5000));
        ASSERT_TRUE(end.Accept(listenerOf));

        QSignalSpy errors(&end, &PeerSocket::Error);
        QSignalSpy closes(&end, &PeerSocket::RemoteClosed);
        QSignalSpy arrival(&end, &PeerSocket::DataArrival);
        if (reset) {
            // A zero linger time makes the close a reset.
            const linger abortive{1, 0};
            ASSERT_EQ(::setsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive), 0);
            peer.abort();
        } else {
            peer.write("9@x,bye");
            peer.disconnectFromHost();
        }
        // Both an orderly close and a reset end in RemoteClosed and emit no Error.
        ASSERT_TRUE(closes.wait(5000));
        EXPECT_EQ(errors.size(), 0);
        if (!reset) {
            // What came with the close was offered for reading first.
            ASSERT_GE(arrival.size(), 1);
        }
        // Close after the remote end has gone still takes the socket back to Closed.
        end.Close();
        EXPECT_EQ(end.state(), PeerSocket::Closed);
    }
}

TEST_F(PeerSocketTest, BytesSentBeforeACloseReachTheOtherSide) {
    link();
    ASSERT_TRUE(accepted.SendData(QStringLiteral("3@丙,UNLINK")));
    // Close right after SendData must not drop the bytes still queued. The client reads until it
    // sees the disconnect, then takes whatever is left.
    accepted.Close();
    EXPECT_EQ(accepted.state(), PeerSocket::Closed);
    // Once closed, SendData returns false.
    EXPECT_FALSE(accepted.SendData(QStringLiteral("late")));
    QByteArray received;
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(5000)) received += client.readAll();
    received += client.readAll();
    EXPECT_EQ(received, Gbk::fromUnicode(QStringLiteral("3@丙,UNLINK")));
}

TEST_F(PeerSocketTest, ARefusedRequestIsClosedAtOnce) {
    QSignalSpy requests(&listener, &PeerSocket::ConnectionRequest);
    client.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(!requests.isEmpty() || requests.wait(5000));
    QSignalSpy gone(&client, &QTcpSocket::disconnected);
    // Refuse drops the waiting request: the client is disconnected and no request is left to
    // Accept.
    listener.Refuse();
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_FALSE(accepted.Accept(listener));
}

TEST_F(PeerSocketTest, AConnectionToAFullQueueStaysConnecting) {
    SilentListener silent;
    ASSERT_TRUE(silent.ready());
    PeerSocket outgoing;
    // The handshake to silent.port() does not finish during the link and round trip below, which
    // shows the wait blocks nothing else.
    ASSERT_TRUE(outgoing.Connect("127.0.0.1", silent.port()));
    // A full round trip on another link passes while the handshake still waits.
    link();
    EXPECT_EQ(deliver("ping"), "ping");
    EXPECT_EQ(outgoing.state(), PeerSocket::Connecting);
    outgoing.Close();
    EXPECT_EQ(outgoing.state(), PeerSocket::Closed);
}

TEST_F(PeerSocketTest, EventsDuringARequestsWaitComeAfterItEachByItselfInOrder) {
    link();
    // A second link, on its own socket.
    PeerSocket second;
    QTcpSocket other;
    link(other, second);
    QStringList delivered;
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] { delivered << "A " + accepted.GetData(); });
    QObject::connect(&second, &PeerSocket::DataArrival, [&] { delivered << "B " + second.GetData(); });
    QObject::connect(&second, &PeerSocket::RemoteClosed, [&] { delivered << "B closed"; });

    // While the program waits for a request, both peers send and one closes; each step waits
    // until the wait's event processing has read it off the connection.
    StandInService service;
    const QString page = QStringLiteral("/link/slow.asp");
    service.reply(page, QStringLiteral("<p>慢</p>"));
    // The page is held so that OpenURL stays in its wait; whenHeld starts the steps once the hold
    // is in effect, and release lets the answer go.
    service.hold(page);
    const std::vector<std::function<void()>> steps = {
        [&] { client.write("1"); },
        [&] { other.write("2"); },
        [&] { client.write("3"); },
        [&] { other.disconnectFromHost(); },
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // step reschedules itself each turn and causes the next event only once HeldEvents::waiting()
    // has reached the count done, which shows the previous event was held. After steps 0 and 1,
    // for example, done is 2, and step 2 waits for two held events. After the last step, or after
    // 5 s, it checks that nothing was delivered and releases the page.
    std::function<void(size_t)> step = [&](size_t done) {
        const bool timedOut = std::chrono::steady_clock::now() > until;
        if (HeldEvents::waiting() >= qsizetype(done) || timedOut) {
            if (done == steps.size() || timedOut) {
                EXPECT_TRUE(delivered.isEmpty()) << "nothing is handled during the wait";
                service.release(page);
                return;
            }
            steps[done]();
            ++done;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&step, done] { step(done); }, Qt::QueuedConnection);
    };
    service.whenHeld(page, [&] { step(0); });
    HttpTransfer control;
    EXPECT_EQ(control.OpenURL(service.url() + page), Gbk::fromUnicode(QStringLiteral("<p>慢</p>")));
    // All four events are still held when OpenURL returns; they come out in the turns after it.
    EXPECT_EQ(HeldEvents::waiting(), 4);

    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 4; }, 5000));
    // Events from both sockets come one at a time in their arrival order, and the close comes
    // last.
    EXPECT_EQ(delivered, QStringList({"A 1", "B 2", "A 3", "B closed"}));
}

TEST_F(PeerSocketTest, NothingIsDeliveredWhileAHandlerRuns) {
    link();
    PeerSocket second;
    QTcpSocket other;
    link(other, second);
    QStringList delivered;
    // The first read's handler waits for the user as a message box does, with events running;
    // the other link's read comes meanwhile.
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] {
        delivered << "A " + accepted.GetData();
        other.write("2");
        // A nested event loop, as a message box runs; it quits once the other link's read is held,
        // which shows the read was queued rather than delivered inside the handler.
        QEventLoop box;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (HeldEvents::waiting() > 0) box.quit();
        });
        look.start(5);
        QTimer::singleShot(5000, &box, &QEventLoop::quit);
        box.exec();
        delivered << "A answered";
    });
    QObject::connect(&second, &PeerSocket::DataArrival, [&] { delivered << "B " + second.GetData(); });
    client.write("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 3; }, 5000));
    // B's read comes only after A's handler has returned.
    EXPECT_EQ(delivered, QStringList({"A 1", "A answered", "B 2"}));
}

TEST_F(PeerSocketTest, AConnectionThatEndsWhileHeldIsKnownAsItWasUntilItsEndIsHandled) {
    link();
    const quint16 clientPort = client.localPort();
    QStringList delivered;
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] { delivered << accepted.GetData(); });
    QObject::connect(&accepted, &PeerSocket::RemoteClosed, [&] { delivered << "closed"; });
    QTcpSocket next;
    {
        // Socket events are held for as long as the Hold exists; leaving the block lets them go.
        const HeldEvents::Hold hold;
        client.write("bye");
        client.disconnectFromHost();
        // Both the data and the close must be held before the state is checked.
        ASSERT_TRUE(QTest::qWaitFor([] { return HeldEvents::waiting() >= 2; }, 5000));
        // The connection has ended underneath; its owner has not been told yet.
        EXPECT_EQ(accepted.state(), PeerSocket::Other);
        EXPECT_EQ(accepted.RemoteHostIP(), "127.0.0.1");
        EXPECT_EQ(accepted.RemotePort(), clientPort);
        EXPECT_FALSE(accepted.SendData("late"));
        // It takes no other connection meanwhile.
        next.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
        // The new client's connection request is the third held event.
        ASSERT_TRUE(QTest::qWaitFor([] { return HeldEvents::waiting() >= 3; }, 5000));
        EXPECT_FALSE(accepted.Accept(listener));
        EXPECT_FALSE(accepted.Connect("127.0.0.1", listener.LocalPort()));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, 5000));
    EXPECT_EQ(delivered, QStringList({"bye", "closed"}));
    // Told of the end, it is closed, and takes the waiting request in place of the ended connection.
    EXPECT_EQ(accepted.state(), PeerSocket::Closed);
    // Only after RemoteClosed has been delivered does the socket take the request from `next`.
    ASSERT_TRUE(accepted.Accept(listener));
    EXPECT_EQ(accepted.state(), PeerSocket::Connected);
    EXPECT_EQ(accepted.RemotePort(), next.localPort());
}

TEST_F(PeerSocketTest, APeerThatCameAndWentWhileHeldIsAcceptedAsItWas) {
    QStringList seen;
    QObject::connect(&listener, &PeerSocket::ConnectionRequest, [&] {
        // The handler accepts as soon as the request is delivered.
        ASSERT_TRUE(accepted.Accept(listener));
        seen << QStringLiteral("accepted %1:%2").arg(accepted.RemoteHostIP()).arg(accepted.RemotePort());
    });
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] {
        seen << accepted.GetData() + QStringLiteral(" from %1").arg(accepted.RemoteHostIP());
    });
    QObject::connect(&accepted, &PeerSocket::RemoteClosed, [&] { seen << "closed"; });
    quint16 port = 0;
    {
        const HeldEvents::Hold hold;
        client.connectToHost(QHostAddress::LocalHost, listener.LocalPort());
        ASSERT_TRUE(client.waitForConnected(5000));
        port = client.localPort();
        client.write("8@x,LINK");
        client.disconnectFromHost();
        // Three held events: the request, the data and the close.
        ASSERT_TRUE(QTest::qWaitFor([] { return HeldEvents::waiting() >= 3; }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 5000));
    // The peer had already gone, yet the accepted socket reports its address and port, and its
    // data comes before the close.
    EXPECT_EQ(seen, QStringList({QStringLiteral("accepted 127.0.0.1:%1").arg(port), "8@x,LINK from 127.0.0.1", "closed"}));
}

TEST_F(PeerSocketTest, WhatWaitsForTheHeldReadsRunsAfterTheLastEachInATurnOfItsOwn) {
    link();
    QObject receiver;
    // Nothing held: at once.
    bool ran = false;
    // With nothing held, AfterHeldReads runs its function before returning.
    accepted.AfterHeldReads(&receiver, [&] { ran = true; });
    EXPECT_TRUE(ran);

    // What happens, in order, with a mark for each turn of the event loop between two of them.
    QStringList seen;
    QObject::connect(&accepted, &PeerSocket::DataArrival, [&] { seen << accepted.GetData(); });
    // Shared so the requeued copies of turn all stop when the flag is cleared. Each turn adds one
    // "|" unless the last entry is already one, then queues itself again.
    auto turning = std::make_shared<bool>(true);
    std::function<void()> turn = [&, turning] {
        if (!*turning) return;
        if (seen.isEmpty() || seen.last() != "|") seen << "|";
        QMetaObject::invokeMethod(QCoreApplication::instance(), turn, Qt::QueuedConnection);
    };
    const auto send = [&](const QByteArray& bytes, qsizetype held) {
        client.write(bytes);
        client.flush();
        // Waits until the read is held, so each send is known to be a read of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return HeldEvents::waiting() >= held; }, 5000));
    };
    {
        const HeldEvents::Hold hold; // as a request's wait holds them
        send("1", 1);
        send("2", 2);
        accepted.AfterHeldReads(&receiver, [&] {
            seen << "then";
            accepted.Close(); // as an owner ends the link
        });
        // A read that comes while they wait is waited for too.
        send("3", 4);
        EXPECT_TRUE(seen.isEmpty());
        // The marking starts inside the hold, so the first turn after the release is already
        // marked.
        QMetaObject::invokeMethod(QCoreApplication::instance(), turn, Qt::QueuedConnection);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains("then"); }, 5000));
    // Each read by itself, in order, a turn of the event loop (the mark) between every two.
    const qsizetype first = seen.indexOf("1");
    // The slice starts at "1", because marks may come before the first read.
    EXPECT_EQ(seen.mid(first, seen.indexOf("then") + 1 - first), QStringList({"1", "|", "2", "|", "3", "|", "then"}));
    *turning = false;
    // The Close run by the waiting function has taken effect.
    EXPECT_EQ(accepted.state(), PeerSocket::Closed);
}

TEST_F(PeerSocketTest, AConnectionThatSendsPastWhatItMayHoldIsEndedBehindItsHeldReads) {
    const struct {
        const char* what;
        qsizetype chunk; // the bytes of each read
    } cases[] = {
        {"past the bytes held", 16000},
        {"past the reads held", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpSocket peer;
        PeerSocket onto;
        link(peer, onto);
        qint64 bytes = 0;
        int reads = 0;
        QStringList told;
        QObject::connect(&onto, &PeerSocket::DataArrival, [&] {
            bytes += onto.GetData().size();
            ++reads;
        });
        QObject::connect(&onto, &PeerSocket::Overrun, [&] { told << QStringLiteral("overrun after %1 reads").arg(reads); });
        QObject::connect(&onto, &PeerSocket::RemoteClosed, [&] { told << "closed"; });
        QObject::connect(&onto, &PeerSocket::Error, [&] { told << "error"; });
        int sent = 0;
        {
            const HeldEvents::Hold hold; // as a handler's box holds them
            const QByteArray chunk(c.chunk, 'x');
            // Writes stop when the connection is ended or after twice the reads limit; either way
            // the limit is passed.
            while (peer.state() == QAbstractSocket::ConnectedState && sent < 2 * PeerSocket::HeldReadsLimit) {
                const qsizetype before = HeldEvents::waiting();
                peer.write(chunk);
                peer.flush();
                ++sent;
                // Each write is read by itself before the next goes.
                ASSERT_TRUE(turnUntil(
                    [&] { return HeldEvents::waiting() > before || peer.state() != QAbstractSocket::ConnectedState; }));
            }
            EXPECT_TRUE(told.isEmpty()) << "nothing is told while held";
            // However many writes were made, the waiting entries stay within one of
            // HeldReadsLimit.
            EXPECT_LE(HeldEvents::waiting(), PeerSocket::HeldReadsLimit + 1);
        }
        ASSERT_TRUE(turnUntil([&] { return !told.isEmpty(); }));
        // For one-byte reads the count limit binds; for 16000-byte reads the byte limit binds,
        // keeping as many whole reads as fit in HeldBytesLimit, rounded down.
        const int held = c.chunk == 1 ? PeerSocket::HeldReadsLimit : int(PeerSocket::HeldBytesLimit / c.chunk);
        // Overrun comes once, after exactly the held reads have been delivered, and with no close
        // or error.
        EXPECT_EQ(told, QStringList({QStringLiteral("overrun after %1 reads").arg(held)}));
        EXPECT_EQ(bytes, held * c.chunk);
        // The peer sent more than was delivered, so the writes past the limit were dropped with
        // the connection.
        EXPECT_GT(sent, held);
        EXPECT_EQ(onto.state(), PeerSocket::Closed);
        QCoreApplication::processEvents();
        // A further turn shows that no RemoteClosed or Error follows the Overrun.
        EXPECT_EQ(told.size(), 1) << "no close or error after it";
    }
}
