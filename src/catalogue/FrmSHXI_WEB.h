#pragma once
#include "editor/EditorFrame.h"

class FieldBoxes;
class KeyedListView;
class QComboBox;
class QFrame;
class QLabel;

// "商品属性管理": the attribute names of the active server's table SHXI, each with its scope (0
// goods, 1 services). The list holds every row at once (keyed "<id> ID", unticked; the tick is
// never sent); the detail pane shows the name, and keeps the scope in a combo box that the user
// never sees. 增加 adds an unsaved attribute that takes the scope of the one opened last (商品
// when none has been, or when the last had no scope the combo box shows); 保存 acts while the
// window is modified and writes the record whose fields are shown; closing asks first. There is
// no delete.
//
// A stored scope the combo box has no entry for (neither 0 nor 1) is kept as it was stored and
// sent back unchanged.
class FrmSHXI_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit FrmSHXI_WEB(QWidget* parent = nullptr);

protected:
    // Saves the shown item, its name and its scope (保存 and the closing question run it); true
    // on success.
    bool SendItemUpdate(SaveCause cause = SaveCause::Button);
    // The request SendItemUpdate sends: the name and the scope of the shown record.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    SaveRunner::Result saveShown(SaveCause cause) override;
    void toolClicked(const QString& key) override;

private:
    void AddListColumns();
    void LoadItemList();
    void FillScopeCombo();
    // Loads the item's name and scope; true when they arrived.
    bool LoadItemDetail(QTreeWidgetItem* item);
    void UpdateToolbarState();

    // Loads the item's fields and shows it when they arrived; false when the window is gone.
    bool fetch(QTreeWidgetItem* item);
    void openItem(QTreeWidgetItem* item);
    void itemTicked(QTreeWidgetItem* item);
    void addItem();
    QString scopeValue() const;

    KeyedListView* ListView1;
    QFrame* Picture1;
    FieldBoxes* boxes;
    QComboBox* ComboXZ;
    QLabel* scopeLabel;
    QString storedScope_ = QStringLiteral("0"); // the last scope read, as stored
    int newScope_ = 0;                           // the entry a new attribute takes: 0 商品, 1 服务
    bool addEnabled_ = false;
    bool updateEnabled_ = false;
};
