#include "platform/HttpTransfer.h"

#include "StandInService.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <QEvent>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// A widget that counts how often it was painted and was asked to close.
class Watched : public QWidget {
public:
    int paints = 0;
    int closes = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::Close) ++closes;
        return QWidget::event(e);
    }
};

class HttpTransferWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.reply(Slow, QStringLiteral("<p>慢</p>"));
        // The answer waits until the test has seen what it looks for during the wait.
        service.hold(Slow);
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    QByteArray slowGet() { return control.OpenURL(service.url() + Slow); }
    // Releases the held answer once `seen` holds, looking again at every turn of the wait's
    // event processing (a bounded number of turns, so a wait that never shows it still ends).
    void releaseWhen(std::function<bool()> seen) {
        service.whenHeld(Slow, [this, seen] { lookAgain(seen, 100000); });
    }
    void lookAgain(const std::function<bool()>& seen, int turns) {
        if (seen() || turns == 0) {
            service.release(Slow);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, seen, turns] { lookAgain(seen, turns - 1); }, Qt::QueuedConnection);
    }

    const QString Slow = QStringLiteral("/link/slow.asp");

    StandInService service;
    HttpTransfer control;
    Watched window;
};
} // namespace

TEST_F(HttpTransferWaitTest, AWaitingGetRepaintsTheWindowsAndHoldsTheTimers) {
    const int paintsBefore = window.paints;
    window.update(); // a repaint is due when the request starts
    bool timerFired = false;
    QTimer::singleShot(1, [&] { timerFired = true; });
    releaseWhen([&] { return window.paints > paintsBefore; });
    EXPECT_EQ(slowGet(), QByteArray("<p>\xC2\xFD</p>"));
    // Painted while the request waited, before anything else ran.
    EXPECT_GT(window.paints, paintsBefore);
    // A timer due meanwhile fires once the request has ended, not in the middle of it.
    EXPECT_FALSE(timerFired);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 5000));
}

TEST_F(HttpTransferWaitTest, ACloseFromOutsideWhileAGetWaitsIsRefused) {
    // The window manager's close box, pressed while the request waits: the window system asks
    // the window to close through its platform window, as the close box does.
    bool asked = false;
    bool closedThen = true;
    QMetaObject::invokeMethod(
        &window,
        [&] {
            asked = true;
            closedThen = window.windowHandle()->close();
        },
        Qt::QueuedConnection);
    releaseWhen([&] { return asked; });
    EXPECT_EQ(slowGet(), QByteArray("<p>\xC2\xFD</p>"));
    // Asked during the wait (nothing else ran the event loop), and refused: the window never
    // heard of it.
    ASSERT_TRUE(asked);
    EXPECT_FALSE(closedThen);
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(window.isVisible());
    // Afterwards the same close goes through as ever.
    EXPECT_TRUE(window.windowHandle()->close());
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HttpTransferWaitTest, AShortWaitEndsAGetThatGetsNoAnswer) {
    // A server that takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer clock;
    clock.start();
    {
        const HttpTransfer::ShortWait quick(control, std::chrono::seconds(1));
        EXPECT_THROW(control.OpenURL(QStringLiteral("http://127.0.0.1:%1/link/logon.asp").arg(silent.serverPort())),
                     TransferError);
    }
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(HttpTransfer::GetTimeout).count() / 2);
}

TEST_F(HttpTransferWaitTest, ARequestFromAnEventDuringTheWaitGoesOutOnItsOwnAndACloseWaitsForTheTransfer) {
    const QString Fast = QStringLiteral("/link/fast.asp");
    service.reply(Fast, QStringLiteral("<p>快</p>"));
    // A queued call that runs while the GET waits asks for a page and for the connections to
    // close: the page comes on a connection of its own (the waiting transfer cannot give way),
    // the close waits for the waiting transfer to end.
    QByteArray inner;
    bool closeEnded = false;
    service.whenHeld(Slow, [&] {
        inner = control.OpenURL(service.url() + Fast);
        closeEnded = control.Execute(service.url(), QStringLiteral("CLOSE"))->ended;
        service.release(Slow);
    });
    EXPECT_EQ(slowGet(), QByteArray("<p>\xC2\xFD</p>"));
    EXPECT_EQ(inner, QByteArray("<p>\xBF\xEC</p>"));
    EXPECT_TRUE(closeEnded);
    EXPECT_EQ(service.connections(), 2);
    // The close took effect once the waiting GET had ended: the next request opens a connection.
    EXPECT_EQ(control.OpenURL(service.url() + Fast), QByteArray("<p>\xBF\xEC</p>"));
    EXPECT_EQ(service.connections(), 3);
    // And the one after it keeps that connection.
    EXPECT_EQ(control.OpenURL(service.url() + Fast), QByteArray("<p>\xBF\xEC</p>"));
    EXPECT_EQ(service.connections(), 3);
}
