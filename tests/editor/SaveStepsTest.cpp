// Plans of other shapes than one record's update, posts and local copy: an order whose header
// is saved before its lines (the lines name the header's new id), an offline editor that saves
// locally and then uploads (the server's id kept in the local row), and a tree whose posts are
// deleted. Each is a small editor built from the frame alone, against the stand-in service and
// a real local database.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "core/net/RowFilter.h"
#include "editor/EditorFrame.h"
#include "editor/FieldBoxes.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedListView.h"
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
#include <QVBoxLayout>

namespace {
// The page every update and follow-up post goes to; `of` splits the requests to it by method, so
// GET requests are the record updates and POST requests the posts such as the offline list's
// introduction.
const QString UpdatePage = QStringLiteral("/link/update.asp");
// PostTree's 删除 plan sends its removal here; the delete test reads the requests to this page apart
// from the updates.
const QString DeletePage = QStringLiteral("/link/delete.asp");
// The question a modified window asks when it closes; the local-error test expects it first when
// the close starts the save, and last when 保存's error closes the window.
const QString Question = QStringLiteral("数据尚未保存，是否保存");

// Clicks the toolbar widget of the action keyed `key`, as a user would, so the frame's own routing
// runs: the save key starts planSave, and other keys reach toolClicked.
void clickTool(EditorFrame* w, const char* key) {
    QTest::mouseClick(w->toolbar()->widgetForAction(w->toolbar()->button(key)), Qt::LeftButton);
}

// Alternates up to 20 ms of event processing with a 10 ms wait on the shared transfer, and returns
// only once StillExecuting reports nothing running, so posts sent after an update have been
// answered before the test reads them.
void waitForPosts() {
    while (HttpTransfer::shared().StillExecuting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
    }
}

// Runs pending events and then deferred deletions, so a window closed through deleteLater is
// actually destroyed and a QPointer to it reads null.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Keeps every text the status bar shows, in order.
void keepStatusTrail(QStatusBar* bar, QStringList& trail) {
    // The lambda holds `trail` by reference, so the list must outlive the connection; empty texts
    // from cleared messages are skipped, so the trail keeps only the statuses actually shown, for
    // example {"本地保存成功！！！", "网络保存成功！！！"}.
    QObject::connect(bar, &QStatusBar::messageChanged, bar, [&trail](const QString& text) {
        if (!text.isEmpty()) trail.append(text);
    });
}

// An order: its number above its lines (product and quantity). A save sends the header, then
// each line with the header's id, then keeps a local copy of both; a local database error is
// answered as the order windows answer it, and the window then closes.
class OrderSheet : public EditorFrame {
public:
    // The order number box sits above a two-column list of lines; Save is named as the save key
    // and Exit as the exit key, and the two status texts replace the default success and failure
    // messages for this window.
    OrderSheet() : EditorFrame(nullptr) {
        setObjectName(QStringLiteral("OrderSheet"));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        number = new QLineEdit(body);
        number->setObjectName(QStringLiteral("txtFields(1)"));
        lines = new KeyedListView(body);
        lines->setObjectName(QStringLiteral("ListView1"));
        lines->setColumns({QStringLiteral("商品"), QStringLiteral("数量")});
        column->addWidget(number);
        column->addWidget(lines);
        setToolbar({{QStringLiteral("Save"), QStringLiteral("保存")}, {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Save"), QStringLiteral("Exit"));
        setBody(body);
        setStatusTexts(QStringLiteral("订单保存成功！！！"), QStringLiteral("订单保存失败！！！"));
        // Typing a number marks the window modified; that is what makes closing ask Question in
        // the local-error test.
        connect(number, &QLineEdit::textChanged, this, [this] { markModified(); });
    }
    // Lines are added in code and not through an edited box, so the window is marked modified
    // here; the item gets an empty key, so its first save is sent with "id=0".
    void addLine(const QString& product, const QString& quantity) {
        lines->addItem(QString(), {product, quantity});
        markModified();
    }

    QLineEdit* number;
    KeyedListView* lines;
    qint64 orderId = 0; // the order's server id, 0 until the service took the header

protected:
    // Rebuilds the plan on every save from the current number and lines: the header's update, one
    // update per line, then the header's local store and each line's. Records are named "header",
    // "line0", "line1" and so on, and a line's condition and GOHU_ID name the header, so they
    // carry the id the header got earlier in the same save. With a header reply of 900, each line
    // is sent with stother "id=0 and gohu_id=900" and GOHU_ID=900.
    std::optional<SavePlan> planSave(SaveCause) override {
        SavePlan plan(enterprise(), nullptr, nullptr);
        const QString orderNumber = number->text();
        // The header is keyed by orderId rather than by a list item, so it is sent with "id=0"
        // until onReplyId stores the reply's id, and with "id=900" on later saves. The header's
        // update passes no number after its fields, and the test sees no structn in its request.
        plan.record(QStringLiteral("header"), orderId)
            .update(QStringLiteral("gohu"), QString(), {{QStringLiteral("GOHU_NO"), orderNumber}})
            .onReplyId([this](qint64 id) { orderId = id; });
        for (int i = 0; i < lines->count(); ++i) {
            QTreeWidgetItem* line = lines->itemAt(i);
            // Each line record is tied to its list item, so the reply's id becomes the item's key
            // ("901 ID") and a later save sends "id=901 and gohu_id=900". The trailing 17 is sent
            // as structn.
            plan.record(QStringLiteral("line%1").arg(i), lines, line)
                .update(QStringLiteral("goku"), SavePlan::Condition(QStringLiteral("gohu_id="), QStringLiteral("header")),
                        {SavePlan::idField(QStringLiteral("GOHU_ID"), QStringLiteral("header")),
                         {QStringLiteral("XIMU"), line->text(0)},
                         {QStringLiteral("SHLI"), line->text(1)}},
                        17);
        }
        // The local steps are added after every update, and the test shows them skipped when a
        // line is refused: LINE keeps its two rows.
        plan.record(QStringLiteral("header"))
            .localStore(
                [orderNumber](GetData& data, SavePlan::Ids& ids) -> std::optional<qint64> {
                    // The local head is found by the header's server id; if no row has it, a new
                    // row is added with R_ID set to that id, so a second save rewrites the same
                    // single row (HEAD holds only "D-2" afterwards).
                    Recordset head = data.GetGOHU(QStringLiteral("SELECT * FROM HEAD WHERE R_ID=?"),
                                                  {ids.value(QStringLiteral("header"))});
                    if (head.RecordCount() <= 0) {
                        head.AddNew();
                        head.setValue(QStringLiteral("R_ID"), ids.value(QStringLiteral("header")));
                    }
                    head.setValue(QStringLiteral("GOHU_NO"), orderNumber);
                    head.Update();
                    // The local autoincrement id is stored under "localHeader" so each line's
                    // store can write it to HEAD_ID, which makes the header's store have to run
                    // before the lines' stores. This store returns no id, and the lines' keys stay
                    // the server's ids.
                    ids.set(QStringLiteral("localHeader"), head.value(QStringLiteral("id")).toLongLong());
                    return std::nullopt;
                },
                SavePlan::LocalFailure::HandedBack);
        for (int i = 0; i < lines->count(); ++i) {
            const QString product = lines->itemAt(i)->text(0);
            const QString quantity = lines->itemAt(i)->text(1);
            plan.record(QStringLiteral("line%1").arg(i))
                .localStore(
                    [product, quantity](GetData& data, SavePlan::Ids& ids) -> std::optional<qint64> {
                        // A line's local row is looked up by the header's server id and its
                        // product, so saving the same products again rewrites the existing rows
                        // rather than adding new ones (LINE stays at 2 rows).
                        Recordset line = data.GetGOKU(QStringLiteral("SELECT * FROM LINE WHERE R_ID=? AND XIMU=?"),
                                                      {ids.value(QStringLiteral("header")), product});
                        if (line.RecordCount() <= 0) line.AddNew();
                        line.setValue(QStringLiteral("R_ID"), ids.value(QStringLiteral("header")));
                        line.setValue(QStringLiteral("HEAD_ID"), ids.value(QStringLiteral("localHeader")));
                        line.setValue(QStringLiteral("XIMU"), product);
                        line.setValue(QStringLiteral("SHLI"), quantity);
                        line.Update();
                        return std::nullopt;
                    },
                    SavePlan::LocalFailure::HandedBack);
        }
        return plan;
    }
    // Shows two OK-only boxes, the fixed message first and then "number: text" from the error, and
    // returns Close; the test expects the window to be gone whether the save came from 保存 or from
    // the closing question's Yes.
    AfterError localDatabaseFailed(const DbError& error) override {
        Dialogs::MsgBox(QStringLiteral("网络锁定失败，操作无效"), Dialogs::OkOnly);
        Dialogs::MsgBox(QString::number(error.number()) + QStringLiteral(": ") + error.text(), Dialogs::OkOnly);
        return AfterError::Close;
    }
};

// The enterprise's local products beside a name and an introduction. A save stores the shown
// product locally (a new one gets the local row's id as its key), and while online sends it on
// to the server: the update names the server's id the local row holds (0 before the first
// upload), the reply's id goes into that row, and the introduction follows by a post.
class OfflineList : public EditorFrame {
public:
    OfflineList() : EditorFrame(nullptr) {
        setObjectName(QStringLiteral("OfflineList"));
        setToolbar({{QStringLiteral("Add"), QStringLiteral("增加")},
                    {QStringLiteral("Save"), QStringLiteral("保存")},
                    {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Save"), QStringLiteral("Exit"));
        list = new KeyedListView;
        list->setObjectName(QStringLiteral("ListView1"));
        list->setColumns({QStringLiteral("商品名称")});
        auto* detail = new QFrame;
        detail->setObjectName(QStringLiteral("Picture1"));
        boxes = new FieldBoxes(2, this);
        watch(boxes);
        boxes->addLine(0, detail, QRect(1000, 120, 3000, 360), QStringLiteral("Label1"), QStringLiteral("名    称"),
                       QRect(120, 165, 850, 300));
        auto* page = new QFrame(detail);
        page->setGeometry(Twips::rect(120, 600, 3900, 3000));
        boxes->addText(1, page, QStringLiteral("介绍"));
        setPanes(list, detail);
    }
    // Decides whether planSave adds the server steps after the local store; the last case clears
    // it to check a save that only stores locally.
    bool online = true;
    KeyedListView* list;
    FieldBoxes* boxes;

protected:
    // Only 增加 is handled here, and other keys return at once. It appends an unkeyed item named
    // 新添商品, fills the name box with that text, empties the introduction, and makes the item the
    // shown record so that the next planSave saves it.
    void toolClicked(const QString& key) override {
        if (key != QLatin1String("Add")) return;
        QTreeWidgetItem* item = list->addItem(QString(), {QStringLiteral("新添商品")});
        list->setCurrentItem(item);
        boxes->setText(0, QStringLiteral("新添商品"));
        boxes->setText(1, QString());
        setShownRecord(item);
    }
    // Without a shown record there is no plan and nothing is saved. The plan is tied to the item,
    // and the name and introduction are copied out of the boxes now, so the lambdas below keep
    // these values even if the boxes change later.
    std::optional<SavePlan> planSave(SaveCause) override {
        QTreeWidgetItem* item = shownRecord();
        if (!item) return std::nullopt;
        const QString name = boxes->text(0);
        const QString intro = boxes->text(1);
        SavePlan plan(enterprise(), list, item);
        // The first status pair reports the local store and the second, set only when online,
        // reports the upload, which is why the trail reads 本地保存成功 then 网络保存成功 or 网络保存失败.
        plan.statusTexts(QStringLiteral("本地保存成功！！！"), QStringLiteral("本地保存失败！！！"))
            .localStore([name, intro](GetData& data, SavePlan::Ids& ids) -> std::optional<qint64> {
                // Reads the row by the id under the empty name; after the first save the item's
                // key holds the local row's id, so later saves find that row, while a new item
                // finds none and adds one.
                Recordset rows = data.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE id=?"), {ids.value(QString())});
                if (rows.RecordCount() <= 0) rows.AddNew();
                rows.setValue(QStringLiteral("QIYE_ID"), App::Login.LocalQiyeId);
                rows.setValue(QStringLiteral("XIMU"), name);
                rows.setValue(QStringLiteral("JISH"), intro);
                rows.Update();
                // Puts the row's R_ID under "server", which the upload record uses as its id: 0
                // for a row never uploaded, giving "id=0 and qiye_id=4711", and 77 once the reply
                // has been written back.
                ids.set(QStringLiteral("server"), rows.value(QStringLiteral("R_ID")).toLongLong());
                // The returned local id becomes the item's key, which the test checks as "<id>
                // ID"; the server's id stays only in R_ID.
                return rows.value(QStringLiteral("id")).toLongLong();
            })
            .storesFields()
            .rowText(name);
        if (online) {
            // With QiyeId 4711 this gives "qiye_id=4711", which is joined after the id condition
            // in both the update and the post.
            const QString owner = QStringLiteral("qiye_id=") + RowFilter::Number(App::Login.QiyeId);
            plan.statusTexts(QStringLiteral("网络保存成功！！！"), QStringLiteral("网络保存失败！！！"))
                .record(QStringLiteral("server"))
                .update(QStringLiteral("ximu"), owner, {{QStringLiteral("XIMU"), name}}, 18)
                .replyIdToLocal({QStringLiteral("XIMU"), QStringLiteral("R_ID"), QString()})
                .post(QStringLiteral("ximu"), owner, {QStringLiteral("JISH"), intro});
        }
        return plan;
    }
};

// Posts of a forum in a tree: 删除 removes the selected post on the server (its node goes when
// the server says it is gone); 增加 adds a forum under the root, saved with keys ending " FID".
class PostTree : public EditorFrame {
public:
    // Keys end in a suffix naming the kind of node: the root "0 ID", the forum "3 FID", and the
    // post and its reply "5 PID" and "6 PID"; the plans below pass the suffix they save under.
    PostTree() : EditorFrame(nullptr) {
        setObjectName(QStringLiteral("PostTree"));
        setToolbar({{QStringLiteral("Add"), QStringLiteral("增加")},
                    {QStringLiteral("Delete"), QStringLiteral("删除")},
                    {QStringLiteral("Update"), QStringLiteral("保存")},
                    {QStringLiteral("Exit"), QStringLiteral("退出")}},
                   QStringLiteral("Update"), QStringLiteral("Exit"));
        tree = new KeyedTreeView;
        tree->setObjectName(QStringLiteral("TreeView1"));
        auto* text = new QPlainTextEdit;
        setPanes(tree, text);
        root = tree->addNode(nullptr, QStringLiteral("0 ID"), QStringLiteral("所有论坛"));
        forum = tree->addNode(root, QStringLiteral("3 FID"), QStringLiteral("茶友"));
        post = tree->addNode(forum, QStringLiteral("5 PID"), QStringLiteral("新茶上市"));
        reply = tree->addNode(post, QStringLiteral("6 PID"), QStringLiteral("好"));
        tree->expandAll();
    }
    // When set, planSave clears both status texts, so a save leaves the status bar as it was
    // whether it succeeds or is refused.
    bool silentSave = false;
    bool rowOptional = false; // the update may be answered by a table without rows
    KeyedTreeView* tree;
    QTreeWidgetItem *root, *forum, *post, *reply;

protected:
    // 删除 builds and runs its plan at once instead of going through the save; the node's key "5
    // PID" with the suffix " PID" gives stother "id=5". 增加 adds an unkeyed node under the root and
    // makes it current, so the next save of the Update key sends it as new.
    void toolClicked(const QString& key) override {
        QTreeWidgetItem* node = tree->currentItem();
        if (key == QLatin1String("Delete") && node) {
            SavePlan plan(enterprise(), tree, node, QStringLiteral(" PID"));
            plan.statusTexts(QStringLiteral("删除成功！！！"), QStringLiteral("删除失败！！！"))
                .remove(QStringLiteral("publish"), QString());
            runPlan(plan);
        } else if (key == QLatin1String("Add")) {
            QTreeWidgetItem* added = tree->addNode(root, QString(), QStringLiteral("新添论坛"));
            tree->setCurrentItem(added);
        }
    }
    // Saves the current node under " FID": a new node's reply 31 becomes the key "31 FID", and a
    // node already keyed "3 FID" is sent with "id=3". The condition is empty and the node's text
    // goes out as FORUM_NAME.
    std::optional<SavePlan> planSave(SaveCause) override {
        QTreeWidgetItem* node = tree->currentItem();
        if (!node) return std::nullopt;
        SavePlan plan(enterprise(), tree, node, QStringLiteral(" FID"));
        if (silentSave) plan.statusTexts(std::nullopt, std::nullopt);
        plan.update(QStringLiteral("forum"), QString(), {{QStringLiteral("FORUM_NAME"), node->text(0)}});
        // With this set, a reply table without rows counts as success; a row with 0, a first cell
        // that is no number, or no table at all still fails.
        if (rowOptional) plan.replyRowOptional();
        return plan;
    }
};

class SaveStepsTest : public ScriptedTest {
protected:
    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        App::Login.LocalQiyeId = 3;
        // The order's local tables, in this test's own database.
        GetData().DBExec(QStringLiteral(
            "CREATE TABLE HEAD (id INTEGER PRIMARY KEY AUTOINCREMENT, R_ID INTEGER NOT NULL DEFAULT 0, GOHU_NO TEXT)"));
        GetData().DBExec(QStringLiteral("CREATE TABLE LINE (id INTEGER PRIMARY KEY AUTOINCREMENT, R_ID INTEGER NOT NULL "
                                        "DEFAULT 0, HEAD_ID INTEGER, XIMU TEXT, SHLI TEXT)"));
    }
    // Held replies are released and transfers drained before the windows are unloaded; QiyeId is
    // then reset to 0.
    void TearDown() override {
        service.releaseAll();
        waitForPosts();
        WindowRegistry::unloadAll();
        App::Login.QiyeId = 0;
        ScriptedTest::TearDown();
    }
    // Requests to the update page with the given method, in the order the service recorded them.
    QList<StandInService::Request> of(const QString& method) const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(UpdatePage))
            if (r.method == method) out.append(r);
        return out;
    }
    // GetXIMU only runs the query it is given, so it serves HEAD and LINE too; each row comes back
    // as its column values in select order.
    static QList<QVariantList> rows(const QString& sql) {
        Recordset rs = GetData().GetXIMU(sql);
        return QList<QVariantList>(rs.snapshotRows().begin(), rs.snapshotRows().end());
    }

    StandInService service;
    ProgramFolder folder;
};
} // namespace

TEST_F(SaveStepsTest, AnOrderSavesItsHeaderThenEachLineWithTheHeadersIdThenItsLocalCopy) {
    auto* w = WindowRegistry::load<OrderSheet>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->number->setText(QStringLiteral("D-1"));
    w->addLine(QStringLiteral("绿茶"), QStringLiteral("5"));
    w->addLine(QStringLiteral("红茶"), QStringLiteral("2"));
    // Queued replies are used in order, by the header, then line0, then line1: 900, 901, 902.
    service.queueTable(UpdatePage, {{"900"}});
    service.queueTable(UpdatePage, {{"901"}});
    service.queueTable(UpdatePage, {{"902"}});
    clickTool(w, "Save");

    // The status is read right after the click with no wait, so all three updates and the local
    // copy have finished by the time clickTool returns.
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存成功！！！");
    EXPECT_FALSE(w->isModified());
    auto ups = of("GET");
    ASSERT_EQ(ups.size(), 3);
    // The header's request has no structn because its update passes no number; the lines' requests
    // carry "17".
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "GOHU_NO"}));
    EXPECT_EQ(ups[0].value("stother"), "id=0");
    EXPECT_EQ(ups[1].names(), QStringList({"stable", "structn", "stother", "GOHU_ID", "XIMU", "SHLI"}));
    EXPECT_EQ(ups[1].value("stother"), "id=0 and gohu_id=900");
    EXPECT_EQ(ups[1].value("GOHU_ID"), "900");
    EXPECT_EQ(ups[1].value("structn"), "17");
    EXPECT_EQ(ups[2].value("stother"), "id=0 and gohu_id=900");
    EXPECT_EQ(ups[2].value("XIMU"), "红茶");
    EXPECT_EQ(w->orderId, 900);
    EXPECT_EQ(KeyedItems::key(w->lines->itemAt(0)), "901 ID");
    EXPECT_EQ(KeyedItems::key(w->lines->itemAt(1)), "902 ID");
    auto head = rows(QStringLiteral("SELECT id, R_ID, GOHU_NO FROM HEAD"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0][1].toLongLong(), 900);
    auto lines = rows(QStringLiteral("SELECT R_ID, HEAD_ID, XIMU FROM LINE ORDER BY id"));
    ASSERT_EQ(lines.size(), 2);
    for (const QVariantList& line : lines) {
        EXPECT_EQ(line[0].toLongLong(), 900);
        // Each line's HEAD_ID is the local id of the single HEAD row, taken from "localHeader".
        EXPECT_EQ(line[1].toLongLong(), head[0][0].toLongLong());
    }

    // Saved again: every record by its id; the local copy keeps one row each.
    service.clearRequests();
    // Only the number changes; the lines keep their keys, so all three records go out by their
    // ids.
    w->number->setText(QStringLiteral("D-2"));
    service.queueTable(UpdatePage, {{"900"}});
    service.queueTable(UpdatePage, {{"901"}});
    service.queueTable(UpdatePage, {{"902"}});
    clickTool(w, "Save");
    ups = of("GET");
    ASSERT_EQ(ups.size(), 3);
    EXPECT_EQ(ups[0].value("stother"), "id=900");
    EXPECT_EQ(ups[1].value("stother"), "id=901 and gohu_id=900");
    EXPECT_EQ(ups[2].value("stother"), "id=902 and gohu_id=900");
    EXPECT_EQ(rows(QStringLiteral("SELECT GOHU_NO FROM HEAD")), QList<QVariantList>({{"D-2"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM LINE")).size(), 2);

    // A line the service refuses ends the save: the lines after it are not sent, nothing is
    // copied, and the order is not saved.
    service.clearRequests();
    w->addLine(QStringLiteral("白茶"), QStringLiteral("1"));
    w->addLine(QStringLiteral("黄茶"), QStringLiteral("1"));
    service.queueTable(UpdatePage, {{"900"}});
    service.queueTable(UpdatePage, {{"901"}});
    service.queueTable(UpdatePage, {{"902"}});
    // Four replies serve the header and three lines; the fourth, "0", refuses 白茶, so 黄茶 is never
    // sent, which makes four GETs in all.
    service.queueTable(UpdatePage, {{"0"}});
    clickTool(w, "Save");
    EXPECT_EQ(of("GET").size(), 4);
    EXPECT_EQ(w->statusBar()->currentMessage(), "订单保存失败！！！");
    EXPECT_TRUE(w->isModified());
    // Neither new line gets a key: 白茶 was refused and 黄茶 was not sent.
    EXPECT_EQ(KeyedItems::key(w->lines->itemAt(2)), "");
    EXPECT_EQ(KeyedItems::key(w->lines->itemAt(3)), "");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM LINE")).size(), 2);
}

TEST_F(SaveStepsTest, ALocalDatabaseErrorIsHandedToTheEditorWhichClosesTheWindow) {
    struct Case {
        const char* name;
        bool byClosing; // the save of the closing question's Yes, else 保存
    };
    for (const Case& c : {Case{"保存", false}, Case{"the closing question's yes", true}}) {
        SCOPED_TRACE(c.name);
        DialogScript::reset();
        service.clearRequests();
        auto* w = WindowRegistry::load<OrderSheet>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // Tracks the window, since localDatabaseFailed's Close destroys it.
        QPointer<QWidget> alive(w);
        w->number->setText(QStringLiteral("D-1"));
        service.replyTable(UpdatePage, {{"900"}});
        // Hiding HEAD makes the header's local store fail after its update has gone through, which
        // is the single GET checked below; the table is renamed back before the checks so HEAD can
        // be read and shown empty.
        GetData().DBExec(QStringLiteral("ALTER TABLE HEAD RENAME TO AWAY"));
        if (c.byClosing) {
            // On close, Yes answers Question and starts the save; the two Oks then answer the
            // error boxes.
            DialogScript::expect(Dialogs::Yes);
            DialogScript::expect(Dialogs::Ok);
            DialogScript::expect(Dialogs::Ok);
            w->close();
        } else {
            // 保存, then the window closes as 退出 closes it: it asks, since the order is unsaved.
            DialogScript::expect(Dialogs::Ok);
            DialogScript::expect(Dialogs::Ok);
            DialogScript::expect(Dialogs::No);
            clickTool(w, "Save");
        }
        GetData().DBExec(QStringLiteral("ALTER TABLE AWAY RENAME TO HEAD"));
        settle();

        EXPECT_TRUE(alive.isNull());
        const QStringList shown = DialogScript::shownTexts();
        // Picks the two error texts: the ones after the question when closing, the first two when
        // saving.
        const QStringList error = c.byClosing ? shown.mid(1) : shown.mid(0, 2);
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[c.byClosing ? 0 : 2], Question);
        EXPECT_EQ(error[0], "网络锁定失败，操作无效");
        // The number shown is DbError::ErrorsInCommand, the error from the missing table.
        EXPECT_TRUE(error[1].startsWith(QString::number(DbError::ErrorsInCommand) + ": ")) << error[1].toStdString();
        EXPECT_EQ(of("GET").size(), 1);
        EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM HEAD")).isEmpty());
    }
}

TEST_F(SaveStepsTest, AnOfflineEditorSavesLocallyThenUploadsAndKeepsTheServersIdInTheLocalRow) {
    auto* w = WindowRegistry::load<OfflineList>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QStringList trail;
    keepStatusTrail(w->statusBar(), trail);
    auto* name = static_cast<QLineEdit*>(w->boxes->box(0));
    clickTool(w, "Add");
    name->setText(QStringLiteral("茶杯"));
    w->boxes->setText(1, QStringLiteral("好杯"));
    // The update's reply gives the server id 77, which the local row keeps and the post uses.
    service.replyTable(UpdatePage, {{"77"}});
    clickTool(w, "Save");
    // The introduction's post is still in transfer after the click, so the test waits before
    // reading requests and the status trail.
    waitForPosts();

    EXPECT_EQ(trail, QStringList({"本地保存成功！！！", "网络保存成功！！！"}));
    EXPECT_FALSE(w->isModified());
    auto local = rows(QStringLiteral("SELECT id, R_ID, XIMU, JISH, QIYE_ID FROM XIMU"));
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local[0][1].toLongLong(), 77);
    EXPECT_EQ(local[0][2].toString(), "茶杯");
    EXPECT_EQ(local[0][4].toLongLong(), 3);
    // The item carries the local row's id; the server's stays in the row.
    QTreeWidgetItem* item = w->list->itemAt(0);
    EXPECT_EQ(KeyedItems::key(item), local[0][0].toString() + " ID");
    EXPECT_EQ(item->text(0), "茶杯");
    auto ups = of("GET");
    ASSERT_EQ(ups.size(), 1);
    // The update sends only the name; the introduction goes separately in the POST checked below,
    // and structn carries the 18 passed to update.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "structn", "stother", "XIMU"}));
    EXPECT_EQ(ups[0].value("stother"), "id=0 and qiye_id=4711");
    auto ps = of("POST");
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].form, StandInService::Params({{"stable", "ximu"}, {"stother", "id=77 and qiye_id=4711"},
                                                  {"JISH", "好杯"}}));

    struct Case {
        const char* name;
        bool online;
        bool uploadRefused;
        QStringList trail;
        int updates;
    };
    const QList<Case> cases = {
        {"uploaded again: the server's id from the local row", true, false, {"本地保存成功！！！", "网络保存成功！！！"}, 1},
        {"the upload refused: stored locally all the same", true, true, {"本地保存成功！！！", "网络保存失败！！！"}, 1},
        {"offline: stored locally only", false, false, {"本地保存成功！！！"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        trail.clear();
        w->online = c.online;
        name->setText(QStringLiteral("茶杯 %1").arg(c.name));
        // A refused upload still leaves 本地保存成功 in the trail, because the local store runs first.
        if (c.uploadRefused) service.refuse(UpdatePage);
        else service.replyTable(UpdatePage, {{"77"}});
        clickTool(w, "Save");
        waitForPosts();
        EXPECT_EQ(trail, c.trail);
        EXPECT_FALSE(w->isModified());
        ASSERT_EQ(of("GET").size(), c.updates);
        if (c.updates) {
            // Every upload after the first names the id read back from the local row, never 0.
            EXPECT_EQ(of("GET")[0].value("stother"), "id=77 and qiye_id=4711");
        }
        local = rows(QStringLiteral("SELECT id, R_ID, XIMU FROM XIMU"));
        ASSERT_EQ(local.size(), 1);
        // R_ID keeps 77 in every case: a refused or skipped upload writes nothing back to it.
        EXPECT_EQ(local[0][1].toLongLong(), 77);
        EXPECT_EQ(local[0][2].toString(), name->text());
    }
}

TEST_F(SaveStepsTest, ADeleteRemovesThePostWhenTheServerSaysItIsGone) {
    struct Case {
        const char* name;
        QString html;
        bool removed;
        QString status;
    };
    // A post is gone only when some reply row's first cell is the number 0: {{"5"}, {"0"}} removes
    // it, while {{"5"}}, no rows, no table, or "abc" all fail.
    const QList<Case> cases = {
        {"gone", StandInService::tableHtml({{"0"}}), true, "删除成功！！！"},
        {"answered, but not gone", StandInService::tableHtml({{"5"}}), false, "删除失败！！！"},
        {"a table without rows", StandInService::tableHtml({}), false, "删除失败！！！"},
        {"gone among others", StandInService::tableHtml({{"5"}, {"0"}}), true, "删除成功！！！"},
        {"no table", "<html><body>出错</body></html>", false, "删除失败！！！"},
        {"a first cell that is no number", StandInService::tableHtml({{"abc"}}), false, "删除失败！！！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly built tree, since a case that succeeds removes the post.
        WindowRegistry::unloadAll();
        service.clearRequests();
        auto* w = WindowRegistry::load<PostTree>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->tree->setCurrentItem(w->post);
        QPointer<QWidget> alive(w);
        service.reply(DeletePage, c.html);
        clickTool(w, "Delete");

        const auto asked = service.requestsTo(DeletePage);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].names(), QStringList({"stable", "stother"}));
        EXPECT_EQ(asked[0].value("stable"), "publish");
        EXPECT_EQ(asked[0].value("stother"), "id=5");
        EXPECT_EQ(w->statusBar()->currentMessage(), c.status);
        // The reply under the post goes with it, so both keys disappear or both stay.
        EXPECT_EQ(w->tree->findKey("5 PID") == nullptr, c.removed);
        EXPECT_EQ(w->tree->findKey("6 PID") == nullptr, c.removed);
        EXPECT_EQ(w->forum->childCount(), c.removed ? 0 : 1);
    }
}

TEST_F(SaveStepsTest, AKeyTakesTheRecordsSuffixAndAGroupMayShowNothing) {
    auto* w = WindowRegistry::load<PostTree>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    clickTool(w, "Add");
    QTreeWidgetItem* added = w->tree->currentItem();
    service.replyTable(UpdatePage, {{"31"}});
    clickTool(w, "Update");
    // The reply 31 plus the save's suffix " FID" becomes the new node's key.
    EXPECT_EQ(KeyedItems::key(added), "31 FID");
    EXPECT_EQ(w->tree->findKey("31 FID"), added);
    // PostTree's save sets no status texts, so this is the default success text.
    EXPECT_EQ(w->statusBar()->currentMessage(), "保存成功！！！");

    // Saves that show nothing leave the status as it was, whatever their outcome.
    w->silentSave = true;
    // The saved pass reuses the earlier reply of 31; the refused pass is still sent, which gives
    // three GETs in all.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "saved");
        w->statusBar()->showMessage(QStringLiteral("先前"));
        if (refused) service.refuse(UpdatePage);
        clickTool(w, "Update");
        EXPECT_EQ(w->statusBar()->currentMessage(), "先前");
    }
    EXPECT_EQ(of("GET").size(), 3);
    // The second save names the new node by its key "31 FID", as "id=31".
    EXPECT_EQ(of("GET")[1].value("stother"), "id=31");
}

TEST_F(SaveStepsTest, AnUpdateWhoseReplyRowIsOptionalSucceedsWithoutRowsAndKeepsItsKey) {
    struct Case {
        const char* name;
        bool optional;
        QString html;
        bool saved;
    };
    const QList<Case> cases = {
        {"optional: no row", true, StandInService::tableHtml({}), true},
        {"optional: the id", true, StandInService::tableHtml({{"3"}}), true},
        {"optional: 0", true, StandInService::tableHtml({{"0"}}), false},
        {"optional: not a number", true, StandInService::tableHtml({{"abc"}}), false},
        {"optional: no table", true, "<p>出错</p>", false},
        {"required: no row", false, StandInService::tableHtml({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        service.clearRequests();
        auto* w = WindowRegistry::load<PostTree>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->rowOptional = c.optional;
        // The forum's key "3 FID" gives "id=3"; it stays the same in every case, and even a reply
        // of 3 leaves it unchanged.
        w->tree->setCurrentItem(w->forum);
        service.reply(UpdatePage, c.html);
        clickTool(w, "Update");
        ASSERT_EQ(of("GET").size(), 1);
        EXPECT_EQ(of("GET")[0].value("stother"), "id=3");
        EXPECT_EQ(w->statusBar()->currentMessage(), c.saved ? "保存成功！！！" : "保存失败！！！");
        EXPECT_EQ(KeyedItems::key(w->forum), "3 FID");
        EXPECT_EQ(w->tree->findKey("3 FID"), w->forum);
    }
}
