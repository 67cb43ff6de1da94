#pragma once
#include "search/CompanyDetailWindow.h"

// "生产商详细信息": the producer in SelChyeId, from the table CYXX of the central host; opens in
// the centre of the screen.
class frmGetCYXXX : public CompanyDetailWindow {
    Q_OBJECT
public:
    explicit frmGetCYXXX(QWidget* owner = nullptr);
};
