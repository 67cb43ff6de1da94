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
// - The status bar starts with "请务必用传统方式加以最终确认".
// - Whether the order can be saved is decided here, for every order window: only when the last
//   load of a stored order (opening, 刷新) read its whole header and its whole lines, while its
//   lines hold no value the window cannot count (linesReason), while every value of its lines,
//   the other charges and every total lie in the currency's range, and while the other charges
//   are blank or a number (OrderMath's rule: not "1,5", "１２" or "12元"). Otherwise 保存 is disabled, no save
//   runs (neither the one inside 打印 nor the closing question's), and the status bar says why
//   (again whenever the totals are recomputed, and after a save refused so); once the reason no
//   longer holds, the status bar goes back to the opening notice.
// - An in-place editor's text whose value, or whose line's amounts or the order's totals, would
//   leave the currency's range is refused with "数值超出范围" (the totals only while they were in
//   it before; the value and its line's amount and receivable always), and so is a number too
//   large for a double ("1e400").
class OrderEditor : public EditorFrame {
    Q_OBJECT
public:
    static const QString OrderSaved;    // "订单保存成功！！！"
    static const QString OrderNotSaved; // "订单保存失败！！！"
    static const QString Notice;        // "请务必用传统方式加以最终确认"
    static const QString OutOfRange;    // "数值超出范围"
    // Why an order cannot be saved, in the status bar.
    static const QString DateUnreadable;  // "订单日期无法识别，本单不能保存"
    static const QString HeaderIncomplete; // "订单表头未能读全，本单不能保存"
    static const QString LinesIncomplete;  // "订单明细未能读全，本单不能保存"
    static const QString AmountOutOfRange; // "数值超出范围，本单不能保存"
    static const QString OtherChargesNoNumber; // "其它费用不是数值，本单不能保存"

    // Whether the order can be saved now.
    bool savable() const { return unsavableReason().isEmpty(); }
    // Why it cannot (one of the texts above, or the window's own about its lines); empty when it
    // can.
    QString unsavableReason() const;

    OrderLinesList* ListView1;
    OrderTotalsPane* totalsPane;
    InPlaceCellEditor* cellEditors;

    void RecalcTotals();

protected:
    // A window for `enterprise` (EditorFrame). `cells`: where the lines keep the values the
    // totals and the line arithmetic read.
    OrderEditor(QWidget* parent, const WindowEnterprise& enterprise, QWidget* header,
                const QList<OrderLinesList::Column>& columns,
                const OrderMath::LineCells& cells = OrderMath::EnterpriseCells);

    // The in-place editor of `column` (named `name`): its check, and what the line's texts
    // recompute once the editor's text is in the cell.
    void addCellEditor(int column, const QString& name, InPlaceCellEditor::Check check,
                       std::function<void(QStringList& line)> recompute);

    // The window's locks, applied by RecalcTotals.
    virtual void applyLocks() {}
    // Whether the in-place editor of `column` stays closed on the line whose texts are `line`
    // (tested at every release).
    virtual bool editorLocked(int column, const QStringList& line) const {
        Q_UNUSED(column);
        Q_UNUSED(line);
        return false;
    }
    // The other charges that the grand total adds.
    virtual QString otherCharges() const { return {}; }
    // Why the window's lines do not let the order be saved (a value there that is no number);
    // empty when they do.
    virtual QString linesReason() const { return {}; }
    // Why other charges that are no number keep the order from being saved, as this window says
    // it (by default OtherChargesNoNumber).
    virtual QString otherChargesReason() const { return OtherChargesNoNumber; }

    // After each load of a stored order: whether the header arrived whole (`dateUnreadable`: its
    // read stopped at a date cell) and the lines did. A new order, never loaded, counts as whole.
    void orderLoaded(bool headerWhole, bool dateUnreadable, bool linesWhole);

    // The open in-place editor's text goes into its cell (or its refusal is shown).
    bool commitEdits() override { return cellEditors->commit(); }
    // A save refused because the order cannot be saved tells why again.
    void saveEnded(SaveCause cause, SaveRunner::Result result) override;

    // A local database error in a save: both boxes, then the window closes.
    AfterError localDatabaseFailed(const DbError& error) override;
    // "网络锁定失败，操作无效", then the error's number and text (unless the error was told).
    static void showDatabaseError(const DbError& error);

    bool event(QEvent* e) override;

    const OrderMath::LineCells lineCells;

private:
    // Whether `text` in `column` of the edited line would take its value, the line's amounts or
    // the totals out of the currency's range (that were in it).
    bool leavesRange(int column, const QString& text, const std::function<void(QStringList& line)>& recompute) const;
    // Enables 保存 as the order is savable, and tells a new reason in the status bar.
    void updateSavable();
    void watchActivation();
    bool activationWatched_ = false;
    QString loadGap_;     // why the last load does not let the order be saved; empty: it does
    bool inRange_ = true; // the last recomputation found every value and total in range
    QString toldReason_;  // the reason the status bar was last given
};
