#pragma once
#include "platform/Report.h"

// The product list "商品目录/报价单": one line per product of the data source (number, name,
// price, pieces per box), under a page header with the program's picture, the title and the
// headings on a grey band, over a page footer with "n / N" and the date. The headings 数量 and
// 金额 have no field under them: those columns stay empty for the reader to fill in.
class rptXIMU : public Report {
public:
    rptXIMU();
};
