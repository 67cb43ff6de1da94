#include "catalogue/FrmFUWU_WEB.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/UpdateRequest.h"
#include "platform/KeyedListView.h"

#include <QPointer>
#include <QPushButton>

FrmFUWU_WEB::FrmFUWU_WEB(QWidget* parent)
    : CatalogueEditor({QStringLiteral("服务登记"),
                       QStringLiteral("FUWU"),
                       QStringLiteral("新添服务"),
                       {QStringLiteral("基本"), QStringLiteral("简介"), QStringLiteral("用户留言")},
                       QStringLiteral("id,ximu_no,ximu,jigex,zhko,jish,shxi,liuy,"),
                       {1, 2, 3, 4, 8, 9, 10},
                       QStringLiteral("fuwu")},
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
    dirty_ = true;
}

CatalogueEditor::SaveOutcome FrmFUWU_WEB::SaveItem() {
    const RequestParams fields{
        {QStringLiteral("QIYE_ID"), App::Login.QiyeId},
        {QStringLiteral("QIYE"), App::Login.QiyeName},
        {QStringLiteral("XIMU_NO"), boxText(1)},
        {QStringLiteral("XIMU"), boxText(2)},
        {QStringLiteral("SHXI"), boxText(9)},
        {QStringLiteral("JIGEX"), boxText(3)},
        {QStringLiteral("ZHKO"), boxText(4)},
        {QStringLiteral("NOTH"), selectedTicked() ? QStringLiteral("True") : QStringLiteral("False")},
    };
    qint64 id = 0;
    if (!SendItemUpdate(QStringLiteral("FUWU"), QString(), fields, id)) return SaveOutcome::Failed;
    if (!PostLongTexts(QStringLiteral("FUWU"), UpdateRequest::RowCondition(id, ownerCondition())))
        return SaveOutcome::Gone;
    // The posts have gone out; a local error now leaves the window changed, without a status.
    if (!MirrorLocally(id)) return SaveOutcome::FailedQuietly;
    dirty_ = false;
    return SaveOutcome::Saved;
}

bool FrmFUWU_WEB::MirrorLocally(qint64 id) {
    using CellValue::TrimBlanks;
    return MirrorItemLocally(
        [](GetData& data, qint64 rid) {
            return data.GetFUWU(QStringLiteral("SELECT * FROM FUWU WHERE R_ID=?"), {rid});
        },
        id,
        {
            {QStringLiteral("QIYE_ID"), App::Login.LocalQiyeId},
            {QStringLiteral("qiye"), App::Login.QiyeName},
            {QStringLiteral("XIMU_NO"), TrimBlanks(boxText(1))},
            {QStringLiteral("XIMU"), TrimBlanks(boxText(2))},
            {QStringLiteral("JIGEX"), localNumber(boxText(3))},
            {QStringLiteral("ZHKO"), localNumber(boxText(4))},
            {QStringLiteral("JISH"), boxText(8)},
            {QStringLiteral("NOTH"), selectedTicked() ? 1 : 0},
        });
}
