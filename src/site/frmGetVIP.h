#pragma once
#include "catalogue/PickerWindow.h"

class KeyedListView;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// 选择虚拟主机: the hosting plans the central service offers ("vip.asp" of its generator folder),
// one row per plan: its text under "网站", its web-site address in the item's tag, its price,
// space, database and mailbox in four columns of width 0. 确认 sets isChoice to -1 and hides the
// picker (also with nothing selected: the caller then takes nothing); 取消 sets it to 0; a
// double-click chooses when the last press in the list hit an item.
class frmGetVIP : public PickerWindow {
    Q_OBJECT
public:
    explicit frmGetVIP(QWidget* owner = nullptr);

    // -1 after a choice, 0 after 取消 and when loaded.
    qint16 isChoice = 0;

    // The selected plan, or nullptr.
    QTreeWidgetItem* selectedItem() const;

    // Fills the list from the central service, in reply order; a plan whose first cell is exactly
    // "True" is selected as it is added. The whole reply is read first: False when no plan was
    // listed or the request or the read failed (the list then stays as it was).
    bool LoadHostPlans();

    // The hidden button beside a web-site box: loads the picker, shows it and, after a choice,
    // puts the chosen plan's address into the box. True when the box took an address.
    static bool ChooseInto(QLineEdit* siteBox);

    KeyedListView* ListView1;
    QPushButton* commandC;
    QPushButton* commandT;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddHostColumns();

    // The item under the last mouse press in the list, or none.
    QTreeWidgetItem* pressed_ = nullptr;
};
