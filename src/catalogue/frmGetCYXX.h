#pragma once
#include "catalogue/PagedPicker.h"

// "选择生产商": every producer on the active server (table CYXX), page by page. The choice comes
// back in TextCyxx_id (the row's key; empty for none) and TextCyxx (the producer's name).
class frmGetCYXX : public PagedPicker {
    Q_OBJECT
public:
    explicit frmGetCYXX(QWidget* owner = nullptr);

    QLineEdit* const TextCyxx_id;
    QLineEdit* const TextCyxx;
};
