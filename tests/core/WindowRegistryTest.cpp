#include "core/WindowRegistry.h"
#include "platform/Modal.h"

#include "DialogScript.h"
#include "MdiAreaTest.h"
#include "ModalScript.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QCloseEvent>
#include <QTest>

namespace {
class ChildA : public QWidget {
public:
    ChildA() { resize(200, 100); }
};
class ChildB : public QWidget {
public:
    ChildB() { resize(100, 50); }
};
class Picker : public QDialog {
public:
    explicit Picker(QStringList items) : items_(std::move(items)) {}
    QStringList items_;
};

class WindowRegistryTest : public MdiAreaTest {};
} // namespace

TEST_F(WindowRegistryTest, LoadCreatesCentredOnceAndShowBringsToFront) {
    ChildA* a = WindowRegistry::load<ChildA>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    QWidget* frame = WindowRegistry::frameOf(a);
    const QRect client = area.viewport()->rect();
    EXPECT_NEAR(frame->geometry().center().x(), client.center().x(), 2);
    EXPECT_NEAR(frame->geometry().center().y(), client.center().y(), 2);

    ChildB* b = WindowRegistry::load<ChildB>();
    EXPECT_EQ(area.activeSubWindow(), WindowRegistry::frameOf(b));
    // Loading a loaded window does nothing: the order stays.
    EXPECT_EQ(WindowRegistry::load<ChildA>(), a);
    EXPECT_EQ(area.activeSubWindow(), WindowRegistry::frameOf(b));
    // Showing it brings it to the front.
    EXPECT_EQ(WindowRegistry::show<ChildA>(), a);
    EXPECT_EQ(area.activeSubWindow(), frame);
    EXPECT_EQ(area.subWindowList().size(), 2);
}

TEST_F(WindowRegistryTest, AWindowIsAskedOnceWhetherItsFrameOrItselfCloses) {
    // A window that asks before it closes, as an editor with unsaved changes does.
    class Asking : public QWidget {
    public:
        explicit Asking(int* asked) : asked_(asked) {}

    protected:
        void closeEvent(QCloseEvent* e) override {
            ++*asked_;
            e->accept();
        }

    private:
        int* asked_;
    };
    for (const bool byFrame : {true, false}) {
        SCOPED_TRACE(byFrame ? "the frame's close box" : "the window's own close");
        int asked = 0;
        Asking* w = WindowRegistry::load<Asking>(&asked);
        QPointer<Asking> guard(w);
        if (byFrame)
            WindowRegistry::frameOf(w)->close();
        else
            w->close();
        // The frame follows the window; the window is not asked a second time.
        EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.isNull(); }));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

TEST_F(WindowRegistryTest, ShowBringsAHiddenWindowBackAsTheActiveOne) {
    ChildA* a = WindowRegistry::load<ChildA>();
    QWidget* frame = WindowRegistry::frameOf(a);
    QList<QMdiSubWindow*> activated;
    QObject watching; // ends the connection with the test
    QObject::connect(&area, &QMdiArea::subWindowActivated, &watching,
                     [&activated](QMdiSubWindow* sub) { activated << sub; });
    frame->hide();
    EXPECT_EQ(WindowRegistry::find<ChildA>(), a) << "hidden, still loaded";
    activated.clear();
    EXPECT_EQ(WindowRegistry::show<ChildA>(), a);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(area.activeSubWindow(), frame);
    EXPECT_TRUE(activated.contains(frame)) << "activated anew";
}

TEST_F(WindowRegistryTest, ClosedWindowIsUnloaded) {
    ChildA* a = WindowRegistry::load<ChildA>();
    QPointer<ChildA> guard(a);
    WindowRegistry::frameOf(a)->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(WindowRegistry::find<ChildA>(), nullptr);
    EXPECT_NE(WindowRegistry::load<ChildA>(), nullptr);
}

TEST_F(WindowRegistryTest, LoadRightAfterACloseCreatesANewWindow) {
    QPointer<ChildA> first(WindowRegistry::load<ChildA>());
    WindowRegistry::frameOf(first)->close(); // deletion is only scheduled
    QPointer<ChildA> second(WindowRegistry::load<ChildA>());
    EXPECT_NE(second, first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(WindowRegistry::find<ChildA>(), second);
}

TEST_F(WindowRegistryTest, WindowThatClosesItselfTakesItsFrameAndAWindowThatRefusesStays) {
    ChildA* a = WindowRegistry::load<ChildA>();
    a->close(); // as a window's own 退出 button does
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.subWindowList().isEmpty(); }, 5000));
    EXPECT_EQ(WindowRegistry::find<ChildA>(), nullptr);

    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    Stubborn* s = WindowRegistry::load<Stubborn>();
    WindowRegistry::frameOf(s)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowRegistry::find<Stubborn>(), s);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(WindowRegistryTest, PickerStaysLoadedHiddenWithItsStateUntilUnloaded) {
    Picker* p = WindowRegistry::load<Picker>(QStringList{"a"});
    EXPECT_FALSE(p->isVisible());
    p->items_ << "b";
    EXPECT_EQ(WindowRegistry::load<Picker>(QStringList{"fresh"})->items_, QStringList({"a", "b"}));

    ModalScript::expect([](QDialog* d) { d->accept(); });
    EXPECT_EQ(Modal::exec(p), QDialog::Accepted);
    WindowRegistry::unload<Picker>();
    EXPECT_EQ(WindowRegistry::find<Picker>(), nullptr);
    EXPECT_EQ(WindowRegistry::load<Picker>(QStringList{"fresh"})->items_, QStringList({"fresh"}));
}

TEST_F(WindowRegistryTest, ModalHooksRunAfterEveryModalWindow) {
    int after = 0;
    const int hook = Modal::addAfterHook([&] { ++after; });
    Picker p({});
    ModalScript::expect([](QDialog* d) { d->reject(); });
    EXPECT_EQ(Modal::exec(&p), QDialog::Rejected);
    EXPECT_EQ(after, 1);
    Modal::removeAfterHook(hook);
    ModalScript::expect([](QDialog* d) { d->accept(); });
    Modal::exec(&p);
    EXPECT_EQ(after, 1);
}
