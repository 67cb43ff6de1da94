#pragma once
#include "editor/EditorFrame.h"

class ContentTree;
class DetailTabs;
class FieldBoxes;
class DateBox;

// "文件登记": the documents of the enterprise's site in the active server's table docu, a tree
// by parent id under the root "所有文件" beside the rows the service shares (which can be read
// and take the enterprise's own documents beneath them, but are never saved from here). A click
// on a node asks for its level while it has none, and for its fields: the view count, the
// title, the date, the text and the users' comments (tabs 基本, 内容, 用户留言). 增加 adds a
// document under the node clicked last; 保存 writes the document shown and then posts its text.
// The window keeps no modified flag: closing it or moving to another node never asks.
//
// The boxes are emptied before the fields of a node are asked for: a node whose fields did not
// arrive shows none, and 保存 stays disabled for it, so no document is written with another's
// title, date or text. A document not yet saved has no fields on the server: a click on it shows
// its label as the title and today's date, as 增加 made it, so its save blanks neither.
class frmDOCU_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit frmDOCU_WEB(QWidget* parent = nullptr);

protected:
    // SaveDocu, then PostDocuText.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;

private:
    // Fills the boxes from the document's row; true when the whole row arrived.
    bool LoadDocuDetail(qint64 id);
    void UpdateToolbarState();
    void clearDetail();

    void nodeChosen(QTreeWidgetItem* node);
    void addDocument();

    ContentTree* tree_;
    DetailTabs* TabStrip1;
    FieldBoxes* boxes;
    DateBox* DTPicker1;
    bool AddAllowed = false;
    bool SaveAllowed = false;
    // The nodes live as long as the window.
    QTreeWidgetItem* CurrentNode = nullptr; // the node clicked last: 增加 adds under it
};
