#pragma once
// What the tests of the two order windows between enterprises share: the stand-in service, a
// program folder with its local database, the login, and driving a window's lines and toolbar.
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "orders/TradeOrderEditor.h"

#include "MdiAreaTest.h"
#include "ProgramFolder.h"
#include "ReportPreviews.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>
#include <QTest>

class OrderWindowTest : public MdiAreaTest {
protected:
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString UpdatePage = QStringLiteral("/link/update.asp");

    void SetUp() override {
        MdiAreaTest::SetUp();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        App::Login.QiyeName = QStringLiteral("绿叶茶庄");
        App::Selection.SelGohuId = 0;
        App::Selection.SelQiyeId = 88;
        App::Selection.SelQiyeName = QStringLiteral("云南茶厂");
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    void TearDown() override {
        closeReportPreviews();
        WindowRegistry::unloadAll();
        App::resetState();
        MdiAreaTest::TearDown();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint cellPoint(TradeOrderEditor* w, int row, int column) {
        QTreeWidgetItem* item = w->ListView1->itemAt(row);
        return w->ListView1->visualRect(w->ListView1->indexFromItem(item, column)).center();
    }
    void click(TradeOrderEditor* w, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w->ListView1->viewport(), button, {}, cellPoint(w, row, column));
    }
    QLineEdit* editor(TradeOrderEditor* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    // Opens the cell's editor, types the text over the selected one, and moves the focus to
    // `next` (by default the order-number box).
    void typeIntoCell(TradeOrderEditor* w, int row, int column, const char* editorName, const QString& text,
                      QWidget* next = nullptr) {
        click(w, row, column);
        QLineEdit* e = editor(w, editorName);
        ASSERT_TRUE(e->isVisible());
        ASSERT_TRUE(e->hasFocus());
        e->selectAll();
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, text);
        (next ? next : w->header->txtFields->box(1))->setFocus();
    }
    void clickTool(TradeOrderEditor* w, const char* key) {
        QTest::mouseClick(w->toolbar()->widgetForAction(w->toolbar()->button(key)), Qt::LeftButton);
    }
    QList<StandInService::Request> updates() const { return service.requestsTo(UpdatePage); }
    static QList<QVariantList> rows(const QString& sql) {
        Recordset rs = GetData().GetXIMU(sql);
        return QList<QVariantList>(rs.snapshotRows().begin(), rs.snapshotRows().end());
    }
    void acceptSave(const QStringList& ids) {
        for (const QString& id : ids) service.queueTable(UpdatePage, {{id}});
    }
    // 打印 in `w`, which shows order 77 "G2002305-1", prints that order although another window
    // chose order 5 meanwhile, whose local copy exists: first before any save, when order 77 has
    // no local copy (no document, without a message: the status bar says to save first); then
    // after `edit` and a save that the service accepts with `ids`.
    void expectPrintsItsOwnOrder(TradeOrderEditor* w, const std::function<void()>& edit, const QStringList& ids) {
        GetData().DBExec(QStringLiteral("INSERT INTO GOHU (R_ID, gosh_id, gosh, kehu_id, kehu, GOHU_NO) "
                                        "VALUES (5, 4711, '绿叶茶庄', 88, '云南茶厂', 'G-OTHER')"));
        App::Selection.SelGohuId = 5;
        clickTool(w, "Print");
        EXPECT_TRUE(shownReportPreviews().isEmpty());
        EXPECT_EQ(w->statusBar()->currentMessage(), "订单尚未在本机保存，请先保存再打印");
        EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
        EXPECT_EQ(service.requestsTo(FieldsPage).size(), 4) << "the order's header and lines, then both companies";

        edit();
        acceptSave(ids);
        clickTool(w, "Save");
        ASSERT_FALSE(w->isModified());
        App::Selection.SelGohuId = 5;
        const QString printed = printFrom(w);
        EXPECT_EQ(printed.count(QStringLiteral("商品订货清单")), 1);
        EXPECT_TRUE(printed.contains(QStringLiteral("G2002305-1")));
        EXPECT_FALSE(printed.contains(QStringLiteral("G-OTHER")));
    }
    // 打印 on `w`: the text of the document then on screen, its pages joined; empty when none shows.
    QString printFrom(TradeOrderEditor* w) {
        clickTool(w, "Print");
        const QList<QPrintPreviewDialog*> shown = shownReportPreviews();
        EXPECT_EQ(shown.size(), 1);
        if (shown.isEmpty()) return {};
        return previewPages(shown[0], printDir.filePath(QStringLiteral("order.pdf"))).join(QLatin1Char('\f'));
    }

    StandInService service;
    ProgramFolder folder;
    QTemporaryDir printDir;
};
