/*
 * Recomputes the stock after one changed stock line and reports it in the status panel. Stock-in
 * and stock-out lines share itemLine(), driven by a Kind that names the line totals, the column to
 * set and the wording. itemLine() first updates the item row, then hands the item's total in the
 * warehouse of the line's document to storeWarehouse(). Transfer lines call storeWarehouse()
 * twice, once for the source warehouse and once for the destination. Every step runs under
 * RecalcErrorRule inside one run(), and the public bool operations return its result.
 */
#include "inventory/StockLineRecalc.h"

#include "core/localdb/GetData.h"
#include "inventory/CheckSwitch.h"
#include "inventory/RecalcErrorRule.h"
#include "inventory/RecalcValues.h"
#include "inventory/StatusText.h"
#include "inventory/StockTotals.h"

namespace {
using Rule = RecalcErrorRule;

const QString kJcs = QStringLiteral("jcs");
const QString kItem = QStringLiteral("ximu_id");
const QString kKufa = QStringLiteral("kufa_id");
const QString kWithColon = QStringLiteral("的库存为：");
const QString kWithoutColon = QStringLiteral("的库存为");

// The text of a row's closing stock against its limits, after `lead`.
QString stockText(const QString& lead, const Recordset& row) {
    // The closing stock jcs and the limits bjsx (upper) and bjxx (lower) are all read from the
    // same row.
    return StatusText::withLimits(lead, row.value(kJcs), row.value(QStringLiteral("bjsx")), row.value(QStringLiteral("bjxx")));
}

QString nameOf(const Recordset& row, const QString& column) { return StatusText::number(row.value(column)); }

bool switchedOn() {
    return Rule::step([] { return CheckSwitch::isOn(CheckSwitch::StockLines); });
}
} // namespace

// A line of stock-in or stock-out: its lines, the total it sets and the wording of its texts.
struct StockLineRecalc::Kind {
    StockTotals lines;
    QString column;  // rks, cks
    QString wording; // "的库存为：", "的库存为"
};

StockLineRecalc::StockLineRecalc(GetData& data) : data_(data) {}

void StockLineRecalc::rsDBRUKU_WillChange(const Recordset& pRecordset) { stockIn(pRecordset); }
void StockLineRecalc::rsDBCHKU_WillChange(const Recordset& pRecordset) { stockOut(pRecordset); }
void StockLineRecalc::rsDBZHKU_WillChange(const Recordset& pRecordset) { transfer(pRecordset); }

bool StockLineRecalc::stockIn(const Recordset& line) {
    // Built on the first call and then kept; the wording with the colon belongs to stock-in.
    static const Kind kind{StockTotals::stockIn(), QStringLiteral("rks"), kWithColon};
    return itemLine(kind, line);
}

bool StockLineRecalc::stockOut(const Recordset& line) {
    static const Kind kind{StockTotals::stockOut(), QStringLiteral("cks"), kWithoutColon};
    return itemLine(kind, line);
}

bool StockLineRecalc::itemLine(const Kind& kind, const Recordset& line) {
    return Rule::run([&] {
        if (!switchedOn()) return;
        // The item: its total over all its lines, 0 when it has none.
        const QVariant item = Rule::step([&] { return line.value(kItem); });
        const Recordset itemTotal = Rule::step([&] { return kind.lines.ofItem(data_, item); });
        // An item with no line of this kind gets 0 here, so its rks or cks is set to 0 rather than
        // left as it was.
        const QVariant total = Rule::step([&] { return RecalcValues::totalOrZero(itemTotal, StockTotals::Total); });
        Recordset itemRow = Rule::step([&] { return data_.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE id = ?"), {item}); });
        // Fails when the item has no row, before anything is stored or shown.
        const QVariant closing = Rule::step([&] {
            // The new total goes into the row first, and itemClosing() is handed that row, so it
            // sees the new total.
            itemRow.setValue(kind.column, total);
            return StockTotals::itemClosing(itemRow);
        });
        Rule::step([&] {
            // jcs is set before the text, so stockText() shows the new closing stock rather than
            // the stored one.
            itemRow.setValue(kJcs, closing);
            StatusText::replace(stockText(nameOf(itemRow, QStringLiteral("XIMU")) + kind.wording, itemRow));
        });
        // Both values are set again inside the save step, so a save retried after a lock still
        // writes them.
        Rule::save(itemRow, {{kind.column, total}, {kJcs, closing}});

        // The warehouse of the line's own document.
        const QVariant document = Rule::step([&] { return line.value(kind.lines.link()); });
        const Recordset here = Rule::step([&] { return kind.lines.inWarehouseOf(data_, kKufa, item, document); });
        const std::optional<Recordset> stock = storeWarehouse(here, kind.column, item);
        // Without a warehouse part the operation still ends normally, and run() reports true.
        if (!stock) return;
        Rule::step([&] { StatusText::append(stockText(QStringLiteral("，在") + nameOf(*stock, QStringLiteral("kufa")) + kind.wording, *stock)); });
    });
}

bool StockLineRecalc::transfer(const Recordset& line) {
    return Rule::run([&] {
        if (!switchedOn()) return;
        // Built on every call, unlike the static Kinds of the item lines.
        const StockTotals lines = StockTotals::transfers();
        const QVariant item = Rule::step([&] { return line.value(kItem); });
        const QVariant document = Rule::step([&] { return line.value(lines.link()); });
        // The source warehouse.
        const Recordset out = Rule::step([&] { return lines.inWarehouseOf(data_, QStringLiteral("kufa_a_id"), item, document); });
        // When the source part is skipped, the panel keeps its earlier text and the destination
        // text below is appended to it.
        if (const std::optional<Recordset> source = storeWarehouse(out, QStringLiteral("zcs"), item))
            Rule::step([&] {
                StatusText::replace(stockText(nameOf(*source, QStringLiteral("XIMU")) + QStringLiteral("在") +
                                                  nameOf(*source, QStringLiteral("kufa")) + kWithoutColon,
                                              *source));
            });
        // The destination warehouse.
        const Recordset in = Rule::step([&] { return lines.inWarehouseOf(data_, QStringLiteral("kufa_b_id"), item, document); });
        const std::optional<Recordset> destination = storeWarehouse(in, QStringLiteral("zrs"), item);
        // With nothing saved for the destination, the operation ends and the source's text stays
        // as it is.
        if (!destination) return;
        Rule::step([&] {
            StatusText::append(stockText(QStringLiteral("，在") + nameOf(*destination, QStringLiteral("kufa")) + kWithColon,
                                         *destination));
        });
    });
}

std::optional<Recordset> StockLineRecalc::storeWarehouse(const Recordset& totals, const QString& column,
                                                        const QVariant& item) {
    // No line of the item there: the stock row stays as it is.
    if (Rule::step([&] { return totals.Eof(); })) return std::nullopt;
    const QVariant warehouse = Rule::step([&] { return totals.value(QStringLiteral("warehouse")); });
    const QVariant total = Rule::step([&] { return totals.value(StockTotals::Total); });
    Recordset stock = Rule::step([&] { return StockTotals::stockRow(data_, warehouse, item); });
    // A stock row missing for this warehouse and item is not created here; the total is simply not
    // stored.
    if (Rule::step([&] { return stock.Eof(); })) return std::nullopt;
    const QVariant closing = Rule::step([&] {
        // As with the item row, the total is set before warehouseClosing() is handed the row.
        stock.setValue(column, total);
        return StockTotals::warehouseClosing(stock);
    });
    Rule::save(stock, {{column, total}, {kJcs, closing}});
    // The saved row is returned, so the caller's text reads its jcs, its limits and its names from
    // it.
    return stock;
}
