#pragma once
#include "content/ViewWindow.h"

// "固定信息": tables that the active server holds. Each view (server table FUWU2) names a
// server table and how many cells its rows carry, the key and the text included; its columns
// come from ZIDU2, and its rows from "select.asp".
class FrmView2 : public ViewWindow {
    Q_OBJECT
public:
    explicit FrmView2(QWidget* parent = nullptr);

    // Fills the grid's rows from the table of the last clicked view, each row as soon as its
    // cells are read; true when it ran to its end, also when the table gave no row.
    bool LoadViewRows();

protected:
    void TakeView(const QTreeWidgetItem* view) override;
    void LoadRows() override;

private:
    // The last clicked view: its cell count (none when the view's text is not a 16-bit whole
    // number) and its table.
    std::optional<qint16> cellCount_;
    QString table_;
};
