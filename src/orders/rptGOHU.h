#pragma once
#include "platform/Report.h"

class QPrintPreviewDialog;
class QWidget;
class ShapedRecordset;

// The order document "商品订货清单": for each order of the data source (the header with the two
// companies' particulars as columns GSMC..GSSH and KHMC..KHSH) a group header with the title,
// both companies side by side, the order's number, dates, ship method and totals and the grey
// band of column captions; then one framed row per line of its chapter Cmd_goku; a page footer
// with "n/N" and the date. Values print as their columns' plain texts.
class rptGOHU : public Report {
public:
    rptGOHU();

    // The one preview of the order document: shows `rows` in it, binding the open preview anew
    // when there is one. A new preview is a window of `owner`'s: it goes when its owner goes and
    // does not keep the program running after it.
    static QPrintPreviewDialog* Show(const ShapedRecordset& rows, QWidget* owner);
};
