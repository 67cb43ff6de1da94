#include "StructureEditorTest.h"

#include "QueuedInput.h"

using CategoryTreeEditorTest = StructureEditorTest;

namespace {
// The category editor with its save operation in reach of the test.
class CategoryEditorWithSave : public frmLEBI_WEB {
public:
    using frmLEBI_WEB::frmLEBI_WEB;
    using frmLEBI_WEB::SaveLebi;
};
} // namespace

TEST_F(CategoryTreeEditorTest, OpeningAsksNothingAndShowsTheRootOnly) {
    frmLEBI_WEB* w = openCategories();
    EXPECT_EQ(w->windowTitle(), "商品类别管理");
    EXPECT_EQ(WindowRegistry::load<frmLEBI_WEB>(), w);
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(tree(w)->topLevelItemCount(), 1);
    QTreeWidgetItem* top = root(w);
    EXPECT_EQ(KeyedItems::key(top), "0 ID");
    EXPECT_EQ(top->text(0), "类别");
    EXPECT_EQ(KeyedItems::tag(top), "bume");
    EXPECT_EQ(PickerPictures::pictureKey(top), "Lebi");
    EXPECT_EQ(top->childCount(), 0);
    EXPECT_EQ(w->findChild<QLabel*>("Label2")->text(), "名称");
    EXPECT_FALSE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    EXPECT_TRUE(action(w, "Exit")->isEnabled());
}

TEST_F(CategoryTreeEditorTest, ANodeIsAskedForItsChildrenOnlyWhileItHasNone) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    EXPECT_EQ(filters(), QStringList({"P_ID=0", "ID=0"}));
    // The children's request and the name's: the table, the fields asked, the condition, the order.
    for (const auto& [filter, fields] : {std::pair{"P_ID=0", "id,lebi,noth,"}, std::pair{"ID=0", "lebi,"}}) {
        SCOPED_TRACE(filter);
        const auto requests = asked(filter);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
        EXPECT_EQ(requests[0].value("STABLE"), "lebi");
        EXPECT_EQ(requests[0].value("STRDATA"), fields);
        EXPECT_EQ(requests[0].value("STORDER"), "ID");
    }

    ASSERT_EQ(root(w)->childCount(), 2);
    QTreeWidgetItem* tea = root(w)->child(0);
    EXPECT_EQ(KeyedItems::key(tea), "5 ID");
    EXPECT_EQ(tea->text(0), "茶");
    EXPECT_EQ(KeyedItems::tag(tea), "lebi");
    EXPECT_EQ(PickerPictures::pictureKey(tea), "Lebi");
    EXPECT_EQ(tea->checkState(0), Qt::Checked);
    EXPECT_EQ(root(w)->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(root(w)->isExpanded());
    EXPECT_EQ(text(w, 0), ""); // the root has no name

    // Each click in turn, and what it asks.
    struct Step {
        const char* key;
        QStringList asks;
        QString name;
    };
    const QList<Step> steps = {
        {"0 ID", {"ID=0"}, ""},                 // the root has children now: only its name
        {"5 ID", {"P_ID=5", "ID=5"}, "茶"},
        {"5 ID", {"ID=5"}, "茶"},               // 绿茶 came with the first click
        {"6 ID", {"P_ID=6", "ID=6"}, "瓷"},
        {"6 ID", {"P_ID=6", "ID=6"}, "瓷"},     // none on the server: asked again
        {"7 ID", {"P_ID=7", "ID=7"}, "绿茶"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        service.clearRequests();
        clickNode(w, node(w, s.key));
        EXPECT_EQ(filters(), s.asks);
        EXPECT_EQ(text(w, 0), s.name);
    }
    EXPECT_EQ(node(w, "7 ID")->parent(), tea);
    EXPECT_EQ(tea->childCount(), 1);
    EXPECT_TRUE(w->close());
}

TEST_F(CategoryTreeEditorTest, ChildrenLoadUntilACategoryThatIsThereAlready) {
    service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=0", {{"5", "茶", "True"}, {"0", "零", "False"}, {"6", "瓷", "False"}});
    auto* w = openEditor<frmLEBI_WEB>();
    clickNode(w, root(w));
    // The id 0 is the root's: the loading ends there, 茶 kept.
    ASSERT_EQ(root(w)->childCount(), 1);
    EXPECT_EQ(root(w)->child(0)->text(0), "茶");
    EXPECT_TRUE(action(w, "Add")->isEnabled());
}

TEST_F(CategoryTreeEditorTest, TheToolbarFollowsTheKindOfNodeClicked) {
    frmLEBI_WEB* w = openCategories();
    struct Step {
        const char* name;
        std::function<void()> act;
        bool add;
        bool update;
        QString box;
        QString status = {};
    };
    const QList<Step> steps = {
        {"the root", [&] { clickNode(w, root(w)); }, true, false, ""},
        {"a category", [&] { clickNode(w, node(w, "5 ID")); }, true, true, "茶"},
        // The root after a category: the name stays, 保存 is disabled.
        {"the root again", [&] { clickNode(w, root(w)); }, true, false, "茶"},
        {"增加 under the root, its save failing",
         [&] {
             service.replyTable(UpdatePage, {});
             clickTool(w, "Add");
         },
         true, true, "新添类别", "保存失败！！！"},
        // The category not saved: no children until it is saved.
        {"the unsaved category", [&] { clickNode(w, root(w)->child(2)); }, false, true, "新添类别"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(action(w, "Add")->isEnabled(), s.add);
        EXPECT_EQ(action(w, "Update")->isEnabled(), s.update);
        EXPECT_EQ(text(w, 0), s.box);
        EXPECT_EQ(status(w), s.status);
    }
}

TEST_F(CategoryTreeEditorTest, AddSavesTheNewCategoryAtOnceUnderTheCurrentNode) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    service.queueTable(UpdatePage, {{"30"}});
    service.queueTable(UpdatePage, {{"31"}});
    clickTool(w, "Add");
    clickTool(w, "Add");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "P_ID", "LEBI", "NOTH"}));
    for (const auto& up : ups) {
        EXPECT_EQ(up.value("stable"), "lebi");
        EXPECT_EQ(up.value("stother"), "id=0");
        EXPECT_EQ(up.value("P_ID"), "0");
        EXPECT_EQ(up.value("LEBI"), "新添类别");
        EXPECT_EQ(up.value("NOTH"), "True");
    }
    // Both are siblings under the root, the last one selected.
    ASSERT_EQ(root(w)->childCount(), 4);
    QTreeWidgetItem* first = root(w)->child(2);
    QTreeWidgetItem* second = root(w)->child(3);
    EXPECT_EQ(KeyedItems::key(first), "30 ID");
    EXPECT_EQ(KeyedItems::key(second), "31 ID");
    EXPECT_EQ(second->text(0), "新添类别");
    EXPECT_EQ(KeyedItems::tag(second), "lebi");
    EXPECT_EQ(second->checkState(0), Qt::Checked);
    EXPECT_EQ(tree(w)->currentItem(), second);
    EXPECT_EQ(status(w), "");
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    // Under a category: its id is the parent's.
    clickNode(w, node(w, "5 ID"));
    saveAnswering(w, "5"); // 保存 saves 茶 as it is: the window keeps no modified flag
    service.replyTable(UpdatePage, {{"33"}});
    clickTool(w, "Add");
    ASSERT_EQ(updates().size(), 4);
    EXPECT_EQ(updates()[2].value("stother"), "id=5");
    EXPECT_EQ(updates()[2].value("LEBI"), "茶");
    EXPECT_EQ(updates()[3].value("P_ID"), "5");
    EXPECT_EQ(node(w, "33 ID")->parent(), node(w, "5 ID"));
}

TEST_F(CategoryTreeEditorTest, ARenameReachesTheNodeOnlyWithASuccessfulSave) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
        bool saved;
    };
    const QList<Case> cases = {
        {"saved", [this] { service.replyTable(UpdatePage, {{"6"}}); }, false, true},
        {"no table", [this] { service.reply(UpdatePage, "<p>错误</p>"); }, false, false},
        {"a table without rows", [this] { service.replyTable(UpdatePage, {}); }, false, false},
        {"the id 0", [this] { service.replyTable(UpdatePage, {{"0"}}); }, false, false},
        {"no server", [] {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmLEBI_WEB* w = openCategories();
        clickNode(w, root(w));
        QTreeWidgetItem* china = node(w, "6 ID");
        clickNode(w, china);
        rename(w, "瓷器");
        tickNode(w, china); // the selected node: its flag goes with the save
        EXPECT_EQ(china->text(0), "瓷");
        c.serve();
        serverDownIf(c.serverDown, [&] { clickTool(w, "Update"); });
        EXPECT_EQ(status(w), c.saved ? "保存成功！！！" : "保存失败！！！");
        EXPECT_EQ(china->text(0), c.saved ? "瓷器" : "瓷");
        EXPECT_EQ(KeyedItems::key(china), "6 ID");
        if (!c.serverDown) {
            ASSERT_EQ(updates().size(), 1);
            EXPECT_EQ(updates()[0].value("stother"), "id=6");
            EXPECT_EQ(updates()[0].value("P_ID"), "0");
            EXPECT_EQ(updates()[0].value("LEBI"), "瓷器");
            EXPECT_EQ(updates()[0].value("NOTH"), "True");
        }
        // 退出 never asks, saved or not.
        clickTool(w, "Exit");
        settle();
        EXPECT_EQ(WindowRegistry::find<frmLEBI_WEB>(), nullptr);
    }
}

TEST_F(CategoryTreeEditorTest, ACategoryWhoseNameDidNotArriveIsNotRenamedToTheOneShown) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        bool serverDown;
    };
    const QList<Case> cases = {
        {"no row", [this] { service.replyTableWhen(FieldsPage, "STOTHER", "ID=6", {}); }, false},
        {"no server", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmLEBI_WEB* w = openCategories();
        clickNode(w, root(w));
        clickNode(w, node(w, "5 ID"));
        c.serve();
        serverDownIf(c.serverDown, [&] { clickNode(w, node(w, "6 ID")); });
        EXPECT_EQ(text(w, 0), "茶");
        EXPECT_TRUE(action(w, "Update")->isEnabled());
        service.replyTable(UpdatePage, {{"6"}});
        clickTool(w, "Update");
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(node(w, "6 ID")->text(0), "瓷");
        EXPECT_EQ(node(w, "5 ID")->text(0), "茶");
    }
}

TEST_F(CategoryTreeEditorTest, ACategoryNotYetSavedTakesNoChildrenUntilItIsSaved) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    clickNode(w, node(w, "5 ID"));
    service.replyTable(UpdatePage, {{""}});
    clickTool(w, "Add");
    QTreeWidgetItem* tea = node(w, "5 ID");
    ASSERT_EQ(tea->childCount(), 2);
    QTreeWidgetItem* added = tea->child(1);
    EXPECT_EQ(KeyedItems::key(added), "");
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_TRUE(action(w, "Add")->isEnabled()); // under 茶, again

    service.clearRequests();
    clickNode(w, added);
    // No request for its children: "P_ID=0" would bring the top level under it.
    EXPECT_EQ(filters(), QStringList({"ID=0"}));
    EXPECT_EQ(added->childCount(), 0);
    EXPECT_EQ(text(w, 0), "新添类别");
    EXPECT_FALSE(action(w, "Add")->isEnabled());
    clickTool(w, "Add");
    EXPECT_TRUE(updates().isEmpty());

    // Its next save adds one row; it has its key, and children from then on.
    rename(w, "白茶");
    saveAnswering(w, "34");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=0");
    EXPECT_EQ(updates()[0].value("P_ID"), "5");
    EXPECT_EQ(updates()[0].value("LEBI"), "白茶");
    EXPECT_EQ(KeyedItems::key(added), "34 ID");
    EXPECT_EQ(added->text(0), "白茶");
    EXPECT_EQ(status(w), "保存成功！！！");
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    service.replyTable(UpdatePage, {{"35"}});
    clickTool(w, "Add");
    EXPECT_EQ(updates().last().value("P_ID"), "34");
    EXPECT_EQ(node(w, "35 ID")->parent(), added);
}

// 增加's save fails: the failure stays in the status bar, and the new category is marked as not
// saved (its name in italics, a tooltip saying so) until a save gives it its id. A category with
// its id is never marked, whatever its saves come to.
TEST_F(CategoryTreeEditorTest, ANewCategoryWhoseSaveFailedStaysToldAndMarkedUntilASaveGivesItItsId) {
    struct Failure {
        const char* name;
        std::function<void()> serve;
    };
    const Failure failures[] = {
        {"a reply without rows", [this] { service.replyTable(UpdatePage, {}); }},
        {"a reply id of 0", [this] { service.replyTable(UpdatePage, {{"0"}}); }},
        {"the server refuses", [this] { service.refuse(UpdatePage); }},
    };
    const QString tip = "这个类别没有保存到服务器，请点击“保存”再次保存";
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        startAfresh();
        frmLEBI_WEB* w = openCategories();
        clickNode(w, root(w));
        f.serve();
        clickTool(w, "Add");
        ASSERT_EQ(updates().size(), 1);
        ASSERT_EQ(root(w)->childCount(), 3);
        QTreeWidgetItem* added = root(w)->child(2);
        EXPECT_EQ(KeyedItems::key(added), "");
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(added->font(0).italic());
        EXPECT_EQ(added->toolTip(0), tip);
        EXPECT_EQ(text(w, 0), "新添类别");
        EXPECT_TRUE(action(w, "Update")->isEnabled());

        // Another category and back: the mark stays with the category not saved.
        clickNode(w, node(w, "5 ID"));
        EXPECT_FALSE(node(w, "5 ID")->font(0).italic());
        EXPECT_EQ(node(w, "5 ID")->toolTip(0), "");
        clickNode(w, added);
        EXPECT_TRUE(added->font(0).italic());

        // 保存 gives it its id: the mark goes.
        rename(w, "白茶");
        saveAnswering(w, "30");
        EXPECT_EQ(KeyedItems::key(added), "30 ID");
        EXPECT_EQ(added->text(0), "白茶");
        EXPECT_EQ(status(w), "保存成功！！！");
        EXPECT_FALSE(added->font(0).italic());
        EXPECT_EQ(added->toolTip(0), "");

        // A failed save of a category that has its id marks nothing.
        service.replyTable(UpdatePage, {});
        clickTool(w, "Update");
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_FALSE(added->font(0).italic());
        EXPECT_TRUE(w->close());
    }
}

TEST_F(CategoryTreeEditorTest, TickingACategoryOpensItAsAClickAndItsFlagGoesWithTheNextSave) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    service.clearRequests();
    QTreeWidgetItem* china = node(w, "6 ID");
    tickNode(w, china);
    EXPECT_EQ(filters(), QStringList({"P_ID=6", "ID=6"}));
    EXPECT_EQ(china->checkState(0), Qt::Checked);
    EXPECT_EQ(text(w, 0), "瓷");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    saveAnswering(w, "6");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("LEBI"), "瓷");
    EXPECT_EQ(updates()[0].value("NOTH"), "True");

    // The selected category: nothing is asked, the status clears, the flag goes with 保存.
    service.clearRequests();
    tickNode(w, china);
    EXPECT_TRUE(service.requestsTo(FieldsPage).isEmpty());
    EXPECT_EQ(status(w), "");
    saveAnswering(w, "6");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("NOTH"), "False");

    // The root's box: handled as a click on it.
    service.clearRequests();
    tickNode(w, root(w));
    EXPECT_EQ(filters(), QStringList({"ID=0"}));
    EXPECT_FALSE(action(w, "Update")->isEnabled());
}

TEST_F(CategoryTreeEditorTest, ARightClickDoesNothingAndClicksDuringARequestComeAfterIt) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    service.clearRequests();
    clickNode(w, node(w, "5 ID"), Qt::RightButton);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    // 增加 still adds under the root.
    service.replyTable(UpdatePage, {{"30"}});
    clickTool(w, "Add");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("P_ID"), "0");

    // The user clicks 茶 while 瓷's children are asked for: the click comes after the request,
    // and 茶 is handled in turn.
    service.clearRequests();
    KeyedTreeView* t = tree(w);
    const QPoint tea = textPoint(t, node(w, "5 ID"));
    {
        WhenNextRequestStarts during([&] { postClick(t->viewport(), tea); });
        clickNode(w, node(w, "6 ID"));
        EXPECT_TRUE(during.ran());
    }
    EXPECT_EQ(filters(), QStringList({"P_ID=6", "ID=6"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(filters(), QStringList({"P_ID=6", "ID=6", "P_ID=5", "ID=5"}));
    EXPECT_EQ(text(w, 0), "茶");
    EXPECT_EQ(t->currentItem(), node(w, "5 ID"));

    // A second 增加 while the first one's save waits: two categories under 茶, each saved once.
    service.clearRequests();
    service.queueTable(UpdatePage, {{"40"}});
    service.queueTable(UpdatePage, {{"41"}});
    {
        WhenNextRequestStarts during(
            [&] { postClick(toolWidget(w, "Add"), toolWidget(w, "Add")->rect().center()); });
        clickTool(w, "Add");
        EXPECT_TRUE(during.ran());
    }
    QCoreApplication::processEvents();
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[0].value("P_ID"), "5");
    EXPECT_EQ(ups[1].value("P_ID"), "5");
    EXPECT_EQ(node(w, "40 ID")->parent(), node(w, "5 ID"));
    EXPECT_EQ(node(w, "41 ID")->parent(), node(w, "5 ID"));
}

TEST_F(CategoryTreeEditorTest, ClosingNeverAsks) {
    frmLEBI_WEB* w = openCategories();
    clickNode(w, root(w));
    clickNode(w, node(w, "5 ID"));
    rename(w, "茶叶");
    // No question (an unexpected box would fail the test): the edit is lost.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(CategoryTreeEditorTest, SaveLebiWritesTheShownCategoryAndTellsWhetherItWasSaved) {
    auto* w = openCategories<CategoryEditorWithSave>();
    clickNode(w, root(w));
    QTreeWidgetItem* china = node(w, "6 ID");
    clickNode(w, china);
    rename(w, "瓷器");
    service.replyTable(UpdatePage, {{"6"}});
    EXPECT_TRUE(w->SaveLebi());
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=6");
    EXPECT_EQ(updates()[0].value("P_ID"), "0");
    EXPECT_EQ(updates()[0].value("LEBI"), "瓷器");
    EXPECT_EQ(updates()[0].value("NOTH"), "False");
    EXPECT_EQ(china->text(0), "瓷器");

    // A reply without a table: false, the node as it was.
    rename(w, "陶瓷");
    service.reply(UpdatePage, "<p>错误</p>");
    EXPECT_FALSE(w->SaveLebi());
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_EQ(updates().size(), 2);
    EXPECT_EQ(china->text(0), "瓷器");
    EXPECT_EQ(KeyedItems::key(china), "6 ID");
}
