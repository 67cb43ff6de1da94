#pragma once
#include "catalogue/CatalogueEditor.h"

// "服务登记": the enterprise's services on the server (table FUWU), with a local copy of each
// service saved. No category; the attribute picker for services.
// Differences from the product editor: 保存 acts only while the window is changed, and ticking
// a row changes it; the update names the row by its id alone, the posts add the owner's
// condition; the save posts the long texts before it writes the local copy (from the values
// taken when the save began, so the copy is written also when the window is closed while a post
// waits).
class FrmFUWU_WEB : public CatalogueEditor {
    Q_OBJECT
public:
    explicit FrmFUWU_WEB(QWidget* parent = nullptr);

protected:
    void fillNewItem() override;
    SaveOutcome SaveItem() override;
    bool saveNeedsChange() const override { return true; }
    void rowTicked(QTreeWidgetItem* item) override;

private:
    // The local copy's values, taken from the boxes as they are now.
    LocalValues localValues(bool ticked) const;
    static bool MirrorLocally(qint64 id, const LocalValues& values);
};
