#include "PeerWindowTest.h"

#include "core/MDIFrmMAIN.h"
#include "platform/Settings.h"
#include "platform/Twips.h"

#include "SilentListener.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sqlite3.h>
#include <sys/socket.h>


// ---------------------------------------------------------------------------------------------
// Load and activation

TEST_F(PeerWindowTest, LoadListensAndStartsTheFetchTimer) {
    // With no target selected, load only sets the window up: title, sizes in twips, captions, the
    // two fixed elements and the timers.
    frmPeer* window = open();
    EXPECT_EQ(window->windowTitle(), "消息");
    EXPECT_EQ(window->size(), Twips::size(7470, 6885));
    EXPECT_EQ(window->txtSend->size(), Twips::size(7410, 2970));
    // A close box, no minimise and maximise buttons.
    const Qt::WindowFlags frame = WindowRegistry::frameOf(window)->windowFlags();
    EXPECT_TRUE(frame.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->command1->text(), "发送(&S)");
    EXPECT_EQ(window->Command2->text(), "隐藏(&H)");
    // One socket and one pane per element: element 0 is for the outgoing link and element 1 is the
    // listener, so a fresh window has exactly two.
    EXPECT_EQ(window->TcpPeer.size(), 2);
    EXPECT_EQ(window->txtReceive.size(), 2);
    EXPECT_EQ(window->TcpPeer[1]->state(), PeerSocket::Other);
    // A non-zero port means the listener bound during load, before any test traffic.
    EXPECT_NE(listenPort(window), 0);
    // Timer1 is configured but idle, because no connection attempt was started.
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 1000);
    EXPECT_TRUE(window->Timer3->isActive());
    EXPECT_EQ(window->Timer3->interval(), 5000);
    // Activation brings pane 0 to the front; later tests rely on this when the window is shown
    // again.
    EXPECT_EQ(frontPane(window), window->txtReceive[0]);
    // Peers keeps one row per element, so load leaves two rows.
    EXPECT_EQ(Peers.size(), 2);
    EXPECT_EQ(window->ImageCombo1->count(), 0);
    // show<frmPeer>() returns the loaded instance instead of creating another, so every later
    // lookup reaches the same window.
    EXPECT_EQ(WindowRegistry::show<frmPeer>(), window) << "one window per program";
}

// Peers is preset before load: row 0 is an old target marked online, and row 2 is left over from
// an accepted link. Load trims the table to the two fixed rows and clears Online. It lists row 0
// as not linked (NL) and, with SelQiyeId unset, sends no request.
TEST_F(PeerWindowTest, WithoutATargetActivationAsksNothingAndListsTheLastTarget) {
    // The table outlives the window: row 0 still names the last target.
    Peers = {PeerInfo{7, "乙公司", "127.0.0.1", 8088, true}, PeerInfo{}, PeerInfo{9, "丁公司", "127.0.0.1", 5, true}};
    frmPeer* window = open();
    // No address lookup and no fetch yet; Timer3's first tick is still 5000 ms away.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(Peers.size(), 2) << "rows of accepted links do not outlive the window";
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
    // The preset row said online, yet load clears the flag, because no link exists after a reload.
    EXPECT_FALSE(Peers[0].Online);
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
}

// window starts null and linkOut fills it: it selects target 40007, answers the lookup, opens the
// window and waits for the fixture's target to accept.
TEST_F(PeerWindowTest, ActivationWithATargetAsksItsAddressConnectsAndLinks) {
    frmPeer* window = nullptr;
    auto other = linkOut(window, 40007, "乙公司");

    // One lookup to FieldsPage: STABLE names the table, STRDATA the comma-terminated columns, and
    // STOTHER the condition on the selected id.
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "QYXX");
    EXPECT_EQ(asked[0].value("STRDATA"), "qiye,ipurl,online,");
    EXPECT_EQ(asked[0].value("STOTHER"), "ID=40007");
    EXPECT_EQ(Peers[0].QyxxId, 40007);
    EXPECT_EQ(Peers[0].QyxxName, "乙公司");
    EXPECT_EQ(Peers[0].Address, "127.0.0.1");
    // The reply has no port column, so the port in row 0 does not come from the lookup; it matches
    // the fixture's target server.
    EXPECT_EQ(Peers[0].Port, target.serverPort());
    // Once connected, the window announces itself as id@name,LINK, encoded in GBK.
    EXPECT_EQ(other->received, Gbk::fromUnicode("3@甲公司,LINK"));
    // A completed connection stops Timer1, so no give-up tick follows.
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
}

// While the connect is still pending, Timer1 runs and the entry shows NL; LK comes only after the
// link is made.
TEST_F(PeerWindowTest, TheChooserShowsATargetNotLinkedWhileConnecting) {
    App::Selection.SelQiyeId = 7;
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Connecting);
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
}

// SilentListener never completes the exchange, and RemotePort sends the attempt there. Timer1 must
// give up on its own: three ticks, then the socket closes without a dialog.
TEST_F(PeerWindowTest, AnAddressThatNeverAnswersIsNotLinkedAfterThreeTicks) {
    SilentListener silent;
    ASSERT_TRUE(silent.ready());
    frmPeer::RemotePort = silent.port();

    App::Selection.SelQiyeId = 7;
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    // The interval is shortened after open() so that three ticks pass within the wait; the attempt
    // is already running at this point.
    window->Timer1->setInterval(20);
    QSignalSpy ticks(window->Timer1, &QTimer::timeout);
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Connecting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer1->isActive(); }, 5000));
    // Exactly three timeouts: the third one ends the attempt and stops the timer.
    EXPECT_EQ(ticks.size(), 3);
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

// With the target closed, the connect is refused. The socket error path shows the error dialog
// with an OK button, which DialogScript::expect answers in advance. Only element 0's attempt ends;
// the listener keeps accepting.
TEST_F(PeerWindowTest, ARefusedConnectionEndsOnlyThatLinkAtOnce) {
    target.close(); // nothing listens there any more
    App::Selection.SelQiyeId = 7;
    answerAddress("乙公司", "127.0.0.1");
    DialogScript::expect(Dialogs::Ok);
    frmPeer* window = open();
    QSignalSpy ticks(window->Timer1, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([] { return !DialogScript::shown().isEmpty(); }, 5000));
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"网络访问错误"}));
    EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
    // The refusal ends the attempt through the error path at once, not through Timer1's three
    // ticks.
    EXPECT_EQ(ticks.size(), 0) << "no tick was needed";
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
    // The window and its listener stay.
    EXPECT_EQ(WindowRegistry::find<frmPeer>(), window);
    EXPECT_EQ(window->TcpPeer[1]->state(), PeerSocket::Other);
    auto link = linkInAs(window, 8, "丙公司");
    EXPECT_EQ(window->TcpPeer[elementOf(window, *link)]->state(), PeerSocket::Connected);
}

// Enterprise 7 is already linked in on an accepted element. Hiding and showing the window with
// SelQiyeId 7 finds that link, so activation makes no lookup and opens no connection.
TEST_F(PeerWindowTest, ATargetAlreadyLinkedInStartsNoConnection) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    // Clears the lookup that linkInAs caused while checking the claimed sender, so only
    // activation's requests are counted.
    service.clearRequests();

    App::Selection.SelQiyeId = 7;
    click(window->Command2);
    EXPECT_FALSE(WindowRegistry::frameOf(window)->isVisible());
    EXPECT_EQ(WindowRegistry::show<frmPeer>(), window);
    EXPECT_TRUE(WindowRegistry::frameOf(window)->isVisible());
    EXPECT_TRUE(service.requestsTo(FieldsPage).isEmpty());
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
}

// An empty reply for id 99 leaves row 0 untouched. The window must not fall back to connecting to
// target 7, even though that target is marked online and reachable.
TEST_F(PeerWindowTest, AnAddressReplyWithoutRowsConnectsToNoEarlierTarget) {
    // Row 0 still names the last target, online, at an address that would answer.
    Peers = {PeerInfo{7, "乙公司", "127.0.0.1", target.serverPort(), true}, PeerInfo{}};
    App::Selection.SelQiyeId = 99;
    service.replyTable(FieldsPage, {});
    frmPeer* window = open();
    ASSERT_EQ(service.requestsTo(FieldsPage).size(), 1);
    EXPECT_EQ(service.requestsTo(FieldsPage)[0].value("STOTHER"), "ID=99");
    EXPECT_EQ(Peers[0].QyxxId, 7) << "row 0 stays as it was";
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
}

// Rows are read into row 0 in order. The second row's online value cannot be read, so the lookup
// fails after the first row's values were copied; they stay, but no connection starts.
TEST_F(PeerWindowTest, AnAddressRowThatFailsKeepsTheRowsReadBeforeIt) {
    App::Selection.SelQiyeId = 7;
    service.replyTable(FieldsPage, {{"乙公司", "127.0.0.1", "True"}, {"丙公司", "10.0.0.9", "也许"}});
    frmPeer* window = open();
    EXPECT_EQ(Peers[0].QyxxId, 7);
    EXPECT_EQ(Peers[0].QyxxName, "乙公司");
    EXPECT_EQ(Peers[0].Address, "127.0.0.1");
    EXPECT_EQ(Peers[0].Port, target.serverPort());
    // The request failed: no connection.
    EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(entries(window), QStringList({"乙公司 NL"}));
}

// ---------------------------------------------------------------------------------------------
// Incoming links

TEST_F(PeerWindowTest, ALinkInMakesAnElementPaneRowAndEntry) {
    // linkIn opens a raw connection without sending LINK, so the new element exists before the
    // window knows who is on it.
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkIn(window);
    const int element = elementOf(window, *link);
    // Element 2 is the first one after the two fixed elements.
    EXPECT_EQ(element, 2);
    ASSERT_EQ(window->txtReceive.size(), 3);
    ASSERT_EQ(Peers.size(), 3);
    EXPECT_EQ(Peers[2].Address, "127.0.0.1");
    // The row stores the peer's address and port as the accepted socket sees them, which is the
    // link's local port on the test side.
    EXPECT_EQ(Peers[2].Port, link->socket->localPort());
    // Until a LINK arrives, the row has no name, is not online and has no chooser entry.
    EXPECT_FALSE(Peers[2].Online);
    EXPECT_TRUE(Peers[2].QyxxName.isEmpty());
    EXPECT_EQ(window->ImageCombo1->count(), 0);

    // A LINK message carries the claimed id and name. The window looks up id 7 once, fills the row
    // and adds an LK entry.
    link->send("7@乙公司,LINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooserHas(window, 2); }, 5000));
    EXPECT_EQ(Peers[2].QyxxId, 7);
    EXPECT_EQ(Peers[2].QyxxName, "乙公司");
    EXPECT_TRUE(Peers[2].Online);
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
    EXPECT_EQ(window->ImageCombo1->currentIndex(), 0);
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1) << "the claimed sender is looked up once";
    EXPECT_EQ(asked[0].value("STOTHER"), "ID=7");
    // LINK itself is a control message: it writes nothing to the pane and nothing to the log.
    EXPECT_TRUE(pane(window, 2).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());

    // A second enterprise gets its own element while the listener keeps accepting.
    auto second = linkInAs(window, 8, "丙公司");
    EXPECT_EQ(elementOf(window, *second), 3);
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK", "丙公司 LK"}));
}

// A claimed sender is confirmed only when the server's lookup puts that enterprise at the link's
// address, either literally or through a host name that resolves to it. Otherwise the sender gets
// id 0 and its name is shown with the （未验证） mark, while the row keeps the claimed name.
TEST_F(PeerWindowTest, TheClaimedSenderCountsOnlyWhenTheServerPutsItAtThatAddress) {
    const struct {
        const char* what;
        QString reply; // the server's page for the address request
        bool confirmed;
    } cases[] = {
        {"address matches", StandInService::tableHtml({{"乙公司", "127.0.0.1", "True"}}), true},
        {"host name of that address", StandInService::tableHtml({{"乙公司", "localhost", "True"}}), true},
        {"address differs", StandInService::tableHtml({{"乙公司", "10.9.8.7", "True"}}), false},
        {"no such enterprise", StandInService::tableHtml({}), false},
        {"no answer", "<html>busy</html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an unloaded window, an empty Peers table and an empty log, so the
        // accepted element and the log rows are fresh.
        WindowRegistry::unloadAll();
        Peers.clear();
        emptyLog();
        service.reply(FieldsPage, c.reply);
        frmPeer* window = open();
        auto link = linkIn(window);
        const int element = elementOf(window, *link);
        link->send("7@乙公司,LINK");
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooserHas(window, element); }, 5000));
        const QString name = c.confirmed ? QStringLiteral("乙公司") : QStringLiteral("乙公司（未验证）");
        EXPECT_EQ(Peers[element].QyxxId, c.confirmed ? 7 : 0);
        EXPECT_EQ(Peers[element].QyxxName, "乙公司") << "the row keeps the name claimed";
        EXPECT_EQ(entries(window), QStringList({name + " LK"}));

        // Only the header before the first comma is parsed, so later @ and , characters stay in
        // the payload.
        link->send("7@乙公司,你好@世界,再见");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 1; }, 5000));
        link->send("7@乙公司,还在吗");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 2; }, 5000));
        // The pane lists the newest message first.
        EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：" + name, "还在吗"), entry("接收：" + name, "你好@世界,再见")}))
            << pane(window, element).toStdString();
        const auto rows = logRows();
        // Never logged as that enterprise unconfirmed.
        EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", c.confirmed ? 7 : 0, name, "你好@世界,再见"));
        EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", c.confirmed ? 7 : 0, name, "还在吗"));
        EXPECT_TRUE(isTime(rows[0].dtime)) << rows[0].dtime.toStdString();
        // The claim is looked up once for the link, whatever the check gave.
        EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
        service.clearRequests();
    }
}

TEST_F(PeerWindowTest, NothingGoesToAnUnconfirmedCounterpartAsThatEnterprise) {
    answerAddress("乙公司", "10.9.8.7"); // the server puts 乙公司 elsewhere
    service.replyTable(RelayPage, {{"1"}});
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    const int element = elementOf(window, *link);

    // On the link: the bytes go to whoever is there, logged to nobody it can name.
    window->ImageCombo1->setCurrentIndex(entryOf(window, element));
    typeText(window->txtSend, "你是谁");
    click(window->command1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->text().endsWith("你是谁"); }, 5000));
    // On a live link the text is sent directly with the sender prefix, whatever the counterpart's
    // status.
    EXPECT_EQ(link->received, Gbk::fromUnicode("3@甲公司,你是谁"));

    // Once the link is gone, the message is not handed to the server for 乙公司, and nothing
    // says it was: the pane tells why it was not sent, and the log has no relayed row.
    link->send("7@乙公司,UNLINK");
    // Wait for element Closed so that the next send has no link and would take the relay path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; }, 5000));
    window->ImageCombo1->setCurrentIndex(entryOf(window, element));
    // The chooser entry keeps the unverified mark after the link ends.
    EXPECT_EQ(window->ImageCombo1->currentText(), "乙公司（未验证）");
    typeText(window->txtSend, "回电");
    click(window->command1);
    EXPECT_TRUE(service.requestsTo(RelayPage).isEmpty());
    // The send box is emptied even though nothing was sent; the pane holds the text with the
    // not-relayed note.
    EXPECT_TRUE(window->txtSend->toPlainText().isEmpty());

    // The mark goes with the name in the pane and in the log, whose row has no id.
    EXPECT_TRUE(paneIs(pane(window, element), {entry("发送：乙公司（未验证）", "回电\n" + frmPeer::NotRelayed),
                                               entry("发送：乙公司（未验证）", "你是谁")}))
        << pane(window, element).toStdString();
    EXPECT_FALSE(pane(window, element).contains("（由服务器中转）"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    // Only the direct send is logged. Its recipient has id 0 and the marked name, and the unsent
    // message leaves no row.
    EXPECT_EQ(written(rows[0]), writtenAs(0, "乙公司（未验证）", 3, "甲公司", "你是谁"));
}

// Three ways a link can end are tried in turn beside one steady link. Each must close only its own
// element, set the row offline and turn the entry to NL, and it must leave the listener and the
// window in place without a dialog.
TEST_F(PeerWindowTest, EachLinkEndsAloneByUnlinkRemoteCloseOrReset) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto steady = linkInAs(window, 8, "丙公司");
    const int steadyElement = elementOf(window, *steady);

    enum End { Unlink, Close, Reset };
    for (const End end : {Unlink, Close, Reset}) {
        SCOPED_TRACE(int(end));
        auto link = linkInAs(window, 7, "乙公司");
        const int element = elementOf(window, *link);
        switch (end) {
        case Unlink: link->send("7@乙公司,UNLINK"); break;
        case Close: link->socket->disconnectFromHost(); break;
        case Reset: {
            // SO_LINGER on with a zero timeout makes abort() send a reset instead of an orderly
            // close, which is how the Reset case differs from Close.
            const linger abortive{1, 0};
            ASSERT_EQ(::setsockopt(int(link->socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                                   sizeof abortive),
                      0);
            link->socket->abort();
            break;
        }
        }
        // The socket sees the end at once; the window's handler comes after it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->entryPicture(entryOf(window, element)) == "NL"; }, 5000));
        EXPECT_EQ(window->TcpPeer[element]->state(), PeerSocket::Closed);
        EXPECT_FALSE(Peers[element].Online);
        // The entry keeps the plain name, since this sender was confirmed, and only its picture
        // changes.
        EXPECT_EQ(window->ImageCombo1->itemText(entryOf(window, element)), "乙公司");
        EXPECT_EQ(window->entryPicture(entryOf(window, steadyElement)), "LK");
        EXPECT_EQ(WindowRegistry::find<frmPeer>(), window);
        EXPECT_EQ(window->TcpPeer[1]->state(), PeerSocket::Other);
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
    // The steady link still carries messages.
    window->ImageCombo1->setCurrentIndex(entryOf(window, steadyElement));
    typeText(window->txtSend, "ok");
    click(window->command1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steady->received.isEmpty(); }, 5000));
    EXPECT_EQ(steady->text(), "3@甲公司,ok");
}

// Accepted links are capped at MaxAcceptedLinks, here 32, so the table stops at 2 + 32 elements. A
// further connection is dropped without a new element. A closed element is then reused for the
// next connection, with its pane emptied and its row reset.
TEST_F(PeerWindowTest, AtMost32AcceptedLinksAndAClosedElementIsReused) {
    frmPeer* window = open();
    std::vector<std::unique_ptr<Link>> links;
    for (int i = 0; i < frmPeer::MaxAcceptedLinks; ++i) links.push_back(linkIn(window));
    ASSERT_EQ(window->TcpPeer.size(), 2 + 32);

    Link refused;
    // The spy on disconnected detects the window dropping the 33rd connection; no element is added
    // for it.
    QSignalSpy gone(refused.socket.get(), &QTcpSocket::disconnected);
    refused.socket->connectToHost(QHostAddress::LocalHost, listenPort(window));
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(window->TcpPeer.size(), 2 + 32);

    // One link ends; its element takes the next request, its pane emptied.
    answerAddress("乙公司", "127.0.0.1");
    Link& ending = *links[3];
    const int element = elementOf(window, ending);
    // A message puts text in the pane, so the later check can show that reuse clears it.
    ending.send("7@乙公司,在吗");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane(window, element).isEmpty(); }, 5000));
    ending.send("7@乙公司,UNLINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; }, 5000));

    auto next = linkIn(window);
    EXPECT_EQ(elementOf(window, *next), element);
    EXPECT_EQ(window->TcpPeer.size(), 2 + 32);
    EXPECT_TRUE(pane(window, element).isEmpty());
    EXPECT_TRUE(Peers[element].QyxxName.isEmpty());
    EXPECT_EQ(Peers[element].Port, next->socket->localPort());
}

// When a closed element is reused, its old chooser entry goes too. A choice made while the entry
// named the former counterpart cannot send to the newcomer.
TEST_F(PeerWindowTest, AReusedElementKeepsNoEntryOfItsFormerCounterpart) {
    answerAddress("乙公司", "127.0.0.1");
    service.replyTable(RelayPage, {{"1"}});
    frmPeer* window = open();
    auto first = linkInAs(window, 7, "乙公司");
    const int element = elementOf(window, *first);
    first->send("7@乙公司,UNLINK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[element]->state() == PeerSocket::Closed; }, 5000));
    window->ImageCombo1->setCurrentIndex(entryOf(window, element)); // the user picks 乙公司

    auto stranger = linkIn(window);
    ASSERT_EQ(elementOf(window, *stranger), element);
    // entryOf returns -1 when the element has no chooser entry.
    EXPECT_EQ(entryOf(window, element), -1) << "乙公司's entry went with the element";
    typeText(window->txtSend, "给乙公司的报价");
    click(window->command1);

    // Closing says "UNLINK" on the link: the newcomer gets that and nothing before it.
    WindowRegistry::frameOf(window)->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    // Before UNLINK the newcomer got nothing: the typed quote was not sent to it.
    EXPECT_EQ(stranger->text(), "3@甲公司,UNLINK");
}

// A GBK character is split across two reads. The window holds back the trailing lead byte and puts
// it in front of the next read, so the character arrives whole. But each read is parsed as its own
// message, so the second one has no id@name header and is treated as an unverified sender with id
// 0 and no name.
TEST_F(PeerWindowTest, ACharacterCutBetweenTwoReadsArrivesIntactInTwoMessages) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    const int element = elementOf(window, *link);

    // "中" is D6 D0: the first read ends after D6.
    link->sendBytes(Gbk::fromUnicode("7@乙公司,你好") + QByteArray("\xD6"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane(window, element).isEmpty(); }, 5000));
    // The second read begins with the trail byte that completes the held-back character.
    link->sendBytes(QByteArray("\xD0") + Gbk::fromUnicode("文"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logRows().size() == 2; }, 5000));

    // Without framing the second piece is a message of its own, from nobody it can name: an
    // unverified sender without a name, marked as such.
    EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：（未验证）", "中文"), entry("接收：乙公司", "你好")}))
        << pane(window, element).toStdString();
    const auto rows = logRows();
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 7, "乙公司", "你好"));
    EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", 0, "（未验证）", "中文"));
}

// A read consisting only of a lead byte yields no message. DataArrival still fires, but the link's
// identity, the pane, the log and the hidden window stay as they were.
TEST_F(PeerWindowTest, AReadThatHoldsBackHalfACharacterIsNoMessageYet) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    const int element = elementOf(window, *link);
    click(window->Command2); // hidden: a message would show it

    QSignalSpy reads(window->TcpPeer[element], &PeerSocket::DataArrival);
    link->sendBytes(QByteArray("\xD6")); // the first half of "中"
    ASSERT_TRUE(reads.wait(5000));
    EXPECT_EQ(Peers[element].QyxxId, 7);
    EXPECT_EQ(Peers[element].QyxxName, "乙公司");
    EXPECT_EQ(entries(window), QStringList({"乙公司 LK"}));
    EXPECT_TRUE(pane(window, element).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(WindowRegistry::frameOf(window)->isVisible());
}

// A header with an empty payload still shows a hidden window, but adds no pane entry and no log
// row.
TEST_F(PeerWindowTest, AnEmptyPayloadShowsNothingButShowsTheWindow) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    click(window->Command2);
    ASSERT_FALSE(WindowRegistry::frameOf(window)->isVisible());
    EXPECT_EQ(WindowRegistry::find<frmPeer>(), window) << "hidden, still loaded";

    link->send("7@乙公司,");
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowRegistry::frameOf(window)->isVisible(); }, 5000));
    EXPECT_TRUE(pane(window, elementOf(window, *link)).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    // Shown anew, the window was activated: pane 0 is in front.
    EXPECT_EQ(frontPane(window), window->txtReceive[0]);
}

TEST_F(PeerWindowTest, LeavingTheChooserBringsThePaneOfItsEntryToTheFront) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto first = linkInAs(window, 7, "乙公司");
    auto second = linkInAs(window, 8, "丙公司");
    const int firstElement = elementOf(window, *first);
    // An arriving LINK brings its own element's pane to the front.
    EXPECT_EQ(frontPane(window), window->txtReceive[elementOf(window, *second)]) << "the last arrival's pane";

    QWidget* top = window->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    window->ImageCombo1->setFocus();
    ASSERT_TRUE(window->ImageCombo1->hasFocus());
    // Key_Up moves from the second entry to the first, which belongs to firstElement.
    QTest::keyClick(window->ImageCombo1, Qt::Key_Up); // the user picks the first entry
    ASSERT_EQ(window->entryIndex(window->ImageCombo1->currentIndex()), firstElement);
    // Moving focus away from the chooser is what brings the chosen entry's pane to the front.
    window->txtSend->setFocus();
    EXPECT_EQ(frontPane(window), window->txtReceive[firstElement]);
}

// ---------------------------------------------------------------------------------------------
// Sending

TEST_F(PeerWindowTest, SendingOnALinkGoesDirectlyAndIsLogged) {
    answerAddress("乙公司", "127.0.0.1");
    frmPeer* window = open();
    auto link = linkInAs(window, 40007, "乙公司");
    const int element = elementOf(window, *link);

    // An empty send box makes the send button do nothing, with no bytes and no log row.
    click(window->command1); // nothing typed: nothing happens
    EXPECT_TRUE(link->received.isEmpty());

    window->ImageCombo1->setCurrentIndex(entryOf(window, element));
    typeText(window->txtSend, "明天见\n好");
    click(window->command1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->text().endsWith("好"); }, 5000));
    // Line breaks go out as CR LF on the wire and in the log, while the pane keeps the typed \n.
    EXPECT_EQ(link->received, Gbk::fromUnicode("3@甲公司,明天见\r\n好"));
    EXPECT_TRUE(paneIs(pane(window, element), {entry("发送：乙公司", "明天见\n好")})) << pane(window, element).toStdString();
    EXPECT_EQ(frontPane(window), window->txtReceive[element]);
    EXPECT_TRUE(window->txtSend->toPlainText().isEmpty());
    // With a live link the server relay is not used.
    EXPECT_TRUE(service.requestsTo(RelayPage).isEmpty());

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(written(rows[0]), writtenAs(40007, "乙公司", 3, "甲公司", "明天见\r\n好"));
    EXPECT_TRUE(isTime(rows[0].dtime));
}

// Without a link, the message goes to RelayPage and a connection to row 0's target is started.
// Success logs a row marked as relayed and empties the box. A refusal or a page without a table
// adds the reason to the pane, logs nothing and keeps the text. Timer1 runs in every case.
TEST_F(PeerWindowTest, SendingWithoutALinkGoesThroughTheServerAndTriesToConnect) {
    const struct {
        const char* what;
        PeerInfo row0;      // what row 0 holds when the window loads
        QString failure;    // why "insert_xixi.asp" did not take the message; empty: it took it
        bool attempt;       // whether a connection attempt reaches the target
    } cases[] = {
        {"last target", PeerInfo{7, "乙公司", "127.0.0.1", 0, false}, {}, true},
        {"server refuses", PeerInfo{7, "乙公司", "127.0.0.1", 0, false}, "中心服务器拒绝了请求（HTTP 503）", true},
        {"a page without a table", PeerInfo{7, "乙公司", "127.0.0.1", 0, false}, "中心服务器没有给出结果", true},
        {"no target", PeerInfo{}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        service.clearRequests();
        emptyLog();
        if (c.failure.isEmpty())
            service.replyTable(RelayPage, {{"1"}});
        else if (c.failure.contains("503"))
            service.refuse(RelayPage);
        else
            service.reply(RelayPage, "<html><body>稍后再试</body></html>");
        PeerInfo row0 = c.row0;
        // The row's port is pointed at the fixture's target so that the attempt can be counted by
        // the newConnection spy.
        row0.Port = target.serverPort();
        Peers = {row0, PeerInfo{}};
        QSignalSpy connections(&target, &QTcpServer::newConnection);
        frmPeer* window = open();

        typeText(window->txtSend, "请回电 a&b");
        click(window->command1);

        const auto relayed = service.requestsTo(RelayPage);
        ASSERT_EQ(relayed.size(), 1);
        // The relay form's fields must go in this order. CONTENT is compared raw, so the & in the
        // text must survive the form encoding.
        EXPECT_EQ(relayed[0].names(), QStringList({"stable", "structn", "QYXX_ID", "QYXX", "USER_ID", "USERNAME", "CONTENT"}));
        EXPECT_EQ(relayed[0].value("stable"), "xixi");
        EXPECT_EQ(relayed[0].value("structn"), "7");
        EXPECT_EQ(relayed[0].value("QYXX_ID"), QString::number(c.row0.QyxxId));
        EXPECT_EQ(relayed[0].value("QYXX"), c.row0.QyxxName);
        EXPECT_EQ(relayed[0].value("USER_ID"), "3");
        EXPECT_EQ(relayed[0].value("USERNAME"), "甲公司");
        EXPECT_EQ(relayed[0].value("CONTENT"), "请回电 a&b");

        const auto rows = logRows();
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(paneIs(pane(window, 0), {entry("发送：" + c.row0.QyxxName, "请回电 a&b", true)}))
                << pane(window, 0).toStdString();
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(written(rows[0]), writtenAs(c.row0.QyxxId, c.row0.QyxxName, 3, "甲公司", "请回电 a&b（由服务器中转）"));
            EXPECT_TRUE(isTime(rows[0].dtime));
            EXPECT_TRUE(window->txtSend->toPlainText().isEmpty());
        } else {
            // Not taken: the pane says so and why, nothing is logged as relayed, and the text
            // stays for sending again.
            EXPECT_TRUE(paneIs(pane(window, 0), {entry("发送：" + c.row0.QyxxName,
                                                       "请回电 a&b\n（未发送：服务器中转失败，" + c.failure + "）")}))
                << pane(window, 0).toStdString();
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_EQ(window->txtSend->toPlainText(), "请回电 a&b");
        }
        EXPECT_TRUE(window->Timer1->isActive());
        if (c.attempt) {
            // The connection may already be pending when this check runs, so the spy is read
            // before waiting.
            EXPECT_TRUE(!connections.isEmpty() || connections.wait(5000));
        } else {
            EXPECT_EQ(window->TcpPeer[0]->state(), PeerSocket::Closed);
        }
        while (QTcpSocket* attempt = target.nextPendingConnection()) attempt->abort();
    }
}

// ---------------------------------------------------------------------------------------------
// Relayed messages

TEST_F(PeerWindowTest, TheFetchWaitsForALogin) {
    // With no logged-in enterprise id, each Timer3 tick skips the fetch and the timer keeps
    // running.
    App::Login.QiyeId = 0;
    frmPeer* window = open();
    window->Timer3->setInterval(10);
    QSignalSpy ticks(window->Timer3, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 5000));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(window->Timer3->isActive());
}

TEST_F(PeerWindowTest, FetchedMessagesBecomeEntriesAndLogRowsOnce) {
    // Dates arrive in two formats; both are normalised to yyyy-MM-dd HH:mm:ss, so 2024-05-04 09:00
    // becomes 2024-05-04 09:00:00.
    service.replyTable(FieldsPage, {{"7", "乙公司", "2024/5/3 14:05:06", "在吗"}, {"40008", "丙公司", "2024-05-04 09:00", "价格？"}});
    frmPeer* window = open();
    click(window->Command2);
    window->Timer3->setInterval(10);
    // Timer3 stops after a fetch, so waiting until it is inactive waits for the first fetch to
    // finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer3->isActive(); }, 5000));

    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value("STABLE"), "xixi");
    EXPECT_EQ(asked[0].value("STRDATA"), "user_id,username,dTime,content,");
    EXPECT_EQ(asked[0].value("STOTHER"), "qyxx_id=3");
    EXPECT_TRUE(WindowRegistry::frameOf(window)->isVisible()) << "a successful fetch shows the window";
    const QString fetched = "接收：丙公司\n2024-05-04 09:00:00\n价格？\n（由服务器中转）\n\n"
                            "接收：乙公司\n2024-05-03 14:05:06\n在吗\n（由服务器中转）\n\n";
    // Rows enter pane 0 newest first, so the second fetched row appears above the first.
    EXPECT_EQ(pane(window, 0), fetched);
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(written(rows[0]), writtenAs(3, "甲公司", 7, "乙公司", "在吗（由服务器中转）"));
    EXPECT_EQ(rows[0].dtime, "2024-05-03 14:05:06");
    EXPECT_EQ(written(rows[1]), writtenAs(3, "甲公司", 40008, "丙公司", "价格？（由服务器中转）"));
    EXPECT_EQ(rows[1].dtime, "2024-05-04 09:00:00");

    // The next settings step fetches again: the pane shows them again, the log keeps them once.
    window->Timer3->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer3->isActive(); }, 5000));
    // Restarting Timer3 gives one more fetch; the pane repeats both entries, while the log keeps
    // each message once.
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 2);
    EXPECT_EQ(pane(window, 0), fetched + fetched);
    EXPECT_EQ(logRows().size(), 2);
}

// Rows are handled in order until one fails. An empty table still counts as success and shows the
// window. A missing table, a bad date or a sender id that is not a 32-bit integer stops the fetch:
// earlier rows stay shown and logged, later rows are skipped and the window stays hidden.
TEST_F(PeerWindowTest, AFetchThatFailsOrHasNoRows) {
    const struct {
        const char* what;
        QString reply;
        bool shown;    // whether the fetch shows the window
        int logged;    // rows logged
    } cases[] = {
        {"table without rows", StandInService::tableHtml({}), true, 0},
        {"no table", "<html>busy</html>", false, 0},
        {"bad date in the second row",
         StandInService::tableHtml({{"7", "乙公司", "2024-05-03 14:05:06", "一"}, {"7", "乙公司", "昨天", "二"},
                                    {"7", "乙公司", "2024-05-03 14:07:00", "三"}}),
         false, 1},
        {"sender id not a number in the second row",
         StandInService::tableHtml({{"7", "乙公司", "2024-05-03 14:05:06", "一"}, {"乙", "乙公司", "2024-05-03 14:06:00", "二"},
                                    {"7", "乙公司", "2024-05-03 14:07:00", "三"}}),
         false, 1},
        {"sender id beyond 32 bits in the second row",
         StandInService::tableHtml({{"7", "乙公司", "2024-05-03 14:05:06", "一"},
                                    {"2147483648", "乙公司", "2024-05-03 14:06:00", "二"},
                                    {"7", "乙公司", "2024-05-03 14:07:00", "三"}}),
         false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRegistry::unloadAll();
        emptyLog();
        service.reply(FieldsPage, c.reply);
        frmPeer* window = open();
        click(window->Command2);
        window->Timer3->setInterval(10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer3->isActive(); }, 5000));
        EXPECT_EQ(WindowRegistry::frameOf(window)->isVisible(), c.shown);
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), c.logged);
        if (c.logged) {
            EXPECT_EQ(rows[0].content, "一（由服务器中转）");
            EXPECT_EQ(pane(window, 0), "接收：乙公司\n2024-05-03 14:05:06\n一\n（由服务器中转）\n\n");
        } else {
            EXPECT_TRUE(pane(window, 0).isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The log, closing, the settings step

TEST_F(PeerWindowTest, ALogThatCannotOpenLeavesMessagesShown) {
    // A database from before the log existed.
    sqlite3* db = nullptr;
    // The fixture's database file is opened directly to drop the log table before the window
    // loads.
    ASSERT_EQ(sqlite3_open(folder.databasePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE XIXI", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    answerAddress("乙公司", "127.0.0.1");
    service.replyTable(RelayPage, {{"1"}});
    frmPeer* window = open();
    auto link = linkInAs(window, 7, "乙公司");
    const int element = elementOf(window, *link);
    link->send("7@乙公司,你好");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane(window, element).isEmpty(); }, 5000));
    // With the log table gone, writing a received message fails, but it is still shown in the
    // pane.
    EXPECT_TRUE(paneIs(pane(window, element), {entry("接收：乙公司", "你好")}));

    typeText(window->txtSend, "收到");
    click(window->command1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->text().endsWith("收到"); }, 5000));
    // Sending also works without the log, and the failed write raises no dialog.
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(PeerWindowTest, ClosingSaysUnlinkOnEveryLink) {
    frmPeer* window = nullptr;
    auto outgoing = linkOut(window, 7, "乙公司");
    // The LINK bytes sent on connect are cleared so that only UNLINK is compared later.
    outgoing->received.clear();
    auto a = linkInAs(window, 8, "丙公司");
    auto b = linkInAs(window, 9, "丁公司");
    auto ended = linkInAs(window, 10, "戊公司");
    const int endedElement = elementOf(window, *ended);
    ended->send("10@戊公司,UNLINK");
    // The ended element is closed before the window closes, so closing must skip it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TcpPeer[endedElement]->state() == PeerSocket::Closed; }, 5000));

    WindowRegistry::frameOf(window)->close();
    // Closing sends UNLINK on every live link, outgoing and accepted alike, then the sockets
    // close.
    for (Link* link : {outgoing.get(), a.get(), b.get()}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(link->text(), "3@甲公司,UNLINK");
    }
    // A link that already ended receives nothing on close.
    EXPECT_TRUE(ended->received.isEmpty());
    EXPECT_EQ(WindowRegistry::find<frmPeer>(), nullptr);
}

TEST_F(PeerWindowTest, SettingsWithAutoPeerLoadTheWindowAndSwitchTheFetchOn) {
    // AttachToMainWindow lets MDIFrmMAIN's MakeSetting load the peer window when AutoPeer is on.
    frmPeer::AttachToMainWindow();
    {
        MDIFrmMAIN main;
        main.show();
        Settings::SaveSetting("config", "AutoPeer", "0");
        main.MakeSetting();
        // With AutoPeer at 0, a settings step loads no window.
        EXPECT_EQ(WindowRegistry::find<frmPeer>(), nullptr);

        Settings::SaveSetting("config", "AutoPeer", "1");
        main.MakeSetting();
        frmPeer* window = WindowRegistry::find<frmPeer>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Timer3->isActive());

        window->Timer3->stop();
        // A later settings step reuses the loaded window and starts Timer3 again after it was
        // stopped.
        main.MakeSetting();
        EXPECT_EQ(WindowRegistry::find<frmPeer>(), window);
        EXPECT_TRUE(window->Timer3->isActive());
    }
    // Clears the main window's peer loader so that settings steps in other tests do not load this
    // window.
    MDIFrmMAIN::setPeerWindowLoader({});
}
