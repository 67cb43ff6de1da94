#pragma once
#include "catalogue/OfflineCatalogueEditor.h"

// "服务登记(本地)": the enterprise's services in the local table FUWU, stored locally and, while
// online, uploaded. 保存 acts only while the window is modified; the attribute values (box 9) are
// shown but never stored or sent; no box is checked.
class FrmFUWU : public OfflineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmFUWU(QWidget* parent = nullptr);
};
