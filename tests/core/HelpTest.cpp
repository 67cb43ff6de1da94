/*
 * Drives the online help window, its question window and the splitter bar they sit in, against a
 * StandInService whose host the WebServer setting names. The help tree asks select_fields.asp for
 * topics and their text. The question window posts to update.asp and reports the outcome in a
 * timed message window while the tray shows its waiting picture. Each modal window is handled by a
 * callback queued with ModalScript before the click that opens it. DialogScript records any
 * message box, so most tests end by checking that none appeared.
 */
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/SplitterLayout.h"
#include "core/frmHELP.h"
#include "core/frmMsgBox.h"
#include "core/frmQuestion.h"
#include "platform/HttpTransfer.h"
#include "platform/TrayIcon.h"
#include "DialogScript.h"
#include "UserInput.h"
#include "ModalScript.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Both paths lie under the link folder on the service: the help window reads through the first and
// the question window writes through the second.
const QString fieldsPage = QStringLiteral("/link/select_fields.asp");
const QString updatePage = QStringLiteral("/link/update.asp");

class HelpTest : public ScriptedTest {
protected:
    // Points the WebServer setting at the service so every request reaches it. It also resets the
    // shared tray icon before TrayAdd, so a picture or tip from an earlier test does not carry
    // over.
    void SetUp() override {
        Settings::SaveSetting("config", "WebServer", service.host());
        TrayIcon::shared().reset();
        TrayAdd();
    }
    void TearDown() override {
        // The tray is reset before the base teardown so no test leaves a changed icon behind.
        TrayIcon::shared().reset();
        ScriptedTest::TearDown();
    }

    // What the user saw of one timed message window.
    struct TimedMessage {
        QString text;
        // The tray picture and tip as they were while the message window was open, not after it
        // closed.
        TrayIcon::Picture tray = TrayIcon::Normal;
        QString tip;
        // The message window's parent widget, used to check which window owns it.
        QWidget* owner = nullptr;
    };
    // Queues the user's answer to the next modal window: it must be the timed message window,
    // and the user closes it with `key` (Enter or Escape).
    void expectTimedMessage(Qt::Key key = Qt::Key_Return) {
        ModalScript::expect([this, key](QDialog* dialog) {
            auto* box = qobject_cast<frmMsgBox*>(dialog);
            ASSERT_NE(box, nullptr) << dialog->objectName().toStdString();
            // The tray is read inside the callback, while the message window is modal, so the
            // waiting state can be checked afterwards from messages.
            messages.append({box->Label1->text(), TrayIcon::shared().picture(), TrayIcon::shared().tip(),
                             box->parentWidget()});
            // Shown first so the key click reaches a visible window; the box must then hide itself
            // on Enter or Escape.
            box->show();
            QTest::keyClick(box, key);
            EXPECT_FALSE(box->isVisible());
        });
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const TimedMessage& m : messages) texts << m.text;
        return texts;
    }

    static void click(QTreeWidget* tree, QTreeWidgetItem* node) {
        // Scrolling first keeps the node inside the viewport; otherwise its rectangle's centre
        // could lie outside it and the click would miss.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    static void clickAction(QToolBar* bar, const QString& key) {
        // Actions are found by object name and clicked through their toolbar button, as a user
        // would.
        QAction* action = bar->findChild<QAction*>(key);
        ASSERT_NE(action, nullptr) << key.toStdString();
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    }
    static QStringList childTexts(QTreeWidgetItem* node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
        return texts;
    }
    static QStringList childKeys(QTreeWidgetItem* node) {
        QStringList keys;
        // A topic's key is its id followed by XID, as in 3 XID; the root has none.
        for (int i = 0; i < node->childCount(); ++i) keys << node->child(i)->data(0, frmHELP::KeyRole).toString();
        return keys;
    }
    static void type(QWidget* widget, const QString& text) { typeText(widget, text); }
    // Shows the window and waits until it can be clicked.
    template <class W> static void showReady(W& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    StandInService service;
    // Filled in order by the expectTimedMessage callbacks; tests that loop clear it themselves.
    QList<TimedMessage> messages;
};

} // namespace

TEST_F(HelpTest, LoadsTheTopLevelTopicsUnderTheRoot) {
    service.replyTable(fieldsPage, {{"3", "入门"}, {"5", "商品管理"}});
    frmHELP help;
    EXPECT_EQ(help.windowTitle(), "在线帮助");

    // Building the window fetches the top level at once. The filter p_id=0 asks for topics under
    // no parent, and STRDATA names the id and the title. The root node is added by the window
    // itself, with no key or tag.
    const auto requests = service.requestsTo(fieldsPage);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(requests[0].value("STABLE"), "HELP");
    EXPECT_EQ(requests[0].value("STRDATA"), "id,help_no,");
    EXPECT_EQ(requests[0].value("STOTHER"), "noth=true and p_id=0");

    ASSERT_EQ(help.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = help.TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "禾木云集软件帮助");
    EXPECT_FALSE(root->data(0, frmHELP::KeyRole).isValid());
    EXPECT_FALSE(root->data(0, frmHELP::TagRole).isValid());
    EXPECT_EQ(root->data(0, frmHELP::ImageRole).toString(), "Help");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(childTexts(root), QStringList({"入门", "商品管理"}));
    EXPECT_EQ(childKeys(root), QStringList({"3 XID", "5 XID"}));
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_EQ(root->child(i)->data(0, frmHELP::TagRole).toString(), "help");
        EXPECT_EQ(root->child(i)->data(0, frmHELP::ImageRole).toString(), "Help");
    }
    EXPECT_TRUE(help.txtFields[0]->isReadOnly());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(HelpTest, ATopicFetchesItsChildrenWhileItHasNoneAndItsTextAtEveryClick) {
    service.replyTable(fieldsPage, {{"3", "入门"}});
    frmHELP help;
    showReady(help);
    QTreeWidgetItem* topic = help.TreeView1->topLevelItem(0)->child(0);

    struct Step {
        QList<QStringList> reply;
        QStringList expectedRequests; // STOTHER of each request, in order
        QStringList children;
        QString text;
    };
    // A click on a topic with no children sends the child query and then the text query. Once
    // children exist, later clicks send only the text query, and its rows never become nodes.
    const Step steps[] = {
        // The same page answers both requests: the children are read from cells 1 and 2,
        // the text from cell 1 of the last row.
        {{{"8", "常见问题"}, {"9", "联系我们"}}, {"noth=true and p_id=3", "ID=3"}, {"常见问题", "联系我们"}, "9"},
        {{{"10", "不应出现"}}, {"ID=3"}, {"常见问题", "联系我们"}, "10"},
        {{}, {"ID=3"}, {"常见问题", "联系我们"}, "10"}, // no row: the text stays
    };
    for (const Step& s : steps) {
        service.clearRequests();
        service.replyTable(fieldsPage, s.reply);
        click(help.TreeView1, topic);
        QStringList filters;
        for (const auto& r : service.requestsTo(fieldsPage)) filters << r.value("STOTHER");
        EXPECT_EQ(filters, s.expectedRequests);
        EXPECT_EQ(childTexts(topic), s.children);
        EXPECT_EQ(help.txtFields[0]->toPlainText(), s.text);
    }
    // The last step sent a single request, the text query, which asks for the help column of one
    // ID.
    const auto text = service.requestsTo(fieldsPage).value(0);
    EXPECT_EQ(text.value("STABLE"), "HELP");
    EXPECT_EQ(text.value("STRDATA"), "help,");
    EXPECT_EQ(childKeys(topic), QStringList({"8 XID", "9 XID"}));

    // A topic without children is asked for them at every click.
    QTreeWidgetItem* leaf = topic->child(0);
    service.replyTable(fieldsPage, {});
    // Two rounds show that an empty child reply does not mark the leaf as loaded, so both queries
    // repeat.
    for (int round = 0; round < 2; ++round) {
        service.clearRequests();
        click(help.TreeView1, leaf);
        QStringList filters;
        for (const auto& r : service.requestsTo(fieldsPage)) filters << r.value("STOTHER");
        EXPECT_EQ(filters, QStringList({"noth=true and p_id=8", "ID=8"}));
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(HelpTest, ClickingTheRootOrNoNodeAsksNothing) {
    service.replyTable(fieldsPage, {{"3", "入门"}});
    frmHELP help;
    showReady(help);
    service.clearRequests();
    // The root has no key, and the second click lands below the only two rows, so neither should
    // reach the service.
    click(help.TreeView1, help.TreeView1->topLevelItem(0));
    QTest::mouseClick(help.TreeView1->viewport(), Qt::LeftButton, {},
                      QPoint(5, help.TreeView1->viewport()->height() - 5));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(HelpTest, ADuplicateKeyStopsTheLoadAndKeepsTheNodesBeforeIt) {
    // The second row repeats key 3, so the load stops there and the third row is never added.
    service.replyTable(fieldsPage, {{"3", "入门"}, {"3", "重复"}, {"4", "不再读取"}});
    frmHELP help;
    showReady(help);
    QTreeWidgetItem* root = help.TreeView1->topLevelItem(0);
    EXPECT_EQ(childTexts(root), QStringList({"入门"}));

    // A key that another branch already holds stops the children of this one too; the text
    // is still fetched.
    service.replyTable(fieldsPage, {{"3", "又一个"}});
    click(help.TreeView1, root->child(0));
    EXPECT_EQ(root->child(0)->childCount(), 0);
    EXPECT_EQ(help.txtFields[0]->toPlainText(), "3");
    // Three requests: the opening load, the child query that met the duplicate key, and the text
    // query that still ran.
    EXPECT_EQ(service.requestsTo(fieldsPage).size(), 3);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(HelpTest, AnUnreachableServerLeavesTreeAndTextAsTheyWere) {
    service.replyTable(fieldsPage, {{"3", "入门"}});
    frmHELP help;
    showReady(help);
    QTreeWidgetItem* topic = help.TreeView1->topLevelItem(0)->child(0);
    // With the service stopped both queries fail without a message box, and the tree and text keep
    // their state.
    service.stop();
    click(help.TreeView1, topic);
    EXPECT_EQ(topic->childCount(), 0);
    EXPECT_EQ(help.txtFields[0]->toPlainText(), "");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(HelpTest, ExitClosesTheWindow) {
    service.replyTable(fieldsPage, {});
    frmHELP help;
    showReady(help);
    clickAction(help.Toolbar1, "Exit");
    EXPECT_FALSE(help.isVisible());
}

TEST_F(HelpTest, QuestionButtonShowsTheQuestionWindowModally) {
    service.replyTable(fieldsPage, {});
    frmHELP help;
    showReady(help);
    QString title;
    QWidget* owner = nullptr;
    ModalScript::expect([&](QDialog* dialog) {
        auto* question = qobject_cast<frmQuestion*>(dialog);
        ASSERT_NE(question, nullptr);
        title = question->windowTitle();
        owner = question->parentWidget();
        question->show();
        QTest::mouseClick(question->CmdCancel[0], Qt::LeftButton);
        EXPECT_FALSE(question->isVisible());
    });
    // Add opens frmQuestion as a modal child of the help window; cancelling it posts nothing.
    clickAction(help.Toolbar1, "Add");
    EXPECT_EQ(ModalScript::shownCount(), 1);
    EXPECT_EQ(title, "在线问题");
    EXPECT_EQ(owner, &help);
    EXPECT_TRUE(service.requestsTo(updatePage).isEmpty());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    // Opening the question window leaves the tray icon as it was.
    EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Normal);
}

TEST_F(HelpTest, QuestionSentFromTheHelpWindowShowsItsResultInTheTimedMessageWindow) {
    App::Login.QiyeName = "禾木茶庄";
    service.replyTable(fieldsPage, {});
    service.replyTable(updatePage, {{"5"}});
    frmHELP help;
    showReady(help);
    ModalScript::expect([&](QDialog* dialog) {
        auto* question = qobject_cast<frmQuestion*>(dialog);
        ASSERT_NE(question, nullptr);
        question->show();
        // Queued inside the question's callback, so it answers the next modal window, the message
        // opened by OK. That is why shownCount is 2: the question and the message.
        expectTimedMessage(Qt::Key_Escape);
        QTest::mouseClick(question->CmdOK[0], Qt::LeftButton);
        EXPECT_FALSE(question->isVisible());
        EXPECT_EQ(question->result(), QDialog::Accepted);
    });
    clickAction(help.Toolbar1, "Add");
    EXPECT_EQ(ModalScript::shownCount(), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "消息发送成功！！！");
    // The tray shows the waiting picture while the message is up, and its normal one after.
    EXPECT_EQ(messages[0].tray, TrayIcon::Waiting);
    EXPECT_EQ(messages[0].tip, "正在等待：禾木茶庄");
    EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Normal);
    EXPECT_EQ(service.requestsTo(updatePage).size(), 1);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(HelpTest, QuestionIsSentAsAnUnpublishedTopic) {
    // The login's company id and name go into the post, and the name also into the tray tip.
    App::Login.QiyeId = 42;
    App::Login.QiyeName = "禾木茶庄";
    service.replyTable(updatePage, {{"77"}});
    frmQuestion question;
    showReady(question);
    EXPECT_EQ(question.TxtFields0->text(), "问题");
    EXPECT_EQ(question.TxtFields1->toPlainText(), "内容");
    question.TxtFields0->clear();
    type(question.TxtFields0, "如何上传 <图片>?");
    question.TxtFields1->clear();
    type(question.TxtFields1, "第一行");
    // Return inside the body adds a line break, which the post sends as <br>.
    QTest::keyClick(question.TxtFields1, Qt::Key_Return);
    type(question.TxtFields1, "第二行 & 100%");
    expectTimedMessage();
    QTest::mouseClick(question.CmdOK[0], Qt::LeftButton);

    EXPECT_EQ(messageTexts(), QStringList({"消息发送成功！！！"}));
    EXPECT_EQ(messages[0].owner, &question);
    EXPECT_EQ(messages[0].tray, TrayIcon::Waiting);
    EXPECT_EQ(messages[0].tip, "正在等待：禾木茶庄");
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(question.result(), QDialog::Accepted);
    const auto requests = service.requestsTo(updatePage);
    ASSERT_EQ(requests.size(), 1);
    const auto& r = requests[0];
    // The fields are posted in this order. The title is HTML-escaped, while the body only has its
    // line breaks turned into <br>, so the ampersand and percent sign stay as typed. noth False
    // and p_id 0 send the question as an unpublished top-level topic.
    EXPECT_EQ(r.names(), QStringList({"stable", "stother", "qiye_id", "qiye", "help_no", "noth", "help", "p_id"}));
    EXPECT_EQ(r.value("stable"), "help");
    EXPECT_EQ(r.value("stother"), "isnull(id)");
    EXPECT_EQ(r.value("qiye_id"), "42");
    EXPECT_EQ(r.value("qiye"), "禾木茶庄");
    EXPECT_EQ(r.value("help_no"), "如何上传 &lt;图片&gt;?");
    EXPECT_EQ(r.value("noth"), "False");
    EXPECT_EQ(r.value("help"), "第一行<br>第二行 & 100%");
    EXPECT_EQ(r.value("p_id"), "0");
}

TEST_F(HelpTest, QuestionWithUntouchedOrEmptyFieldsIsSentUnchanged) {
    service.replyTable(updatePage, {{"1"}});
    // The first round posts the texts the fields start with, the second posts them emptied;
    // neither round replaces them with anything else.
    for (const bool empty : {false, true}) {
        service.clearRequests();
        frmQuestion question;
        showReady(question);
        if (empty) {
            question.TxtFields0->clear();
            question.TxtFields1->clear();
        }
        expectTimedMessage();
        QTest::mouseClick(question.CmdOK[0], Qt::LeftButton);
        const auto r = service.requestsTo(updatePage).value(0);
        EXPECT_EQ(r.value("help_no"), empty ? "" : "问题");
        EXPECT_EQ(r.value("help"), empty ? "" : "内容");
    }
    EXPECT_EQ(messageTexts(), QStringList({"消息发送成功！！！", "消息发送成功！！！"}));
}

TEST_F(HelpTest, QuestionThatFailsStaysWithItsTextAndCanBeSentAgain) {
    struct Case {
        const char* what;
        std::function<void(StandInService&)> answer;
    };
    // Each failing reply is followed by each success, ten pairs in all, each with a fresh window
    // and request record.
    const Case cases[] = {
        {"cell 0", [](StandInService& s) { s.replyTable(updatePage, {{"0"}}); }},
        {"no row", [](StandInService& s) { s.replyTable(updatePage, {}); }},
        {"no table", [](StandInService& s) { s.reply(updatePage, "<html><body>错误</body></html>"); }},
        {"not a number first", [](StandInService& s) { s.replyTable(updatePage, {{"abc"}, {"5"}}); }},
        {"server error", [](StandInService& s) { s.refuse(updatePage); }},
    };
    // Both replies pass: here 6 after 0 and -1 counts, whereas in the failing list abc before 5
    // does not.
    const Case successes[] = {
        {"first row", [](StandInService& s) { s.replyTable(updatePage, {{"12"}}); }},
        {"a later row", [](StandInService& s) { s.replyTable(updatePage, {{"0"}, {"-1"}, {"6"}, {"x"}}); }},
    };
    for (const Case& c : cases) {
        for (const Case& then : successes) {
            SCOPED_TRACE(std::string(c.what) + ", then " + then.what);
            messages.clear();
            service.clearRequests();
            frmQuestion question;
            showReady(question);
            question.TxtFields0->setText("标题");
            question.TxtFields1->setPlainText("正文");
            c.answer(service);
            expectTimedMessage();
            QTest::mouseClick(question.CmdOK[0], Qt::LeftButton);
            EXPECT_EQ(messageTexts(), QStringList({"消息发送失败！！！"}));
            // After a failure the window stays open with both texts, so the user can send again.
            EXPECT_TRUE(question.isVisible());
            EXPECT_EQ(question.TxtFields0->text(), "标题");
            EXPECT_EQ(question.TxtFields1->toPlainText(), "正文");

            then.answer(service);
            expectTimedMessage(Qt::Key_Escape);
            QTest::mouseClick(question.CmdOK[0], Qt::LeftButton);
            EXPECT_EQ(messageTexts(), QStringList({"消息发送失败！！！", "消息发送成功！！！"}));
            EXPECT_TRUE(DialogScript::shown().isEmpty());
            EXPECT_FALSE(question.isVisible());
            const auto requests = service.requestsTo(updatePage);
            // Exactly two posts, the second carrying the same title and body as the first.
            ASSERT_EQ(requests.size(), 2);
            EXPECT_EQ(requests[1].value("help_no"), "标题");
            EXPECT_EQ(requests[1].value("help"), "正文");
        }
    }
}

TEST_F(HelpTest, QuestionFieldsSelectTheirWholeTextOnFocus) {
    frmQuestion question;
    showReady(question);
    // The window must be active for a click to move focus; qWaitFor then polls for up to ten
    // seconds until the whole text is selected.
    question.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
    QTest::mouseClick(question.TxtFields1->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question.TxtFields1->textCursor().selectedText() == "内容"; }, 10000));
    QTest::mouseClick(question.TxtFields0, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question.TxtFields0->selectedText() == "问题"; }, 10000));
}

TEST_F(HelpTest, QuestionCancelSendsNothing) {
    frmQuestion question;
    showReady(question);
    QTest::mouseClick(question.CmdCancel[0], Qt::LeftButton);
    EXPECT_FALSE(question.isVisible());
    // Cancel rejects the dialog and nothing is posted.
    EXPECT_EQ(question.result(), QDialog::Rejected);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(SplitterLayoutTest, BarKeepsBothPanesAtTheirMinimumWidth) {
    QWidget window;
    window.resize(400, 200);
    auto* splitter = new SplitterLayout(new QWidget, new QWidget, &window);
    splitter->setGeometry(0, 0, 400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSplitterHandle* bar = splitter->bar();
    EXPECT_EQ(bar->objectName(), "Splitter");
    // Widths go through SplitterLayout::pixels: the bar is 50 of those units wide and each pane
    // keeps at least 630.
    EXPECT_EQ(splitter->handleWidth(), SplitterLayout::pixels(50));
    const int minimum = SplitterLayout::pixels(630);

    struct Case {
        int target;     // where the bar is dragged to, in the splitter
        int leftWidth;  // the left pane's width afterwards
    };
    // Worked case: in the 400 pixel splitter a drag to 5000 leaves the left pane at 400 minus the
    // bar minus the minimum, so the right pane keeps exactly its minimum. A drag to -500 stops the
    // left pane at the minimum.
    const Case cases[] = {
        {150, 150},
        {-500, minimum},
        {5000, 400 - splitter->handleWidth() - minimum},
        {minimum + 20, minimum + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QPoint grab(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        // The target names the bar's left edge, so the move point adds half the bar's width to
        // match the grab point.
        const QPoint to = bar->mapFromParent(QPoint(c.target + bar->width() / 2, bar->height() / 2));
        const int before = splitter->left()->width();
        // QTest::mouseMove carries no held button, so the move event is built by hand with
        // LeftButton among its buttons.
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // While dragged the bar is black and only the bar moves.
        EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(splitter->left()->width(), before);
        // The release maps the target into the bar's coordinates at the grab height, so an
        // in-range target becomes the left pane's exact width.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(QPoint(c.target, 0)) + QPoint(0, grab.y()));
        EXPECT_EQ(splitter->left()->width(), c.leftWidth);
        EXPECT_GE(splitter->right()->width(), minimum);
        // After release the bar goes back to the button colour.
        EXPECT_EQ(bar->palette().color(QPalette::Window), bar->palette().color(QPalette::Button));
    }

    // Another button pressed during a drag ends it as a release.
    const QPoint grab(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    const QPoint to = bar->mapFromParent(QPoint(200 + bar->width() / 2, bar->height() / 2));
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // A right press at 200 ends the drag there, leaving the left pane 200 wide and the bar its
    // normal colour.
    QTest::mousePress(bar, Qt::RightButton, {}, bar->mapFromParent(QPoint(200, 0)) + QPoint(0, grab.y()));
    EXPECT_EQ(splitter->left()->width(), 200);
    EXPECT_EQ(bar->palette().color(QPalette::Window), bar->palette().color(QPalette::Button));
}

TEST_F(HelpTest, HelpWindowPanesFollowTheSplitterLayout) {
    service.replyTable(fieldsPage, {});
    frmHELP help;
    // The help window's tree is the left pane and its text field the right, each held to the same
    // minimum width the splitter keeps.
    auto* bar = help.findChild<QSplitterHandle*>("Splitter");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(help.Splitter->left(), help.TreeView1);
    EXPECT_EQ(help.Splitter->right(), help.txtFields[0]);
    EXPECT_EQ(help.TreeView1->minimumWidth(), SplitterLayout::pixels(630));
    EXPECT_EQ(help.txtFields[0]->minimumWidth(), SplitterLayout::pixels(630));
}
