#pragma once
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "editor/EditorToolbar.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"
#include "platform/TrayIcon.h"
#include "search/FrmSelect.h"
#include "search/SearchResultRow.h"

#include "MdiAreaTest.h"
#include "StandInService.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

// The search window in a client area of its own, against a stand-in for the active server and
// one for the central host. The active server knows the categories 1 "茶叶" (with the
// subcategory 11 "绿茶") and 2 "图书" (without), and answers every product list with one page
// of two products until a test says otherwise.
class SearchWindowTest : public MdiAreaTest {
protected:
    static inline const QString CategoryPage = QStringLiteral("/link/login/_vti_detail_field_s.asp");
    static inline const QString PagePage = QStringLiteral("/link/select_onepage.asp");
    static inline const QString CountPage = QStringLiteral("/link/select_page.asp");
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString DetailPage = QStringLiteral("/link/detail_fields.asp");

    void SetUp() override {
        MdiAreaTest::SetUp();
        TrayIcon::shared().reset();
        TrayAdd(); // as the main window does when it loads
        App::Addressing.ActiveServerUrl = active.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        App::Addressing.WebServerUrl = central.url();
        App::Addressing.WebLinkPath = QStringLiteral("/link/");
        App::Login.QiyeId = 4711;
        App::Login.QiyeName = QStringLiteral("绿叶茶庄");
        active.replyTableWhen(CategoryPage, "STOTHER", "P_ID=0", {{"1", "茶叶"}, {"2", "图书"}});
        active.replyTableWhen(CategoryPage, "STOTHER", "P_ID=1", {{"11", "绿茶"}});
        active.replyTableWhen(CategoryPage, "STOTHER", "P_ID=2", {});
        active.replyTable(PagePage, {product(31, "普洱"), product(32, "龙井")});
        active.replyTable(CountPage, {{"1"}});
        savedHook = FrmSelect::productDetails();
    }
    void TearDown() override {
        FrmSelect::setProductDetails(savedHook);
        TrayIcon::shared().reset();
        MdiAreaTest::TearDown();
    }

    // A product row of the reply: id, number, name, price, discount, enterprise, brand, and
    // the enterprise's and the brand's ids.
    static QStringList product(int id, const QString& name, const QString& qiyeId = QStringLiteral("88"),
                               const QString& chyeId = QStringLiteral("9"),
                               const QString& qiye = QStringLiteral("云南茶厂")) {
        return {QString::number(id), QStringLiteral("NO-%1").arg(id), name, QStringLiteral("12.5"),
                QStringLiteral("九折"), qiye, QStringLiteral("滇红"), qiyeId, chyeId};
    }

    FrmSelect* open() {
        auto* w = WindowRegistry::load<FrmSelect>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QPoint rowPoint(QTreeWidget* list, QTreeWidgetItem* item) {
        list->scrollToItem(item);
        if (auto* tree = qobject_cast<KeyedTreeView*>(list)) return tree->nodeRect(item).center();
        return list->visualItemRect(item).center();
    }
    // A press and a release of `button` over the item (or over the empty space below the rows).
    static void clickItem(QTreeWidget* list, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at = item ? rowPoint(list, item) : QPoint(10, list->viewport()->height() - 5);
        QTest::mouseClick(list->viewport(), button, {}, at);
    }
    static void pressNode(FrmSelect* w, QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton) {
        clickItem(w->TreeView1, node, button);
    }
    static QTreeWidgetItem* node(FrmSelect* w, const char* key) { return w->TreeView1->findKey(QString::fromUtf8(key)); }
    static QTreeWidgetItem* root(FrmSelect* w) { return w->TreeView1->topLevelItem(0); }
    static void selectTab(FrmSelect* w, int tab) {
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
    }

    // The right-click menu over a result, open once this returns.
    QMenu* rightClick(FrmSelect* w, int row) {
        clickItem(w->ListView1, w->ListView1->itemAt(row), Qt::RightButton);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Right-clicks the result and chooses the menu's item.
    void choose(FrmSelect* w, int row, QAction* item) {
        QMenu* menu = rightClick(w, row);
        ASSERT_EQ(menu, w->mnuGetx);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
    }

    QStringList resultNames(FrmSelect* w) const {
        QStringList names;
        for (int i = 0; i < w->ListView1->count(); ++i) names << w->ListView1->itemAt(i)->text(SearchResultRow::Name);
        return names;
    }
    QStringList filtersTo(const QString& page) const {
        QStringList filters;
        for (const StandInService::Request& r : active.requestsTo(page)) filters << r.value("STOTHER");
        return filters;
    }

    StandInService active;
    StandInService central;
    DetailWindow savedHook;
};
