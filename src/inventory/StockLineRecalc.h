#pragma once
#include "platform/Recordset.h"

#include <optional>

class GetData;
class StockTotals;

// The stock-line recalculation: operations of the local data layer that bring the stock
// depending on one changed line of a stock document up to date and report it, against its
// limits, in StatusPanel. The per-document recalculation hands every line of a document to
// them; no window calls them.
//
// Each takes `pRecordset`, a record set of the line table whose current row is the line, and
// reads its item and document columns only: the row is never moved or changed. Every total is
// summed afresh from the lines stored in the database (a change still pending in `pRecordset`
// does not count), so running an operation twice gives the same result. The item row (XIMU) is
// opened through GetXIMU, the stock row of a warehouse (KUCU, found by warehouse and item, never
// created) through GetKUFA, the sums through the accessor of the line table.
//
// The setting "CheckSet4" of the section "check" is read at every call: 0 returns at once,
// changing nothing, not even the status text. Every error is handled under RecalcErrorRule.
//
// Status texts: the stock follows "的库存为：" for stock-in lines and transfer destinations,
// "的库存为" (no colon) for stock-out lines and transfer sources; a stock strictly above its
// upper limit adds "，多于上限" and the limit, else one strictly below its lower limit
// "，少于下限" and the limit.
class StockLineRecalc {
public:
    explicit StockLineRecalc(GetData& data);

    // A stock-in line (RUKU of a purchase document JIHU): the item's rks and jcs, the text
    // "<XIMU>的库存为：<jcs>" replacing the panel's; then rks and jcs of the item's stock row in
    // the document's warehouse, the text "，在<kufa>的库存为：<jcs>" appended. The warehouse part
    // is skipped without a word when the item has no line there (the document is missing) or
    // the pair has no stock row.
    void rsDBRUKU_WillChange(const Recordset& pRecordset);
    // A stock-out line (CHKU of a sales document XISH): the same with cks.
    void rsDBCHKU_WillChange(const Recordset& pRecordset);
    // A transfer line (ZHKU of a transfer ZHHU), with no item part: zcs and jcs of the source
    // warehouse's stock row, "<XIMU>在<kufa>的库存为<jcs>" replacing the panel's text, then zrs
    // and jcs of the destination's, "，在<kufa>的库存为：<jcs>" appended. A missing source part
    // leads on to the destination part; a missing destination part ends the operation.
    void rsDBZHKU_WillChange(const Recordset& pRecordset);

    // The same operations for a caller that hands on line after line: false when the
    // recalculation stopped under the error rule, and the caller then stops as well.
    bool stockIn(const Recordset& line);
    bool stockOut(const Recordset& line);
    bool transfer(const Recordset& line);

private:
    struct Kind;
    bool itemLine(const Kind& kind, const Recordset& line);
    // Sets `column` of the item's stock row in the warehouse of `totals` to the total there and
    // recomputes its closing stock; returns the saved row, or nothing when the item has no line
    // there or the pair has no stock row.
    std::optional<Recordset> storeWarehouse(const Recordset& totals, const QString& column, const QVariant& item);

    GetData& data_;
};
