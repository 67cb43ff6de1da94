#pragma once
#include "catalogue/OnlineCatalogueEditor.h"

// "服务登记": the enterprise's services on the server (table FUWU), with a local copy of each
// service saved. No category; the attribute picker for services; the price must be a number.
// Differences from the product editor: 保存 acts only while the window is modified, and ticking
// a row modifies it; the update names the row by its id alone, the posts add the owner's
// condition; the save posts the long texts before it writes the local copy.
class FrmFUWU_WEB : public OnlineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmFUWU_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    std::optional<SavePlan> planSave(SaveCause cause) override;

private:
    // The local copy's values, taken from the boxes as they are now.
    LocalValues localValues(bool ticked) const;
};
