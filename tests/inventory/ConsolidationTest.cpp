#include "InventoryFixture.h"
#include "core/AppInfo.h"
#include "core/Currency.h"
#include "inventory/Consolidation.h"
#include "inventory/RecalcErrorRule.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include <functional>

namespace {
using Rows = std::vector<QVariantList>;

QVariant n(qint64 v) { return QVariant(v); }

class ConsolidationTest : public InventoryFixture {
protected:
    // Every derived column of the stock tables, in a fixed order.
    Rows items() { return rows("SELECT id, qcs, rks, cks, jcs FROM XIMU ORDER BY id"); }
    Rows stock() { return rows("SELECT kufa_id, ximu_id, qcs, rks, cks, zcs, zrs, jcs FROM KUCU ORDER BY ximu_id, kufa_id"); }
    // The error a call passes to its caller (number 0 when none).
    static DbError errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const DbError& e) {
            return e;
        }
        return DbError(0, {});
    }
};

TEST_F(ConsolidationTest, StockOfEveryItemAndEveryWarehouse) {
    GetData data;
    Consolidation(data).rsAll_willChange();
    // id, qcs, rks, cks, jcs = qcs + rks - cks. Item 1 counts its stock-in line whose document
    // is missing (3), item 2 its stock-out line whose document is missing (1); item 3 has no
    // line at all.
    EXPECT_EQ(items(), (Rows{{n(1), n(5), n(17), n(6), n(16)}, {n(2), n(7), n(20), n(6), n(21)}, {n(3), n(4), n(0), n(0), n(4)}}));
    // kufa, ximu, qcs, rks, cks, zcs, zrs, jcs = qcs + rks - cks + zrs - zcs. The lines without
    // a document count in no warehouse; the transfer inside warehouse 2 is in both its zcs and
    // its zrs and leaves its jcs as it was.
    EXPECT_EQ(stock(), (Rows{
                           {n(1), n(1), n(2), n(10), n(6), n(2), n(0), n(4)},
                           {n(2), n(1), n(1), n(4), n(0), n(0), n(2), n(7)},
                           {n(1), n(2), n(3), n(20), n(5), n(0), n(0), n(18)},
                           {n(2), n(2), n(6), n(0), n(0), n(4), n(4), n(6)},
                           {n(1), n(3), n(4), n(0), n(0), n(0), n(0), n(4)},
                           {n(2), n(3), n(0), n(0), n(0), n(0), n(0), n(0)},
                       }));
    EXPECT_EQ(panel.text(), QStringLiteral("商品及库存数据整理100%"));
}

TEST_F(ConsolidationTest, QuantitiesAreRealNumbersAndEmptyTotalsStayEmpty) {
    // A fraction of a piece counts as it is; a total whose every quantity is empty is empty,
    // and so is the closing stock computed from it.
    exec("INSERT INTO RUKU (jihu_id, ximu_id, shli) VALUES (1, 1, 0.5)");
    exec("INSERT INTO CHKU (xish_id, ximu_id, shli) VALUES (1, 3, NULL)");
    GetData data;
    Consolidation(data).rsAll_willChange();
    const Rows got = items();
    EXPECT_EQ(got[0], (QVariantList{n(1), n(5), QVariant(17.5), n(6), QVariant(16.5)}));
    EXPECT_EQ(got[2], (QVariantList{n(3), n(4), n(0), QVariant(), QVariant()}));
}

TEST_F(ConsolidationTest, MissingStockRowReachesTheCallerWithTheItemSaved) {
    exec("DELETE FROM KUCU WHERE kufa_id = 2 AND ximu_id = 2");
    const Rows before = stock();
    GetData data;
    const DbError error = errorOf([&] { Consolidation(data).rsAll_willChange(); });
    EXPECT_EQ(error.number(), DbError::NoCurrentRow);
    // Item 1 and its stock rows are done, item 2's own row is saved and so is its row in
    // warehouse 1; item 3 is untouched, and no box was shown.
    EXPECT_EQ(items(), (Rows{{n(1), n(5), n(17), n(6), n(16)}, {n(2), n(7), n(20), n(6), n(21)}, {n(3), n(4), n(0), n(0), n(100)}}));
    const Rows after = stock();
    EXPECT_EQ(after[2], (QVariantList{n(1), n(2), n(3), n(20), n(5), n(0), n(0), n(18)}));
    EXPECT_EQ(after[3], before[3]); // item 3's rows
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(panel.text(), QStringLiteral("商品及库存数据整理33%"));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

struct BalanceCase {
    const char* name;
    void (Consolidation::*operation)();
    const char* table;
    const char* title;
    Rows expected; // id, ynsh, yish, wesh
};

TEST_F(ConsolidationTest, BalancesOfSuppliersAndCustomers) {
    const BalanceCase cases[] = {
        // Supplier 1: two documents (100 + 50.5), two payments (30 + 0.25), opening 10.
        // Supplier 2: nothing, so wesh = qcys. Supplier 3: 0.1 + 0.2, exactly 0.3.
        {"suppliers", &Consolidation::rsGOSH_willChange, "GOSH", "供商数据整理",
         {{n(1), QVariant(150.5), QVariant(30.25), QVariant(130.25)}, {n(2), n(0), n(0), QVariant(12.5)},
          {n(3), QVariant(0.2), n(0), QVariant(0.3)}}},
        {"customers", &Consolidation::rsKEHU_willChange, "KEHU", "客户数据整理",
         {{n(1), n(80), n(50), n(50)}, {n(2), n(0), n(0), QVariant(3.25)}, {n(3), QVariant(0.1), n(0), QVariant(0.8)}}},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GetData data;
        (Consolidation(data).*c.operation)();
        EXPECT_EQ(rows(QStringLiteral("SELECT id, ynsh, yish, wesh FROM %1 ORDER BY id").arg(c.table)), c.expected);
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.title) + "100%");
    }
}

TEST_F(ConsolidationTest, OutstandingBalanceIsRoundedToFourDecimalsHalvesToEven) {
    exec("DELETE FROM JHHS");
    exec("DELETE FROM JIHU");
    exec("DELETE FROM GOSH");
    const struct {
        const char* opening;
        const char* outstanding;
    } cases[] = {
        {"0.00005", "0"},          {"0.00015", "0.0002"},        {"2.00025", "2.0002"},     {"2.00035", "2.0004"},
        {"-0.00015", "-0.0002"},   {"-2.00025", "-2.0002"},      {"1.23456", "1.2346"},     {"7.00004999", "7"},
        {"99999999999.99995", "100000000000"},
    };
    for (const auto& c : cases) exec("INSERT INTO GOSH (gsmc, qcys) VALUES (?, ?)", {c.opening, QString(c.opening).toDouble()});
    GetData data;
    Consolidation(data).rsGOSH_willChange();
    const Rows got = rows("SELECT gsmc, wesh FROM GOSH ORDER BY id");
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(Currency::of(got[i][1]).toText(), QString(cases[i].outstanding)) << cases[i].opening;
}

TEST_F(ConsolidationTest, EmptyOpeningBalanceShowsTheErrorBoxAndStops) {
    exec("UPDATE KEHU SET qcys = NULL WHERE id = 2");
    DialogScript::expect(Dialogs::Ok);
    GetData data;
    Consolidation(data).rsKEHU_willChange();
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("无效使用空值 -  94"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("加载窗体错误"));
    EXPECT_EQ(boxes[0].style, Dialogs::OkOnly | Dialogs::Exclamation);
    // Customer 1 is done; 2 and 3 keep what they had.
    EXPECT_EQ(rows("SELECT id, ynsh, yish, wesh FROM KEHU ORDER BY id"),
              (Rows{{n(1), n(80), n(50), n(50)}, {n(2), n(9), n(9), n(9)}, {n(3), n(0), n(0), n(0)}}));
    EXPECT_EQ(panel.text(), QStringLiteral("客户数据整理33%"));
}

TEST_F(ConsolidationTest, CarryOverSetsTheOpeningStockAndTheClosingStockFollowsOnlyAfterTheConsolidation) {
    GetData data;
    Consolidation(data).rsALL2_willChange();
    // Item: a - b over the carried-over lines; warehouse: d - g - m + t. Nothing else changes:
    // jcs still holds the old 100.
    EXPECT_EQ(items(), (Rows{{n(1), n(7), n(0), n(0), n(100)}, {n(2), n(8), n(0), n(0), n(100)}, {n(3), n(0), n(0), n(0), n(100)}}));
    EXPECT_EQ(rows("SELECT qcs, jcs FROM KUCU ORDER BY ximu_id, kufa_id"),
              (Rows{{n(6), n(100)}, {n(1), n(100)}, {n(3), n(100)}, {n(5), n(100)}, {n(0), n(100)}, {n(0), n(100)}}));
    EXPECT_EQ(panel.text(), QStringLiteral("商品及库存结转数据整理100%"));

    Consolidation(data).rsAll_willChange();
    EXPECT_EQ(items(), (Rows{{n(1), n(7), n(17), n(6), n(18)}, {n(2), n(8), n(20), n(6), n(22)}, {n(3), n(0), n(0), n(0), n(0)}}));
    for (const QVariantList& row : stock()) // jcs = qcs + rks - cks + zrs - zcs
        EXPECT_EQ(row[7].toLongLong(), row[2].toLongLong() + row[3].toLongLong() - row[4].toLongLong() +
                                           row[6].toLongLong() - row[5].toLongLong());
}

TEST_F(ConsolidationTest, CarryOverOverflowOfThirtyTwoBitsReachesTheCaller) {
    // Item 1: a = 2147483647 + (-1) over both warehouses and b = -1, so a - b just fits; in
    // warehouse 1, d = 2147483647 and g = -1, so d - g does not.
    exec("UPDATE RUKU2 SET shli = 2147483647 WHERE jihu_id = 1 AND ximu_id = 1");
    exec("UPDATE RUKU2 SET shli = -1 WHERE jihu_id = 2 AND ximu_id = 1");
    exec("UPDATE CHKU2 SET shli = -1 WHERE xish_id = 1 AND ximu_id = 1");
    GetData data;
    EXPECT_EQ(errorOf([&] { Consolidation(data).rsALL2_willChange(); }).number(), DbError::Overflow);
    EXPECT_EQ(value("SELECT qcs FROM XIMU WHERE id = 1"), n(2147483647)); // saved before the failure
    EXPECT_EQ(value("SELECT qcs FROM KUCU WHERE kufa_id = 1 AND ximu_id = 1"), n(2)); // as it was
    EXPECT_EQ(value("SELECT qcs FROM XIMU WHERE id = 2"), n(7));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(ConsolidationTest, CarryOverTotalOfEmptyQuantitiesReachesTheCaller) {
    exec("UPDATE ZHKU2 SET shli = NULL");
    GetData data;
    EXPECT_EQ(errorOf([&] { Consolidation(data).rsALL2_willChange(); }).number(), DbError::InvalidUseOfNull);
    // Item 2's own row is saved; its row in warehouse 1 (the transfer's source) is not.
    EXPECT_EQ(items(), (Rows{{n(1), n(7), n(0), n(0), n(100)}, {n(2), n(8), n(0), n(0), n(100)}, {n(3), n(4), n(0), n(0), n(100)}}));
    EXPECT_EQ(value("SELECT qcs FROM KUCU WHERE kufa_id = 1 AND ximu_id = 2"), n(3));
}

TEST_F(ConsolidationTest, OpeningBalancesFromTheCarriedOverDocuments) {
    struct Case {
        const char* name;
        void (Consolidation::*operation)();
        const char* table;
        const char* title;
        Rows expected; // id, qcys, wesh = qcys + ynsh - yish of the row
    };
    // The rows' ynsh and yish as a consolidation left them.
    exec("UPDATE GOSH SET ynsh = 150.5, yish = 30.25 WHERE id = 1");
    exec("UPDATE KEHU SET ynsh = 80, yish = 50 WHERE id = 1");
    const Case cases[] = {
        // Supplier 1: 40 + 2.5 carried over (the carried-over yish plays no part).
        {"suppliers", &Consolidation::rsGOSH2_willChange, "GOSH", "供商结转数据整理",
         {{n(1), QVariant(42.5), QVariant(162.75)}, {n(2), n(0), n(0)}, {n(3), n(0), n(0)}}},
        {"customers", &Consolidation::rsKEHU2_willChange, "KEHU", "客户结转数据整理",
         {{n(1), n(33), n(63)}, {n(2), n(0), n(0)}, {n(3), n(0), n(0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetData data;
        (Consolidation(data).*c.operation)();
        EXPECT_EQ(rows(QStringLiteral("SELECT id, qcys, wesh FROM %1 ORDER BY id").arg(c.table)), c.expected);
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.title) + "100%");
    }
}

TEST_F(ConsolidationTest, ProgressAfterEachRowAndNothingForAnEmptyTable) {
    // What the panel shows whenever a row is written: the progress of the rows before.
    QStringList seen;
    GetData data;
    sqlite3_update_hook(
        GetData::LocalConnection()->handle(),
        [](void* list, int, const char*, const char*, sqlite3_int64) {
            auto* texts = static_cast<QStringList*>(list);
            const QString now = StatusPanel->text();
            if (texts->isEmpty() || texts->last() != now) texts->append(now);
        },
        &seen);
    Consolidation(data).rsKEHU_willChange();
    seen.append(panel.text());
    EXPECT_EQ(seen, (QStringList{"U001", "客户数据整理33%", "客户数据整理66%", "客户数据整理100%"}));

    exec("DELETE FROM GOSH");
    panel.setText("U001");
    Consolidation(data).rsGOSH_willChange();
    Consolidation(data).rsGOSH2_willChange();
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
    exec("DELETE FROM XIMU");
    Consolidation(data).rsAll_willChange();
    Consolidation(data).rsALL2_willChange();
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
    sqlite3_update_hook(GetData::LocalConnection()->handle(), nullptr, nullptr);
}

TEST_F(ConsolidationTest, LockHeldByAnotherConnectionIsShownAndTheStepRunsAgain) {
    // The result of a run without any lock.
    GetData data; // opened while nobody holds a lock
    Consolidation(data).rsGOSH_willChange();
    const Rows unlocked = rows("SELECT * FROM GOSH ORDER BY id");
    exec("UPDATE GOSH SET ynsh = 0, yish = 0, wesh = 0");

    const auto boxes = whileAnotherProgramWrites([&] { Consolidation(data).rsGOSH_willChange(); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("网络锁定失败，请稍候再试541: 数据库正被另一个程序锁定"));
    EXPECT_EQ(boxes[0].title, AppInfo::Title());
    EXPECT_EQ(boxes[0].style, Dialogs::OkOnly);
    EXPECT_EQ(rows("SELECT * FROM GOSH ORDER BY id"), unlocked);
    EXPECT_EQ(panel.text(), QStringLiteral("供商数据整理100%"));
}

TEST_F(ConsolidationTest, EarlierDatabaseKeepsItsProductsAndGainsTheInventory) {
    // A file of an earlier version: the products' table without the stock columns, no
    // inventory tables.
    own.Close();
    ASSERT_TRUE(QFile::remove(folder.databasePath()));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.databasePath().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE XIMU (id INTEGER PRIMARY KEY AUTOINCREMENT, XIMU TEXT, JIGEX REAL);"
                                   "INSERT INTO XIMU (XIMU, JIGEX) VALUES ('旧茶杯', 12.5);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    GetData data; // opening brings it up to date
    own.Open(folder.databasePath());
    EXPECT_EQ(rows("SELECT XIMU, JIGEX, qcs, rks, cks, jcs, jige, bjsx FROM XIMU"),
              (Rows{{QString("旧茶杯"), QVariant(12.5), n(0), n(0), n(0), n(0), QVariant(), QVariant()}}));
    for (const char* table : {"KUFA", "KUCU", "JIHU", "RUKU", "XISH", "CHKU", "ZHHU", "ZHKU", "GOSH", "KEHU", "JHHS",
                              "XSHS", "YWHS", "YHXX", "JIHU2", "RUKU2", "XISH2", "CHKU2", "ZHHU2", "ZHKU2"})
        EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {QString(table)}), n(1))
            << table;
    Consolidation(data).rsAll_willChange();
    EXPECT_EQ(rows("SELECT XIMU, jcs FROM XIMU"), (Rows{{QString("旧茶杯"), n(0)}}));
}
} // namespace
