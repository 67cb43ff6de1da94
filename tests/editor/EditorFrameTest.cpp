// The editor frame carries editors of other shapes than the catalogue's: here a tree of
// documents filled level by level, without tabs, with a title and one long text, that asks
// before the user moves to another document; and an editor of one body that saves locally only.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/SplitterLayout.h"
#include "editor/EditorFrame.h"
#include "editor/FieldBoxes.h"
#include "editor/LevelTree.h"
#include "editor/UnsavedChangesPrompt.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include "DialogScript.h"
#include "ProgramFolder.h"
#include "StandInService.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

namespace {
// Paths the service matches requests on: the level and detail queries go to FieldsPage, and a
// save's update (a GET) and its text (a POST) both go to UpdatePage, which of() splits by method.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
const QString UpdatePage = QStringLiteral("/link/update.asp");

// Read at each call rather than once, so the queries go to the address and link path SetUp assigns
// for each test.
QString base() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }

// Documents in a tree under "所有文件": a click opens a node's level and shows its title and
// text; 增加 adds a document under the node clicked last; a save sends the title with the
// parent's id, then the text by a post.
class NoteTree : public EditorFrame {
public:
    NoteTree() : EditorFrame(nullptr) {
        setObjectName(QStringLiteral("NoteTree"));
        setWindowTitle(QStringLiteral("文件登记"));
        setFixedSize(Twips::size(9600, 6915));
        // Add and Update start disabled by the third field until a node click or an added document
        // enables them; the last two arguments pass the Update and Exit keys, which the tests
        // click to save and to close.
        setToolbar({{QStringLiteral("Add"), QStringLiteral("增加"), false},
                    {QStringLiteral("Update"), QStringLiteral("保存"), false},
                    {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Update"), QStringLiteral("Exit"));
        tree = new KeyedTreeView;
        tree->setObjectName(QStringLiteral("TreeView1"));
        // LevelTree calls loadLevel with a node and the id read from its key; as the LevelTree
        // test shows, it asks only while the node has no children and never for a node without a
        // key.
        levels = new LevelTree(tree, [this](QTreeWidgetItem* node, qint64 id) { return loadLevel(node, id); });
        auto* detail = new QFrame;
        detail->setObjectName(QStringLiteral("Picture1"));
        // Two boxes: index 0 is the title line and index 1 the long text; after watch(), edits in
        // them mark the frame modified, as the tests' retitle shows.
        boxes = new FieldBoxes(2, this);
        watch(boxes);
        boxes->addLine(0, detail, QRect(1000, 120, 3000, 360), QStringLiteral("Label1"), QStringLiteral("标    题"),
                       QRect(120, 165, 850, 300));
        auto* textPage = new QFrame(detail);
        textPage->setGeometry(Twips::rect(120, 600, 3900, 4000));
        boxes->addText(1, textPage, QStringLiteral("内容"));
        setPanes(tree, detail);
        // The root's key reads as id 0, so opening it asks for the rows with P_ID=0, the top level
        // SetUp answers with documents 1 and 2.
        root = tree->addNode(nullptr, QStringLiteral("0 ID"), QStringLiteral("所有文件"));
        connect(tree, &KeyedTreeView::nodeClick, this, &NoteTree::nodeClicked);
        // With this set, mayLeaveRecord() asks the unsaved-changes question before a click moves
        // to another document or Add inserts one.
        setAskBeforeLeavingRecord(true);
    }

    // A save the editor starts by itself (as a print that saves first).
    void saveNow() { save(SaveCause::Button); }

    std::function<void(GetData&, qint64)> localStore; // a local save before the server's, when set
    KeyedTreeView* tree;
    QTreeWidgetItem* root;
    FieldBoxes* boxes;

protected:
    // Without a shown document nothing is saved. Otherwise the plan runs the local save when set,
    // then an update whose reply gives the row id, then the post of the text filtered by that id.
    // For 通知 keyed "1 ID" under the root, the update carries stother id=1 and P_ID 0, and the
    // post's stother becomes "id=1 and qiye_id=4711"; rowText puts the new title on the node.
    std::optional<SavePlan> planSave(SaveCause) override {
        QTreeWidgetItem* node = shownRecord();
        if (!node) return std::nullopt;
        SavePlan plan(enterprise(), tree, node);
        if (localStore) plan.localSave(localStore);
        plan.update(QStringLiteral("docu"), QString(),
                    {{QStringLiteral("P_ID"), KeyedItems::keyId(node->parent())},
                     boxes->field(QStringLiteral("DOCU_NO"), 0),
                     {QStringLiteral("QIYE_ID"), App::Login.QiyeId}})
            .rowText(boxes->text(0))
            .post(QStringLiteral("docu"), QStringLiteral("qiye_id=") + RowFilter::Number(App::Login.QiyeId),
                  boxes->field(QStringLiteral("DOCU"), 1));
        return plan;
    }
    // Only Add is handled here, and only after a node was clicked. The new node has no key, so its
    // id reads as 0: its first save sends stother id=0 and takes the id the server returns (9 in
    // the first test) as its key. markModified() makes the blank document count as unsaved, so
    // leaving it asks.
    void toolClicked(const QString& key) override {
        if (key != QLatin1String("Add") || !current_) return;
        if (!mayLeaveRecord()) return;
        QTreeWidgetItem* node = tree->addNode(current_, QString(), QStringLiteral("新添文件"));
        current_->setExpanded(true);
        tree->setCurrentItem(node);
        boxes->setText(0, QStringLiteral("新添文件"));
        boxes->setText(1, QString());
        setShownRecord(node);
        toolbar()->setEnabled(QStringLiteral("Update"), true);
        markModified();
    }

private:
    // Asks before leaving an unsaved document, opens the node's level and, for any node but the
    // root, fetches its title and text. The shown record and Update change only when a detail row
    // arrived during run(), since the flag is read right after it; setModified(false) makes
    // freshly loaded text count as unchanged.
    void nodeClicked(QTreeWidgetItem* node) {
        // Not let through: the frame has made the shown document's node current again.
        if (!mayLeaveRecord()) return;
        current_ = node;
        levels->open(node);
        toolbar()->setEnabled(QStringLiteral("Add"), true);
        if (node != root) {
            const FieldsQuery detail{QStringLiteral("docu"), QStringLiteral("docu_no,docu,"),
                                     QStringLiteral("id=") + RowFilter::Number(KeyedItems::keyId(node)), {}};
            bool arrived = false;
            detail.run(this, base(), [&](GetHtml& html) {
                boxes->readCells(html, {0, 1});
                arrived = true;
            });
            if (arrived) {
                setShownRecord(node);
                toolbar()->setEnabled(QStringLiteral("Update"), true);
            }
        }
        setModified(false);
    }
    // Each row brings two cells, read in order by GetRowItem(): the id, then the title. For the
    // row {1, 通知} this adds the child keyed "1 ID" with text 通知. The result of run() goes back to
    // LevelTree.
    bool loadLevel(QTreeWidgetItem* node, qint64 id) {
        const FieldsQuery level{QStringLiteral("docu"), QStringLiteral("id,docu_no,"),
                                QStringLiteral("P_ID=") + RowFilter::Number(id), QStringLiteral("ID")};
        return level.run(this, base(), [&](GetHtml& html) {
            const QString key = html.GetRowItem() + QStringLiteral(" ID");
            tree->addNode(node, key, html.GetRowItem());
        });
    }

    LevelTree* levels;
    // The node clicked last, which Add puts a child under; null until the first click.
    QTreeWidgetItem* current_ = nullptr;
};

// An editor of one body and no records pane, that keeps its text in the local database only.
class LocalNote : public EditorFrame {
public:
    // Built with setBody() instead of setPanes(), so the window has no splitter, as the one-body
    // test checks; every change to the text marks the frame modified.
    LocalNote() : EditorFrame(nullptr) {
        setToolbar({{QStringLiteral("Save"), QStringLiteral("保存")}, {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Save"), QStringLiteral("Exit"));
        text = new QPlainTextEdit;
        setBody(text);
        connect(text, &QPlainTextEdit::textChanged, this, [this] { markModified(); });
    }
    QPlainTextEdit* text;

protected:
    // No tree and no node: the plan holds only a local save, so this editor saves with nobody
    // logged in and sends nothing. The text is copied when the plan is made, and the lambda
    // appends one XIMU row with it in JISH.
    std::optional<SavePlan> planSave(SaveCause) override {
        SavePlan plan(enterprise(), nullptr, nullptr);
        const QString note = text->toPlainText();
        plan.localSave([note](GetData& data, qint64) {
            Recordset rows = data.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE id=0"));
            rows.AddNew();
            rows.setValue(QStringLiteral("JISH"), note);
            rows.Update();
        });
        return plan;
    }
};

// A frame given its panes (or its body) before its toolbar.
class MiddleFirst : public EditorFrame {
public:
    // The order of the calls is the point: the layout test checks that the toolbar lands on top
    // whether it is set before or after the middle.
    explicit MiddleFirst(bool panes) : EditorFrame(nullptr) {
        if (panes) {
            middle = new QTreeWidget;
            setPanes(middle, new QFrame);
        } else {
            middle = new QPlainTextEdit;
            setBody(middle);
        }
        setToolbar({{QStringLiteral("Save"), QStringLiteral("保存")}, {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Save"), QStringLiteral("Exit"));
        resize(Twips::size(9600, 6915));
    }
    QWidget* middle;

protected:
    // Never saves; this frame serves only the layout test.
    std::optional<SavePlan> planSave(SaveCause) override { return std::nullopt; }
};

class EditorFrameTest : public ScriptedTest {
protected:
    // Each test opens its window under enterprise 4711. The service answers the top level with two
    // documents, empty levels under each, and one detail per document; the first detail's text
    // holds a CRLF, which the save sends as <br>.
    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=0", {{"1", "通知"}, {"2", "章程"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=1", {});
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=2", {});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=1", {{"通知", "第一行\r\n第二行"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=2", {{"章程", "条文"}});
        editor = WindowRegistry::load<NoteTree>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    void TearDown() override {
        // Held requests are released first, since a save held at the server could otherwise keep
        // StillExecuting() true; windows are unloaded only once transfers are idle, and QiyeId is
        // cleared after.
        service.releaseAll();
        while (HttpTransfer::shared().StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
        }
        WindowRegistry::unloadAll();
        App::Login.QiyeId = 0;
        ScriptedTest::TearDown();
    }

    // Scrolls first so the item's rect lies in the viewport, then clicks there, so the move passes
    // through the tree's own signal and the frame's leave check as a user's click would.
    void clickNode(QTreeWidgetItem* node) {
        editor->tree->scrollToItem(node);
        QTest::mouseClick(editor->tree->viewport(), Qt::LeftButton, {}, editor->tree->visualItemRect(node).center());
    }
    // Clicks the widget that shows the tool key's action, so the frame sees a real button press.
    void clickTool(const char* key) {
        QTest::mouseClick(editor->toolbar()->widgetForAction(editor->toolbar()->button(key)), Qt::LeftButton);
    }
    // Box 0 was built by addLine(), which the cast takes to be a QLineEdit.
    QLineEdit* title() const { return static_cast<QLineEdit*>(editor->boxes->box(0)); }
    // Selects the whole title and types over it with key events, so the frame sees user edits and
    // marks itself modified.
    void retitle(const QString& text) {
        title()->setFocus();
        title()->selectAll();
        typeText(title(), text);
    }
    // Requests to UpdatePage of one method: GET is a save's update, POST its text.
    QList<StandInService::Request> of(const QString& method) const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(UpdatePage))
            if (r.method == method) out.append(r);
        return out;
    }
    QString status() const { return editor->statusBar()->currentMessage(); }
    // Pumps events until no transfer is running, so replies and the save steps that follow them
    // are handled before the checks.
    void waitForPosts() {
        while (HttpTransfer::shared().StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
        }
    }
    // The next post waits at the server until `act` has run (while the save waits for it); then
    // it goes through, or fails when `drop`.
    void whileAPostWaits(const std::function<void()>& act, bool drop = false) {
        // Holds the next POST at the server; once it is held, the callback runs act() while the
        // save still waits on it, then releases it, failing it when drop is set.
        service.hold(UpdatePage, QStringLiteral("POST"));
        service.whenHeld(UpdatePage, [this, act, drop] {
            act();
            service.release(UpdatePage, drop);
        });
    }
    // A fresh window, its first level loaded and the first document shown.
    void reopen() {
        // Unloads first so the new window opens under the login the test has set; clicking the
        // root, then its first child, loads the top level and shows document 1.
        WindowRegistry::unloadAll();
        DialogScript::reset();
        service.clearRequests();
        editor = WindowRegistry::load<NoteTree>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        clickNode(editor->root);
        clickNode(editor->root->child(0));
    }
    static void settle() {
        // Events first, then deferred deletes, so a window closed during them is deleted and any
        // QPointer to it reads null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    StandInService service;
    ProgramFolder folder;
    // Set in SetUp and by reopen(); the window belongs to WindowRegistry, which unloads it in
    // TearDown.
    NoteTree* editor = nullptr;
};
} // namespace

// Walks one document through load, edit and save, then adds a child and saves that, checking each
// request the service receives.
TEST_F(EditorFrameTest, ATreeEditorWithoutTabsFillsLevelByLevelAndSavesThroughTheRunner) {
    EXPECT_EQ(editor->findChild<QWidget*>("TabStrip1"), nullptr);
    EXPECT_TRUE(service.requests().isEmpty()); // nothing asked before the first click
    clickNode(editor->root);
    ASSERT_EQ(editor->root->childCount(), 2);
    QTreeWidgetItem* notice = editor->root->child(0);
    EXPECT_EQ(KeyedItems::key(notice), "1 ID");
    EXPECT_EQ(notice->text(0), "通知");
    clickNode(editor->root); // the level is there: not asked again
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);

    clickNode(notice);
    EXPECT_EQ(title()->text(), "通知");
    EXPECT_EQ(editor->boxes->text(1), "第一行\r\n第二行");
    EXPECT_FALSE(editor->isModified());
    retitle("通知（新）");
    EXPECT_TRUE(editor->isModified());
    // The update's reply is the row id 1, which the post's filter then uses.
    service.replyTable(UpdatePage, {{"1"}});
    clickTool("Update");
    waitForPosts();
    EXPECT_EQ(status(), "保存成功！！！");
    EXPECT_FALSE(editor->isModified());
    auto ups = of("GET");
    ASSERT_EQ(ups.size(), 1);
    // The update names its table and filter first, then the fields in the order planSave gives
    // them; P_ID is 0 because the document's parent is the root.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "P_ID", "DOCU_NO", "QIYE_ID"}));
    EXPECT_EQ(ups[0].value("stother"), "id=1");
    EXPECT_EQ(ups[0].value("P_ID"), "0");
    EXPECT_EQ(ups[0].value("DOCU_NO"), "通知（新）");
    auto ps = of("POST");
    ASSERT_EQ(ps.size(), 1);
    // The CRLF in the loaded text reaches the server as <br>.
    EXPECT_EQ(ps[0].form, StandInService::Params({{"stable", "docu"}, {"stother", "id=1 and qiye_id=4711"},
                                                  {"DOCU", "第一行<br>第二行"}}));
    EXPECT_EQ(notice->text(0), "通知（新）");

    // A new document under the one clicked: inserted, then known by the id the server gave.
    clickTool("Add");
    ASSERT_EQ(notice->childCount(), 1);
    QTreeWidgetItem* added = notice->child(0);
    EXPECT_EQ(editor->tree->currentItem(), added);
    service.replyTable(UpdatePage, {{"9"}});
    clickTool("Update");
    waitForPosts();
    ups = of("GET");
    ASSERT_EQ(ups.size(), 2);
    // The added node has no key yet, so its update targets id=0, with P_ID 1 from the document it
    // was added under; the reply's 9 then filters the post and becomes the node's key.
    EXPECT_EQ(ups[1].value("stother"), "id=0");
    EXPECT_EQ(ups[1].value("P_ID"), "1");
    EXPECT_EQ(of("POST").last().formValue("stother"), "id=9 and qiye_id=4711");
    EXPECT_EQ(KeyedItems::key(added), "9 ID");
    EXPECT_EQ(editor->tree->findKey("9 ID"), added);
}

// Each case starts on 通知 with a fresh edit and clicks 章程; the answer decides whether the save
// runs, whether the move happens and whether the edits stay.
TEST_F(EditorFrameTest, MovingToAnotherDocumentWithUnsavedEditsAsksOnce) {
    struct Case {
        const char* name;
        int answer;
        bool updateAnswers;
        bool moves;
        int updates;
    };
    const QList<Case> cases = {
        {"cancel stays", Dialogs::Cancel, true, false, 0},
        {"no drops the edits", Dialogs::No, true, true, 0},
        {"yes saves, then moves", Dialogs::Yes, true, true, 1},
        {"yes with a failed save stays", Dialogs::Yes, false, false, 1},
    };
    clickNode(editor->root);
    QTreeWidgetItem* notice = editor->root->child(0);
    QTreeWidgetItem* rules = editor->root->child(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript::reset();
        service.clearRequests();
        // Each case ends unmodified, so this click asks nothing.
        clickNode(notice);
        retitle("改过");
        if (c.updateAnswers) service.replyTable(UpdatePage, {{"1"}});
        else service.refuse(UpdatePage);
        DialogScript::expect(c.answer);
        clickNode(rules);
        waitForPosts();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        EXPECT_EQ(of("GET").size(), c.updates);
        // A refused move leaves the tree on 通知, made current again by the frame.
        EXPECT_EQ(editor->tree->currentItem(), c.moves ? rules : notice);
        EXPECT_EQ(title()->text(), c.moves ? "章程" : "改过");
        EXPECT_EQ(editor->isModified(), !c.moves);
        if (c.updates) {
            EXPECT_EQ(of("GET")[0].value("DOCU_NO"), "改过");
        }
        // After a case that stays, No here moves to 章程 and drops the edits, so the next case
        // starts clean.
        if (!c.moves) {
            // Still the same document, still unsaved: leaving asks again.
            DialogScript::reset();
            DialogScript::expect(Dialogs::No);
            clickNode(rules);
            EXPECT_EQ(DialogScript::shownTexts().size(), 1);
        }
        service.replyTable(UpdatePage, {{"1"}});
    }
}

// Each way out of a failed save must leave the frame modified and not saving; a save right after,
// with the login and the update reply restored, then succeeds.
TEST_F(EditorFrameTest, EveryWayOutOfASaveLetsTheNextSaveRun) {
    enum class Way { UpdateRefused, ReplyWithoutId, PostRefused, UnsendableText, NobodyLoggedIn };
    struct Case {
        const char* name;
        Way way;
    };
    const QList<Case> cases = {
        {"the update refused", Way::UpdateRefused},
        {"a reply without an id", Way::ReplyWithoutId},
        {"the post refused", Way::PostRefused},
        {"a text GBK cannot carry", Way::UnsendableText},
        {"nobody logged in", Way::NobodyLoggedIn},
    };
    clickNode(editor->root);
    clickNode(editor->root->child(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript::reset();
        service.clearRequests();
        title()->setText(QStringLiteral("通知二"));
        switch (c.way) {
        case Way::UpdateRefused:
            service.refuse(UpdatePage);
            break;
        case Way::ReplyWithoutId:
            // An update reply of 0 counts as no row id, and the save fails.
            service.replyTable(UpdatePage, {{"0"}});
            break;
        case Way::PostRefused:
            service.replyTable(UpdatePage, {{"1"}});
            // The update answers but the text post is refused, so the failure comes in the second
            // step.
            service.refuse(UpdatePage, "POST");
            break;
        case Way::UnsendableText:
            service.replyTable(UpdatePage, {{"1"}});
            // A character GBK has no bytes for, as the case name says; the save shows one dialog,
            // answered Ok.
            title()->setText(QStringLiteral("通知\U0001F4E2"));
            DialogScript::expect(Dialogs::Ok);
            break;
        case Way::NobodyLoggedIn:
            service.replyTable(UpdatePage, {{"1"}});
            // With no enterprise logged in the save stops at a dialog, answered Ok.
            App::Login.QiyeId = 0;
            DialogScript::expect(Dialogs::Ok);
            break;
        }
        clickTool("Update");
        waitForPosts();
        EXPECT_EQ(status(), "保存失败！！！");
        EXPECT_TRUE(editor->isModified());
        // isSaving() false shows the failed save released the frame's saving state.
        EXPECT_FALSE(editor->isSaving());

        App::Login.QiyeId = 4711;
        service.replyTable(UpdatePage, {{"1"}});
        title()->setText(QStringLiteral("通知"));
        clickTool("Update");
        waitForPosts();
        EXPECT_EQ(status(), "保存成功！！！");
        EXPECT_FALSE(editor->isModified());
        EXPECT_EQ(of("GET").last().value("DOCU_NO"), "通知");
    }
}

// A window saves only under the login it was opened for. After another enterprise logged in, or
// a refused login left nobody logged in,
// 保存 and Yes to the closing question send and store nothing and say why; the window stays open
// with its edits. Once the window's own login holds again, the save goes through.
TEST_F(EditorFrameTest, ASaveIsMadeOnlyUnderTheLoginTheWindowWasOpenedFor) {
    const QString changed = QStringLiteral("登录已经改变！请关闭本窗口后重新打开！");
    const QString nobody = QStringLiteral("尚未登录！请登录后再保存！");
    enum class Way { Save, CloseYes };
    struct Case {
        const char* name;
        qint64 qiyeId, localQiyeId;
        Way way;
        QString told;
    };
    // The window was opened with QiyeId 4711 and LocalQiyeId 0.
    const QList<Case> cases = {
        {"another enterprise on the server, 保存", 4712, 0, Way::Save, changed},
        {"nobody after a refused login, 保存", 0, 0, Way::Save, nobody},
        {"another enterprise, Yes on closing", 4712, 0, Way::CloseYes, changed},
        {"nobody, Yes on closing", 0, 0, Way::CloseYes, nobody},
    };
    clickNode(editor->root);
    clickNode(editor->root->child(0));
    // Watches whether the window is deleted: a close that went through would null it.
    const QPointer<NoteTree> alive(editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript::reset();
        service.clearRequests();
        service.replyTable(UpdatePage, {{"1"}});
        retitle("通知二");
        App::Login.QiyeId = c.qiyeId;
        // LocalQiyeId stays 0 in every case, as at opening, so only QiyeId differs from the
        // window's login.
        App::Login.LocalQiyeId = c.localQiyeId;
        if (c.way == Way::CloseYes) {
            DialogScript::expect(Dialogs::Yes);
            DialogScript::expect(Dialogs::Ok);
            // Yes to the closing question starts a save, which the login check ends with a dialog;
            // close() returns false and the window stays.
            EXPECT_FALSE(editor->close());
        } else {
            DialogScript::expect(Dialogs::Ok);
            clickTool("Update");
        }
        waitForPosts();
        // On closing, the unsaved question comes first and then the login reason; a 保存 shows the
        // reason alone.
        const QStringList shown = c.way == Way::CloseYes ? QStringList{QStringLiteral("数据尚未保存，是否保存"), c.told} : QStringList{c.told};
        EXPECT_EQ(DialogScript::shownTexts(), shown);
        ASSERT_EQ(DialogScript::shown().size(), shown.size());
        EXPECT_EQ(DialogScript::shown().last().buttons(), Dialogs::OkOnly);
        // No request at all: the login check comes before anything is sent.
        EXPECT_TRUE(service.requests().isEmpty());
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(status(), "保存失败！！！");
        EXPECT_TRUE(editor->isModified());
        EXPECT_EQ(title()->text(), "通知二");

        // The window's own login again: the same edits are saved.
        App::Login.QiyeId = 4711;
        App::Login.LocalQiyeId = 0;
        DialogScript::reset();
        clickTool("Update");
        waitForPosts();
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        EXPECT_EQ(status(), "保存成功！！！");
        EXPECT_FALSE(editor->isModified());
        ASSERT_EQ(of("GET").size(), 1);
        EXPECT_EQ(of("GET")[0].value("DOCU_NO"), "通知二");
        EXPECT_EQ(of("GET")[0].value("QIYE_ID"), "4711");
    }

    // 4711, which had no local login row when the window opened, logs in again and its login now
    // has one (written for it since, or found by the login): still the window's enterprise.
    DialogScript::reset();
    service.clearRequests();
    service.replyTable(UpdatePage, {{"1"}});
    retitle("通知三");
    App::Login.QiyeId = 4711;
    App::Login.LocalQiyeId = 9;
    clickTool("Update");
    waitForPosts();
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty()) << DialogScript::shownTexts().join('|').toStdString();
    EXPECT_EQ(status(), "保存成功！！！");
    ASSERT_EQ(of("GET").size(), 1);
    EXPECT_EQ(of("GET")[0].value("QIYE_ID"), "4711");
}

// A window opened while nobody is logged in sends nothing, and its 保存 says why.
TEST_F(EditorFrameTest, AWindowOpenedWhileNobodyIsLoggedInSaysSoAndSendsNothing) {
    // Set before reopen(), so the window is opened under nobody rather than 4711.
    App::Login.QiyeId = 0;
    reopen();
    service.replyTable(UpdatePage, {{"1"}});
    retitle("通知二");
    DialogScript::expect(Dialogs::Ok);
    clickTool("Update");
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({"尚未登录！请登录后再保存！"}));
    EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
    EXPECT_EQ(status(), "保存失败！！！");
    EXPECT_TRUE(editor->isModified());
    DialogScript::expect(Dialogs::No);
    // No drops the edits, so the close goes through.
    EXPECT_TRUE(editor->close());
}

TEST_F(EditorFrameTest, ALocalSaveThatFailsEndsTheSaveBeforeTheServerIsAsked) {
    clickNode(editor->root);
    clickNode(editor->root->child(0));
    // A local save keyed by the shown document's id; it runs before the update, so its failure
    // ends the save before any request.
    editor->localStore = [](GetData& data, qint64 id) {
        Recordset rows = data.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE R_ID=?"), {id});
        rows.AddNew();
        rows.setValue(QStringLiteral("R_ID"), id);
        rows.Update();
    };
    service.replyTable(UpdatePage, {{"1"}});
    retitle("本地");
    // The table is away only for this click: the local step fails inside it, before any request,
    // and the name is restored for the retry.
    GetData().DBExec(QStringLiteral("ALTER TABLE XIMU RENAME TO AWAY"));
    clickTool("Update");
    GetData().DBExec(QStringLiteral("ALTER TABLE AWAY RENAME TO XIMU"));
    // The database's reason follows the failure text.
    EXPECT_EQ(status(), "保存失败！！！ SQL语句有误，或其中的表、字段不存在");
    EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
    EXPECT_TRUE(editor->isModified());

    clickTool("Update");
    waitForPosts();
    EXPECT_EQ(status(), "保存成功！！！");
    EXPECT_EQ(of("GET").size(), 1);
    // One row: the failed attempt wrote nothing, and the retry wrote one.
    EXPECT_EQ(GetData().GetXIMU(QStringLiteral("SELECT R_ID FROM XIMU")).RecordCount(), 1);
}

TEST_F(EditorFrameTest, AnEditorOfOneBodySavesLocallyWithNobodyLoggedIn) {
    App::Login.QiyeId = 0;
    auto* note = WindowRegistry::load<LocalNote>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    EXPECT_NE(note->findChild<QStatusBar*>("StatusBar1"), nullptr);
    // setBody() builds no splitter, unlike setPanes().
    EXPECT_EQ(note->findChild<QWidget*>("Splitter"), nullptr);
    note->text->setFocus();
    typeText(note->text, "备忘");
    QTest::mouseClick(note->toolbar()->widgetForAction(note->toolbar()->button("Save")), Qt::LeftButton);
    EXPECT_EQ(note->statusBar()->currentMessage(), "保存成功！！！");
    EXPECT_TRUE(service.requests().isEmpty());
    Recordset rows = GetData().GetXIMU(QStringLiteral("SELECT JISH FROM XIMU"));
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("JISH")).toString(), "备忘");
    QPointer<QWidget> alive(note);
    EXPECT_TRUE(note->close()); // saved: no question
    // A window from the registry is deleted later on close; delivering deferred deletes makes the
    // pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(EditorFrameTest, AWindowShownAgainAfterItsCloseAsksAgain) {
    NoteTree kept; // not deleted by its close
    kept.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DialogScript::reset();
        static_cast<QLineEdit*>(kept.boxes->box(0))->setText(QStringLiteral("草稿%1").arg(round));
        DialogScript::expect(Dialogs::No);
        // No drops the edits and lets the close through.
        EXPECT_TRUE(kept.close());
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        // Closing it again while it is closed asks nothing.
        EXPECT_TRUE(kept.close());
        EXPECT_EQ(DialogScript::shownTexts().size(), 1);
        // Shown again, the next round's edit must bring the question back.
        kept.show();
    }
}

// A close asked while a save's post is held must not close the window at once; once the save ends,
// a success lets the close through and a failure asks the closing question.
TEST_F(EditorFrameTest, ACloseAskedWhileAnySaveWaitsIsHandledWhenThatSaveEnds) {
    enum class Start { MoveQuestion, Editor };
    struct Case {
        const char* name;
        Start start;
        bool postFails;
        int answer; // to the closing question, asked when the save failed; 0 when none comes
        bool closes;
    };
    const QList<Case> cases = {
        {"the save of the move question", Start::MoveQuestion, false, 0, true},
        {"a save the editor starts", Start::Editor, false, 0, true},
        {"the save of the move question fails, cancel", Start::MoveQuestion, true, Dialogs::Cancel, false},
        {"a save the editor starts fails, no", Start::Editor, true, Dialogs::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        QTreeWidgetItem* rules = editor->root->child(1);
        retitle("改过");
        service.replyTable(UpdatePage, {{"1"}});
        QPointer<NoteTree> alive(editor);
        bool stayedDuringTheSave = false;
        // The close comes from inside the held post, while the save waits, and the flag records
        // that the window was still there and shown.
        whileAPostWaits(
            [&] {
                editor->close();
                stayedDuringTheSave = alive && editor->isVisible();
            },
            c.postFails);
        // Answers in the order asked: Yes to the move question, then the answer to the closing
        // question when the save fails.
        if (c.start == Start::MoveQuestion) DialogScript::expect(Dialogs::Yes);
        if (c.answer) DialogScript::expect(c.answer);
        if (c.start == Start::MoveQuestion) clickNode(rules);
        else editor->saveNow();
        waitForPosts();
        settle();

        EXPECT_TRUE(stayedDuringTheSave);
        EXPECT_EQ(alive.isNull(), c.closes);
        QStringList asked;
        // Expected questions: the move question when that started the save, and the closing
        // question only when the save failed.
        if (c.start == Start::MoveQuestion) asked << UnsavedChangesPrompt::Text;
        if (c.answer) asked << UnsavedChangesPrompt::Text;
        EXPECT_EQ(DialogScript::shownTexts(), asked);
        EXPECT_EQ(of("GET").size(), 1);
        if (alive) {
            // The close was answered: a later 保存 saves and leaves the window open.
            EXPECT_EQ(editor->tree->currentItem(), editor->root->child(0));
            service.replyTable(UpdatePage, {{"1"}});
            clickTool("Update");
            waitForPosts();
            settle();
            ASSERT_TRUE(alive);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(status(), "保存成功！！！");
            // No new question: the cancelled close is not asked again after this save.
            EXPECT_EQ(DialogScript::shownTexts(), asked);
        }
    }
}

// Exit asks, Yes saves, and an edit made while the post is held makes the question come again
// after that save.
TEST_F(EditorFrameTest, YesToTheClosingQuestionAsksAgainWhenEditsCameWhileItsSaveWaited) {
    struct Case {
        const char* name;
        int second; // the answer to the question asked again
        bool closes;
        int updates;
    };
    const QList<Case> cases = {
        {"no drops the later edits", Dialogs::No, true, 1},
        {"cancel keeps the window", Dialogs::Cancel, false, 1},
        {"yes saves them too", Dialogs::Yes, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        retitle("改过");
        service.replyTable(UpdatePage, {{"1"}});
        QPointer<NoteTree> alive(editor);
        // The second edit lands while the first save's post is held, after its update already
        // carried 改过.
        whileAPostWaits([&] { retitle("又改"); });
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(c.second);
        clickTool("Exit");
        waitForPosts();
        settle();

        EXPECT_EQ(DialogScript::shownTexts(), QStringList({UnsavedChangesPrompt::Text, UnsavedChangesPrompt::Text}));
        EXPECT_EQ(alive.isNull(), c.closes);
        const auto ups = of("GET");
        ASSERT_EQ(ups.size(), c.updates);
        // The first update carries the edit made before Exit in every case.
        EXPECT_EQ(ups[0].value("DOCU_NO"), "改过");
        if (c.updates == 2) {
            EXPECT_EQ(ups[1].value("DOCU_NO"), "又改");
        }
        if (alive) {
            // Cancel leaves the later edit in the box, still unsaved.
            EXPECT_TRUE(editor->isModified());
            EXPECT_EQ(title()->text(), "又改");
        }
    }
}

TEST_F(EditorFrameTest, NoMoveIsLetThroughWhileASaveWaits) {
    reopen();
    QTreeWidgetItem* notice = editor->root->child(0);
    QTreeWidgetItem* rules = editor->root->child(1);
    retitle("改过");
    service.replyTable(UpdatePage, {{"1"}});
    const qsizetype details = service.requestsTo(FieldsPage).size();
    QList<QTreeWidgetItem*> currentDuring;
    whileAPostWaits([&] {
        retitle("又改"); // unsaved again: a question would come if one were asked
        // A click and then a key press both try to move while the post is held.
        clickNode(rules);
        currentDuring.append(editor->tree->currentItem());
        editor->tree->setFocus();
        QTest::keyClick(editor->tree, Qt::Key_Down);
        currentDuring.append(editor->tree->currentItem());
    });
    clickTool("Update");
    waitForPosts();

    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    // Neither move took: 通知 stayed current both times, no question came and no detail was fetched.
    EXPECT_EQ(currentDuring, QList<QTreeWidgetItem*>({notice, notice}));
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), details);
    EXPECT_EQ(status(), "保存成功！！！");
    // The save succeeded, but the edit made during it is kept and still unsaved.
    EXPECT_EQ(title()->text(), "又改");
    EXPECT_TRUE(editor->isModified());

    // Afterwards a move asks as before. Cancel to a move by the keyboard keeps the document,
    // asked once.
    DialogScript::expect(Dialogs::Cancel);
    editor->tree->setFocus();
    // A key move goes through the same leave check as a click.
    QTest::keyClick(editor->tree, Qt::Key_Down);
    EXPECT_EQ(editor->tree->currentItem(), notice);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList({UnsavedChangesPrompt::Text}));
    // No drops the edits, so the click moves and loads the detail of 章程.
    DialogScript::expect(Dialogs::No);
    clickNode(rules);
    EXPECT_EQ(editor->tree->currentItem(), rules);
    EXPECT_EQ(title()->text(), "章程");
}

TEST_F(EditorFrameTest, TheToolbarGoesOnTopWhicheverIsGivenFirst) {
    for (const bool panes : {true, false}) {
        SCOPED_TRACE(panes ? "panes, then the toolbar" : "a body, then the toolbar");
        MiddleFirst w(panes);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect bar = w.toolbar()->geometry();
        EXPECT_EQ(bar.top(), 0);
        EXPECT_GT(bar.height(), 0);
        // With panes the middle is the SplitterLayout that setPanes() puts in; with a body it is
        // the body widget itself.
        const QWidget* middle = panes ? static_cast<QWidget*>(w.findChild<SplitterLayout*>()) : w.middle;
        ASSERT_NE(middle, nullptr);
        // The middle lies strictly between the toolbar and the status bar, and the status bar sits
        // flush with the bottom edge.
        EXPECT_GT(middle->geometry().top(), bar.bottom());
        EXPECT_LT(middle->geometry().bottom(), w.statusBar()->geometry().top());
        EXPECT_EQ(w.statusBar()->geometry().bottom(), w.height() - 1);
    }
}

TEST(LevelTree, ANodeIsAskedWhileItHasNoChildrenAndANodeWithoutKeyNever) {
    KeyedTreeView tree;
    QList<qint64> asked;
    // Records each id asked and adds a child only under id 0.
    LevelTree levels(&tree, [&](QTreeWidgetItem* node, qint64 id) {
        asked.append(id);
        if (id == 0) tree.addNode(node, QStringLiteral("1 ID"), QStringLiteral("通知"));
        return true;
    });
    QTreeWidgetItem* root = tree.addNode(nullptr, QStringLiteral("0 ID"), QStringLiteral("所有文件"));
    EXPECT_TRUE(levels.open(root));
    EXPECT_TRUE(root->isExpanded());
    // The root has a child now, so it is not asked again and open() still returns true.
    EXPECT_TRUE(levels.open(root));
    QTreeWidgetItem* notice = root->child(0);
    // Document 1 is asked, gets no children, and open() returns false though the loader returned
    // true; with still no children, the next open asks again.
    EXPECT_FALSE(levels.open(notice));
    EXPECT_FALSE(levels.open(notice));
    // Not saved yet: its id would read as 0 and bring the top level under it.
    QTreeWidgetItem* unsaved = tree.addNode(notice, QString(), QStringLiteral("新添文件"));
    EXPECT_FALSE(levels.open(unsaved));
    EXPECT_EQ(unsaved->childCount(), 0);
    // 0 for the root, then 1 twice for the childless document; the root is never asked again and
    // the keyless node never at all.
    EXPECT_EQ(asked, QList<qint64>({0, 1, 1}));
}
