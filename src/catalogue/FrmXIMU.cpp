#include "catalogue/FrmXIMU.h"

#include "catalogue/rptXIMU.h"
#include "core/AppState.h"
#include "core/localdb/DatabaseFailure.h"
#include "platform/ShowReport.h"

#include <QPointer>

FrmXIMU::FrmXIMU(QWidget* parent)
    : OfflineCatalogueEditor(
          {.caption = QStringLiteral("商品登记(本地)"),
           .table = QStringLiteral("XIMU"),
           .serverTable = QStringLiteral("ximu"),
           .newItemText = QStringLiteral("新添商品"),
           .itemWord = QStringLiteral("商品"),
           .open = &GetData::GetXIMU,
           .printable = true,
           .lines = {{0, QStringLiteral("Label1"), QStringLiteral("编    号")},
                     {1, QStringLiteral("Label2"), QStringLiteral("名    称")},
                     {2, QStringLiteral("Label3"), QStringLiteral("价    格")},
                     {3, QStringLiteral("Label4"), QStringLiteral("市 场 价")},
                     {4, QStringLiteral("Label5"), QStringLiteral("类    别")}},
           .introHeightTwips = 4050,
           .columns = {{QStringLiteral("XIMU_NO"), 0},
                       {QStringLiteral("XIMU"), 1},
                       {QStringLiteral("JIGEX"), 2, Column::Saved::AsTyped},
                       {QStringLiteral("ZHKO"), 3, Column::Saved::AsTyped},
                       {QStringLiteral("LEBI_ID"), TagOf(4), Column::Saved::Number},
                       {QStringLiteral("LEBI"), 4},
                       {QStringLiteral("JISH"), IntroBox, Column::Saved::AsTyped},
                       {QStringLiteral("SHXI"), ValuesBox}},
           .uploaded = {{QStringLiteral("XIMU_NO"), 0},
                        {QStringLiteral("XIMU"), 1},
                        {QStringLiteral("JIGEX"), 2},
                        {QStringLiteral("ZHKO"), 3},
                        {QStringLiteral("LEBI_ID"), TagOf(4)},
                        {QStringLiteral("LEBI"), 4},
                        {QStringLiteral("SHXI"), ValuesBox}}},
          parent) {
    setObjectName(QStringLiteral("FrmXIMU"));
    // The market price: leaving it empty is refused, a save takes it empty (a new product's).
    boxes->requireNumber(3, FieldBoxes::EmptyOnSave::Passes);
}

void FrmXIMU::printList() {
    const QPointer<FrmXIMU> self(this);
    // The list is of the enterprise the window was opened for: after another login, nothing is
    // stored or shown, and the user is told.
    if (!loginHolds()) {
        if (self) setStatus(NotSaved);
        return;
    }
    // Unsaved edits are stored locally first (nothing is uploaded here). A market price that is
    // no number stops the print with the box to mend; a save the database refuses is told, and
    // the list shows what is stored.
    if (isModified()) {
        if (!checkFields(SaveCause::Closing)) return;
        if (const std::optional<SavePlan> plan = planSave(SaveCause::Closing)) runPlan(*plan);
        if (!self) return;
    }
    try {
        GetData data;
        const ShapedRecordset rows =
            data.GetCmdXimu(QStringLiteral("select * from ximu where qiye_id=?"), {enterprise().localQiyeId()});
        // One preview, bound anew at every print.
        preview_ = ShowReport(rptXIMU(), rows, window(), preview_);
    } catch (const DbError& error) {
        ShowDatabaseFailure(error);
    }
}
