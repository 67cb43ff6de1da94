// The header pane of the order windows reading an order's header from the stand-in service.
#include "core/AppState.h"
#include "orders/OrderHeaderPane.h"

#include "DialogScript.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>

namespace {
// The page the header pane reads from. Each case scripts the reply to it.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");

class OrderHeaderPaneTest : public ScriptedTest {
protected:
    void SetUp() override {
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
    }
    void TearDown() override {
        App::resetState();
        ScriptedTest::TearDown();
    }
    // A header row of each kind whose order date and ship date are both `date`.
    static QStringList row(OrderHeaderPane::Kind kind, const QString& date) {
        // The web shop's row has 12 cells, with the dates in the 3rd and 7th. The row between
        // enterprises has 14 cells, with the dates in the 3rd and 9th. In both, the shipping
        // method "快件" comes after the dates.
        if (kind == OrderHeaderPane::Kind::WebShop)
            return {"55", "D-12-2002619", date, "301", "王小明", "0", date, "False", "False", "快件", "7", "1"};
        return {"77", "G2026-1", date, "88", "云南茶厂", "4711", "绿叶茶庄", "0", date, "False", "False", "False",
                "False", "快件"};
    }
    StandInService service;
};
} // namespace

// Each cell form is tried for both kinds. The last four cases are an impossible day, a zero date,
// a time with no date and words, and none of them gives a date.
TEST_F(OrderHeaderPaneTest, EveryDateCellIsReadWithTheProgramsOneDateRule) {
    const struct {
        const char* cell;
        QDate date; // invalid: no date, the read stops there
    } cases[] = {
        {"2026-12-14 10:15:00", QDate(2026, 12, 14)},
        {"2026-12-14", QDate(2026, 12, 14)},
        {"2026-3-5 8:05:00", QDate(2026, 3, 5)},
        {"2026-03-05", QDate(2026, 3, 5)},
        {"2026/12/14 10:15:00", QDate(2026, 12, 14)},
        {"2026/3/5", QDate(2026, 3, 5)},
        {"2026/03/05 00:00:00", QDate(2026, 3, 5)},
        {"2026-03-05T10:15:00", QDate(2026, 3, 5)},
        {" 2026-12-14 10:15:00 ", QDate(2026, 12, 14)},
        {"2026-02-30 10:15:00", QDate()},
        {"0000-00-00 00:00:00", QDate()},
        {"10:15:00", QDate()},
        {"下周", QDate()},
    };
    for (const auto kind : {OrderHeaderPane::Kind::BetweenEnterprises, OrderHeaderPane::Kind::WebShop}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.cell) + (kind == OrderHeaderPane::Kind::WebShop ? " (web shop)" : ""));
            // Each case replaces the reply, so the pane reads only this case's row.
            service.replyTable(FieldsPage, {row(kind, QString::fromUtf8(c.cell))});
            // A new window and pane for each case, so nothing read before carries over.
            QWidget window;
            OrderHeaderPane pane(kind, &window);
            // Starts at -1, so the test proves the read sets the count: 1 on success, 0 when the
            // date stops it.
            int rows = -1;
            const bool read = pane.LoadOrderHeader(&window, service.url() + "/link/", 77, rows);
            EXPECT_EQ(pane.dateUnreadable(), !c.date.isValid());
            if (c.date.isValid()) {
                EXPECT_TRUE(read);
                EXPECT_EQ(rows, 1);
                EXPECT_EQ(pane.orderDate(), c.date);
                EXPECT_EQ(pane.shipDate(), c.date);
                EXPECT_EQ(pane.ComboFHFS->currentText(), "快件") << "the cells after the dates were read";
            } else {
                EXPECT_FALSE(read);
                EXPECT_EQ(rows, 0);
                EXPECT_EQ(pane.ComboFHFS->currentText(), "") << "the read stopped at the date";
            }
        }
    }
}
