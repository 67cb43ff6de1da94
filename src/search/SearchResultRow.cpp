/*
 * Defines the columns of the search result list and turns each reply row into one list item. The
 * cells are read from GetHtml in exactly the order FieldList names them.
 */
#include "search/SearchResultRow.h"

#include "catalogue/PickerPictures.h"
#include "core/net/GetHtml.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

const QString SearchResultRow::FieldList = QStringLiteral("id,ximu_no,ximu,jigex,zhko,qiye,chye,qiye_id,chye_id,");

const QStringList SearchResultRow::Headers = {QStringLiteral("编号"), QStringLiteral("书名称"), QStringLiteral("价格"),
                                              QStringLiteral("折扣"), QStringLiteral("企业"),   QStringLiteral("其他"),
                                              QString(),              QString()};
// The two id cells have width 0, so they stay hidden while their values remain in the row.
const QList<int> SearchResultRow::WidthsTwips = {2000, 2500, 1000, 1500, 2500, 2500, 0, 0};

void SearchResultRow::addColumns(KeyedListView* list) {
    list->setColumns(Headers);
    for (int column = 0; column < CellCount; ++column)
        list->setColumnWidth(column, Twips::pixels(WidthsTwips[column]));
}

QTreeWidgetItem* SearchResultRow::add(GetHtml& html, KeyedListView* list, int page) {
    const QString id = html.GetRowItem();
    QStringList cells;
    // The id is read first, then CellCount cells in Cell order. The GetRowItem calls must match
    // FieldList's order.
    for (int cell = 0; cell < CellCount; ++cell) cells << html.GetRowItem();
    QTreeWidgetItem* item = list->addItem(id + QStringLiteral(" ID"), cells);
    // The tag holds the page as text; page 3, for example, gives "3".
    KeyedItems::setTag(item, QString::number(page));
    PickerPictures::setPicture(item, QStringLiteral("Ximu"));
    return item;
}
