#pragma once
#include "catalogue/FrmFUWU_WEB.h"
#include "catalogue/FrmMUMU_WEB.h"
#include "catalogue/FrmTUPI_WEB.h"
#include "catalogue/FrmXIMU_WEB.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "editor/FieldBoxes.h"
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

// The online editors against a stand-in that plays the active server under "/link/" and the
// central service (the province and area pickers' rows) under "/central/", and a fresh
// "data.mdb".
class EditorTest : public ScriptedTest {
protected:
    static inline const QString CountPage = QStringLiteral("/link/select_page.asp");
    static inline const QString ListPage = QStringLiteral("/link/select_onepage.asp");
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString UpdatePage = QStringLiteral("/link/update.asp");
    static inline const QString CentralPage = QStringLiteral("/central/select_fields.asp");

    enum class Editor { Product, Service, OtherItems, PictureRecords };
    // What a test table needs of each editor.
    struct EditorKind {
        const char* name;
        Editor editor;
        QString table;      // the local table of its copies; empty: it keeps none
        QString owner;      // what the update's condition adds to "id=<id>"
        QString postOwner;  // what the posts' condition adds to it
        int nameBox;        // the box saved as XIMU, and its caption in messages
        QString nameLabel;
        int editBox;        // a short box saved as ZHKO
        int introBox;       // the box saved as JISH, and the caption of its tab
        QString introTab;
        QStringList names;  // rows 12 and 13 as their fields give them
        QStringList intros;
        QString comments;   // of row 12
    };
    static inline const QString Owner = QStringLiteral(" and qiye_id=4711");
    static inline const QList<EditorKind> LocalCopyEditors = {
        {"product", Editor::Product, "XIMU", Owner, Owner, 2, "名称", 4, 8, "介绍", {"瓷器", "丝绸"},
         {"介绍", "丝绸介绍"}, "留言"},
        {"service", Editor::Service, "FUWU", "", Owner, 2, "名称", 4, 8, "简介", {"保洁", "搬家"},
         {"简介", "搬家简介"}, "留言"},
    };
    static inline const QList<EditorKind> AllEditors =
        LocalCopyEditors +
        QList<EditorKind>{{"other items", Editor::OtherItems, "", "", "", 2, "名称", 4, 10, "介绍", {"瓷器", "丝绸"},
                           {"介绍", "丝绸介绍"}, "留言"},
                          {"picture records", Editor::PictureRecords, "", Owner, Owner, 1, "编号名称", 2, 8, "介绍",
                           {"瓷器图", "丝绸图"}, {"瓷器介绍", "丝绸介绍"}, "瓷器留言"}};

    // Three listed rows (id, name, views, shown on the site) and the fields of row 12 and 13 in
    // each editor.
    static inline const QList<QStringList> ThreeRows = {
        {"11", "茶叶", "5", "True"}, {"12", "瓷器", "0", "False"}, {"13", "丝绸", "2", "True"}};
    static inline const QStringList ProductDetail = {"12", "P-12", "瓷器", "88", "99", "7", "餐具", "介绍", "红,大,", "留言"};
    static inline const QStringList ProductDetail13 = {"13", "P-13", "丝绸", "50", "60", "8", "布料", "丝绸介绍", "", "丝绸留言"};
    static inline const QStringList ServiceDetail = {"12", "S-12", "保洁", "50", "5", "简介", "周末,", "留言"};
    static inline const QStringList ServiceDetail13 = {"13", "S-13", "搬家", "80", "8", "搬家简介", "", "搬家留言"};
    static inline const QStringList OtherDetail = {"12", "L-12", "瓷器", "88", "八折", "3", "北京", "31",
                                                   "朝阳", "7", "餐具", "红,大,", "介绍", "留言"};
    static inline const QStringList OtherDetail13 = {"13", "L-13", "丝绸", "50", "", "1", "天津", "",
                                                     "", "8", "布料", "", "丝绸介绍", "丝绸留言"};
    static inline const QStringList PictureDetail = {"12", "瓷器图", "http://img/12", "瓷器介绍", "瓷器留言"};
    static inline const QStringList PictureDetail13 = {"13", "丝绸图", "http://img/13", "丝绸介绍", "丝绸留言"};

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
        App::Addressing.WebServerUrl = service.url();
        App::Addressing.WebLinkPath = QStringLiteral("/central/");
        Shell::setOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return opens;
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
    // The editor opened on `rows` (id, name, views, shown) as the first of `pages` pages (the
    // picture records come in one), the fields of rows 12 and 13 ready.
    QWidget* openOn(Editor editor, const QList<QStringList>& rows = ThreeRows, int pages = 1) {
        QStringList detail, detail13;
        switch (editor) {
        case Editor::Product: detail = ProductDetail, detail13 = ProductDetail13; break;
        case Editor::Service: detail = ServiceDetail, detail13 = ServiceDetail13; break;
        case Editor::OtherItems: detail = OtherDetail, detail13 = OtherDetail13; break;
        case Editor::PictureRecords: detail = PictureDetail, detail13 = PictureDetail13; break;
        }
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {detail});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {detail13});
        // The picture records come in one request of their own, the others page by page.
        if (editor == Editor::PictureRecords) service.replyTableWhen(FieldsPage, "STOTHER", "QIYE_ID=4711", rows);
        else serveList(pages, rows);
        switch (editor) {
        case Editor::Product: return openEditor<FrmXIMU_WEB>();
        case Editor::Service: return openEditor<FrmFUWU_WEB>();
        case Editor::OtherItems: return openEditor<FrmMUMU_WEB>();
        case Editor::PictureRecords: break;
        }
        return openEditor<FrmTUPI_WEB>();
    }
    // A case of a table starts afresh: no window, no requests, no boxes shown, no local rows; the
    // editor opens on three rows whose fields it can load, and the update answers id 12.
    QWidget* reopen(Editor editor) {
        WindowRegistry::unloadAll();
        service.clearRequests();
        DialogScript::reset();
        GetData().DBExec(QStringLiteral("DELETE FROM XIMU"));
        GetData().DBExec(QStringLiteral("DELETE FROM FUWU"));
        service.replyTable(UpdatePage, {{"12"}});
        return openOn(editor);
    }
    QWidget* reopen(bool serviceEditor) { return reopen(serviceEditor ? Editor::Service : Editor::Product); }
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
        EXPECT_EQ(localCopies(localTable), 0);
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
    }
    // The service editor or the product editor.
    QWidget* openEditor(bool serviceEditor) {
        return serviceEditor ? static_cast<QWidget*>(openEditor<FrmFUWU_WEB>())
                             : static_cast<QWidget*>(openEditor<FrmXIMU_WEB>());
    }

    static QTreeWidget* list(QWidget* w) { return w->findChild<QTreeWidget*>("ListView1"); }
    static QString tag(QWidget* w, int i) { return w->findChild<FieldBoxes*>()->tag(i); }
    // The detail requests sent so far, as their conditions.
    QStringList detailsAsked() const {
        QStringList out;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STOTHER").startsWith("id=")) out << r.value("STOTHER");
        return out;
    }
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
    // Commits text through the input method, as a user enters a character beyond the keyboard,
    // after the box's text (as type() does).
    static void commit(QWidget* w, const QString& s) {
        w->setFocus();
        if (auto* l = qobject_cast<QLineEdit*>(w)) l->end(false);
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
    // The rows of a local table of copies (none for an editor that keeps none).
    static int localCopies(const QString& table) {
        return table.isEmpty() ? 0 : static_cast<int>(localRows(table, "R_ID").size());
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
    bool opens = true; // what the desktop's opener answers
};
