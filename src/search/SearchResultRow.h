#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class GetHtml;
class KeyedListView;
class QTreeWidgetItem;

// One product of the search's result list: key id + " ID", text the product number, then name,
// price, discount, enterprise, brand, and two hidden cells with the enterprise's and the brand's
// ids; the tag is the page the row arrived with; the picture "Ximu".
struct SearchResultRow {
    enum Cell { Number, Name, Price, Discount, Enterprise, Brand, EnterpriseId, BrandId, CellCount };

    // The reply's columns, in this order: id, then the row's cells.
    static const QString FieldList;

    // The column headers and widths in twips, in cell order.
    static const QStringList Headers;
    static const QList<int> WidthsTwips;

    // Adds the list's columns.
    static void addColumns(KeyedListView* list);
    // Reads one reply row into the list, tagged with `page`. Raises DuplicateKeyError for a
    // product listed already.
    static QTreeWidgetItem* add(GetHtml& html, KeyedListView* list, int page);
};
