#pragma once
#include "search/CompanyDetailWindow.h"

// "发行商详细信息": the enterprise in SelQiyeId, from the table QYXX of the active server; opens in
// the centre of its owner.
class frmGetQYXXX : public CompanyDetailWindow {
    Q_OBJECT
public:
    explicit frmGetQYXXX(QWidget* owner = nullptr);
};
