#pragma once
#include "catalogue/PickerWindow.h"

class KeyedTreeView;
class QPushButton;
class QTreeWidgetItem;

// The product-category picker: the enterprise's category tree on the active server (that of the
// editor which opens it: the server and folder its rows come from), under a top node that stands
// for the enterprise's industry (key "商品类别", text HayeName, id 0).
// Loading asks the first level; a mouse press on a category that has no children yet asks its
// children, again at every press while the server has none. Labels can be edited in place;
// the caller receives the edited text and nothing goes to the server.
// 确认 with a selected node or a double-click on a node sets isChoice to -1 and hides the
// picker; 确认 with nothing selected and 退出 set it to 0. The caller reads the selected node.
class frmGetLEBI : public PickerWindow {
    Q_OBJECT
public:
    // On the data pages of the server active now, or on `dataPages` (an editor's).
    explicit frmGetLEBI(QWidget* owner = nullptr);
    frmGetLEBI(QWidget* owner, const QString& dataPages);

    // -1 when the picker was left with a choice, 0 otherwise; kept between two showings.
    qint16 isChoice = 0;

    // The selected node of TreeView1, or nullptr.
    QTreeWidgetItem* selectedItem() const;

    // Adds the categories whose parent is `parentId` as the last children of `parent`, in the
    // order of the reply. Stops at a category already in the tree. False when the request or
    // the filling failed.
    bool LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nodePressed(QTreeWidgetItem* node);
    void confirm();
    void cancel();

    KeyedTreeView* TreeView1;
    QPushButton* commandC;
    QString dataPages_;
    QPushButton* commandT;
    // The node under the last mouse press in the tree, or none.
    QTreeWidgetItem* pressed_ = nullptr;
};
