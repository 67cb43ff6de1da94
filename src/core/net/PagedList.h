#pragma once
#include "core/AppState.h"
#include "core/net/ServerRequest.h"

// A list read page by page: first the number of pages, then each page as the user asks for it.
struct PagedList {
    // The order of the parameters:
    // - FilterAfterTable (the editors' lists): count STABLE, STOTHER, STPAGESIZE; page STABLE,
    //   STRDATA, STOTHER, STPAGE, STPAGESIZE, STORDER;
    // - FilterLast (the pickers' lists): count STABLE, STPAGESIZE, STOTHER; page STABLE, STRDATA,
    //   STPAGE, STPAGESIZE, STOTHER, STORDER; here an empty STOTHER or STORDER is not sent.
    enum class Layout { FilterAfterTable, FilterLast };

    QString table;   // "STABLE"
    QString fields;  // "STRDATA"
    QString filter;  // "STOTHER"
    int pageSize = App::Settings.ListPageSize; // "STPAGESIZE"
    QString order = QStringLiteral("NOTH,ID"); // "STORDER"
    Layout layout = Layout::FilterAfterTable;

    QString countAddress(const QString& base) const;
    QString pageAddress(const QString& base, int page) const;

    // Asks "select_page.asp" for the number of pages: cell 1 of the last row, as a number (0
    // when it is not one). A reply without rows leaves `pages` as it was. `failure` (when given)
    // receives the reason of a failed request in the user's words (ServerRequest).
    bool pageCount(QObject* window, const QString& base, int& pages, QString* failure = nullptr) const;

    // Asks "select_onepage.asp" for one page (counted from 1); `failure` as for pageCount.
    bool page(QObject* window, const QString& base, int page, const RowReader& onRow,
              QString* failure = nullptr) const;
};
