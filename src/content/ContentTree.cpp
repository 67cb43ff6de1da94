#include "content/ContentTree.h"

#include "catalogue/PickerPictures.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "editor/LevelTree.h"
#include "platform/KeyedTreeView.h"

namespace {
const QString Folder = QStringLiteral("Lebi"); // the root and the nodes added in the window
const QString Row = QStringLiteral("Ximu");    // a row from the server
} // namespace

const QString ContentTree::RootTag = QStringLiteral("bume");
const QString ContentTree::SharedTag = QStringLiteral("glob");

ContentTree::ContentTree(const Kind& kind, const WindowEnterprise& enterprise, QObject* parent)
    : QObject(parent), kind_(kind), enterprise_(enterprise), view_(new KeyedTreeView) {
    view_->setObjectName(QStringLiteral("TreeView1"));
    view_->setCheckBoxes(true);
    levels_ = new LevelTree(view_, [this](QTreeWidgetItem* node, qint64 id) { return loadLevel(node, id); });
    connect(view_, &KeyedTreeView::nodeClick, this, &ContentTree::choose);
    connect(view_, &KeyedTreeView::nodeCheck, this, &ContentTree::choose);

    root_ = view_->addNode(nullptr, QStringLiteral("0 ID"), kind_.rootLabel);
    KeyedItems::setTag(root_, RootTag);
    PickerPictures::setPicture(root_, Folder);
    view_->setChecked(root_, kind_.rootTicked);
    root_->setExpanded(true);
}

void ContentTree::choose(QTreeWidgetItem* node) {
    if (!node) return;
    // A box clicked on another node: that node is the one chosen, and the one a save writes.
    if (view_->currentItem() != node) view_->setCurrentItem(node);
    emit chosen(node);
}

QString ContentTree::levelFilter(qint64 parentId) const {
    return QStringLiteral("P_ID=") + RowFilter::Number(parentId) + kind_.ownersJoin + QStringLiteral("qiye_id=0 or qiye_id=") +
           RowFilter::Number(enterprise_.qiyeId()) + QLatin1Char(')');
}

bool ContentTree::loadLevel(QTreeWidgetItem* parent, qint64 parentId) {
    const FieldsQuery query{kind_.table, QStringLiteral("id,docu_no,noth,qiye_id,"), levelFilter(parentId),
                            QStringLiteral("ID")};
    return query.run(view_->window(), enterprise_.dataPages(), [this, parent](GetHtml& html) {
        // A row without an id of its own (empty, no number, 0) would be a
        // new node whose save inserts: it ends the level here.
        bool isId = false;
        const qint64 id = CellValue::TrimBlanks(html.GetRowItem()).toLongLong(&isId);
        if (!isId || id <= 0) throw RequestError("a row without an id");
        const QString title = html.GetRowItem();
        const bool published = html.GetRowItem() == QLatin1String("True");
        const QString owner = html.GetRowItem();
        // A qiye_id that is no number ends the level here (RequestError).
        const bool shared = kind_.sharedByNumber ? CellValue::WholeNumber(owner) == 0
                                                 : owner == QLatin1String("0");
        QTreeWidgetItem* node = view_->addNode(parent, QString::number(id) + QStringLiteral(" ID"), title);
        KeyedItems::setTag(node, shared ? SharedTag : kind_.ownTag);
        PickerPictures::setPicture(node, Row);
        view_->setChecked(node, published);
        if (kind_.rowsExpanded) node->setExpanded(true);
    });
}

void ContentTree::open(QTreeWidgetItem* node) {
    if (!node) return;
    // A click never opens or closes a node: a level arrives under the node as it stands (a row
    // of a tree whose rows are made open shows it at once, one made closed shows an expander).
    const bool expanded = node->isExpanded();
    levels_->open(node);
    node->setExpanded(expanded);
}

QTreeWidgetItem* ContentTree::addNew(QTreeWidgetItem* parent) {
    QTreeWidgetItem* node = view_->addNode(parent, QString(), kind_.newLabel);
    KeyedItems::setTag(node, kind_.ownTag);
    PickerPictures::setPicture(node, Folder);
    view_->setChecked(node, kind_.newTicked);
    parent->setExpanded(true);
    view_->setCurrentItem(node);
    return node;
}

bool ContentTree::isRoot(const QTreeWidgetItem* node) const { return KeyedItems::tag(node) == RootTag; }

bool ContentTree::isOwn(const QTreeWidgetItem* node) const { return KeyedItems::tag(node) == kind_.ownTag; }

bool ContentTree::canSave(const QTreeWidgetItem* node) const {
    return isOwn(node) && LevelTree::holdsLevel(node->parent());
}

QString ContentTree::tick(const QTreeWidgetItem* node) const {
    return view_->isChecked(node) ? QStringLiteral("True") : QStringLiteral("False");
}

SavePlan ContentTree::savePlan(QTreeWidgetItem* node, const SavePlan::Field& title, const SavePlan::Fields& more,
                               const std::optional<QString>& label, const SavePlan::Field& text) const {
    SavePlan::Fields fields{{QStringLiteral("QIYE_ID"), enterprise_.qiyeId()},
                            SavePlan::enterpriseName(QStringLiteral("QIYE"), enterprise_.qiyeName()),
                            {QStringLiteral("P_ID"), KeyedItems::keyId(node->parent())},
                            title};
    fields += more;
    fields.append({QStringLiteral("NOTH"), tick(node)});
    SavePlan plan(enterprise_, view_, node);
    plan.update(kind_.table, QString(), fields);
    if (label) plan.rowText(*label);
    plan.post(kind_.table, QString(), text);
    return plan;
}
