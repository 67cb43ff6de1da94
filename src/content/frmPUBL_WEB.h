#pragma once
#include "editor/EditorFrame.h"

#include <QPersistentModelIndex>

class FieldBoxes;
class KeyedTreeView;
class LevelTree;

// "论坛管理": under the root "所有论坛" the enterprise's forums ("forum", keyed "<id> FID") and the
// service's shared forums ("glob", read only), under a forum its posts and under a post its
// replies ("publish", keyed "<id> PID"), each level asked for when its node is clicked while it
// has none. A forum is renamed by editing its label in the tree and published by its box;
// 增加 adds a forum under the root, 保存 writes the forum chosen last (a saved forum is keyed
// "<id> ID"), 删除 deletes the post clicked last without asking. A clicked post's author, time,
// reply count and text show on the right. The window keeps no modified flag and never asks.
//
// 删除 is for the post the user clicked: once it is gone, 删除 stays disabled until the user
// clicks a post again, so a forum, the root or a node the tree selected by itself is never sent.
// A click on a post whose text is not read (the request fails, or brings no row) leaves the box
// empty, never with the text of the post shown before; when its text or its replies are not
// read, 删除 stays disabled and the status bar says which and why.
class frmPUBL_WEB : public EditorFrame {
    Q_OBJECT
public:
    explicit frmPUBL_WEB(QWidget* parent = nullptr);

    static const QString Deleted;    // "删除成功！！！"
    static const QString NotDeleted; // "删除失败！！！"
    // A clicked post whose text, or whose replies, were not read, with the reason.
    static QString PostNotRead(const QString& reason);    // "帖子内容没有读到：…"
    static QString RepliesNotRead(const QString& reason); // "帖子的回复没有读到，不能删除：…"
    // Why a post's text was not read when the reply brought no row of it.
    static const QString NoPostRow; // "服务器上没有这个帖子"

    // The key of the picture a node shows ("Bume", "Forum", "Glob").
    static QString pictureKey(const QTreeWidgetItem* node);

    bool LoadForums(QTreeWidgetItem* parent);
    // `failure` (when given) receives why a read failed, in the user's words.
    bool LoadPosts(QTreeWidgetItem* parent, qint64 id, QString* failure = nullptr);
    // Shows the post's author, time, reply count and text in the box; false (the box emptied)
    // when the request failed or brought no row of the post.
    bool ShowPost(qint64 id, QString* failure = nullptr);
    void UpdateToolbarState();

protected:
    // SaveForum: the chosen forum's owner, label and box.
    std::optional<SavePlan> planSave(SaveCause cause) override;
    void toolClicked(const QString& key) override;

private:
    void nodeClicked(QTreeWidgetItem* node);
    void addForum();
    void DeletePost();
    QTreeWidgetItem* currentNode() const;

    KeyedTreeView* TreeView1;
    LevelTree* levels_;
    FieldBoxes* boxes;
    QPersistentModelIndex current_; // CurrentNode: the node clicked last, the parent for 增加
    bool addAllowed_ = false;
    bool saveAllowed_ = false;
    bool deleteAllowed_ = false;
    QString levelFailure_; // why the last level asked of the tree was not read
};
