#include "core/frmHELP.h"

#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/frmQuestion.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "platform/Settings.h"
#include "platform/KeyedTreeView.h"
#include "platform/Modal.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int twips(int t) { return SplitterLayout::pixels(t); }
} // namespace

QString frmHELP::ServerBase() {
    // Always the central service's data pages, as the setting "WebServer" names them.
    return QStringLiteral("http://") + Settings::GetSetting(QStringLiteral("config"), QStringLiteral("WebServer")) +
           App::Addressing.WebLinkPath;
}

frmHELP::frmHELP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmHELP"));
    setWindowTitle(QStringLiteral("在线帮助"));
    setFixedSize(twips(9570), twips(6885));
    base_ = ServerBase();

    QStyle* s = QApplication::style();
    ImageList1 = {
        {QStringLiteral("Find"), s->standardIcon(QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("List"), s->standardIcon(QStyle::SP_FileDialogListView)},
        {QStringLiteral("Print"), s->standardIcon(QStyle::SP_FileIcon)},
        {QStringLiteral("Exit"), s->standardIcon(QStyle::SP_DialogCloseButton)},
        {QStringLiteral("Save"), s->standardIcon(QStyle::SP_DialogSaveButton)},
        {QStringLiteral("Refresh"), s->standardIcon(QStyle::SP_BrowserReload)},
        {QStringLiteral("Help"), s->standardIcon(QStyle::SP_DialogHelpButton)},
        {QStringLiteral("Add"), s->standardIcon(QStyle::SP_FileDialogNewFolder)},
        {QStringLiteral("lt"), s->standardIcon(QStyle::SP_ArrowLeft)},
    };

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* add = Toolbar1->addAction(ImageList1.value(QStringLiteral("Add")), QStringLiteral("问题"));
    add->setObjectName(QStringLiteral("Add"));
    QAction* exit = Toolbar1->addAction(ImageList1.value(QStringLiteral("Exit")), QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("Exit"));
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
    Splitter->setContentsMargins(twips(4), 0, 0, 0);

    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);

    connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* node) { TreeView1_MouseDown(node); });

    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("禾木云集软件帮助")});
    root->setIcon(0, ImageList1.value(QStringLiteral("Help")));
    root->setData(0, ImageRole, QStringLiteral("Help"));
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    root->setExpanded(true);
    LoadHelpNodes(root, 0);
}

void frmHELP::addTopic(QTreeWidgetItem* parent, const QString& key, const QString& text) {
    QTreeWidgetItem* node = TreeView1->addNode(parent, key, text);
    KeyedItems::setTag(node, QStringLiteral("help"));
    node->setData(0, ImageRole, QStringLiteral("Help"));
    node->setIcon(0, ImageList1.value(QStringLiteral("Help")));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setExpanded(true);
    parent->setExpanded(true);
}

bool frmHELP::LoadHelpNodes(QTreeWidgetItem* parent, qint64 pid) {
    const FieldsQuery query{QStringLiteral("HELP"), QStringLiteral("id,help_no,"),
                            QStringLiteral("noth=true and p_id=") + QString::number(pid), {}};
    return query.run(this, base_, [&](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString title = html.GetRowItem();
        addTopic(parent, id + QStringLiteral(" XID"), title);
    });
}

bool frmHELP::LoadHelpText(qint64 id) {
    const FieldsQuery query{QStringLiteral("HELP"), QStringLiteral("help,"),
                            QStringLiteral("ID=") + QString::number(id), {}};
    return query.run(this, base_, [&](GetHtml& html) { txtFields[0]->setPlainText(html.GetRowItem()); });
}

void frmHELP::TreeView1_MouseDown(QTreeWidgetItem* node) {
    if (!node || KeyedItems::tag(node) != QLatin1String("help")) return;
    const qint64 id = CellValue::ValInt(KeyedItems::key(node));
    if (node->childCount() == 0) LoadHelpNodes(node, id);
    LoadHelpText(id);
}
