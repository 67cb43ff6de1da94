#include "../core/MainWindowFixture.h"

#include "Program.h"

#include "core/Calculator.h"
#include "core/ServerDatabase.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "editor/EditorToolbar.h"
#include "orders/FrmGOHU_XS.h"

#include "ReportPreviews.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {
// The program as main runs it: the main window's load and the event loop, until the run ends.
class ProgramTest : public MainWindowTest {
protected:
    void TearDown() override {
        WindowRegistry::unloadAll();
        MainWindowTest::TearDown();
    }

    // Runs the program; `act` runs once the event loop has started. A run that does not end
    // within the guard's time fails the test and is ended.
    int run(MDIFrmMAIN& w, const std::function<void()>& act) {
        bool acted = false;
        QTimer start;
        start.setInterval(10);
        QObject::connect(&start, &QTimer::timeout, [&] {
            if (acted || QThread::currentThread()->loopLevel() == 0) return; // the load still runs
            acted = true;
            act();
        });
        start.start();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            QCoreApplication::exit(99);
        });
        guard.start(30000);
        const int status = Program::run(w);
        EXPECT_TRUE(acted);
        return status;
    }
    QString lockFile() const { return dir.filePath("hemushop.lock"); }
    bool lockIsFree() const {
        QLockFile other(lockFile());
        other.setStaleLockTime(0);
        return other.tryLock(0);
    }
    static QWidget* loadedWindow(const QString& className) {
        for (QWidget* window : WindowRegistry::loaded())
            if (window->metaObject()->className() == className) return window;
        return nullptr;
    }
};
} // namespace

TEST_F(ProgramTest, ExitWithTheCalculatorOpenEndsTheRunAndReleasesTheLock) {
    MDIFrmMAIN& w = newWindow();
    QPointer<Calculator> calculator;
    const int status = run(w, [&] {
        EXPECT_FALSE(lockIsFree());
        w.menuItem("mnuCalc")->trigger();
        calculator = WindowRegistry::find<Calculator>();
        ASSERT_NE(calculator, nullptr);
        EXPECT_TRUE(calculator->isVisible());
        EXPECT_TRUE(calculator->isWindow());
        DialogScript::expect(Dialogs::Yes);
        w.menuItem("mnuExit")->trigger();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"是否要退出本系统！！！"});
    EXPECT_FALSE(w.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calculator.isNull());
    EXPECT_FALSE(TrayIcon::shared().isAdded());
    // A new copy of the program may start.
    EXPECT_TRUE(lockIsFree());
}

TEST_F(ProgramTest, ExitWithTheOrderDocumentOpenEndsTheRunAndClosesTheDocument) {
    App::Login.QiyeId = 4711;
    // The service has the particulars of the companies the print asks for.
    service.replyTableWhen("/link/select_fields.asp", "STABLE", "QYXX",
                           {{"绿叶茶庄", "茶城路1号", "650000", "0871-1", "李四", "农行", "6228", "TAX-4711"}});
    MDIFrmMAIN& w = newWindow();
    QPointer<QPrintPreviewDialog> document;
    const int status = run(w, [&] {
        // The order the window holds (no id: its header does not come) has a local copy to print,
        // kept under the database of the window's server.
        GetData().DBExec(QStringLiteral("INSERT INTO GOHU (R_ID, R_DB, GOHU_NO) VALUES (0, ?, 'G-LOCAL')"),
                         {ServerDatabase::Of(App::Addressing)});
        App::Selection.SelGohuId = 0;
        auto* order = WindowRegistry::show<FrmGOHU_XS>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(order));
        QTest::mouseClick(order->toolbar()->widgetForAction(order->toolbar()->button("Print")), Qt::LeftButton);
        const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
        ASSERT_EQ(shown.size(), 1);
        document = shown[0];
        DialogScript::expect(Dialogs::Yes);
        w.menuItem("mnuExit")->trigger();
    });
    EXPECT_EQ(status, 0) << "the open document does not keep the program running";
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"是否要退出本系统！！！"});
    // The main window's close took the document along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(document.isNull());
}

TEST_F(ProgramTest, AnEditorThatStaysOpenCancelsTheExit) {
    App::Login.QiyeId = 4711;
    service.replyTable("/link/select_page.asp", {{"1"}});
    service.replyTable("/link/select_onepage.asp", {{"1", "茶叶", "3", "True"}});
    MDIFrmMAIN& w = newWindow();
    const int status = run(w, [&] {
        App::Login.OnlineMode = 1;
        w.MakeEnabled();
        w.menuItem("mnuCalc")->trigger();
        w.menuItem("mnuXimu_WEB")->trigger();
        QWidget* editor = loadedWindow("FrmXIMU_WEB");
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        auto* add = editor->findChild<QToolButton*>("Add");
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton); // an unsaved new row

        // Yes to the exit, then Cancel to the editor's own question: the program goes on.
        DialogScript::expect(Dialogs::Yes);
        DialogScript::expect(Dialogs::Cancel);
        w.menuItem("mnuExit")->trigger();
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"是否要退出本系统！！！", "数据尚未保存，是否保存"}));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(WindowRegistry::find<Calculator>(), nullptr);
        EXPECT_TRUE(WindowRegistry::find<Calculator>()->isVisible());
        EXPECT_TRUE(TrayIcon::shared().isAdded());
        EXPECT_FALSE(lockIsFree());
        QCoreApplication::exit(7); // the run goes on until something ends it
    });
    EXPECT_EQ(status, 7);
}

TEST_F(ProgramTest, ACloseThatArrivesWhileTheExitsSaveWaitsIsNoSecondExit) {
    const QString update = "/link/update.asp";
    service.replyTable("/link/select_page.asp", {{"1"}});
    service.replyTable("/link/select_onepage.asp", {{"12", "瓷器", "0", "True"}});
    service.replyTable("/link/select_fields.asp",
                       {{"12", "P-12", "瓷器", "88", "99", "7", "餐具", "介绍", "", "留言"}});
    service.replyTable(update, {{"12"}});
    const QStringList questions = {"是否要退出本系统！！！", "数据尚未保存，是否保存"};
    MDIFrmMAIN& w = newWindow();
    bool refusedMeanwhile = false;
    QStringList boxesMeanwhile;
    const int status = run(w, [&] {
        App::Login.QiyeId = 4711; // logged in
        App::Login.OnlineMode = 1;
        w.MakeEnabled();
        w.menuItem("mnuXimu_WEB")->trigger();
        QWidget* editor = loadedWindow("FrmXIMU_WEB");
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        // A changed price, unsaved.
        auto* rows = editor->findChild<QTreeWidget*>("ListView1");
        ASSERT_NE(rows, nullptr);
        const QRect row = rows->visualItemRect(rows->topLevelItem(0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 60, row.center().y()));
        auto* price = editor->findChild<QLineEdit*>("txtFields(4)");
        ASSERT_NE(price, nullptr);
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, "66");

        // The exit asks the editor, whose save waits for its post at the server; meanwhile a
        // close event reaches the main window. Qt's own close() does not nest, so the event is
        // sent to the window as it is.
        service.hold(update, "POST");
        service.whenHeld(update, [&] {
            QCloseEvent again;
            QCoreApplication::sendEvent(&w, &again);
            refusedMeanwhile = !again.isAccepted();
            boxesMeanwhile = DialogScript::shownTexts();
            // The start timer fires meanwhile too (on a slow machine the login window is still
            // to come): it must not open a window that keeps the program from ending.
            auto* start = w.findChild<QTimer*>("Timer1");
            ASSERT_NE(start, nullptr);
            start->start(0);
            QTimer::singleShot(0, [&] { service.release(update); });
        });
        DialogScript::expect(Dialogs::Yes); // to the exit
        DialogScript::expect(Dialogs::Yes); // to the editor's question: save
        w.menuItem("mnuExit")->trigger();
    });
    // The first exit ran to its end, once: the save went through, the program logged out once
    // and ended.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(refusedMeanwhile);
    EXPECT_EQ(boxesMeanwhile, questions);
    EXPECT_EQ(DialogScript::shownTexts(), questions);
    int updates = 0;
    for (const auto& r : service.requestsTo(update)) updates += r.method == "GET" ? 1 : 0;
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(service.requestsTo("/link/logout.asp").size(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(lockIsFree());

    // A close that comes after the end asks nothing and unloads nothing again.
    QCloseEvent late;
    QCoreApplication::sendEvent(&w, &late);
    EXPECT_TRUE(late.isAccepted());
    EXPECT_EQ(DialogScript::shownTexts(), questions);
    EXPECT_EQ(service.requestsTo("/link/logout.asp").size(), 1);
}

TEST_F(ProgramTest, ALockThatCannotBeMadeSaysWhyAndEndsWithAnErrorStatus) {
    // A file where the lock's folder should be, and a folder that does not exist.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString places[] = {dir.filePath("missing/hemushop.lock"), dir.filePath("blocker/hemushop.lock")};
    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        DialogScript::reset();
        MDIFrmMAIN::setInstanceLockFile(place);
        DialogScript::expect(Dialogs::Ok);
        MDIFrmMAIN& w = newWindow();
        const int status = Program::run(w);
        EXPECT_NE(status, 0);
        ASSERT_EQ(DialogScript::shown().size(), 1);
        const Dialogs::Box box = DialogScript::shown().first();
        EXPECT_TRUE(box.text.startsWith("程序无法启动")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(place)) << box.text.toStdString();
        EXPECT_EQ(box.buttons(), Dialogs::OkOnly);
        EXPECT_EQ(box.icon(), Dialogs::Critical);
        EXPECT_FALSE(w.Timer1->isActive());
        window.reset();
    }
}

TEST_F(ProgramTest, ALockHeldByARunningCopyEndsTheRunSilently) {
    QLockFile running(lockFile());
    ASSERT_TRUE(running.tryLock(0));
    MDIFrmMAIN& w = newWindow();
    EXPECT_EQ(Program::run(w), 0);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_FALSE(w.Timer1->isActive());
    // It asked the server before it found the other copy.
    EXPECT_EQ(service.requestsTo("/link/logon.asp").size(), 1);
}
