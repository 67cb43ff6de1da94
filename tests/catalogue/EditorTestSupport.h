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

    // Runs `start` (a save) and, from a timer, `act` once while a long-text post is running.
    // True when `act` ran before `start` returned, that is while the save waited for the post.
    static bool actWhileAPostWaits(const std::function<void()>& start, const std::function<void()>& act) {
        bool returned = false;
        bool during = false;
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (acted || !HttpTransfer::shared().StillExecuting()) return;
            acted = true;
            during = !returned;
            act();
        });
        poll.start();
        start();
        returned = true;
        poll.stop();
        return during;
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
