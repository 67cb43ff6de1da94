/*
 * Reads each three-cell reply row into a TemplateRow and appends it to the caller's list.
 */
#include "core/net/TemplateRow.h"

#include "core/net/CellValue.h"
#include "core/net/ServerRequest.h"

bool TemplateRow::Request(QObject* window, const QString& address, QList<TemplateRow>& rows) {
    return ServerRequest(window, address, [&](GetHtml& html) {
        TemplateRow row;
        // Each GetRowItem call takes the next cell, so these three calls must stay in this order.
        row.key = CellValue::TrimBlanks(html.GetRowItem());
        row.caption = CellValue::TrimBlanks(html.GetRowItem());
        row.address = CellValue::TrimBlanks(html.GetRowItem());
        rows.append(row);
    });
}
