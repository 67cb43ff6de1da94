#pragma once
#include "content/PeerInfo.h"
#include "content/frmPeer.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "platform/Gbk.h"
#include "platform/HeldEvents.h"
#include "platform/PeerSocket.h"

#include "MdiAreaTest.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The message window in a client area of its own, logged in as enterprise 3 "甲公司", with the
// server played by a stand-in, a fresh "data.mdb", and the other enterprises played by the test
// over real loopback sockets: `target` is where outgoing connections go; links the test opens
// to the window's listener are accepted connections.
class PeerWindowTest : public MdiAreaTest {
protected:
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString RelayPage = QStringLiteral("/link/insert_xixi.asp");
    static inline const QString TimePattern = QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}");

    // One connection of another enterprise's program: what it received, and sending as it does.
    struct Link {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray received;
        // A new socket, or a connection the test's listener accepted.
        explicit Link(QTcpSocket* accepted = nullptr) : socket(accepted ? accepted : new QTcpSocket) {
            socket->setParent(nullptr);
            QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(), [this] { received += socket->readAll(); });
        }
        void send(const QString& text) { sendBytes(Gbk::fromUnicode(text)); }
        void sendBytes(const QByteArray& bytes) {
            socket->write(bytes);
            socket->flush();
        }
        QString text() const { return Gbk::toUnicode(received); }
    };

    // One row of the message log.
    struct LogRow {
        qint64 id = 0;
        qint64 qyxx_id = 0;
        QString qyxx;
        qint64 user_id = 0;
        QString UserName;
        QString content;
        QString dtime;
    };

    void SetUp() override {
        MdiAreaTest::SetUp();
        Peers.clear();
        frmPeer::ListenPort = 0;
        ASSERT_TRUE(target.listen(QHostAddress::LocalHost));
        frmPeer::RemotePort = target.serverPort();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 3;
        App::Login.QiyeName = QStringLiteral("甲公司");
        systemLookup = frmPeer::LookupHost;
    }
    // The reply to a lookup of a host name, which the test gives.
    using LookupAnswer = std::function<void(const QList<QHostAddress>&)>;
    // The resolver answers when the test says so: each lookup leaves its reply in `answer`.
    static void answerLookupsWhenTold(LookupAnswer& answer) {
        frmPeer::LookupHost = [&answer](const QString&, QObject*, LookupAnswer reply) { answer = std::move(reply); };
    }
    void TearDown() override {
        service.releaseAll();
        MdiAreaTest::TearDown();
        frmPeer::LookupHost = systemLookup;
        frmPeer::ListenPort = 8088;
        frmPeer::RemotePort = 8088;
        Peers.clear();
    }

    // The requests for an enterprise's name, address and online flag: the activation's address
    // fetch and the checks of claimed senders. The fetch of relayed messages, which goes to the
    // same page five seconds after the load (or later on a busy machine), is not among them.
    qsizetype addressRequests() const {
        qsizetype n = 0;
        for (const auto& request : service.requestsTo(FieldsPage))
            if (request.value(QStringLiteral("STABLE")) == QLatin1String("QYXX")) ++n;
        return n;
    }

    // Waits until `done` holds for as long as the window gets on with it: fails only once
    // `progress` has stayed the same for `stall`, however long the whole takes on a busy machine.
    static bool waitWhileProgressing(const std::function<bool()>& done, const std::function<qint64()>& progress,
                                     std::chrono::milliseconds stall = std::chrono::seconds(10)) {
        qint64 last = progress();
        QElapsedTimer still;
        still.start();
        while (!QTest::qWaitFor(done, 500)) {
            const qint64 now = progress();
            if (now != last) {
                last = now;
                still.restart();
            } else if (still.elapsed() > stall.count()) {
                return false;
            }
        }
        return true;
    }

    // The server's answer to an address request: name, "ipurl", online flag.
    void answerAddress(const QString& name, const QString& ipurl, const QString& online = QStringLiteral("True")) {
        service.replyTable(FieldsPage, {{name, ipurl, online}});
    }

    frmPeer* open() {
        frmPeer* window = WindowRegistry::show<frmPeer>();
        return window;
    }
    static quint16 listenPort(frmPeer* window) { return window->TcpPeer[1]->LocalPort(); }

    // The element that holds `link` on the window's side; -1 when none.
    static int elementOf(frmPeer* window, const Link& link) {
        for (int i = 2; i < window->TcpPeer.size(); ++i)
            if (window->TcpPeer[i]->state() == PeerSocket::Connected &&
                window->TcpPeer[i]->RemotePort() == link.socket->localPort())
                return i;
        return -1;
    }
    // Opens a link to the window's listener and waits until the window has taken it.
    std::unique_ptr<Link> linkIn(frmPeer* window) {
        auto link = std::make_unique<Link>();
        link->socket->connectToHost(QHostAddress::LocalHost, listenPort(window));
        EXPECT_TRUE(link->socket->waitForConnected(5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return elementOf(window, *link) >= 2; }, 5000));
        return link;
    }
    // Links in and says who is on the line, as the other program does; waits for the chooser.
    std::unique_ptr<Link> linkInAs(frmPeer* window, qint64 id, const QString& name) {
        auto link = linkIn(window);
        const int element = elementOf(window, *link);
        link->send(QString::number(id) + QStringLiteral("@") + name + QStringLiteral(",LINK"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return chooserHas(window, element); }, 5000));
        return link;
    }

    // Opens the window with enterprise `id` as its target, at `target`'s address; returns the
    // target's side of the link once the window has said "LINK" on it.
    std::unique_ptr<Link> linkOut(frmPeer*& window, qint64 id, const QString& name) {
        App::Selection.SelQiyeId = id;
        answerAddress(name, QStringLiteral("127.0.0.1"));
        QSignalSpy connections(&target, &QTcpServer::newConnection);
        window = open();
        window->Timer1->setInterval(20);
        EXPECT_TRUE(!connections.isEmpty() || connections.wait(5000));
        auto link = std::make_unique<Link>(target.nextPendingConnection());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !link->received.isEmpty() && !window->Timer1->isActive(); }, 5000));
        App::Selection.SelQiyeId = 0;
        return link;
    }

    // Holds the next request to `path` at the server; while the window waits for it, runs `act`
    // and then lets the request go once `done` holds (after five seconds at most), looking at
    // every turn of the wait's event processing.
    void whileHeld(const QString& path, std::function<void()> act, std::function<bool()> done) {
        service.hold(path);
        service.whenHeld(path, [this, path, act, done] {
            act();
            releaseWhen(path, done, std::chrono::steady_clock::now() + std::chrono::seconds(5));
        });
    }
    // Holds the next request to `path`; while the window waits for it, takes the steps one after
    // another, each once the socket events held number at least what the step before it asked
    // for (so their order is the order the steps were taken in), then lets the request go.
    struct HeldStep {
        std::function<void()> act;
        qsizetype heldAfter; // the socket events held once the step has been seen
    };
    void whileHeldSteps(const QString& path, std::vector<HeldStep> steps) {
        service.hold(path);
        service.whenHeld(path, [this, path, steps] {
            nextHeldStep(path, steps, 0, std::chrono::steady_clock::now() + std::chrono::seconds(5));
        });
    }
    void nextHeldStep(const QString& path, const std::vector<HeldStep>& steps, size_t done,
                      std::chrono::steady_clock::time_point until) {
        if (done == steps.size()) {
            service.release(path);
            return;
        }
        steps[done].act();
        awaitHeld(path, steps, done, until);
    }
    void awaitHeld(const QString& path, const std::vector<HeldStep>& steps, size_t done,
                   std::chrono::steady_clock::time_point until) {
        if (HeldEvents::waiting() >= steps[done].heldAfter || std::chrono::steady_clock::now() > until) {
            nextHeldStep(path, steps, done + 1, until);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, path, steps, done, until] { awaitHeld(path, steps, done, until); },
            Qt::QueuedConnection);
    }
    void releaseWhen(const QString& path, const std::function<bool()>& done, std::chrono::steady_clock::time_point until) {
        if (done() || std::chrono::steady_clock::now() > until) {
            service.release(path);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, path, done, until] { releaseWhen(path, done, until); },
            Qt::QueuedConnection);
    }

    // The pattern of one pane entry stamped with the present time.
    static QString entry(const QString& heading, const QString& text, bool relayed = false) {
        return QRegularExpression::escape(heading + "\n") + TimePattern +
               QRegularExpression::escape("\n" + text + "\n" + (relayed ? "（由服务器中转）\n" : "") + "\n");
    }
    static bool paneIs(const QString& pane, const QStringList& entries) {
        return QRegularExpression("^" + entries.join(QString()) + "$").match(pane).hasMatch();
    }
    static bool isTime(const QString& text) { return QRegularExpression("^" + TimePattern + "$").match(text).hasMatch(); }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    static bool chooserHas(frmPeer* window, int element) {
        for (int entry = 0; entry < window->ImageCombo1->count(); ++entry)
            if (window->entryIndex(entry) == element) return true;
        return false;
    }
    static int entryOf(frmPeer* window, int element) {
        for (int entry = 0; entry < window->ImageCombo1->count(); ++entry)
            if (window->entryIndex(entry) == element) return entry;
        return -1;
    }
    // The chooser's entries as "text picture" (for example "乙公司 LK").
    static QStringList entries(frmPeer* window) {
        QStringList list;
        for (int entry = 0; entry < window->ImageCombo1->count(); ++entry)
            list << window->ImageCombo1->itemText(entry) + QStringLiteral(" ") + window->entryPicture(entry);
        return list;
    }
    static QString pane(frmPeer* window, int element) { return window->txtReceive[element]->toPlainText(); }
    static QWidget* frontPane(frmPeer* window) {
        for (QPlainTextEdit* pane : window->txtReceive)
            if (pane->isVisible()) return pane;
        return nullptr;
    }

    // The columns a message writes: "qyxx_id|qyxx|user_id|UserName|content".
    static QString written(const LogRow& row) {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(row.qyxx_id)
            .arg(row.qyxx)
            .arg(row.user_id)
            .arg(row.UserName, row.content);
    }
    static QString writtenAs(qint64 to, const QString& toName, qint64 from, const QString& fromName,
                             const QString& content) {
        return written({0, to, toName, from, fromName, content, {}});
    }
    static void emptyLog() {
        GetData data;
        data.DBExec(QStringLiteral("DELETE FROM XIXI"));
    }
    static QList<LogRow> logRows() {
        GetData data;
        Recordset rows = data.GetXIXI(QStringLiteral("SELECT * FROM XIXI ORDER BY id"));
        QList<LogRow> list;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            LogRow row;
            row.id = rows.value("id").toLongLong();
            row.qyxx_id = rows.value("qyxx_id").toLongLong();
            row.qyxx = rows.value("qyxx").toString();
            row.user_id = rows.value("user_id").toLongLong();
            row.UserName = rows.value("UserName").toString();
            row.content = rows.value("content").toString();
            row.dtime = rows.value("dtime").toString();
            list << row;
        }
        return list;
    }

    ProgramFolder folder;
    StandInService service;
    QTcpServer target;
    frmPeer::HostLookup systemLookup;
};
