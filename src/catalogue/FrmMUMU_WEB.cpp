/*
 * Builds the editor for other items in the server table MUMU: seven short fields, three picker
 * buttons and the attribute and picture buttons. Province, area and category each keep a name in
 * the box's text and an id in its tag. The pickers fill both, and planSave sends each tag as its
 * _ID column next to the name. A save is only the update and the long-text posts, with no local
 * copy.
 */
#include "catalogue/FrmMUMU_WEB.h"

#include "catalogue/frmGetAREA.h"
#include "catalogue/frmGetLEBI.h"
#include "catalogue/frmGetSHEN.h"
#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "editor/PickInto.h"
#include "platform/KeyedListView.h"

#include <QAbstractButton>

// The tag entries pair each id with its name: after id, ximu_no goes to box 1, ximu to 2, jigex to
// 3, zhko to 4, shen_id to the tag of 6, shen to 6, area_id to the tag of 7, area to 7, lebi_id to
// the tag of 8, lebi to 8, shxi to 9, jish to 10 and liuy to 11. That makes 13 entries for the 13
// fields after id.
FrmMUMU_WEB::FrmMUMU_WEB(QWidget* parent)
    : OnlineCatalogueEditor(
          {.caption = QStringLiteral("其他登记"),
           .table = QStringLiteral("MUMU"),
           .newItemText = QStringLiteral("新添"),
           .tabs = {QStringLiteral("基本"), QStringLiteral("介绍"), QStringLiteral("用户留言")},
           .boxCount = 12,
           .listFields = QStringLiteral("id,ximu,diji,noth,"),
           .listColumns = {QStringLiteral("商品名称"), QStringLiteral("浏览")},
           .detailFields = QStringLiteral("id,ximu_no,ximu,jigex,zhko,shen_id,shen,area_id,area,"
                                          "lebi_id,lebi,shxi,jish,liuy,"),
           .detailBoxes = {1, 2, 3, 4, TagOf(6), 6, TagOf(7), 7, TagOf(8), 8, 9, 10, 11},
           .longTexts = {{10, QStringLiteral("JISH")}, {11, QStringLiteral("LIUY")}},
           .valuesBox = 9,
           .pictureTable = QStringLiteral("mumu"),
           .tickModifies = true},
          parent) {
    setObjectName(QStringLiteral("FrmMUMU_WEB"));
    addShortField(1, QStringLiteral("LabelXM(1)"), QStringLiteral("链    接"), 0);
    addShortField(2, QStringLiteral("LabelXM(2)"), QStringLiteral("名    称"), 1);
    addShortField(3, QStringLiteral("LabelXM(3)"), QStringLiteral("价    格"), 2);
    addShortField(4, QStringLiteral("LabelXM(4)"), QStringLiteral("优    惠"), 3);
    // Box 5 is skipped, so the province, area and category boxes take rows 4 to 6 with numbers 6
    // to 8.
    addShortField(6, QStringLiteral("LabelXM(6)"), QStringLiteral("省    份"), 4);
    addShortField(7, QStringLiteral("LabelXM(7)"), QStringLiteral("地    区"), 5);
    addShortField(8, QStringLiteral("LabelXM(8)"), QStringLiteral("类    别"), 6);
    boxes->requireNumber(3); // the price; the offer (box 4) takes any text
    setSaveOnlyWhenModified(true);

    // The second argument is the row of the box each button serves: province on 4, area on 5,
    // category on 6.
    QAbstractButton* province = addPickerButton(QStringLiteral("Command1"), 4);
    QAbstractButton* area = addPickerButton(QStringLiteral("Command2"), 5);
    QAbstractButton* category = addPickerButton(QStringLiteral("Command4"), 6);
    QAbstractButton* attributes = addFieldButton(QStringLiteral("Command3"), QStringLiteral("其它"), 7, 1300);
    QAbstractButton* picture = addFieldButton(QStringLiteral("Command6"), QStringLiteral("图片"), 7, 2600);
    // A choice modifies the window even when only the id changed (a name the box shows already).
    connect(province, &QAbstractButton::clicked, this, [this] {
        // Only a pick that reports a choice marks the window modified. A cancelled picker leaves
        // the dirty state alone.
        if (pickInto<frmGetSHEN>(this, boxes, 6, PickerLife::StayLoaded)) markModified();
    });
    connect(area, &QAbstractButton::clicked, this, [this] {
        if (pickInto<frmGetAREA>(this, boxes, 7, PickerLife::StayLoaded)) markModified();
    });
    connect(category, &QAbstractButton::clicked, this, [this] {
        // The category picker is the only one handed the enterprise's data pages, and it is
        // unloaded after each use.
        if (pickInto<frmGetLEBI>(this, boxes, 8, PickerLife::UnloadAfterUse, enterprise().dataPages())) markModified();
    });
    // The attribute picker is never filled here: it shows what another editor left in it.
    connect(attributes, &QAbstractButton::clicked, this, [this] { chooseAttributes(AttributeRows::Kept); });
    connect(picture, &QAbstractButton::clicked, this, [this] { openPicture(); });
    // The buttons are disabled after Open, so the opening's toolbar work does not re-enable them.
    // The picture button stays usable.
    Open();

    // Without an industry the pickers stay closed for as long as the window is open.
    if (App::Login.HayeId == 0)
        for (QAbstractButton* button : {province, area, attributes, category}) button->setEnabled(false);
}

void FrmMUMU_WEB::fillNewItem() {
    boxes->setText(1, QStringLiteral("NO"));
    boxes->setText(2, QStringLiteral("新添"));
    boxes->setText(3, QStringLiteral("0"));
    // Tags are reset to "0" so a new row sends id 0 for province, area and category until a picker
    // sets one.
    for (const int box : {6, 7, 8}) boxes->setTag(box, QStringLiteral("0"));
    for (const int box : {4, 6, 7, 8, 9, 10, 11}) boxes->setText(box, QString());
}

std::optional<SavePlan> FrmMUMU_WEB::planSave(SaveCause) {
    std::optional<SavePlan> plan = shownRecordPlan();
    if (!plan) return plan;
    // Each id comes from the box's tag, not its text, so a name typed by hand keeps the id of the
    // last pick.
    const auto tagId = [this](int box) { return CellValue::ValInt(boxes->tag(box)); };
    const SavePlan::Fields fields = ownerFields() + SavePlan::Fields{
        {QStringLiteral("SHEN_ID"), tagId(6)},
        {QStringLiteral("AREA_ID"), tagId(7)},
        {QStringLiteral("LEBI_ID"), tagId(8)},
        boxes->field(QStringLiteral("XIMU_NO"), 1),
        boxes->field(QStringLiteral("XIMU"), 2),
        boxes->field(QStringLiteral("SHEN"), 6),
        boxes->field(QStringLiteral("AREA"), 7),
        boxes->field(QStringLiteral("LEBI"), 8),
        boxes->field(QStringLiteral("SHXI"), 9),
        boxes->field(QStringLiteral("JIGEX"), 3),
        boxes->field(QStringLiteral("ZHKO"), 4),
        tickField(),
    };
    plan->update(QStringLiteral("mumu"), QString(), fields)
        .rowText(boxes->text(2));
    // The posts, like the update, name the row by its id alone.
    addLongTextPosts(*plan, QStringLiteral("mumu"), QString());
    return plan;
}
