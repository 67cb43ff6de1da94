#include "InventoryFixture.h"
#include "core/AppInfo.h"
#include "inventory/DocumentRecalc.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<QVariantList>;

QVariant n(qint64 v) { return QVariant(v); }

class DocumentRecalcTest : public InventoryFixture {
protected:
    Recordset purchase(qint64 id) { return data.GetJIHU("SELECT * FROM JIHU WHERE id = ?", {id}); }
    Recordset sale(qint64 id) { return data.GetXISH("SELECT * FROM XISH WHERE id = ?", {id}); }
    Recordset transferDocument(qint64 id) { return data.GetZHHU("SELECT * FROM ZHHU WHERE id = ?", {id}); }
    // id, jine, ynsh, wesh of the suppliers.
    Rows suppliers() { return rows("SELECT id, jine, ynsh, wesh FROM GOSH ORDER BY id"); }
    Rows items() { return rows("SELECT id, rks, cks, jcs FROM XIMU ORDER BY id"); }
    Rows stock() { return rows("SELECT kufa_id, ximu_id, rks, cks, zcs, zrs, jcs FROM KUCU ORDER BY ximu_id, kufa_id"); }
    // Item 3's stock-in lines become `lines` (values of (jihu_id, ximu_id, shli, jige); empty:
    // none), its cost is cleared and a change of a stock row of it recomputes the cost.
    void recalcItem3Cost(const char* lines) {
        exec("DELETE FROM RUKU WHERE ximu_id = 3");
        if (*lines) exec(QStringLiteral("INSERT INTO RUKU (jihu_id, ximu_id, shli, jige) VALUES %1").arg(lines));
        exec("UPDATE XIMU SET jige = NULL WHERE id = 3");
        // Any row with an item column will do.
        DocumentRecalc(data).rsDBCHBE_WillChange(data.GetKUFA("SELECT * FROM KUCU WHERE ximu_id = 3"));
    }

    GetData data;
};

TEST_F(DocumentRecalcTest, SupplierGetsTheSumsOfAllItsDocumentsAndEveryLineIsHandedOn) {
    for (qint64 document : {2, 1}) {
        SCOPED_TRACE(document);
        panel.setText("U001");
        DocumentRecalc(data).rsDBJIHU_WillChange(purchase(document));
        // Documents 1 and 2: 100 + 50.5; wesh = 10 + 150.5 - 0.
        EXPECT_EQ(suppliers()[0], (QVariantList{n(1), QVariant(150.5), QVariant(150.5), QVariant(160.5)}));
    }
    // Document 1's lines are items 1 and 2 in warehouse 1 (document 2's line made item 1's row
    // in warehouse 2 before).
    EXPECT_EQ(items(), (Rows{{n(1), n(17), n(0), n(22)}, {n(2), n(20), n(0), n(27)}, {n(3), n(0), n(0), n(100)}}));
    const Rows s = stock();
    EXPECT_EQ(s[0], (QVariantList{n(1), n(1), n(10), n(0), n(0), n(0), n(12)}));
    EXPECT_EQ(s[1], (QVariantList{n(2), n(1), n(4), n(0), n(0), n(0), n(5)}));
    EXPECT_EQ(s[2], (QVariantList{n(1), n(2), n(20), n(0), n(0), n(0), n(23)}));
    // Every line starts the text afresh: the last line's stays.
    EXPECT_EQ(panel.text(), QStringLiteral("茶壶的库存为：27，在东库的库存为：23"));
    EXPECT_EQ(suppliers()[1], (QVariantList{n(2), n(0), n(9), n(9)})); // another supplier: untouched
}

TEST_F(DocumentRecalcTest, CustomerAndItsStockOutLines) {
    DocumentRecalc(data).rsDBXISH_WillChange(sale(1));
    EXPECT_EQ(rows("SELECT id, jine, ynsh, wesh FROM KEHU WHERE id = 1"), (Rows{{n(1), n(80), n(80), n(100)}}));
    // Item 2: its stock-out lines 5 + 1 (the second without a document); 7 - 6.
    EXPECT_EQ(items(), (Rows{{n(1), n(0), n(6), n(-1)}, {n(2), n(0), n(6), n(1)}, {n(3), n(0), n(0), n(100)}}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶壶的库存为1，在东库的库存为-2"));
}

TEST_F(DocumentRecalcTest, MissingSupplierRowStillHandsOnEveryLine) {
    exec("DELETE FROM GOSH WHERE id = 1");
    const Rows before = suppliers();
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(1));
    EXPECT_EQ(suppliers(), before);
    EXPECT_EQ(items()[0], (QVariantList{n(1), n(17), n(0), n(22)}));
    EXPECT_EQ(items()[1], (QVariantList{n(2), n(20), n(0), n(27)}));
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(DocumentRecalcTest, DocumentWithoutLinesChangesThePartnerOnly) {
    const Rows itemsBefore = items(), stockBefore = stock();
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(3)); // supplier 3, no line
    // 0.1 + 0.2 - 0 is exactly 0.3.
    EXPECT_EQ(suppliers()[2], (QVariantList{n(3), QVariant(0.2), QVariant(0.2), QVariant(0.3)}));
    EXPECT_EQ(items(), itemsBefore);
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
}

TEST_F(DocumentRecalcTest, LineThatStopsEndsTheDocument) {
    // Document 1's first line names an item without a row; its second line is not handled.
    exec("UPDATE RUKU SET ximu_id = 50 WHERE id = 1");
    const Rows itemsBefore = items(), stockBefore = stock();
    DialogScript::expect(Dialogs::Ok);
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(1));
    EXPECT_EQ(suppliers()[0], (QVariantList{n(1), QVariant(150.5), QVariant(150.5), QVariant(160.5)})); // saved before
    EXPECT_EQ(items(), itemsBefore);
    EXPECT_EQ(stock(), stockBefore);
    ASSERT_EQ(DialogScript::shown().size(), 1); // one box, from the line
    EXPECT_EQ(DialogScript::shown()[0].title, QStringLiteral("加载窗体错误"));
}

TEST_F(DocumentRecalcTest, PartnerWithoutAnyStoredDocumentOrWithoutIdStops) {
    const struct {
        const char* name;
        const char* column;
        QVariant value;
        const char* text;
    } cases[] = {
        // Supplier 2 exists but no stored document names it: the totals are absent.
        {"totals absent", "gosh_id", n(2), "没有当前记录 -  3021"},
        {"no supplier", "gosh_id", QVariant(), "无效使用空值 -  94"},
    };
    const Rows before = derived();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        Recordset document = purchase(1);
        document.setValue(c.column, c.value); // the caller's change, not yet saved
        DocumentRecalc(data).rsDBJIHU_WillChange(document);
        EXPECT_EQ(derived(), before); // no line was handed on either
        EXPECT_EQ(DialogScript::shownTexts(), QStringList{QString::fromUtf8(c.text)});
    }
}

TEST_F(DocumentRecalcTest, LockOnThePartnerRowAnsweredGivesTheSameResult) {
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(1));
    const Rows unlocked = derived();
    const QString text = panel.text();
    exec("UPDATE GOSH SET jine = 0, ynsh = 0, wesh = 0 WHERE id = 1");
    exec("UPDATE XIMU SET rks = 0, jcs = 100");
    exec("UPDATE KUCU SET rks = 0, jcs = 100");
    panel.setText("U001");

    const auto boxes = whileAnotherProgramWrites([&] { DocumentRecalc(data).rsDBJIHU_WillChange(purchase(1)); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("网络锁定失败，请稍候再试541: 数据库正被另一个程序锁定"));
    EXPECT_EQ(boxes[0].title, AppInfo::Title());
    EXPECT_EQ(derived(), unlocked);
    EXPECT_EQ(panel.text(), text);
}

TEST_F(DocumentRecalcTest, TransferDocumentHandsOnItsLines) {
    DocumentRecalc(data).rsDBZHHU_WillChange(transferDocument(1));
    EXPECT_EQ(stock()[0], (QVariantList{n(1), n(1), n(0), n(0), n(2), n(0), n(0)}));
    EXPECT_EQ(stock()[1], (QVariantList{n(2), n(1), n(0), n(0), n(0), n(2), n(3)}));
    EXPECT_EQ(panel.text(), QStringLiteral("茶杯在东库的库存为0，在西库的库存为：3"));

    // A transfer without lines changes nothing.
    exec("INSERT INTO ZHHU (id, kufa_a_id, kufa_b_id) VALUES (3, 1, 2)");
    const Rows before = derived();
    panel.setText("U001");
    DocumentRecalc(data).rsDBZHHU_WillChange(transferDocument(3));
    EXPECT_EQ(derived(), before);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
}

TEST_F(DocumentRecalcTest, TransferDocumentStopsWithItsLineAndPassesItsOwnErrors) {
    // Two lines; the first stops (the switch cannot be read) and the second is not handed on:
    // one box only.
    exec("INSERT INTO ZHKU (zhhu_id, ximu_id, shli) VALUES (1, 2, 3)");
    Settings::SaveSetting("check", "CheckSet4", "abc");
    const Rows before = derived();
    DialogScript::expect(Dialogs::Ok);
    DocumentRecalc(data).rsDBZHHU_WillChange(transferDocument(1));
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"类型不匹配 -  13"});
    EXPECT_EQ(derived(), before);

    // An error of its own steps reaches the caller, without a box.
    DialogScript::reset();
    int number = 0;
    try {
        DocumentRecalc(data).rsDBZHHU_WillChange(transferDocument(99)); // no current row
    } catch (const DbError& e) {
        number = e.number();
    }
    EXPECT_EQ(number, DbError::NoCurrentRow);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(DocumentRecalcTest, ItemCostIsTheWeightedAverageOfItsStockInLines) {
    const struct {
        const char* name;
        const char* lines; // values of (jihu_id, ximu_id, shli, jige) for item 3
        QVariant cost;
        const char* text;
    } cases[] = {
        {"weighted", "(1, 3, 10, 2), (2, 3, 30, 4)", QVariant(3.5), "茶盘的成本为：3.5"},
        {"whole", "(1, 3, 3, 2), (99, 3, 3, 2)", n(2), "茶盘的成本为：2"},
        {"no line", "", n(0), "茶盘的成本为：0"},
        {"quantities add up to 0", "(1, 3, 5, 2), (2, 3, -5, 3)", n(0), "茶盘的成本为：0"},
        {"empty quantities", "(1, 3, NULL, 2)", n(0), "茶盘的成本为：0"},
        // Fractional quantities: the divisor is tested on their exact decimal sum (in binary
        // 0.1 + 0.2 - 0.3 is 5.55e-17, which gave a cost of 9007199254740992).
        {"fractions adding up to 0", "(1, 3, 0.1, 2), (2, 3, 0.2, 3), (1, 3, -0.3, 1)", n(0), "茶盘的成本为：0"},
        {"fractions adding up to 0 in another order", "(1, 3, -0.3, 1), (2, 3, 0.7, 3), (1, 3, -0.4, 2)", n(0),
         "茶盘的成本为：0"},
        {"fractions and an empty quantity adding up to 0", "(1, 3, 1.1, 2), (2, 3, NULL, 3), (1, 3, -1.1, 1)", n(0),
         "茶盘的成本为：0"},
        {"fractions", "(1, 3, 0.5, 2), (2, 3, 1.5, 4)", QVariant(3.5), "茶盘的成本为：3.5"},
        {"tiny quantities are not 0", "(1, 3, 0.00001, 1), (2, 3, 0.00002, 1)", n(1), "茶盘的成本为：1"},
        // Quantities finer than the exact sum's places are not 0: the database's quotient.
        {"quantities finer than the exact sum", "(1, 3, 1e-30, 2), (2, 3, 3e-30, 2)", n(2), "茶盘的成本为：2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recalcItem3Cost(c.lines);
        EXPECT_EQ(value("SELECT jige FROM XIMU WHERE id = 3"), c.cost);
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.text));
    }
}

TEST_F(DocumentRecalcTest, ItemCostCountsTextQuantitiesAsTheDatabasesTotalDoes) {
    // A data file whose stock-in lines take any value (edited outside the program): texts count
    // as total() counts them, as their leading number, 0 when they have none.
    exec("DROP TABLE RUKU");
    exec("CREATE TABLE RUKU (id INTEGER PRIMARY KEY AUTOINCREMENT, jihu_id INTEGER, ximu_id INTEGER, shli NUMERIC, "
         "jige NUMERIC)");
    const struct {
        const char* name;
        const char* lines; // values of (jihu_id, ximu_id, shli, jige) for item 3
        QVariant cost;
        const char* text;
    } cases[] = {
        {"fractions and texts without a number adding up to 0",
         "(1, 3, 0.1, 2), (2, 3, 0.2, 3), (1, 3, -0.3, 1), (1, 3, '', 5), (2, 3, 'abc', 7)", n(0), "茶盘的成本为：0"},
        {"fractions and texts with a leading number adding up to 0",
         "(1, 3, 0.1, 2), (2, 3, '0.2 pieces', 3), (1, 3, '-0.3x', 1)", n(0), "茶盘的成本为：0"},
        {"a text's leading number is not 0", "(1, 3, '2 pieces', 3), (2, 3, 'abc', 7)", QVariant(3.0),
         "茶盘的成本为：3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recalcItem3Cost(c.lines);
        ASSERT_EQ(value("SELECT count(*) FROM RUKU WHERE ximu_id = 3 AND typeof(shli) = 'text'"), n(2));
        EXPECT_EQ(value("SELECT jige FROM XIMU WHERE id = 3"), c.cost);
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.text));
    }
}

TEST_F(DocumentRecalcTest, ItemCostOfFractionalQuantitiesIsTheDatabasesQuotientAndChangesNoOtherTotal) {
    // Fractions whose binary sums are not the decimal ones: the cost is the quotient of the two
    // totals as the database computes them, whenever the quantities do not add up to 0.
    exec("DELETE FROM RUKU WHERE ximu_id = 3");
    exec("INSERT INTO RUKU (jihu_id, ximu_id, shli, jige) VALUES (1, 3, 0.1, 2), (2, 3, 0.2, 3), (1, 3, -0.3, 1), "
         "(1, 3, 0.7, 1.1)");
    const QVariant quotient = value("SELECT total(shli * jige) / total(shli) FROM RUKU WHERE ximu_id = 3");
    ASSERT_EQ(quotient.typeId(), QMetaType::Double);
    DocumentRecalc(data).rsDBCHBE_WillChange(data.GetKUFA("SELECT * FROM KUCU WHERE ximu_id = 3"));
    EXPECT_EQ(value("SELECT jige FROM XIMU WHERE id = 3"), quotient);

    // Lines adding up to 0: the cost is 0; the stock totals of the same lines are the
    // database's sums as before (not rounded to the decimals).
    exec("DELETE FROM RUKU WHERE ximu_id = 3 AND shli = 0.7");
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(1));
    DocumentRecalc(data).rsDBJIHU_WillChange(purchase(2));
    DocumentRecalc(data).rsDBCHBE_WillChange(data.GetKUFA("SELECT * FROM KUCU WHERE ximu_id = 3"));
    EXPECT_EQ(value("SELECT jige FROM XIMU WHERE id = 3"), n(0));
    EXPECT_EQ(panel.text(), QStringLiteral("茶盘的成本为：0"));
    EXPECT_EQ(value("SELECT rks FROM XIMU WHERE id = 3"), value("SELECT sum(shli) FROM RUKU WHERE ximu_id = 3"));
    EXPECT_NE(value("SELECT rks FROM XIMU WHERE id = 3"), QVariant(0.0)) << "the binary sum, as the database returns it";
}

TEST_F(DocumentRecalcTest, ItemCostOfAMissingItemStops) {
    exec("INSERT INTO RUKU (id, jihu_id, ximu_id, shli, jige) VALUES (9, 1, 50, 1, 1)");
    const Rows before = derived();
    DialogScript::expect(Dialogs::Ok);
    DocumentRecalc(data).rsDBCHBE_WillChange(data.GetRUKU("SELECT * FROM RUKU WHERE id = 9"));
    EXPECT_EQ(derived(), before);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("没有当前记录 -  3021"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("加载窗体错误"));
}
} // namespace
