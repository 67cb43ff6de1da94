/*
 * Tests PaymentRecalc's three handlers. Each gets a record set positioned on a supplier payment
 * (JHHS), a customer receipt (XSHS) or a person record (YWHS). The handler rewrites the totals of
 * the matching GOSH, KEHU or YHXX row from the stored rows and writes a balance text to
 * StatusPanel. The cases cover balance against limit, the CheckSet3 switch being off or
 * unreadable, missing rows, and record-set changes that are not yet saved.
 */
#include "InventoryFixture.h"
#include "inventory/PaymentRecalc.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<QVariantList>;

// Wraps the value as qint64 so it compares equal to integer columns; PrintTo shows the type when a
// comparison fails.
QVariant n(qint64 v) { return QVariant(v); }

class PaymentRecalcTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        // Person 1 owns records 1 and 2, with jine 10 + 2.5 = 12.5 and ynsh 4 + 1 = 5. Person 2's
        // own 7, 7 can only stay if it is not recalculated.
        exec("INSERT INTO YHXX (id, jine, ynsh) VALUES (1, 0, 0), (2, 7, 7)");
        exec("INSERT INTO YWHS (id, yhxx_id, jine, ynsh) VALUES (1, 1, 10, 4), (2, 1, 2.5, 1), (3, 2, 1, 1)");
    }
    Recordset supplierPayment(qint64 id) { return data.GetJHHS("SELECT * FROM JHHS WHERE id = ?", {id}); }
    Recordset customerReceipt(qint64 id) { return data.GetXSHS("SELECT * FROM XSHS WHERE id = ?", {id}); }
    Recordset personRecord(qint64 id) { return data.GetYWHS("SELECT * FROM YWHS WHERE id = ?", {id}); }

    GetData data;
};

// wesh is qcys + ynsh − yish. For example, 10 + 150.5 − 30.25 = 130.25, and 10 + 50.25 − 30.25 =
// 30, which is shown without decimals. Only a limit below the balance adds the limit part to the
// text.
TEST_F(PaymentRecalcTest, SupplierBalanceAgainstItsLimit) {
    // Supplier 1: paid 30 + 0.25; wesh = 10 + ynsh - 30.25.
    const struct {
        const char* name;
        QVariant ynsh, limit, wesh;
        const char* text;
    } cases[] = {
        {"negative balance", n(0), {}, QVariant(-20.25), "甲的欠款为：-20.25"},
        {"no limit", QVariant(150.5), {}, QVariant(130.25), "甲的欠款为：130.25"},
        {"equal to the limit", QVariant(150.5), QVariant(130.25), QVariant(130.25), "甲的欠款为：130.25"},
        {"above the limit", QVariant(150.5), n(130), QVariant(130.25), "甲的欠款为：130.25，多于上限130"},
        {"below the limit", QVariant(150.5), n(1000), QVariant(130.25), "甲的欠款为：130.25"},
        {"whole", QVariant(50.25), QVariant(29.5), n(30), "甲的欠款为：30，多于上限29.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // yish and wesh are zeroed before each case, so the values checked can only come from the
        // recalculation.
        exec("UPDATE GOSH SET ynsh = ?, qksx = ?, yish = 0, wesh = 0 WHERE id = 1", {c.ynsh, c.limit});
        // Record 2 is only the 0.25 payment, yet yish comes out as the sum of every payment of the
        // supplier.
        PaymentRecalc(data).rsDBJHHS_WillChange(supplierPayment(2));
        EXPECT_EQ(rows("SELECT yish, wesh FROM GOSH WHERE id = 1"), (Rows{{QVariant(30.25), c.wesh}}));
        EXPECT_EQ(panel.text(), QString::fromUtf8(c.text));
    }
    // Supplier 2 keeps its 9s and supplier 3 its zeros, even though supplier 3 has a purchase
    // document.
    EXPECT_EQ(rows("SELECT id, ynsh, yish, wesh FROM GOSH WHERE id <> 1 ORDER BY id"),
              (Rows{{n(2), n(9), n(9), n(9)}, {n(3), n(0), n(0), n(0)}}));
}

TEST_F(PaymentRecalcTest, CustomerBalance) {
    exec("UPDATE KEHU SET ynsh = 80, qksx = 40 WHERE id = 1");
    PaymentRecalc(data).rsDBXSHS_WillChange(customerReceipt(1));
    // 20 + 80 - 50.
    EXPECT_EQ(rows("SELECT yish, wesh FROM KEHU WHERE id = 1"), (Rows{{n(50), n(50)}}));
    EXPECT_EQ(panel.text(), QStringLiteral("子的欠款为：50，多于上限40"));
}

TEST_F(PaymentRecalcTest, PersonTotalsWithoutText) {
    PaymentRecalc(data).rsDBYWHS_WillChange(personRecord(2));
    // Person 1 gets the sums of its own records; person 2 is left as it was.
    EXPECT_EQ(rows("SELECT id, jine, ynsh FROM YHXX ORDER BY id"), (Rows{{n(1), QVariant(12.5), n(5)}, {n(2), n(7), n(7)}}));
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
}

TEST_F(PaymentRecalcTest, SwitchedOffOrUnreadableSwitchChangesNothing) {
    const Rows before = derived();
    for (const char* setting : {"0", "abc"}) {
        SCOPED_TRACE(setting);
        // CheckSet3 is set to "0", which switches recalculation off without a box, and then to
        // "abc", which cannot be read as a number.
        Settings::SaveSetting("check", "CheckSet3", setting);
        const bool unreadable = QByteArray(setting) == "abc";
        DialogScript::reset();
        // Boxes are scripted only for the unreadable setting, one per handler call.
        for (int box = 0; unreadable && box < 3; ++box) DialogScript::expect(Dialogs::Ok);
        PaymentRecalc(data).rsDBJHHS_WillChange(supplierPayment(1));
        PaymentRecalc(data).rsDBXSHS_WillChange(customerReceipt(1));
        PaymentRecalc(data).rsDBYWHS_WillChange(personRecord(1));
        EXPECT_EQ(derived(), before);
        EXPECT_EQ(panel.text(), QStringLiteral("U001"));
        const auto boxes = DialogScript::shown();
        if (unreadable) {
            // One box from each operation.
            ASSERT_EQ(boxes.size(), 3);
            for (const auto& box : boxes) {
                EXPECT_EQ(box.text, QStringLiteral("类型不匹配 -  13"));
                EXPECT_EQ(box.title, QStringLiteral("加载窗体错误"));
            }
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
}

TEST_F(PaymentRecalcTest, AbsentTotalOrMissingRowStopsBeforeAnythingIsStored) {
    // Supplier 7 has a payment but no row; supplier 2 a row but no stored payment (the row's
    // change is not saved); person 3 neither.
    exec("INSERT INTO JHHS (id, gosh_id, yish) VALUES (7, 7, 1)");
    exec("INSERT INTO YWHS (id, yhxx_id, jine, ynsh) VALUES (8, 3, 1, 1)");
    const Rows before = derived();
    const QString noRow = QStringLiteral("没有当前记录 -  3021");
    DialogScript::expect(Dialogs::Ok);
    PaymentRecalc(data).rsDBJHHS_WillChange(supplierPayment(7));
    DialogScript::expect(Dialogs::Ok);
    // The unsaved gosh_id of 2 is followed, and supplier 2's row is missing a stored payment, so
    // the box is shown again.
    Recordset moved = supplierPayment(1);
    moved.setValue("gosh_id", 2);
    PaymentRecalc(data).rsDBJHHS_WillChange(moved);
    DialogScript::expect(Dialogs::Ok);
    // Record 8 names person 3, who has no YHXX row.
    PaymentRecalc(data).rsDBYWHS_WillChange(personRecord(8));
    EXPECT_EQ(DialogScript::shownTexts(), (QStringList{noRow, noRow, noRow}));
    EXPECT_EQ(derived(), before);
    EXPECT_EQ(panel.text(), QStringLiteral("U001"));
}

TEST_F(PaymentRecalcTest, PendingAmountDoesNotCount) {
    Recordset payment = supplierPayment(1);
    // The unsaved yish of 1000 is ignored, because the total is read from the stored rows; the
    // record set keeps its pending value.
    payment.setValue("yish", 1000);
    PaymentRecalc(data).rsDBJHHS_WillChange(payment);
    EXPECT_EQ(value("SELECT yish FROM GOSH WHERE id = 1"), QVariant(30.25));
    EXPECT_EQ(payment.value("yish"), QVariant(1000));
}
} // namespace
