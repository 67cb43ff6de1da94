#include "PeerWindowTest.h"

#include "platform/HeldEvents.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <optional>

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
        EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1) << "no request after the close";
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
