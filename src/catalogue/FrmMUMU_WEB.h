#pragma once
#include "catalogue/OnlineCatalogueEditor.h"

// "其他登记": the enterprise's other items on the server (table MUMU): offerings that are neither
// products nor services, each with a link, a name, a price, an offer text, a province, an area
// and a category (each name with its id in the box's tag), attribute values, an introduction and
// comments. No local copy. The province and area pickers stay loaded (owned by the main window)
// after each use and after this window closes; the category picker is loaded for each use; the
// attribute picker shows the rows another editor left in it. While the enterprise has no
// industry (HayeId 0) the four picker buttons stay disabled and the names are typed.
// As in the service editor, 保存 acts only while the window is modified and ticking a row
// modifies it; the update and the posts name the row by its id alone.
class FrmMUMU_WEB : public OnlineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmMUMU_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    std::optional<SavePlan> planSave(SaveCause cause) override;
};
