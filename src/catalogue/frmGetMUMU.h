#pragma once
#include "catalogue/PagedPicker.h"

// "选择其他": the other items of every enterprise on the active server (table MUMU) that show
// on the site, page by page. The choice comes back in TextMumu_id (the row's key; empty for
// none) and TextMumu (its name).
class frmGetMUMU : public PagedPicker {
    Q_OBJECT
public:
    explicit frmGetMUMU(QWidget* owner = nullptr);

    QLineEdit* const TextMumu_id;
    QLineEdit* const TextMumu;
};
