#include "InventoryFixture.h"
#include "inventory/StockLineRecalc.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {
using Rows = std::vector<QVariantList>;

QVariant n(qint64 v) { return QVariant(v); }

class StockLineRecalcTest : public InventoryFixture {
protected:
    // The line of `table` with rowid `id`, as a record set of its accessor positioned on it.
    Recordset line(const char* table, qint64 id) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table);
        if (QByteArray(table) == "CHKU") return data.GetCHKU(sql, {id});
        if (QByteArray(table) == "ZHKU") return data.GetZHKU(sql, {id});
        return data.GetRUKU(sql, {id});
    }
    void stockIn(qint64 id) { StockLineRecalc(data).rsDBRUKU_WillChange(line("RUKU", id)); }
    void stockOut(qint64 id) { StockLineRecalc(data).rsDBCHKU_WillChange(line("CHKU", id)); }
    void transfer(qint64 id) { StockLineRecalc(data).rsDBZHKU_WillChange(line("ZHKU", id)); }
    // id, rks, cks, jcs of an item; kufa_id, ximu_id, rks, cks, zcs, zrs, jcs of a stock row.
    QVariantList item(qint64 id) { return rows("SELECT id, rks, cks, jcs FROM XIMU WHERE id = ?", {id}).at(0); }
    QVariantList stock(qint64 warehouse, qint64 id) {
        return rows("SELECT kufa_id, ximu_id, rks, cks, zcs, zrs, jcs FROM KUCU WHERE kufa_id = ? AND ximu_id = ?",
                    {warehouse, id})
            .at(0);
    }

    GetData data;
};

TEST_F(StockLineRecalcTest, StockInLineSetsTheItemAndItsWarehouseOfTheLinesDocument) {
    stockIn(1); // document 1 (warehouse 1), item 1
    // rks: 10 + 4 + 3 over every stock-in line of the item, the one without a document too;
    // jcs = 5 + 17 - 0. In warehouse 1 only document 1's line counts: jcs = 2 + 10.
    EXPECT_EQ(item(1), (QVariantList{n(1), n(17), n(0), n(22)}));
    EXPECT_EQ(stock(1, 1), (QVariantList{n(1), n(1), n(10), n(0), n(0), n(0), n(12)}));
    EXPECT_EQ(stock(2, 1), (QVariantList{n(2), n(1), n(0), n(0), n(0), n(0), n(100)})); // untouched
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯的库存为：22，在东库的库存为：12"));
}

TEST_F(StockLineRecalcTest, StockOutLineHasNoColonInItsTexts) {
    exec("UPDATE XIMU SET bjxx = 0 WHERE id = 1");
    exec("UPDATE KUCU SET bjsx = -5, bjxx = 0 WHERE kufa_id = 1 AND ximu_id = 1");
    stockOut(1); // document 1 (warehouse 1), item 1
    EXPECT_EQ(item(1), (QVariantList{n(1), n(0), n(6), n(-1)}));
    EXPECT_EQ(stock(1, 1), (QVariantList{n(1), n(1), n(0), n(6), n(0), n(0), n(-4)}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯的库存为-1，少于下限0，在东库的库存为-4，多于上限-5"));
}

TEST_F(StockLineRecalcTest, LimitTextsAboveBelowAndEqual) {
    // The stock-in line 1 gives the item 22 and its row in warehouse 1 12.
    const struct {
        const char* name;
        QVariant itemUpper, itemLower, stockUpper, stockLower;
        const char* text;
    } cases[] = {
        {"no limits", {}, {}, {}, {}, "茶杯的库存为：22，在东库的库存为：12"},
        {"above", n(21), {}, n(11), {}, "茶杯的库存为：22，多于上限21，在东库的库存为：12，多于上限11"},
        {"below", {}, n(23), {}, n(13), "茶杯的库存为：22，少于下限23，在东库的库存为：12，少于下限13"},
        {"equal to both", n(22), n(22), n(12), n(12), "茶杯的库存为：22，在东库的库存为：12"},
        {"within", n(100), n(0), n(100), n(0), "茶杯的库存为：22，在东库的库存为：12"},
        {"both crossed", n(10), n(30), n(5), n(20), "茶杯的库存为：22，多于上限10，在东库的库存为：12，多于上限5"},
        {"fractions", QVariant(21.5), {}, {}, QVariant(12.25),
         "茶杯的库存为：22，多于上限21.5，在东库的库存为：12，少于下限12.25"},
        {"only a lower limit above", {}, n(30), n(12), {}, "茶杯的库存为：22，少于下限30，在东库的库存为：12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE XIMU SET bjsx = ?, bjxx = ? WHERE id = 1", {c.itemUpper, c.itemLower});
        exec("UPDATE KUCU SET bjsx = ?, bjxx = ? WHERE kufa_id = 1 AND ximu_id = 1", {c.stockUpper, c.stockLower});
        panel.setText("U001");
        stockIn(1);
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.text));
    }
}

TEST_F(StockLineRecalcTest, WholeNumbersShowWithoutDecimals) {
    // Quantities of 2.5 and 1.5 add up to the real number 4.0, shown as 4; a fraction as it is.
    exec("INSERT INTO RUKU (id, jihu_id, ximu_id, shli) VALUES (11, 1, 3, 2.5), (12, 1, 3, 1.5)");
    stockIn(11);
    EXPECT_EQ(panel.text(), QStringLiteral("茶盘的库存为：8，在东库的库存为：8"));
    exec("INSERT INTO RUKU (id, jihu_id, ximu_id, shli) VALUES (13, 1, 3, 0.25)");
    stockIn(13);
    EXPECT_EQ(panel.text(), QStringLiteral("茶盘的库存为：8.25，在东库的库存为：8.25"));
    EXPECT_EQ(value("SELECT jcs FROM XIMU WHERE id = 3"), QVariant(8.25));
}

TEST_F(StockLineRecalcTest, SwitchedOffOrUnreadableSwitchChangesNothing) {
    const Rows before = derived();
    for (const char* setting : {"0", "abc"}) {
        SCOPED_TRACE(setting);
        Settings::SaveSetting("check", "CheckSet4", setting);
        const bool unreadable = QByteArray(setting) == "abc";
        for (int kind = 0; kind < 3; ++kind) {
            DialogScript::reset();
            if (unreadable) DialogScript::expect(Dialogs::Ok);
            if (kind == 0) stockIn(1);
            else if (kind == 1) stockOut(1);
            else transfer(1);
            EXPECT_EQ(derived(), before);
            EXPECT_EQ(panel.text(), QStringLiteral("U001"));
            if (unreadable) {
                const auto boxes = DialogScript::shown();
                ASSERT_EQ(boxes.size(), 1);
                EXPECT_EQ(boxes[0].text, QStringLiteral("类型不匹配 -  13"));
                EXPECT_EQ(boxes[0].title, QStringLiteral("加载窗体错误"));
            } else {
                EXPECT_TRUE(DialogScript::shown().isEmpty());
            }
        }
    }
    Settings::SaveSetting("check", "CheckSet4", "1");
    stockIn(1);
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯的库存为：22，在东库的库存为：12"));
}

// A stock-in line of item 1 whose warehouse part is skipped without a word. Each case starts
// from the fixture's own data, so the other stock rows (warehouse 1's row of item 1 among them,
// where the case keeps it) show that nothing was stored there.
struct SkippedWarehouse {
    const char* name;
    const char* change;
    qint64 line;
};
void PrintTo(const SkippedWarehouse& c, std::ostream* out) { *out << c.name; }

class WarehousePartIsSkippedTest : public StockLineRecalcTest, public ::testing::WithParamInterface<SkippedWarehouse> {};

TEST_P(WarehousePartIsSkippedTest, ItemTextAloneAndNoStockRowChanged) {
    const SkippedWarehouse& c = GetParam();
    if (*c.change) exec(c.change);
    const Rows stockBefore = rows("SELECT * FROM KUCU ORDER BY id");
    stockIn(c.line);
    EXPECT_EQ(item(1), (QVariantList{n(1), n(17), n(0), n(22)}));
    EXPECT_EQ(rows("SELECT * FROM KUCU ORDER BY id"), stockBefore);
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯的库存为：22"));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    StockLineRecalcTest, WarehousePartIsSkippedTest,
    ::testing::Values(
        // The pair has no stock row: the item alone.
        SkippedWarehouse{"NoStockRow", "DELETE FROM KUCU WHERE kufa_id = 1 AND ximu_id = 1", 1},
        // The document names no warehouse: no line of the item there.
        SkippedWarehouse{"NoWarehouse", "UPDATE JIHU SET kufa_id = NULL WHERE id = 1", 1},
        // Line 4 names a document that does not exist: the item part only.
        SkippedWarehouse{"DocumentGone", "", 4}),
    [](const ::testing::TestParamInfo<SkippedWarehouse>& info) { return std::string(info.param.name); });

TEST_F(StockLineRecalcTest, WarehouseIsTheOneTheDocumentNamesNow) {
    // Document 1 moved to warehouse 2, where document 2 brings 4 more of the item.
    exec("UPDATE JIHU SET kufa_id = 2 WHERE id = 1");
    stockIn(1);
    EXPECT_EQ(stock(2, 1), (QVariantList{n(2), n(1), n(14), n(0), n(0), n(0), n(15)}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯的库存为：22，在西库的库存为：15"));
}

TEST_F(StockLineRecalcTest, TransferLineSetsSourceAndDestination) {
    transfer(1); // 2 of item 1 from warehouse 1 to warehouse 2; the item is not read
    EXPECT_EQ(stock(1, 1), (QVariantList{n(1), n(1), n(0), n(0), n(2), n(0), n(0)}));
    EXPECT_EQ(stock(2, 1), (QVariantList{n(2), n(1), n(0), n(0), n(0), n(2), n(3)}));
    EXPECT_EQ(item(1), (QVariantList{n(1), n(0), n(0), n(100)}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯在东库的库存为0，在西库的库存为：3"));

    exec("UPDATE KUCU SET bjxx = 1 WHERE kufa_id = 1 AND ximu_id = 1");
    exec("UPDATE KUCU SET bjsx = 2 WHERE kufa_id = 2 AND ximu_id = 1");
    transfer(1);
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯在东库的库存为0，少于下限1，在西库的库存为：3，多于上限2"));

    exec("UPDATE KUCU SET bjsx = -1, bjxx = NULL WHERE kufa_id = 1 AND ximu_id = 1");
    transfer(1);
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯在东库的库存为0，多于上限-1，在西库的库存为：3，多于上限2"));
}

TEST_F(StockLineRecalcTest, TransferWithoutSourceRowAppendsTheDestinationToTheEarlierText) {
    exec("DELETE FROM KUCU WHERE kufa_id = 1 AND ximu_id = 1");
    transfer(1);
    EXPECT_EQ(stock(2, 1), (QVariantList{n(2), n(1), n(0), n(0), n(0), n(2), n(3)}));
    EXPECT_EQ(panel.text(), QStringLiteral("U001，在西库的库存为：3"));
}

TEST_F(StockLineRecalcTest, TransferInsideOneWarehouseStoresItsRowTwice) {
    int updates = 0;
    sqlite3_update_hook(
        GetData::LocalConnection()->handle(),
        [](void* count, int op, const char*, const char* table, sqlite3_int64) {
            if (op == SQLITE_UPDATE && QByteArray(table) == "KUCU") ++*static_cast<int*>(count);
        },
        &updates);
    transfer(2); // 4 of item 2 from warehouse 2 to warehouse 2
    sqlite3_update_hook(GetData::LocalConnection()->handle(), nullptr, nullptr);
    EXPECT_EQ(updates, 2);
    // First with zcs (6 - 4), then with zrs as well (6 + 4 - 4).
    EXPECT_EQ(stock(2, 2), (QVariantList{n(2), n(2), n(0), n(0), n(4), n(4), n(6)}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶壶在西库的库存为2，在西库的库存为：6"));
}

TEST_F(StockLineRecalcTest, TransferLineWhoseDocumentIsGoneChangesNothing) {
    exec("INSERT INTO ZHKU (id, zhhu_id, ximu_id, shli) VALUES (9, 99, 1, 5)");
    const Rows before = derived();
    transfer(9);
    EXPECT_EQ(derived(), before);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
}

TEST_F(StockLineRecalcTest, MissingItemRowStopsBeforeAnythingIsStoredOrShown) {
    exec("INSERT INTO RUKU (id, jihu_id, ximu_id, shli) VALUES (9, 1, 50, 5)");
    const Rows before = derived();
    DialogScript::expect(Dialogs::Ok);
    stockIn(9);
    EXPECT_EQ(derived(), before);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("加载窗体错误"));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(" -  3021"))) << boxes[0].text.toStdString();
}

TEST_F(StockLineRecalcTest, PendingChangeOfTheLineDoesNotCountAndStaysPending) {
    Recordset changed = line("RUKU", 1);
    changed.setValue("shli", 1000);
    StockLineRecalc(data).rsDBRUKU_WillChange(changed);
    EXPECT_EQ(item(1), (QVariantList{n(1), n(17), n(0), n(22)}));
    EXPECT_EQ(changed.value("shli"), QVariant(1000));
    EXPECT_EQ(value("SELECT shli FROM RUKU WHERE id = 1"), n(10));
    // Running it again gives the same result.
    StockLineRecalc(data).rsDBRUKU_WillChange(changed);
    EXPECT_EQ(item(1), (QVariantList{n(1), n(17), n(0), n(22)}));
    EXPECT_EQ(stock(1, 1), (QVariantList{n(1), n(1), n(10), n(0), n(0), n(0), n(12)}));
}
} // namespace
