#include "inventory/DocumentRecalc.h"

#include "core/Currency.h"
#include "core/localdb/GetData.h"
#include "inventory/Partner.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"
#include "inventory/StockLineRecalc.h"
#include "inventory/StockTotals.h"
#include "platform/DbError.h"

namespace {
using Rule = RecalcErrorRule;

const QString kId = QStringLiteral("id");
const QString kJine = QStringLiteral("jine");
const QString kYnsh = QStringLiteral("ynsh");
const QString kJige = QStringLiteral("jige");
} // namespace

DocumentRecalc::DocumentRecalc(GetData& data) : data_(data) {}

void DocumentRecalc::rsDBJIHU_WillChange(const Recordset& pRecordset) {
    partnerDocument(Partner::suppliers(), &StockLineRecalc::stockIn, pRecordset);
}

void DocumentRecalc::rsDBXISH_WillChange(const Recordset& pRecordset) {
    partnerDocument(Partner::customers(), &StockLineRecalc::stockOut, pRecordset);
}

void DocumentRecalc::partnerDocument(const Partner& p, bool (StockLineRecalc::*line)(const Recordset&),
                                     const Recordset& document) {
    Rule::run([&] {
        const QVariant id = Rule::step([&] { return document.value(kId); });
        const QVariant partner = Rule::step([&] {
            const QVariant key = document.value(p.key);
            // An id enters the totals' query as a number: a document without a partner has none.
            if (key.isNull()) throw DbError::ofValue(DbError::InvalidUseOfNull);
            return key;
        });
        const Recordset totals = Rule::step([&] { return p.totals(data_, p.documents, p.documentTable, {kJine, kYnsh}, partner); });
        Recordset row = Rule::step([&] { return p.row(data_, partner); });
        if (!Rule::step([&] { return row.Eof(); })) {
            // Fails when no stored document carries the partner (the totals are absent).
            const QVariant jine = Rule::step([&] { return totals.value(kJine); });
            const QVariant ynsh = Rule::step([&] { return totals.value(kYnsh); });
            const QVariant wesh = Rule::step(
                [&] { return RecalcValues::currency({row.value(QStringLiteral("qcys")), ynsh}, {row.value(QStringLiteral("yish"))}); });
            Rule::save(row, {{kJine, jine}, {kYnsh, ynsh}, {QStringLiteral("wesh"), wesh}});
        }
        Recordset lines = Rule::step([&] { return p.lines.ofDocument(data_, id); });
        StockLineRecalc stock(data_);
        for (Rule::step([&] { lines.MoveFirst(); }); !Rule::step([&] { return lines.Eof(); });
             Rule::step([&] { lines.MoveNext(); })) {
            if (!(stock.*line)(lines)) return;
        }
    });
}

void DocumentRecalc::rsDBZHHU_WillChange(const Recordset& pRecordset) {
    Recordset lines = StockTotals::transfers().ofDocument(data_, pRecordset.value(kId));
    StockLineRecalc stock(data_);
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext())
        if (!stock.transfer(lines)) return;
}

bool DocumentRecalc::quantitiesAddUpToZero(const QVariant& item) {
    // The quantities as total() reads them: a text as its leading number, 0 when it has none.
    Recordset lines = StockTotals::stockIn().quantitiesOfItem(data_, item);
    QVariantList quantities;
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext())
        if (const QVariant q = lines.value(QStringLiteral("shli")); !q.isNull()) quantities << q; // as total() skips them
    try {
        // A quantity with digits beyond the exact sum's places (1e-30) leaves the question to
        // the binary sum, which the query tested.
        return Currency::sumIsZero(quantities).value_or(false);
    } catch (const Currency::Error&) {
        // Beyond the exact sum's range (a quantity of 10^17 pieces): such a sum is not zero
        // unless its binary sum, which the query tested, is.
        return false;
    }
}

void DocumentRecalc::rsDBCHBE_WillChange(const Recordset& pRecordset) {
    Rule::run([&] {
        const QVariant item = Rule::step([&] { return pRecordset.value(QStringLiteral("XIMU_ID")); });
        // The weighted average in real arithmetic (total() is always a real number); quantities
        // that add up to 0 give 0, never an empty cost.
        const Recordset average = Rule::step([&] {
            return data_.GetRUKU(QStringLiteral("SELECT ximu_id, CASE WHEN total(shli) = 0 THEN 0 "
                                                "ELSE total(shli * jige) / total(shli) END AS jige "
                                                "FROM RUKU WHERE ximu_id = ? GROUP BY ximu_id"),
                                 {item});
        });
        QVariant cost = Rule::step([&] { return RecalcValues::totalOrZero(average, kJige); });
        // The divisor is zero when the quantities add up to zero as the decimals they are, which
        // their binary sum need not show: 0.1 + 0.2 - 0.3 adds up to 5.55e-17 there, and the
        // quotient would be a cost of some 10^16.
        if (!average.Eof() && Rule::step([&] { return quantitiesAddUpToZero(item); })) cost = QVariant(qint64(0));
        Recordset row = Rule::step([&] { return data_.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE id = ?"), {item}); });
        Rule::step([&] { row.setValue(kJige, cost); }); // fails when the item has no row
        Rule::step([&] {
            StatusText::replace(StatusText::number(row.value(QStringLiteral("XIMU"))) + QStringLiteral("的成本为：") +
                                StatusText::number(cost));
        });
        Rule::save(row, {{kJige, cost}});
    });
}
