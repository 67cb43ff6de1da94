#include "orders/OrderEditor.h"

#include "orders/OrderMath.h"
#include "orders/OrderTotalsPane.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

const QString OrderEditor::OrderSaved = QStringLiteral("订单保存成功！！！");
const QString OrderEditor::OrderNotSaved = QStringLiteral("订单保存失败！！！");

OrderEditor::OrderEditor(QWidget* parent, QWidget* header, const QList<OrderLinesList::Column>& columns,
                         const OrderMath::LineCells& cells)
    : EditorFrame(parent), lineCells(cells) {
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
    resize(Twips::size(9570, 6885));

    cellEditors = new InPlaceCellEditor(ListView1, body);
    cellEditors->setLocked([this] { return editorsLocked(); });
    connect(cellEditors, &InPlaceCellEditor::edited, this, &OrderEditor::markModified);
}

void OrderEditor::addCellEditor(int column, const QString& name, InPlaceCellEditor::Check check,
                                std::function<void(QStringList& line)> recompute) {
    cellEditors->addEditor(column, name, std::move(check));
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

void OrderEditor::RecalcTotals() {
    applyLocks();
    totalsPane->setTotals(OrderMath::RecalcTotals(ListView1->lines(), otherCharges(), lineCells));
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
