#pragma once
#include "core/net/PagedList.h"

#include <QObject>
#include <QSet>

#include <functional>

class KeyedListView;
class QWidget;
class QToolButton;

// A list pane read page by page ("ListView1"): at opening the number of pages and the first
// page; the next-page button (kept in the list's lower right corner, clear of its scroll bar, in
// a strip below the rows that the list keeps while the button shows, so that it covers no row)
// appends the next page while there is one, its tip telling how much of the list is in ("33%"),
// and hides at the click after the last page. Rows are appended behind those in the
// list; the list is never emptied. A row whose key is listed already ends the loading of its
// page.
//
// A read that fails is told (readFailed) and skips nothing: the current page moves on only once
// its page was read, so the same button asks a failed page again (rows of it listed before the
// failure are then passed over, not listed twice); a page count that was not read is no count
// (0, never the count of a list before) and keeps the button showing, whose click asks for the
// count again before the next page. A page 1 not read counts as no page read (current page 0),
// so the button asks for it again.
class PagedListPane : public QObject {
    Q_OBJECT
public:
    // Adds one reply row to the list (raising DuplicateKeyError ends the page).
    using RowAdder = std::function<void(GetHtml& html, KeyedListView* list)>;
    // The base of the requests (server and folder), read at each request.
    using Base = std::function<QString()>;

    // The next-page button: its name, its size in twips, the point size of its Marlett font (0:
    // the font's own size), and whether it shows from the start (then the opening leaves it and
    // its tip alone) or only once the page count is over 1.
    struct NextButton {
        QString name = QStringLiteral("Command5");
        int widthTwips = 255;
        int heightTwips = 255;
        int pointSize = 0;
        bool shownFromStart = false;
        // The tip computed in floating point, page / count * 100 cut to its whole part (29 of
        // 100 pages is "28%"), rather than in whole numbers.
        bool floatingPointTip = false;
    };

    // The editors' button: "Command5", 255 twips, shown once the page count is over 1.
    PagedListPane(const PagedList& pages, Base base, RowAdder addRow, QObject* window);
    PagedListPane(const PagedList& pages, Base base, RowAdder addRow, QObject* window, const NextButton& button);

    KeyedListView* list() const { return list_; }
    QToolButton* nextButton() const { return next_; }

    // The opening: page count, the next-page button, the first page.
    void open();
    void nextPage();
    // Starts the list anew for the condition `filter`: the list emptied, current page 1, the
    // first page appended, then the page count (a reply without rows leaves the count of the
    // list before in force), and the button shown with its tip when there is more than one page.
    void restart(const QString& filter);
    const QString& filter() const { return pages_.filter; }
    int pageCount() const { return pageCount_; }
    // The last page read; while a page loads, the page loading.
    int currentPage() const { return currentPage_; }

    // What readFailed tells.
    static QString PageNotRead(int page, const QString& reason); // "列表第…页没有读到：…"
    static QString CountNotRead(const QString& reason);          // "列表的页数没有读到：…"

signals:
    // A read of the open, a restart or a click failed: the first failure of it in the user's
    // words, for the window to tell as it tells its failures.
    void readFailed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads page `page` as the current page; on failure the current page is the one before.
    bool loadPage(int page, QString& failure);
    bool readCount(QString& failure);
    // The button's tip and whether it shows, after the count and page 1 were asked for.
    void showNextButton();
    void placeNextButton();
    QString tipFor(int page) const;

    PagedList pages_;
    Base base_;
    RowAdder addRow_;
    QObject* window_;
    KeyedListView* list_;
    // The list's rows area, kept so that the filter never asks the list for it: the list may be
    // half destroyed when its last events arrive (its window deleting its children).
    QWidget* rows_;
    QToolButton* next_;
    bool shownFromStart_;
    bool floatingPointTip_;
    int currentPage_ = 1;
    int pageCount_ = 0;
    bool countRead_ = false;
    // The keys a read of page `partialPage_` listed before it failed (0: none failed so).
    int partialPage_ = 0;
    QSet<QString> partialKeys_;
};
