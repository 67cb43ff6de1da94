#include "content/FrmView2.h"

#include "core/net/CellValue.h"
#include "core/net/ServerRequest.h"

#include <QTreeWidgetItem>

FrmView2::FrmView2(QWidget* parent)
    : ViewWindow({.name = QStringLiteral("FrmView2"),
                  .caption = QStringLiteral("固定信息"),
                  .viewTable = QStringLiteral("FUWU2"),
                  .viewFields = QStringLiteral("id,fuwu,wezh,zidu,biao,"),
                  .viewFilter = {},
                  .columnTable = QStringLiteral("ZIDU2")},
                 parent) {}

void FrmView2::TakeView(const QTreeWidgetItem* view) {
    // Hidden column 1 (wezh) is not read by this window.
    cellCount_ = ViewNumber(hiddenValue(view, 2));
    table_ = hiddenValue(view, 3);
}

void FrmView2::LoadRows() {
    // A view whose cell count is no 16-bit whole number shows no rows; nothing is asked.
    if (cellCount_) LoadViewRows();
}

bool FrmView2::LoadViewRows() {
    const int cellCount = cellCount_.value_or(0);
    const RequestParams params{{QStringLiteral("STABLE"), table_}, {QStringLiteral("STRUCTN"), cellCount}};
    return ServerRequest(this, RequestAddress(ServerBase(), QStringLiteral("select.asp"), params), [&](GetHtml& html) {
        const QString key = html.GetRowItem() + QStringLiteral(" ID");
        const QString text = CellValue::TrimBlanks(html.GetRowItem());
        // The row enters the grid with its key and text; a key the grid already holds raises
        // and ends the rows.
        QTreeWidgetItem* item = addGridRow(key, {text});
        // Its further values follow as sub-items; a row short of cells ends the rows with this
        // one shown as far as it was read.
        for (int cell = 3; cell <= cellCount; ++cell) item->setText(cell - 2, CellValue::TrimBlanks(html.GetRowItem()));
    });
}
