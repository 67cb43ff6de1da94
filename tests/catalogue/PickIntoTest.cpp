// Choosing from a picker into an editor's box, and who owns the pickers: the main window, so
// that a picker kept loaded outlives the editor that opened it.
#include "PickerTestSupport.h"

#include "catalogue/frmGetLEBI.h"
#include "catalogue/frmGetSHEN.h"
#include "editor/FieldBoxes.h"
#include "editor/PickInto.h"
#include "platform/KeyedItems.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>

#include <memory>

namespace {
// The main window with its client area, and an editor with a province box (6).
struct Windows {
    QMainWindow main;
    // Owned by the main window once set as its central widget.
    QMdiArea* area = new QMdiArea;
    std::unique_ptr<QWidget> editor = std::make_unique<QWidget>();
    // Parented to the editor, so the boxes go when the editor is reset.
    FieldBoxes* boxes = new FieldBoxes(8, editor.get());
    Windows() {
        main.setCentralWidget(area);
        // The registry is told about the client area before any picker is loaded.
        WindowRegistry::setMdiArea(area);
        boxes->addLine(6, editor.get(), QRect(0, 0, 2000, 360));
        boxes->setTag(6, "0");
    }
    ~Windows() {
        // Runs before the members are destroyed, so pickers parented to the main window are
        // unloaded while it still exists.
        WindowRegistry::unloadAll();
        WindowRegistry::setMdiArea(nullptr);
    }
};

void choose(QDialog* d, int row) {
    auto* v = d->findChild<QTreeWidget*>();
    // Makes the row current, then confirms with commandC.
    v->setCurrentItem(v->topLevelItem(row));
    QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
}
} // namespace

TEST_F(PickerTest, PickIntoWritesTheChoiceAndAPickerKeptLoadedOutlivesItsEditor) {
    Windows w;
    // Row 2 is 河北, whose id 12 becomes the box's tag.
    service.replyTable(CentralPage, {{"3", "北京"}, {"1", "天津"}, {"12", "河北"}});
    ModalScript::expect([](QDialog* d) { choose(d, 2); });
    EXPECT_TRUE(pickInto<frmGetSHEN>(w.editor.get(), w.boxes, 6, PickerLife::StayLoaded));
    EXPECT_EQ(w.boxes->text(6), "河北");
    EXPECT_EQ(w.boxes->tag(6), "12");
    frmGetSHEN* picker = WindowRegistry::find<frmGetSHEN>();
    ASSERT_NE(picker, nullptr);
    // Parented to the main window, not the editor, so it survives the editor.
    EXPECT_EQ(picker->parentWidget(), &w.main);

    // The editor closes; the picker stays with its list and its choice.
    w.editor.reset();
    ASSERT_EQ(WindowRegistry::find<frmGetSHEN>(), picker);
    auto other = std::make_unique<QWidget>();
    auto* boxes = new FieldBoxes(8, other.get());
    boxes->addLine(6, other.get(), QRect(0, 0, 2000, 360));
    boxes->setText(6, "上海");
    boxes->setTag(6, "8");
    service.clearRequests();
    ModalScript::expect([](QDialog* d) {
        // Shown again with the earlier choice still selected and nothing read from the server.
        EXPECT_EQ(KeyedItems::key(static_cast<frmGetSHEN*>(d)->selectedItem()), "12 ID");
        QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
    });
    // Cancelled: the box keeps what it held.
    EXPECT_FALSE(pickInto<frmGetSHEN>(other.get(), boxes, 6, PickerLife::StayLoaded));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(boxes->text(6), "上海");
    EXPECT_EQ(boxes->tag(6), "8");
}

TEST_F(PickerTest, PickIntoUnloadsAPickerUsedOnce) {
    Windows w;
    service.replyTable(OwnHostPage, {{"31", "绿茶"}});
    ModalScript::expect([](QDialog* d) {
        auto* tree = d->findChild<QTreeWidget*>("TreeView1");
        // The choice here is the first child of the first top-level item in the tree.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    EXPECT_TRUE(pickInto<frmGetLEBI>(w.editor.get(), w.boxes, 6, PickerLife::UnloadAfterUse));
    EXPECT_EQ(w.boxes->text(6), "绿茶");
    EXPECT_EQ(w.boxes->tag(6), "31");
    // UnloadAfterUse removes the picker from the registry once pickInto returns.
    EXPECT_EQ(WindowRegistry::find<frmGetLEBI>(), nullptr);
}

TEST_F(PickerTest, PickIntoUnloadsAPickerUsedOnceAlsoWhenItsEditorClosedMeanwhile) {
    Windows w;
    service.replyTable(OwnHostPage, {{"31", "绿茶"}});
    FieldBoxes* boxes = w.boxes;
    ModalScript::expect([&w](QDialog* d) {
        // Resetting the editor here also destroys its boxes, while the picker is still shown.
        w.editor.reset(); // the editor goes while the picker is shown
        auto* tree = d->findChild<QTreeWidget*>("TreeView1");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    // Taken before the call; it turns null when the editor is destroyed inside it.
    const QPointer<QWidget> editor(w.editor.get());
    // Returns false although confirm was clicked, and the picker is still unloaded.
    EXPECT_FALSE(pickInto<frmGetLEBI>(editor.data(), boxes, 6, PickerLife::UnloadAfterUse));
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(WindowRegistry::find<frmGetLEBI>(), nullptr);
}
