/*
 * Builds the supplier's sales-order window on the shared trade order editor. The constructor
 * enables the supplier's own header controls, adds the discount cell editor and loads the order in
 * SelGohuId. Focus leaving the ship method or the other-charges box reaches eventFilter, which
 * either marks the window modified or recomputes the totals. RecalcTotals in turn calls applyLocks
 * here. At a save, planHeader turns the header boxes, the flags and the recomputed totals into the
 * update of the order record.
 */
#include "orders/FrmGOHU_XS.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "editor/FieldBoxes.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

// Delegates with a default-constructed WindowEnterprise, so both constructors share one setup.
FrmGOHU_XS::FrmGOHU_XS(QWidget* parent) : FrmGOHU_XS(WindowEnterprise(), parent) {}

FrmGOHU_XS::FrmGOHU_XS(const WindowEnterprise& forEnterprise, QWidget* parent)
    : TradeOrderEditor(parent, forEnterprise, Side::Supplier) {
    setObjectName(QStringLiteral("FrmGOHU_XS"));
    setWindowTitle(QStringLiteral("销售订货单"));
    setToolbar({{QStringLiteral("Print"), QStringLiteral("打印")},
                {QStringLiteral("Save"), QStringLiteral("保存")},
                {QStringLiteral("Refresh"), QStringLiteral("刷新")},
                {QStringLiteral("Call"), QStringLiteral("通知")},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Save"), QStringLiteral("Exit"));

    // The supplier's own controls.
    header->CheckXSHS->setEnabled(true);
    // Box 4 is the other-charges box; the filters let eventFilter see focus leaving it and the
    // ship method.
    header->CheckFH->setEnabled(true);
    header->DTPicker2->setEnabled(true);
    header->ComboFHFS->setEnabled(true);
    header->txtFields->box(4)->setEnabled(true);
    header->ComboFHFS->installEventFilter(this);
    header->txtFields->box(4)->installEventFilter(this);

    // Only the discount factor gets an editor: "0.8" passes this check and "1.2" is refused with
    // the message; the base editor adds the overflow and currency-range checks around it.
    addCellEditor(OrderMath::Discount, QStringLiteral("TxtInputZK"),
                  OrderMath::NumberAtMostCheck(1, QStringLiteral("必须是数值，并且不大于1，请重新输入")),
                  &OrderMath::NewDiscount);

    // Opening: the order in SelGohuId.
    loadOrder(App::Selection.SelGohuId);
    // Filling the controls while loading counts as changes, so clearing the flag keeps an
    // untouched order from raising the closing question.
    setModified(false);
}

bool FrmGOHU_XS::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving the ship method counts as a change: a method picked from the list is noticed.
        if (watched == header->ComboFHFS) {
            if (header->leavesShipMethod(static_cast<QFocusEvent*>(event))) markModified();
        } else if (watched == header->txtFields->box(4)) {
            // The other charges feed the grand total, so leaving their box recomputes the totals,
            // the locks and whether the order can be saved.
            RecalcTotals();
        }
    }
    // Focus events are passed on to the base filter as well, not swallowed.
    return TradeOrderEditor::eventFilter(watched, event);
}

void FrmGOHU_XS::applyLocks() {
    // Unconfirmed only while neither the supplier's confirmation (XSHS) nor the customer's (JHHS)
    // is ticked.
    const bool unconfirmed = !header->CheckXSHS->isChecked() && !header->CheckJHHS->isChecked();
    const bool unshipped = !header->CheckFH->isChecked() && !header->CheckSH->isChecked();
    // Other charges that are no number keep the order from being saved: the supplier, whose
    // value they are, can correct them whatever the confirmations; once they are a number the
    // confirmations lock them again.
    header->txtFields->box(4)->setEnabled(unconfirmed || OrderMath::NoNumber(otherCharges()));
    // Either goods flag, FH or SH, locks the ship date and the ship method.
    header->DTPicker2->setEnabled(unshipped);
    header->ComboFHFS->setEnabled(unshipped);
}

void FrmGOHU_XS::planHeader(SavePlan& plan, const QStringList& totals) {
    using M = OrderMath;
    const FieldBoxes* boxes = header->txtFields;
    // Each total is read back to a number and rewritten as text; boxes 1 to 6 of the totals fill
    // SHLI through SHER.
    const auto total = [&totals](int box) { return M::DoubleText(M::Val(totals[box])); };
    // The order number and the other charges are sent trimmed of blanks, while the dates and flags
    // go through OrderMath's text forms.
    plan.update(OrderRecord, QString(),
                {{QStringLiteral("GOSH_ID"), enterprise().qiyeId()},
                 SavePlan::enterpriseName(QStringLiteral("GOSH"), enterprise().qiyeName()),
                 {QStringLiteral("KEHU_ID"), boxes->tag(3), boxes->label(3)},
                 boxes->field(QStringLiteral("KEHU"), 3),
                 {QStringLiteral("GOHU_NO"), CellValue::TrimBlanks(boxes->text(1)), boxes->label(1)},
                 {QStringLiteral("GHRQ"), M::DateText(header->orderDate())},
                 {QStringLiteral("FHRQ"), M::DateText(header->shipDate())},
                 {QStringLiteral("XSHS"), M::FlagText(header->CheckXSHS->isChecked())},
                 {QStringLiteral("FH"), M::FlagText(header->CheckFH->isChecked())},
                 {QStringLiteral("FHFS"), header->ComboFHFS->currentText()},
                 {QStringLiteral("SHLI"), total(1)},
                 {QStringLiteral("JINE"), total(2)},
                 {QStringLiteral("ZHKO"), total(3)},
                 {QStringLiteral("YNSH"), total(4)},
                 {QStringLiteral("FEYO"), CellValue::TrimBlanks(boxes->text(4)), boxes->label(4)},
                 {QStringLiteral("HEJI"), total(5)},
                 {QStringLiteral("SHER"), total(6)}},
                36);
}
