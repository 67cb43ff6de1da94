#pragma once
#include "core/WindowEnterprise.h"
#include "editor/SavePlan.h"

#include <QObject>
#include <QString>

#include <optional>

class KeyedTreeView;
class LevelTree;
class QTreeWidgetItem;

// The tree of a content editor (documents, news): the rows of one server table by parent id
// (P_ID) under one root keyed "0 ID" and tagged "bume", which stands for the top level. A row is
// a node keyed by its id: tagged with the table's own tag when the enterprise owns it, "glob"
// when it is a row the service shares with every enterprise (qiye_id 0). A node's box is the
// row's published flag NOTH. A node's level is asked for when the node is chosen while it has
// no children; a node added in the window has no key (its id reads as 0) until a save gives it
// one, and has no children on the server.
//
// The user chooses a node by a click on it or on its box (the box is toggled first): either way
// the node becomes the selected one and `chosen` is emitted.
class ContentTree : public QObject {
    Q_OBJECT
public:
    struct Kind {
        QString table;             // "docu", "xiwe"
        QString ownTag;            // the tag of the enterprise's own rows
        QString rootLabel;         // "所有文件"
        bool rootTicked = false;
        QString ownersJoin;        // what joins the parent's condition and the owners': " and("
        bool sharedByNumber = false; // shared: the qiye_id cell's number is 0 (a cell that is no
                                     // number ends the level); otherwise the cell is the text "0"
        bool rowsExpanded = false; // a row's node is made open: its level shows when it arrives
        QString newLabel;          // 增加's node: "新添文件"
        bool newTicked = false;
    };

    static const QString RootTag;   // "bume"
    static const QString SharedTag; // "glob"

    // The tree of the editor `parent`, which works for `enterprise`: its rows are the ones the
    // tree lists as own and saves, read and written on the enterprise's data pages.
    ContentTree(const Kind& kind, const WindowEnterprise& enterprise, QObject* parent);

    // "TreeView1", with its check boxes and the root.
    KeyedTreeView* view() const { return view_; }
    QTreeWidgetItem* root() const { return root_; }

    // The condition of a level: "P_ID=" + the parent's id, limited to the shared rows and the
    // enterprise's own.
    QString levelFilter(qint64 parentId) const;
    // Adds the rows under `parent` in reply order; false when the request failed or a row ended
    // the loading (an id that is empty, no number or 0, a key already in the tree, a qiye_id
    // that is no number).
    bool loadLevel(QTreeWidgetItem* parent, qint64 parentId);
    // Loads the node's level when it has no children and a key; the node stays open or closed.
    void open(QTreeWidgetItem* node);

    // 增加: a node without a key under `parent`, selected.
    QTreeWidgetItem* addNew(QTreeWidgetItem* parent);

    bool isRoot(const QTreeWidgetItem* node) const;
    bool isOwn(const QTreeWidgetItem* node) const;
    // An own node can be written once its parent has an id: a child of a node not yet saved
    // would otherwise go to the top level (its parent's id reads as 0).
    bool canSave(const QTreeWidgetItem* node) const;
    QString tick(const QTreeWidgetItem* node) const; // "True" or "False"

    // The save of `node`: the update of its row ("id=" + its id, no owner's condition) with
    // QIYE_ID, QIYE, P_ID (its parent's id), the title, `more` and NOTH (its tick), the node's
    // key from the reply and, when given, `label` as its label; then the post of `text`.
    SavePlan savePlan(QTreeWidgetItem* node, const SavePlan::Field& title, const SavePlan::Fields& more,
                      const std::optional<QString>& label, const SavePlan::Field& text) const;

signals:
    void chosen(QTreeWidgetItem* node);

private:
    void choose(QTreeWidgetItem* node);

    Kind kind_;
    WindowEnterprise enterprise_;
    KeyedTreeView* view_;
    LevelTree* levels_;
    QTreeWidgetItem* root_;
};
