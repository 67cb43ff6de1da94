#pragma once
#include "../catalogue/StructureEditorTest.h"

#include "content/frmDOCU_WEB.h"
#include "content/frmXIWE_WEB.h"
#include "editor/DateBox.h"

#include <QTabBar>
#include <QTabWidget>

#include <functional>

// The content editors (documents, news) against a stand-in active server: a tree of rows by
// parent id, the enterprise's own (qiye_id 4711) beside the service's shared ones (qiye_id 0),
// each row's fields answered to its own request.
//
// The tree of either table: 21 公司简介 (own, published) with one child 31 历史 (own),
// 22 服务条款 (shared) and 23 招聘 (own); the rows under 22, 23 and 31 have none.
class ContentTreeTest : public StructureEditorTest {
protected:
    // The level's condition as the window writes it: "and(" for documents, "and (" for news.
    static QString level(const QString& table, qint64 parentId, qint64 qiyeId = 4711) {
        return QStringLiteral("P_ID=%1 and%2(qiye_id=0 or qiye_id=%3)")
            .arg(parentId)
            .arg(table == QLatin1String("docu") ? QString() : QStringLiteral(" "))
            .arg(qiyeId);
    }
    void serveTree(const QString& table) {
        service.replyTableWhen(FieldsPage, "STOTHER", level(table, 0),
                               {{"21", "公司简介", "True", "4711"}, {"22", "服务条款", "False", "0"},
                                {"23", "招聘", "False", "4711"}});
        service.replyTableWhen(FieldsPage, "STOTHER", level(table, 21), {{"31", "历史", "False", "4711"}});
        for (const int id : {22, 23, 31, 25, 40}) service.replyTableWhen(FieldsPage, "STOTHER", level(table, id), {});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=0", {});
    }
    // The documents: each row's fields (views, title, date, text, comments).
    frmDOCU_WEB* openDocuments() {
        serveTree("docu");
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=21", {{"5", "公司简介", "2026-03-05", "第一行\r\n第二行", "好"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=22", {{"9", "服务条款", "2025-01-02", "条款", ""}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=23", {{"0", "招聘", "2026-12-01", "招聘启事", "有意"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=31", {{"1", "历史", "2020-06-30", "沿革", ""}});
        return openEditor<frmDOCU_WEB>();
    }
    // The news: each row's text.
    frmXIWE_WEB* openNews() {
        serveTree("xiwe");
        for (const auto& [id, body] : {std::pair{"21", "开业"}, std::pair{"22", "公告"}, std::pair{"23", "招聘会"},
                                       std::pair{"31", "周年"}})
            service.replyTableWhen(FieldsPage, "STOTHER", QStringLiteral("ID=") + id, {{body}});
        return openEditor<frmXIWE_WEB>();
    }

    static DateBox* date(QWidget* w) { return w->findChild<DateBox*>("DTPicker1"); }
    static QString dateText(QWidget* w) { return date(w)->isBlank() ? QString() : date(w)->wireText(); }
    // What the user can see of the boxes: the title, the date and the text of a document.
    static QStringList documentBoxes(QWidget* w) {
        return {text(w, 0), text(w, 1), dateText(w), text(w, 8), text(w, 10)};
    }
    // The fields of every update sent, as name=value.
    QList<StandInService::Params> updateParams() const {
        QList<StandInService::Params> out;
        for (const auto& r : updates()) out.append(r.params);
        return out;
    }
    // The user shows the tab of box `box` (基本 for boxes 0 and 1, 内容 for 8, 用户留言 for 10)
    // and replaces the box's text.
    static void typeInto(QWidget* w, int target, const QString& s) {
        auto* tabs = w->findChild<QTabWidget*>("TabStrip1");
        const int tab = target == 8 ? 1 : target == 10 ? 2 : 0;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        EXPECT_TRUE(box(w, target)->isVisible());
        replaceText(w, target, s);
    }
    static void retitle(QWidget* w, const QString& s) { typeInto(w, 1, s); }
    // The replies of "update.asp" that give the saved node no id of its own (22 is a row of the
    // tree), each served for the next save.
    struct NoIdReply {
        const char* name;
        std::function<void()> serve;
    };
    QList<NoIdReply> noIdReplies() {
        return {
            {"no table", [this] { service.reply(UpdatePage, "<p>错误</p>"); }},
            {"no row", [this] { service.replyTable(UpdatePage, {}); }},
            {"the id 0", [this] { service.replyTable(UpdatePage, {{"0"}}); }},
            {"an empty id", [this] { service.replyTable(UpdatePage, {{""}}); }},
            {"another node's id", [this] { service.replyTable(UpdatePage, {{"22"}}); }},
        };
    }
    static void pressKey(QWidget* w, Qt::Key key) { QTest::keyClick(tree(w), key); }
};
