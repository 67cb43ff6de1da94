/*
 * Builds the online help window: a toolbar, a tree of help topics and a read-only text box, all
 * filled from the HELP table of the central service through FieldsQuery. The constructor fetches
 * the top-level topics (p_id 0) under a fixed root. Pressing a topic node fetches its children the
 * first time and its text on every press. Nodes added by addTopic carry the tag "help" and a key
 * made from the row id, and TreeView1_MouseDown relies on exactly these two to choose the node and
 * the id to query. Every query goes to base_, which is taken once from ServerBase when the window
 * is built.
 */
#include "core/frmHELP.h"

#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/frmQuestion.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "platform/Settings.h"
#include "platform/KeyedTreeView.h"
#include "platform/Modal.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

QString frmHELP::ServerBase() {
    // Always the central service's data pages, as the setting "WebServer" names them.
    return QStringLiteral("http://") + Settings::GetSetting(QStringLiteral("config"), QStringLiteral("WebServer")) +
           App::Addressing.WebLinkPath;
}

frmHELP::frmHELP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmHELP"));
    setWindowTitle(QStringLiteral("在线帮助"));
    setFixedSize(Twips::size(9570, 6885));
    // Read once here: a later change of the WebServer setting reaches only help windows built
    // after it.
    base_ = ServerBase();

    // Icons keyed by name; the tree and the toolbar look them up with value(), which gives a null
    // icon for a key not listed here.
    ImageList1 = {
        {QStringLiteral("Find"), Pictures::themed("edit-find", QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("List"), Pictures::themed("view-list", QStyle::SP_FileDialogListView)},
        {QStringLiteral("Print"), Pictures::themed("document-print", QStyle::SP_FileIcon)},
        {QStringLiteral("Exit"), Pictures::themed("application-exit", QStyle::SP_DialogCloseButton)},
        {QStringLiteral("Save"), Pictures::themed("document-save", QStyle::SP_DialogSaveButton)},
        {QStringLiteral("Refresh"), Pictures::themed("view-refresh", QStyle::SP_BrowserReload)},
        {QStringLiteral("Help"), Pictures::themed("help-browser", QStyle::SP_DialogHelpButton)},
        {QStringLiteral("Add"), Pictures::themed("document-new", QStyle::SP_FileDialogNewFolder)},
        {QStringLiteral("lt"), Pictures::themed("text-x-generic", QStyle::SP_FileIcon)},
    };

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* add = Toolbar1->addAction(ImageList1.value(QStringLiteral("Add")), QStringLiteral("问题"));
    add->setObjectName(QStringLiteral("Add"));
    QAction* exit = Toolbar1->addAction(ImageList1.value(QStringLiteral("Exit")), QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("Exit"));
    // The question dialog lives on the stack of this lambda and is destroyed when the lambda
    // returns, so Modal::exec must be done with it by then.
    connect(add, &QAction::triggered, this, [this] {
        frmQuestion question(this);
        Modal::exec(&question);
    });
    connect(exit, &QAction::triggered, this, &QWidget::close);

    TreeView1 = new KeyedTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    // Node texts can be edited in place; the edits stay in the window.
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    txtFields[0] = new QPlainTextEdit;
    txtFields[0]->setObjectName(QStringLiteral("txtFields(0)"));
    txtFields[0]->setReadOnly(true);
    txtFields[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Splitter = new SplitterLayout(TreeView1, txtFields[0]);
    Splitter->setContentsMargins(Twips::pixels(4), 0, 0, 0);

    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);

    connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* node) { TreeView1_MouseDown(node); });

    // The root gets no tag, so pressing it loads nothing; its children, the topics whose p_id is
    // 0, are fetched right away below.
    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("禾木云集软件帮助")});
    root->setIcon(0, ImageList1.value(QStringLiteral("Help")));
    root->setData(0, ImageRole, QStringLiteral("Help"));
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    root->setExpanded(true);
    LoadHelpNodes(root, 0);
}

void frmHELP::addTopic(QTreeWidgetItem* parent, const QString& key, const QString& text) {
    QTreeWidgetItem* node = TreeView1->addNode(parent, key, text);
    // The tag "help" is what TreeView1_MouseDown checks before it queries anything.
    KeyedItems::setTag(node, QStringLiteral("help"));
    node->setData(0, ImageRole, QStringLiteral("Help"));
    node->setIcon(0, ImageList1.value(QStringLiteral("Help")));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setExpanded(true);
    // Expanding the parent shows a freshly loaded child at once.
    parent->setExpanded(true);
}

bool frmHELP::LoadHelpNodes(QTreeWidgetItem* parent, qint64 pid) {
    // Each row brings two items, in the order of the field list: id, then help_no. The filter
    // keeps the rows with noth true whose p_id is the given parent id.
    const FieldsQuery query{QStringLiteral("HELP"), QStringLiteral("id,help_no,"),
                            QStringLiteral("noth=true and p_id=") + QString::number(pid), {}};
    return query.run(this, base_, [&](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString title = html.GetRowItem();
        // The key is the row id followed by " XID", so row 12 gets the key "12 XID";
        // TreeView1_MouseDown recovers the id from it with CellValue::ValInt.
        addTopic(parent, id + QStringLiteral(" XID"), title);
    });
}

bool frmHELP::LoadHelpText(qint64 id) {
    const FieldsQuery query{QStringLiteral("HELP"), QStringLiteral("help,"),
                            QStringLiteral("ID=") + QString::number(id), {}};
    // The topic's single help field replaces the whole content of the text box.
    return query.run(this, base_, [&](GetHtml& html) { txtFields[0]->setPlainText(html.GetRowItem()); });
}

void frmHELP::TreeView1_MouseDown(QTreeWidgetItem* node) {
    if (!node || KeyedItems::tag(node) != QLatin1String("help")) return;
    const qint64 id = CellValue::ValInt(KeyedItems::key(node));
    // Children are fetched only while the node has none, so pressing a loaded topic again does not
    // add its children a second time (addTopic would meet their keys again); a topic without
    // children asks again on every press.
    if (node->childCount() == 0) LoadHelpNodes(node, id);
    // The text is fetched on every press, even when this node's text is already shown.
    LoadHelpText(id);
}
