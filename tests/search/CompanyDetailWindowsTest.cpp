// The producer and enterprise detail windows, opened from the search's context menu and played
// through the scripted modal runner.
#include "SearchWindowTest.h"

#include "search/CompanyDetailWindow.h"
#include "search/frmGetCYXXX.h"
#include "search/frmGetQYXXX.h"
#include "catalogue/PickerPictures.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Row captions in display order; index i names the value at position i of each row served.
const QStringList Labels = {"名称", "地址", "邮编", "负责人", "联系人", "电话", "传真", "手机",
                            "呼机", "主页", "信箱", "开户银行", "银行帐户", "税号", "介绍"};
// Fifteen field names, each followed by a comma, the last one included; both windows send exactly
// this text as STRDATA.
const QString DetailFields = QStringLiteral("qiye,dizh,yobi,fuzh,lixi,dihu,chzh,shji,huji,zhye,email,khyh,yhzh,shha,jish,");

// Gives fifteen distinct values numbered after the prefix, e.g. "CYXX1" to "CYXX15". A column
// shifted or dropped by the window then shows up in the comparison.
QStringList values(const QString& prefix) {
    QStringList v;
    for (int i = 1; i <= 15; ++i) v << prefix + QString::number(i);
    return v;
}
// Takes column 1 of every row of ListView1. The list is used without a null check, so callers must
// pass a dialog that has one.
QStringList shownValues(QDialog* dialog) {
    auto* list = dialog->findChild<KeyedListView*>("ListView1");
    QStringList v;
    for (int i = 0; i < list->count(); ++i) v << list->itemAt(i)->text(1);
    return v;
}
// May return null; the tests assert on it before relying on it where that matters.
QPushButton* exitButton(QDialog* dialog) { return dialog->findChild<QPushButton*>("commandT"); }
} // namespace

class CompanyDetailWindowsTest : public SearchWindowTest {
protected:
    // What tells the two windows apart.
    struct Window {
        const char* name;
        QString caption;
        // The menu action on FrmSelect that opens this window, applied to a search window with
        // ->*.
        QAction* FrmSelect::*item;
        bool central; // the central host, or the active server
        QString page;
        QString table;
        QString id;       // the id the window asks for: the result's brand or enterprise
        // Compared with the column's pixel width after Twips::pixels, the same conversion the
        // window is expected to use.
        int valueTwips;   // the width of the column "内容"
        std::function<void()> unload;
        std::function<QDialog*()> find;
    };
    QList<Window> windows() {
        return {
            {"frmGetCYXXX", "生产商详细信息", &FrmSelect::mnuCyxxx, true, DetailPage, "CYXX", "19", 5400 - 1000,
             [] { WindowRegistry::unload<frmGetCYXXX>(); }, [] { return WindowRegistry::find<frmGetCYXXX>(); }},
            {"frmGetQYXXX", "发行商详细信息", &FrmSelect::mnuQyxxx, false, FieldsPage, "QYXX", "88", 5400 - 1260,
             [] { WindowRegistry::unload<frmGetQYXXX>(); }, [] { return WindowRegistry::find<frmGetQYXXX>(); }},
        };
    }
    // Picks the host the window should ask, so replies and request checks go to the same place.
    StandInService& serverOf(const Window& w) { return w.central ? central : active; }
    // Replies with these rows only to requests to the window's page whose STABLE names its table.
    void serve(const Window& w, const QList<QStringList>& rows) { serverOf(w).replyTableWhen(w.page, "STABLE", w.table, rows); }

    // Lists one result, product 31, by pressing category 2, so row 0 exists for choose(). Its ids
    // "88" and "19" come back as SelQiyeId 88 and SelChyeId 19.
    FrmSelect* openWithResults() {
        active.replyTable(PagePage, {product(31, "普洱", "88", "19")});
        FrmSelect* w = open();
        pressNode(w, node(w, "2 XID"));
        return w;
    }
};

TEST_F(CompanyDetailWindowsTest, EachWindowAsksItsHostForTheCompanyAndShowsTheFifteenValues) {
    FrmSelect* search = openWithResults();
    for (const Window& d : windows()) {
        SCOPED_TRACE(d.name);
        serve(d, {values(d.table)});
        // Cleared after serving and before opening, so the single-request checks below count only
        // what this opening sent.
        active.clearRequests();
        central.clearRequests();
        bool stepRan = false;
        // The step runs against the window while it is up modally; stepRan shows afterwards that
        // it was reached at all.
        ModalScript::expect([&](QDialog* dialog) {
            stepRan = true;
            EXPECT_EQ(dialog->objectName(), d.name);
            EXPECT_EQ(dialog->windowTitle(), d.caption);
            // Announced in the tray before it shows.
            EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Waiting);
            // The tip names the logged-in enterprise as the fixture sets it up.
            EXPECT_EQ(TrayIcon::shared().tip(), "正在等待：绿叶茶庄");
            auto* list = dialog->findChild<KeyedListView*>("ListView1");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->headerItem()->text(0), "名称");
            EXPECT_EQ(list->headerItem()->text(1), "内容");
            // Column 0 is 1200 twips for both windows; only the value column's width differs.
            EXPECT_EQ(list->columnWidth(0), Twips::pixels(1200));
            EXPECT_EQ(list->columnWidth(1), Twips::pixels(d.valueTwips));
            ASSERT_EQ(list->count(), 15);
            for (int i = 0; i < 15; ++i) {
                EXPECT_EQ(list->itemAt(i)->text(0), Labels[i]) << i;
                // Label rows carry no key, and every row shows the Shxi picture.
                EXPECT_EQ(KeyedItems::key(list->itemAt(i)), "") << i;
                EXPECT_EQ(PickerPictures::pictureKey(list->itemAt(i)), "Shxi") << i;
            }
            EXPECT_EQ(shownValues(dialog), values(d.table));
            ASSERT_NE(exitButton(dialog), nullptr);
            EXPECT_EQ(exitButton(dialog)->text(), "退出[&E]");
            // The exit click ends the step; the find() check further on shows that it also
            // unloaded the window.
            QTest::mouseClick(exitButton(dialog), Qt::LeftButton);
        });
        // Returns only after the scripted step has run and the window has gone.
        choose(search, 0, search->*d.item);
        EXPECT_TRUE(stepRan);
        // Opening either window leaves both ids of row 0 in the selection, whichever window was
        // chosen.
        EXPECT_EQ(App::Selection.SelChyeId, 19);
        EXPECT_EQ(App::Selection.SelQiyeId, 88);

        const QList<StandInService::Request> asked = serverOf(d).requestsTo(d.page);
        // One request per opening, carrying exactly the three named fields in this order.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(asked[0].value("STABLE"), d.table);
        EXPECT_EQ(asked[0].value("STRDATA"), DetailFields);
        EXPECT_EQ(asked[0].value("STOTHER"), "id=" + d.id);
        // Nothing else went to either host.
        EXPECT_EQ(active.requests().size() + central.requests().size(), 1);
        // 退出 unloaded it.
        settle();
        // Checked after settle(), since the unload can land in a later turn of the event loop.
        EXPECT_EQ(d.find(), nullptr);
    }
}

TEST_F(CompanyDetailWindowsTest, ACompanyWithoutARowShowsTheFifteenLabelsWithEmptyValues) {
    FrmSelect* search = openWithResults();
    for (const Window& d : windows()) {
        // A failed request and an empty reply must look the same: all fifteen labels shown, each
        // with an empty value.
        for (const bool failed : {false, true}) {
            SCOPED_TRACE(std::string(d.name) + (failed ? " failed request" : " no row"));
            // refuse() makes requests to the page fail; the other pass serves a reply with no
            // rows.
            if (failed) serverOf(d).refuse(d.page);
            else serve(d, {});
            QStringList shown;
            ModalScript::expect([&](QDialog* dialog) {
                shown = shownValues(dialog);
                dialog->close();
            });
            choose(search, 0, search->*d.item);
            // Fifteen empty strings, one for each label.
            EXPECT_EQ(shown, QStringList(15, QString()));
            // No busy cursor stays behind after an empty or failed load.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            settle();
            // The step closes the window with close() rather than 退出, and that too must unload it.
            EXPECT_EQ(d.find(), nullptr) << "the close box unloads it";
        }
    }
}

TEST_F(CompanyDetailWindowsTest, SeveralRowsLeaveTheLastOnShowAndAShortRowLeavesTheRestEmpty) {
    FrmSelect* search = openWithResults();
    for (const Window& d : windows()) {
        SCOPED_TRACE(d.name);
        // Two full rows: the values shown are those of the second, so each row overwrites the one
        // before it.
        serve(d, {values("甲"), values("乙")});
        QStringList shown;
        ModalScript::expect([&](QDialog* dialog) {
            shown = shownValues(dialog);
            QTest::mouseClick(exitButton(dialog), Qt::LeftButton);
        });
        choose(search, 0, search->*d.item);
        EXPECT_EQ(shown, values("乙"));
        settle();

        // A row with only two cells fills the first two values and leaves the other thirteen empty
        // rather than failing.
        serve(d, {{"只有名称", "只有地址"}});
        ModalScript::expect([&](QDialog* dialog) {
            shown = shownValues(dialog);
            QTest::mouseClick(exitButton(dialog), Qt::LeftButton);
        });
        choose(search, 0, search->*d.item);
        QStringList expected(15, QString());
        expected[0] = "只有名称";
        expected[1] = "只有地址";
        EXPECT_EQ(shown, expected);
        settle();
    }
}

// The reply is served once but used twice, and two requests are counted, so the second opening
// does not reuse the first one's values.
TEST_F(CompanyDetailWindowsTest, ASecondOpeningAsksAgain) {
    FrmSelect* search = openWithResults();
    for (const Window& d : windows()) {
        SCOPED_TRACE(d.name);
        serve(d, {values("一")});
        for (int time = 0; time < 2; ++time) {
            ModalScript::expect([](QDialog* dialog) { QTest::mouseClick(exitButton(dialog), Qt::LeftButton); });
            choose(search, 0, search->*d.item);
            settle();
        }
        EXPECT_EQ(serverOf(d).requestsTo(d.page).size(), 2);
    }
}

// Escape would normally reject a QDialog. Here the window stays visible through it, and only 退出
// hides it.
TEST_F(CompanyDetailWindowsTest, EscapeLeavesTheWindowOpen) {
    FrmSelect* search = openWithResults();
    serve(windows()[0], {values("一")});
    ModalScript::expect([](QDialog* dialog) {
        // Shown explicitly, so isVisible() is meaningful before and after the keys within the
        // step.
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(exitButton(dialog), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    choose(search, 0, search->mnuCyxxx);
}

TEST_F(CompanyDetailWindowsTest, WindowsStillLoadedAreUnloadedWhenTheSearchCloses) {
    QPointer<FrmSelect> search = openWithResults();
    for (const Window& d : windows()) {
        serve(d, {values("一")});
        // The window is left hidden, still loaded.
        ModalScript::expect([](QDialog* dialog) { dialog->hide(); });
        choose(search, 0, search->*d.item);
        settle();
        EXPECT_NE(d.find(), nullptr) << d.name;
    }
    // The search is exited through its toolbar's Exit button, as a user would do it.
    QTest::mouseClick(search->Toolbar1->widgetForAction(search->Toolbar1->button("Exit")), Qt::LeftButton);
    settle();
    // The QPointer going null shows the search itself was deleted before its detail windows are
    // checked.
    ASSERT_TRUE(search.isNull());
    for (const Window& d : windows()) EXPECT_EQ(d.find(), nullptr) << d.name;
}

TEST_F(CompanyDetailWindowsTest, TheProducerWindowOpensInTheCentreOfTheScreenAndTheEnterpriseWindowOverItsOwner) {
    // The MDI area is moved and resized so its centre differs from the screen's, and the two
    // placements can be told apart.
    area.move(40, 30);
    area.resize(700, 560);
    FrmSelect* search = openWithResults();
    for (const Window& d : windows()) {
        SCOPED_TRACE(d.name);
        serve(d, {values("一")});
        QPoint centre;
        QSize size;
        ModalScript::expect([&](QDialog* dialog) {
            centre = dialog->geometry().center();
            size = dialog->size();
            QTest::mouseClick(exitButton(dialog), Qt::LeftButton);
        });
        choose(search, 0, search->*d.item);
        settle();
        // Both windows have the same size, 5535 by 6915 twips.
        EXPECT_EQ(size, Twips::size(5535, 6915));
        // The window for the central host centres on the primary screen's available area; the
        // other centres over the MDI area, mapped to global coordinates.
        const QPoint expected = d.central ? QGuiApplication::primaryScreen()->availableGeometry().center()
                                          : QRect(area.mapToGlobal(QPoint(0, 0)), area.size()).center();
        // Up to two pixels of rounding in the centring are allowed.
        EXPECT_LE((centre - expected).manhattanLength(), 2) << centre.x() << "," << centre.y();
    }
}
