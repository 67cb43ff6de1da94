#pragma once
#include <QList>
#include <QString>

// The cells of a reply as GetARRAY returns them: indexed (column, row), columns 1 to the asked
// count and rows 1 to the number of rows read; column 0 and row 0 exist and stay empty.
class ReplyGrid {
public:
    explicit ReplyGrid(int columns = 0) : columns_(columns), cells_(columns + 1) {}

    int columnBound() const { return columns_; }
    int rowBound() const { return rows_; }

    const QString& at(int column, int row) const { return cells_.at(index(column, row)); }
    void set(int column, int row, const QString& text) { cells_[index(column, row)] = text; }

    // Adds one empty row at the end and returns its number.
    int addRow() {
        ++rows_;
        cells_.resize(static_cast<qsizetype>(rows_ + 1) * (columns_ + 1));
        return rows_;
    }

private:
    qsizetype index(int column, int row) const {
        Q_ASSERT(column >= 0 && column <= columns_ && row >= 0 && row <= rows_);
        return static_cast<qsizetype>(row) * (columns_ + 1) + column;
    }
    int columns_ = 0;
    int rows_ = 0;
    QList<QString> cells_;
};
