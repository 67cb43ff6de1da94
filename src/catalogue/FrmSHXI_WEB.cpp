#include "catalogue/FrmSHXI_WEB.h"

#include "catalogue/PickerPictures.h"
#include "core/FixedBorder.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/RowFilter.h"
#include "core/SplitterLayout.h"
#include "editor/FieldBoxes.h"
#include "editor/ListColumns.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace {
const QString NewItemText = QStringLiteral("新添属性");
constexpr int ListTwips = 3000;
} // namespace

FrmSHXI_WEB::FrmSHXI_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("FrmSHXI_WEB"));
    setWindowTitle(QStringLiteral("商品属性管理"));
    // A fixed border that can be maximised: the frame is not resized by dragging, the window
    // grows only while maximised, and the panes follow.
    resize(Twips::size(9600, 6915));
    setMinimumSize(Twips::size(9600, 6915));
    FixedBorder::keep(this, FixedBorder::Boxes::CloseAndMaximise);

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加")},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckBoxes(true);
    connect(ListView1, &KeyedListView::itemClick, this, &FrmSHXI_WEB::openItem);
    connect(ListView1, &KeyedListView::itemCheck, this, &FrmSHXI_WEB::itemTicked);

    Picture1 = new QFrame;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(1, this);
    boxes->addLine(0, Picture1, QRect(1200, 240, 3000, 360), QStringLiteral("Label1"), QStringLiteral("属    性"),
                   QRect(240, 285, 900, 300));
    watch(boxes);
    setSaveOnlyWhenModified(true);
    // The scope: hidden with its label, so the user never sees or changes it.
    scopeLabel = new QLabel(QStringLiteral("选    择"), Picture1);
    scopeLabel->setObjectName(QStringLiteral("Label2"));
    scopeLabel->setGeometry(Twips::rect(240, 765, 900, 300));
    scopeLabel->hide();
    ComboXZ = new QComboBox(Picture1);
    ComboXZ->setObjectName(QStringLiteral("ComboXZ"));
    ComboXZ->setGeometry(Twips::rect(1200, 720, 3000, 360));
    ComboXZ->hide();
    connect(ComboXZ, &QComboBox::currentIndexChanged, this, [this] { markModified(); });

    setPanes(ListView1, Picture1);
    splitter()->setSizes({Twips::pixels(ListTwips), width()});

    AddListColumns();
    LoadItemList();
    FillScopeCombo();
    addEnabled_ = true;
    updateEnabled_ = false;
    UpdateToolbarState();
    setModified(false);
}

void FrmSHXI_WEB::AddListColumns() {
    ListView1->setColumns({QStringLiteral("名称")});
    ListColumns::fit(ListView1, {});
}

void FrmSHXI_WEB::LoadItemList() {
    // Every row of every scope, unpaged; a key already listed ends the loading there.
    const FieldsQuery query{QStringLiteral("shxi"), QStringLiteral("id,shxi,"), QString(), QStringLiteral("ID")};
    query.run(this, enterprise().dataPages(), [this](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        QTreeWidgetItem* item = ListView1->addItem(id + QStringLiteral(" ID"), {name});
        PickerPictures::setPicture(item, QStringLiteral("Ximu"));
    });
}

void FrmSHXI_WEB::FillScopeCombo() {
    ComboXZ->addItem(QStringLiteral("商品"));
    ComboXZ->addItem(QStringLiteral("服务"));
    ComboXZ->setCurrentIndex(0);
}

bool FrmSHXI_WEB::LoadItemDetail(QTreeWidgetItem* item) {
    const FieldsQuery query{QStringLiteral("shxi"), QStringLiteral("shxi,xuze,"),
                            QStringLiteral("id=") + RowFilter::Number(KeyedItems::keyId(item)), QString()};
    bool arrived = false;
    const bool ok = query.run(this, enterprise().dataPages(), [this, &arrived](GetHtml& html) {
        arrived = false;
        boxes->setText(0, html.GetRowItem());
        ComboXZ->setCurrentIndex(-1);
        const QString scope = html.GetRowItem();
        // A scope that is not a number ends the load: the name stays, no scope is selected.
        const std::optional<double> number = CellValue::NumberValue(scope);
        if (!number) throw RequestError("scope is not a number");
        storedScope_ = scope;
        for (int i = 0; i < ComboXZ->count(); ++i)
            if (*number == i) ComboXZ->setCurrentIndex(i);
        arrived = true;
    });
    // The scope a new attribute takes is the one this load read: 商品 unless a scope the combo
    // box has an entry for arrived (none, or one it cannot show, would give an attribute that no
    // picker lists, and the user could not see why).
    newScope_ = arrived ? std::max(ComboXZ->currentIndex(), 0) : 0;
    if (!ok) return false;
    addEnabled_ = true;
    updateEnabled_ = true;
    UpdateToolbarState();
    return arrived;
}

void FrmSHXI_WEB::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addEnabled_);
    toolbar()->setEnabled(QStringLiteral("Update"), updateEnabled_);
    setStatus({});
}

QString FrmSHXI_WEB::scopeValue() const {
    return ComboXZ->currentIndex() >= 0 ? QString::number(ComboXZ->currentIndex()) : storedScope_;
}

bool FrmSHXI_WEB::fetch(QTreeWidgetItem* item) {
    const QPointer<FrmSHXI_WEB> self(this);
    const bool arrived = LoadItemDetail(item);
    if (!self) return false;
    // An attribute made by 增加 and not yet saved shows the name and scope 增加 gave it (or,
    // clicked while shown, the name as typed), and can be saved.
    if (showUnsavedRecord(item)) {
        newScope_ = std::max(ComboXZ->currentIndex(), 0);
        updateEnabled_ = true;
        UpdateToolbarState();
    } else {
        showFetched(item, arrived, boxes, 0);
    }
    return true;
}

void FrmSHXI_WEB::openItem(QTreeWidgetItem* item) {
    // Edits of the item shown before are dropped: the click never asks (the frame lets no move
    // through while a save waits). An item not yet saved stays modified.
    if (!item || !mayLeaveRecord()) return;
    if (fetch(item) && !shownIsUnsaved()) setModified(false);
}

void FrmSHXI_WEB::itemTicked(QTreeWidgetItem* item) {
    // The tick is the list's own: only a tick of an item whose fields are not shown opens it.
    if (!item || item == shownRecord() || !mayLeaveRecord()) return;
    ListView1->setCurrentItem(item);
    if (fetch(item)) markModified();
}

void FrmSHXI_WEB::toolClicked(const QString& key) {
    if (key == QLatin1String("Add") && toolbar()->isEnabled(key)) addItem();
}

void FrmSHXI_WEB::addItem() {
    // The new attribute takes the scope of the one opened last (商品 when none has been, or the
    // last had none the combo box shows).
    QTreeWidgetItem* item = ListView1->addItem(QString(), {NewItemText});
    PickerPictures::setPicture(item, PickerPictures::keys().constFirst());
    ListView1->setChecked(item, true);
    ListView1->setCurrentItem(item);
    const int scope = newScope_;
    showNewRecord(item, [this, scope] {
        boxes->setText(0, QString());
        boxes->setText(0, NewItemText);
        ComboXZ->setCurrentIndex(scope);
    });
}

bool FrmSHXI_WEB::SendItemUpdate(SaveCause cause) { return save(cause) == SaveRunner::Result::Saved; }

SaveRunner::Result FrmSHXI_WEB::saveShown(SaveCause cause) {
    const QPointer<FrmSHXI_WEB> self(this);
    const bool saved = SendItemUpdate(cause);
    if (!self) return SaveRunner::Result::Gone;
    return saved ? SaveRunner::Result::Saved : SaveRunner::Result::Failed;
}

std::optional<SavePlan> FrmSHXI_WEB::planSave(SaveCause) {
    QTreeWidgetItem* item = shownRecord();
    if (!item) return std::nullopt;
    SavePlan plan(enterprise(), ListView1, item);
    plan.update(QStringLiteral("shxi"), QString(),
                {boxes->field(QStringLiteral("SHXI"), 0), {QStringLiteral("XUZE"), scopeValue()}})
        .rowText(boxes->text(0));
    return plan;
}
