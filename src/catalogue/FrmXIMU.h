#pragma once
#include "catalogue/OfflineCatalogueEditor.h"

#include <QPointer>
#include <QPrintPreviewDialog>

// "商品登记(本地)": the enterprise's products in the local table XIMU, stored locally and, while
// online, uploaded. The market price (box 3) must be a number; the category (box 4) is typed,
// its tag keeping the category id. 打印 shows the local product list (rptXIMU) in one preview,
// shown again with the rows of each print.
class FrmXIMU : public OfflineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmXIMU(QWidget* parent = nullptr);

protected:
    void printList() override;

private:
    QPointer<QPrintPreviewDialog> preview_; // the list's preview while it is open
};
