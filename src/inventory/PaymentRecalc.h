#pragma once
#include "platform/Recordset.h"

class GetData;
class Partner;

// The settlement recalculation: operations of the local data layer that bring the balance of a
// supplier, a customer or a person up to date after one changed payment row. No window calls
// them.
//
// Each takes `pRecordset`, a record set of the payment table whose current row is the changed
// row, and reads its partner column only: the row is never moved or changed. The totals are
// summed from the rows stored in the database (a change still pending in `pRecordset` does not
// count), so running an operation twice gives the same result.
//
// The setting "CheckSet3" of the section "check" is read at every call: 0 returns at once,
// changing nothing. Every error is handled under RecalcErrorRule; a partner without any stored
// payment (the total is absent) or without its own row is such an error, before anything is
// stored or shown.
class PaymentRecalc {
public:
    explicit PaymentRecalc(GetData& data);

    // A payment to a supplier (JHHS: gosh_id): the supplier's yish as the total paid and
    // wesh = qcys + ynsh - yish as currency; then "<gsmc>的欠款为：<wesh>" replaces the panel's
    // text, with "，多于上限<qksx>" when the balance lies strictly above the limit.
    void rsDBJHHS_WillChange(const Recordset& pRecordset);
    // A receipt from a customer (XSHS: kehu_id): the same for the customer (KEHU, khmc).
    void rsDBXSHS_WillChange(const Recordset& pRecordset);
    // A business record of a person (YWHS: yhxx_id): the person's jine and ynsh (YHXX) as the
    // totals of the person's records; no status text.
    void rsDBYWHS_WillChange(const Recordset& pRecordset);

private:
    void settlement(const Partner& partner, const Recordset& payment);

    GetData& data_;
};
