#pragma once
#include "editor/EditorFrame.h"

class DetailTabs;
class KeyedListView;
class QComboBox;
class QLabel;

// "个人用户": the customers of the enterprise's web shop, from the table yhxx of its own host
// (every request goes to SiteUrl + SiteLinkFolder of the window's addressing, never to the
// active server, also after another login or a change of the site's address). A click shows
// a customer's contact data in nine fixed rows and its credit grade ("★" to "★★★★★", or any
// typed text) under the tab 设定; 保存 writes the grade and the customer's tick. The window keeps
// no modified flag: moving to another customer or closing drops unsaved changes.
//
// The rows and the grade are emptied before each customer's data is asked for, and 保存 sends
// nothing for a customer whose data did not arrive, so a grade never lands on another customer.
class FrmYHXX_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit FrmYHXX_WEB(QWidget* parent = nullptr);

    static const QStringList DetailRows; // "呢称" .. "信箱"
    static const QStringList Grades;     // "★" .. "★★★★★"

    bool LoadCustomers();
    // Empties the rows and the grade, then fills them from the customer's row; false when the
    // request failed, true with `arrived` false when the reply held no row.
    bool LoadCustomerDetail(qint64 id, bool* arrived = nullptr);

protected:
    // SaveCustomerGrade: XYDJ (trimmed of blanks) and NOTH of the shown customer.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;

private:
    void SetupCustomerLists();
    // Selects the customer and loads its data; false when the window is gone.
    bool openCustomer(QTreeWidgetItem* item);

    KeyedListView* ListView1;
    DetailTabs* TabStrip1;
    KeyedListView* ListView2;
    QLabel* Label1;
    QComboBox* Combo1;
};
