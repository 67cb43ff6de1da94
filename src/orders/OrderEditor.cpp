#include "orders/OrderEditor.h"

#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>

const QString OrderEditor::OrderSaved = QStringLiteral("订单保存成功！！！");
const QString OrderEditor::OrderNotSaved = QStringLiteral("订单保存失败！！！");
const QString OrderEditor::Notice = QStringLiteral("请务必用传统方式加以最终确认");
const QString OrderEditor::OutOfRange = QStringLiteral("数值超出范围");
const QString OrderEditor::DateUnreadable = QStringLiteral("订单日期无法识别，本单不能保存");
const QString OrderEditor::HeaderIncomplete = QStringLiteral("订单表头未能读全，本单不能保存");
const QString OrderEditor::LinesIncomplete = QStringLiteral("订单明细未能读全，本单不能保存");
const QString OrderEditor::AmountOutOfRange = QStringLiteral("数值超出范围，本单不能保存");
const QString OrderEditor::OtherChargesNoNumber = QStringLiteral("其它费用不是数值，本单不能保存");

OrderEditor::OrderEditor(QWidget* parent, const WindowEnterprise& forEnterprise, QWidget* header,
                         const QList<OrderLinesList::Column>& columns, const OrderMath::LineCells& cells)
    : EditorFrame(parent, forEnterprise), lineCells(cells) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ListView1 = new OrderLinesList(body);
    ListView1->setLineColumns(columns);
    totalsPane = new OrderTotalsPane(body);
    column->addWidget(header);
    column->addWidget(ListView1, 1);
    column->addWidget(totalsPane);
    setBody(body);
    setStatusTexts(OrderSaved, OrderNotSaved);
    setStatus(Notice);
    resize(Twips::size(9570, 6885));

    cellEditors = new InPlaceCellEditor(ListView1, body);
    cellEditors->setLocked(
        [this](int column, QTreeWidgetItem* line) { return editorLocked(column, ListView1->texts(line)); });
    connect(cellEditors, &InPlaceCellEditor::edited, this, &OrderEditor::markModified);
}

void OrderEditor::addCellEditor(int column, const QString& name, InPlaceCellEditor::Check check,
                                std::function<void(QStringList& line)> recompute) {
    cellEditors->addEditor(column, name, [this, column, check, recompute](const QString& text) -> std::optional<QString> {
        // A number too large for a double is out of range, not "no number".
        if (OrderMath::Overflows(text)) return OutOfRange;
        if (std::optional<QString> refused = check(text)) return refused;
        if (leavesRange(column, text, recompute)) return OutOfRange;
        return std::nullopt;
    });
    connect(cellEditors, &InPlaceCellEditor::written, this,
            [this, column, recompute](QTreeWidgetItem* line, int written, bool changed) {
                if (written != column) return;
                if (changed) markModified();
                QStringList texts = ListView1->texts(line);
                recompute(texts);
                ListView1->setTexts(line, texts);
                RecalcTotals();
            });
}

bool OrderEditor::leavesRange(int column, const QString& text,
                              const std::function<void(QStringList& line)>& recompute) const {
    if (!OrderMath::InCurrencyRange(OrderMath::Val(text))) return true;
    QTreeWidgetItem* edited = cellEditors->editedLine();
    const int at = edited ? ListView1->indexOfTopLevelItem(edited) : -1;
    if (at < 0) return false;
    QList<QStringList> lines = ListView1->lines();
    const bool orderInRange = OrderMath::RecalcTotals(lines, otherCharges(), lineCells).inRange;
    const QStringList before = lines[at];
    lines[at][column] = text;
    recompute(lines[at]);
    if (orderInRange) return !OrderMath::RecalcTotals(lines, otherCharges(), lineCells).inRange;
    // An order already out of range (values that came without a check) is not held against the
    // edit: it cannot be saved anyway, and the edit may be what brings it back. An amount or
    // receivable of the edited line that the edit writes anew is still kept in range, whatever
    // the rest of the order holds (one it leaves as it was does not trap the editor).
    for (const int cell : {lineCells.amount, lineCells.receivable}) {
        const QString& now = lines[at].at(cell);
        if (now != before.at(cell) && !OrderMath::InCurrencyRange(OrderMath::Val(now))) return true;
    }
    return false;
}

void OrderEditor::RecalcTotals() {
    applyLocks();
    const OrderMath::Totals totals = OrderMath::RecalcTotals(ListView1->lines(), otherCharges(), lineCells);
    totalsPane->setTotals(totals);
    inRange_ = totals.inRange;
    updateSavable();
}

void OrderEditor::orderLoaded(bool headerWhole, bool dateUnreadable, bool linesWhole) {
    if (dateUnreadable) loadGap_ = DateUnreadable;
    else if (!headerWhole) loadGap_ = HeaderIncomplete;
    else if (!linesWhole) loadGap_ = LinesIncomplete;
    else loadGap_.clear();
    updateSavable();
}

QString OrderEditor::unsavableReason() const {
    if (!loadGap_.isEmpty()) return loadGap_;
    if (const QString lines = linesReason(); !lines.isEmpty()) return lines;
    if (!inRange_) return AmountOutOfRange;
    // Other charges that are no number ("1,5", "１２", "12元") count nothing in the totals: they
    // are not sent either. Blank ones count 0.
    if (OrderMath::NoNumber(otherCharges())) return otherChargesReason();
    return {};
}

void OrderEditor::updateSavable() {
    const QString reason = unsavableReason();
    if (toolbar()) toolbar()->setEnabled(QStringLiteral("Save"), reason.isEmpty());
    // The reason stays in the status bar while it holds (another text put there meanwhile gives
    // way to it); one that no longer holds gives way to the opening notice.
    if (!reason.isEmpty()) {
        if (statusBar()->currentMessage() != reason) setStatus(reason);
    } else if (!toldReason_.isEmpty() && statusBar()->currentMessage() == toldReason_) {
        setStatus(Notice);
    }
    toldReason_ = reason;
}

void OrderEditor::saveEnded(SaveCause, SaveRunner::Result result) {
    if (result != SaveRunner::Result::Saved && !savable()) setStatus(unsavableReason());
}

void OrderEditor::showDatabaseError(const DbError& error) {
    // A database file that could not be opened has been told already, saying why.
    if (error.reported()) return;
    Dialogs::MsgBox(QStringLiteral("网络锁定失败，操作无效"), Dialogs::OkOnly);
    Dialogs::MsgBox(QString::number(error.number()) + QStringLiteral(": ") + error.text(), Dialogs::OkOnly);
}

EditorFrame::AfterError OrderEditor::localDatabaseFailed(const DbError& error) {
    showDatabaseError(error);
    // The local copy is written after the service took the whole order: the window closes
    // without asking to save it again.
    setModified(false);
    return AfterError::Close;
}

bool OrderEditor::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        watchActivation();
        break;
    case QEvent::WindowActivate:
        // A window of its own (no client area): the system's activation.
        if (isWindow()) RecalcTotals();
        break;
    default:
        break;
    }
    return EditorFrame::event(e);
}

void OrderEditor::watchActivation() {
    // In the main window's client area the window is active when its frame is.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || activationWatched_) return;
    activationWatched_ = true;
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) RecalcTotals();
    });
}
