#pragma once
#include "content/ViewWindow.h"
#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"
#include "MdiAreaTest.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include <functional>

// The information views in a client area, against a stand-in active server that also serves
// the outside pages.
class ViewWindowTest : public MdiAreaTest {
protected:
    static inline const QString FieldsPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString RowsPage = QStringLiteral("/link/select.asp");
    using Params = StandInService::Params;

    struct Column {
        QString caption;
        int width = 0;
        friend bool operator==(const Column&, const Column&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Column& c) {
            return os << c.caption.toStdString() << "/" << c.width;
        }
    };

    void SetUp() override {
        MdiAreaTest::SetUp();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
    }

    // Loads the window as its menu item does, with `views` as the reply of the view list.
    template <class W>
    W* open(const QList<QStringList>& views) {
        service.replyTable(FieldsPage, views);
        W* window = WindowRegistry::load<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        service.clearRequests();
        return window;
    }

    // The user clicks the view in row `row` of the list.
    static void clickView(ViewWindow* window, int row) {
        QTreeWidgetItem* item = window->ListView1->itemAt(row);
        ASSERT_NE(item, nullptr) << row;
        window->ListView1->scrollToItem(item);
        QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {},
                          window->ListView1->visualItemRect(item).center());
    }

    // Clicks each view of the list in turn with a fresh record of requests: `serve` sets up the
    // replies for view `i`, `check` looks at what the window shows after the click.
    void clickEach(ViewWindow* window, const std::function<void(int i)>& serve, const std::function<void(int i)>& check) {
        for (int i = 0; i < window->ListView1->count(); ++i) {
            SCOPED_TRACE(window->ListView1->itemAt(i)->text(0).toStdString());
            service.clearRequests();
            serve(i);
            clickView(window, i);
            check(i);
        }
    }

    // The list's columns, all "名称": the first as wide as the list less 60 twips, the hidden
    // ones of no width.
    static void expectListColumns(const ViewWindow* window, int count) {
        const QList<Column> listColumns = columns(window->ListView1);
        ASSERT_EQ(listColumns.size(), count);
        EXPECT_EQ(listColumns[0], (Column{"名称", window->ListView1->width() - Twips::pixels(60)}));
        for (int i = 1; i < count; ++i) EXPECT_EQ(listColumns[i], (Column{"名称", 0}));
    }

    // Every text an item holds, the sub-items included.
    static QStringList texts(const QTreeWidgetItem* item) {
        QStringList t;
        for (int i = 0; i < item->columnCount(); ++i) t << item->text(i);
        return t;
    }
    static QList<QStringList> rows(const KeyedListView* list) {
        QList<QStringList> r;
        for (int i = 0; i < list->count(); ++i) r << texts(list->itemAt(i));
        return r;
    }
    static QStringList keys(const KeyedListView* list) {
        QStringList k;
        for (int i = 0; i < list->count(); ++i) k << KeyedItems::key(list->itemAt(i));
        return k;
    }
    static QList<Column> columns(const KeyedListView* list) {
        QList<Column> c;
        for (int i = 0; i < list->columnCount(); ++i)
            c << Column{list->headerItem()->text(i), list->header()->sectionSize(i)};
        return c;
    }
    // Every item shows the window's one picture.
    static void expectPictures(const ViewWindow* window, const KeyedListView* list) {
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->itemAt(i)->data(0, ViewWindow::PictureRole).toString(), "lt");
            EXPECT_FALSE(list->itemAt(i)->icon(0).isNull());
        }
        EXPECT_EQ(window->ImageList1.keys(), QStringList({"lt"}));
    }
    // The paths the service was asked for, in order.
    QStringList requestedPaths() const {
        QStringList paths;
        for (const auto& r : service.requests()) paths << r.path;
        return paths;
    }

    StandInService service;
};
