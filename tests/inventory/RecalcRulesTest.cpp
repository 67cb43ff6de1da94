/*
 * Tests the rules shared by the recalculations. RecalcErrorRule turns each DbError into a number.
 * It runs a step again after a lock failure has been shown and answered, and it ends the whole run
 * on any other error. CheckSwitch reads its settings key anew on each call. StatusText.progress
 * gives a whole percent. RecalcValues checks 32-bit whole numbers and adds values as they are
 * stored. Each test has a settings file in a ProgramFolder of its own.
 */
#include "DialogScript.h"
#include "ProgramFolder.h"
#include "core/AppInfo.h"
#include "inventory/CheckSwitch.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <limits>

namespace {
class RecalcRulesTest : public ScriptedTest {
protected:
    ProgramFolder folder; // a settings file of the test's own
};

// Returns the number of the DbError that `call` throws, or 0 if it throws nothing. Any other
// exception passes through.
int numberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

// The extended codes BUSY_SNAPSHOT and LOCKED_SHAREDCACHE are sorted like their base codes. An I/O
// error, a read-only error and a constraint error are not locks.
TEST_F(RecalcRulesTest, LockErrorsAreToldApartFromOtherFailures) {
    const struct {
        int code;
        bool lock;
        int number;
    } cases[] = {
        {SQLITE_BUSY, true, RecalcErrorRule::FileLocked},
        {SQLITE_BUSY_SNAPSHOT, true, RecalcErrorRule::FileLocked},
        {SQLITE_LOCKED, true, RecalcErrorRule::TableLocked},
        {SQLITE_LOCKED_SHAREDCACHE, true, RecalcErrorRule::TableLocked},
        {SQLITE_IOERR, false, DbError::EFail},
        {SQLITE_READONLY, false, DbError::EFail},
        {SQLITE_CONSTRAINT_CHECK, false, DbError::IntegrityViolation},
    };
    for (const auto& c : cases) {
        // A null handle is enough here, because only the result code is under test.
        const DbError error = DbError::fromSqlite(nullptr, c.code);
        EXPECT_EQ(error.isLock(), c.lock) << c.code;
        EXPECT_EQ(RecalcErrorRule::numberOf(error), c.number) << c.code;
    }
    EXPECT_FALSE(DbError(DbError::EFail, "busy").isLock()); // only what the engine says is a lock
}

TEST_F(RecalcRulesTest, LockIsShownAndTheStepRunsAgainUntilItSucceeds) {
    int tries = 0;
    DialogScript::expect(Dialogs::Ok);
    DialogScript::expect(Dialogs::Ok);
    bool finished = false;
    const bool ran = RecalcErrorRule::run([&] {
        const int result = RecalcErrorRule::step([&] {
            // The first try fails with BUSY and the second with LOCKED; the third returns 42. That
            // makes two boxes and three tries before the step yields its value.
            if (++tries < 3) throw DbError::fromSqlite(nullptr, tries == 1 ? SQLITE_BUSY : SQLITE_LOCKED);
            return 42;
        });
        EXPECT_EQ(result, 42);
        finished = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(finished);
    EXPECT_EQ(tries, 3);
    const auto boxes = DialogScript::shown();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("网络锁定失败，请稍候再试541: 数据库正被另一个程序锁定"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("网络锁定失败，请稍候再试536: 数据表正被锁定"));
    for (const auto& box : boxes) {
        // A lock box is OkOnly and carries the program's title, unlike the error box in the next
        // test, which has its own title and an exclamation mark.
        EXPECT_EQ(box.style, Dialogs::OkOnly);
        EXPECT_EQ(box.title, AppInfo::Title());
    }
}

// An error thrown inside a nested step goes up past the outer operation. Exactly one box is shown,
// the step is not tried again, and run returns false.
TEST_F(RecalcRulesTest, AnyOtherErrorIsShownAndStopsEveryCallingRecalculation) {
    const struct {
        DbError error;
        const char* text;
    } cases[] = {
        {DbError::ofValue(DbError::Overflow), "溢出 -  6"},
        {DbError(DbError::NoCurrentRow, "No current row"), "没有当前记录 -  3021"},
        {DbError(DbError::ErrorsInCommand, "no such table: GOSH"), "SQL语句有误 - -2147217900"},
    };
    for (const auto& c : cases) {
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        int innerSteps = 0, outerSteps = 0;
        // An operation that hands work to another one, as a document hands on its lines.
        auto inner = [&] {
            RecalcErrorRule::step([&] {
                ++innerSteps;
                throw c.error;
            });
            ++innerSteps; // never reached
        };
        const bool ran = RecalcErrorRule::run([&] {
            RecalcErrorRule::step([&] { ++outerSteps; });
            inner();
            ++outerSteps; // never reached
        });
        EXPECT_FALSE(ran);
        EXPECT_EQ(innerSteps, 1); // tried once, never again
        EXPECT_EQ(outerSteps, 1);
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].title, QStringLiteral("加载窗体错误"));
        EXPECT_EQ(boxes[0].style, Dialogs::OkOnly | Dialogs::Exclamation);
    }
}

TEST_F(RecalcRulesTest, CheckSwitchesAreReadAtEveryCall) {
    const struct {
        const char* stored; // nullptr: no such key
        int expected;       // 1 on, 0 off, -1 an error
    } cases[] = {
        {nullptr, 1}, {"1", 1}, {"0", 0}, {" 0 ", 0}, {"2", 1}, {"-1", 1}, {"0.0", 0}, {"abc", -1}, {"", -1}, {"1x", -1},
    };
    for (const QString& key : {CheckSwitch::StockLines, CheckSwitch::Payments}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored ? c.stored : "(missing)");
            if (c.stored) Settings::SaveSetting("check", key, c.stored);
            else Settings::DeleteSetting("check", key);
            // Stays at -1 when isOn throws.
            int got = -1;
            try {
                got = CheckSwitch::isOn(key) ? 1 : 0;
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), DbError::TypeMismatch);
            }
            EXPECT_EQ(got, c.expected);
        }
    }
    EXPECT_EQ(CheckSwitch::StockLines, QStringLiteral("CheckSet4"));
    EXPECT_EQ(CheckSwitch::Payments, QStringLiteral("CheckSet3"));
    // Under the error rule a text that is not a number stops the recalculation after its box.
    Settings::SaveSetting("check", "CheckSet3", "abc");
    DialogScript::expect(Dialogs::Ok);
    // Unlike a lock, the type mismatch is not retried: one box is shown and run returns false.
    EXPECT_FALSE(RecalcErrorRule::run([] { RecalcErrorRule::step([] { return CheckSwitch::isOn(CheckSwitch::Payments); }); }));
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{"类型不匹配 -  13"});
}

TEST_F(RecalcRulesTest, ProgressIsTheWholePercentOfTheRowsDone) {
    const struct {
        qint64 row, rows;
        const char* text;
    } cases[] = {
        {1, 3, "整理33%"},       {2, 3, "整理66%"},           {3, 3, "整理100%"},        {29, 100, "整理29%"},
        {57, 100, "整理57%"},    {32767, 32768, "整理99%"},   {40000, 40000, "整理100%"}, {1, 70000, "整理0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusText::progress("整理", c.row, c.rows), QString::fromUtf8(c.text));
}

TEST_F(RecalcRulesTest, WholeNumbersOfThirtyTwoBits) {
    EXPECT_EQ(RecalcValues::whole32(QVariant(qint64(2147483647))), 2147483647);
    EXPECT_EQ(RecalcValues::whole32(QVariant(-2147483648.0)), -2147483647 - 1);
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and −2.5 becomes −2.
    EXPECT_EQ(RecalcValues::whole32(QVariant(2.5)), 2); // halves to even
    EXPECT_EQ(RecalcValues::whole32(QVariant(3.5)), 4);
    EXPECT_EQ(RecalcValues::whole32(QVariant(-2.5)), -2);
    EXPECT_EQ(numberOf([] { RecalcValues::whole32(QVariant(qint64(2147483648))); }), DbError::Overflow);
    // 2147483647.5 rounds to the even 2147483648, which is beyond the 32-bit range, so the call
    // overflows.
    EXPECT_EQ(numberOf([] { RecalcValues::whole32(QVariant(2147483647.5)); }), DbError::Overflow);
    EXPECT_EQ(numberOf([] { RecalcValues::whole32(QVariant()); }), DbError::InvalidUseOfNull);
    EXPECT_EQ(numberOf([] { RecalcValues::whole32(QVariant(QString("abc"))); }), DbError::TypeMismatch);
    EXPECT_EQ(numberOf([] { RecalcValues::add32(2147483647, 1); }), DbError::Overflow);
    EXPECT_EQ(numberOf([] { RecalcValues::subtract32(-2147483647 - 1, 1); }), DbError::Overflow);
    // 2147483646 − (−1) = 2147483647 still fits.
    EXPECT_EQ(RecalcValues::subtract32(2147483646, -1), 2147483647);
    // Sums on the values as stored: whole stays whole, a fraction makes a real, empty stays empty.
    EXPECT_EQ(RecalcValues::plus(qint64(2), qint64(3)), QVariant(qint64(5)));
    EXPECT_EQ(RecalcValues::minus(qint64(2), 0.5), QVariant(1.5));
    EXPECT_EQ(RecalcValues::plus(qint64(2), QVariant()), QVariant());
    // The 64-bit sum does not wrap on overflow; it becomes a double instead.
    EXPECT_EQ(RecalcValues::plus(std::numeric_limits<qint64>::max(), qint64(1)).typeId(), QMetaType::Double);
}
} // namespace
