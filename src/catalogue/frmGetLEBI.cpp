#include "catalogue/frmGetLEBI.h"

#include "catalogue/PickerPictures.h"
#include "core/AppState.h"
#include "core/WindowEnterprise.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {
const QString TopKey = QStringLiteral("商品类别");
const QString TopTag = QStringLiteral("bume");
const QString CategoryTag = QStringLiteral("lebi");
const QString CategoryPicture = QStringLiteral("Lebi");
} // namespace

frmGetLEBI::frmGetLEBI(QWidget* owner)
    : frmGetLEBI(owner, WindowEnterprise().dataPages()) {}

frmGetLEBI::frmGetLEBI(QWidget* owner, const QString& dataPages)
    : PickerWindow(QStringLiteral("选择商品类别"), owner), dataPages_(dataPages) {
    setObjectName(QStringLiteral("frmGetLEBI"));
    TreeView1 = new KeyedTreeView(client());
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(Twips::rect(45, 45, 5445, 6360));
    TreeView1->setRootIsDecorated(true); // lines also at the top level
    TreeView1->setLabelEdit(true);
    // A double-click chooses the node; a click on the selected node (or F2) edits its label.
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &KeyedTreeView::nodePress, this,
            [this](QTreeWidgetItem* node, Qt::MouseButton) { nodePressed(node); });

    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3090, 6495);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("退出[&E]"), 4245, 6495);
    connect(commandC, &QPushButton::clicked, this, &frmGetLEBI::confirm);
    connect(commandT, &QPushButton::clicked, this, &frmGetLEBI::cancel);

    // The only top node: sorting the top level would change nothing, and the categories keep
    // the order of the server's reply.
    QTreeWidgetItem* top = TreeView1->addNode(nullptr, TopKey, App::Login.HayeName);
    KeyedItems::setTag(top, TopTag);
    PickerPictures::setPicture(top, CategoryPicture);
    LoadLebiNodes(top, 0);
    top->setExpanded(true);
}

QTreeWidgetItem* frmGetLEBI::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool frmGetLEBI::LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId) {
    const FieldsQuery query{QStringLiteral("LEBI"), QStringLiteral("id,lebi,"),
                            QStringLiteral("P_ID=") + RowFilter::Number(parentId),
                            {}};
    return query.run(this, dataPages_, [this, parent](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        QTreeWidgetItem* node = TreeView1->addNode(parent, id + QStringLiteral(" XID"), name);
        KeyedItems::setTag(node, CategoryTag);
        PickerPictures::setPicture(node, CategoryPicture);
        node->setExpanded(true);
    });
}

void frmGetLEBI::nodePressed(QTreeWidgetItem* node) {
    pressed_ = node;
    // A category opens on its first press; one the server has no children for is asked again
    // at every press. The top node gets its children only when the picker loads.
    if (!node || KeyedItems::tag(node) != CategoryTag || node->childCount() > 0) return;
    LoadLebiNodes(node, KeyedItems::keyId(node));
    node->setExpanded(true);
}

void frmGetLEBI::confirm() {
    isChoice = selectedItem() ? -1 : 0;
    done(isChoice ? Accepted : Rejected);
}

void frmGetLEBI::cancel() {
    isChoice = 0;
    done(Rejected);
}

bool frmGetLEBI::eventFilter(QObject* watched, QEvent* event) {
    // A double-click of the left button chooses, as the tree's own double-click does.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pressed_ = TreeView1->nodeAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (pressed_) {
            TreeView1->setCurrentItem(pressed_);
            isChoice = -1;
            done(Accepted);
            return true;
        }
    }
    return PickerWindow::eventFilter(watched, event);
}
