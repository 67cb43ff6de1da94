/*
 * Drives the document window frmDOCU_WEB through its tree, its toolbar and its detail boxes, with
 * the ContentTreeTest fixture's `service` answering each page request by its condition and
 * recording what was sent. A click on the root loads the top level. A click on a document asks for
 * its child level (when it has none yet) before its fields, and these tests check those conditions
 * in that order through `filters()`. Add creates an unkeyed node that the window inserts with
 * `stother` "id=0". Once the update reply gives a usable id, the node takes the key "<id> ID" and
 * the text box goes out in a separate post. Loops that repeat a scenario call `startAfresh` per
 * case, and steps that compare requests call `clearRequests` first so that only their own requests
 * are counted.
 */
#include "ContentTreeTest.h"

#include "core/SplitterLayout.h"
#include "platform/Twips.h"

using DocumentEditorTest = ContentTreeTest;

namespace {
// The parameter names of an update request in the order the window sends them; the new-document
// test compares the whole request against this order, not just the values.
const QStringList Pairs = {"stable", "stother", "QIYE_ID", "QIYE", "P_ID", "DOCU_NO", "ONDATE", "NOTH"};
// What `documentBoxes` returns for document 21 with the fixture's replies: five boxes in box
// order, the fourth holding a two-line text.
const QStringList Detail21 = {"5", "公司简介", "2026-03-05", "第一行\n第二行", "好"};
// Document 22 is the shared one; its boxes still fill on a click even though Update stays off for
// it.
const QStringList Detail22 = {"9", "服务条款", "2025-01-02", "条款", ""};
// Five blank boxes: what the root shows and what a document shows when its fields did not arrive
// at all.
const QStringList NoDetail = {"", "", "", "", ""};
} // namespace

// Before any click: nothing is asked, only the root exists, and Add and Update are both off until
// a node is clicked.
TEST_F(DocumentEditorTest, OpeningShowsTheTickedRootAloneWithBothButtonsOff) {
    frmDOCU_WEB* w = openDocuments();
    EXPECT_EQ(w->windowTitle(), "文件登记");
    // The expected size comes from Twips::size, so it follows that conversion and not fixed pixel
    // values.
    EXPECT_EQ(w->size(), Twips::size(9600, 6915));
    EXPECT_EQ(WindowRegistry::load<frmDOCU_WEB>(), w);
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(tree(w)->topLevelItemCount(), 1);
    QTreeWidgetItem* top = root(w);
    EXPECT_EQ(KeyedItems::key(top), "0 ID");
    EXPECT_EQ(top->text(0), "所有文件");
    EXPECT_EQ(KeyedItems::tag(top), "bume");
    EXPECT_EQ(PickerPictures::pictureKey(top), "Lebi");
    // The root is ticked and expanded although it has no children yet; its children arrive only
    // with the first click.
    EXPECT_EQ(top->checkState(0), Qt::Checked);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(top->childCount(), 0);
    EXPECT_FALSE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    EXPECT_TRUE(action(w, "Exit")->isEnabled());
    EXPECT_EQ(action(w, "Add")->text(), "增加");
    EXPECT_EQ(action(w, "Update")->text(), "保存");
    EXPECT_EQ(action(w, "Exit")->text(), "退出");
    EXPECT_EQ(status(w), "");

    // The tree left of the bar, the tabs right of it; the tab 基本 shows.
    auto* split = w->findChild<SplitterLayout*>();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->left(), tree(w));
    // Both the tab strip and its pages are found by object name ("TabStrip1", "FraStep(n)"), so
    // renaming those widgets breaks these lookups.
    auto* tabs = w->findChild<QTabWidget*>("TabStrip1");
    ASSERT_EQ(split->right(), tabs);
    ASSERT_EQ(tabs->count(), 3);
    const QStringList captions = {"基本", "内容", "用户留言"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions[i]);
        EXPECT_EQ(tabs->widget(i)->objectName(), QStringLiteral("FraStep(%1)").arg(i));
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Box 0 sits on tab 0 and box 8 on tab 1, so only the current tab's frame is visible.
    EXPECT_TRUE(box(w, 0)->isVisible());
    EXPECT_FALSE(box(w, 8)->isVisible());
    // Box 0 cannot be typed into; box 1, the title, can.
    EXPECT_TRUE(static_cast<QLineEdit*>(box(w, 0))->isReadOnly());
    EXPECT_FALSE(static_cast<QLineEdit*>(box(w, 1))->isReadOnly());
    EXPECT_EQ(date(w)->parentWidget(), tabs->widget(0));
    EXPECT_EQ(box(w, 8)->parentWidget(), tabs->widget(1));
    EXPECT_EQ(box(w, 10)->parentWidget(), tabs->widget(2));
    // A tab shows its own frame.
    tabs->tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(box(w, 8)->isVisible());
    EXPECT_FALSE(box(w, 1)->isVisible());
}

// The login's QiyeId of 12 goes into the top-level condition as "qiye_id=12", beside qiye_id=0 for
// the shared documents.
TEST_F(DocumentEditorTest, TheRootsFirstClickAsksForTheTopLevelOfTheSharedAndTheOwnDocuments) {
    App::Login.QiyeId = 12;
    // The fourth cell decides shared or own: " 0 " is trimmed to "0" and counts as shared, while
    // "0.0" is not the text "0" and counts as own. The third cell ("True"/"False") decides the
    // tick.
    service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=0 and(qiye_id=0 or qiye_id=12)",
                           {{"21", "公司简介", "True", "12"}, {"22", "服务条款", "False", "0"}, {"23", "招聘", "False", " 0 "},
                            {"24", "通知", "False", "0.0"}});
    auto* w = openEditor<frmDOCU_WEB>();
    clickNode(w, root(w));
    // The level request comes first, then the root's fields under "ID=0".
    EXPECT_EQ(filters(), QStringList({"P_ID=0 and(qiye_id=0 or qiye_id=12)", "ID=0"}));
    const auto requests = service.requestsTo(FieldsPage);
    ASSERT_EQ(requests.size(), 2);
    for (const auto& r : requests) {
        EXPECT_EQ(r.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
        EXPECT_EQ(r.value("STABLE"), "docu");
        EXPECT_EQ(r.value("STORDER"), "ID");
    }
    // The trailing comma is part of the STRDATA value as sent; the first list is for the level,
    // the second for a document's fields.
    EXPECT_EQ(requests[0].value("STRDATA"), "id,docu_no,noth,qiye_id,");
    EXPECT_EQ(requests[1].value("STRDATA"), "diji,docu_no,ondate,docu,liuy,");

    // In reply order; shared only where the cell is the text "0" (blanks around it are no
    // part of the cell).
    struct Row {
        const char* key;
        const char* label;
        const char* tag;
        Qt::CheckState tick;
    };
    // Tag "docu" marks an own document and "glob" a shared one; row 24 is own despite its "0.0"
    // owner cell, and unticked because its third cell is "False".
    const Row rows[] = {{"21 ID", "公司简介", "docu", Qt::Checked},
                        {"22 ID", "服务条款", "glob", Qt::Unchecked},
                        {"23 ID", "招聘", "glob", Qt::Unchecked},
                        {"24 ID", "通知", "docu", Qt::Unchecked}};
    ASSERT_EQ(root(w)->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].key);
        QTreeWidgetItem* n = root(w)->child(i);
        EXPECT_EQ(KeyedItems::key(n), rows[i].key);
        EXPECT_EQ(n->text(0), rows[i].label);
        EXPECT_EQ(KeyedItems::tag(n), rows[i].tag);
        EXPECT_EQ(n->checkState(0), rows[i].tick);
        // Fetched documents use the picture "Ximu", while the root and new nodes use "Lebi".
        EXPECT_EQ(PickerPictures::pictureKey(n), "Ximu");
        EXPECT_EQ(n->childCount(), 0);
    }
    EXPECT_TRUE(root(w)->isExpanded());
    EXPECT_EQ(documentBoxes(w), NoDetail);
    // Add works on the root; Update stays off because the root has no fields of its own to save.
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
}

// Each step clears the recorded requests before acting, so `asks` holds only that click's
// requests.
TEST_F(DocumentEditorTest, EachClickAsksByTheNodesKindAndSetsTheToolbar) {
    frmDOCU_WEB* w = openDocuments();
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList asks;
        bool add;
        bool update;
        QStringList boxes;
    };
    // The condition the root's level request carries, as `level` builds it.
    const QString top = level("docu", 0);
    // A level is asked for only while the node has no children: 21 gets children with its first
    // click and is not asked again, but 23 gets none and is asked again on every click. Update
    // follows the kind: on for own documents, off for the shared 22 and for the root. Node 31
    // exists only after 21's level has arrived.
    const QList<Step> steps = {
        {"the root", [&] { clickNode(w, root(w)); }, {top, "ID=0"}, true, false, NoDetail},
        {"an own document", [&] { clickNode(w, node(w, "21 ID")); }, {level("docu", 21), "ID=21"}, true, true, Detail21},
        // Its level came with the first click.
        {"the same again", [&] { clickNode(w, node(w, "21 ID")); }, {"ID=21"}, true, true, Detail21},
        {"an own document without children",
         [&] { clickNode(w, node(w, "23 ID")); },
         {level("docu", 23), "ID=23"},
         true,
         true,
         {"0", "招聘", "2026-12-01", "招聘启事", "有意"}},
        {"the same again: asked again", [&] { clickNode(w, node(w, "23 ID")); }, {level("docu", 23), "ID=23"}, true, true,
         {"0", "招聘", "2026-12-01", "招聘启事", "有意"}},
        {"a shared document", [&] { clickNode(w, node(w, "22 ID")); }, {level("docu", 22), "ID=22"}, true, false, Detail22},
        // The root shows no fields: the boxes are empty, not the shared document's.
        {"the root again", [&] { clickNode(w, root(w)); }, {"ID=0"}, true, false, NoDetail},
        {"a document of the second level", [&] { clickNode(w, node(w, "31 ID")); }, {level("docu", 31), "ID=31"}, true,
         true, {"1", "历史", "2020-06-30", "沿革", ""}},
    };
    // Clicks never send updates and always leave the status empty.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        service.clearRequests();
        s.act();
        EXPECT_EQ(filters(), s.asks);
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(action(w, "Add")->isEnabled(), s.add);
        EXPECT_EQ(action(w, "Update")->isEnabled(), s.update);
        EXPECT_EQ(documentBoxes(w), s.boxes);
        EXPECT_EQ(status(w), "");
    }
    // The second-level document 31 hangs under 21, and 21 was expanded by its click.
    EXPECT_EQ(node(w, "31 ID")->parent(), node(w, "21 ID"));
    EXPECT_TRUE(node(w, "21 ID")->isExpanded());

    // An unsaved document: no level is asked for, its fields are (and none come); the boxes
    // show none of the document shown before, but its own label as the title and 增加's date.
    clickNode(w, node(w, "21 ID"));
    // 21 already holds child 31 at index 0, so the new node is child 1.
    clickTool(w, "Add");
    // The retitle is not kept on the node: after clicking away and back, the title box shows the
    // node's label, still 新添文件. Box 0 is blank here but "0" right after Add (see the next test).
    QTreeWidgetItem* added = node(w, "21 ID")->child(1);
    retitle(w, "未保存的标题");
    clickNode(w, node(w, "22 ID"));
    service.clearRequests();
    clickNode(w, added);
    // An unsaved node asks only for "ID=0" and no level, because it has no id to ask under.
    EXPECT_EQ(filters(), QStringList({"ID=0"}));
    // The date box of a new node holds the day of Add as yyyy-MM-dd, which is also what the save
    // sends as ONDATE.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(documentBoxes(w), QStringList({"", "新添文件", today, "", ""}));
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    // Its save keeps its label and date: nothing is blanked.
    saveAnswering(w, "27");
    ASSERT_EQ(updates().size(), 1);
    // "id=0" makes this save an insert; the reply "27" then rekeys the node to "27 ID".
    EXPECT_EQ(updates()[0].value("stother"), "id=0");
    EXPECT_EQ(updates()[0].value("DOCU_NO"), "新添文件");
    EXPECT_EQ(updates()[0].value("ONDATE"), today);
    EXPECT_EQ(KeyedItems::key(added), "27 ID");
    EXPECT_EQ(added->text(0), "新添文件");
    service.clearRequests();

    // The status is emptied by a click.
    service.replyTable(UpdatePage, {{"21"}});
    // The update reply "21" is the id of document 21 itself, which gives 保存成功！！！; any later click
    // empties the status.
    clickNode(w, node(w, "21 ID"));
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(status(w), "保存成功！！！");
    clickNode(w, root(w));
    EXPECT_EQ(status(w), "");
}

// Expanding and collapsing, by key or through the tree's own calls, never sends a request; a click
// neither expands nor collapses a node.
TEST_F(DocumentEditorTest, ExpandingOrClosingANodeLoadsNothing) {
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickNode(w, node(w, "21 ID"));
    service.clearRequests();
    QTreeWidgetItem* company = node(w, "21 ID");
    ASSERT_TRUE(company->isExpanded());
    pressKey(w, Qt::Key_Left); // closes 公司简介
    EXPECT_FALSE(company->isExpanded());
    // A click on a closed node with children leaves it closed and asks for its fields only; so
    // does a click on the closed root.
    clickNode(w, company);
    // With 21's level already loaded, its click asks only for "ID=21".
    EXPECT_FALSE(company->isExpanded());
    EXPECT_EQ(filters(), QStringList({"ID=21"}));
    tree(w)->collapseItem(root(w));
    clickNode(w, root(w));
    EXPECT_FALSE(root(w)->isExpanded());
    tree(w)->expandItem(root(w));
    clickNode(w, company);
    service.clearRequests();
    pressKey(w, Qt::Key_Right); // opens it again
    EXPECT_TRUE(company->isExpanded());
    // 服务条款 has no children yet: it shows no expander, and opening it asks nothing.
    tree(w)->expandItem(node(w, "22 ID"));
    // The requests were cleared just before opening 21 with Right, so the check below covers that
    // key, the expand of the childless 22 and the root's collapse and expand.
    tree(w)->collapseItem(root(w));
    tree(w)->expandItem(root(w));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(node(w, "22 ID")->childCount(), 0);
}

// Add under the root appends a ticked, unkeyed "docu" node as the last child and selects it. The
// save inserts it with P_ID 0 (the root) and, on the reply "25", rekeys and relabels it, then
// posts its text under "id=25".
TEST_F(DocumentEditorTest, ANewDocumentIsSavedThenItsTextIsPosted) {
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickTool(w, "Add");
    // Three fetched top-level documents plus the new one.
    ASSERT_EQ(root(w)->childCount(), 4);
    QTreeWidgetItem* added = root(w)->child(3);
    EXPECT_EQ(KeyedItems::key(added), "");
    EXPECT_EQ(added->text(0), "新添文件");
    EXPECT_EQ(KeyedItems::tag(added), "docu");
    EXPECT_EQ(PickerPictures::pictureKey(added), "Lebi");
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_EQ(tree(w)->currentItem(), added);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Unlike the unsaved node reopened above, the boxes straight after Add hold "0" in box 0.
    EXPECT_EQ(documentBoxes(w), QStringList({"0", "新添文件", today, "", ""}));
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    EXPECT_TRUE(updates().isEmpty()); // nothing is sent until 保存

    retitle(w, "公司新闻 & 动态");
    // QDate(2026, 7, 1) goes out as "2026-07-01" in ONDATE.
    date(w)->setDate(QDate(2026, 7, 1));
    // Blanks, "&", "=" and "%" check that the post carries the text as typed, with only the line
    // break rewritten as <br>.
    typeInto(w, 8, QStringLiteral("  第一行\n二&三=100%  "));
    // Box 10 is the comment box on the third tab; its text must go into no request.
    typeInto(w, 10, QStringLiteral("留言不发送"));
    saveAnswering(w, "25");
    ASSERT_EQ(updates().size(), 1);
    const StandInService::Request up = updates()[0];
    // NOTH "True" follows the tick, and DOCU_NO goes unescaped, "&" included.
    EXPECT_EQ(up.names(), Pairs);
    EXPECT_EQ(up.params, StandInService::Params({{"stable", "docu"},
                                                 {"stother", "id=0"},
                                                 {"QIYE_ID", "4711"},
                                                 {"QIYE", "禾木商行"},
                                                 {"P_ID", "0"},
                                                 {"DOCU_NO", "公司新闻 & 动态"},
                                                 {"ONDATE", "2026-07-01"},
                                                 {"NOTH", "True"}}));
    // The label takes the typed title only once the save has succeeded.
    EXPECT_EQ(KeyedItems::key(added), "25 ID");
    EXPECT_EQ(added->text(0), "公司新闻 & 动态");
    EXPECT_EQ(status(w), "保存成功！！！");
    // Exactly one post follows the update, sent only after the update reply gave an id.
    ASSERT_EQ(posts().size(), 1);
    // The text as typed: blanks kept, each line break sent as the server's pages keep it.
    EXPECT_EQ(posts()[0].form, StandInService::Params({{"stable", "docu"},
                                                       {"stother", "id=25"},
                                                       {"DOCU", "  第一行<br>二&三=100%  "}}));

    // A second save writes row 25. The box click on it asks for its fields again, as a click does.
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=25", {{"0", "公司新闻 & 动态", "2026-07-01", "正文", ""}});
    // The box click unticks the node and reloads it from "ID=25", so the next save sends NOTH
    // "False" and updates row 25 without adding a node.
    tickNode(w, added);
    EXPECT_EQ(text(w, 8), "正文");
    service.clearRequests();
    saveAnswering(w, "25");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=25");
    EXPECT_EQ(updates()[0].value("NOTH"), "False");
    EXPECT_EQ(updates()[0].value("DOCU_NO"), "公司新闻 & 动态");
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].formValue("stother"), "id=25");
    // Still four children: the second save rekeyed nothing and added nothing.
    EXPECT_EQ(root(w)->childCount(), 4);
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: the save
// is refused in a box that names the field as 企业信息 labels it and says that it is changed
// there; nothing is sent.
TEST_F(DocumentEditorTest, AnOwnNameGbkCannotCarryIsNamedAsEnterpriseInfoNamesItAndNothingIsSent) {
    // The enterprise name is checked before anything is sent; "®" is the character that GBK cannot
    // carry.
    App::Login.QiyeName = QStringLiteral("演示商贸®有限公司");
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickTool(w, "Add");
    retitle(w, "章程");
    typeInto(w, 8, QStringLiteral("正文"));
    // The update reply is ready, yet no update goes out, because the refusal comes before the
    // request.
    service.replyTable(UpdatePage, {{"25"}});
    // The script answers the one expected message box with Ok, and `shownTexts` records its text.
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"}));
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(DocumentEditorTest, ASaveWhoseReplyGivesNoIdFailsAndPostsNothing) {
    // Each case's `serve` prepares an update reply that yields no usable id; startAfresh gives
    // each case its own window and service.
    for (const NoIdReply& c : noIdReplies()) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmDOCU_WEB* w = openDocuments();
        clickNode(w, root(w));
        clickTool(w, "Add");
        QTreeWidgetItem* added = tree(w)->currentItem();
        retitle(w, "章程");
        c.serve();
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_EQ(updates().size(), 1);
        EXPECT_TRUE(posts().isEmpty());
        // After the failure the node keeps its empty key and its old label, though 章程 was typed as
        // the title.
        EXPECT_EQ(KeyedItems::key(added), "");
        EXPECT_EQ(added->text(0), "新添文件");
        // The node is still new: its next save inserts.
        service.clearRequests();
        // The failed save left the node new, so this save is again an insert ("id=0").
        saveAnswering(w, "26");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=0");
        EXPECT_EQ(KeyedItems::key(added), "26 ID");
        EXPECT_EQ(added->text(0), "章程");
    }
}

TEST_F(DocumentEditorTest, ADocumentUnderASharedOneIsTheEnterprisesOwn) {
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickNode(w, node(w, "22 ID"));
    // On the shared 22, Add is on but Update is off.
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    // 保存 is disabled on a shared document: a click on it sends nothing.
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());

    clickTool(w, "Add");
    // A node added under a shared document is tagged "docu": it is the enterprise's own, and
    // Update is on for it.
    QTreeWidgetItem* added = node(w, "22 ID")->child(0);
    EXPECT_EQ(KeyedItems::tag(added), "docu");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    saveAnswering(w, "27");
    ASSERT_EQ(updates().size(), 1);
    // The parent's id becomes P_ID; the owner goes as QIYE_ID.
    EXPECT_EQ(updates()[0].value("P_ID"), "22");
    EXPECT_EQ(updates()[0].value("QIYE_ID"), "4711");
    EXPECT_EQ(updates()[0].value("stother"), "id=0");
    EXPECT_EQ(node(w, "27 ID"), added);

    // 增加 twice without another click: two siblings under the same parent.
    clickTool(w, "Add");
    // Add uses the node last clicked (22), not the node Add just selected, so the second Add makes
    // a sibling; 27 plus two new nodes gives 3.
    clickTool(w, "Add");
    EXPECT_EQ(node(w, "22 ID")->childCount(), 3);
}

TEST_F(DocumentEditorTest, AChildOfAnUnsavedDocumentIsSavedOnlyOnceItsParentHasAnId) {
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickTool(w, "Add");
    // Index 3 follows the three fetched top-level documents.
    QTreeWidgetItem* parent = root(w)->child(3);
    clickNode(w, parent);
    // Add works on an unsaved node, but its child cannot be saved while the parent has no id to
    // send as P_ID.
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    clickTool(w, "Add");
    ASSERT_EQ(parent->childCount(), 1);
    QTreeWidgetItem* child = parent->child(0);
    EXPECT_EQ(tree(w)->currentItem(), child);
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickNode(w, child);
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());

    // The parent saved, the child can be: under the parent's id.
    clickNode(w, parent);
    // Once the parent is saved as 40, the child's click turns Update on, and its save carries P_ID
    // 40.
    retitle(w, "部门");
    saveAnswering(w, "40");
    EXPECT_EQ(KeyedItems::key(parent), "40 ID");
    clickNode(w, child);
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    retitle(w, "财务部");
    saveAnswering(w, "41");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("P_ID"), "40");
    EXPECT_EQ(updates()[1].value("DOCU_NO"), "财务部");
    EXPECT_EQ(node(w, "41 ID"), child);
}

TEST_F(DocumentEditorTest, ADocumentWhoseFieldsDidNotArriveCannotBeSaved) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
        QStringList boxes;
    };
    // "too few cells" fills the boxes that came and blanks the rest; "a date that is none" stops
    // at the date, so the text after it stays blank too; "no server" runs the click with the
    // server down.
    const QList<Case> cases = {
        {"no row", [this] { service.replyTableWhen(FieldsPage, "STOTHER", "ID=23", {}); }, false, NoDetail},
        {"no table", [this] { service.replyWhen(FieldsPage, "STOTHER", "ID=23", "<p>忙</p>"); }, false, NoDetail},
        {"too few cells", [this] { service.replyTableWhen(FieldsPage, "STOTHER", "ID=23", {{"0", "招聘"}}); }, false,
         {"0", "招聘", "", "", ""}},
        // The date box cannot take the date: the load ends there.
        {"a date that is none",
         [this] { service.replyTableWhen(FieldsPage, "STOTHER", "ID=23", {{"0", "招聘", "明天", "启事", ""}}); }, false,
         {"0", "招聘", "", "", ""}},
        {"no server", [] {}, true, NoDetail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmDOCU_WEB* w = openDocuments();
        clickNode(w, root(w));
        clickNode(w, node(w, "21 ID"));
        // The boxes hold 21's fields before the failing click, so each case checks that none of
        // them remain.
        ASSERT_EQ(documentBoxes(w), Detail21);
        c.serve();
        serverDownIf(c.serverDown, [&] { clickNode(w, node(w, "23 ID")); });
        // Not the fields of 公司简介: nothing of another document can be written into 招聘.
        EXPECT_EQ(documentBoxes(w), c.boxes);
        // After any failed load Update stays off, and the click on it sends nothing.
        EXPECT_TRUE(action(w, "Add")->isEnabled());
        EXPECT_FALSE(action(w, "Update")->isEnabled());
        clickTool(w, "Update");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(node(w, "23 ID")->text(0), "招聘");
    }
}

TEST_F(DocumentEditorTest, TheDateGoesAsYearMonthDay) {
    struct Case {
        const char* cell;
        QString shown; // empty: blank
    };
    // Slash dates, single-digit parts, times and the "T" form all show and go back as yyyy-MM-dd;
    // "2026/3/5" becomes "2026-03-05". An empty cell gives a blank box and a blank ONDATE, yet the
    // document can still be saved, unlike the unreadable date above.
    const Case cases[] = {
        {"2026-03-05", "2026-03-05"},
        {"2026/3/5", "2026-03-05"},
        {"2026-3-5 10:20:30", "2026-03-05"},
        {"2026-12-31T00:00:00", "2026-12-31"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        startAfresh();
        frmDOCU_WEB* w = openDocuments();
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=21", {{"5", "公司简介", c.cell, "正文", ""}});
        clickNode(w, root(w));
        clickNode(w, node(w, "21 ID"));
        EXPECT_EQ(dateText(w), c.shown);
        EXPECT_TRUE(action(w, "Update")->isEnabled());
        saveAnswering(w, "21");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("ONDATE"), c.shown);
    }
}

TEST_F(DocumentEditorTest, ABoxClickOnAnotherNodeLoadsItAndItsTickGoesOnlyWithASave) {
    frmDOCU_WEB* w = openDocuments();
    clickNode(w, root(w));
    clickNode(w, node(w, "21 ID"));
    service.clearRequests();
    QTreeWidgetItem* jobs = node(w, "23 ID");
    // A box click on a node that is not current toggles its tick (23 was unticked), makes it
    // current and loads it exactly as a click does, level included.
    tickNode(w, jobs);
    EXPECT_EQ(jobs->checkState(0), Qt::Checked);
    EXPECT_EQ(tree(w)->currentItem(), jobs);
    // 23 has no children, so its level is asked for again.
    EXPECT_EQ(filters(), QStringList({level("docu", 23), "ID=23"}));
    EXPECT_EQ(text(w, 1), "招聘");
    EXPECT_EQ(text(w, 8), "招聘启事");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    // The comments are never sent.
    typeInto(w, 10, QStringLiteral("新的留言"));
    // The tick reaches the server only with this save, as NOTH "True".
    saveAnswering(w, "23");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=23");
    EXPECT_EQ(updates()[0].value("NOTH"), "True");
    EXPECT_EQ(updates()[0].value("DOCU_NO"), "招聘");
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].form, StandInService::Params({{"stable", "docu"}, {"stother", "id=23"}, {"DOCU", "招聘启事"}}));
    for (const auto& r : service.requests()) {
        // Every parameter and form value of every recorded request is checked, so the comment text
        // appears nowhere.
        for (const auto& [name, value] : r.params + r.form) EXPECT_NE(value, "新的留言") << name.toStdString();
    }

    // A box click on the selected node is a click on it: its fields are asked for again.
    service.clearRequests();
    // On the current node the box click toggles the tick back and reloads as a click would,
    // without saving the tick.
    tickNode(w, jobs);
    EXPECT_EQ(jobs->checkState(0), Qt::Unchecked);
    EXPECT_EQ(filters(), QStringList({level("docu", 23), "ID=23"}));
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(status(w), "");
}

TEST_F(DocumentEditorTest, WideIdsWork) {
    service.replyTableWhen(FieldsPage, "STOTHER", level("docu", 0), {{"3000000000", "大号", "True", "4711"}});
    // 3000000000 is beyond a 32-bit int, so keys, conditions, `stother` and P_ID must all carry it
    // intact.
    service.replyTableWhen(FieldsPage, "STOTHER", level("docu", 3000000000LL), {});
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=3000000000", {{"1", "大号", "2026-01-01", "文", ""}});
    auto* w = openEditor<frmDOCU_WEB>();
    clickNode(w, root(w));
    // The key keeps the full number.
    QTreeWidgetItem* big = node(w, "3000000000 ID");
    ASSERT_NE(big, nullptr);
    clickNode(w, big);
    EXPECT_EQ(text(w, 1), "大号");
    saveAnswering(w, "3000000000");
    EXPECT_EQ(updates().last().value("stother"), "id=3000000000");
    clickTool(w, "Add");
    saveAnswering(w, "4000000000");
    // Add used the clicked node 3000000000 as parent, and the post goes under the new wide id.
    EXPECT_EQ(updates().last().value("P_ID"), "3000000000");
    EXPECT_EQ(posts().last().formValue("stother"), "id=4000000000");
    EXPECT_NE(node(w, "4000000000 ID"), nullptr);
}

TEST_F(DocumentEditorTest, ClosingNeverAsksAndAFailedLevelAddsNothing) {
    frmDOCU_WEB* w = openDocuments();
    // A reply with no table leaves the root without children but still lets Add work.
    service.replyWhen(FieldsPage, "STOTHER", level("docu", 0), "<p>忙</p>");
    clickNode(w, root(w));
    EXPECT_EQ(root(w)->childCount(), 0);
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    clickTool(w, "Add");
    retitle(w, "未保存");
    // No question (an unexpected box would fail the test): the edit is lost.
    clickTool(w, "Exit");
    // Exit asks nothing; `settle` lets the close finish before the registry is checked.
    settle();
    EXPECT_EQ(WindowRegistry::find<frmDOCU_WEB>(), nullptr);
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(DocumentEditorTest, ALevelEndsAtARowWithoutAnIdOfItsOwn) {
    // Such a row would be a node whose every save inserts a new row.
    for (const char* id : {"", "  ", "某", "0", "-3", "12abc"}) {
        SCOPED_TRACE(id);
        startAfresh();
        service.replyTableWhen(FieldsPage, "STOTHER", level("docu", 0),
                               {{"21", "公司简介", "True", "4711"}, {id, "坏行", "False", "4711"}, {"23", "招聘", "False", "4711"}});
        auto* w = openEditor<frmDOCU_WEB>();
        clickNode(w, root(w));
        ASSERT_EQ(root(w)->childCount(), 1);
        EXPECT_EQ(KeyedItems::key(root(w)->child(0)), "21 ID");
        EXPECT_EQ(node(w, "23 ID"), nullptr);
    }
    // An id with blanks around it is the number.
    startAfresh();
    // " 21 " is trimmed and read as 21.
    service.replyTableWhen(FieldsPage, "STOTHER", level("docu", 0), {{" 21 ", "公司简介", "True", "4711"}});
    auto* w = openEditor<frmDOCU_WEB>();
    clickNode(w, root(w));
    ASSERT_EQ(root(w)->childCount(), 1);
    EXPECT_EQ(KeyedItems::key(root(w)->child(0)), "21 ID");
}
