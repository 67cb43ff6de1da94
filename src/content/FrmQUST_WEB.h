#pragma once
#include "editor/EditorFrame.h"

class FieldBoxes;
class KeyedListView;
class QFrame;

// "调查登记": the enterprise's survey rows of the active server's table QUST, listed whole (keyed
// "<id> ID", ticked when published), one row's category, question, name and reply in four
// boxes. 增加 adds an unsaved row with default texts; 保存 acts while the window is modified and
// writes the row whose fields are shown (the category is never sent); moving to another row or
// closing while modified asks "数据尚未保存，是否保存". A user's tick of a row that is not the
// edited one makes it the edited row first, then modifies the window, so the tick is saved
// with that row's own fields.
//
// 保存 waits for the fields of the row selected last: until they arrive the boxes hold another
// row's, so nothing can be saved (a row made by 增加 has no fields on the server and is saved as
// it is).
class FrmQUST_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit FrmQUST_WEB(QWidget* parent = nullptr);

    // Fills the list with the enterprise's rows; false when the request failed.
    bool LoadSurveys();
    // Fills the boxes from the row with this id; false when the request failed, true with
    // `arrived` false when the reply held no row.
    bool LoadSurveyDetail(qint64 id, bool* arrived = nullptr);
    void UpdateToolbarState();

protected:
    // SaveSurvey: QIYE_ID, QUST_NO, QUST, ANSW and NOTH of the shown row.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rowClicked(QTreeWidgetItem* item);
    void rowTicked(QTreeWidgetItem* item);
    // Selects the row and loads its fields; false when the window is gone.
    bool openRow(QTreeWidgetItem* item);
    void addSurvey();

    KeyedListView* ListView1;
    QFrame* Picture1;
    FieldBoxes* boxes;
    bool addAllowed_ = false;
    bool saveAllowed_ = false;
};
