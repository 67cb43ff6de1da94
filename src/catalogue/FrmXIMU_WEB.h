#pragma once
#include "catalogue/CatalogueEditor.h"

// "商品登记": the enterprise's products on the server (table XIMU), with a local copy of each
// product saved. The category comes from the category picker (its id in box 6's tag), the
// attribute values from the attribute picker for goods.
// Save order: the update, the local copy (attribute values included), then the posts of the
// introduction and the comments.
class FrmXIMU_WEB : public CatalogueEditor {
    Q_OBJECT
public:
    explicit FrmXIMU_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    SaveOutcome SaveItem() override;

private:
    void chooseCategory();
    // The local copy's values, taken from the boxes as they are now.
    LocalValues localValues(bool ticked) const;
    static bool MirrorLocally(qint64 id, const LocalValues& values);
};
