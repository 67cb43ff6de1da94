#include "ContentEditorTest.h"

#include <QComboBox>
#include <QTabBar>

class CustomerWindowTest : public ContentEditorTest {
protected:
    // Of the ten values per customer, the first nine fill the detail rows (hence the mid(0, 9)
    // comparisons) and the tenth is the grade the combo shows: 阿明 opens with ★★★, 小红 with ★.
    static inline const QStringList Detail21 = {"阿明", "王明", "北京路1号", "100000", "010-1", "139", "", "http://m", "m@m", "★★★"};
    static inline const QStringList Detail22 = {"小红", "李红", "上海路2号", "200000", "021-2", "138", "191", "", "h@h", "★"};

    // Two customers on the enterprise's own host (阿明 ticked), each with its contact data.
    // The active server is the central service, which must get nothing.
    FrmYHXX_WEB* openCustomers(const QList<QStringList>& rows = {{"21", "阿明", "True"}, {"22", "小红", "true"}}) {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.WebServerUrl = service.url();
        site.replyTableWhen(SiteFields, "STRDATA", "id,user_name,noth,", rows);
        site.replyTableWhen(SiteFields, "STOTHER", "id=21", {Detail21});
        site.replyTableWhen(SiteFields, "STOTHER", "id=22", {Detail22});
        // Customer 23 gets an empty table, which models a customer whose data never arrives.
        site.replyTableWhen(SiteFields, "STOTHER", "id=23", {});
        return openEditor<FrmYHXX_WEB>();
    }
    static QTreeWidget* detail(QWidget* w) { return w->findChild<QTreeWidget*>("ListView2"); }
    static QStringList shownRows(QWidget* w) {
        QStringList out;
        // Column 0 of the detail holds the fixed captions and column 1 the customer's values, so
        // only column 1 is collected.
        for (int i = 0; i < detail(w)->topLevelItemCount(); ++i) out.append(detail(w)->topLevelItem(i)->text(1));
        return out;
    }
    static QComboBox* grade(QWidget* w) { return w->findChild<QComboBox*>("Combo1"); }
    static void setGrade(QWidget* w, const QString& text) {
        // The line edit is cleared before typing, so the new grade replaces the old text instead
        // of being appended to it.
        grade(w)->lineEdit()->clear();
        type(grade(w)->lineEdit(), text);
    }
    QList<StandInService::Request> siteUpdates() const { return site.requestsTo(SiteUpdate); }
    void saveWith(QWidget* w, const QString& html) {
        // The reply is queued before the click, so the update request that 保存 sends receives this
        // HTML.
        site.reply(SiteUpdate, html);
        clickTool(w, "Save");
    }
};

TEST_F(CustomerWindowTest, TheWindowTalksToTheEnterprisesOwnHostOnly) {
    FrmYHXX_WEB* w = openCustomers();
    EXPECT_EQ(w->windowTitle(), "个人用户");
    // Loading the registered window type again returns the window already open rather than a
    // second one.
    EXPECT_EQ(WindowRegistry::load<FrmYHXX_WEB>(), w);
    clickRow(w, 0);
    saveWith(w, StandInService::tableHtml({{"21"}}));
    // Nothing reaches the central service, even though the active server address points at it.
    EXPECT_TRUE(service.requests().isEmpty());

    const auto asked = site.requestsTo(SiteFields);
    // Exactly two field requests are made: the list with an empty STOTHER, then the detail of the
    // clicked customer 21.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[0].value("STABLE"), "yhxx");
    EXPECT_EQ(asked[0].value("STOTHER"), "");
    EXPECT_EQ(asked[1].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(asked[1].value("STOTHER"), "id=21");
    // The detail's field list goes as it stands; the other values are encoded.
    EXPECT_TRUE(asked[1].rawQuery.contains("&STRDATA=user_name,ximi,dizh,yobi,dihu,shji,huji,zhye,email,xydj,&"))
        << asked[1].rawQuery.toStdString();
    // The STABLE value and the list's STRDATA value go percent-encoded even for plain letters,
    // unlike the detail's field list above.
    EXPECT_TRUE(asked[1].rawQuery.startsWith("STABLE=%79%68%78%78&")) << asked[1].rawQuery.toStdString();
    EXPECT_TRUE(asked[0].rawQuery.contains("STRDATA=%69%64")) << asked[0].rawQuery.toStdString();
    const auto ups = siteUpdates();
    ASSERT_EQ(ups.size(), 1);
    // The update's parameter names come in this order and case. XYDJ carries the grade shown for
    // customer 21 (its tenth detail value) and NOTH carries the row's tick.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "XYDJ", "NOTH"}));
    EXPECT_EQ(ups[0].value("stable"), "yhxx");
    EXPECT_EQ(ups[0].value("stother"), "id=21");
    EXPECT_EQ(ups[0].value("XYDJ"), "★★★");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    EXPECT_EQ(status(w), "保存成功！！！");
}

TEST_F(CustomerWindowTest, TheListTheDetailRowsAndTheTabs) {
    FrmYHXX_WEB* w = openCustomers();
    EXPECT_EQ(keys(w), QStringList({"21 ID", "22 ID"}));
    EXPECT_EQ(list(w)->topLevelItem(0)->text(0), "阿明");
    EXPECT_EQ(list(w)->headerItem()->text(0), "名称");
    EXPECT_EQ(list(w)->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Unchecked); // "true" is not "True"
    // A customer shows the first picture of the list's pictures.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(PickerPictures::pictureKey(list(w)->topLevelItem(i)), "Lebi");
    EXPECT_EQ(detail(w)->headerItem()->text(0), "名称");
    EXPECT_EQ(detail(w)->headerItem()->text(1), "内容");
    QStringList captions;
    for (int i = 0; i < detail(w)->topLevelItemCount(); ++i) captions.append(detail(w)->topLevelItem(i)->text(0));
    EXPECT_EQ(captions, FrmYHXX_WEB::DetailRows);
    EXPECT_EQ(PickerPictures::pictureKey(detail(w)->topLevelItem(0)), "Shxi");
    QStringList grades;
    for (int i = 0; i < grade(w)->count(); ++i) grades.append(grade(w)->itemText(i));
    EXPECT_EQ(grades, QStringList({"★", "★★", "★★★", "★★★★", "★★★★★"}));
    EXPECT_TRUE(grade(w)->isEditable());
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "信誉等级");

    // The first tab shows the detail rows; the second the grade.
    auto* tabs = w->findChild<QTabWidget*>("TabStrip1");
    EXPECT_EQ(tabs->tabText(0), "基本信息");
    EXPECT_EQ(tabs->tabText(1), "设定");
    // The first tab's frame is visible and the second tab's frame is hidden until tab 1 is
    // clicked.
    EXPECT_TRUE(w->findChild<QWidget*>("FraStep(0)")->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>("FraStep(1)")->isVisible());
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_FALSE(w->findChild<QWidget*>("FraStep(0)")->isVisible());
    EXPECT_TRUE(grade(w)->isVisible());

    // A stale message is put up so the next click can be seen clearing it.
    w->statusBar()->showMessage("旧");
    clickRow(w, 1);
    EXPECT_EQ(shownRows(w), Detail22.mid(0, 9));
    EXPECT_EQ(grade(w)->currentText(), "★");
    EXPECT_EQ(status(w), ""); // a click empties the status
    EXPECT_TRUE(w->close());   // nothing asks
}

TEST_F(CustomerWindowTest, ACustomerWithoutDataShowsEmptyRowsAndSavesNothing) {
    FrmYHXX_WEB* w = openCustomers({{"21", "阿明", "True"}, {"23", "无名", "False"}});
    clickRow(w, 0);
    EXPECT_EQ(shownRows(w), Detail21.mid(0, 9));
    clickRow(w, 1);
    // Customer 23's empty table leaves all nine rows blank and the grade empty.
    EXPECT_EQ(shownRows(w), QStringList(9, QString()));
    EXPECT_EQ(grade(w)->currentText(), "");
    // A typed grade still goes nowhere: the customer's data did not arrive.
    setGrade(w, "★★");
    saveWith(w, StandInService::tableHtml({{"23"}}));
    EXPECT_TRUE(siteUpdates().isEmpty());
    EXPECT_EQ(status(w), "保存失败！！！");
    // So does a customer whose request failed.
    site.refuse(SiteFields);
    clickRow(w, 0);
    EXPECT_EQ(shownRows(w), QStringList(9, QString()));
    saveWith(w, StandInService::tableHtml({{"21"}}));
    EXPECT_TRUE(siteUpdates().isEmpty());
}

TEST_F(CustomerWindowTest, TheSavesReplyRule) {
    struct Case {
        const char* name;
        QString html;
        bool saved;
    };
    const QList<Case> cases = {
        {"the id", StandInService::tableHtml({{"21"}}), true},
        {"ids", StandInService::tableHtml({{"21"}, {"22"}}), true},
        {"a 0 among ids", StandInService::tableHtml({{"21"}, {"0"}, {"22"}}), false},
        {"no row", StandInService::tableHtml({}), true},
        {"not a number", StandInService::tableHtml({{"好"}}), false},
        {"no table", "<p>出错</p>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh window and an empty host log, so siteUpdates counts only
        // this case's save.
        WindowRegistry::unloadAll();
        site.clearRequests();
        FrmYHXX_WEB* w = openCustomers();
        clickRow(w, 0);
        setGrade(w, "  ★★ ");
        saveWith(w, c.html);
        ASSERT_EQ(siteUpdates().size(), 1);
        // The typed "  ★★ " is sent trimmed as "★★".
        EXPECT_EQ(siteUpdates()[0].value("XYDJ"), "★★");
        EXPECT_EQ(status(w), c.saved ? "保存成功！！！" : "保存失败！！！");
        EXPECT_EQ(keys(w), QStringList({"21 ID", "22 ID"}));
        EXPECT_TRUE(service.requests().isEmpty());
    }
}

TEST_F(CustomerWindowTest, ATickSelectsItsCustomerAndLoadsIt) {
    FrmYHXX_WEB* w = openCustomers();
    clickRow(w, 0);
    w->statusBar()->showMessage("旧");
    // A tick moves the current item to its row and loads that customer, which the click-based
    // tests do not show.
    tickRow(w, 1);
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_EQ(shownRows(w), Detail22.mid(0, 9));
    EXPECT_EQ(status(w), "旧"); // a tick keeps the status
    setGrade(w, "★★★★★");
    saveWith(w, StandInService::tableHtml({{"22"}}));
    ASSERT_EQ(siteUpdates().size(), 1);
    EXPECT_EQ(siteUpdates()[0].value("stother"), "id=22");
    EXPECT_EQ(siteUpdates()[0].value("XYDJ"), "★★★★★");
    EXPECT_EQ(siteUpdates()[0].value("NOTH"), "True");
    // A click on another customer drops the grade typed; its own tick is what 保存 sends.
    setGrade(w, "★");
    clickRow(w, 0);
    EXPECT_EQ(grade(w)->currentText(), "★★★");
    saveWith(w, StandInService::tableHtml({{"21"}}));
    ASSERT_EQ(siteUpdates().size(), 2);
    EXPECT_EQ(siteUpdates()[1].value("XYDJ"), "★★★");
    EXPECT_EQ(siteUpdates()[1].value("NOTH"), "True");
    // The tick made on 小红 stays after saving 阿明.
    EXPECT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST_F(CustomerWindowTest, AnEmptyListSendsNothing) {
    FrmYHXX_WEB* w = openCustomers({});
    EXPECT_EQ(list(w)->topLevelItemCount(), 0);
    w->statusBar()->showMessage("旧");
    saveWith(w, StandInService::tableHtml({{"1"}}));
    EXPECT_TRUE(siteUpdates().isEmpty());
    EXPECT_EQ(status(w), "旧");
    // The single request is the list itself: with no row selected, 保存 neither sends an update nor
    // touches the status.
    EXPECT_EQ(site.requests().size(), 1);
}

TEST_F(CustomerWindowTest, AnEmptiedGradeIsSentEmpty) {
    FrmYHXX_WEB* w = openCustomers();
    clickRow(w, 0);
    ASSERT_EQ(grade(w)->currentText(), "★★★");
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.size());
        site.clearRequests();
        setGrade(w, typed);
        saveWith(w, StandInService::tableHtml({{"21"}}));
        ASSERT_EQ(siteUpdates().size(), 1);
        EXPECT_EQ(siteUpdates()[0].names(), QStringList({"stable", "stother", "XYDJ", "NOTH"}));
        // Both an empty grade and one of only spaces are trimmed to "", yet all four parameters
        // are still sent and the save reports success.
        EXPECT_EQ(siteUpdates()[0].value("XYDJ"), "");
        EXPECT_EQ(siteUpdates()[0].value("stother"), "id=21");
        EXPECT_EQ(status(w), "保存成功！！！");
    }
}
