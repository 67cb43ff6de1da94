/*
 * Keeps the balance of a supplier, a customer or a person in step with its payment rows. Both
 * partner payments share settlement(). It reads the partner id from the changed row, sums that
 * partner's stored payments, recomputes the balance on the partner's own row, saves it and then
 * reports it. The person's records take a shorter path: two sums and no text. Each read, query,
 * computation and save is one step of RecalcErrorRule, and all of them run inside one run().
 */
#include "inventory/PaymentRecalc.h"

#include "core/localdb/GetData.h"
#include "inventory/CheckSwitch.h"
#include "inventory/Partner.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"

namespace {
using Rule = RecalcErrorRule;

const QString kJine = QStringLiteral("jine");
const QString kYnsh = QStringLiteral("ynsh");
const QString kYish = QStringLiteral("yish");
const QString kWesh = QStringLiteral("wesh");

bool switchedOn() {
    // Reading the switch is itself a step, so a lock met while reading it is retried like any
    // other.
    return Rule::step([] { return CheckSwitch::isOn(CheckSwitch::Payments); });
}
} // namespace

PaymentRecalc::PaymentRecalc(GetData& data) : data_(data) {}

void PaymentRecalc::rsDBJHHS_WillChange(const Recordset& pRecordset) { settlement(Partner::suppliers(), pRecordset); }
void PaymentRecalc::rsDBXSHS_WillChange(const Recordset& pRecordset) { settlement(Partner::customers(), pRecordset); }

void PaymentRecalc::settlement(const Partner& p, const Recordset& payment) {
    Rule::run([&] {
        if (!switchedOn()) return;
        const QVariant partner = Rule::step([&] { return payment.value(p.key); });
        const Recordset totals =
            Rule::step([&] { return p.totals(data_, p.settlements, p.settlementTable, {kYnsh, kYish}, partner); });
        const QVariant yish = Rule::step([&] { return totals.value(kYish); }); // fails when absent
        Recordset row = Rule::step([&] { return p.row(data_, partner); });
        const QVariant wesh = Rule::step([&] {
            row.setValue(kYish, yish); // fails when the partner has no row
            // With qcys 100, ynsh 250 and yish 80, the balance is 100 + 250 - 80 = 270.
            return RecalcValues::currency({row.value(QStringLiteral("qcys")), row.value(kYnsh)}, {yish});
        });
        // The save comes before the text, so a save that stops the operation shows no balance.
        Rule::save(row, {{kYish, yish}, {kWesh, wesh}});
        Rule::step([&] {
            // No lower limit is passed, so only a balance above qksx adds a limit text.
            StatusText::replace(StatusText::withLimits(StatusText::number(row.value(p.name)) + QStringLiteral("的欠款为："),
                                                       wesh, row.value(QStringLiteral("qksx"))));
        });
    });
}

void PaymentRecalc::rsDBYWHS_WillChange(const Recordset& pRecordset) {
    Rule::run([&] {
        if (!switchedOn()) return;
        const QVariant person = Rule::step([&] { return pRecordset.value(QStringLiteral("yhxx_id")); });
        // The totals are grouped by the person column yhxx_id, which is no Partner key, so
        // totalsBy is called directly.
        const Recordset totals = Rule::step([&] {
            return Partner::totalsBy(data_, &GetData::GetYWHS, QStringLiteral("YWHS"), QStringLiteral("yhxx_id"),
                                     {kJine, kYnsh}, person);
        });
        const QVariant jine = Rule::step([&] { return totals.value(kJine); }); // fails when absent
        const QVariant ynsh = Rule::step([&] { return totals.value(kYnsh); });
        Recordset row = Rule::step([&] { return data_.GetYHXX(QStringLiteral("SELECT * FROM YHXX WHERE id = ?"), {person}); });
        Rule::save(row, {{kJine, jine}, {kYnsh, ynsh}}); // fails when the person has no row
    });
}
