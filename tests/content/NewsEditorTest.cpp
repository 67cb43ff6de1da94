#include "ContentTreeTest.h"

#include "core/SplitterLayout.h"
#include "platform/Twips.h"

#include "UserInput.h"

#include <QMdiSubWindow>

using NewsEditorTest = ContentTreeTest;

namespace {
// The parameter names of every update request, in the order they are sent.
const QStringList Pairs = {"stable", "stother", "QIYE_ID", "QIYE", "P_ID", "DOCU_NO", "NOTH"};
} // namespace

TEST_F(NewsEditorTest, TheTopLevelIsThereBeforeTheWindowShows) {
    App::Login.QiyeId = 12;
    // Reply rows hold id, label, tick and owner. Owner 12, the login's id, marks an own item
    // ("xiwe"); owner 0 marks a shared one ("glob"). A "True" tick is checked.
    service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=0 and (qiye_id=0 or qiye_id=12)",
                           {{"21", "开业", "True", "12"}, {"22", "公告", "False", "0"}});
    {
        // Made, not yet shown: the level has been asked for and is in the tree.
        frmXIWE_WEB made;
        EXPECT_FALSE(made.isVisible());
        EXPECT_EQ(filters(), QStringList({"P_ID=0 and (qiye_id=0 or qiye_id=12)"}));
        const auto r = service.requestsTo(FieldsPage)[0];
        EXPECT_EQ(r.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
        EXPECT_EQ(r.value("STABLE"), "xiwe");
        // The field list is sent with its trailing comma.
        EXPECT_EQ(r.value("STRDATA"), "id,docu_no,noth,qiye_id,");
        EXPECT_EQ(r.value("STORDER"), "ID");
        EXPECT_EQ(root(&made)->childCount(), 2);
    }
    service.clearRequests();
    useMdiArea();
    frmXIWE_WEB* w = openEditor<frmXIWE_WEB>();
    EXPECT_EQ(w->windowTitle(), "新闻登记");
    EXPECT_EQ(w->size(), Twips::size(9600, 6885));
    // A fixed border without minimize and maximize boxes.
    const Qt::WindowFlags frame = WindowRegistry::frameOf(w)->windowFlags();
    EXPECT_FALSE(frame & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame & Qt::WindowMaximizeButtonHint);
    // After clearRequests, exactly one level request shows that opening asks once.
    EXPECT_EQ(filters(), QStringList({"P_ID=0 and (qiye_id=0 or qiye_id=12)"}));

    QTreeWidgetItem* top = root(w);
    // The root is the "新闻" node with key "0 ID" and tag "bume", unticked and open.
    EXPECT_EQ(KeyedItems::key(top), "0 ID");
    EXPECT_EQ(top->text(0), "新闻");
    EXPECT_EQ(KeyedItems::tag(top), "bume");
    EXPECT_EQ(top->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(top->isExpanded());
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(KeyedItems::key(top->child(0)), "21 ID");
    EXPECT_EQ(KeyedItems::tag(top->child(0)), "xiwe");
    EXPECT_EQ(top->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(PickerPictures::pictureKey(top->child(0)), "Ximu");
    EXPECT_EQ(KeyedItems::tag(top->child(1)), "glob");
    // Text box 0 sits in the splitter's right pane.
    EXPECT_EQ(w->findChild<SplitterLayout*>()->right()->findChild<QPlainTextEdit*>("txtFields(0)"), box(w, 0));

    // 增加 is enabled, but there is no node to add under yet.
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    service.clearRequests();
    clickTool(w, "Add");
    // Add on the root changes nothing and sends nothing: new items go beneath a row only.
    EXPECT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->childCount(), 0);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(text(w, 0), "");
}

TEST_F(NewsEditorTest, EachClickAsksByTheNodesKindAndSetsTheToolbar) {
    frmXIWE_WEB* w = openNews();
    struct Step {
        const char* name;
        std::function<QTreeWidgetItem*()> target;
        QStringList asks;
        bool add;
        bool update;
        QString text;
    };
    // Set inside the loop, just before the unsaved step.
    QTreeWidgetItem* added = nullptr;
    const QList<Step> steps = {
        // The level is there: only its text, which it has none of. News goes beneath a row only.
        {"the root", [&] { return root(w); }, {"ID=0"}, false, false, ""},
        {"an own item", [&] { return node(w, "21 ID"); }, {level("xiwe", 21), "ID=21"}, true, true, "开业"},
        {"the same again", [&] { return node(w, "21 ID"); }, {"ID=21"}, true, true, "开业"},
        {"a shared item", [&] { return node(w, "22 ID"); }, {level("xiwe", 22), "ID=22"}, true, false, "公告"},
        {"an own item without children", [&] { return node(w, "23 ID"); }, {level("xiwe", 23), "ID=23"}, true, true,
         "招聘会"},
        {"the same again: asked again", [&] { return node(w, "23 ID"); }, {level("xiwe", 23), "ID=23"}, true, true,
         "招聘会"},
        {"an unsaved item: its text is asked for, no level", [&] { return added; }, {"ID=0"}, true, true, ""},
        {"the root again", [&] { return root(w); }, {"ID=0"}, false, false, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Before the unsaved step, Add makes a child of 23, the node clicked last. A click on 21
        // then makes the click on the new item a change of node.
        if (!added && QString(s.name).startsWith("an unsaved")) {
            clickTool(w, "Add"); // under 招聘会
            added = tree(w)->currentItem();
            ASSERT_EQ(added->parent(), node(w, "23 ID"));
            clickNode(w, node(w, "21 ID"));
        }
        service.clearRequests();
        clickNode(w, s.target());
        // An own item asks for its level and then its text on the first click, and only for its
        // text after that. Item 23 has no children, so it asks for its level again on each click.
        // The root and unsaved items ask with "ID=0".
        EXPECT_EQ(filters(), s.asks);
        EXPECT_EQ(action(w, "Add")->isEnabled(), s.add);
        // Update stays off on the root and on shared items.
        EXPECT_EQ(action(w, "Update")->isEnabled(), s.update);
        EXPECT_EQ(text(w, 0), s.text);
        EXPECT_EQ(status(w), "");
    }
    // The level of an item arrives under its closed node.
    QTreeWidgetItem* opening = node(w, "21 ID");
    // Item 21's level arrived as one child.
    ASSERT_EQ(opening->childCount(), 1);
    EXPECT_FALSE(opening->isExpanded());
    // A click leaves it closed; opening it shows the level without asking again.
    service.clearRequests();
    clickNode(w, opening);
    EXPECT_FALSE(opening->isExpanded());
    service.clearRequests();
    // Key_Right opens the node with no request, since its children are already there.
    pressKey(w, Qt::Key_Right);
    EXPECT_TRUE(opening->isExpanded());
    EXPECT_TRUE(service.requests().isEmpty());
    // Closed again, it stays closed at a click.
    pressKey(w, Qt::Key_Left);
    clickNode(w, opening);
    EXPECT_FALSE(opening->isExpanded());
}

TEST_F(NewsEditorTest, ALevelStopsAtAnOwnerThatIsNoNumber) {
    service.replyTableWhen(FieldsPage, "STOTHER", level("xiwe", 0),
                           {{"21", "开业", "True", "4711"}, {"22", "公告", "False", "00"}, {"24", "快讯", "False", "0.0"},
                            {"25", "坏行", "False", "某"}, {"26", "不到", "False", "0"}});
    auto* w = openEditor<frmXIWE_WEB>();
    // A number that is 0 makes a shared row; the row whose owner is no number ends the level.
    ASSERT_EQ(root(w)->childCount(), 3);
    EXPECT_EQ(KeyedItems::tag(node(w, "21 ID")), "xiwe");
    EXPECT_EQ(KeyedItems::tag(node(w, "22 ID")), "glob");
    EXPECT_EQ(KeyedItems::tag(node(w, "24 ID")), "glob");
    EXPECT_EQ(node(w, "25 ID"), nullptr);
    EXPECT_EQ(node(w, "26 ID"), nullptr);
}

TEST_F(NewsEditorTest, ANewItemUnderASharedOneIsSavedWithItsLabelThenItsText) {
    frmXIWE_WEB* w = openNews();
    clickNode(w, node(w, "22 ID"));
    clickTool(w, "Add");
    QTreeWidgetItem* added = node(w, "22 ID")->child(0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(tree(w)->currentItem(), added);
    // A new item has the label 新添新闻, an empty key, tag "xiwe", no tick and the picture "Lebi". The
    // text box starts with the label.
    EXPECT_EQ(added->text(0), "新添新闻");
    EXPECT_EQ(KeyedItems::key(added), "");
    EXPECT_EQ(KeyedItems::tag(added), "xiwe");
    EXPECT_EQ(added->checkState(0), Qt::Unchecked);
    EXPECT_EQ(PickerPictures::pictureKey(added), "Lebi");
    EXPECT_EQ(text(w, 0), "新添新闻");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    EXPECT_TRUE(updates().isEmpty());

    replaceText(w, 0, QStringLiteral("开业大吉\n欢迎 & 光临"));
    saveAnswering(w, "25");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].names(), Pairs);
    // An unsaved item is sent as "id=0", with P_ID set to its parent's id (22), DOCU_NO to the
    // label and NOTH to the tick.
    EXPECT_EQ(updates()[0].params, StandInService::Params({{"stable", "xiwe"},
                                                           {"stother", "id=0"},
                                                           {"QIYE_ID", "4711"},
                                                           {"QIYE", "禾木商行"},
                                                           {"P_ID", "22"},
                                                           {"DOCU_NO", "新添新闻"},
                                                           {"NOTH", "False"}}));
    // The id 25 in the reply becomes the item's key, and the post uses it.
    EXPECT_EQ(KeyedItems::key(added), "25 ID");
    EXPECT_EQ(added->text(0), "新添新闻");
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].form, StandInService::Params({{"stable", "xiwe"}, {"stother", "id=25"},
                                                       {"DOCU", "开业大吉<br>欢迎 & 光临"}}));

    // A second save writes row 25.
    service.clearRequests();
    replaceText(w, 0, QStringLiteral("第二版"));
    saveAnswering(w, "25");
    ASSERT_EQ(updates().size(), 1);
    // Once the item has a key, the update goes to id=25 instead of id=0.
    EXPECT_EQ(updates()[0].value("stother"), "id=25");
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].formValue("stother"), "id=25");
    EXPECT_EQ(posts()[0].formValue("DOCU"), "第二版");
    EXPECT_EQ(KeyedItems::key(added), "25 ID");

    // No id in the reply: 保存失败, the key stays, nothing is posted.
    for (const NoIdReply& c : noIdReplies()) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        c.serve();
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), "保存失败！！！");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=25");
        EXPECT_TRUE(posts().isEmpty());
        EXPECT_EQ(KeyedItems::key(added), "25 ID");
        EXPECT_EQ(added->text(0), "新添新闻");
    }
}

TEST_F(NewsEditorTest, ALabelRenamedInPlaceGoesOutAsTheTitle) {
    frmXIWE_WEB* w = openNews();
    QTreeWidgetItem* opening = node(w, "21 ID");
    clickNode(w, opening);
    // A click on the selected node's label starts the edit.
    clickNode(w, opening);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = tree(w)->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    }));
    // Ctrl+A selects the old label, so the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, QStringLiteral("盛大开业"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit ends with Return, once the editor has taken the key.
    QCoreApplication::processEvents();
    EXPECT_EQ(opening->text(0), "盛大开业");
    // The label is no tick and sends nothing.
    EXPECT_EQ(opening->checkState(0), Qt::Checked);
    EXPECT_TRUE(updates().isEmpty());

    service.replyTable(UpdatePage, {{"21"}});
    clickTool(w, "Update");
    waitForTransfers();
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=21");
    // The update carries the renamed label as DOCU_NO and the unchanged tick as NOTH.
    EXPECT_EQ(updates()[0].value("DOCU_NO"), "盛大开业");
    EXPECT_EQ(updates()[0].value("NOTH"), "True");
    // The posted DOCU is the text box content, which the rename left as "开业".
    EXPECT_EQ(posts()[0].formValue("DOCU"), "开业");
    EXPECT_EQ(opening->text(0), "盛大开业");
    EXPECT_EQ(status(w), "保存成功！！！");
}

TEST_F(NewsEditorTest, ABoxClickOnAnotherNodeLoadsItsTextBeforeASave) {
    frmXIWE_WEB* w = openNews();
    clickNode(w, node(w, "21 ID"));
    service.clearRequests();
    QTreeWidgetItem* fair = node(w, "23 ID");
    // A tick box click on another node makes it current and loads its level and text, just as a
    // label click would.
    tickNode(w, fair);
    EXPECT_EQ(tree(w)->currentItem(), fair);
    EXPECT_EQ(fair->checkState(0), Qt::Checked);
    EXPECT_EQ(filters(), QStringList({level("xiwe", 23), "ID=23"}));
    EXPECT_EQ(text(w, 0), "招聘会");
    EXPECT_TRUE(updates().isEmpty());
    saveAnswering(w, "23");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=23");
    // DOCU_NO is the node's label, while DOCU is the text loaded into the box.
    EXPECT_EQ(updates()[0].value("DOCU_NO"), "招聘");
    EXPECT_EQ(updates()[0].value("NOTH"), "True");
    EXPECT_EQ(posts()[0].formValue("DOCU"), "招聘会");
}

TEST_F(NewsEditorTest, AnItemWhoseTextDidNotArriveOrWhoseParentIsUnsavedCannotBeSaved) {
    frmXIWE_WEB* w = openNews();
    clickNode(w, node(w, "21 ID"));
    // An empty reply for the text request keeps Update off for item 23.
    service.replyTableWhen(FieldsPage, "STOTHER", "ID=23", {});
    clickNode(w, node(w, "23 ID"));
    EXPECT_EQ(text(w, 0), "");
    EXPECT_FALSE(action(w, "Update")->isEnabled());

    // A child of an unsaved item waits for its parent's id.
    clickTool(w, "Add");
    QTreeWidgetItem* parent = tree(w)->currentItem();
    clickNode(w, parent);
    clickTool(w, "Add");
    QTreeWidgetItem* child = tree(w)->currentItem();
    ASSERT_EQ(child->parent(), parent);
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickNode(w, parent);
    saveAnswering(w, "40");
    clickNode(w, child);
    // Once the parent is saved as 40, the child can be saved with P_ID 40.
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    saveAnswering(w, "41");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[0].value("P_ID"), "23");
    EXPECT_EQ(updates()[1].value("P_ID"), "40");
}
