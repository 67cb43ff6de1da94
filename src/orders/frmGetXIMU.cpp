/*
 * Shows a product picker over the products of the enterprise in SelQiyeId, read page by page
 * through a PagedListPane, each row carrying a check box. Each row starts with quantity "0" and
 * discount "1". In-place editors take a quantity, price or discount, and the tick follows the
 * quantity. Each non-spontaneous showing ticks the products whose ids are listed in tag_. 确认 and
 * 取消 first commit any open edit, then record the answer in the hidden CheckOK and end with done();
 * the caller reads confirmed() and rows() afterwards.
 */
#include "orders/frmGetXIMU.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/PickerSearch.h"
#include "core/AppState.h"
#include "core/WindowEnterprise.h"
#include "core/net/RowFilter.h"
#include "editor/EditorToolbar.h"
#include "editor/InPlaceCellEditor.h"
#include "editor/PagedListPane.h"
#include "orders/OrderMath.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QShowEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
// The columns with their widths in twips; "个数" is handed to the caller, never shown.
const QList<QPair<QString, int>> Columns = {
    {QStringLiteral("书名"), 3600}, {QStringLiteral("类别"), 1400}, {QStringLiteral("数量"), 1000},
    {QStringLiteral("价格"), 1000}, {QStringLiteral("折扣"), 1000}, {QStringLiteral("折扣说明"), 2000},
    {QStringLiteral("个数"), 0},    {QStringLiteral("编号"), 1500}, {QStringLiteral("书号"), 1500}};

constexpr int PanelTwips = 600; // the bottom panel with the search and the buttons
} // namespace

// The data pages come from a WindowEnterprise built at this call; the second constructor lets a
// caller pass its own.
frmGetXIMU::frmGetXIMU(QWidget* owner)
    : frmGetXIMU(owner, WindowEnterprise().dataPages()) {}

frmGetXIMU::frmGetXIMU(QWidget* owner, const QString& dataPages)
    : PickerWindow(QStringLiteral("选择商品"), owner, WidthTwips, Border::Fixed) {
    setObjectName(QStringLiteral("frmGetXIMU"));
    // Placed as a dialog is, centred on its owner.

    Toolbar1 = new EditorToolbar({{QStringLiteral("Exit"), QStringLiteral("退出")}}, client());
    Toolbar1->setGeometry(0, 0, client()->width(), Toolbar1->sizeHint().height());
    connect(Toolbar1, &EditorToolbar::clicked, this, &frmGetXIMU::exitPicker);

    // The order of the fields must match the order of GetRowItem calls in addRow: id, name,
    // category, price, discount note, pieces per box, code, product number. The enterprise id is
    // read once here, so a later change of SelQiyeId does not change this picker's filter.
    const PagedList list{.table = QStringLiteral("XIMU"),
                         .fields = QStringLiteral("id,ximu,lebi,jigex,zhko,gesh,ximu_bh,ximu_no,"),
                         .filter = QStringLiteral("noth=true and qiye_id=") + RowFilter::Number(App::Selection.SelQiyeId),
                         .pageSize = App::Settings.ListPageSize,
                         .order = QStringLiteral("NOTH,ID"),
                         .layout = PagedList::Layout::FilterAfterTable};
    // dataPages is captured by value, so every page is asked of the same pages the picker was
    // built with.
    pages_ = new PagedListPane(
        list, [dataPages] { return dataPages; }, [this](GetHtml& html, KeyedListView* view) { addRow(html, view); }, this,
        {.name = QStringLiteral("Command2"), .widthTwips = 255, .heightTwips = 255, .shownFromStart = false,
         .floatingPointTip = true});
    // The picker tells in a box, as its search does.
    connect(pages_, &PagedListPane::readFailed, this, [](const QString& text) { Dialogs::MsgBox(text, Dialogs::OkOnly); });
    ListView1 = pages_->list();
    ListView1->setParent(client());
    const int top = Toolbar1->height();
    // The list fills the space between the toolbar and a bottom panel 600 twips high.
    const int panelTop = client()->height() - Twips::pixels(PanelTwips);
    ListView1->setGeometry(0, top, client()->width(), panelTop - top);
    ListView1->setRootIsDecorated(false);
    ListView1->setCheckBoxes(true);
    QStringList captions;
    for (const auto& column : Columns) captions << column.first;
    ListView1->setColumns(captions);
    ListView1->header()->setStretchLastSection(false);
    // A width of 0 hides the column ("个数"), while its text still travels with the row into rows().
    for (int i = 0; i < Columns.size(); ++i) {
        if (Columns[i].second == 0) ListView1->setColumnHidden(i, true);
        else ListView1->setColumnWidth(i, Twips::pixels(Columns[i].second));
    }
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &frmGetXIMU::sortBy);

    Text1 = new QLineEdit(client());
    Text1->setObjectName(QStringLiteral("Text1"));
    // 6915 − 600 = 6315 twips, so the search box stands at 6450 twips and the buttons at 6435.
    const int panelTopTwips = 6915 - PanelTwips;
    Text1->setGeometry(Twips::rect(120, panelTopTwips + 135, 3000, 345));
    command1 = addButton(QStringLiteral("command1"), QStringLiteral("搜索"), 3240, panelTopTwips + 120);
    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 7020, panelTopTwips + 120);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 8310, panelTopTwips + 120);
    // The hidden check box holds the answer of the last leave(), which confirmed() reports.
    CheckOK = new QCheckBox(client());
    CheckOK->setObjectName(QStringLiteral("CheckOK"));
    CheckOK->hide();
    connect(command1, &QPushButton::clicked, this, &frmGetXIMU::search);
    connect(commandC, &QPushButton::clicked, this, [this] { leave(true); });
    connect(commandT, &QPushButton::clicked, this, [this] { leave(false); });

    // The in-place editors: each stands 32 twips below its row's top.
    cellEditors = new InPlaceCellEditor(ListView1, client());
    const QString notNumber = QStringLiteral("必须是数值,请重新输入");
    // Quantity and price must be numbers; the discount must also be no more than 1, so 1.2 is
    // refused with its own message.
    cellEditors->addEditor(XimuPickRow::Quantity, QStringLiteral("TxtInputSL"), OrderMath::NumberCheck(notNumber),
                           {.topTwips = 32, .heightLessTwips = 20});
    cellEditors->addEditor(XimuPickRow::Price, QStringLiteral("TxtInputJG"), OrderMath::NumberCheck(notNumber),
                           {.topTwips = 32, .heightLessTwips = 16});
    cellEditors->addEditor(XimuPickRow::Discount, QStringLiteral("TxtInputZK"),
                           OrderMath::NumberAtMostCheck(1, QStringLiteral("必须是数值，并且不大于1，请重新输入")),
                           {.topTwips = 32, .heightTwips = 270});
    // Val of the written quantity decides the tick: "3" ticks the row, "0" clears it.
    connect(cellEditors, &InPlaceCellEditor::written, this, [this](QTreeWidgetItem* row, int column, bool) {
        // A product given a quantity is ticked, one given 0 is not.
        if (column == XimuPickRow::Quantity)
            ListView1->setChecked(row, OrderMath::Val(row->text(XimuPickRow::Quantity)) != 0);
    });

    // The first page is asked for only now, after the columns, editors and signals are in place
    // that addRow and the editors use.
    pages_->open();
}

bool frmGetXIMU::confirmed() const { return CheckOK->isChecked(); }

// Returns every row in the list's current order, ticked or not, with its key and all nine cell
// texts; the tick itself is not part of the result.
QList<XimuPickRow> frmGetXIMU::rows() const {
    QList<XimuPickRow> out;
    for (int i = 0; i < ListView1->count(); ++i) {
        const QTreeWidgetItem* row = ListView1->itemAt(i);
        XimuPickRow picked{KeyedItems::key(row), {}};
        for (int cell = 0; cell < XimuPickRow::CellCount; ++cell) picked.texts << row->text(cell);
        out << picked;
    }
    return out;
}

QToolButton* frmGetXIMU::moreButton() const { return pages_->nextButton(); }
int frmGetXIMU::pageCount() const { return pages_->pageCount(); }
int frmGetXIMU::currentPage() const { return pages_->currentPage(); }

// Quantity and discount come from no field: every product starts at "0" and "1".
void frmGetXIMU::addRow(GetHtml& html, KeyedListView* list) {
    const QString id = html.GetRowItem();
    QStringList texts(XimuPickRow::CellCount);
    texts[XimuPickRow::Name] = html.GetRowItem();
    texts[XimuPickRow::Category] = html.GetRowItem();
    texts[XimuPickRow::Quantity] = QStringLiteral("0");
    texts[XimuPickRow::Price] = html.GetRowItem();
    texts[XimuPickRow::Discount] = QStringLiteral("1");
    texts[XimuPickRow::DiscountNote] = html.GetRowItem();
    texts[XimuPickRow::PiecesPerBox] = html.GetRowItem();
    texts[XimuPickRow::Code] = html.GetRowItem();
    texts[XimuPickRow::ProductNo] = html.GetRowItem();
    // A key already listed raises and ends the page.
    QTreeWidgetItem* row = list->addItem(id + QStringLiteral(" ID"), texts);
    PickerPictures::setPicture(row, QStringLiteral("Ximu"));
    // The tag records the page number current when the row was added.
    KeyedItems::setTag(row, QString::number(pages_->currentPage()));
    last_ = row;
    // A sorted list keeps its order as pages come in: sorted again once the page is in.
    if (sorted_ && !resortPending_) {
        resortPending_ = true;
        QTimer::singleShot(0, this, [this] {
            resortPending_ = false;
            sortBy(-1);
        });
    }
}

void frmGetXIMU::markOrderProducts() {
    for (int i = 0; i < ListView1->count(); ++i) {
        QTreeWidgetItem* row = ListView1->itemAt(i);
        // The id is wrapped in commas, so 12 matches ",12," but not ",112,"; tag_ must therefore
        // begin and end with a comma for its first and last ids to match.
        const QString id = QLatin1Char(',') + QString::number(KeyedItems::keyId(row)) + QLatin1Char(',');
        if (tag_.contains(id)) ListView1->setChecked(row, true);
    }
}

void frmGetXIMU::showEvent(QShowEvent* event) {
    // Each showing ticks the order's products; the picker getting the focus back from its own
    // message boxes or from another program is no new showing, and a tick the user cleared
    // meanwhile stays cleared.
    if (!event->spontaneous()) markOrderProducts();
    PickerWindow::showEvent(event);
}

void frmGetXIMU::sortBy(int column) {
    // -1: the list sorted again as it is sorted.
    if (column >= 0) {
        // A second click on the same column reverses the direction; a new column starts ascending
        // and turns sorting on. Until a header is clicked, sorted_ stays false and neither clicks
        // on -1 nor incoming pages sort anything.
        if (column == sortColumn_) {
            descending_ = !descending_;
        } else {
            sortColumn_ = column;
            descending_ = false;
            sorted_ = true;
        }
    }
    if (!sorted_) return;
    ListView1->sortItems(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// last_ is handed to the search as the last row added.
void frmGetXIMU::search() { PickerSearch::run(ListView1, Text1->text(), last_); }

bool frmGetXIMU::leave(bool confirm) {
    // An edit still open is written first; a refused text keeps the picker.
    if (!cellEditors->commit()) return false;
    // The answer is set before done(), so confirmed() already holds it when the caller resumes.
    CheckOK->setChecked(confirm);
    done(confirm ? Accepted : Rejected);
    return true;
}

void frmGetXIMU::exitPicker() {
    // When the open edit is refused, the picker stays open and is not deleted.
    if (!leave(false)) return;
    // Unloaded: its rows are gone, the next load asks for them anew.
    deleteLater();
}
