/*
 * Sets up the online product editor and adds the category picker, the attribute chooser and the
 * picture button. In the shape, the nine detail fields after id fill the detail boxes in order:
 * lebi_id goes to box 6's tag, lebi to box 6's text, and shxi to box 9. planSave builds one server
 * update from the boxes and names the list row after box 2. It then mirrors the row into the local
 * XIMU table from localValues and ends with the long-text posts of boxes 8 and 10.
 */
#include "catalogue/FrmXIMU_WEB.h"

#include "catalogue/frmGetLEBI.h"
#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "editor/PickInto.h"
#include "platform/KeyedListView.h"

#include <QAbstractButton>

FrmXIMU_WEB::FrmXIMU_WEB(QWidget* parent)
    : OnlineCatalogueEditor({.caption = QStringLiteral("商品登记"),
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
                             .pictureTable = QStringLiteral("ximu")},
                            parent) {
    setObjectName(QStringLiteral("FrmXIMU_WEB"));
    addShortField(1, QStringLiteral("LabelXM(1)"), QStringLiteral("编    号"), 0);
    addShortField(2, QStringLiteral("LabelXM(2)"), QStringLiteral("名    称"), 1);
    addShortField(3, QStringLiteral("LabelXM(3)"), QStringLiteral("价    格"), 2);
    addShortField(4, QStringLiteral("LabelXM(4)"), QStringLiteral("市 场 价"), 3);
    addShortField(6, QStringLiteral("LabelXM(6)"), QStringLiteral("类    别"), 4);
    boxes->requireNumber(3); // the price; the market price (box 4) takes any text
    QAbstractButton* category = addPickerButton(QStringLiteral("Command1"), 4);
    QAbstractButton* attributes = addFieldButton(QStringLiteral("Command3"), QStringLiteral("其它属性"), 6, 1300);
    QAbstractButton* picture = addFieldButton(QStringLiteral("Command4"), QStringLiteral("图片"), 6, 2600);
    // A choice modifies the window even when only the id changed (a name the box shows already).
    connect(category, &QAbstractButton::clicked, this, [this] {
        // pickInto reports whether a choice was taken into box 6. The picker is unloaded after
        // each use and is given the enterprise's data pages.
        if (pickInto<frmGetLEBI>(this, boxes, 6, PickerLife::UnloadAfterUse, enterprise().dataPages())) markModified();
    });
    connect(attributes, &QAbstractButton::clicked, this, [this] { chooseAttributes(AttributeRows::OfScope, 0); });
    connect(picture, &QAbstractButton::clicked, this, [this] { openPicture(); });
    Open();
}

void FrmXIMU_WEB::fillNewItem() {
    boxes->setText(1, QStringLiteral("NO"));
    boxes->setText(2, QStringLiteral("新添商品"));
    // A price of 0 passes the number check on box 3, so a new product can be saved without typing
    // a price.
    boxes->setText(3, QStringLiteral("0"));
    boxes->setText(4, QString());
    // A tag of "0" makes LEBI_ID 0 until a category is picked.
    boxes->setTag(6, QStringLiteral("0"));
    for (const int box : {6, 8, 9, 10}) boxes->setText(box, QString());
}

std::optional<SavePlan> FrmXIMU_WEB::planSave(SaveCause) {
    std::optional<SavePlan> plan = shownRecordPlan();
    if (!plan) return plan;
    // The tick is read once here for the local copy's NOTH, which is 1 when ticked and 0
    // otherwise.
    const bool ticked = shownTicked();
    const SavePlan::Fields fields = ownerFields() + SavePlan::Fields{
        {QStringLiteral("LEBI_ID"), CellValue::ValInt(boxes->tag(6))},
        boxes->field(QStringLiteral("XIMU_NO"), 1),
        boxes->field(QStringLiteral("XIMU"), 2),
        boxes->field(QStringLiteral("LEBI"), 6),
        boxes->field(QStringLiteral("SHXI"), 9),
        boxes->field(QStringLiteral("JIGEX"), 3),
        boxes->field(QStringLiteral("ZHKO"), 4),
        tickField(),
    };
    plan->update(QStringLiteral("ximu"), ownerCondition(), fields)
        .rowText(boxes->text(2))
        .localCopy(mirror(*plan, QStringLiteral("XIMU"), &GetData::GetXIMU, localValues(ticked)));
    addLongTextPosts(*plan, QStringLiteral("ximu"), ownerCondition());
    return plan;
}

OnlineCatalogueEditor::LocalValues FrmXIMU_WEB::localValues(bool ticked) const {
    using CellValue::TrimBlanks;
    // The category id is the numeric value of box 6's tag, and CHYE_ID and CHYE are written as 0
    // and empty. The number, name and category are trimmed, the price goes through localNumber,
    // and the introduction keeps its text as typed.
    return {
        {QStringLiteral("qiye"), enterprise().qiyeName()},
        {QStringLiteral("LEBI_ID"), CellValue::ValInt(boxes->tag(6))},
        {QStringLiteral("CHYE_ID"), 0},
        {QStringLiteral("XIMU_NO"), TrimBlanks(boxes->text(1))},
        {QStringLiteral("XIMU"), TrimBlanks(boxes->text(2))},
        {QStringLiteral("LEBI"), TrimBlanks(boxes->text(6))},
        {QStringLiteral("CHYE"), QString()},
        {QStringLiteral("JIGEX"), localNumber(boxes->text(3))},
        {QStringLiteral("ZHKO"), boxes->text(4)}, // a text column: kept as typed
        {QStringLiteral("JISH"), boxes->text(8)},
        // The attribute values too, so that an upload of the local row later carries them.
        {QStringLiteral("SHXI"), boxes->text(9)},
        {QStringLiteral("NOTH"), ticked ? 1 : 0},
    };
}
