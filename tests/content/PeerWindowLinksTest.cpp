#include "PeerWindowTest.h"

#include "platform/HeldEvents.h"

#include "SilentListener.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

// What peers do while the window waits for the server, a change of target while linked, and
// senders whose claim the server does not confirm.

TEST_F(PeerWindowTest, APeerThatLeavesDuringARequestIsHandledAfterIt) {
    answerAddress("远方贸易公司", "127.0.0.1");
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=9", {{"丙公司", "127.0.0.1", "False"}});
    const struct {
        const char* what;
        bool activation; // the wait is the activation's address fetch (else the sender check)
        QString then;    // what the peer sends during the wait, before it closes
    } cases[] = {
        {"message during the sender check", false, "第二条"},
        {"UNLINK during the sender check", false, "UNLINK"},
        {"message during the activation's fetch", true, "第二条"},
        {"UNLINK during the activation's fetch", true, "UNLINK"},
    };
    frmPeer* window = open();
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            emptyLog();
            service.clearRequests();
            auto link = linkIn(window);
            const int element = elementOf(window, *link);
            ASSERT_GE(element, 2);
            // The window's socket sees the read and the close while the window waits.
            const auto leave = [&] {
                link->send("6@远方贸易公司," + c.then);
                link->socket->disconnectFromHost();
            };
            const auto seen = [&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; };
            // The request goes on once the socket holds both: the read and the close.
            const auto heldBoth = [] { return HeldEvents::waiting() >= 2; };
            if (!c.activation) {
                whileHeld(FieldsPage, leave, heldBoth);
                link->send("6@远方贸易公司,LINK");
            } else {
                link->send("6@远方贸易公司,LINK");
                ASSERT_TRUE(QTest::qWaitFor([&] { return chooserHas(window, element); }, 5000));
                // Hidden, with a target: the next message shows the window, whose activation asks
                // the server for the target's address.
                click(window->Command2);
                App::Selection.SelQiyeId = 9;
                whileHeld(FieldsPage, leave, heldBoth);
                link->send("6@远方贸易公司,第一条");
            }
            QStringList shown;
            if (c.then != "UNLINK") shown << entry("接收：远方贸易公司", c.then);
            if (c.activation) shown << entry("接收：远方贸易公司", "第一条");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return HeldEvents::waiting() == 0 && window->entryPicture(entryOf(window, element)) == "NL" &&
                           logRows().size() == shown.size();
                },
                5000));
            App::Selection.SelQiyeId = 0;
            EXPECT_TRUE(seen());
            EXPECT_FALSE(Peers[element].Online);
            EXPECT_EQ(Peers[element].QyxxId, 6);
            EXPECT_TRUE(paneIs(pane(window, element), shown)) << pane(window, element).toStdString();
            const auto rows = logRows();
            if (c.activation) {
                EXPECT_EQ(rows[0].content, "第一条");
            }
            if (c.then != "UNLINK") {
                EXPECT_EQ(written(rows.last()), writtenAs(3, "甲公司", 6, "远方贸易公司", c.then));
            }
            // The wait really was the one named: the claim was checked once, the target asked for.
            int checks = 0, fetches = 0;
            for (const auto& request : service.requestsTo(FieldsPage)) {
                if (request.value("STOTHER") == "ID=6") ++checks;
                if (request.value("STOTHER") == "ID=9") ++fetches;
            }
            EXPECT_EQ(checks, 1);
            EXPECT_EQ(fetches, c.activation ? 1 : 0);
            EXPECT_TRUE(DialogScript::shown().isEmpty());
        }
    }
    EXPECT_EQ(WindowRegistry::find<frmPeer>(), window);
}

TEST_F(PeerWindowTest, AMessageThatArrivesDuringTheSenderCheckIsAMessageOfItsOwn) {
    answerAddress("远方贸易公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkIn(window);
    const int element = elementOf(window, *link);

    // The first message sets off the check; the second comes while the server is asked.
    whileHeld(FieldsPage, [&] { link->send("6@远方贸易公司,第二条"); }, [] { return HeldEvents::waiting() > 0; });
    link->send("6@远方贸易公司,第一条：你好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 2; }, 5000));
    // The next read is only itself.
    link->send("6@远方贸易公司,第三条");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 3; }, 5000));

    EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：远方贸易公司", "第三条"), entry("接收：远方贸易公司", "第二条"),
                                               entry("接收：远方贸易公司", "第一条：你好")}))
        << pane(window, element).toStdString();
    const auto rows = logRows();
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 6, "远方贸易公司", "第一条：你好"));
    EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", 6, "远方贸易公司", "第二条"));
    EXPECT_EQ(written(rows[2]), writtenAs(3, "甲公司", 6, "远方贸易公司", "第三条"));
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
}

TEST_F(PeerWindowTest, ANewTargetGetsTheTextAndTheEarlierOneUnlink) {
    const struct {
        const char* what;
        bool linked; // element 0 is linked to the earlier target (else still connecting to it)
    } cases[] = {
        {"linked to the earlier target", true},
        {"still connecting to the earlier target", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        Peers.clear();
        emptyLog();
        // Both enterprises listen on the same port: the earlier one on 127.0.0.1 (answering, or
        // never), the new one on 127.0.0.2.
        SilentListener silent;
        ASSERT_TRUE(silent.ready());
        const quint16 port = c.linked ? target.serverPort() : silent.port();
        frmPeer::RemotePort = port;
        QTcpServer next;
        ASSERT_TRUE(next.listen(QHostAddress(QStringLiteral("127.0.0.2")), port));
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=5", {{"第五公司", "127.0.0.1", "True"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=7", {{"第七公司", "127.0.0.2", "True"}});

        App::Selection.SelQiyeId = 5;
        QSignalSpy earlierConnections(&target, &QTcpServer::newConnection);
        frmPeer* window = open();
        std::unique_ptr<Link> earlier;
        if (c.linked) {
            window->Timer1->setInterval(20);
            ASSERT_TRUE(!earlierConnections.isEmpty() || earlierConnections.wait(5000));
            earlier = std::make_unique<Link>(target.nextPendingConnection());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !earlier->received.isEmpty() && !window->Timer1->isActive(); }, 5000));
            EXPECT_EQ(entries(window), QStringList({"第五公司 LK"}));
        } else {
            EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Connecting);
        }

        // The caller chooses another enterprise and shows the window again.
        App::Selection.SelQiyeId = 7;
        click(window->Command2);
        QSignalSpy nextConnections(&next, &QTcpServer::newConnection);
        EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
        window->Timer1->setInterval(20);
        ASSERT_TRUE(!nextConnections.isEmpty() || nextConnections.wait(5000));
        Link now(next.nextPendingConnection());
        ASSERT_TRUE(QTest::qWaitFor([&] { return entries(window) == QStringList({"第七公司 LK"}); }, 5000))
            << entries(window).join(", ").toStdString();

        typeText(window->txtSend, "报价单");
        click(window->command1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return now.text().endsWith("报价单"); }, 5000));
        EXPECT_EQ(now.text(), "3@甲公司,LINK3@甲公司,报价单");
        if (earlier) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return earlier->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
            EXPECT_EQ(earlier->text(), "3@甲公司,LINK3@甲公司,UNLINK");
        }
        EXPECT_TRUE(paneIs(pane(window, 0), {entry("发送：第七公司", "报价单")})) << pane(window, 0).toStdString();
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(written(rows[0]), writtenAs(7, "第七公司", 3, "甲公司", "报价单"));
        EXPECT_TRUE(service.requestsTo(RelayPage).isEmpty());
        App::Selection.SelQiyeId = 0;
        WindowRegistry::unloadAll();
    }
}

TEST_F(PeerWindowTest, AnUnverifiedSendersNameKeepsItsMarkInTheReplyAndTheLog) {
    answerAddress("远方贸易公司", "10.9.8.7"); // the server puts that enterprise elsewhere
    frmPeer* window = open();
    auto link = linkInAs(window, 6, "远方贸易公司");
    const int element = elementOf(window, *link);
    link->send("6@远方贸易公司,你好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 1; }, 5000));

    window->ImageCombo1->setCurrentIndex(entryOf(window, element));
    typeText(window->txtSend, "您好");
    click(window->command1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->text().endsWith("您好"); }, 5000));

    EXPECT_TRUE(paneIs(pane(window, element),
                       {entry("发送：远方贸易公司（未验证）", "您好"), entry("接收：远方贸易公司（未验证）", "你好")}))
        << pane(window, element).toStdString();
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 0, "远方贸易公司（未验证）", "你好"));
    EXPECT_EQ(written(rows[1]), writtenAs(0, "远方贸易公司（未验证）", 3, "甲公司", "您好"));
}

TEST_F(PeerWindowTest, AHostNameIsLookedUpWithoutHoldingTheWindow) {
    // The test's resolver answers when the test says so.
    QStringList asked;
    std::function<void(const QList<QHostAddress>&)> answer;
    QPointer<QObject> answerTo;
    frmPeer::LookupHost = [&](const QString& host, QObject* context,
                              std::function<void(const QList<QHostAddress>&)> reply) {
        asked << host;
        answer = std::move(reply);
        answerTo = context;
    };
    answerAddress("乙公司", "peer.example");
    frmPeer* window = open();
    auto link = linkIn(window);
    const int element = elementOf(window, *link);
    QSignalSpy reads(window->TcpPeer[element], &PeerSocket::DataArrival);

    // The longest stretch in which the event loop did not turn, measured with a 5 ms beat.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int beats = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        ++beats;
        const qint64 t = clock.elapsed();
        longest = std::max(longest, t - last);
        last = t;
    });
    clock.start();
    beat.start();

    link->send("7@乙公司,LINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
    EXPECT_EQ(asked, QStringList({"peer.example"}));
    // A message behind it waits behind it.
    link->send("7@乙公司,你好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == 2; }, 5000));
    // The resolver takes its time; the window goes on meanwhile: the loop turns a hundred times
    // while the lookup has not answered.
    const int beatsBefore = beats;
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats >= beatsBefore + 100; }, 10000));
    EXPECT_FALSE(chooserHas(window, element));
    EXPECT_TRUE(pane(window, element).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());

    ASSERT_TRUE(answerTo);
    answer({QHostAddress(QHostAddress::LocalHost)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 1; }, 5000));
    beat.stop();
    EXPECT_LT(longest, 300) << "the event loop stood still for " << longest << " ms";

    // The claim holds (the name has the link's address), and the message came after it.
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
    EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：乙公司", "你好")})) << pane(window, element).toStdString();
    EXPECT_EQ(written(logRows()[0]), writtenAs(3, "甲公司", 7, "乙公司", "你好"));
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(PeerWindowTest, WhatTheEarlierTargetSentDuringTheActivationsFetchIsShownAndLogged) {
    // The new target listens on 127.0.0.2, on the port of the earlier one.
    QTcpServer next;
    ASSERT_TRUE(next.listen(QHostAddress(QStringLiteral("127.0.0.2")), target.serverPort()));
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=7", {{"第七公司", "127.0.0.2", "True"}});
    frmPeer* window = nullptr;
    auto earlier = linkOut(window, 5, "第五公司");
    emptyLog();

    // The caller chooses another enterprise; the earlier one speaks while the window, shown
    // again, asks the server for the new one's address.
    App::Selection.SelQiyeId = 7;
    click(window->Command2);
    QSignalSpy nextConnections(&next, &QTcpServer::newConnection);
    whileHeld(FieldsPage, [&] { earlier->send("5@第五公司,换人之前的话"); }, [] { return HeldEvents::waiting() > 0; });
    EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
    window->Timer1->setInterval(20);
    ASSERT_TRUE(!nextConnections.isEmpty() || nextConnections.wait(5000));
    Link now(next.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries(window) == QStringList({"第七公司 LK"}); }, 5000))
        << entries(window).join(", ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return earlier->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    App::Selection.SelQiyeId = 0;

    // The message was the earlier target's, handled before the link to it ended.
    EXPECT_TRUE(paneIs(pane(window, 0), {entry("接收：第五公司", "换人之前的话")})) << pane(window, 0).toStdString();
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 5, "第五公司", "换人之前的话"));
    EXPECT_EQ(earlier->text(), "3@甲公司,LINK3@甲公司,UNLINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !now.received.isEmpty(); }, 5000));
    EXPECT_EQ(now.text(), "3@甲公司,LINK");
    EXPECT_EQ(Peers[0].QyxxId, 7);
}

TEST_F(PeerWindowTest, PeersThatComeAndGoDuringAWaitAreTakenAsTheyWere) {
    answerAddress("远方贸易公司", "127.0.0.1");
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=4", {{"丁公司", "127.0.0.1", "True"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=8", {{"第八公司", "127.0.0.1", "True"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=9", {{"第九公司", "127.0.0.1", "True"}});
    frmPeer* window = open();
    auto older = linkInAs(window, 4, "丁公司");
    const int olderElement = elementOf(window, *older);
    auto asking = linkIn(window);
    ASSERT_GE(olderElement, 2);

    // While the server checks the first message of one link: a peer connects; another one
    // connects, says who it is and leaves at once; then the older link ends.
    Link late;
    Link brief;
    quint16 briefPort = 0;
    whileHeldSteps(FieldsPage, {
                                   {[&] { late.socket->connectToHost(QHostAddress::LocalHost, listenPort(window)); }, 1},
                                   {[&] {
                                        brief.socket->connectToHost(QHostAddress::LocalHost, listenPort(window));
                                        brief.socket->waitForConnected(5000);
                                        briefPort = brief.socket->localPort();
                                        brief.send("8@第八公司,LINK");
                                        brief.socket->disconnectFromHost();
                                    },
                                    4}, // its request, its read, its close
                                   {[&] { older->socket->disconnectFromHost(); }, 5},
                               });
    asking->send("6@远方贸易公司,第一条");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 1 && HeldEvents::waiting() == 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elementOf(window, late) >= 2; }, 5000));
    const int lateElement = elementOf(window, late);
    late.send("9@第九公司,你好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 2; }, 5000));

    // The peer that left is known as it was: its address, its port, its claim confirmed.
    ASSERT_NE(briefPort, 0);
    int briefElement = -1;
    for (int i = 2; i < Peers.size(); ++i)
        if (Peers[i].QyxxId == 8) briefElement = i;
    ASSERT_GE(briefElement, 2);
    EXPECT_EQ(Peers[briefElement].QyxxName, "第八公司");
    EXPECT_EQ(Peers[briefElement].Address, "127.0.0.1");
    EXPECT_EQ(Peers[briefElement].Port, briefPort);
    EXPECT_EQ(window->TcpPeer[briefElement]->state(), PeerSocket::Closed);
    // The newcomer got an element of its own; the older link kept its row until it ended.
    EXPECT_NE(lateElement, olderElement);
    EXPECT_NE(lateElement, briefElement);
    EXPECT_EQ(Peers[olderElement].QyxxId, 4);
    EXPECT_EQ(window->TcpPeer[olderElement]->state(), PeerSocket::Closed);
    EXPECT_TRUE(paneIs(pane(window, lateElement), {entry("接收：第九公司", "你好")})) << pane(window, lateElement).toStdString();
    EXPECT_EQ(written(logRows()[1]), writtenAs(3, "甲公司", 9, "第九公司", "你好"));
    const QStringList shown = entries(window);
    EXPECT_TRUE(shown.contains("第八公司 NL")) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains("丁公司 NL")) << shown.join(", ").toStdString();
}

TEST_F(PeerWindowTest, AnUnverifiedSenderWithoutANameIsMarkedToo) {
    answerAddress("远方贸易公司", "10.9.8.7"); // the server puts enterprise 6 elsewhere
    frmPeer* window = open();
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"a claimed id the server does not confirm", "6@,你好"},
        {"no id at all", "0@,你好"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyLog();
        auto link = linkIn(window);
        const int element = elementOf(window, *link);
        link->send(c.text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 1; }, 5000));
        EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：（未验证）", "你好")})) << pane(window, element).toStdString();
        EXPECT_EQ(written(logRows()[0]), writtenAs(3, "甲公司", 0, "（未验证）", "你好"));
        link->socket->disconnectFromHost();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; }, 5000));
    }
}

TEST_F(PeerWindowTest, AnArrivalThatWaitedForALookupLeavesTheCounterpartChosenSince) {
    // The resolver answers when the test says so.
    LookupAnswer answer;
    answerLookupsWhenTold(answer);
    service.replyTable(RelayPage, {{"1"}});
    const struct {
        const char* what;
        bool chosenOnline; // the chosen enterprise takes a link (else the send goes through the server)
    } cases[] = {
        {"the chosen enterprise linked; the earlier one said more and left meanwhile", true},
        {"the chosen enterprise not online: the send goes through the server", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        Peers.clear();
        answer = nullptr;
        frmPeer* window = nullptr;
        auto earlier = linkOut(window, 6, "远方贸易公司");
        emptyLog();
        service.clearRequests();
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=8", {{"丙公司", "peer8.example", "True"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=7",
                               {{"乙公司", "127.0.0.1", c.chosenOnline ? "True" : "False"}});

        // Enterprise 6 passes on a word of 8, whose host name takes its time to look up.
        QSignalSpy reads(window->TcpPeer[0], &PeerSocket::DataArrival);
        earlier->send("8@丙公司,我是丙公司");
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(answer); }, 5000));
        if (c.chosenOnline) {
            // It says more, which waits behind, and leaves.
            earlier->send("6@远方贸易公司,还有一句");
            ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == 2; }, 5000));
            earlier->socket->disconnectFromHost();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[0]->state() == PeerSocket::Closed; }, 5000));
        }

        // Meanwhile the user opens the window for enterprise 7.
        App::Selection.SelQiyeId = 7;
        click(window->Command2);
        QSignalSpy connections(&target, &QTcpServer::newConnection);
        EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
        App::Selection.SelQiyeId = 0;
        std::unique_ptr<Link> now;
        if (c.chosenOnline) {
            ASSERT_TRUE(!connections.isEmpty() || connections.wait(5000));
            now = std::make_unique<Link>(target.nextPendingConnection());
            ASSERT_TRUE(QTest::qWaitFor([&] { return now->text() == "3@甲公司,LINK"; }, 5000));
            EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return earlier->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
            EXPECT_EQ(earlier->text(), "3@甲公司,LINK3@甲公司,UNLINK");
            EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
        }

        // The lookup answers after the choice: the word is the sender's, confirmed; what came
        // behind it is handled in order, and the earlier link's end leaves the new one alone.
        answer({QHostAddress(QHostAddress::LocalHost)});
        const qsizetype received = c.chosenOnline ? 2 : 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == received && HeldEvents::waiting() == 0; }, 5000));
        EXPECT_EQ(Peers[0].QyxxId, 7);
        EXPECT_EQ(Peers[0].QyxxName, "乙公司");

        typeText(window->txtSend, "报价单");
        click(window->command1);
        QStringList shown = {entry("接收：丙公司", "我是丙公司")};
        if (c.chosenOnline) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return now->text().endsWith("报价单"); }, 5000));
            EXPECT_EQ(now->text(), "3@甲公司,LINK3@甲公司,报价单");
            EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Connected);
            EXPECT_TRUE(service.requestsTo(RelayPage).isEmpty());
            shown.prepend(entry("接收：远方贸易公司", "还有一句"));
            shown.prepend(entry("发送：乙公司", "报价单"));
        } else {
            const auto relays = service.requestsTo(RelayPage);
            ASSERT_EQ(relays.size(), 1);
            EXPECT_EQ(relays[0].value("QYXX_ID"), "7");
            EXPECT_EQ(relays[0].value("QYXX"), "乙公司");
            EXPECT_EQ(relays[0].value("CONTENT"), "报价单");
            shown.prepend(entry("发送：乙公司", "报价单", true));
        }
        EXPECT_TRUE(paneIs(pane(window, 0), shown)) << pane(window, 0).toStdString();
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), received + 1);
        EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 8, "丙公司", "我是丙公司"));
        if (c.chosenOnline) {
            EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", 6, "远方贸易公司", "还有一句"));
        }
        EXPECT_EQ(written(rows.last()),
                  writtenAs(7, "乙公司", 3, "甲公司", c.chosenOnline ? "报价单" : "报价单（由服务器中转）"));
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}
