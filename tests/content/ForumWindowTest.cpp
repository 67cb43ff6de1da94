/*
 * Drives the forum window frmPUBL_WEB, whose tree runs from the root to forums keyed "N FID" and
 * on to posts and replies keyed "N PID". The fixture's openForums prepares the service's replies
 * by condition, and openAll clicks down to post 5. Each click sends only what its node still
 * lacks, and the tests follow the Add, Update and Delete flags it leaves. They also cover saving a
 * forum (insert with "id=0", escaped name, rekey to "N ID"), a delete that counts only when the
 * reply is "0", loads whose failure blocks a delete, label edits that only the enterprise's own
 * forums allow, and the rule that only a left click chooses a node.
 */
#include "ContentEditorTest.h"

class ForumWindowTest : public ContentEditorTest {
protected:
    // Under the root: the enterprise's forum 3 (published) and the shared forum 4; forum 3 has
    // the posts 5 (with the reply 7) and 6; a post's text, author, time and reply count.
    frmPUBL_WEB* openForums() {
        // Forum rows are id, name, owner (border_id) and tick; the forum list is answered by its
        // STRDATA, and posts, replies and texts by their STOTHER condition.
        service.replyTableWhen(FieldsPage, "STRDATA", "id,forum_name,border_id,noth,",
                               {{"3", "茶友会", "4711", "True"}, {"4", "公共论坛", "0", "False"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "p_id=0 and forum_id=3", {{"5", "新茶上市"}, {"6", "求购"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=5", {{"7", "好茶"}});
        // Posts 6 and 7 have no replies, so a reply request for them returns an empty table.
        for (const char* id : {"6", "7"}) service.replyTableWhen(FieldsPage, "STOTHER", QStringLiteral("P_ID=%1").arg(id), {});
        // Each post's text row is author, time, reply count and text; the box shows these four on
        // separate lines.
        for (const char* id : {"5", "6", "7"})
            service.replyTableWhen(FieldsPage, "STOTHER", QStringLiteral("ID=%1").arg(id),
                                   {{"张三", "2026-12-01 10:00", "1", QStringLiteral("帖子%1").arg(id)}});
        // Nothing is clicked yet, so the window has asked nothing.
        return openEditor<frmPUBL_WEB>();
    }
    // The forums, the posts of forum 3 and the replies of post 5 shown.
    frmPUBL_WEB* openAll() {
        // Clicking root, forum 3 and post 5 loads the forums, forum 3's posts and post 5's reply 7
        // into the tree.
        frmPUBL_WEB* w = openForums();
        clickNode(w, root(w));
        clickNode(w, node(w, "3 FID"));
        clickNode(w, node(w, "5 PID"));
        return w;
    }
    // The defaulted == lets EXPECT_EQ compare all three toolbar flags at once.
    struct Buttons {
        bool add, update, remove;
        bool operator==(const Buttons&) const = default;
    };
    static Buttons buttons(QWidget* w) {
        return {action(w, "Add")->isEnabled(), action(w, "Update")->isEnabled(), action(w, "Delete")->isEnabled()};
    }
    // Edits the node's label in the tree, as a user does.
    static void editLabel(QWidget* w, QTreeWidgetItem* item, const QString& label) {
        // The window must be active for the key clicks to reach the tree; F2 opens the item editor
        // only on an editable node, and the editor becomes the focus widget.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        tree(w)->setCurrentItem(item);
        tree(w)->setFocus();
        QTest::keyClick(tree(w), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->clear();
        type(editor, label);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the edited text when the event loop turns next.
        QCoreApplication::processEvents();
    }
};

TEST_F(ForumWindowTest, OpeningShowsTheRootOnlyAndAsksNothing) {
    frmPUBL_WEB* w = openForums();
    EXPECT_EQ(w->windowTitle(), "论坛管理");
    EXPECT_EQ(WindowRegistry::load<frmPUBL_WEB>(), w);
    EXPECT_TRUE(service.requests().isEmpty());
    ASSERT_EQ(tree(w)->topLevelItemCount(), 1);
    EXPECT_EQ(KeyedItems::key(root(w)), "0 ID");
    EXPECT_EQ(root(w)->text(0), "所有论坛");
    EXPECT_EQ(KeyedItems::tag(root(w)), "bume");
    // Here the picture key is read through frmPUBL_WEB's own static pictureKey.
    EXPECT_EQ(frmPUBL_WEB::pictureKey(root(w)), "Bume");
    EXPECT_TRUE(root(w)->isExpanded());
    EXPECT_EQ(buttons(w), (Buttons{false, false, false}));
    EXPECT_TRUE(action(w, "Exit")->isEnabled());
    // Separators are skipped, so only the order of the four captions is checked.
    QStringList captions;
    for (QAction* a : w->findChild<QToolBar*>("Toolbar1")->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, QStringList({"增加", "删除", "保存", "退出"}));
}

TEST_F(ForumWindowTest, EachClickAsksWhatItsNodeNeedsAndSetsTheButtons) {
    frmPUBL_WEB* w = openForums();
    struct Step {
        const char* name;
        const char* key;
        QStringList asks; // the conditions of the requests the click sends, in order
        Buttons after;
    };
    // The root asks for the forums of owners 0 and 4711 once, and a forum asks for its posts once.
    // A post asks for its replies only while it shows none, and Delete is on only after a click
    // that has just read its replies: post 5, on its second click, shows reply 7, is not asked
    // again and leaves Delete off. Shared forums ask nothing and allow nothing.
    const QList<Step> steps = {
        {"root", "0 ID", {"border_id=0 or border_id=4711"}, {true, false, false}},
        {"root again", "0 ID", {}, {true, false, false}},
        {"shared forum", "4 FID", {}, {false, false, false}},
        {"own forum", "3 FID", {"p_id=0 and forum_id=3"}, {false, true, false}},
        {"own forum again", "3 FID", {}, {false, true, false}},
        {"post without replies shown", "5 PID", {"P_ID=5", "ID=5"}, {false, false, true}},
        {"post with replies shown", "5 PID", {"ID=5"}, {false, false, false}},
        {"reply", "7 PID", {"P_ID=7", "ID=7"}, {false, false, true}},
        {"post without replies", "6 PID", {"P_ID=6", "ID=6"}, {false, false, true}},
        {"the same again asks again", "6 PID", {"P_ID=6", "ID=6"}, {false, false, true}},
    };
    // The old message set before each click proves that the click empties the status.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        service.clearRequests();
        w->statusBar()->showMessage("旧");
        clickNode(w, node(w, s.key));
        EXPECT_EQ(filters(), s.asks);
        EXPECT_EQ(buttons(w), s.after);
        EXPECT_EQ(status(w), ""); // UpdateToolbarState empties it
    }
    // What the requests asked for.
    startAfresh();
    // A second window, so that one pass records each kind of request for checking.
    frmPUBL_WEB* again = openForums();
    clickNode(again, root(again));
    clickNode(again, node(again, "3 FID"));
    clickNode(again, node(again, "5 PID"));
    const auto r = service.requestsTo(FieldsPage);
    // Forum list, posts of 3, replies of 5 and text of 5, in that order.
    ASSERT_EQ(r.size(), 4);
    for (const auto& q : r.mid(0, 3)) EXPECT_EQ(q.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(r[0].value("STABLE"), "forum");
    EXPECT_EQ(r[0].value("STORDER"), "ID");
    EXPECT_EQ(r[1].value("STABLE"), "publish");
    EXPECT_EQ(r[1].value("STRDATA"), "id,content,");
    EXPECT_EQ(r[2].value("STOTHER"), "P_ID=5");
    // The text request alone carries no STORDER.
    EXPECT_EQ(r[3].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(r[3].value("STABLE"), "publish");
    EXPECT_EQ(r[3].value("STRDATA"), "user_name,publish_time,return_num,content,");

    // The nodes the clicks brought.
    QTreeWidgetItem* own = node(again, "3 FID");
    // Forum tags and pictures follow the owner: 4711 gives "forum"/"Forum" and ticked, 0 gives
    // "glob"/"Glob" and unticked.
    QTreeWidgetItem* shared = node(again, "4 FID");
    ASSERT_TRUE(own && shared);
    EXPECT_EQ(own->text(0), "茶友会");
    EXPECT_EQ(KeyedItems::tag(own), "forum");
    EXPECT_EQ(frmPUBL_WEB::pictureKey(own), "Forum");
    EXPECT_EQ(own->checkState(0), Qt::Checked);
    EXPECT_EQ(KeyedItems::tag(shared), "glob");
    EXPECT_EQ(frmPUBL_WEB::pictureKey(shared), "Glob");
    EXPECT_EQ(shared->checkState(0), Qt::Unchecked);
    QTreeWidgetItem* post = node(again, "5 PID");
    EXPECT_EQ(post->parent(), own);
    EXPECT_EQ(post->text(0), "新茶上市");
    EXPECT_EQ(KeyedItems::tag(post), "publish");
    // Posts share the picture "Glob" with shared forums.
    EXPECT_EQ(frmPUBL_WEB::pictureKey(post), "Glob");
    EXPECT_EQ(node(again, "7 PID")->parent(), post);
    // The root, the forum and the post clicked are all expanded.
    for (QTreeWidgetItem* n : {root(again), own, post}) EXPECT_TRUE(n->isExpanded());
    // The post's author, time, reply count and text, a line each.
    EXPECT_EQ(again->findChild<FieldBoxes*>()->text(0), "张三\r\n2026-12-01 10:00\r\n1\r\n帖子5");
}

TEST_F(ForumWindowTest, FailedLoadsAreAskedAgainAndAForumWithoutANumericOwnerEndsTheList) {
    frmPUBL_WEB* w = openForums();
    // An empty forum list adds nothing and is asked again on the next click, hence the two
    // identical conditions.
    service.replyTableWhen(FieldsPage, "STRDATA", "id,forum_name,border_id,noth,", {});
    clickNode(w, root(w));
    EXPECT_EQ(root(w)->childCount(), 0);
    service.replyTableWhen(FieldsPage, "STRDATA", "id,forum_name,border_id,noth,",
                           {{"3", "茶友会", "4711", "True"}, {"8", "坏", "某", "True"}, {"9", "后", "0", "True"}});
    clickNode(w, root(w));
    // The non-numeric owner "某" ends the list: forum 8 and forum 9 after it are dropped.
    EXPECT_EQ(filters(), QStringList({"border_id=0 or border_id=4711", "border_id=0 or border_id=4711"}));
    ASSERT_EQ(root(w)->childCount(), 1);
    EXPECT_EQ(KeyedItems::key(root(w)->child(0)), "3 FID");
}

TEST_F(ForumWindowTest, ForumAndPostRowsWithoutAnIdAreLeftOutAndTheRowsAfterThemListed) {
    frmPUBL_WEB* w = openForums();
    // Rows whose id cell is empty, blank, 0 or no number: none is a record of its own.
    service.replyTableWhen(FieldsPage, "STRDATA", "id,forum_name,border_id,noth,",
                           {{"", "无号", "4711", "True"},
                            {"0", "零号", "4711", "True"},
                            {"3", "茶友会", "4711", "True"},
                            {" ", "空白", "0", "False"},
                            {"x", "非数", "某", "False"},
                            {"4", "公共论坛", "0", "False"}});
    // An id that is empty, blank, 0 or not a number skips only its own row; unlike a bad owner,
    // the rows after it are still listed.
    service.replyTableWhen(FieldsPage, "STOTHER", "p_id=0 and forum_id=3",
                           {{"0", "零帖"}, {"5", "新茶上市"}, {"", "空帖"}, {"6", "求购"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=5", {{"", "空回复"}, {"7", "好茶"}, {"0", "零回复"}});
    const auto keysUnder = [](QTreeWidgetItem* parent) {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i) out.append(KeyedItems::key(parent->child(i)));
        return out;
    };
    clickNode(w, root(w));
    EXPECT_EQ(keysUnder(root(w)), QStringList({"3 FID", "4 FID"}));
    clickNode(w, node(w, "3 FID"));
    EXPECT_EQ(keysUnder(node(w, "3 FID")), QStringList({"5 PID", "6 PID"}));
    clickNode(w, node(w, "5 PID"));
    EXPECT_EQ(keysUnder(node(w, "5 PID")), QStringList({"7 PID"}));

    // The forums listed are saved under their own ids.
    clickNode(w, node(w, "3 FID"));
    // A forum listed after skipped rows saves under its own id: the reply "3" gives 保存成功！！！.
    service.replyTable(UpdatePage, {{"3"}});
    clickTool(w, "Update");
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=3");
    // close() returns true, since nothing asks before the window closes.
    EXPECT_TRUE(w->close());
}

TEST_F(ForumWindowTest, ANewForumIsSavedWithIdZeroThenWithTheReturnedId) {
    frmPUBL_WEB* w = openAll();
    clickNode(w, root(w));
    clickTool(w, "Add");
    ASSERT_EQ(root(w)->childCount(), 3);
    QTreeWidgetItem* added = root(w)->child(2);
    EXPECT_EQ(added->text(0), "新添论坛");
    EXPECT_EQ(KeyedItems::key(added), "");
    EXPECT_EQ(KeyedItems::tag(added), "forum");
    EXPECT_EQ(frmPUBL_WEB::pictureKey(added), "Glob");
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_EQ(tree(w)->currentItem(), added);
    EXPECT_EQ(buttons(w), (Buttons{true, true, false}));

    // The label keeps "<" and ">" as typed; only the FORUM_NAME sent is escaped.
    editLabel(w, added, "<新>论坛");
    EXPECT_EQ(added->text(0), "<新>论坛");
    // Unticking means unpublished, which goes out as NOTH "False".
    tickNode(w, added); // unpublished
    service.replyTable(UpdatePage, {{"31"}});
    clickTool(w, "Update");
    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // A forum save sends the owner, the owner's name and the forum's name, in this order.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "BORDER_ID", "BORDER_NAME", "FORUM_NAME", "NOTH"}));
    EXPECT_EQ(ups[0].value("stable"), "forum");
    EXPECT_EQ(ups[0].value("stother"), "id=0");
    EXPECT_EQ(ups[0].value("BORDER_ID"), "4711");
    EXPECT_EQ(ups[0].value("BORDER_NAME"), "禾木商行");
    // "<新>" goes out as "&lt;新&gt;".
    EXPECT_EQ(ups[0].value("FORUM_NAME"), "&lt;新&gt;论坛");
    EXPECT_EQ(ups[0].value("NOTH"), "False");
    EXPECT_EQ(KeyedItems::key(added), "31 ID");

    service.replyTable(UpdatePage, {{"31"}});
    clickTool(w, "Update");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("stother"), "id=31");

    // A reply without an id fails, and the forum keeps its key; so does an id the tree holds.
    for (const QList<QStringList>& reply : {QList<QStringList>{}, QList<QStringList>{{"0"}}}) {
        // An empty reply, or the id "0", leaves 保存失败！！！ and the key "31 ID" untouched.
        service.replyTable(UpdatePage, reply);
        clickTool(w, "Update");
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_EQ(KeyedItems::key(added), "31 ID");
    }
    // 增加 twice adds a second new forum beside the first.
    clickNode(w, root(w));
    // After the root click, Add twice gives two new forums beside 3, 4 and 31, five in all.
    clickTool(w, "Add");
    clickTool(w, "Add");
    EXPECT_EQ(root(w)->childCount(), 5);
    EXPECT_TRUE(w->close()); // nothing asks
}

// The own enterprise's name as the service keeps it, with a character GBK cannot carry: the
// save of a forum is refused in a box that names the field as 企业信息 labels it and says that
// it is changed there; nothing is sent.
TEST_F(ForumWindowTest, AnOwnNameGbkCannotCarryIsNamedAsEnterpriseInfoNamesItAndNothingIsSent) {
    App::Login.QiyeName = QStringLiteral("演示商贸®有限公司");
    frmPUBL_WEB* w = openAll();
    clickNode(w, root(w));
    clickTool(w, "Add");
    service.replyTable(UpdatePage, {{"31"}});
    // The one message box is answered with Ok; the update reply is ready, yet no update goes out.
    DialogScript::expect(Dialogs::Ok);
    clickTool(w, "Update");
    EXPECT_EQ(DialogScript::shownTexts(),
              QStringList({"企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"}));
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(ForumWindowTest, ADeleteRemovesThePostOnlyWhenTheServerSaysItIsGone) {
    struct Case {
        const char* name;
        QString html;
        bool removed;
    };
    // Only the reply cell "0" counts as removed; another id, a page without a table or a cell
    // without a number all fail.
    const QList<Case> cases = {
        {"gone", StandInService::tableHtml({{"0"}}), true},
        {"5", StandInService::tableHtml({{"5"}}), false},
        {"no table", "<p>出错</p>", false},
        {"no number", StandInService::tableHtml({{"abc"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmPUBL_WEB* w = openAll();
        clickNode(w, node(w, "6 PID"));
        ASSERT_TRUE(action(w, "Delete")->isEnabled());
        // The delete is sent at once, with no box to confirm it, as `stable` "publish" and
        // `stother` "id=6".
        service.reply(DeletePage, c.html);
        clickTool(w, "Delete");
        EXPECT_TRUE(DialogScript::shown().isEmpty()); // no confirmation
        const auto asked = service.requestsTo(DeletePage);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].names(), QStringList({"stable", "stother"}));
        EXPECT_EQ(asked[0].value("stable"), "publish");
        EXPECT_EQ(asked[0].value("stother"), "id=6");
        // After a failure the node stays and Delete stays on, so it can be tried again.
        EXPECT_EQ(status(w), c.removed ? "删除成功！！！" : "删除失败！！！");
        EXPECT_EQ(node(w, "6 PID") == nullptr, c.removed);
        EXPECT_EQ(action(w, "Delete")->isEnabled(), !c.removed);
    }
}

// A click on post 6 while post 5 is shown, and post 6's text or replies are not read: the box
// holds no text of post 5, 删除 stays disabled and sends nothing, and the status bar says what
// was not read and why. A later click that reads both allows 删除 again.
TEST_F(ForumWindowTest, APostWhoseTextOrRepliesWereNotReadShowsNoOtherPostsTextAndIsNotDeleted) {
    const QString why = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    const QString text6 = QStringLiteral("张三\r\n2026-12-01 10:00\r\n1\r\n帖子6");
    struct Case {
        const char* name;
        std::function<void()> serve; // what post 6's requests get
        QString shown;               // the box afterwards
        QString told;
    };
    // A refused or empty text request blanks the box; a refused reply request still shows the
    // text. In every case Delete stays off and the status gives the reason.
    const QList<Case> cases = {
        {"text refused", [&] { service.replyWithStatusWhen(FieldsPage, "STOTHER", "ID=6", 503, "<p>忙</p>"); }, "",
         "帖子内容没有读到：" + why},
        {"text without a row", [&] { service.replyTableWhen(FieldsPage, "STOTHER", "ID=6", {}); }, "",
         "帖子内容没有读到：服务器上没有这个帖子"},
        {"replies refused", [&] { service.replyWithStatusWhen(FieldsPage, "STOTHER", "P_ID=6", 503, "<p>忙</p>"); },
         text6, "帖子的回复没有读到，不能删除：" + why},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        frmPUBL_WEB* w = openAll();
        // Post 5's text is in the box and Delete is on before each case's click on post 6.
        FieldBoxes* box = w->findChild<FieldBoxes*>();
        ASSERT_EQ(box->text(0), "张三\r\n2026-12-01 10:00\r\n1\r\n帖子5");
        ASSERT_TRUE(action(w, "Delete")->isEnabled());
        c.serve();
        clickNode(w, node(w, "6 PID"));
        EXPECT_EQ(box->text(0), c.shown);
        EXPECT_EQ(buttons(w), (Buttons{false, false, false}));
        EXPECT_EQ(status(w), c.told);
        clickTool(w, "Delete");
        EXPECT_TRUE(service.requestsTo(DeletePage).isEmpty());

        // With both of post 6's requests answered, the next click shows its text, turns Delete on
        // and empties the status.
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=6", {{"张三", "2026-12-01 10:00", "1", "帖子6"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=6", {});
        clickNode(w, node(w, "6 PID"));
        EXPECT_EQ(box->text(0), text6);
        EXPECT_EQ(buttons(w), (Buttons{false, false, true}));
        EXPECT_EQ(status(w), "");
    }
}

TEST_F(ForumWindowTest, APostIsRemovedWithItsRepliesAndNothingElseIsDeletedAfterwards) {
    frmPUBL_WEB* w = openAll();
    clickNode(w, node(w, "7 PID"));
    service.replyTable(DeletePage, {{"0"}});
    clickTool(w, "Delete");
    ASSERT_EQ(node(w, "7 PID"), nullptr);
    // Post 5 shows no replies now: a click asks for them (the server still has 7) and allows
    // 删除 again, which removes the post with its reply.
    clickNode(w, node(w, "5 PID"));
    // Deleting reply 7 left post 5 without replies in the tree, so this click asks for them again;
    // the server still lists 7, and Delete is allowed.
    EXPECT_NE(node(w, "7 PID"), nullptr);
    EXPECT_TRUE(action(w, "Delete")->isEnabled());
    clickTool(w, "Delete");
    // Deleting post 5 removes its reply 7 from the tree as well.
    EXPECT_EQ(node(w, "5 PID"), nullptr);
    EXPECT_EQ(node(w, "7 PID"), nullptr);
    EXPECT_EQ(status(w), "删除成功！！！");

    // The tree has selected another node by itself; 删除 stays disabled and sends nothing, also
    // after a keyboard-free change of the selection and a click on a forum or the root.
    EXPECT_NE(tree(w)->currentItem(), nullptr);
    // Whatever the tree selects by itself, or is given through setCurrentItem without a click,
    // Delete stays off; a click on a forum or the root keeps it off too.
    EXPECT_FALSE(action(w, "Delete")->isEnabled());
    clickTool(w, "Delete");
    tree(w)->setCurrentItem(node(w, "6 PID"));
    clickTool(w, "Delete");
    clickNode(w, node(w, "3 FID"));
    clickTool(w, "Delete");
    clickNode(w, root(w));
    clickTool(w, "Delete");
    const auto asked = service.requestsTo(DeletePage);
    // Only the two deliberate deletes reached the server.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value("stother"), "id=7");
    EXPECT_EQ(asked[1].value("stother"), "id=5");
}

// The editor is still open when Update is clicked, so its text has to be taken into the label
// before the save builds FORUM_NAME.
TEST_F(ForumWindowTest, ALabelStillBeingEditedIsSavedWhen保存IsClicked) {
    frmPUBL_WEB* w = openAll();
    clickNode(w, node(w, "3 FID"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    tree(w)->setFocus();
    QTest::keyClick(tree(w), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    type(editor, "新茶友会");
    // No Return: 保存 takes no focus, so the editor is still open when it is clicked.
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // The reply "3" rekeys the node from "3 FID" to "3 ID", the key it is found under below.
    service.replyTable(UpdatePage, {{"3"}});
    clickTool(w, "Update");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=3");
    EXPECT_EQ(ups[0].value("FORUM_NAME"), "新茶友会");
    EXPECT_EQ(node(w, "3 ID")->text(0), "新茶友会");
    EXPECT_EQ(status(w), "保存成功！！！");
    // The editor is closed: the label stays as saved.
    QCoreApplication::processEvents();
    // No line edit keeps the focus, so the editor is closed and the label stays as saved.
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    EXPECT_EQ(node(w, "3 ID")->text(0), "新茶友会");
}

TEST_F(ForumWindowTest, OnlyTheEnterprisesOwnForumsAreRenamedInTheTree) {
    frmPUBL_WEB* w = openAll();
    clickNode(w, root(w));
    clickTool(w, "Add");
    QTreeWidgetItem* added = tree(w)->currentItem();
    ASSERT_EQ(KeyedItems::key(added), "");
    struct Case {
        const char* name;
        QTreeWidgetItem* node;
        bool editable;
    };
    // Only own forums, saved or new, open an editor; the root, the shared forum, posts and replies
    // do not. The new forum is added before the list, so its case holds a real node.
    const QList<Case> cases = {
        {"root", root(w), false},         {"own forum", node(w, "3 FID"), true},
        {"shared forum", node(w, "4 FID"), false}, {"post", node(w, "5 PID"), false},
        {"reply", node(w, "7 PID"), false}, {"new forum", added, true},
    };
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        const QString label = c.node->text(0);
        tree(w)->setCurrentItem(c.node);
        tree(w)->setFocus();
        // A null focus editor after F2 means the node cannot be edited.
        QTest::keyClick(tree(w), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_EQ(editor != nullptr, c.editable);
        if (editor) {
            editor->clear();
            type(editor, "改名");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(c.node->text(0), "改名");
        } else {
            // A double-click opens no editor either.
            QTest::mouseDClick(tree(w)->viewport(), Qt::LeftButton, {}, tree(w)->visualItemRect(c.node).center());
            // The double-click opened no editor and left the label as it was.
            EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            EXPECT_EQ(c.node->text(0), label);
        }
    }
}

// A right click on a post, or a press on a post released on the root, leaves forum 3 current and
// selected and sends nothing.
TEST_F(ForumWindowTest, OnlyALeftClickOnANodeChoosesIt) {
    enum class Move { RightClick, PressedOnOneReleasedOnAnother };
    for (const Move move : {Move::RightClick, Move::PressedOnOneReleasedOnAnother}) {
        SCOPED_TRACE(move == Move::RightClick ? "right-click" : "pressed on a post, released on the root");
        startAfresh();
        frmPUBL_WEB* w = openAll();
        clickNode(w, node(w, "3 FID"));
        ASSERT_EQ(buttons(w), (Buttons{false, true, false}));
        service.clearRequests();
        QTreeWidgetItem* post = node(w, "6 PID");
        const QPoint onPost = tree(w)->visualItemRect(post).center();
        // The point is the centre of the post's row in viewport coordinates, where the mouse
        // events are delivered.
        if (move == Move::RightClick) {
            QTest::mouseClick(tree(w)->viewport(), Qt::RightButton, {}, onPost);
        } else {
            const QPoint onRoot = tree(w)->visualItemRect(root(w)).center();
            // The move and release on the root check that a drag across rows does not choose the
            // row it ends on.
            QTest::mousePress(tree(w)->viewport(), Qt::LeftButton, {}, onPost);
            QTest::mouseMove(tree(w)->viewport(), onRoot);
            QTest::mouseRelease(tree(w)->viewport(), Qt::LeftButton, {}, onRoot);
        }
        // The forum chosen before stays both current and the only selected item.
        EXPECT_EQ(tree(w)->currentItem(), node(w, "3 FID"));
        EXPECT_EQ(tree(w)->selectedItems(), QList<QTreeWidgetItem*>{node(w, "3 FID")});
        EXPECT_TRUE(service.requests().isEmpty());
        EXPECT_EQ(buttons(w), (Buttons{false, true, false}));
        // 保存 still writes the forum chosen, and 删除 sends nothing.
        clickTool(w, "Delete");
        // With forum 3 chosen, Delete sends nothing and Update writes forum 3 under its unchanged
        // label.
        EXPECT_TRUE(service.requestsTo(DeletePage).isEmpty());
        service.replyTable(UpdatePage, {{"3"}});
        clickTool(w, "Update");
        ASSERT_EQ(updates().size(), 1);
        EXPECT_EQ(updates()[0].value("stother"), "id=3");
        EXPECT_EQ(updates()[0].value("FORUM_NAME"), "茶友会");
    }
}
