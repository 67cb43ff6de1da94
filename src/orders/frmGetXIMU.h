#pragma once
#include "catalogue/PickerWindow.h"
#include "orders/XimuPickRow.h"

#include <QList>

class EditorToolbar;
class GetHtml;
class InPlaceCellEditor;
class KeyedListView;
class PagedListPane;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;

// "选择商品": the buyer picks products of one supplier (SelQiyeId, read while it loads) for a
// purchase order. Loading asks for the number of pages of the supplier's published products and
// for page 1; the more button (Command2, shown only when there is more than one page) appends the
// next page, its tip telling how much of the list is in, and hides at the click after the last.
// Each row keeps the page it came from as its tag.
//
// The caller loads the picker, sets its tag to "," followed by each product id of the order and a
// "," (GetLineProductIds), announces the wait and shows it modally; at every showing the rows
// whose id the tag holds between two commas are ticked (ticks are only added; getting the focus
// back while shown, from its own message boxes or another program, ticks nothing). The user types
// quantity, unit price and discount factor into a row's cells through the in-place editors; a
// quantity of 0 clears the row's tick, any other ticks it. 确认 sets CheckOK and hides the
// picker, 取消 clears it and hides it, and 退出 clears it and unloads the picker. The caller then
// reads CheckOK and the rows. A picker kept loaded (hidden) keeps its rows, their typed values,
// their ticks and its paging for the next showing.
//
// A header click sorts the rows by that column's texts (a second click on the same header turns
// the order round); the first column is the sort column at loading, unsorted.
//
// Every page comes from the data pages it was made with: those of the order editor that opens
// it, where the order it picks for was read and is saved, so the products it lists (and the ids
// the order keeps of them) are products of that server, also after the active server changed.
class frmGetXIMU : public PickerWindow {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 9600;

    // On the data pages of the server active now, or on `dataPages` (an order editor's).
    explicit frmGetXIMU(QWidget* owner = nullptr);
    frmGetXIMU(QWidget* owner, const QString& dataPages);

    EditorToolbar* Toolbar1;
    KeyedListView* ListView1;
    QLineEdit* Text1;
    QPushButton* command1;
    QPushButton* commandC;
    QPushButton* commandT;
    QCheckBox* CheckOK;
    InPlaceCellEditor* cellEditors;

    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // The result: CheckOK ticked (确认) and every row of the list, in list order.
    bool confirmed() const;
    QList<XimuPickRow> rows() const;

    QToolButton* moreButton() const;
    int pageCount() const;
    int currentPage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addRow(GetHtml& html, KeyedListView* list);
    void markOrderProducts();
    void sortBy(int column);
    void search();
    bool leave(bool confirmed);
    void exitPicker();

    PagedListPane* pages_;
    QString tag_;
    // The row last appended by loading or last found by a search.
    QTreeWidgetItem* last_ = nullptr;
    int sortColumn_ = 0;
    bool descending_ = false;
    bool sorted_ = false;
    bool resortPending_ = false;
};
