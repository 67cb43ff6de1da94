#include "platform/Twips.h"
#include "EditorTestSupport.h"
#include "NextPageButton.h"

#include "catalogue/frmGetSHXI.h"
#include "core/net/CellValue.h"
#include "core/net/UpdateRequest.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>

// The next-page button shows only when the count says there is more than one page, and its tooltip
// is the share of pages loaded. With 3 pages, opening shows 100 / 3 = 33%, by integer division.
// The first click loads page 2 (66%) and the second loads page 3 (100%). The third click hides the
// button.
TEST_F(EditorTest, NextPageButtonFollowsThePageCount) {
    struct Case {
        int pages;
        bool shownAtOpening;
        QStringList tips; // after each click, "" when hidden
    };
    // With 0 or 1 page the button never shows and no clicks are made, so only the opening's list
    // request is recorded.
    const QList<Case> cases = {
        {0, false, {}},
        {1, false, {}},
        {3, true, {"66%", "100%", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        // Each case opens a fresh editor and clears the recorded requests, so the counts below
        // belong to this case alone.
        WindowRegistry::unloadAll();
        service.clearRequests();
        serveList(c.pages, {{"11", "茶叶", "5", "True"}});
        auto* w = openEditor<FrmXIMU_WEB>();
        auto* next = w->findChild<QToolButton*>("Command5");
        EXPECT_EQ(next->text(), "2");
        EXPECT_EQ(next->font().family(), "Marlett");
        EXPECT_EQ(next->isVisible(), c.shownAtOpening);
        // The count is asked exactly once, at opening, with the enterprise's condition and a page
        // size of 20.
        const auto count = service.requestsTo(CountPage);
        ASSERT_EQ(count.size(), 1);
        EXPECT_EQ(count[0].names(), QStringList({"STABLE", "STOTHER", "STPAGESIZE"}));
        EXPECT_EQ(count[0].value("STOTHER"), "QIYE_ID=4711");
        EXPECT_EQ(count[0].value("STPAGESIZE"), "20");
        if (c.shownAtOpening) {
            EXPECT_EQ(next->toolTip(), QString::number(100 / c.pages) + "%");
        }
        for (int i = 0; i < c.tips.size(); ++i) {
            // Each click's page reply is queued before the click; its one row has id 20 + i, so
            // every loaded page adds one row.
            service.replyTable(ListPage, {{QString::number(20 + i), QStringLiteral("第%1页").arg(i + 2), "0", "False"}});
            QTest::mouseClick(next, Qt::LeftButton);
            if (c.tips[i].isEmpty()) {
                EXPECT_FALSE(next->isVisible());
            } else {
                EXPECT_TRUE(next->isVisible());
                EXPECT_EQ(next->toolTip(), c.tips[i]);
            }
        }
        const auto pages = service.requestsTo(ListPage);
        // For 3 pages: the opening's page 1 plus pages 2 and 3, so 3 requests; the third click
        // sends none and only hides the button. For 0 or 1 page only the opening's request is
        // sent.
        ASSERT_EQ(pages.size(), std::min<qsizetype>(c.pages, 3) > 1 ? 3 : 1);
        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STPAGE", "STPAGESIZE", "STORDER"}));
            EXPECT_EQ(pages[i].value("STRDATA"), "id,ximu,diji,noth,");
            EXPECT_EQ(pages[i].value("STPAGE"), QString::number(i + 1));
            EXPECT_EQ(pages[i].value("STORDER"), "NOTH,ID");
        }
        // Each reply held one row, so the list holds as many rows as pages were read.
        EXPECT_EQ(list(w)->topLevelItemCount(), pages.size());
    }
}

// The editor's list tells a count or a page it did not read in the status bar, and skips nothing:
// the next-page button stays and asks for the count, then for the page that failed, again.
TEST_F(EditorTest, AListReadThatFailedIsToldInTheStatusBarAndAskedForAgain) {
    const QString why = QStringLiteral("中心服务器拒绝了请求（HTTP 503）");
    // The count is refused but page 1 still arrives. The button shows anyway, so the count can be
    // asked again on the first click.
    service.refuse(CountPage);
    service.replyTable(ListPage, {{"11", "茶叶", "5", "True"}});
    auto* w = openEditor<FrmXIMU_WEB>();
    auto* next = w->findChild<QToolButton*>("Command5");
    EXPECT_EQ(status(w), "列表的页数没有读到：" + why);
    ASSERT_TRUE(next->isVisible());

    // The count comes with the click; page 2 is refused, then asked again.
    service.replyTable(CountPage, {{"3"}});
    // The click first reads the count (3), then page 2 is refused. The button stays so the same
    // page can be asked for again rather than skipped.
    service.refuse(ListPage);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(status(w), "列表第2页没有读到：" + why);
    EXPECT_TRUE(next->isVisible());
    service.replyTable(ListPage, {{"21", "第2页", "0", "False"}});
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(next->toolTip(), "66%");
    service.replyTable(ListPage, {{"31", "第3页", "0", "False"}});
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(next->toolTip(), "100%");

    QStringList names, pages;
    for (int i = 0; i < list(w)->topLevelItemCount(); ++i) names << list(w)->topLevelItem(i)->text(0);
    EXPECT_EQ(names, QStringList({"茶叶", "第2页", "第3页"}));
    for (const auto& r : service.requestsTo(ListPage)) pages << r.value("STPAGE");
    // Page 2 appears twice, once refused and once read, and no page number is skipped.
    EXPECT_EQ(pages, QStringList({"1", "2", "2", "3"}));
}

// A full page of 20 rows with the button showing: the button sits in the list's corner, and every
// row's last cell is checked to stay clear of it.
TEST_F(EditorTest, TheNextPageButtonCoversNoRow) {
    // A full first page of 20 rows, the last with 314 views, and a second page.
    QList<QStringList> rows;
    for (int i = 1; i <= 20; ++i)
        rows.append({QString::number(i), QStringLiteral("商品%1").arg(i), i == 20 ? "314" : "5", "False"});
    serveList(2, rows);
    auto* w = openEditor<FrmXIMU_WEB>();
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 20);
    auto* next = w->findChild<QToolButton*>("Command5");
    ASSERT_TRUE(next->isVisible());
    // inListCorner checks where the button sits, and it must hold before the cell checks below
    // mean anything.
    EXPECT_TRUE(inListCorner(v, next));
    // Every row's last cell, brought into view, lies wholly in the rows' area, clear of the button.
    const int last = v->columnCount() - 1;
    for (int i = 0; i < v->topLevelItemCount(); ++i) {
        SCOPED_TRACE(i);
        QTreeWidgetItem* item = v->topLevelItem(i);
        // Each row is scrolled into view first, since a row out of view has no rectangle on the
        // viewport.
        v->scrollToItem(item);
        const QRect cell = v->visualRect(v->model()->index(i, last));
        EXPECT_TRUE(v->viewport()->rect().contains(cell));
        // The cell is moved from viewport coordinates by the viewport's position, so it compares
        // with the button's geometry in the same parent coordinates.
        const QRect inList = cell.translated(v->viewport()->pos());
        EXPECT_FALSE(inList.intersects(next->geometry()));
    }
    EXPECT_EQ(v->topLevelItem(19)->text(last), "314");
    // Without the button the rows take the list's whole height again.
    const int withButton = v->viewport()->height();
    // With 2 pages the first click loads page 2 and the second hides the button; only one reply is
    // needed.
    service.replyTable(ListPage, {{"21", "商品21", "0", "False"}});
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_FALSE(next->isVisible());
    // (the strip held the button and its 30-twip gap below it)
    EXPECT_EQ(v->viewport()->height(), withButton + next->height() + Twips::pixels(30));
}

// Rows carry their id as a key of the form "<id> ID", views in column 1 and a tick from
// "True"/"False". The repeated id 11 ends the page: 重复 and the row after it are dropped, leaving 2
// rows.
TEST_F(EditorTest, ListRowsCarryKeysTicksAndViewsAndADuplicateStopsThePage) {
    serveList(1, {{"11", "茶叶", "5", "True"}, {"12", "瓷器", "0", "False"}, {"11", "重复", "1", "True"}, {"14", "后面", "1", "True"}});
    auto* w = openEditor<FrmXIMU_WEB>();
    EXPECT_EQ(w->windowTitle(), "商品登记");
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 2);
    EXPECT_EQ(v->headerItem()->text(0), "商品名称");
    EXPECT_EQ(v->headerItem()->text(1), "浏览");
    EXPECT_EQ(KeyedItems::key(v->topLevelItem(0)), "11 ID");
    EXPECT_EQ(v->topLevelItem(0)->text(1), "5");
    EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(v->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    // Update stays off until a row's fields have arrived.
    EXPECT_FALSE(action(w, "Update")->isEnabled());
}

// The service behind a front that compresses every reply, asked or not: the whole page of the
// list shows, and a product's fields arrive, as without the front.
TEST_F(EditorTest, AListAndAProductsFieldsArriveWholeThroughAFrontThatCompressesItsReplies) {
    using Compression = StandInService::Compression;
    QList<QStringList> page;
    for (int i = 0; i < 20; ++i)
        page.append({QString::number(101 + i), QStringLiteral("商品%1").arg(i + 1), QString::number(i), i % 2 ? "True" : "False"});
    // Both encodings go through the same checks: all 20 rows, their keys and views, the page count
    // and a product's fields.
    for (const Compression compression : {Compression::Gzip, Compression::Deflate}) {
        SCOPED_TRACE(compression == Compression::Gzip ? "gzip" : "deflate");
        // Every open editor is closed first, so each encoding opens its own editor and sends its
        // own requests.
        WindowRegistry::unloadAll();
        service.compressReplies(compression);
        serveList(2, page);
        // The fields reply answers only a request whose STOTHER is "id=105". That is the fifth
        // row, 101 + 4, which clickRow(w, 4) selects.
        service.replyTableWhen(FieldsPage, "STOTHER", "id=105",
                               {{"105", "P-105", "商品5", "88", "99", "7", "餐具", "介绍", "红,", "留言"}});
        auto* w = openEditor<FrmXIMU_WEB>();
        QTreeWidget* v = list(w);
        ASSERT_EQ(v->topLevelItemCount(), 20);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(KeyedItems::key(v->topLevelItem(i)), QString::number(101 + i) + " ID");
            EXPECT_EQ(v->topLevelItem(i)->text(0), page[i][1]);
            EXPECT_EQ(v->topLevelItem(i)->text(1), page[i][2]);
        }
        // The page count arrived too: the next page can be asked for.
        EXPECT_TRUE(w->findChild<QToolButton*>("Command5")->isVisible());
        clickRow(w, 4);
        EXPECT_EQ(text(w, 1), "P-105");
        EXPECT_EQ(text(w, 2), "商品5");
        EXPECT_EQ(text(w, 8), "介绍");
    }
}

// A new row is appended as the fourth and made current, ticked, with default boxes. The first save
// inserts it and the second updates it, and both keep one local row.
TEST_F(EditorTest, NewProductIsInsertedThenUpdatedWithOneLocalRow) {
    serveList(1, ThreeRows);
    auto* w = openEditor<FrmXIMU_WEB>();
    clickTool(w, "Add");
    QTreeWidget* v = list(w);
    ASSERT_EQ(v->topLevelItemCount(), 4);
    QTreeWidgetItem* row = v->topLevelItem(3);
    EXPECT_EQ(row->text(0), "新添商品");
    EXPECT_EQ(v->currentItem(), row);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(text(w, 1), "NO");
    EXPECT_EQ(text(w, 2), "新添商品");
    EXPECT_EQ(text(w, 3), "0");
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    // The texts carry leading and trailing spaces and the characters & = % +, to show they reach
    // the server unchanged while the local copy trims them.
    replaceText(w, 1, "  A&B=1%+ ");
    replaceText(w, 2, " 新茶 ");
    replaceText(w, 4, "99");
    replaceText(w, 6, "茶");
    type(box(w, 8), "第一行\n第二行&=%+");
    type(box(w, 10), "好评");
    service.replyTable(UpdatePage, {{"501"}});
    clickTool(w, "Update");
    waitForTransfers();

    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "QIYE_ID", "QIYE", "LEBI_ID", "XIMU_NO", "XIMU",
                                           "LEBI", "SHXI", "JIGEX", "ZHKO", "NOTH"}));
    EXPECT_EQ(ups[0].value("stable"), "ximu");
    // A new product is sent with id=0 and the owner condition; the server's reply, 501, becomes
    // its id.
    EXPECT_EQ(ups[0].value("stother"), "id=0 and qiye_id=4711");
    EXPECT_EQ(ups[0].value("QIYE_ID"), "4711");
    EXPECT_EQ(ups[0].value("QIYE"), "禾木商行");
    EXPECT_EQ(ups[0].value("LEBI_ID"), "0");
    // The server receives the box text untrimmed, spaces included, while the local row stores it
    // trimmed.
    EXPECT_EQ(ups[0].value("XIMU_NO"), "  A&B=1%+ ");
    EXPECT_EQ(ups[0].value("XIMU"), " 新茶 ");
    EXPECT_EQ(ups[0].value("ZHKO"), "99");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    EXPECT_EQ(KeyedItems::key(row), "501 ID");
    EXPECT_EQ(row->text(0), " 新茶 ");

    auto ps = posts();
    ASSERT_EQ(ps.size(), 2);
    // The two long texts follow the update as separate posts keyed by the new id 501; the newline
    // in box 8 is sent as <br>.
    EXPECT_EQ(ps[0].form, StandInService::Params({{"stable", "ximu"}, {"stother", "id=501 and qiye_id=4711"},
                                                  {"JISH", "第一行<br>第二行&=%+"}}));
    EXPECT_EQ(ps[1].form, StandInService::Params({{"stable", "ximu"}, {"stother", "id=501 and qiye_id=4711"},
                                                  {"LIUY", "好评"}}));

    auto rows = localRows("XIMU", "R_ID, QIYE_ID, qiye, XIMU_NO, XIMU, LEBI, LEBI_ID, CHYE_ID, JIGEX, ZHKO, JISH, NOTH");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toLongLong(), 501);
    EXPECT_EQ(rows[0][1].toLongLong(), 3);
    EXPECT_EQ(rows[0][2].toString(), "禾木商行");
    EXPECT_EQ(rows[0][3].toString(), "A&B=1%+");
    EXPECT_EQ(rows[0][4].toString(), "新茶");
    EXPECT_EQ(rows[0][5].toString(), "茶");
    // The local copy stores the newline of box 8 as \r\n.
    EXPECT_EQ(rows[0][10].toString(), "第一行\r\n第二行&=%+");
    // NOTH "True" is stored locally as 1.
    EXPECT_EQ(rows[0][11].toLongLong(), 1);
    // JIGEX is 0 because box 3 kept its default "0"; ZHKO is 99 from box 4.
    EXPECT_DOUBLE_EQ(rows[0][8].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[0][9].toDouble(), 99);

    // A second save updates the same server row and the same local row.
    replaceText(w, 4, "12.5");
    clickTool(w, "Update");
    waitForTransfers();
    ups = updates();
    ASSERT_EQ(ups.size(), 2);
    EXPECT_EQ(ups[1].value("stother"), "id=501 and qiye_id=4711");
    rows = localRows("XIMU", "R_ID, ZHKO");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 12.5);
}

// Selecting row 1 (id 12) asks for its detail fields and fills the boxes. A save then sends the
// category id and attribute values unchanged and copies them into the local row.
TEST_F(EditorTest, SelectingARowLoadsItsFieldsAndTheLocalCopyKeepsTheAttributes) {
    serveList(1, ThreeRows);
    service.replyTable(FieldsPage, {ProductDetail});
    auto* w = openEditor<FrmXIMU_WEB>();
    clickRow(w, 1);
    const auto asked = service.requestsTo(FieldsPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value("STABLE"), "XIMU");
    // The product's detail fields, in the order their values fill the boxes.
    EXPECT_EQ(asked[0].value("STRDATA"), "id,ximu_no,ximu,jigex,zhko,lebi_id,lebi,jish,shxi,liuy,");
    EXPECT_EQ(asked[0].value("STOTHER"), "id=12");
    EXPECT_EQ(text(w, 1), "P-12");
    EXPECT_EQ(text(w, 6), "餐具");
    EXPECT_EQ(text(w, 9), "红,大,");
    EXPECT_EQ(text(w, 10), "留言");
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    service.replyTable(UpdatePage, {{"12"}});
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(status(w), "保存成功！！！");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("LEBI_ID"), "7");
    // The attribute values in box 9, read from the detail reply, are sent and stored as they are.
    EXPECT_EQ(ups[0].value("SHXI"), "红,大,");
    EXPECT_EQ(ups[0].value("NOTH"), "False");
    const auto rows = localRows("XIMU", "R_ID, SHXI, LEBI_ID");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toLongLong(), 12);
    EXPECT_EQ(rows[0][1].toString(), "红,大,");
    EXPECT_EQ(rows[0][2].toLongLong(), 7);

    clickButton(w, "Command4");
    // Command4 opens the picture page on the active service, with the table name in lower case and
    // the shown row's id.
    EXPECT_EQ(opened, QStringList({service.url() + "/link/image.asp?stable=ximu&id=12"}));
}

TEST_F(EditorTest, APictureTheDesktopCannotOpenIsNamedInABox) {
    serveList(1, ThreeRows);
    service.replyTable(FieldsPage, {ProductDetail});
    auto* w = openEditor<FrmXIMU_WEB>();
    clickRow(w, 1);
    // With opens false the desktop fails to open the page; the editor still tried the URL and then
    // names it in an OK box.
    opens = false; // no browser on this desktop
    DialogScript::expect(Dialogs::Ok);
    clickButton(w, "Command4");
    const QString page = service.url() + "/link/image.asp?stable=ximu&id=12";
    EXPECT_EQ(opened, QStringList{page});
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"无法打开网址“" + page + "”！"});
}

// A row whose fields failed to load becomes current, but the boxes still hold the previous row.
// Save is off, so these boxes can never be written under the wrong id.
TEST_F(EditorTest, ARowWhoseFieldsDidNotArriveCannotBeSaved) {
    serveList(1, ThreeRows);
    service.replyTable(FieldsPage, {ProductDetail});
    auto* w = openEditor<FrmXIMU_WEB>();
    clickRow(w, 1);
    ASSERT_TRUE(action(w, "Update")->isEnabled());

    // The detail request fails: the boxes still hold row 12.
    service.refuse(FieldsPage);
    clickRow(w, 2);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
    EXPECT_EQ(text(w, 1), "P-12");
    EXPECT_FALSE(action(w, "Update")->isEnabled());

    // Closing with an edit asks; Yes cannot save these fields, so the window stays.
    replaceText(w, 2, "改");
    QPointer<QWidget> alive(w);
    DialogScript::expect(Dialogs::Yes);
    // Yes on closing tries to save, fails because no row's fields are loaded, and so keeps the
    // window open with the failure status. No update is sent.
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(alive);
    EXPECT_EQ(status(w), "保存失败！！！");
    EXPECT_TRUE(updates().isEmpty());
    // No discards the edit and lets the window close.
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
}

// The service editor shares the frame but differs: its title, table FUWU, tab and label texts, and
// no box 6. It has fewer detail fields and no owner condition on updates. Ticking rows also
// changes the window.
TEST_F(EditorTest, ServiceEditorDifferences) {
    serveList(1, ThreeRows);
    service.replyTable(FieldsPage, {{"12", "S-12", "保洁", "50", "5", "简介", "周末,", "留言"}});
    auto* w = openEditor<FrmFUWU_WEB>();
    EXPECT_EQ(w->windowTitle(), "服务登记");
    EXPECT_EQ(service.requestsTo(CountPage)[0].value("STABLE"), "FUWU");
    EXPECT_EQ(w->findChild<QTabWidget*>("TabStrip1")->tabText(1), "简介");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "优    惠");
    EXPECT_EQ(w->findChild<QPushButton*>("Command3")->text(), "其它");
    // There is no category box, so box(w, 6) finds nothing.
    EXPECT_EQ(box(w, 6), nullptr);

    clickRow(w, 1);
    // Compared with products, the lebi_id and lebi fields are missing from the detail request.
    EXPECT_EQ(service.requestsTo(FieldsPage)[0].value("STRDATA"), "id,ximu_no,ximu,jigex,zhko,jish,shxi,liuy,");
    EXPECT_EQ(text(w, 2), "保洁");
    EXPECT_EQ(text(w, 9), "周末,");
    // Unchanged: 保存 does nothing, not even a status text.
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(status(w), "");

    // Ticking the shown row changes the window; 保存 sends its tick.
    service.replyTable(UpdatePage, {{"12"}});
    // Ticking the row already shown must not ask for its fields again; the count of detail
    // requests stays the same.
    const int asked = static_cast<int>(service.requestsTo(FieldsPage).size());
    tickRow(w, 1);
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), asked);
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(status(w), "保存成功！！！");
    auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "QIYE_ID", "QIYE", "XIMU_NO", "XIMU", "SHXI", "JIGEX",
                                           "ZHKO", "NOTH"}));
    EXPECT_EQ(ups[0].value("stable"), "FUWU");
    // A service update carries only the id, while its long-text posts add the owner condition.
    EXPECT_EQ(ups[0].value("stother"), "id=12");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    auto ps = posts();
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].formValue("stother"), "id=12 and qiye_id=4711");
    EXPECT_EQ(ps[0].formValue("JISH"), "简介");
    EXPECT_EQ(ps[1].formValue("LIUY"), "留言");
    auto rows = localRows("FUWU", "R_ID, XIMU, JIGEX, NOTH");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), "保洁");
    EXPECT_EQ(rows[0][3].toLongLong(), 1);

    // Ticking another row loads its fields and changes the window.
    service.replyTable(FieldsPage, {{"13", "S-13", "搬家", "80", "", "", "", ""}});
    tickRow(w, 2);
    EXPECT_EQ(service.requestsTo(FieldsPage).last().value("STOTHER"), "id=13");
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
    EXPECT_EQ(text(w, 2), "搬家");
    // Cancel on the close question keeps the window, which is changed by the tick of row 13.
    DialogScript::expect(Dialogs::Cancel);
    EXPECT_FALSE(w->close());

    // A new service: no owner condition on the update, the posts carry it with the new id.
    clickTool(w, "Add");
    EXPECT_EQ(text(w, 2), "新添服务");
    service.replyTable(UpdatePage, {{"777"}});
    clickTool(w, "Update");
    waitForTransfers();
    ups = updates();
    // A new service is updated with id=0; the posts and the row key then carry the returned 777.
    EXPECT_EQ(ups.last().value("stother"), "id=0");
    ps = posts();
    EXPECT_EQ(ps.last().formValue("stother"), "id=777 and qiye_id=4711");
    EXPECT_EQ(KeyedItems::key(list(w)->currentItem()), "777 ID");
    // Rows 12 and 777 are now both in the local FUWU table.
    EXPECT_EQ(localRows("FUWU", "R_ID").size(), 2);

    clickButton(w, "Command1");
    EXPECT_EQ(opened, QStringList({service.url() + "/link/image.asp?stable=fuwu&id=777"}));
}

// When focus leaves the price box (box 3), a non-numeric value shows one OK box and takes focus
// back. The empty text, words, infinities, nan, partly numeric text and an overflowing 1e999 are
// all refused.
TEST_F(EditorTest, PriceMustBeNumericWhenTheFocusLeavesIt) {
    serveList(0, {});
    auto* w = openEditor<FrmXIMU_WEB>();
    clickTool(w, "Add");
    w->activateWindow();
    for (const QString& typed : {QString(), QStringLiteral("十元"), QStringLiteral("inf"), QStringLiteral("-inf"),
                                 QStringLiteral("nan"), QStringLiteral("12abc"), QStringLiteral("1e999")}) {
        SCOPED_TRACE(typed.toStdString());
        replaceText(w, 3, typed);
        DialogScript::expect(Dialogs::Ok);
        box(w, 4)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        EXPECT_EQ(DialogScript::shownTexts()[0], "必须是数值,请重新输入");
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
        // Focus returns to the price box, so the user has to correct the value before moving on.
        EXPECT_EQ(QApplication::focusWidget(), box(w, 3));
        DialogScript::reset();
    }
    // 12.5 is numeric: focus moves on and no box appears.
    replaceText(w, 3, "12.5");
    box(w, 4)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), box(w, 4));
    // The added row is unsaved, so closing asks; No lets it close.
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
}

TEST_F(EditorTest, CategoryAndAttributePickersFillTheBoxes) {
    useMdiArea();
    serveList(0, {});
    auto* w = openEditor<FrmXIMU_WEB>();
    clickTool(w, "Add");
    service.replyTable(FieldsPage, {{"31", "绿茶"}});
    // The category picker's script chooses the first child of the first top-level node and
    // confirms; box 6 then shows its name 绿茶 and the update sends its id 31.
    ModalScript::expect([](QDialog* d) {
        auto* tree = d->findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* node = tree->topLevelItem(0)->child(0);
        tree->setCurrentItem(node);
        QTest::mouseClick(d->findChild<QPushButton*>("commandC"), Qt::LeftButton);
    });
    clickButton(w, "Command1");
    EXPECT_EQ(text(w, 6), "绿茶");
    service.replyTable(FieldsPage, {{"1", "产地"}, {"2", "等级"}});
    // The attribute picker's script sets a tag padded with spaces and hides the dialog; box 9
    // receives it trimmed.
    ModalScript::expect([](QDialog* d) { static_cast<frmGetSHXI*>(d)->setTag(" 杭州,特级, "); d->hide(); });
    clickButton(w, "Command3");
    EXPECT_EQ(text(w, 9), "杭州,特级,");
    ASSERT_NE(WindowRegistry::find<frmGetSHXI>(), nullptr);
    // The main window owns the pickers.
    EXPECT_EQ(WindowRegistry::find<frmGetSHXI>()->parentWidget(), area->window());
    service.replyTable(UpdatePage, {{"9"}});
    clickTool(w, "Update");
    waitForTransfers();
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("LEBI_ID"), "31");
    EXPECT_EQ(ups[0].value("LEBI"), "绿茶");
    EXPECT_EQ(ups[0].value("SHXI"), "杭州,特级,");
    w->close();
    // Deferred deletions are flushed before checking: once the editor has closed, no picker is
    // registered any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowRegistry::find<frmGetSHXI>(), nullptr);
}

// Ticking another product loads its fields once and makes it current. Unlike the service editor,
// it leaves the window unchanged, so closing asks no question.
TEST_F(EditorTest, TickingAnotherProductLoadsItWithoutChangingTheWindow) {
    serveList(1, ThreeRows);
    service.replyTable(FieldsPage, {ProductDetail});
    auto* w = openEditor<FrmXIMU_WEB>();
    tickRow(w, 1);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
    EXPECT_EQ(text(w, 2), "瓷器");
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    // Not changed: closing asks nothing.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
}

// A save sends and stores the values it started with. A row added or a name edited while the first
// post waits is not part of that save, and it leaves the window changed.
TEST_F(EditorTest, ASaveSendsAndCopiesTheValuesOfItsStartWhateverHappensWhileAPostWaits) {
    struct Case {
        const char* name;
        bool service;
        bool addRow; // 增加 while the post waits; else an edit of the name
        QString savedName;
    };
    const QList<Case> cases = {
        {"service, a row added", true, true, "保洁"},
        {"service, the name edited", true, false, "保洁"},
        {"product, a row added", false, true, "瓷器"},
        {"product, the name edited", false, false, "瓷器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        // Both local tables are emptied so each case finds exactly the one row its save wrote.
        GetData().DBExec(QStringLiteral("DELETE FROM XIMU"));
        GetData().DBExec(QStringLiteral("DELETE FROM FUWU"));
        service.clearRequests();
        serveList(1, ThreeRows);
        service.replyTable(FieldsPage, {c.service ? ServiceDetail : ProductDetail});
        service.replyTable(UpdatePage, {{"12"}});
        QWidget* w = openEditor(c.service);
        clickRow(w, 1);
        ASSERT_EQ(text(w, 2), c.savedName);
        tickRow(w, 1);
        ASSERT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Checked);
        replaceText(w, 4, "66");

        bool during = false;
        // The action runs while the save's first post waits, after the update has been built from
        // the boxes.
        whileAPostWaits([&] {
            during = true;
            if (c.addRow) action(w, "Add")->trigger();
            else replaceText(w, 2, "改后");
        });
        action(w, "Update")->trigger();
        EXPECT_TRUE(during);
        waitForTransfers();

        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        // The name is the one shown when the save began, not the later edit.
        EXPECT_EQ(ups[0].value("XIMU"), c.savedName);
        EXPECT_EQ(ups[0].value("ZHKO"), "66");
        EXPECT_EQ(ups[0].value("NOTH"), "True");
        EXPECT_EQ(posts().size(), 2);
        const auto rows = localRows(c.service ? "FUWU" : "XIMU", "R_ID, XIMU, ZHKO, NOTH");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toLongLong(), 12);
        EXPECT_EQ(rows[0][1].toString(), c.savedName);
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 66);
        EXPECT_EQ(rows[0][3].toLongLong(), 1);
        // Row 1 keeps key 12 even when a new row was added during the save.
        EXPECT_EQ(KeyedItems::key(list(w)->topLevelItem(1)), "12 ID");
        EXPECT_EQ(status(w), "保存成功！！！");

        // What came while the save waited was not saved: closing asks.
        DialogScript::expect(Dialogs::No);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        DialogScript::reset();
    }
}

TEST_F(EditorTest, ClosingTheFrameWhileTheYesSaveWaitsForAPost) {
    struct Case {
        const char* name;
        bool service;
        QString table;
        QString savedName;
    };
    const QList<Case> cases = {
        {"service", true, "FUWU", "保洁"},
        {"product", false, "XIMU", "瓷器"},
    };
    // In the MDI area each editor has its own frame, distinct from the editor itself, so closing
    // the frame is a separate path.
    useMdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        service.clearRequests();
        serveList(1, ThreeRows);
        service.replyTable(FieldsPage, {c.service ? ServiceDetail : ProductDetail});
        service.replyTable(UpdatePage, {{"12"}});
        QWidget* w = openEditor(c.service);
        QPointer<QWidget> frame(WindowRegistry::frameOf(w));
        ASSERT_NE(frame.data(), w);
        clickRow(w, 1);
        replaceText(w, 4, "66");

        QPointer<QWidget> alive(w);
        // Exit asks about the unsaved price; Yes starts the save.
        DialogScript::expect(Dialogs::Yes);
        // 退出 asks; Yes saves; while the first post waits the user closes the window's frame.
        bool during = false;
        whileAPostWaits([&] {
            during = true;
            // The frame is closed while the first post waits; the guard covers a frame already
            // gone.
            if (frame) frame->close();
        });
        action(w, "Exit")->trigger();
        EXPECT_TRUE(during);
        waitForTransfers();
        settle();
        // After the transfers and pending events finish, both the editor and its frame are
        // destroyed and no editor is registered.
        EXPECT_TRUE(alive.isNull());
        EXPECT_TRUE(frame.isNull());
        EXPECT_EQ(WindowRegistry::find<FrmFUWU_WEB>(), nullptr);
        EXPECT_EQ(WindowRegistry::find<FrmXIMU_WEB>(), nullptr);
        EXPECT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        // The save still completes: one update and both posts, with the local row holding the
        // values from its start.
        EXPECT_EQ(updates().size(), 1);
        const auto ps = posts();
        ASSERT_EQ(ps.size(), 2);
        EXPECT_EQ(ps[1].formValue("LIUY"), "留言");
        const auto rows = localRows(c.table, "R_ID, XIMU, ZHKO");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toLongLong(), 12);
        EXPECT_EQ(rows[0][1].toString(), c.savedName);
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 66);
        DialogScript::reset();
    }
}

// Ids 40000 and 70000 lie above 32767, so they check the row keys, request conditions, local rows
// and picture URLs beyond the 16-bit range.
TEST_F(EditorTest, IdsAboveTheSixteenBitRangeWork) {
    struct Case {
        const char* name;
        bool service;
        QString updateCondition;
        QString table;
    };
    const QList<Case> cases = {
        {"product", false, "id=40000 and qiye_id=4711", "XIMU"},
        {"service", true, "id=40000", "FUWU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::unloadAll();
        service.clearRequests();
        serveList(1, {{"40000", "大号", "1", "False"}, {"70000", "特大", "2", "True"}});
        QStringList detail = c.service ? ServiceDetail : ProductDetail;
        // The detail reply is given the same id as the selected row.
        detail[0] = "40000";
        service.replyTable(FieldsPage, {detail});
        service.replyTable(UpdatePage, {{"40000"}});
        QWidget* w = c.service ? static_cast<QWidget*>(openEditor<FrmFUWU_WEB>())
                               : static_cast<QWidget*>(openEditor<FrmXIMU_WEB>());
        clickRow(w, 0);
        ASSERT_EQ(service.requestsTo(FieldsPage).size(), 1);
        EXPECT_EQ(service.requestsTo(FieldsPage)[0].value("STOTHER"), "id=40000");
        EXPECT_TRUE(action(w, "Update")->isEnabled());
        replaceText(w, 4, "1");
        clickTool(w, "Update");
        waitForTransfers();
        EXPECT_EQ(status(w), "保存成功！！！");
        ASSERT_EQ(updates().size(), 1);
        // The product update adds the owner condition; the service update sends only the id.
        EXPECT_EQ(updates()[0].value("stother"), c.updateCondition);
        ASSERT_EQ(posts().size(), 2);
        EXPECT_EQ(posts()[0].formValue("stother"), "id=40000 and qiye_id=4711");
        const auto rows = localRows(c.table, "R_ID");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toLongLong(), 40000);
        clickButton(w, c.service ? "Command1" : "Command4");
        EXPECT_EQ(opened.last(), service.url() + "/link/image.asp?stable=" + c.table.toLower() + "&id=40000");
        // The local table is emptied so the next case counts its own row.
        GetData().DBExec(QStringLiteral("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(EditorTest, ServiceSaveStaysDisabledUntilTheTickedRowsFieldsHaveLoaded) {
    serveList(1, ThreeRows);
    service.refuse(FieldsPage);
    auto* w = openEditor<FrmFUWU_WEB>();
    // Ticking a row whose fields do not arrive: the window is changed, but 保存 has nothing to send.
    tickRow(w, 1);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());

    service.replyTable(FieldsPage, {ServiceDetail});
    tickRow(w, 1);
    EXPECT_EQ(text(w, 2), "保洁");
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    // Another row ticked whose fields fail: the boxes still hold row 12, and 保存 stays off.
    service.refuse(FieldsPage);
    tickRow(w, 2);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(2));
    EXPECT_EQ(text(w, 2), "保洁");
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());
    DialogScript::expect(Dialogs::No);
    EXPECT_TRUE(w->close());
}

namespace {
// An editor made of the shared frame and a description alone: twelve boxes, the category in
// box 8, the long texts in boxes 10 and 11, a list with other columns.
class TwelveBoxEditor : public OnlineCatalogueEditor {
public:
    // The editor is built only from this description: detail fields go to boxes in order, id
    // unboxed. In the test below, ximu_no goes to 1, ximu to 2, jigex to 3, lebi_id to the tag of
    // box 8, lebi to 8, shxi to 9, jish to 10 and liuy to 11.
    TwelveBoxEditor()
        : OnlineCatalogueEditor({.caption = QStringLiteral("十二格"),
                                 .table = QStringLiteral("MUMU"),
                                 .newItemText = QStringLiteral("新添"),
                                 .tabs = {QStringLiteral("基本"), QStringLiteral("介绍"), QStringLiteral("用户留言")},
                                 .boxCount = 12,
                                 .listFields = QStringLiteral("id,ximu,shen,diji,noth,"),
                                 .listColumns = {QStringLiteral("名称"), QStringLiteral("省份"), QStringLiteral("浏览")},
                                 .detailFields = QStringLiteral("id,ximu_no,ximu,jigex,lebi_id,lebi,shxi,jish,liuy,"),
                                 .detailBoxes = {1, 2, 3, TagOf(8), 8, 9, 10, 11},
                                 .longTexts = {{10, QStringLiteral("JISH")}, {11, QStringLiteral("LIUY")}},
                                 .valuesBox = 9,
                                 .pictureTable = QStringLiteral("mumu")},
                                nullptr) {
        addShortField(1, QStringLiteral("LabelXM(1)"), QStringLiteral("链    接"), 0);
        addShortField(2, QStringLiteral("LabelXM(2)"), QStringLiteral("名    称"), 1);
        addShortField(3, QStringLiteral("LabelXM(3)"), QStringLiteral("价    格"), 2);
        addShortField(8, QStringLiteral("LabelXM(8)"), QStringLiteral("类    别"), 3);
        Open();
    }

protected:
    // A new item gets the name 新添 in box 2 and the category tag "0" in box 8.
    void fillNewItem() override {
        boxes->setText(2, QStringLiteral("新添"));
        boxes->setTag(8, QStringLiteral("0"));
    }
    // Without a shown record there is nothing to save, and nullopt is returned.
    std::optional<SavePlan> planSave(SaveCause) override {
        if (!shownRecord()) return std::nullopt;
        SavePlan plan(enterprise(), ListView1, shownRecord());
        // The category id comes from the tag of box 8 as an integer value; for the row read below
        // that is 31. Together with the category name and attribute values it is sent with no
        // extra condition, and the test sees only "id=21".
        plan.update(QStringLiteral("mumu"), QString(),
                    {{QStringLiteral("LEBI_ID"), CellValue::ValInt(boxes->tag(8))},
                     boxes->field(QStringLiteral("LEBI"), 8),
                     boxes->field(QStringLiteral("SHXI"), 9)})
            .rowText(boxes->text(2));
        // The long texts of boxes 10 and 11 follow as separate posts to the mumu table.
        addLongTextPosts(plan, QStringLiteral("mumu"), QString());
        return plan;
    }
};
} // namespace

TEST_F(EditorTest, ALaterEditorDescribesItsBoxesLongTextsAndListColumns) {
    serveList(1, {{"21", "网店", "浙江", "4", "True"}});
    service.replyTable(FieldsPage, {{"21", "L-21", "网店", "9", "31", "绿茶", "产地,", "介绍", "留言"}});
    service.replyTable(UpdatePage, {{"21"}});
    auto* w = openEditor<TwelveBoxEditor>();
    QTreeWidget* v = list(w);
    // The three list columns come from listColumns, and their values from the listed fields after
    // id.
    ASSERT_EQ(v->columnCount(), 3);
    EXPECT_EQ(v->headerItem()->text(0), "名称");
    EXPECT_EQ(v->headerItem()->text(1), "省份");
    EXPECT_EQ(v->headerItem()->text(2), "浏览");
    ASSERT_EQ(v->topLevelItemCount(), 1);
    EXPECT_EQ(v->topLevelItem(0)->text(0), "网店");
    EXPECT_EQ(v->topLevelItem(0)->text(1), "浙江");
    EXPECT_EQ(v->topLevelItem(0)->text(2), "4");
    // The noth value "True" ticks the row.
    EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(service.requestsTo(ListPage)[0].value("STRDATA"), "id,ximu,shen,diji,noth,");

    auto* tabs = w->findChild<QTabWidget*>("TabStrip1");
    // The long-text boxes are placed on the tabs after the first: box 10 on 介绍 and box 11 on 用户留言.
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(box(w, 10)));
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(box(w, 11)));
    // Long-text boxes are plain text edits; box 8, the category, is a line edit.
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(box(w, 11)), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(box(w, 8)), nullptr);

    clickRow(w, 0);
    EXPECT_EQ(text(w, 8), "绿茶");
    EXPECT_EQ(text(w, 9), "产地,");
    EXPECT_EQ(text(w, 10), "介绍");
    EXPECT_EQ(text(w, 11), "留言");
    w->findChild<QTabWidget*>("TabStrip1")->setCurrentIndex(2);
    // The typed text is added to the existing 留言, so the second post sends 留言多.
    type(box(w, 11), "多");
    clickTool(w, "Update");
    waitForTransfers();
    EXPECT_EQ(status(w), "保存成功！！！");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=21");
    EXPECT_EQ(updates()[0].value("LEBI_ID"), "31");
    EXPECT_EQ(updates()[0].value("LEBI"), "绿茶");
    const auto ps = posts();
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].form, StandInService::Params({{"stable", "mumu"}, {"stother", "id=21"}, {"JISH", "介绍"}}));
    EXPECT_EQ(ps[1].form, StandInService::Params({{"stable", "mumu"}, {"stother", "id=21"}, {"LIUY", "留言多"}}));
    // Saved: closing asks nothing.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(DialogScript::shownTexts().isEmpty());
}

// The picker is shared by the product and service editors. The product editor asks for goods
// attributes (xuze=0) only when the picker holds none, while the service editor asks for xuze=1 at
// each use.
TEST_F(EditorTest, TheProductsAttributePickerIsFilledOnlyWhileItHoldsNoGoodsRows) {
    useMdiArea();
    serveList(0, {});
    service.replyTableWhen(FieldsPage, "STOTHER", "xuze=0", {{"1", "产地"}, {"2", "等级"}});
    service.replyTableWhen(FieldsPage, "STOTHER", "xuze=1", {{"7", "期限"}});
    auto asked = [this] {
        QStringList scopes;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STABLE") == "SHXI") scopes << r.value("STOTHER");
        return scopes;
    };
    // Each use of the picker: the rows it shows, then 取消.
    auto showing = [](const QStringList& names) {
        ModalScript::expect([names](QDialog* d) {
            auto* rows = d->findChild<QTreeWidget*>("ListView1");
            QStringList shown;
            for (int i = 0; i < rows->topLevelItemCount(); ++i) shown << rows->topLevelItem(i)->text(0);
            EXPECT_EQ(shown, names);
            QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
        });
    };
    const QStringList goods = {"产地", "等级"};
    auto* product = openEditor<FrmXIMU_WEB>();
    clickTool(product, "Add");
    showing(goods);
    clickButton(product, "Command3");
    showing(goods);
    clickButton(product, "Command3");
    // Two uses by the product editor send only one request; the second reuses the rows held.
    EXPECT_EQ(asked(), QStringList({"xuze=0"}));

    // The service editor fills the same picker with the services' attributes at every use.
    auto* services = openEditor<FrmFUWU_WEB>();
    clickTool(services, "Add");
    showing({"期限"});
    clickButton(services, "Command3");
    EXPECT_EQ(asked(), QStringList({"xuze=0", "xuze=1"}));

    // Rows of the other scope are no goods' attributes: the product editor asks for its own.
    showing(goods);
    clickButton(product, "Command3");
    // The picker held the services' rows, so the product editor asks for xuze=0 again.
    EXPECT_EQ(asked(), QStringList({"xuze=0", "xuze=1", "xuze=0"}));
    // Both editors hold unsaved added rows, so each close asks once and No is answered twice.
    DialogScript::expect(Dialogs::No);
    DialogScript::expect(Dialogs::No);
    WindowRegistry::frameOf(services)->close();
    WindowRegistry::frameOf(product)->close();
}

// A list of attributes that did not arrive whole is told and not offered: 确认 would write one
// value per listed row and drop the item's values of the attributes past the last row read. The
// next choice asks for the list again.
TEST_F(EditorTest, AnAttributeListThatDidNotArriveWholeIsToldAndAskedForAgain) {
    struct Failure {
        const char* name;
        QString html;   // the reply to the attribute list
        int status;
        QString reason; // as the box gives it
    };
    const QList<QStringList> whole = {{"1", "产地"}, {"2", "等级"}, {"3", "包装"}};
    // A row missing its name, an id listed twice, and a 503 refusal each make the list unreadable,
    // with the reason given in the box.
    const Failure failures[] = {
        {"a row cut short", StandInService::tableHtml({{"1", "产地"}, {"2", "等级"}, {"3"}}), 200,
         "中心服务器的回答无法读取"},
        {"an attribute named twice",
         StandInService::tableHtml({{"1", "产地"}, {"2", "等级"}, {"1", "产地"}, {"3", "包装"}}), 200,
         "中心服务器的回答无法读取"},
        {"the server refuses", "<html>busy</html>", 503, "中心服务器拒绝了请求（HTTP 503）"},
    };
    struct Kind {
        const char* name;
        Editor editor;
        QString scope;  // the list's condition
        QString values; // of row 12
    };
    const Kind kinds[] = {{"product", Editor::Product, "xuze=0", "红,大,"},
                          {"service", Editor::Service, "xuze=1", "周末,"}};
    auto asked = [this] {
        QStringList scopes;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STABLE") == "SHXI") scopes << r.value("STOTHER");
        return scopes;
    };
    for (const Kind& k : kinds) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(k.name) + ", " + f.name);
            QWidget* w = reopen(k.editor);
            clickRow(w, 1);
            ASSERT_EQ(text(w, 9), k.values);
            // Only requests for the SHXI table get this failure; other field requests keep their
            // replies.
            service.replyWithStatusWhen(FieldsPage, "STABLE", "SHXI", f.status, f.html);
            const int modals = ModalScript::shownCount();
            DialogScript::expect(Dialogs::Ok);
            clickButton(w, "Command3");
            EXPECT_EQ(DialogScript::shownTexts(), QStringList({"属性列表没有读到：" + f.reason}));
            // No picker is shown after a failed list, so the number of modal dialogs stays the
            // same.
            EXPECT_EQ(ModalScript::shownCount(), modals);
            EXPECT_EQ(text(w, 9), k.values);
            // The failed choice leaves box 9 and the window's modified state untouched.
            EXPECT_FALSE(static_cast<EditorFrame*>(w)->isModified());

            // The whole list: asked for again, and offered with the item's values.
            service.replyTableWhen(FieldsPage, "STABLE", "SHXI", whole);
            QStringList shown;
            ModalScript::expect([&shown](QDialog* d) {
                auto* rows = d->findChild<QTreeWidget*>("ListView1");
                for (int i = 0; i < rows->topLevelItemCount(); ++i) shown << rows->topLevelItem(i)->text(0);
                QTest::mouseClick(d->findChild<QPushButton*>("commandT"), Qt::LeftButton);
            });
            clickButton(w, "Command3");
            EXPECT_EQ(shown, QStringList({"产地", "等级", "包装"}));
            // The failed list was not kept, so the scope is asked for twice: once failed, once
            // whole.
            EXPECT_EQ(asked(), QStringList({k.scope, k.scope}));
            EXPECT_EQ(text(w, 9), k.values);
            // The picker was cancelled and nothing changed, so closing asks nothing.
            EXPECT_TRUE(w->close());
        }
    }
}
