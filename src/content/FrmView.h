#pragma once
#include "content/ViewWindow.h"

// "即时信息": tables cut out of outside web pages. Each view (server table FUWU, the rows
// marked noth) names a page's full address, an anchor text in it, how many tables after the
// anchor to pass over, and how many cells of each row to show; its columns come from ZIDU.
class FrmView : public ViewWindow {
    Q_OBJECT
public:
    explicit FrmView(QWidget* parent = nullptr);

    // Fetches the page at `address` as it stands, cuts the table (see PageTable) and fills the
    // grid's rows; true when the cut gave at least one row.
    bool LoadPageTable(const QString& address, const QString& anchor, qint16 ordinal, qint16 cellCount);

protected:
    void TakeView(const QTreeWidgetItem* view) override;
    void LoadRows() override;

private:
    // The last clicked view: its address and anchor, its table ordinal and cell count (none
    // when the view's text is not a 16-bit whole number).
    QString address_;
    QString anchor_;
    std::optional<qint16> ordinal_;
    std::optional<qint16> cellCount_;
};
