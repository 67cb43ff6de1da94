#pragma once
#include "catalogue/FrmFUWU_WEB.h"
#include "catalogue/FrmXIMU_WEB.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedItems.h"
#include "platform/Modal.h"
#include "platform/Shell.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

// The online editors against a stand-in active server and a fresh "data.mdb".
class EditorTest : public ScriptedTest {
protected:
    static inline const QString CountPage = QStringLiteral("/link/select_page.asp");
    static inline const QString ListPage = QStringLiteral("/link/select_onepage.asp");
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString UpdatePage = QStringLiteral("/link/update.asp");

    // Three listed rows (id, name, views, shown on the site) and the fields of row 12 and 13 in
    // each editor.
    static inline const QList<QStringList> ThreeRows = {
        {"11", "茶叶", "5", "True"}, {"12", "瓷器", "0", "False"}, {"13", "丝绸", "2", "True"}};
    static inline const QStringList ProductDetail = {"12", "P-12", "瓷器", "88", "99", "7", "餐具", "介绍", "红,大,", "留言"};
    static inline const QStringList ProductDetail13 = {"13", "P-13", "丝绸", "50", "60", "8", "布料", "丝绸介绍", "", "丝绸留言"};
    static inline const QStringList ServiceDetail = {"12", "S-12", "保洁", "50", "5", "简介", "周末,", "留言"};
    static inline const QStringList ServiceDetail13 = {"13", "S-13", "搬家", "80", "8", "搬家简介", "", "搬家留言"};

    // The fields of rows 12 and 13, each answered to its own detail request.
    void serveDetails(bool serviceEditor) {
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {serviceEditor ? ServiceDetail : ProductDetail});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {serviceEditor ? ServiceDetail13 : ProductDetail13});
    }

    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        App::Login.LocalQiyeId = 3;
        App::Login.QiyeName = QStringLiteral("禾木商行");
        App::Settings.ListPageSize = 20;
        Shell::setOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
    }
    void TearDown() override {
        service.releaseAll();
        waitForTransfers();
        WindowRegistry::unloadAll();
        WindowRegistry::setMdiArea(nullptr);
        area.reset();
        Shell::setOpener({});
        ScriptedTest::TearDown();
    }

    // Lets a long-text post that is still running end, as the user would wait for it.
    static void waitForTransfers() {
        while (HttpTransfer::shared().StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
        }
    }

    // Child windows open in a client area, in frames of their own, as in the main window.
    void useMdiArea() {
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
        WindowRegistry::setMdiArea(area.get());
    }

    // The next long-text post waits at the server until `act` has run (on this thread, while the
    // save waits for the post); then the posts go through.
    void whileAPostWaits(const std::function<void()>& act) {
        service.hold(UpdatePage, QStringLiteral("POST"));
        service.whenHeld(UpdatePage, [this, act] {
            act();
            service.release(UpdatePage);
        });
    }

    // Lets the frames that closed themselves go, and the windows deleted later with them.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A list of `pages` pages whose first page holds `rows` (id, name, views, shown).
    void serveList(int pages, const QList<QStringList>& rows) {
        service.replyTable(CountPage, {{QString::number(pages)}});
        service.replyTable(ListPage, rows);
    }

    template <class T>
    T* openEditor() {
        T* w = WindowRegistry::load<T>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // A case of a table starts afresh: no window, no requests, no boxes shown, no local rows; the
    // editor opens on three rows whose fields it can load, and the update answers id 12.
    QWidget* reopen(bool serviceEditor) {
        WindowRegistry::unloadAll();
        service.clearRequests();
        DialogScript::reset();
        GetData().DBExec(QStringLiteral("DELETE FROM XIMU"));
        GetData().DBExec(QStringLiteral("DELETE FROM FUWU"));
        serveList(1, ThreeRows);
        serveDetails(serviceEditor);
        service.replyTable(UpdatePage, {{"12"}});
        return openEditor(serviceEditor);
    }
    // 保存, the update answering this id, and the posts let through.
    void saveAnswering(QWidget* w, const QString& id) {
        service.replyTable(UpdatePage, {{id}});
        clickTool(w, "Update");
        waitForTransfers();
    }
    // A save refused before anything was sent: the failure shows, nothing went to the server or
    // into the local table, and the edits are still unsaved (closing asks; No closes).
    void expectNothingSaved(QWidget* w, const QString& localTable) {
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(service.requestsTo(UpdatePage).isEmpty());
        EXPECT_TRUE(localRows(localTable, "R_ID").isEmpty());
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
    // The service editor or the product editor.
    QWidget* openEditor(bool serviceEditor) {
        return serviceEditor ? static_cast<QWidget*>(openEditor<FrmFUWU_WEB>())
                             : static_cast<QWidget*>(openEditor<FrmXIMU_WEB>());
    }

    static QTreeWidget* list(QWidget* w) { return w->findChild<QTreeWidget*>("ListView1"); }
    static QWidget* box(QWidget* w, int i) { return w->findChild<QWidget*>(QStringLiteral("txtFields(%1)").arg(i)); }
    static QString text(QWidget* w, int i) {
        QWidget* b = box(w, i);
        if (auto* l = qobject_cast<QLineEdit*>(b)) return l->text();
        if (auto* t = qobject_cast<QPlainTextEdit*>(b)) return t->toPlainText();
        return {};
    }
    static QString status(QWidget* w) { return w->findChild<QStatusBar*>("StatusBar1")->currentMessage(); }
    static QAction* action(QWidget* w, const char* key) {
        return w->findChild<QToolBar*>("Toolbar1")->findChild<QAction*>(QString::fromLatin1(key));
    }
    static void clickTool(QWidget* w, const char* key) {
        QToolBar* bar = w->findChild<QToolBar*>("Toolbar1");
        QTest::mouseClick(bar->widgetForAction(action(w, key)), Qt::LeftButton);
    }
    static void clickButton(QWidget* w, const char* name) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void clickRow(QWidget* w, int row) {
        QTreeWidget* v = list(w);
        QTreeWidgetItem* item = v->topLevelItem(row);
        v->scrollToItem(item);
        QRect r = v->visualItemRect(item);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    }
    static void tickRow(QWidget* w, int row) {
        QTreeWidget* v = list(w);
        QTreeWidgetItem* item = v->topLevelItem(row);
        const QRect r = v->visualItemRect(item);
        // The check box sits at the row's left, after the indentation.
        QPoint at(r.left() + 10, r.center().y());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    }
    // Types as a user does, one key event per character; Return for a line break.
    static void type(QWidget* w, const QString& s) {
        w->setFocus();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->moveCursor(QTextCursor::End);
        if (auto* l = qobject_cast<QLineEdit*>(w)) l->end(false);
        for (const QChar c : s) {
            if (c == QLatin1Char('\n')) QTest::keyClick(w, Qt::Key_Return);
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Commits text through the input method, as a user enters a character beyond the keyboard.
    static void commit(QWidget* w, const QString& s) {
        w->setFocus();
        QInputMethodEvent event;
        event.setCommitString(s);
        QApplication::sendEvent(w, &event);
    }
    static void replaceText(QWidget* w, int i, const QString& s) {
        QWidget* b = box(w, i);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(b, Qt::Key_Delete);
        type(b, s);
    }

    QList<StandInService::Request> updates() const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(UpdatePage))
            if (r.method == QLatin1String("GET")) out.append(r);
        return out;
    }
    QList<StandInService::Request> posts() const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(UpdatePage))
            if (r.method == QLatin1String("POST")) out.append(r);
        return out;
    }
    static QList<QVariantList> localRows(const QString& table, const QString& columns) {
        GetData data;
        Recordset rs = table == QLatin1String("XIMU")
                           ? data.GetXIMU(QStringLiteral("SELECT %1 FROM XIMU ORDER BY id").arg(columns))
                           : data.GetFUWU(QStringLiteral("SELECT %1 FROM FUWU ORDER BY id").arg(columns));
        return QList<QVariantList>(rs.snapshotRows().begin(), rs.snapshotRows().end());
    }

    std::unique_ptr<QMdiArea> area;
    StandInService service;
    ProgramFolder folder;
    QStringList opened;
};
