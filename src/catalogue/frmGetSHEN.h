#pragma once
#include "catalogue/ListPicker.h"

// The province picker: the rows of the central service's table SHEN.
class frmGetSHEN : public ListPicker {
    Q_OBJECT
public:
    explicit frmGetSHEN(QWidget* owner = nullptr);
};
