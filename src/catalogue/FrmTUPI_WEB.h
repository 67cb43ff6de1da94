#pragma once
#include "catalogue/OnlineCatalogueEditor.h"

// "图片登记": the enterprise's picture records on the server (table TUPI), all listed at once:
// each a number or name, a link, an introduction and comments, the view count and the tick;
// the picture itself is the server's page "image.asp", opened in the browser for every record
// loaded while the setting ViewPictFlag is 1. The industry box shows HayeName and is not saved.
// Leaving a modified record for another row asks first (Yes saves it, No drops the edits,
// Cancel keeps it); 保存 acts only while the window is modified, and ticking a row modifies it.
// No local copy, no pickers, no rule on the boxes' texts.
class FrmTUPI_WEB : public OnlineCatalogueEditor {
    Q_OBJECT
public:
    explicit FrmTUPI_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    void recordLoaded(qint64 id) override;
    std::optional<SavePlan> planSave(SaveCause cause) override;
};
