#pragma once
#include "platform/KeyedTreeView.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

#include <array>

class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QTreeWidgetItem;
class SplitterLayout;

// 在线帮助: the help topics of the central service as a tree whose children are fetched when a
// topic is clicked, and the text of the chosen topic. Its 问题 button opens frmQuestion.
class frmHELP : public QWidget {
    Q_OBJECT
public:
    // Where a node keeps its key (RowKey), its tag and the key of its image.
    static constexpr int KeyRole = KeyedItems::KeyRole;
    static constexpr int TagRole = KeyedItems::TagRole;
    static constexpr int ImageRole = Qt::UserRole + 2;

    explicit frmHELP(QWidget* parent = nullptr);

    // The data pages of the central service, whatever server the other windows use.
    static QString ServerBase();

    QToolBar* Toolbar1;
    KeyedTreeView* TreeView1;
    SplitterLayout* Splitter;
    std::array<QPlainTextEdit*, 1> txtFields{};
    QStatusBar* StatusBar1;

private:
    bool LoadHelpNodes(QTreeWidgetItem* parent, qint64 pid);
    bool LoadHelpText(qint64 id);
    // Adds a topic under `parent`; raises DuplicateKeyError on a key the tree already holds.
    void addTopic(QTreeWidgetItem* parent, const QString& key, const QString& text);
    void TreeView1_MouseDown(QTreeWidgetItem* node);

    QHash<QString, QIcon> ImageList1;
    QString base_;
};
