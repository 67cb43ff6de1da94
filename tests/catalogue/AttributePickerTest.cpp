#include "PickerTestSupport.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/frmGetSHXI.h"
#include "platform/KeyedItems.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

#include <optional>

namespace {
class AttributePickerTest : public PickerTest {
protected:
    // The data pages of the editor that fills the picker: the active server's.
    static QString pages() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }
    // Loads the picker and fills it with the attributes the active server answers.
    frmGetSHXI* loadWith(const QList<QStringList>& rows, qint16 scope = 0) {
        service.replyTable(OwnHostPage, rows);
        auto* d = WindowRegistry::load<frmGetSHXI>();
        EXPECT_TRUE(d->GetSHXI(scope, pages()));
        return d;
    }
    static QList<QStringList> attributes(int n) {
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i) rows.append({QString::number(i * 10), QStringLiteral("属性%1").arg(i)});
        return rows;
    }
    static QLineEdit* editor(QDialog* d) { return d->findChild<QLineEdit*>("txtSelect"); }
    // A point in the row's cell of the given column (0 "名称", 1 "内容").
    static QPoint cellPoint(QTreeWidget* v, int row, int column) {
        const int left = v->header()->sectionViewportPosition(column);
        return QPoint(left + v->columnWidth(column) / 2, v->visualItemRect(v->topLevelItem(row)).center().y());
    }
    static void clickCell(QDialog* d, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        click(view(d), cellPoint(view(d), row, column), button);
    }
    // Typing, a key press per character (QTest::keyClicks takes ASCII only).
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // The user types a value into row `row`.
    static void typeValue(QDialog* d, int row, const QString& text) {
        clickCell(d, row, 1);
        ASSERT_TRUE(editor(d)->isVisible());
        typeText(editor(d), text);
    }
    // Shows the picker with the tag, lets `act` work on it, and confirms.
    void useWith(frmGetSHXI* d, const QString& tag, const std::function<void(QDialog*)>& act) {
        d->setTag(tag);
        showModally(d, [&](QDialog* shown) {
            act(shown);
            clickButton(shown, "commandC");
        });
    }
};
} // namespace

TEST_F(AttributePickerTest, GetSHXIAsksTheActiveServerForTheAttributesOfTheScope) {
    service.replyTable(CentralPage, {{"99", "中央"}});
    for (const qint16 scope : {qint16(0), qint16(1)}) {
        SCOPED_TRACE(scope);
        service.clearRequests();
        frmGetSHXI* d = loadWith({{"4", "  颜色 "}, {"2", "尺寸"}}, scope);
        EXPECT_EQ(d->windowTitle(), "其它属性");
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->pos(), raisedCentre(d));
        EXPECT_EQ(d->client()->size(), QSize(5535 / 15, 6915 / 15));
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
        EXPECT_EQ(d->findChild<QPushButton*>("commandC")->text(), "确认[&Q]");
        EXPECT_EQ(d->findChild<QPushButton*>("commandT")->text(), "取消[&E]");

        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].path, OwnHostPage);
        EXPECT_EQ(requests[0].host, ownHost());
        EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(requests[0].value("STABLE"), "SHXI");
        EXPECT_EQ(requests[0].value("STRDATA"), "id,shxi,");
        EXPECT_EQ(requests[0].value("STOTHER"), QString("xuze=%1").arg(scope));

        QTreeWidget* list = view(d);
        EXPECT_EQ(list->objectName(), "ListView1");
        EXPECT_EQ(list->headerItem()->text(0), "名称");
        EXPECT_EQ(list->headerItem()->text(1), "内容");
        EXPECT_EQ(list->columnWidth(0), 1200 / 15);
        EXPECT_EQ(list->columnWidth(1), (5475 - 340 - 1200) / 15);
        EXPECT_EQ(texts(list), QStringList({"颜色", "尺寸"}));
        EXPECT_EQ(texts(list, 1), QStringList({"", ""}));
        EXPECT_EQ(KeyedItems::key(list->topLevelItem(0)), "4 ID");
        EXPECT_EQ(KeyedItems::key(list->topLevelItem(1)), "2 ID");
        EXPECT_EQ(PickerPictures::pictureKey(list->topLevelItem(1)), "Shxi");
        EXPECT_TRUE(d->holdsScope(scope, pages()));
        EXPECT_FALSE(d->holdsScope(1 - scope, pages()));
        EXPECT_FALSE(editor(d)->isVisible());
        WindowRegistry::unload<frmGetSHXI>();
    }
}

// A list that did not arrive whole is no list of the scope: GetSHXI is false with the reason in
// the user's words, and the picker keeps none of it (nor the rows it held before), so the next
// use asks again.
TEST_F(AttributePickerTest, GetSHXIIsFalseWhenTheListDidNotArriveWholeAndKeepsNoneOfIt) {
    struct Case {
        const char* what;
        std::optional<QList<QStringList>> reply; // none: the server refuses
        bool result;
        QString reason;
    };
    const Case cases[] = {
        {"no rows", QList<QStringList>{}, true, {}},
        {"a failed request", std::nullopt, false, "中心服务器拒绝了请求（HTTP 503）"},
        {"an id twice", QList<QStringList>{{"1", "甲"}, {"2", "乙"}, {"1", "丙"}, {"3", "丁"}}, false,
         "中心服务器的回答无法读取"},
        {"a row without its name", QList<QStringList>{{"1", "甲"}, {"2"}}, false, "中心服务器的回答无法读取"},
    };
    for (const bool held : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (held ? ", the scope's rows held before" : ""));
            StandInService server;
            App::Addressing.ActiveServerUrl = server.url();
            auto* d = WindowRegistry::load<frmGetSHXI>();
            if (held) {
                server.replyTable(OwnHostPage, {{"8", "旧"}});
                ASSERT_TRUE(d->GetSHXI(0, pages()));
            }
            if (c.reply)
                server.replyTable(OwnHostPage, *c.reply);
            else
                server.refuse(OwnHostPage);
            QString reason = "(not set)";
            EXPECT_EQ(d->GetSHXI(0, pages(), &reason), c.result);
            EXPECT_EQ(reason, c.result ? "(not set)" : c.reason);
            EXPECT_EQ(server.requestsTo(OwnHostPage).size(), held ? 2 : 1);
            const QStringList names = c.result && held ? QStringList({"旧"}) : QStringList();
            EXPECT_EQ(texts(view(d)), names);
            EXPECT_EQ(d->holdsScope(0, pages()), !names.isEmpty());
            WindowRegistry::unload<frmGetSHXI>();
        }
    }
}

TEST_F(AttributePickerTest, TheOtherScopeReplacesTheRows) {
    frmGetSHXI* d = loadWith({{"1", "颜色"}, {"2", "尺寸"}}, 0);
    useWith(d, "红,大,", [](QDialog*) {});

    // The same scope again adds nothing: its first attribute is listed already, and the list
    // holds the scope's attributes.
    EXPECT_TRUE(d->GetSHXI(0, pages()));
    EXPECT_EQ(texts(view(d)), QStringList({"颜色", "尺寸"}));

    service.replyTable(OwnHostPage, {{"7", "期限"}, {"8", "地点"}, {"9", "人数"}});
    EXPECT_TRUE(d->GetSHXI(1, pages()));
    EXPECT_EQ(texts(view(d)), QStringList({"期限", "地点", "人数"}));
    EXPECT_EQ(texts(view(d), 1), QStringList({"", "", ""}));
    EXPECT_TRUE(d->holdsScope(1, pages()));
    EXPECT_FALSE(d->holdsScope(0, pages()));

    service.replyTable(OwnHostPage, {{"1", "颜色"}, {"2", "尺寸"}});
    EXPECT_TRUE(d->GetSHXI(0, pages()));
    EXPECT_EQ(texts(view(d)), QStringList({"颜色", "尺寸"}));
    QStringList asked;
    for (const auto& r : service.requestsTo(OwnHostPage)) asked << r.value("STOTHER");
    EXPECT_EQ(asked, QStringList({"xuze=0", "xuze=0", "xuze=1", "xuze=0"}));
}

TEST_F(AttributePickerTest, RowsOfAnotherServersPagesAreNeverHeldForAnEditorOfThisOne) {
    // An editor on the central service fills the picker; another on the enterprise's own host
    // (same ids, other attributes) asks for the same scope: its values are the values of its own
    // server's attributes, never of the rows left from the other database.
    const QString centralPages = App::Addressing.WebServerUrl + App::Addressing.WebLinkPath;
    service.replyTable(CentralPage, {{"1", "产地"}, {"2", "等级"}});
    frmGetSHXI* d = WindowRegistry::load<frmGetSHXI>();
    EXPECT_TRUE(d->GetSHXI(0, centralPages));
    EXPECT_TRUE(d->holdsScope(0, centralPages));
    EXPECT_FALSE(d->holdsScope(0, pages()));

    service.replyTable(OwnHostPage, {{"1", "颜色"}, {"2", "尺寸"}, {"3", "重量"}});
    EXPECT_TRUE(d->GetSHXI(0, pages()));
    EXPECT_EQ(texts(view(d)), QStringList({"颜色", "尺寸", "重量"}));
    EXPECT_TRUE(d->holdsScope(0, pages()));
    EXPECT_FALSE(d->holdsScope(0, centralPages));

    // An editor that shows what the picker holds (it never fills it) finds nothing of another
    // server's; of its own, the rows stay.
    d->keepOnlyRowsOf(pages());
    EXPECT_EQ(texts(view(d)), QStringList({"颜色", "尺寸", "重量"}));
    d->keepOnlyRowsOf(centralPages);
    EXPECT_EQ(texts(view(d)), QStringList());
}

TEST_F(AttributePickerTest, TagIsReadIntoTheRowsAndWrittenBackByConfirm) {
    struct Typed {
        int row;
        QString text;
    };
    struct Case {
        const char* what;
        int rows;
        QString tag;
        QStringList shown;
        std::optional<Typed> typed;
        QString confirmed;
    };
    const Case cases[] = {
        {"a value with a comma comes back with a semicolon", 2, "红,大;小,", {"红", "大;小"}, {}, "红,大;小,"},
        {"a typed comma is stored as a semicolon", 2, "红,,", {"红", ""}, Typed{1, "大,小"}, "红,大;小,"},
        {"a last part without a comma is no piece", 3, "a,b", {"a", "", ""}, {}, "a,,,"},
        {"pieces beyond the rows are ignored", 2, "a,b,c,d,", {"a", "b"}, {}, "a,b,"},
        {"fewer pieces than rows", 3, "a,", {"a", "", ""}, {}, "a,,,"},
        {"the empty tag", 3, "", {"", "", ""}, {}, ",,,"},
        {"a tag without a comma", 3, "abc", {"", "", ""}, {}, ",,,"},
        {"no rows", 0, "x,", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmGetSHXI* d = loadWith(attributes(c.rows));
        // An earlier item left its values in the rows.
        useWith(d, "旧,旧,旧,", [](QDialog*) {});
        QStringList shown;
        useWith(d, c.tag, [&](QDialog* picker) {
            shown = texts(view(picker), 1);
            if (c.typed) typeValue(picker, c.typed->row, c.typed->text);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(d->tag(), c.confirmed);
        EXPECT_FALSE(d->isVisible());
        WindowRegistry::unload<frmGetSHXI>();
    }
}

TEST_F(AttributePickerTest, EditorOpensOnlyOnALeftClickInTheValueColumn) {
    struct Case {
        const char* what;
        int column;
        Qt::MouseButton button;
        bool opens;
    };
    const Case cases[] = {
        {"left click in 内容", 1, Qt::LeftButton, true},
        {"left click in 名称", 0, Qt::LeftButton, false},
        {"right click in 内容", 1, Qt::RightButton, false},
    };
    frmGetSHXI* d = loadWith(attributes(3));
    useWith(d, "红,大,圆,", [&](QDialog* picker) {
        QTreeWidget* list = view(picker);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            clickCell(picker, 1, c.column, c.button);
            EXPECT_EQ(editor(picker)->isVisible(), c.opens);
            if (!c.opens) continue;
            EXPECT_EQ(editor(picker)->text(), "大");
            EXPECT_EQ(editor(picker)->selectedText(), "大");
            EXPECT_EQ(QApplication::focusWidget(), editor(picker));
            // It stands over the value of the clicked row.
            const QRect row = list->visualItemRect(list->topLevelItem(1));
            const QRect cell(list->viewport()->mapTo(editor(picker)->parentWidget(),
                                                     QPoint(list->header()->sectionViewportPosition(1), row.top())),
                             QSize(list->columnWidth(1), row.height()));
            EXPECT_TRUE(cell.contains(editor(picker)->geometry())) << "editor outside the cell";
            EXPECT_GT(editor(picker)->width(), list->columnWidth(1) / 2);
            // A press elsewhere on the list ends the edit unchanged.
            click(list, emptySpace(list));
            EXPECT_FALSE(editor(picker)->isVisible());
        }
        EXPECT_EQ(texts(list, 1), QStringList({"红", "大", "圆"}));
    });
    EXPECT_EQ(d->tag(), "红,大,圆,");
}

TEST_F(AttributePickerTest, AnOpenEditIsWrittenBackByEveryWayOfLeavingIt) {
    struct Case {
        const char* what;
        std::function<void(QDialog*)> leave; // ends the edit, or the window
        bool windowOpen;
        QString tag;
    };
    const Case cases[] = {
        {"a click below the last row", [](QDialog* d) { click(view(d), emptySpace(view(d))); }, true, ""},
        {"a click on another row's value", [](QDialog* d) { clickCell(d, 0, 1); }, true, ""},
        {"确认", [](QDialog* d) { clickButton(d, "commandC"); }, false, "红,蓝,"},
        {"取消", [](QDialog* d) { clickButton(d, "commandT"); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmGetSHXI* d = loadWith(attributes(2));
        d->setTag("红,黄,");
        showModally(d, [&](QDialog* picker) {
            clickCell(picker, 1, 1);
            typeText(editor(picker), "蓝");
            // No key ends an edit, and the window takes none.
            QTest::keyClick(editor(picker), Qt::Key_Return);
            QTest::keyClick(editor(picker), Qt::Key_Escape);
            EXPECT_TRUE(editor(picker)->isVisible());
            EXPECT_TRUE(picker->isVisible());
            c.leave(picker);
            EXPECT_EQ(view(picker)->topLevelItem(1)->text(1), "蓝");
            EXPECT_EQ(picker->isVisible(), c.windowOpen);
            if (c.windowOpen) clickButton(picker, "commandT");
        });
        EXPECT_EQ(d->tag(), c.tag);
        WindowRegistry::unload<frmGetSHXI>();
    }
}
