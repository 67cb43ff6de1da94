#include "catalogue/FrmXIMU_WEB.h"

#include "catalogue/frmGetLEBI.h"
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/UpdateRequest.h"
#include "platform/KeyedItems.h"
#include "platform/Modal.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>

FrmXIMU_WEB::FrmXIMU_WEB(QWidget* parent)
    : CatalogueEditor({.caption = QStringLiteral("商品登记"),
                       .table = QStringLiteral("XIMU"),
                       .newItemText = QStringLiteral("新添商品"),
                       .tabs = {QStringLiteral("基本"), QStringLiteral("介绍"), QStringLiteral("用户留言")},
                       .boxCount = 11,
                       .listFields = QStringLiteral("id,ximu,diji,noth,"),
                       .listColumns = {QStringLiteral("商品名称"), QStringLiteral("浏览")},
                       .detailFields = QStringLiteral("id,ximu_no,ximu,jigex,zhko,lebi_id,lebi,jish,shxi,liuy,"),
                       .detailBoxes = {1, 2, 3, 4, TagOf(6), 6, 8, 9, 10},
                       .longTexts = {{8, QStringLiteral("JISH")}, {10, QStringLiteral("LIUY")}},
                       .valuesBox = 9,
                       .priceBox = 3,
                       .pictureTable = QStringLiteral("ximu")},
                      parent) {
    setObjectName(QStringLiteral("FrmXIMU_WEB"));
    addShortField(1, QStringLiteral("LabelXM(1)"), QStringLiteral("编    号"), 0);
    addShortField(2, QStringLiteral("LabelXM(2)"), QStringLiteral("名    称"), 1);
    addShortField(3, QStringLiteral("LabelXM(3)"), QStringLiteral("价    格"), 2);
    addShortField(4, QStringLiteral("LabelXM(4)"), QStringLiteral("市 场 价"), 3);
    addShortField(6, QStringLiteral("LabelXM(6)"), QStringLiteral("类    别"), 4);
    QPushButton* category = addFieldButton(QStringLiteral("Command1"), QStringLiteral("2"), 4, 4150, 360);
    category->setFont(QFont(QStringLiteral("Marlett")));
    QPushButton* attributes = addFieldButton(QStringLiteral("Command3"), QStringLiteral("其它属性"), 6, 1300);
    QPushButton* picture = addFieldButton(QStringLiteral("Command4"), QStringLiteral("图片"), 6, 2600);
    connect(category, &QPushButton::clicked, this, &FrmXIMU_WEB::chooseCategory);
    connect(attributes, &QPushButton::clicked, this, [this] { chooseAttributes(0, false); });
    connect(picture, &QPushButton::clicked, this, [this] { openPicture(); });
    Open();
}

void FrmXIMU_WEB::fillNewItem() {
    setBoxText(1, QStringLiteral("NO"));
    setBoxText(2, QStringLiteral("新添商品"));
    setBoxText(3, QStringLiteral("0"));
    setBoxText(4, QString());
    setBoxTag(6, QStringLiteral("0"));
    setBoxText(6, QString());
    setBoxText(8, QString());
    setBoxText(9, QString());
    setBoxText(10, QString());
}

void FrmXIMU_WEB::chooseCategory() {
    const QPointer<FrmXIMU_WEB> self(this);
    auto* picker = WindowRegistry::load<frmGetLEBI>(this);
    TrayWaiting();
    Modal::exec(picker);
    if (!self) return;
    if (auto* shown = WindowRegistry::find<frmGetLEBI>()) {
        if (shown->isChoice == -1) {
            if (QTreeWidgetItem* node = shown->selectedItem()) {
                setBoxTag(6, QString::number(KeyedItems::keyId(node)));
                setBoxText(6, node->text(0));
            }
        }
    }
    WindowRegistry::unload<frmGetLEBI>();
}

CatalogueEditor::SaveOutcome FrmXIMU_WEB::SaveItem() {
    // Everything the save sends or copies is taken before the first request: the posts wait
    // with events running, and the user may edit, add or select a row meanwhile.
    const bool ticked = selectedTicked();
    const RequestParams fields{
        {QStringLiteral("QIYE_ID"), App::Login.QiyeId},
        {QStringLiteral("QIYE"), App::Login.QiyeName},
        {QStringLiteral("LEBI_ID"), CellValue::ValInt(boxTag(6))},
        {QStringLiteral("XIMU_NO"), boxText(1)},
        {QStringLiteral("XIMU"), boxText(2)},
        {QStringLiteral("LEBI"), boxText(6)},
        {QStringLiteral("SHXI"), boxText(9)},
        {QStringLiteral("JIGEX"), boxText(3)},
        {QStringLiteral("ZHKO"), boxText(4)},
        {QStringLiteral("NOTH"), ticked ? QStringLiteral("True") : QStringLiteral("False")},
    };
    const LocalValues local = localValues(ticked);
    const QStringList texts = longTextValues();
    qint64 id = 0;
    if (!SendItemUpdate(QStringLiteral("ximu"), ownerCondition(), fields, boxText(2), id))
        return SaveOutcome::Failed;
    if (!MirrorLocally(id, local)) return SaveOutcome::Failed;
    if (!PostLongTexts(QStringLiteral("ximu"), UpdateRequest::RowCondition(id, ownerCondition()), texts))
        return SaveOutcome::Gone;
    return SaveOutcome::Saved;
}

CatalogueEditor::LocalValues FrmXIMU_WEB::localValues(bool ticked) const {
    using CellValue::TrimBlanks;
    return {
        {QStringLiteral("QIYE_ID"), App::Login.LocalQiyeId},
        {QStringLiteral("qiye"), App::Login.QiyeName},
        {QStringLiteral("LEBI_ID"), CellValue::ValInt(boxTag(6))},
        {QStringLiteral("CHYE_ID"), 0},
        {QStringLiteral("XIMU_NO"), TrimBlanks(boxText(1))},
        {QStringLiteral("XIMU"), TrimBlanks(boxText(2))},
        {QStringLiteral("LEBI"), TrimBlanks(boxText(6))},
        {QStringLiteral("CHYE"), QString()},
        {QStringLiteral("JIGEX"), localNumber(boxText(3))},
        {QStringLiteral("ZHKO"), localNumber(boxText(4))},
        {QStringLiteral("JISH"), boxText(8)},
        // The attribute values too, so that an upload of the local row later carries them.
        {QStringLiteral("SHXI"), boxText(9)},
        {QStringLiteral("NOTH"), ticked ? 1 : 0},
    };
}

bool FrmXIMU_WEB::MirrorLocally(qint64 id, const LocalValues& values) {
    return MirrorItemLocally(
        [](GetData& data, qint64 rid) {
            return data.GetXIMU(QStringLiteral("SELECT * FROM XIMU WHERE R_ID=?"), {rid});
        },
        id, values);
}
