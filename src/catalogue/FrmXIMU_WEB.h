#pragma once
#include "catalogue/OnlineCatalogueEditor.h"

// "商品登记": the enterprise's products on the server (table XIMU), with a local copy of each
// product saved. The category comes from the category picker (its id in box 6's tag), the
// attribute values from the attribute picker for goods; the price must be a number.
// Save order: the update, the local copy (attribute values included), then the posts of the
// introduction and the comments.
class FrmXIMU_WEB : public OnlineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmXIMU_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    std::optional<SavePlan> planSave(SaveCause cause) override;

private:
    // The local copy's values, taken from the boxes as they are now.
    LocalValues localValues(bool ticked) const;
};
