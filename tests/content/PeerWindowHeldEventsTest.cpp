#include "PeerWindowTest.h"

#include "platform/HeldEvents.h"

#include "EventGapMeter.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Other enterprises' programs on a thread of their own, so they go on sending while the
// window's thread waits for the server: each links in to the window's listener, then the script
// runs, each step after the pause it names. The links stay open until the object goes.
class PeersOnAThread {
public:
    struct Step {
        int peer;
        QByteArray bytes;
        std::chrono::milliseconds after{0};
    };
    PeersOnAThread(quint16 port, int peers, std::vector<Step> script)
        : thread_([this, port, peers, script = std::move(script)] { run(port, peers, script); }) {}
    ~PeersOnAThread() {
        thread_.join();
        for (const int fd : fds_) ::close(fd);
    }
    PeersOnAThread(const PeersOnAThread&) = delete;
    PeersOnAThread& operator=(const PeersOnAThread&) = delete;

    // Every step was sent (false also when a link or a send failed).
    bool done() const { return done_; }
    bool failed() const { return failed_; }

private:
    void run(quint16 port, int peers, const std::vector<Step>& script) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < peers; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            fds_.push_back(fd);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                failed_ = true;
                return;
            }
        }
        for (const Step& step : script) {
            // The peer's own pace: what a user on the other side would take between two messages.
            std::this_thread::sleep_for(step.after);
            if (::send(fds_[size_t(step.peer)], step.bytes.constData(), size_t(step.bytes.size()), MSG_NOSIGNAL) !=
                step.bytes.size()) {
                failed_ = true;
                return;
            }
        }
        done_ = true;
    }

    std::vector<int> fds_;
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

// A timer of the window's thread that ticks every 20 ms: the longest time between two ticks,
// and the most sender checks (`checks` counts them) the server got between two ticks.
class TimerTurns {
public:
    explicit TimerTurns(std::function<qsizetype()> checks) : count_(std::move(checks)) {
        clock_.start();
        QObject::connect(&beat_, &QTimer::timeout, [this] { mark(); });
        beat_.start(Interval);
    }
    // Ends the ticks, counting the stretch since the last one.
    void stop() {
        beat_.stop();
        mark();
    }
    static constexpr int Interval = 20;
    qint64 longestGap = 0;
    qsizetype mostChecksBetweenTicks = 0;

private:
    void mark() {
        const qint64 now = clock_.elapsed();
        longestGap = std::max(longestGap, now - last_);
        last_ = now;
        const qsizetype checks = count_();
        mostChecksBetweenTicks = std::max(mostChecksBetweenTicks, checks - checks_);
        checks_ = checks;
    }

    std::function<qsizetype()> count_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qsizetype checks_ = 0;
    QTimer beat_;
};

} // namespace

// What the window does with the socket events it holds: nothing that arrived is lost when the
// window goes, a busy peer does not hold the user up, held data has a bound, and the window
// outlives the waits of its own handlers.

TEST_F(PeerWindowTest, ClosingDuringALookupShowsAndLogsEveryReadThatArrived) {
    // The resolver does not answer before the window closes.
    QStringList asked;
    frmPeer::LookupHost = [&](const QString& host, QObject*, std::function<void(const QList<QHostAddress>&)>) {
        asked << host;
    };
    answerAddress("乙公司", "peer.example");
    enum class End { CloseBox, Deleted };
    const struct {
        const char* what;
        End end;
        bool heldByAWait; // the two reads are still held (as by another window's request)
        bool peerLeaves;  // the peer closes its side before the window closes
    } cases[] = {
        {"closed by its close box, the reads behind the parked arrival, the peer gone", End::CloseBox, false, true},
        {"deleted, the reads behind the parked arrival", End::Deleted, false, false},
        {"closed by its close box, the reads still held by a wait", End::CloseBox, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyLog();
        service.clearRequests();
        asked.clear();
        QPointer<frmPeer> window = open();
        auto link = linkIn(window);
        const int element = elementOf(window, *link);
        ASSERT_GE(element, 2);
        QSignalSpy reads(window->TcpPeer[element], &PeerSocket::DataArrival);

        // The check of the claim waits for the lookup of the name the server gave.
        link->send("7@乙公司,LINK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        std::optional<HeldEvents::Hold> wait;
        if (c.heldByAWait) wait.emplace();
        link->send("7@乙公司,慢1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.heldByAWait ? HeldEvents::waiting() >= 1 : reads.size() == 2; }, 5000));
        link->send("7@乙公司,慢2");
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.heldByAWait ? HeldEvents::waiting() >= 2 : reads.size() == 3; }, 5000));
        if (c.peerLeaves) {
            link->socket->disconnectFromHost();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; }, 5000));
        }
        EXPECT_TRUE(logRows().isEmpty()) << "nothing is shown while the check waits";

        if (c.end == End::CloseBox)
            WindowRegistry::frameOf(window)->close();
        else
            WindowRegistry::unload<frmPeer>();

        // Both messages, in order, from a sender whose check did not end: marked, without id.
        if (window) {
            EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：乙公司（未验证）", "慢2"), entry("接收：乙公司（未验证）", "慢1")}))
                << pane(window, element).toStdString();
        }
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 0, "乙公司（未验证）", "慢1"));
        EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", 0, "乙公司（未验证）", "慢2"));
        EXPECT_EQ(addressRequests(), 1) << "no request after the close";
        EXPECT_EQ(asked, QStringList({"peer.example"}));
        wait.reset();
        if (!c.peerLeaves) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return link->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
            EXPECT_EQ(link->text(), "3@甲公司,UNLINK");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
        EXPECT_EQ(WindowRegistry::find<frmPeer>(), nullptr);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}

TEST_F(PeerWindowTest, APeerThatKeepsSendingNeverHoldsTheTimersForLongerThanOneHandler) {
    // Every claim is checked with the server, which takes its time.
    constexpr auto serverTime = std::chrono::milliseconds(250);
    service.reply(FieldsPage, StandInService::tableHtml({{"某公司", "127.0.0.1", "True"}}));
    service.delay(FieldsPage, serverTime);
    constexpr int count = 12;
    const struct {
        const char* what;
        int peers;
        bool oneClaimPerMessage; // one peer sending, each message from a new claimed enterprise
    } cases[] = {
        {"one peer, a new claimed enterprise in each message, 100 ms apart", 1, true},
        {"peers that all link in at once", count, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        emptyLog();
        service.clearRequests();
        frmPeer* window = open();
        std::vector<PeersOnAThread::Step> script;
        QList<int> expected;
        for (int i = 0; i < count; ++i) {
            const QString text = QStringLiteral("%1@公司%1,第%2条").arg(101 + i).arg(i + 1);
            script.push_back({c.oneClaimPerMessage ? 0 : i, Gbk::fromUnicode(text),
                              std::chrono::milliseconds(c.oneClaimPerMessage && i > 0 ? 100 : 0)});
            expected << i + 1;
        }
        // The numbers of the messages in the log, in its order. Two messages of one peer that
        // reach the window in one read (the peer is a thread of its own, the machine may be
        // busy) are one message, the second in the first's text: their order still shows.
        const auto logged = [] {
            static const QRegularExpression number(QStringLiteral("第(\\d+)条"));
            QList<int> numbers;
            for (const auto& row : logRows())
                for (const auto& match : number.globalMatch(row.content)) numbers << match.captured(1).toInt();
            return numbers;
        };

        TimerTurns turns([this] { return addressRequests(); });
        PeersOnAThread peers(listenPort(window), c.peers, script);
        const bool allLogged = QTest::qWaitFor([&] { return logged().size() == count || peers.failed(); }, 30000);
        turns.stop();
        ASSERT_FALSE(peers.failed());
        QList<int> numbers = logged();
        ASSERT_TRUE(allLogged) << numbers.size() << " of " << count << " messages logged";

        // Every message checked and logged; one peer's messages in the order they were sent.
        EXPECT_EQ(addressRequests(), logRows().size()) << "a check for each";
        if (!c.oneClaimPerMessage) {
            EXPECT_EQ(addressRequests(), count);
            std::sort(numbers.begin(), numbers.end());
        }
        EXPECT_EQ(numbers, expected);
        // One held event per turn of the event loop: the timer has its turn between every two
        // checks (two at most, should the next delivery come before the timer in a turn), so it
        // waits about as long as one check, not as long as all of them one after another.
        // The gap itself is recorded, not bounded: a loaded machine stretches it.
        EXPECT_LE(turns.mostChecksBetweenTicks, 2)
            << "a timer waited " << turns.longestGap << " ms; one check takes " << serverTime.count() << " ms";
        RecordProperty(std::string("longest timer gap ms, ") + c.what, int(turns.longestGap));
    }
}

TEST_F(PeerWindowTest, WhatQueuedBehindALookupRunsOneStepPerTurnOnceTheAnswerIsIn) {
    // The resolver answers when the test says so; the other claims the server puts at this
    // address, each check taking its time.
    LookupAnswer answer;
    answerLookupsWhenTold(answer);
    service.replyTable(FieldsPage, {{"某公司", "127.0.0.1", "True"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=6", {{"远方贸易公司", "peer.example", "True"}});
    service.delay(FieldsPage, std::chrono::milliseconds(100));
    frmPeer* window = open();
    auto link = linkIn(window);
    const int element = elementOf(window, *link);
    ASSERT_GE(element, 2);
    QSignalSpy reads(window->TcpPeer[element], &PeerSocket::DataArrival);

    // The first message waits on the lookup; the peer goes on, each message from a new claim.
    link->send("6@远方贸易公司,第1条");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(answer); }, 5000));
    constexpr int count = 8;
    const auto claimOf = [](int k) { return QStringLiteral("公司%1").arg(100 + k); };
    for (int k = 2; k <= count; ++k) {
        link->send(QStringLiteral("%1@%2,第%3条").arg(100 + k).arg(claimOf(k)).arg(k));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == k; }, 5000));
    }
    EXPECT_TRUE(logRows().isEmpty()) << "nothing is shown while the check waits";
    ASSERT_EQ(addressRequests(), 1);

    TimerTurns turns([this] { return addressRequests(); });
    answer({QHostAddress(QHostAddress::LocalHost)});
    // One more message once the first queued check is under way: it comes after the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return addressRequests() >= 2; }, 5000));
    link->send(QStringLiteral("%1@%2,第%3条").arg(100 + count + 1).arg(claimOf(count + 1)).arg(count + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == count + 1; }, 15000)) << logRows().size();
    turns.stop();

    // Every message, in the order it was sent, each sender confirmed.
    const auto rows = logRows();
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 6, "远方贸易公司", "第1条"));
    for (int k = 2; k <= count + 1; ++k)
        EXPECT_EQ(written(rows[k - 1]), writtenAs(3, "甲公司", 100 + k, claimOf(k), QStringLiteral("第%1条").arg(k)));
    const QString last = "^" + entry("接收：" + claimOf(count + 1), QStringLiteral("第%1条").arg(count + 1));
    EXPECT_TRUE(QRegularExpression(last).match(pane(window, element)).hasMatch()) << pane(window, element).left(80).toStdString();
    EXPECT_EQ(addressRequests(), count + 1) << "a check for each claim";
    // The queued steps take one turn each: the timer has its turn between every two checks.
    EXPECT_LE(turns.mostChecksBetweenTicks, 2);
    EXPECT_EQ(window->TcpPeer[element]->state(), PeerSocket::Connected);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(PeerWindowTest, WhatElement0HeldIsHandledOneReadPerTurnBeforeItsLinkEnds) {
    // Every claim is checked with the server, which takes its time.
    constexpr auto serverTime = std::chrono::milliseconds(150);
    constexpr int count = 8;
    const auto claimOf = [](int k) { return QStringLiteral("公司%1").arg(100 + k); };
    const auto message = [&](int k) { return QStringLiteral("%1@%2,第%3条").arg(100 + k).arg(claimOf(k)).arg(k); };
    enum class When { Activation, Watchdog };
    const struct {
        const char* what;
        When when;
    } cases[] = {
        {"the activation for another target, the messages held by its address fetch", When::Activation},
        {"the watchdog, the messages and the link's end held (as by a box)", When::Watchdog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        Peers.clear();
        service.delay(FieldsPage, std::chrono::milliseconds(0));
        frmPeer* window = nullptr;
        std::unique_ptr<Link> earlier;
        if (c.when == When::Activation) {
            earlier = linkOut(window, 5, "第五公司");
        } else {
            // Element 0 connects to enterprise 5; the watchdog is left for the test to start.
            App::Selection.SelQiyeId = 5;
            answerAddress("第五公司", "127.0.0.1");
            QSignalSpy connections(&target, &QTcpServer::newConnection);
            window = open();
            window->Timer1->stop();
            App::Selection.SelQiyeId = 0;
            ASSERT_TRUE(!connections.isEmpty() || connections.wait(5000));
            earlier = std::make_unique<Link>(target.nextPendingConnection());
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[0]->state() == PeerSocket::Connected; }, 5000));
        }
        emptyLog();
        service.clearRequests();
        // Each claim is confirmed: the server puts every enterprise at the link's address.
        service.replyTable(FieldsPage, {{"某公司", "127.0.0.1", "True"}});
        service.delay(FieldsPage, serverTime);
        // Every read is handled while element 0 still holds the link to enterprise 5.
        const quint64 link = window->TcpPeer[0]->Link();
        int onTheEarlierLink = 0;
        QObject watching;
        QObject::connect(window->TcpPeer[0], &PeerSocket::DataArrival, &watching, [&] {
            if (window->TcpPeer[0]->Link() == link) ++onTheEarlierLink;
        });
        TimerTurns turns([this] { return addressRequests(); });
        EventGapMeter meter;
        meter.start();

        QTcpServer next;
        std::unique_ptr<Link> now;
        if (c.when == When::Activation) {
            // The caller chooses enterprise 7 (on 127.0.0.2, the same port) and shows the window
            // again; enterprise 5 sends its messages while the window asks for 7's address.
            ASSERT_TRUE(next.listen(QHostAddress(QStringLiteral("127.0.0.2")), target.serverPort()));
            service.replyTableWhen(FieldsPage, "STOTHER", "ID=7", {{"第七公司", "127.0.0.2", "True"}});
            App::Selection.SelQiyeId = 7;
            click(window->Command2);
            std::vector<HeldStep> steps;
            for (int k = 1; k <= count; ++k) steps.push_back({[&, k] { earlier->send(message(k)); }, k});
            whileHeldSteps(FieldsPage, steps);
            QSignalSpy nextConnections(&next, &QTcpServer::newConnection);
            EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
            App::Selection.SelQiyeId = 0;
            // A send now goes to the counterpart the chooser still shows, on its link.
            EXPECT_EQ(entries(window), QStringList({"第五公司 LK"}));
            typeText(window->txtSend, "稍等");
            click(window->command1);
            ASSERT_TRUE(!nextConnections.isEmpty() || nextConnections.wait(15000));
            now = std::make_unique<Link>(next.nextPendingConnection());
            ASSERT_TRUE(QTest::qWaitFor([&] { return now->text() == "3@甲公司,LINK"; }, 5000));
        } else {
            // The messages and the link's end wait, as while a box stands open; the watchdog
            // ticks meanwhile and finds the link ending.
            const HeldEvents::Hold box;
            for (int k = 1; k <= count; ++k) {
                earlier->send(message(k));
                ASSERT_TRUE(QTest::qWaitFor([&] { return HeldEvents::waiting() >= k; }, 5000));
            }
            earlier->socket->disconnectFromHost();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[0]->state() == PeerSocket::Other; }, 5000));
            window->Timer1->setInterval(0);
            window->Timer1->start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer1->isActive(); }, 5000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() >= count && HeldEvents::waiting() == 0; }, 30000))
            << logRows().size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return earlier->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
        turns.stop();
        meter.stop();

        // Every message, in order, its sender confirmed, handled on the link it came on.
        QList<LogRow> rows = logRows();
        QStringList expected;
        for (int k = 1; k <= count; ++k)
            expected << writtenAs(3, "甲公司", 100 + k, claimOf(k), QStringLiteral("第%1条").arg(k));
        if (c.when == When::Activation) {
            // The send went to enterprise 5 on its link, before the link ended.
            ASSERT_EQ(rows.size(), count + 1);
            EXPECT_EQ(written(rows.takeFirst()), writtenAs(5, "第五公司", 3, "甲公司", "稍等"));
            EXPECT_EQ(earlier->text(), "3@甲公司,LINK3@甲公司,稍等3@甲公司,UNLINK");
            EXPECT_EQ(entries(window), QStringList({"第七公司 LK"}));
            EXPECT_EQ(Peers[0].QyxxId, 7);
        } else {
            EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
            EXPECT_EQ(window->entryPicture(entryOf(window, 0)), "NL");
        }
        QStringList logged;
        for (const auto& row : rows) logged << written(row);
        EXPECT_EQ(logged, expected);
        EXPECT_EQ(onTheEarlierLink, count);
        EXPECT_EQ(addressRequests(), count + (c.when == When::Activation ? 1 : 0));
        // One read per turn of the event loop: the timer has its turn between every two checks
        // (two at most, should the next delivery come before the timer in a turn), instead of
        // waiting for all of them. The gaps themselves are recorded, not bounded.
        EXPECT_LE(turns.mostChecksBetweenTicks, 2)
            << "a timer waited " << turns.longestGap << " ms; one check takes " << serverTime.count() << " ms";
        RecordProperty(std::string("longest timer gap ms, ") + c.what, int(turns.longestGap));
        RecordProperty(std::string("longest event loop gap ms, ") + c.what, int(meter.longestMs()));
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}

TEST_F(PeerWindowTest, APeerThatSendsPastTheBoundWhileItsMessagesWaitLosesItsLink) {
    // The resolver answers when the test says so.
    LookupAnswer answer;
    answerLookupsWhenTold(answer);
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=8", {{"丙公司", "127.0.0.1", "True"}});
    const struct {
        const char* what;
        bool parked; // the reads wait behind a lookup (else the window is held, as by a box)
    } cases[] = {
        {"held while a box stands open", false},
        {"waiting behind the lookup of the sender's host name", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        emptyLog();
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=6",
                               {{"远方贸易公司", c.parked ? "peer.example" : "127.0.0.1", "True"}});
        frmPeer* window = open();
        auto other = linkInAs(window, 8, "丙公司");
        auto flood = linkIn(window);
        const int element = elementOf(window, *flood);
        flood->send("6@远方贸易公司,LINK");
        if (c.parked) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return bool(answer); }, 5000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return chooserHas(window, element); }, 5000));
        }

        // Messages of 16 KB (a long text in lines, as a pasted document comes), each sent once
        // the one before it is off the connection, until the window ends the link.
        constexpr int lines = 160;
        const auto payload = [](int k) {
            QString text = QStringLiteral("第%1条").arg(k);
            for (int line = 0; line < lines; ++line) text += QStringLiteral("\r\n") + QString(98, QLatin1Char('x'));
            return text;
        };
        const qint64 messageBytes = lines * 100;
        const int most = int(3 * PeerSocket::HeldBytesLimit / messageBytes);
        int sent = 0;
        qsizetype mostHeld = 0;
        {
            std::optional<HeldEvents::Hold> box;
            if (!c.parked) box.emplace();
            QSignalSpy reads(window->TcpPeer[element], &PeerSocket::DataArrival);
            for (int k = 1; k <= most && flood->socket->state() == QAbstractSocket::ConnectedState; ++k) {
                const qsizetype heldBefore = HeldEvents::waiting();
                const qsizetype readsBefore = reads.size();
                flood->send("6@远方贸易公司," + payload(k));
                ++sent;
                // Taken off the connection: held, handed to the window, or the link ended.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return HeldEvents::waiting() > heldBefore || reads.size() > readsBefore ||
                               window->TcpPeer[element]->state() != PeerSocket::Connected;
                    },
                    5000));
                mostHeld = std::max(mostHeld, HeldEvents::waiting());
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return flood->socket->state() == QAbstractSocket::UnconnectedState; }, 5000))
                << "the window ends the link";
        }
        EXPECT_LT(sent, most);
        EXPECT_LE(mostHeld, PeerSocket::HeldBytesLimit / messageBytes + 2) << "the held events stay within the bound";
        if (c.parked) answer({QHostAddress(QHostAddress::LocalHost)});

        // The messages up to the bound, in order, then the word that the link ended. (A message
        // the network cut in two reads is two messages, the second without its sender: the
        // numbers still show the order.)
        // Each message takes a turn of its own: on a busy machine the whole takes a while, and
        // the wait lasts as long as the messages keep being handled.
        ASSERT_TRUE(waitWhileProgressing(
            [&] {
                if (HeldEvents::waiting() > 0) return false; // read the log once all is delivered
                const auto rows = logRows();
                return !rows.isEmpty() && rows.last().content == frmPeer::CutOff;
            },
            [&] { return qint64(logRows().size()) * (PeerSocket::HeldReadsLimit + 1) + HeldEvents::waiting(); }))
            << logRows().size() << " rows, " << HeldEvents::waiting() << " events waiting";
        const auto rows = logRows();
        ASSERT_GE(rows.size(), 2);
        static const QRegularExpression number(QStringLiteral("第(\\d+)条"));
        QList<int> numbers;
        qint64 bytes = 0;
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            for (const auto& match : number.globalMatch(rows[i].content)) numbers << match.captured(1).toInt();
            bytes += Gbk::fromUnicode(rows[i].content).size();
        }
        ASSERT_FALSE(numbers.isEmpty());
        for (qsizetype i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1);
        EXPECT_LT(numbers.size(), sent) << "what came past the bound is dropped";
        if (!c.parked) {
            EXPECT_LE(bytes, PeerSocket::HeldBytesLimit);
        }
        EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 6, "远方贸易公司", payload(1)));
        EXPECT_EQ(rows.last().qyxx_id, 3);
        EXPECT_TRUE(rows.last().UserName.startsWith("远方贸易公司")) << rows.last().UserName.toStdString();
        EXPECT_TRUE(pane(window, element).startsWith("接收：" + rows.last().UserName + "\n")) << pane(window, element).left(80).toStdString();
        EXPECT_EQ(pane(window, element).section('\n', 2, 2), frmPeer::CutOff);
        EXPECT_EQ(window->TcpPeer[element]->state(), PeerSocket::Closed);
        EXPECT_EQ(window->entryPicture(entryOf(window, element)), "NL");

        // The other link and the window go on.
        other->send("8@丙公司,还在");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().last().content == "还在"; }, 5000));
        EXPECT_EQ(window->TcpPeer[elementOf(window, *other)]->state(), PeerSocket::Connected);
        EXPECT_EQ(WindowRegistry::find<frmPeer>(), window);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        answer = nullptr;
    }
}

TEST_F(PeerWindowTest, TheWindowOutlivesTheWaitsOfItsOwnHandlers) {
    enum class Handler { SenderCheck, Activation, Sending, Fetch };
    enum class Deletion { Window, Frame, Close };
    const struct {
        const char* what;
        Handler handler;
        QString page; // the request the handler waits for
    } handlers[] = {
        {"the sender check of an arrival", Handler::SenderCheck, FieldsPage},
        {"the activation's address fetch", Handler::Activation, FieldsPage},
        {"a send through the server", Handler::Sending, RelayPage},
        {"the fetch of relayed messages", Handler::Fetch, FieldsPage},
    };
    const struct {
        const char* what;
        Deletion deletion;
    } deletions[] = {
        {"the window deleted later", Deletion::Window},
        {"its frame deleted later", Deletion::Frame},
        {"the window closed", Deletion::Close},
    };
    service.replyTable(RelayPage, {{"1"}});
    for (const auto& h : handlers) {
        for (const auto& d : deletions) {
            SCOPED_TRACE(std::string(h.what) + ", " + d.what);
            WindowRegistry::unloadAll();
            emptyLog();
            service.clearRequests();
            App::Selection.SelQiyeId = 0;
            Peers.clear();
            if (h.handler == Handler::Fetch)
                service.replyTable(FieldsPage, {{"7", "乙公司", "2024-05-03 14:05:06", "在吗"}});
            else
                answerAddress("远方贸易公司", "127.0.0.1");
            if (h.handler == Handler::Sending) Peers = {PeerInfo{7, "乙公司", "127.0.0.1", target.serverPort(), false}, {}};
            QPointer<frmPeer> window = open();
            window->Timer3->stop();
            QPointer<QWidget> frame = WindowRegistry::frameOf(window);
            std::unique_ptr<Link> link;
            if (h.handler == Handler::SenderCheck) link = linkIn(window);

            // While the handler waits for the server, the window is asked to go; the request
            // ends some twenty turns of the wait later, when a deletion would long have run.
            auto turns = std::make_shared<int>(0);
            whileHeld(
                h.page,
                [&] {
                    switch (d.deletion) {
                    case Deletion::Window: window->deleteLater(); break;
                    case Deletion::Frame: frame->deleteLater(); break;
                    case Deletion::Close: frame->close(); break;
                    }
                },
                [turns] { return ++*turns >= 20; });
            switch (h.handler) {
            case Handler::SenderCheck: link->send("6@远方贸易公司,你好"); break;
            case Handler::Activation:
                click(window->Command2);
                App::Selection.SelQiyeId = 9;
                WindowRegistry::show<frmPeer>();
                break;
            case Handler::Sending:
                typeText(window->txtSend, "请回电");
                click(window->command1);
                break;
            case Handler::Fetch:
                window->Timer3->setInterval(10);
                window->Timer3->start();
                break;
            }
            // The handler ran to its end with its window, then the window went.
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
            EXPECT_GE(*turns, 20) << "the request waited while the window was asked to go";
            EXPECT_EQ(service.requestsTo(h.page).size(), 1);
            const auto rows = logRows();
            switch (h.handler) {
            case Handler::SenderCheck:
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 6, "远方贸易公司", "你好"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return link->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
                EXPECT_EQ(link->text(), "3@甲公司,UNLINK");
                break;
            case Handler::Activation:
                EXPECT_TRUE(rows.isEmpty());
                EXPECT_EQ(Peers[0].QyxxId, 9) << "the address the fetch brought is kept";
                break;
            case Handler::Sending:
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(written(rows[0]), writtenAs(7, "乙公司", 3, "甲公司", "请回电（由服务器中转）"));
                break;
            case Handler::Fetch:
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 7, "乙公司", "在吗（由服务器中转）"));
                break;
            }
            if (d.deletion == Deletion::Window) {
                delete frame; // the empty frame stays in the client area
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
            }
            EXPECT_EQ(WindowRegistry::find<frmPeer>(), nullptr);
            EXPECT_TRUE(DialogScript::shown().isEmpty());
            App::Selection.SelQiyeId = 0;
        }
    }
}

// Element 0 is linked to enterprise 6, whose word of 8 waits for the lookup of 8's host name. 6
// then sends more than a link may have held, and its link is cut: by the window, at its bound
// for what waits behind the lookup, or by the socket, at its bound while the window was held (as
// by a box). Then the user chooses enterprise 7, which is not online. Once the lookup answers,
// everything 6 sent up to the cut is shown and logged, and the cut too, in pane 0 under 6, the
// sender on that link, although the chooser and row 0 name 7 by then.
TEST_F(PeerWindowTest, ALinkCutForSendingTooMuchIsToldUnderItsSenderAfterANewChoice) {
    LookupAnswer answer;
    answerLookupsWhenTold(answer);
    const struct {
        const char* what;
        bool heldBySocket; // else cut by the window behind the lookup
    } cases[] = {
        {"cut by the window while its reads wait behind the lookup", false},
        {"cut by the socket while the window was held", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        Peers.clear();
        answer = nullptr;
        frmPeer* window = nullptr;
        auto flood = linkOut(window, 6, "远方贸易公司");
        emptyLog();
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=8", {{"丙公司", "peer8.example", "True"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=7", {{"乙公司", "127.0.0.1", "False"}});
        flood->send("8@丙公司,我是丙公司");
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(answer); }, 5000));

        // Messages of 16 KB, each sent once the one before it is off the connection, until the
        // link ends. Those the socket holds are Chinese: as many bytes of GBK as the window
        // counts when they wait behind the lookup, so the socket's bound is met first.
        const auto payload = [&c](int k) {
            QString text = QStringLiteral("第%1条").arg(k);
            if (c.heldBySocket) return text + QString(8000, QChar(0x4E2D));
            for (int line = 0; line < 160; ++line) text += QStringLiteral("\r\n") + QString(98, QLatin1Char('x'));
            return text;
        };
        const int most = int(3 * PeerSocket::HeldBytesLimit / 16000);
        {
            std::optional<HeldEvents::Hold> box;
            if (c.heldBySocket) box.emplace();
            QSignalSpy reads(window->TcpPeer[0], &PeerSocket::DataArrival);
            for (int k = 1; k <= most && flood->socket->state() == QAbstractSocket::ConnectedState; ++k) {
                const qsizetype heldBefore = HeldEvents::waiting();
                const qsizetype readsBefore = reads.size();
                flood->send("6@远方贸易公司," + payload(k));
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return HeldEvents::waiting() > heldBefore || reads.size() > readsBefore ||
                               flood->socket->state() != QAbstractSocket::ConnectedState;
                    },
                    5000));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return flood->socket->state() == QAbstractSocket::UnconnectedState; }, 5000))
                << "the link is cut";
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return HeldEvents::waiting() == 0; }, 10000));
        EXPECT_TRUE(logRows().isEmpty()) << "all of it waits behind the lookup";

        // The user chooses enterprise 7.
        App::Selection.SelQiyeId = 7;
        click(window->Command2);
        EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
        App::Selection.SelQiyeId = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return entries(window) == QStringList({"乙公司 NL"}); }, 5000))
            << entries(window).join(", ").toStdString();

        answer({QHostAddress(QHostAddress::LocalHost)});
        ASSERT_TRUE(waitWhileProgressing(
            [&] {
                if (HeldEvents::waiting() > 0) return false;
                const auto rows = logRows();
                return !rows.isEmpty() && rows.last().content == frmPeer::CutOff;
            },
            [&] { return qint64(logRows().size()) * (PeerSocket::HeldReadsLimit + 1) + HeldEvents::waiting(); }))
            << logRows().size() << " rows, " << HeldEvents::waiting() << " events waiting";
        const auto rows = logRows();
        ASSERT_GE(rows.size(), 3);
        EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 8, "丙公司", "我是丙公司"));
        EXPECT_TRUE(written(rows[1]).startsWith(writtenAs(3, "甲公司", 6, "远方贸易公司", "第1条"))) << "in order, under 6";
        EXPECT_EQ(written(rows.last()), writtenAs(3, "甲公司", 6, "远方贸易公司", frmPeer::CutOff));
        EXPECT_EQ(logRows().size(), rows.size()) << "told once";
        EXPECT_TRUE(pane(window, 0).startsWith("接收：远方贸易公司\n")) << pane(window, 0).left(80).toStdString();
        EXPECT_EQ(pane(window, 0).section('\n', 2, 2), frmPeer::CutOff);
        EXPECT_EQ(Peers[0].QyxxId, 7);
        EXPECT_EQ(Peers[0].QyxxName, "乙公司");
        EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
        EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        answer = nullptr;
    }
}
