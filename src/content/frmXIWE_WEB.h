#pragma once
#include "editor/EditorFrame.h"

class ContentTree;
class FieldBoxes;

// "新闻登记": the news items of the enterprise's site in the active server's table xiwe, the
// twin of the document editor: a tree by parent id under the root "新闻" (whose level is there
// when the window shows) beside the rows the service shares. A news item is its title, the
// node's label edited in place, and its text in the one box on the right. News items are added
// only beneath a row, never on the root. The window keeps no modified flag.
//
// The text box is emptied before a node's text is asked for; 保存 stays disabled for a saved
// node whose text did not arrive.
class frmXIWE_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit frmXIWE_WEB(QWidget* parent = nullptr);

protected:
    // SaveNews, then PostNewsText.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;

private:
    // Fills the text box from the item's row; true when it arrived.
    bool LoadNewsDetail(qint64 id);
    void UpdateToolbarState();

    void nodeChosen(QTreeWidgetItem* node);
    void addNews();

    ContentTree* tree_;
    FieldBoxes* boxes;
    bool AddAllowed = false;
    bool SaveAllowed = false;
    QTreeWidgetItem* CurrentNode = nullptr; // the node clicked last: 增加 adds under it
};
