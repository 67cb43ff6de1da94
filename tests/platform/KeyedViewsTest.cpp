/*
 * Tests for KeyedListView and KeyedTreeView, checking the behaviour their users rely on. Keys must
 * be unique among the items that are still in the view, and they read back as numeric ids. A tick
 * made by the program raises no event, while a tick made by the user raises exactly one. Presses
 * report a node only when they land on the node's picture or text. Tests that use the mouse or
 * keyboard first show the view and wait for it to be exposed. They then drive it with QTest and
 * count the emitted signals with QSignalSpy.
 */
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>
#include <QTest>

namespace {
// Where the check box of an item is drawn.
QPoint checkBoxPoint(KeyedListView& list, QTreeWidgetItem* item) {
    // A point 10 pixels in from the row's left edge, at the row's vertical centre, is taken to lie
    // inside the check box.
    const QRect r = list.visualItemRect(item);
    return QPoint(r.left() + 10, r.center().y());
}
} // namespace

// Items with an empty key may repeat. A repeated non-empty key throws DuplicateKeyError and adds
// nothing, so the count stays at 3.
TEST(KeyedListView, KeysAreUniqueAndReadBackAsIds) {
    KeyedListView list;
    list.setColumns({"名称", "数量"});
    list.addItem("12 ID", {"a", "1"});
    list.addItem("", {"new", "0"});
    list.addItem("", {"new2", "0"}); // items without a key do not clash
    EXPECT_THROW(list.addItem("12 ID", {"dup", "2"}), DuplicateKeyError);
    EXPECT_EQ(list.count(), 3);

    struct Case {
        QString key;
        qint64 id;
    };
    // keyId takes the leading number of the key: "12 ID" gives 12 and "40000 XID" gives 40000, so
    // a suffix other than ID is also accepted. An empty key and the non-numeric "x ID" both give
    // 0.
    const Case cases[] = {{"12 ID", 12}, {"40000 XID", 40000}, {"", 0}, {"x ID", 0}};
    for (const Case& c : cases) {
        QTreeWidgetItem item;
        item.setData(0, KeyedItems::KeyRole, c.key);
        EXPECT_EQ(KeyedItems::keyId(&item), c.id) << c.key.toStdString();
    }

    // Row 1 is the item that was added with an empty key. Giving it a key already in use throws,
    // while giving it a free key makes findKey return it.
    QTreeWidgetItem* fresh = list.itemAt(1);
    EXPECT_THROW(list.setKey(fresh, "12 ID"), DuplicateKeyError);
    list.setKey(fresh, "13 ID");
    EXPECT_EQ(list.findKey("13 ID"), fresh);
}

// The list must be shown and exposed, because the mouse and keyboard steps below hit-test real row
// geometry.
TEST(KeyedListView, UserTickIsOneEventAndProgramTickNone) {
    KeyedListView list;
    list.setColumns({"名称"});
    list.setCheckBoxes(true);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTreeWidgetItem* a = list.addItem("1 ID", {"a"});
    QTreeWidgetItem* b = list.addItem("2 ID", {"b"});
    QSignalSpy clicks(&list, &KeyedListView::itemClick);
    QSignalSpy checks(&list, &KeyedListView::itemCheck);

    // A tick set by the program changes the state but emits no itemCheck.
    list.setChecked(a, true);
    EXPECT_EQ(checks.count(), 0);
    EXPECT_TRUE(list.isChecked(a));

    // A click on b's box emits one itemCheck and no itemClick.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, checkBoxPoint(list, b));
    EXPECT_EQ(checks.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(list.isChecked(b));

    // A point 20 pixels left of the row's right edge lies on row a, away from its box, so the
    // click counts as a plain click and not a tick.
    const QRect textRect = list.visualItemRect(a);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(textRect.right() - 20, textRect.center().y()));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(checks.count(), 1);

    // The keyboard moves the current row: that counts as a click on the new row.
    list.setFocus();
    // The earlier click made a the current row, so Down moves to b, and the second click reports
    // b.
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.last().at(0).value<QTreeWidgetItem*>(), b);
}

// A null parent makes a top-level node. A key already used anywhere in the tree throws, and the
// rejected node is not attached, so top keeps one child.
TEST(KeyedTreeView, KeysAreUniqueInTheWholeTreeAndPressesReportTheNode) {
    KeyedTreeView tree;
    QTreeWidgetItem* top = tree.addNode(nullptr, "商品类别", "行业");
    QTreeWidgetItem* child = tree.addNode(top, "5 XID", "茶");
    EXPECT_THROW(tree.addNode(child, "5 XID", "again"), DuplicateKeyError);
    EXPECT_EQ(top->childCount(), 1);
    EXPECT_EQ(tree.findKey("5 XID"), child);

    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();
    QSignalSpy presses(&tree, &KeyedTreeView::nodePress);
    QSignalSpy clicks(&tree, &KeyedTreeView::nodeClick);
    // A right press on the child reports the child together with the button. A left press below
    // all nodes reports a null node. Neither of them emits nodeClick.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.nodeRect(child).center());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(150, 190)); // below the nodes
    ASSERT_EQ(presses.count(), 2);
    EXPECT_EQ(presses[0].at(0).value<QTreeWidgetItem*>(), child);
    EXPECT_EQ(presses[0].at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(presses[1].at(0).value<QTreeWidgetItem*>(), nullptr);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(KeyedTreeView, APressReportsTheNodeOnlyOverItsPictureOrText) {
    KeyedTreeView tree;
    tree.setRootIsDecorated(true);
    QTreeWidgetItem* top = tree.addNode(nullptr, "商品类别", "行业");
    QTreeWidgetItem* child = tree.addNode(top, "5 XID", "茶");
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();

    // nodeRect covers only the node's picture and text, so it lies inside the row that
    // visualItemRect gives, with the expand arrow to its left and blank space to its right.
    const QRect node = tree.nodeRect(top);
    const QRect row = tree.visualItemRect(top);
    ASSERT_FALSE(node.isEmpty());
    EXPECT_GT(node.left(), row.left() - tree.indentation()); // the arrow lies left of the node
    EXPECT_LT(node.right(), row.right() - 20);                // blank space right of the text

    struct Case {
        const char* name;
        QPoint at;
        QTreeWidgetItem* reported;
    };
    // itemAt finds a row at every one of these points, but only the points inside a nodeRect
    // report a node. The arrow point lies half an indentation left of top's picture.
    const Case cases[] = {
        {"on the text", node.center(), top},
        {"on the left edge of the picture", QPoint(node.left() + 1, node.center().y()), top},
        {"on the child's text", tree.nodeRect(child).center(), child},
        {"on the expand arrow", QPoint(node.left() - tree.indentation() / 2, node.center().y()), nullptr},
        {"right of the text", QPoint(node.right() + 10, node.center().y()), nullptr},
        {"right of the child's text", QPoint(row.right() - 5, tree.nodeRect(child).center().y()), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(tree.itemAt(c.at), nullptr); // on the node's row in every case
        EXPECT_EQ(tree.nodeAt(c.at), c.reported);
        QSignalSpy presses(&tree, &KeyedTreeView::nodePress);
        // Press and release are sent separately, and each case expects exactly one nodePress
        // carrying the same node that nodeAt returns.
        QTest::mousePress(tree.viewport(), Qt::RightButton, {}, c.at);
        QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, c.at);
        ASSERT_EQ(presses.count(), 1);
        EXPECT_EQ(presses[0].at(0).value<QTreeWidgetItem*>(), c.reported);
    }
}

// Each way an item can leave the list frees its key, including a plain delete and
// takeTopLevelItem, which do not go through the list's own removal methods.
TEST(KeyedListView, AKeyIsFreeAgainOnceItsItemHasLeftTheList) {
    struct Case {
        const char* name;
        std::function<void(KeyedListView&, QTreeWidgetItem*)> remove;
    };
    const Case cases[] = {
        {"removeItem", [](KeyedListView& l, QTreeWidgetItem* i) { l.removeItem(i); }},
        {"deleted", [](KeyedListView&, QTreeWidgetItem* i) { delete i; }},
        {"taken out", [](KeyedListView& l, QTreeWidgetItem* i) { delete l.takeTopLevelItem(l.indexOfTopLevelItem(i)); }},
        {"clearItems", [](KeyedListView& l, QTreeWidgetItem*) { l.clearItems(); }},
        {"clear", [](KeyedListView& l, QTreeWidgetItem*) { l.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedListView list;
        list.setColumns({"名称"});
        list.addItem("1 ID", {"a"});
        QTreeWidgetItem* b = list.addItem("2 ID", {"b"});
        c.remove(list, b);
        EXPECT_EQ(list.findKey("2 ID"), nullptr);
        // Re-adding the freed key succeeds and findKey returns the new item, so nothing stale is
        // left in the key lookup.
        QTreeWidgetItem* again = list.addItem("2 ID", {"b again"});
        EXPECT_EQ(list.findKey("2 ID"), again);
    }
    // A renamed item frees its old key.
    KeyedListView list;
    list.setColumns({"名称"});
    QTreeWidgetItem* a = list.addItem("1 ID", {"a"});
    list.setKey(a, "9 ID");
    EXPECT_EQ(list.findKey("1 ID"), nullptr);
    EXPECT_EQ(list.addItem("1 ID", {"b"})->text(0), "b");
    // The new key is taken by the rename, so adding "9 ID" again throws.
    EXPECT_THROW(list.addItem("9 ID", {"c"}), DuplicateKeyError);
}

// removeNode frees the keys of the whole subtree, here "5 ID" and its grandchild "6 ID". The
// parent's key stays in use.
TEST(KeyedTreeView, ANodeTakesItsSubtreesKeysWithIt) {
    KeyedTreeView tree;
    QTreeWidgetItem* top = tree.addNode(nullptr, "0 ID", "类别");
    QTreeWidgetItem* child = tree.addNode(top, "5 ID", "茶");
    tree.addNode(child, "6 ID", "绿茶");
    tree.removeNode(child);
    EXPECT_EQ(tree.findKey("5 ID"), nullptr);
    EXPECT_EQ(tree.findKey("6 ID"), nullptr);
    EXPECT_NE(tree.addNode(top, "6 ID", "again"), nullptr);
    EXPECT_EQ(tree.findKey("0 ID"), top);
}

TEST(KeyedTreeView, UserTickIsOneEventAndProgramTickNone) {
    KeyedTreeView tree;
    tree.setCheckBoxes(true);
    QTreeWidgetItem* top = tree.addNode(nullptr, "0 ID", "类别");
    QTreeWidgetItem* child = tree.addNode(top, "5 ID", "茶");
    // With check boxes on, a new node starts Unchecked, so it has a box.
    EXPECT_EQ(child->checkState(0), Qt::Unchecked);
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();
    QSignalSpy clicks(&tree, &KeyedTreeView::nodeClick);
    QSignalSpy checks(&tree, &KeyedTreeView::nodeCheck);

    // Ticking, re-keying and renaming from the program all emit no nodeCheck.
    tree.setChecked(child, true);
    tree.setKey(child, "6 ID");
    child->setText(0, "红茶");
    EXPECT_EQ(checks.count(), 0);
    EXPECT_TRUE(tree.isChecked(child));

    // The box lies at the left of the node's row.
    const QRect r = tree.visualItemRect(child);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    // The click on the box emits one nodeCheck for the child and turns its state from checked back
    // to unchecked.
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks[0].at(0).value<QTreeWidgetItem*>(), child);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(tree.isChecked(child));

    // A click on the text is a click only.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(checks.count(), 1);

    // The space key ticks the current node.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Space);
    // After the text click the child is current, so Space ticks it and raises a second nodeCheck.
    EXPECT_EQ(checks.count(), 2);
    EXPECT_TRUE(tree.isChecked(child));

    // Nodes added later have boxes too; without boxes there are none.
    EXPECT_EQ(tree.addNode(child, "7 ID", "绿茶")->checkState(0), Qt::Unchecked);
    KeyedTreeView plain;
    // Without setCheckBoxes a node has no CheckStateRole data at all, not even Unchecked.
    EXPECT_FALSE(plain.addNode(nullptr, "1 ID", "a")->data(0, Qt::CheckStateRole).isValid());
}

// Only a plain left click on a row moves the current row and emits itemClick. A right click, a
// right double click, a middle click, a left drag from a to c, and a left press on c released
// below the rows all leave b current and selected.
TEST(KeyedListView, OnlyALeftClickOnARowMovesTheCurrentRow) {
    KeyedListView list;
    list.setColumns({"名称"});
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTreeWidgetItem* a = list.addItem("1 ID", {"a"});
    QTreeWidgetItem* b = list.addItem("2 ID", {"b"});
    QTreeWidgetItem* c = list.addItem("3 ID", {"c"});
    const auto centre = [&list](QTreeWidgetItem* item) { return list.visualItemRect(item).center(); };
    QSignalSpy clicks(&list, &KeyedListView::itemClick);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(b));
    ASSERT_EQ(clicks.count(), 1);

    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, centre(a));
    QTest::mouseDClick(list.viewport(), Qt::RightButton, {}, centre(a));
    QTest::mouseClick(list.viewport(), Qt::MiddleButton, {}, centre(c));
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(a));
    QTest::mouseMove(list.viewport(), centre(c));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(c));
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(c));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(150, 190)); // below the rows
    EXPECT_EQ(list.currentItem(), b);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{b});
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(c));
    EXPECT_EQ(list.currentItem(), c);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.last().at(0).value<QTreeWidgetItem*>(), c);
}

TEST(KeyedTreeView, AnOpenLabelEditIsCommittedOnRequest) {
    KeyedTreeView tree;
    tree.setLabelEdit(true);
    QTreeWidgetItem* node = tree.addNode(nullptr, "1 ID", "旧");
    tree.resize(300, 200);
    tree.show();
    tree.activateWindow();
    // The window must be active so that the editor opened by editItem gets focus and can be found
    // through focusWidget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    // commitOpenEdit with no editor open leaves the text unchanged.
    tree.commitOpenEdit(); // none open: nothing happens
    EXPECT_EQ(node->text(0), "旧");
    tree.setCurrentItem(node);
    tree.editItem(node);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("新");
    // Typing into the editor does not reach the item until the edit is committed.
    EXPECT_EQ(node->text(0), "旧");
    tree.commitOpenEdit();
    EXPECT_EQ(node->text(0), "新");
    // Once the committed edit's events run, the editor no longer has focus, and the committed text
    // stays in place.
    QCoreApplication::processEvents();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    EXPECT_EQ(node->text(0), "新");
}

// A strip kept below the rows, set after the rows came in or before, on a list on screen or one
// shown later: every row can be scrolled into view whole; without the strip rows that fit the
// list need no scrolling.
TEST(KeyedListView, EveryRowStaysInReachAboveTheBottomStrip) {
    // The strip is set after the rows are on screen, before the rows come in, or while the list is
    // hidden and before it is shown again.
    enum class When { AfterRowsShown, BeforeRowsShown, BeforeShowing };
    for (const When when : {When::AfterRowsShown, When::BeforeRowsShown, When::BeforeShowing}) {
        SCOPED_TRACE(static_cast<int>(when));
        KeyedListView list;
        list.setColumns({"名称"});
        list.resize(200, 300);
        // The rows a list of this height shows without the strip, one row high more than the strip.
        list.addItem("0 ID", {"row 0"});
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        const int rowHeight = list.visualItemRect(list.itemAt(0)).height();
        ASSERT_GT(rowHeight, 0);
        // fit is the number of whole rows the viewport holds. For a 278-pixel viewport with
        // 20-pixel rows, fit is 13: the rows take 260 pixels, and adding the 22-pixel strip makes
        // 282, which is more than 278, so a scroll bar is needed.
        const int fit = list.viewport()->height() / rowHeight;
        const int strip = rowHeight + 2;
        list.clearItems();
        // In the BeforeShowing case the list is hidden, so the strip and the rows are set while it
        // is off screen.
        if (when == When::BeforeShowing) list.hide();
        if (when != When::AfterRowsShown) list.setBottomMargin(strip);
        for (int i = 0; i < fit; ++i) list.addItem(QString::number(i) + " ID", {QStringLiteral("row %1").arg(i)});
        if (when == When::AfterRowsShown) list.setBottomMargin(strip);
        if (when == When::BeforeShowing) {
            list.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        }
        QScrollBar* bar = list.verticalScrollBar();
        // The test processes events until the bar shows, since the strip makes the content taller
        // than the viewport.
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
        for (int i = 0; i < fit; ++i) {
            SCOPED_TRACE(i);
            // Every row scrolled to must lie wholly inside the viewport, so that the strip never
            // covers the last row.
            list.scrollToItem(list.itemAt(i));
            EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.itemAt(i))));
        }
        // Without the strip the rows fit.
        list.setBottomMargin(0);
        // With the strip removed, the fit rows need no scrolling, so the scroll range drops to 0.
        EXPECT_EQ(bar->maximum(), 0);
        list.scrollToItem(list.itemAt(fit - 1));
        EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.itemAt(fit - 1))));
    }
}
