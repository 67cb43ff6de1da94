#pragma once
#include "catalogue/PickerWindow.h"
#include "core/net/PagedList.h"

class KeyedListView;
class PagedListPane;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// A picker of one row from a list on the active server read page by page (other items,
// producers). Loading asks for the page count and page 1; the next-page button ("Command2",
// shown from the start, in the list's lower right corner) appends the next page while there is
// one, its tip telling how much of the list is in, and hides at the click after the last page.
// Each row keeps the page it came from as its tag.
//
// The current row is the row 确认 returns: the last row added while a page loads, the row under
// a mouse press in the list (any button; none when the press is beside the rows; a double-click
// is a press like any other), or the row a search found. A search ("搜索", PickerSearch) looks through the
// rows loaded so far for the text of Text1 (trimmed of blanks, letters compared in their exact
// case), starting after the selected row and wrapping round to it; without a match it shows
// "没有匹配的条目" and keeps the current row. Either way that row is selected and shown.
//
// The result goes into two hidden boxes: 确认 puts the current row's key and text there (both
// empty when there is none), 取消 empties them. An empty key means no choice. Between two
// showings nothing is reset. The window has a sizable border (nothing in it moves or grows with
// the window) and stands centred on its owner.
class PagedPicker : public PickerWindow {
    Q_OBJECT
public:
    QTreeWidgetItem* currentRow() const { return current_; }
    int pageCount() const;
    int currentPage() const;

protected:
    struct Setup {
        QString caption;
        int widthTwips;    // of the client area (6915 twips high)
        QString table;     // "STABLE"
        QString fields;    // "STRDATA": the id and the name
        QString filter;    // "STOTHER", not sent when empty
        QString keyBox;    // the hidden box of the chosen key ("TextMumu_id")
        QString textBox;   // the hidden box of the chosen name ("TextMumu")
    };
    PagedPicker(const Setup& setup, QWidget* owner);

    QLineEdit* resultKey() const { return resultKey_; }
    QLineEdit* resultText() const { return resultText_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRow(GetHtml& html, KeyedListView* list);
    void search();
    void confirm();
    void cancel();

    PagedListPane* pages_;
    KeyedListView* ListView1;
    QLineEdit* Text1;
    QPushButton* command1;
    QPushButton* commandC;
    QPushButton* commandT;
    QLineEdit* resultKey_;
    QLineEdit* resultText_;
    // The rows are never removed while the picker is loaded.
    QTreeWidgetItem* current_ = nullptr;
};
