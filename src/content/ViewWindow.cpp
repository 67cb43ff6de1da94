#include "content/ViewWindow.h"

#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/net/CellValue.h"
#include "core/net/RowFilter.h"
#include "core/net/ServerRequest.h"
#include "platform/KeyedListView.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QLocale>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {
// The window's size and the list's width when it opens.
constexpr int WidthTwips = 9600;
constexpr int HeightTwips = 6915;
constexpr int ListTwips = 3000;
// A column's width as the column table gives it, in twips, is kept within this.
constexpr double WidestColumnTwips = 150000;

const QString ListCaption = QStringLiteral("名称");
} // namespace

ViewWindow::ViewWindow(const Description& description, QWidget* parent)
    : QWidget(parent), description_(description),
      serverBase_(App::Addressing.ActiveServerUrl + App::Addressing.LinkPath) {
    setObjectName(description.name);
    setWindowTitle(description.caption);

    ImageList1.insert(Picture, Pictures::themed("text-x-generic", QStyle::SP_FileIcon));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->header()->setStretchLastSection(false);
    connect(ListView1, &KeyedListView::itemClick, this, &ViewWindow::ListView1_ItemClick);

    ListView2 = new KeyedListView;
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->header()->setStretchLastSection(false);
    ListView2->setColumnCount(0);

    Splitter = new SplitterLayout(ListView1, ListView2);
    Splitter->setContentsMargins(Twips::pixels(5), 0, 0, 0);
    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);
    resize(sizeHint());
    Splitter->setSizes({Twips::pixels(ListTwips), Twips::pixels(WidthTwips - ListTwips)});

    // Loading: the list's columns, then the views.
    ListView1->clearItems();
    QStringList captions(hiddenColumns() + 1, ListCaption);
    ListView1->setColumns(captions);
    ListView1->setColumnWidth(0, Twips::pixels(ListTwips - 60));
    for (int column = 1; column < captions.size(); ++column) ListView1->setColumnWidth(column, 0);
    LoadViewList();
}

QSize ViewWindow::sizeHint() const { return Twips::size(WidthTwips, HeightTwips); }

int ViewWindow::hiddenColumns() const { return static_cast<int>(description_.viewFields.count(QLatin1Char(','))) - 2; }

QString ViewWindow::hiddenValue(const QTreeWidgetItem* view, int column) { return view->text(column); }

std::optional<qint16> ViewWindow::ViewNumber(const QString& text) {
    // Only blanks around the number are allowed: a tab or line break makes it no number.
    const QString number = CellValue::TrimBlanks(text);
    if (number.isEmpty() || number.front().isSpace() || number.back().isSpace()) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value) || value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<qint16>(value);
}

QTreeWidgetItem* ViewWindow::withPicture(QTreeWidgetItem* item) const {
    item->setIcon(0, ImageList1.value(Picture));
    item->setData(0, PictureRole, Picture);
    return item;
}

QTreeWidgetItem* ViewWindow::addGridRow(const QString& key, const QStringList& cells) {
    return withPicture(ListView2->addItem(key, cells));
}

bool ViewWindow::LoadViewList() {
    ListView1->clearItems();
    RequestParams params{{QStringLiteral("STABLE"), description_.viewTable},
                         {QStringLiteral("STRDATA"), description_.viewFields}};
    if (!description_.viewFilter.isEmpty()) params.append({QStringLiteral("STOTHER"), description_.viewFilter});
    const int hidden = hiddenColumns();
    return ServerRequest(this, RequestAddress(ServerBase(), QStringLiteral("select_fields.asp"), params),
                         [&](GetHtml& html) {
                             // The view is listed from its id and name; a view id listed
                             // before raises and ends the list.
                             const QString id = html.GetRowItem();
                             const QString name = CellValue::TrimBlanks(html.GetRowItem());
                             QTreeWidgetItem* item =
                                 withPicture(ListView1->addItem(id + QStringLiteral(" ID"), {name}));
                             // Its values follow, one hidden column each; a row short of cells
                             // ends the list with the view listed as far as it was read.
                             for (int column = 1; column <= hidden; ++column)
                                 item->setText(column, CellValue::TrimBlanks(html.GetRowItem()));
                         });
}

bool ViewWindow::LoadViewColumns(qint64 id) {
    const FieldsQuery query{description_.columnTable, QStringLiteral("bimi,chdu,"),
                            QStringLiteral("FUWU_ID=") + RowFilter::Number(id), {}};
    return query.run(this, ServerBase(), [this](GetHtml& html) {
        const QString caption = html.GetRowItem();
        // The width in twips is the number the text starts with: none, or below 0, gives a
        // column of no width.
        const double twips = std::clamp(CellValue::Val(html.GetRowItem()), 0.0, WidestColumnTwips);
        const int column = ListView2->columnCount();
        ListView2->setColumnCount(column + 1);
        ListView2->headerItem()->setText(column, caption);
        ListView2->setColumnWidth(column, Twips::pixels(static_cast<int>(std::lround(twips))));
    });
}

void ViewWindow::ListView1_ItemClick(QTreeWidgetItem* view) {
    if (!view) return;
    TakeView(view);
    ListView2->clearItems();
    ListView2->setColumnCount(0);
    LoadViewColumns(KeyedItems::keyId(view));
    LoadRows();
}
