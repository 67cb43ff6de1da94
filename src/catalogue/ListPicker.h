#pragma once
#include "catalogue/PickerWindow.h"

#include <QPointer>

class KeyedListView;
class QPushButton;
class QTreeWidgetItem;

// A picker of one row from a list the central service keeps (industries, provinces, areas).
// Loading fills the list (LoadPickList); 确认 with a selected item or a double-click on an item
// sets isChoice to -1 and hides the picker; 确认 with nothing selected and 取消 set it to 0.
// The caller then reads the selected item: its id is the number at the start of its key, its
// name is its text.
class ListPicker : public PickerWindow {
    Q_OBJECT
public:
    // -1 when the picker was left with a choice, 0 otherwise; kept between two showings.
    qint16 isChoice = 0;

    // The selected row of ListView1, or nullptr.
    QTreeWidgetItem* selectedItem() const;

    // Fills the list from the central service, adding the rows behind the items already in
    // it. Stops at the first row whose id is already listed, keeping the rows before it.
    // False when the request or the filling failed.
    bool LoadPickList();

protected:
    struct Setup {
        QString caption;
        QString table;      // "STABLE"
        QString fields;     // "STRDATA": the id and the name column
        QString condition;  // "STOTHER"
        QRect listTwips;    // the list's place in the window
        int columnLessTwips; // the column "名称" is as wide as the list less this
    };
    ListPicker(const Setup& setup, QWidget* owner);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void cancel();

    Setup setup_;
    KeyedListView* ListView1;
    QPushButton* commandC;
    QPushButton* commandT;
    // The item under the last mouse press in the list, or none.
    QTreeWidgetItem* pressed_ = nullptr;
};
