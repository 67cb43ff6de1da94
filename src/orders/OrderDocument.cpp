/*
 * Fetches each company's eight particulars from the service's QYXX table, and builds the shaped
 * command that binds them into the order's local header query, with its lines as a child.
 * LoadCompany fills one CompanyBlock per company; command takes both blocks, so both loads come
 * before it.
 */
#include "orders/OrderDocument.h"

#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"

const QString OrderDocument::Fields = QStringLiteral("qiye,dizh,yobi,dihu,lixi,khyh,yhzh,shha,");

namespace {
constexpr int BlockSize = 8;
const char* const SupplierColumns[BlockSize] = {"GSMC", "GSDZ", "GSYB", "GSDH", "GSLX", "GSKH", "GSZH", "GSSH"};
const char* const CustomerColumns[BlockSize] = {"KHMC", "KHDZ", "KHYB", "KHDH", "KHLX", "KHKH", "KHZH", "KHSH"};
} // namespace

bool OrderDocument::LoadCompany(QObject* window, const QString& base, qint64 qiyeId, CompanyBlock& block,
                                QString* failure) {
    const FieldsQuery query{QStringLiteral("QYXX"), Fields, QStringLiteral("id=") + RowFilter::Number(qiyeId), QString()};
    // Rows read into a copy first: a request that fails half way keeps the block as it was.
    CompanyBlock read = block;
    const bool ok = query.run(window, base, [&read](GetHtml& html) {
        // Each call of the callback starts the block anew, so it ends with exactly eight cells
        // from one row.
        read = CompanyBlock();
        for (int i = 0; i < BlockSize; ++i) {
            const QString cell = html.GetRowItem();
            read << (cell.isEmpty() ? QStringLiteral(" ") : cell);
        }
    }, TableRule::Optional, failure);
    // The block changes only on success; on failure the copy is dropped.
    if (ok) block = read;
    return ok;
}

ShapeCommand OrderDocument::command(qint64 orderId, const QString& database, const CompanyBlock& supplier,
                                    const CompanyBlock& customer) {
    QString columns;
    QVariantList values;
    // Each cell becomes ", ? AS NAME" with its value bound; a block never read yields empty
    // strings through QStringList::value.
    const auto add = [&columns, &values](const char* const names[], const CompanyBlock& block) {
        for (int i = 0; i < BlockSize; ++i) {
            columns += QStringLiteral(", ? AS ") + QString::fromLatin1(names[i]);
            values << block.value(i);
        }
    };
    add(SupplierColumns, supplier);
    add(CustomerColumns, customer);
    // The sixteen company values come first, matching their placeholders in the select list, then
    // R_ID and R_DB: eighteen parameters in all.
    values << orderId << database;

    ShapeCommand lines;
    lines.name = QStringLiteral("Cmd_goku");
    lines.sql = QStringLiteral("SELECT * FROM goku WHERE R_ID = ? AND R_DB = ? ORDER BY id");
    lines.params = {orderId, database};
    lines.relate = {{QStringLiteral("ID"), QStringLiteral("GOHU_ID")}};

    ShapeCommand header;
    header.name = QStringLiteral("Cmd_Gohu");
    header.sql = QStringLiteral("SELECT gohu.*") + columns + QStringLiteral(" FROM gohu WHERE R_ID = ? AND R_DB = ?");
    header.params = values;
    // The lines become the header's child, related by header ID to line GOHU_ID.
    header.children.push_back(lines);
    return header;
}
