#include "orders/FrmGOHU_JH.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "editor/FieldBoxes.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>

FrmGOHU_JH::FrmGOHU_JH(QWidget* parent) : TradeOrderEditor(parent, Side::Customer) {
    setObjectName(QStringLiteral("FrmGOHU_JH"));
    setWindowTitle(QStringLiteral("进货订货单"));
    setToolbar({{QStringLiteral("Print"), QStringLiteral("打印")},
                {QStringLiteral("Ximu"), QStringLiteral("目录")},
                {QStringLiteral("Save"), QStringLiteral("保存")},
                {QStringLiteral("Refresh"), QStringLiteral("刷新")},
                {QStringLiteral("Call"), QStringLiteral("通知")},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Save"), QStringLiteral("Exit"));
    setStatus(QStringLiteral("请务必用传统方式加以最终确认"));

    // The customer's own controls.
    header->txtFields->box(1)->setEnabled(true);
    header->DTPicker1->setEnabled(true);
    header->CheckJHHS->setEnabled(true);
    header->CheckSH->setEnabled(true);

    using M = OrderMath;
    addCellEditor(M::Quantity, QStringLiteral("TxtInputSL"),
                  InPlaceCellEditor::number(QStringLiteral("必须是数值,请重新输入")), &M::NewQuantity);
    addCellEditor(M::Price, QStringLiteral("TxtInputJG"),
                  InPlaceCellEditor::number(QStringLiteral("必须是数值,请重新输入")), &M::NewPrice);
    addCellEditor(M::Discount, QStringLiteral("TxtInputZK"),
                  InPlaceCellEditor::numberAtMost(1, QStringLiteral("必须是数值，并且不大于1，请重新输入")),
                  &M::NewDiscount);
    connect(cellEditors, &InPlaceCellEditor::rightReleased, this, &FrmGOHU_JH::lineMenu);

    mnuGohu = new QMenu(this);
    mnuGohu->setObjectName(QStringLiteral("mnuGohu"));
    mnuXimux = mnuGohu->addAction(QStringLiteral("图书详细信息"));
    mnuXimux->setObjectName(QStringLiteral("mnuXimux"));
    mnuGohu->addSeparator();
    mnuList = mnuGohu->addAction(QStringLiteral("目录"));
    mnuList->setObjectName(QStringLiteral("mnuList"));
    mnuGohu->addSeparator();
    mnuImport = mnuGohu->addAction(QStringLiteral("目录导入"));
    mnuImport->setObjectName(QStringLiteral("mnuImport"));
    mnuGohu->addSeparator();

    // Opening: the order in SelGohuId, or a new one to the supplier in SelQiyeId.
    const SelectionState& sel = App::Selection;
    if (sel.SelGohuId != 0) {
        const qint64 id = sel.SelGohuId;
        headerArrived_ = LoadOrderHeader(id);
        linesArrived_ = LoadOrderLines(id);
    } else {
        header->setOrderId(0);
        header->txtFields->setText(1, OrderMath::NewOrderNumber(QDate::currentDate()));
        header->txtFields->setText(2, sel.SelQiyeName);
        header->txtFields->setTag(2, QString::number(sel.SelQiyeId));
        header->txtFields->setText(3, App::Login.QiyeName);
        header->txtFields->setTag(3, QString::number(App::Login.QiyeId));
        header->DTPicker1->setDate(QDate::currentDate());
        header->DTPicker2->setDate(QDate::currentDate());
    }
    RecalcTotals();
    setModified(false);
}

QString FrmGOHU_JH::GetLineProductIds() const {
    QString ids = QStringLiteral(",");
    for (const QStringList& line : ListView1->lines()) ids += line[OrderMath::ProductId] + QLatin1Char(',');
    return ids;
}

void FrmGOHU_JH::applyLocks() {
    // No more products once the goods are on their way or received.
    const bool open = !header->CheckSH->isChecked() && !header->CheckFH->isChecked();
    header->txtFields->box(1)->setEnabled(open);
    header->DTPicker1->setEnabled(open);
    toolbar()->setEnabled(QStringLiteral("Ximu"), open);
    mnuList->setEnabled(open);
}

bool FrmGOHU_JH::editorsLocked() const { return header->CheckXSHS->isChecked() || header->CheckJHHS->isChecked(); }

void FrmGOHU_JH::lineMenu(QTreeWidgetItem* line, const QPoint& globalPos) {
    App::Selection.SelXimuId = OrderMath::RoundEven(OrderMath::Val(line->text(OrderMath::ProductId)));
    mnuGohu->popup(globalPos);
}

void FrmGOHU_JH::planHeader(SavePlan& plan, const QStringList& totals) {
    using M = OrderMath;
    const FieldBoxes* boxes = header->txtFields;
    const auto total = [&totals](int box) { return M::DoubleText(M::Val(totals[box])); };
    plan.update(OrderRecord, QString(),
                {{QStringLiteral("GOSH_ID"), boxes->tag(2), boxes->label(2)},
                 boxes->field(QStringLiteral("GOSH"), 2),
                 {QStringLiteral("KEHU_ID"), App::Login.QiyeId},
                 {QStringLiteral("KEHU"), App::Login.QiyeName},
                 {QStringLiteral("GOHU_NO"), CellValue::TrimBlanks(boxes->text(1)), boxes->label(1)},
                 {QStringLiteral("GHRQ"), M::DateText(header->orderDate())},
                 {QStringLiteral("JHHS"), M::FlagText(header->CheckJHHS->isChecked())},
                 {QStringLiteral("SH"), M::FlagText(header->CheckSH->isChecked())},
                 {QStringLiteral("SHLI"), total(1)},
                 {QStringLiteral("JINE"), total(2)},
                 {QStringLiteral("ZHKO"), total(3)},
                 {QStringLiteral("YNSH"), total(4)},
                 {QStringLiteral("HEJI"), total(5)},
                 {QStringLiteral("SHER"), total(6)}})
        .namedPlainly();
}
