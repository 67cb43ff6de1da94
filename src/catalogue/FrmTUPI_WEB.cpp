/*
 * Sets up the online editor for picture records and supplies its per-record steps. In the shape,
 * the detail fields after id fill the detail boxes in order: ximu goes to 1, zhko to 2, jish to 8
 * and liuy to 10. Boxes 8 and 10 are long texts. The constructor adds the three short boxes and
 * then opens the window.
 */
#include "catalogue/FrmTUPI_WEB.h"

#include "core/AppState.h"
#include "platform/KeyedListView.h"

#include <QLineEdit>

FrmTUPI_WEB::FrmTUPI_WEB(QWidget* parent)
    : OnlineCatalogueEditor({.caption = QStringLiteral("图片登记"),
                             .table = QStringLiteral("TUPI"),
                             .newItemText = QStringLiteral("新添图片"),
                             .tabs = {QStringLiteral("基本"), QStringLiteral("介绍"), QStringLiteral("用户留言")},
                             .boxCount = 11,
                             .listFields = QStringLiteral("id,ximu,diji,noth,"),
                             .listColumns = {QStringLiteral("名称"), QStringLiteral("浏览")},
                             .detailFields = QStringLiteral("id,ximu,zhko,jish,liuy,"),
                             .detailBoxes = {1, 2, 8, 10},
                             .longTexts = {{8, QStringLiteral("JISH")}, {10, QStringLiteral("LIUY")}},
                             .pictureTable = QStringLiteral("tupi"),
                             .paged = false,
                             .tickModifies = true},
                            parent) {
    setObjectName(QStringLiteral("FrmTUPI_WEB"));
    addShortField(0, QStringLiteral("LabelXM(0)"), QStringLiteral("行    业"), 0)->setEnabled(false);
    addShortField(1, QStringLiteral("LabelXM(2)"), QStringLiteral("编号名称"), 1);
    addShortField(2, QStringLiteral("LabelXM(1)"), QStringLiteral("链    接"), 2);
    setSaveOnlyWhenModified(true);
    setAskBeforeLeavingRecord(true);
    Open();
}

void FrmTUPI_WEB::recordLoaded(qint64 id) {
    // The detail fields bring nothing into box 0, so each load writes the login's name back into
    // it.
    boxes->setText(0, App::Login.HayeName);
    if (App::Settings.ViewPictFlag == 1) openPicture(id);
}

void FrmTUPI_WEB::fillNewItem() {
    boxes->setText(0, App::Login.HayeName);
    boxes->setText(1, QStringLiteral("新添图片"));
    // A new record starts empty, not with the link and texts of the record shown before.
    for (const int box : {2, 8, 10}) boxes->setText(box, QString());
}

std::optional<SavePlan> FrmTUPI_WEB::planSave(SaveCause) {
    // No plan for the shown record means there is nothing to save, and the empty optional goes
    // back unchanged.
    std::optional<SavePlan> plan = shownRecordPlan();
    if (!plan) return plan;
    const SavePlan::Fields fields = ownerFields() + SavePlan::Fields{
        boxes->field(QStringLiteral("XIMU"), 1),
        boxes->field(QStringLiteral("ZHKO"), 2),
        tickField(),
    };
    plan->update(QStringLiteral("tupi"), ownerCondition(), fields)
        .rowText(boxes->text(1));
    // The posts come after the update and use the same owner condition as the update.
    addLongTextPosts(*plan, QStringLiteral("tupi"), ownerCondition());
    return plan;
}
