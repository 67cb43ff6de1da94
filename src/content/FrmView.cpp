#include "content/FrmView.h"

#include "content/PageTable.h"
#include "core/AppState.h"
#include "core/net/GetHtml.h"
#include "platform/BusyPointer.h"

#include <exception>

FrmView::FrmView(QWidget* parent)
    : ViewWindow({.name = QStringLiteral("FrmView"),
                  .caption = QStringLiteral("即时信息"),
                  .viewTable = QStringLiteral("FUWU"),
                  .viewFields = QStringLiteral("id,fuwu,wazh,guji,wezh,zidu,"),
                  .viewFilter = QStringLiteral("noth=true"),
                  .columnTable = QStringLiteral("ZIDU")},
                 parent) {}

void FrmView::TakeView(const QTreeWidgetItem* view) {
    address_ = hiddenValue(view, 1);
    anchor_ = hiddenValue(view, 2);
    ordinal_ = ViewNumber(hiddenValue(view, 3));
    cellCount_ = ViewNumber(hiddenValue(view, 4));
}

void FrmView::LoadRows() {
    // A view whose ordinal or cell count is no 16-bit whole number shows no rows; its page is
    // not fetched.
    if (ordinal_ && cellCount_) LoadPageTable(address_, anchor_, *ordinal_, *cellCount_);
}

bool FrmView::LoadPageTable(const QString& address, const QString& anchor, qint16 ordinal, qint16 cellCount) {
    BusyPointer busy(this);
    try {
        GetHtml html;
        // The address as the view gives it, with nothing added. Only http and https are
        // fetched: any other scheme fails the transfer. Every "&lt;" and "&gt;" of the page
        // becomes "<" and ">" before the cut: an anchor written with them in the page is found,
        // and in a cell they count as tag brackets.
        ResponseText = html.GetUrl(App::Login.NetMode, address, GetHtml::Decoding::WholePage);
        const ReplyGrid grid = PageTable::Read(ResponseText.toString(), anchor, ordinal, cellCount);
        if (grid.rowBound() == 0) return false;
        for (int row = 1; row <= grid.rowBound(); ++row) {
            QStringList cells;
            for (int column = 1; column <= cellCount; ++column) cells.append(grid.at(column, row));
            addGridRow(QString(), cells);
        }
        return true;
    } catch (const std::exception&) {
        // A failed transfer or read ends the rows here, without a message.
        return false;
    }
}
