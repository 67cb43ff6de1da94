#include "content/PageTable.h"

#include "core/net/GetHtml.h"

ReplyGrid PageTable::Read(const QString& page, const QString& anchor, int ordinal, int cellCount) {
    GetHtml html;
    ResponseText = html.ParseResponse2(page, anchor, ordinal);
    // A row of no cells shows nothing: no row is read.
    if (cellCount < 1) return ReplyGrid(0);
    return html.GetARRAY(cellCount);
}
