#pragma once
#include "editor/EditorFrame.h"
#include "editor/InPlaceCellEditor.h"
#include "orders/OrderLinesList.h"
#include "orders/OrderMath.h"

#include <functional>

class OrderTotalsPane;

// The frame of the order windows: a header pane (the window's own), the lines list and the
// totals pane between the toolbar and the status bar, on the editor frame with its modified
// flag and closing question "数据尚未保存，是否保存". Saves report "订单保存成功！！！" or
// "订单保存失败！！！".
// - The lines' in-place editors: each editable column has its editor, its check and the
//   recomputation of the line once its text is written; the totals follow (RecalcTotals). A
//   text typed into an editor, and a text written into a cell that held another, modify the
//   window. An editor still open is written before a save, the closing question and any
//   toolbar button; a refused text stops them.
// - RecalcTotals applies the window's locks and recomputes the totals pane from the lines and
//   the other charges; it runs each time the window becomes the active window.
// - A local database error in a save shows "网络锁定失败，操作无效" and then the error's number
//   and text, and closes the window without a question (the service has the order by then).
class OrderEditor : public EditorFrame {
    Q_OBJECT
public:
    static const QString OrderSaved;    // "订单保存成功！！！"
    static const QString OrderNotSaved; // "订单保存失败！！！"

    OrderLinesList* ListView1;
    OrderTotalsPane* totalsPane;
    InPlaceCellEditor* cellEditors;

    void RecalcTotals();

protected:
    // `cells`: where the lines keep the values the totals and the line arithmetic read.
    OrderEditor(QWidget* parent, QWidget* header, const QList<OrderLinesList::Column>& columns,
                const OrderMath::LineCells& cells = OrderMath::EnterpriseCells);

    // The in-place editor of `column` (named `name`): its check, and what the line's texts
    // recompute once the editor's text is in the cell.
    void addCellEditor(int column, const QString& name, InPlaceCellEditor::Check check,
                       std::function<void(QStringList& line)> recompute);

    // The window's locks, applied by RecalcTotals.
    virtual void applyLocks() {}
    // Whether the in-place editors stay closed (tested at every release).
    virtual bool editorsLocked() const { return false; }
    // The other charges that the grand total adds.
    virtual QString otherCharges() const { return {}; }

    // The open in-place editor's text goes into its cell (or its refusal is shown).
    bool commitEdits() override { return cellEditors->commit(); }

    // A local database error in a save: both boxes, then the window closes.
    AfterError localDatabaseFailed(const DbError& error) override;
    // "网络锁定失败，操作无效", then the error's number and text (unless the error was told).
    static void showDatabaseError(const DbError& error);

    bool event(QEvent* e) override;

    const OrderMath::LineCells lineCells;

private:
    void watchActivation();
    bool activationWatched_ = false;
};
