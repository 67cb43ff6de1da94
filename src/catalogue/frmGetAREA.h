#pragma once
#include "catalogue/ListPicker.h"

// The area picker: the areas of the province that SelShenId names when the picker loads.
class frmGetAREA : public ListPicker {
    Q_OBJECT
public:
    explicit frmGetAREA(QWidget* owner = nullptr);
};
