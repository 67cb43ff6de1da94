#pragma once
#include "catalogue/ListPicker.h"

// The industry picker: the rows of the central service's table HAYE.
class frmGetHAYE : public ListPicker {
    Q_OBJECT
public:
    explicit frmGetHAYE(QWidget* owner = nullptr);
};
