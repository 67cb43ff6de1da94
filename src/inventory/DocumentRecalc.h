#pragma once
#include "platform/Recordset.h"

class GetData;
class Partner;
class StockLineRecalc;

// The per-document recalculation: operations of the local data layer that bring the figures
// depending on one document, or on one stock line, in line with the database. No window calls
// them.
//
// Each takes `pRecordset`, a record set whose current row is the document or line concerned,
// and reads columns of that row only: it is never moved or changed. All totals are read from the
// rows stored in the database, so a change still pending in `pRecordset` does not count. The
// rows changed are saved one at a time: the partner's row before any line is handed on, each
// line handled completely before the next.
class DocumentRecalc {
public:
    explicit DocumentRecalc(GetData& data);

    // A purchase document (JIHU: id, gosh_id): the supplier's jine and ynsh as the totals over
    // all its documents and wesh = qcys + ynsh - yish as currency (a missing supplier row is
    // left alone); then every RUKU line of the document, from the first, to the stock-in
    // operation on the lines' record set positioned on it. When that operation stops under
    // the error rule no further line is handed on. Errors under RecalcErrorRule.
    void rsDBJIHU_WillChange(const Recordset& pRecordset);
    // A sales document (XISH: id, kehu_id): the same for the customer and the CHKU lines.
    void rsDBXISH_WillChange(const Recordset& pRecordset);
    // A transfer document (ZHHU: id): every ZHKU line to the transfer operation. An error of its
    // own steps reaches the caller (DbError); a line operation that stops ends it as well.
    void rsDBZHHU_WillChange(const Recordset& pRecordset);
    // Any row with an item column XIMU_ID: the item's jige as the average purchase price of its
    // stock-in lines weighted by quantity, sum(shli x jige) / sum(shli) in real arithmetic, 0
    // when it has no line or the quantities add up to 0 (their exact decimal sum: 0.1, 0.2 and
    // -0.3 add up to 0); then "<XIMU>的成本为：<jige>" in StatusPanel. Errors under
    // RecalcErrorRule.
    void rsDBCHBE_WillChange(const Recordset& pRecordset);

private:
    // Whether the quantities of the item's stock-in lines add up to exactly zero as decimals.
    bool quantitiesAddUpToZero(const QVariant& item);
    void partnerDocument(const Partner& partner, bool (StockLineRecalc::*line)(const Recordset&),
                         const Recordset& document);

    GetData& data_;
};
