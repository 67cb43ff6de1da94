/*
 * Drives each request form against a local StandInService that records what it receives and
 * answers with tables or HTTP statuses. Each test sets the reply for a path and runs the form with
 * a window and a base address. It then checks the field names and values the service received and
 * what the form read back. LongTextPost is the only form that is sent and then waited on through
 * the shared HttpTransfer. The fixture also waits for that transfer to go idle after every test.
 */
#include "core/net/FieldsQuery.h"
#include "core/net/LoginReplyRow.h"
#include "core/net/LongTextPost.h"
#include "core/net/PagedList.h"
#include "core/net/RowFilter.h"
#include "core/net/TemplateRow.h"
#include "core/net/UpdateRequest.h"
#include "platform/HttpTransfer.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

namespace {
class RequestFormsTest : public ::testing::Test {
protected:
    // Waits up to 30 seconds for the shared transfer to go idle, so that no request from this test
    // is still running when the service member is destroyed.
    void TearDown() override { HttpTransfer::shared().waitIdle(std::chrono::seconds(30)); }
    // Forms get the service address plus "/link/", so their pages land on paths such as
    // /link/select_fields.asp.
    QString base() const { return service.url() + "/link/"; }
    // Fails the test unless exactly one request reached the path, then returns it; value(0) gives
    // a default request when none arrived.
    StandInService::Request only(const QString& path) {
        const auto r = service.requestsTo(path);
        EXPECT_EQ(r.size(), 1) << path.toStdString();
        return r.value(0);
    }
    StandInService service;
    QWidget window;
};
} // namespace

TEST_F(RequestFormsTest, FieldsQuerySendsItsParametersInOrder) {
    service.replyTable("/link/select_fields.asp", {{"7", "禾木茶", "True"}});
    // With an empty order no STORDER field is sent at all, as the first name list shows.
    FieldsQuery q{"XIMU", "id,ximu,noth,", "id=7", ""};
    QStringList cells;
    // The callback gets the GetHtml reader and reads the row's three cells itself.
    ASSERT_TRUE(q.run(&window, base(), [&](GetHtml& h) { cells << h.GetRowItem() << h.GetRowItem() << h.GetRowItem(); }));
    EXPECT_EQ(cells, QStringList({"7", "禾木茶", "True"}));
    auto r = only("/link/select_fields.asp");
    EXPECT_EQ(r.names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(r.value("STRDATA"), "id,ximu,noth,");

    q.order = "GHRQ DESC";
    // Setting an order appends STORDER after the other fields. Setting page sends the same form to
    // another script under the same base.
    q.page = "detail_fields.asp";
    service.replyTable("/link/detail_fields.asp", {});
    // An empty callback is accepted when the rows are not needed.
    ASSERT_TRUE(q.run(&window, base(), {}));
    r = only("/link/detail_fields.asp");
    EXPECT_EQ(r.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(r.value("STORDER"), "GHRQ DESC");
}

TEST_F(RequestFormsTest, PagedListCountsPagesAndReadsOnePage) {
    PagedList list{"XIMU", "id,ximu,diji,noth,", "QIYE_ID=3", 20};
    struct Case {
        QList<QStringList> rows;
        int pages;
    };
    const Case cases[] = {
        {{{"3"}, {"5"}}, 5},   // the last row's cell 1 wins
        {{{"abc"}}, 0},        // not a number
        {{{"2 pages"}}, 2},    // the leading number counts
        {{}, 4},               // no rows: the count stays as it was
    };
    for (const Case& c : cases) {
        service.replyTable("/link/select_page.asp", c.rows);
        // The count starts at 4 each time, so an unchanged 4 shows the reply had no rows.
        int pages = 4;
        ASSERT_TRUE(list.pageCount(&window, base(), pages));
        EXPECT_EQ(pages, c.pages);
    }
    const auto count = service.requestsTo("/link/select_page.asp").value(0);
    // The count request sends no field list, only the table, condition and page size; only the
    // first recorded count request is inspected.
    EXPECT_EQ(count.names(), QStringList({"STABLE", "STOTHER", "STPAGESIZE"}));
    EXPECT_EQ(count.value("STOTHER"), "QIYE_ID=3");
    EXPECT_EQ(count.value("STPAGESIZE"), "20");

    service.replyTable("/link/select_onepage.asp", {{"41", "last", "1", "False"}});
    QStringList ids;
    ASSERT_TRUE(list.page(&window, base(), 3, [&](GetHtml& h) {
        ids << h.GetRowItem();
        // The reply row has four cells, so the callback reads all four even though it keeps only
        // the id.
        h.GetRowItem(), h.GetRowItem(), h.GetRowItem();
    }));
    EXPECT_EQ(ids, QStringList({"41"}));
    const auto page = only("/link/select_onepage.asp");
    EXPECT_EQ(page.names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STPAGE", "STPAGESIZE", "STORDER"}));
    EXPECT_EQ(page.value("STPAGE"), "3");
    // STORDER "NOTH,ID" is sent although no order was given to the list.
    EXPECT_EQ(page.value("STORDER"), "NOTH,ID");
}

TEST_F(RequestFormsTest, UpdateSendsTheRowAndReadsItsId) {
    // The reply has two rows; the id comes from the last row's first cell, 15.
    service.replyTable("/link/update.asp", {{"12"}, {"15"}});
    // RowCondition(0, "qiye_id=3") builds "id=0 and qiye_id=3". The values follow the fixed fields
    // under their own names, in the given order.
    UpdateRequest u{"ximu", 18, UpdateRequest::RowCondition(0, "qiye_id=3"),
                    {{"QIYE_ID", 3}, {"QIYE", "禾木 & Co"}, {"XIMU", "tea's=1+1"}, {"NOTH", true}}};
    qint64 id = 0;
    ASSERT_TRUE(u.run(&window, base(), id));
    EXPECT_EQ(id, 15);
    const auto r = only("/link/update.asp");
    EXPECT_EQ(r.names(), QStringList({"stable", "structn", "stother", "QIYE_ID", "QIYE", "XIMU", "NOTH"}));
    EXPECT_EQ(r.value("structn"), "18");
    EXPECT_EQ(r.value("stother"), "id=0 and qiye_id=3");
    EXPECT_EQ(r.value("QIYE"), "禾木 & Co");
    EXPECT_EQ(r.value("XIMU"), "tea's=1+1");
    // The boolean arrives as "True", and text with "&", "'", "+" and "=" arrives unchanged.
    EXPECT_EQ(r.value("NOTH"), "True");

    // Without an extra condition RowCondition gives just "id=N", and an id above 32767, such as
    // 40000, is kept whole.
    EXPECT_EQ(UpdateRequest::RowCondition(40000), "id=40000");
    u.structn.reset();
    // With structn cleared, the second pair of the address query is stother, so structn is left
    // out rather than sent empty.
    EXPECT_EQ(decodeForm(u.address("").section('?', 1).toLatin1()).value(1).first, "stother");
}

TEST_F(RequestFormsTest, UpdateFailsWithoutTableOrIdOrWithAnErrorStatus) {
    UpdateRequest u{"ximu", std::nullopt, "id=4", {{"XIMU", "x"}}};
    struct Case {
        int status;
        QString reply;
    };
    // Every failure leaves id at its starting 4: a reply with no table, a first cell that is not a
    // number, or an error status whatever the body holds.
    const Case cases[] = {
        {200, "<html>error</html>"},
        {200, StandInService::tableHtml({{"not a number"}})},
        {500, StandInService::tableHtml({{"9"}})}, // an error page is no stored row, whatever it holds
        {404, StandInService::tableHtml({{"9"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        service.replyWithStatus("/link/update.asp", c.status, c.reply);
        qint64 id = 4;
        EXPECT_FALSE(u.run(&window, base(), id));
        EXPECT_EQ(id, 4);
    }
}

TEST_F(RequestFormsTest, LongTextPostSendsAFormToTheActiveServer) {
    // The reply body is ignored; only the posted form is checked.
    service.reply("/shop/link/update.asp", "ignored");
    LongTextPost post{"ximu", "id=15 and qiye_id=3", "JISH", "第一行\r\n<b>&100%"};
    // send takes the server and the path separately and returns before the transfer finishes, so
    // the test waits on HttpTransfer.
    post.send(&window, service.url(), "/shop/link/");
    ASSERT_TRUE(HttpTransfer::shared().waitIdle(std::chrono::seconds(10)));
    const auto r = only("/shop/link/update.asp");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    ASSERT_EQ(r.form.size(), 3);
    EXPECT_EQ(r.form[0], qMakePair(QString("stable"), QString("ximu")));
    EXPECT_EQ(r.form[1], qMakePair(QString("stother"), QString("id=15 and qiye_id=3")));
    // The CR LF becomes "<br>" and "<" and ">" become entities, while "&" and "%" are sent as they
    // are. GetRowItem turns this form back into the original text.
    EXPECT_EQ(r.form[2], qMakePair(QString("JISH"), QString("第一行<br>&lt;b&gt;&100%")));
}

TEST_F(RequestFormsTest, RowFilterLiteralsCannotWidenTheCondition) {
    EXPECT_EQ(RowFilter::Number(42), "42");
    EXPECT_EQ(RowFilter::Text("tea"), "'tea'");
    // Text literals are wrapped in single quotes with each inner quote doubled, so a quote in the
    // value cannot end the literal.
    EXPECT_EQ(RowFilter::Text("x' or '1'='1"), "'x'' or ''1''=''1'");
    EXPECT_EQ(RowFilter::Text(""), "''");

    // The condition reaches the server exactly as built.
    service.replyTable("/link/select_fields.asp", {});
    const QString filter = "ximu=" + RowFilter::Text("O'Brien's tea");
    ASSERT_TRUE(FieldsQuery({"XIMU", "id,", filter, ""}).run(&window, base(), {}));
    // Checks that the condition reaches the server with its doubled quotes intact.
    EXPECT_EQ(only("/link/select_fields.asp").value("STOTHER"), "ximu='O''Brien''s tea'");
}

TEST_F(RequestFormsTest, LoginReplyRowOutcomes) {
    using O = LoginReplyRow::Outcome;
    struct Case {
        QString reply;
        O outcome;
    };
    // Going by these cases: an empty table, or a row whose first cell is 0, refuses. A first cell
    // that is not plain digits in range makes the answer unreadable. Otherwise the last row's
    // values are kept, and a fourth cell in a row is ignored.
    const Case cases[] = {
        {StandInService::tableHtml({{"7", "1001", "禾木公司"}}), O::Accepted},
        {StandInService::tableHtml({{"7", "1001", "A", "extra"}, {"9", "1002", "B"}}), O::Accepted},
        {StandInService::tableHtml({{"0", "", ""}, {"9", "1002", "B"}}), O::Refused},
        {StandInService::tableHtml({{"9", "1002", "B"}, {"0"}, {"oops"}}), O::Refused},
        {StandInService::tableHtml({}), O::Refused},
        {"<html>no</html>", O::Unreadable},
        {StandInService::tableHtml({{"abc", "1", "x"}}), O::Unreadable},
        // Cell 1 is an id only as plain digits (blanks around them allowed).
        {StandInService::tableHtml({{"-3", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"1.5", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"1e3", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"+7", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"99999999999999999999", "1", "x"}}), O::Unreadable},
        {StandInService::tableHtml({{"7", "1", "x"}, {"7.5", "2", "y"}}), O::Unreadable},
        {StandInService::tableHtml({{" 70000 ", "1", "x"}}), O::Accepted},
    };
    for (const Case& c : cases) {
        service.reply("/link/login.asp", c.reply);
        LoginReplyRow row;
        EXPECT_EQ(LoginReplyRow::Request(&window, base() + "login.asp", row), c.outcome) << c.reply.toStdString();
        if (c.outcome != O::Accepted) {
            // An answer that is not accepted leaves no id in the row.
            EXPECT_EQ(row.QiyeId, 0);
        }
    }
    // With two accepted rows, the last row's three cells fill the row.
    service.reply("/link/login.asp", StandInService::tableHtml({{"7", "1001", "A"}, {"40000", "1002", "B"}}));
    LoginReplyRow row;
    ASSERT_EQ(LoginReplyRow::Request(&window, base() + "login.asp", row), O::Accepted);
    EXPECT_EQ(row.QiyeId, 40000);
    EXPECT_EQ(row.UserNo, "1002");
    EXPECT_EQ(row.QiyeName, "B");
    // Ids are wide: one above 32767 is kept whole.
    service.reply("/link/login.asp", StandInService::tableHtml({{" 70000 ", "1003", "C"}}));
    ASSERT_EQ(LoginReplyRow::Request(&window, base() + "login.asp", row), O::Accepted);
    EXPECT_EQ(row.QiyeId, 70000);
}

TEST_F(RequestFormsTest, LoginReplyRowTellsATransferThatFailedFromAnAnswer) {
    using O = LoginReplyRow::Outcome;
    const QString page = "/link/login.asp";
    // The address carries the user and password in its query. Any reason reported must contain
    // neither the password value nor the page name.
    const QString address = base() + "login.asp?USER_NO=U1&USER_PASS=secret";
    struct Case {
        const char* what;
        std::function<void()> serve;
        O outcome;
        QString reason; // a part of the transfer's reason; empty: no reason given
    };
    // Transfer failures give Unreached with a reason: a dropped connection, an error status, a
    // missing page or a stopped service. A refusal or an unreadable answer gives no reason.
    const Case cases[] = {
        {"held, then dropped",
         [&] {
             service.hold(page);
             // The service holds the request and releases it as soon as it is held, dropping the
             // transfer as the case name says.
             service.whenHeld(page, [&] { service.release(page, true); });
         },
         O::Unreached, "transfer failed: "},
        {"an error status", [&] { service.refuse(page); }, O::Unreached, "HTTP status 503"},
        {"a missing page", [&] { service.replyWithStatus(page, 404, "<table><tr><td>7</td></tr></table>"); },
         O::Unreached, "HTTP status 404"},
        {"a refusal", [&] { service.replyTable(page, {{"0", "", ""}}); }, O::Refused, ""},
        {"no table", [&] { service.reply(page, "<html>busy</html>"); }, O::Unreadable, ""},
        {"a table not closed", [&] { service.reply(page, "<table><tr><td>7</td><td>U1</td><td>A</td></tr>"); },
         O::Unreadable, ""},
        {"closed", [&] { service.stop(); }, O::Unreached, "Couldn't connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        LoginReplyRow row;
        QString reason = "untouched";
        // Both out-strings start as "untouched" to show which of them Request wrote.
        QString unreadable = "untouched";
        EXPECT_EQ(LoginReplyRow::Request(&window, address, row, &reason, &unreadable), c.outcome);
        // Why an answer could not be read is told apart from a transfer's failure.
        if (c.outcome == O::Unreadable) {
            // The unreadable text is one of two fixed messages and is written only for Unreadable.
            EXPECT_TRUE(unreadable == "中心服务器没有给出结果" || unreadable == "中心服务器的回答无法读取") << unreadable.toStdString();
        } else {
            EXPECT_EQ(unreadable, "untouched");
        }
        if (c.reason.isEmpty()) {
            EXPECT_EQ(reason, "untouched");
        } else {
            EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
            EXPECT_FALSE(reason.contains("secret")) << reason.toStdString();
            EXPECT_FALSE(reason.contains("login.asp")) << reason.toStdString();
        }
        EXPECT_EQ(row.QiyeId, 0);
    }
}

TEST_F(RequestFormsTest, TemplateRowsAreTrimmed) {
    // Blanks around each cell are trimmed while blanks inside it stay.
    service.replyTable("/view/template.asp", {{" 1 ", "  简洁 模板 ", " http://x/a.htm "}, {"2", "B", "u"}});
    QList<TemplateRow> rows;
    // TemplateRow is given the full page address rather than the base plus a page name.
    ASSERT_TRUE(TemplateRow::Request(&window, service.url() + "/view/template.asp", rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, "1");
    EXPECT_EQ(rows[0].caption, "简洁 模板");
    EXPECT_EQ(rows[0].address, "http://x/a.htm");
}
