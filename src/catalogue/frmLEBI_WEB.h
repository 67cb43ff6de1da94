#pragma once
#include "editor/EditorFrame.h"

class FieldBoxes;
class KeyedTreeView;
class LevelTree;

// "商品类别管理": the category tree of the active server's table LEBI, under a root "类别" that
// stands for parent id 0. A click on a node asks for its children while it has none, and for
// its name; the node's box is the category's flag NOTH. 增加 adds a category under the node
// clicked last and saves it at once; 保存 writes the category whose name is shown. 退出 closes at
// once: the window keeps no modified flag and never asks.
//
// A category not yet saved has no key: it has no children on the server and takes none (增加
// stays disabled under it) until a save gives it its id. When 增加's save fails, the status
// bar keeps the failure, and the category stays shown, its name in italics and its tooltip
// saying it is not saved, until a save (保存) gives it its id.
class frmLEBI_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit frmLEBI_WEB(QWidget* parent = nullptr);

protected:
    // Writes the shown category to the server (保存, and 增加 for the new category); true on
    // success.
    bool SaveLebi(SaveCause cause = SaveCause::Button);
    // The request SaveLebi sends: the shown category with its parent's id, the name box and its
    // flag.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    SaveRunner::Result saveShown(SaveCause cause) override;
    void toolClicked(const QString& key) override;
    void saveEnded(SaveCause cause, SaveRunner::Result result) override;

private:
    void AddRootNode();
    bool LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId);
    // Loads the node's name into the name box; true when a name arrived.
    bool LoadLebiName(qint64 id);
    void UpdateToolbarState();

    void nodeClicked(QTreeWidgetItem* node);
    void nodeChecked(QTreeWidgetItem* node);
    void addCategory();
    // 增加 is usable while the add-enabled flag is set and the current node can take children.
    void applyAddState();

    KeyedTreeView* TreeView1;
    LevelTree* levels_;
    FieldBoxes* boxes;
    // The nodes stay in the tree as long as the window lives.
    QTreeWidgetItem* selected_ = nullptr; // the node handled last (clicked or added)
    QTreeWidgetItem* current_ = nullptr;  // the node 增加 adds under
    bool addEnabled_ = false;
    bool updateEnabled_ = false;
};
