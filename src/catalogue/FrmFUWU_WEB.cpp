#include "catalogue/FrmFUWU_WEB.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/UpdateRequest.h"
#include "platform/KeyedListView.h"

#include <QPointer>
#include <QPushButton>

FrmFUWU_WEB::FrmFUWU_WEB(QWidget* parent)
    : CatalogueEditor({.caption = QStringLiteral("服务登记"),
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
                       .priceBox = 3,
                       .pictureTable = QStringLiteral("fuwu")},
                      parent) {
    setObjectName(QStringLiteral("FrmFUWU_WEB"));
    addShortField(1, QStringLiteral("Label3"), QStringLiteral("编    号"), 0);
    addShortField(2, QStringLiteral("Label6"), QStringLiteral("名    称"), 1);
    addShortField(3, QStringLiteral("Label5"), QStringLiteral("价    格"), 2);
    addShortField(4, QStringLiteral("Label1"), QStringLiteral("优    惠"), 3);
    QPushButton* attributes = addFieldButton(QStringLiteral("Command3"), QStringLiteral("其它"), 5, 1300);
    QPushButton* picture = addFieldButton(QStringLiteral("Command1"), QStringLiteral("图片"), 5, 2600);
    connect(attributes, &QPushButton::clicked, this, [this] { chooseAttributes(1, true); });
    connect(picture, &QPushButton::clicked, this, [this] { openPicture(); });
    Open();
}

void FrmFUWU_WEB::fillNewItem() {
    setBoxText(1, QStringLiteral("NO"));
    setBoxText(2, QStringLiteral("新添服务"));
    setBoxText(3, QStringLiteral("0"));
    for (const int box : {4, 8, 9, 10}) setBoxText(box, QString());
}

void FrmFUWU_WEB::rowTicked(QTreeWidgetItem* item) {
    const QPointer<FrmFUWU_WEB> self(this);
    if (item != shownRow_) selectRow(item);
    else if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    if (!self) return;
    // The new check state makes the window changed; 保存 sends it.
    markChanged();
}

CatalogueEditor::SaveOutcome FrmFUWU_WEB::SaveItem() {
    // Everything the save sends or copies is taken before the first request: the posts wait
    // with events running, and the user may edit, add or select a row meanwhile, or close the
    // window.
    const bool ticked = selectedTicked();
    const RequestParams fields{
        {QStringLiteral("QIYE_ID"), App::Login.QiyeId},
        {QStringLiteral("QIYE"), App::Login.QiyeName},
        {QStringLiteral("XIMU_NO"), boxText(1)},
        {QStringLiteral("XIMU"), boxText(2)},
        {QStringLiteral("SHXI"), boxText(9)},
        {QStringLiteral("JIGEX"), boxText(3)},
        {QStringLiteral("ZHKO"), boxText(4)},
        {QStringLiteral("NOTH"), ticked ? QStringLiteral("True") : QStringLiteral("False")},
    };
    const LocalValues local = localValues(ticked);
    const QStringList texts = longTextValues();
    const QString owner = ownerCondition();
    qint64 id = 0;
    if (!SendItemUpdate(QStringLiteral("FUWU"), QString(), fields, boxText(2), id)) return SaveOutcome::Failed;
    const bool here = PostLongTexts(QStringLiteral("FUWU"), UpdateRequest::RowCondition(id, owner), texts);
    // The local copy follows the posts, from the values taken above: it is written also when
    // the window was closed while a post waited.
    const bool copied = MirrorLocally(id, local);
    if (!here) return SaveOutcome::Gone;
    // The posts have gone out; a local error now leaves the window changed, without a status.
    return copied ? SaveOutcome::Saved : SaveOutcome::FailedQuietly;
}

CatalogueEditor::LocalValues FrmFUWU_WEB::localValues(bool ticked) const {
    using CellValue::TrimBlanks;
    return {
        {QStringLiteral("QIYE_ID"), App::Login.LocalQiyeId},
        {QStringLiteral("qiye"), App::Login.QiyeName},
        {QStringLiteral("XIMU_NO"), TrimBlanks(boxText(1))},
        {QStringLiteral("XIMU"), TrimBlanks(boxText(2))},
        {QStringLiteral("JIGEX"), localNumber(boxText(3))},
        {QStringLiteral("ZHKO"), localNumber(boxText(4))},
        {QStringLiteral("JISH"), boxText(8)},
        {QStringLiteral("NOTH"), ticked ? 1 : 0},
    };
}

bool FrmFUWU_WEB::MirrorLocally(qint64 id, const LocalValues& values) {
    return MirrorItemLocally(
        [](GetData& data, qint64 rid) {
            return data.GetFUWU(QStringLiteral("SELECT * FROM FUWU WHERE R_ID=?"), {rid});
        },
        id, values);
}
