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

TEST_F(HttpTransferWaitTest, ACloseFromOutsideWhileAGetWaitsIsHeldUntilTheWaitEnds) {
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
    // Asked during the wait (nothing else ran the event loop), and held: the window has not
    // heard of it while the request ran.
    ASSERT_TRUE(asked);
    EXPECT_FALSE(closedThen);
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(window.isVisible());
    // The wait over, the close reaches the window at the next turn of the event loop, once.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.closes, 1);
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

TEST_F(HttpTransferWaitTest, RequestsFromAnEventDuringTheWaitGoOutOnTheirOwnAndACloseWaitsForTheTransfer) {
    const QString Fast = QStringLiteral("/link/fast.asp");
    const QString Update = QStringLiteral("/link/update.asp");
    const QByteArray FastBytes("<p>\xBF\xEC</p>"); // "<p>快</p>"
    service.reply(Fast, QStringLiteral("<p>快</p>"));
    service.reply(Update, QStringLiteral("ok"));
    // The waiting GET answered, and cut off without an answer.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "cut off");
        service.clearRequests();
        // The waiting GET on a connection of its own (libcurl sends a request again when a kept
        // connection closes without an answer).
        control.Execute(service.url(), QStringLiteral("CLOSE"));
        const int before = service.connections();
        // A queued call that runs while the GET waits asks for a page, starts two posts (the
        // second waits for the first) and asks for the connections to close: none of them can
        // wait for the GET below it, each goes out on a connection of its own, and the close
        // waits for the GET to end.
        QByteArray inner;
        std::shared_ptr<const HttpTransfer::Outcome> first, second;
        service.whenHeld(Slow, [&] {
            inner = control.OpenURL(service.url() + Fast);
            first = control.Execute(service.url() + Update, QStringLiteral("POST"), "n=1");
            second = control.Execute(service.url() + Update, QStringLiteral("POST"), "n=2");
            control.Execute(service.url(), QStringLiteral("CLOSE"));
            service.release(Slow, !answered);
        });
        if (answered)
            EXPECT_EQ(slowGet(), QByteArray("<p>\xC2\xFD</p>"));
        else
            EXPECT_THROW(slowGet(), TransferError);
        EXPECT_EQ(inner, FastBytes);
        ASSERT_TRUE(control.waitIdle(std::chrono::seconds(30)));
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->ended && !first->failed);
        EXPECT_TRUE(second->ended && !second->failed);
        QStringList bodies;
        for (const auto& request : service.requests())
            if (request.method == "POST") bodies << QString::fromLatin1(request.body);
        EXPECT_EQ(bodies, QStringList({"n=1", "n=2"}));
        EXPECT_EQ(service.connections(), before + 4);
        // The close took effect once the waiting GET had ended: the next request opens a
        // connection, and the one after it keeps that connection.
        EXPECT_EQ(control.OpenURL(service.url() + Fast), FastBytes);
        EXPECT_EQ(service.connections(), before + 5);
        EXPECT_EQ(control.OpenURL(service.url() + Fast), FastBytes);
        EXPECT_EQ(service.connections(), before + 5);
        service.hold(Slow);
    }
}
