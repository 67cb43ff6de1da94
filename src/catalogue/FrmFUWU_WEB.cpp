/*
 * Builds the online service editor. The description handed to OnlineCatalogueEditor names the
 * table, the list and detail fields and the two long texts. The constructor then adds four short
 * fields, the attribute and picture buttons, and calls Open last, once every box exists. planSave
 * describes a save as a plan: first the update of the shown row, then the long-text posts in
 * description order, then the local copy, whose values are read from the boxes while the plan is
 * built.
 */
#include "catalogue/FrmFUWU_WEB.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "platform/KeyedListView.h"

#include <QAbstractButton>

// Each detail field after id fills the box at the same position in detailBoxes: ximu_no goes to 1,
// ximu to 2, jigex to 3, zhko to 4, jish to 8, shxi to 9 and liuy to 10. Boxes 0, 5, 6 and 7 get
// no field.
FrmFUWU_WEB::FrmFUWU_WEB(QWidget* parent)
    : OnlineCatalogueEditor({.caption = QStringLiteral("服务登记"),
                             .table = QStringLiteral("FUWU"),
                             .newItemText = QStringLiteral("新添服务"),
                             .tabs = {QStringLiteral("基本"), QStringLiteral("简介"), QStringLiteral("用户留言")},
                             .boxCount = 11,
                             .listFields = QStringLiteral("id,ximu,diji,noth,"),
                             .listColumns = {QStringLiteral("商品名称"), QStringLiteral("浏览")},
                             .detailFields = QStringLiteral("id,ximu_no,ximu,jigex,zhko,jish,shxi,liuy,"),
                             .detailBoxes = {1, 2, 3, 4, 8, 9, 10},
                             .longTexts = {{8, QStringLiteral("JISH")}, {10, QStringLiteral("LIUY")}},
                             .valuesBox = 9,
                             .pictureTable = QStringLiteral("fuwu"),
                             .tickModifies = true},
                            parent) {
    setObjectName(QStringLiteral("FrmFUWU_WEB"));
    addShortField(1, QStringLiteral("Label3"), QStringLiteral("编    号"), 0);
    addShortField(2, QStringLiteral("Label6"), QStringLiteral("名    称"), 1);
    addShortField(3, QStringLiteral("Label5"), QStringLiteral("价    格"), 2);
    addShortField(4, QStringLiteral("Label1"), QStringLiteral("优    惠"), 3);
    // Box 3 holds the price and must be a number; box 4, the offer, takes any text.
    boxes->requireNumber(3);
    setSaveOnlyWhenModified(true);
    // Both buttons sit side by side on row 5, left edges at 1300 and 2600 twips, below the four
    // short fields on rows 0 to 3.
    QAbstractButton* attributes = addFieldButton(QStringLiteral("Command3"), QStringLiteral("其它"), 5, 1300);
    QAbstractButton* picture = addFieldButton(QStringLiteral("Command1"), QStringLiteral("图片"), 5, 2600);
    connect(attributes, &QAbstractButton::clicked, this,
            [this] { chooseAttributes(AttributeRows::AskedEveryTime, 1); });
    connect(picture, &QAbstractButton::clicked, this, [this] { openPicture(); });
    Open();
}

// The price starts as "0" so the number rule on box 3 holds from the start. Boxes 4 and 8 to 10
// are cleared so nothing from the row shown before carries over.
void FrmFUWU_WEB::fillNewItem() {
    boxes->setText(1, QStringLiteral("NO"));
    boxes->setText(2, QStringLiteral("新添服务"));
    boxes->setText(3, QStringLiteral("0"));
    for (const int box : {4, 8, 9, 10}) boxes->setText(box, QString());
}

// When shownRecordPlan gives no plan, it is returned as it is and nothing is sent.
std::optional<SavePlan> FrmFUWU_WEB::planSave(SaveCause) {
    std::optional<SavePlan> plan = shownRecordPlan();
    if (!plan) return plan;
    // The tick is read now, together with the boxes, so the local copy records the state the
    // update sends.
    const bool ticked = shownTicked();
    const SavePlan::Fields fields = ownerFields() + SavePlan::Fields{
        boxes->field(QStringLiteral("XIMU_NO"), 1),
        boxes->field(QStringLiteral("XIMU"), 2),
        boxes->field(QStringLiteral("SHXI"), 9),
        boxes->field(QStringLiteral("JIGEX"), 3),
        boxes->field(QStringLiteral("ZHKO"), 4),
        tickField(),
    };
    plan->update(QStringLiteral("FUWU"), QString(), fields)
        .rowText(boxes->text(2));
    // The update carries no owner's condition; the posts do.
    addLongTextPosts(*plan, QStringLiteral("FUWU"), ownerCondition());
    // localValues runs here, before any request goes out. An edit made while a long-text post
    // waits therefore does not reach the local copy.
    plan->localCopy(mirror(*plan, QStringLiteral("FUWU"), &GetData::GetFUWU, localValues(ticked)));
    return plan;
}

// Name and number are trimmed of blanks, and the price passes through localNumber: an empty box
// gives no value and "12.5" gives 12.5. NOTH is 1 for a ticked row and 0 otherwise. The attribute
// values and comments are not copied.
OnlineCatalogueEditor::LocalValues FrmFUWU_WEB::localValues(bool ticked) const {
    using CellValue::TrimBlanks;
    return {
        {QStringLiteral("qiye"), enterprise().qiyeName()},
        {QStringLiteral("XIMU_NO"), TrimBlanks(boxes->text(1))},
        {QStringLiteral("XIMU"), TrimBlanks(boxes->text(2))},
        {QStringLiteral("JIGEX"), localNumber(boxes->text(3))},
        {QStringLiteral("ZHKO"), boxes->text(4)}, // a text column: kept as typed
        {QStringLiteral("JISH"), boxes->text(8)},
        {QStringLiteral("NOTH"), ticked ? 1 : 0},
    };
}
