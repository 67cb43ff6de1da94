#pragma once
#include <QString>

#include <algorithm>
#include <vector>

// The cells of a reply as GetARRAY returns them: indexed (column, row), columns 1 to the asked
// count and rows 1 to the number of rows read; column 0 and row 0 exist and stay empty.
// A cell whose text stands unchanged in the reply is kept as a span of the reply's text (which
// the grid shares); a cell whose text had to be built (tags left out, line breaks, entities) is
// kept as a span of one text the grid builds for all such cells. Reading a large reply thus
// does not allocate a string per cell. Positions are 32-bit: a grid is made of a reply of less
// than MaxText characters (replies are far smaller, see HttpTransfer::ReplyLimit).
class ReplyGrid {
public:
    static constexpr qsizetype MaxText = 0x7FFFFFFF;

    explicit ReplyGrid(int columns = 0, QString source = {})
        : source_(std::move(source)), columns_(std::max(columns, 0)), cells_(static_cast<size_t>(columns_) + 1) {}

    int columnBound() const { return columns_; }
    int rowBound() const { return rows_; }

    // The cell's text; an empty text outside the grid.
    QString at(int column, int row) const {
        if (column < 0 || column > columns_ || row < 0 || row > rows_) return {};
        const Cell& c = cells_[index(column, row)];
        if (c.start < 0) return built_.mid(-c.start - 1, c.length);
        return source_.mid(c.start, c.length);
    }

    // Adds one empty row at the end and returns its number.
    int addRow() {
        ++rows_;
        cells_.resize(static_cast<size_t>(rows_ + 1) * (columns_ + 1));
        return rows_;
    }
    void reserveRows(qsizetype rows) { cells_.reserve(static_cast<size_t>(rows + 1) * (columns_ + 1)); }
    // The cell is the text of the grid's source from `start`, `length` characters long.
    void setSpan(int column, int row, qsizetype start, qsizetype length) {
        cells_[index(column, row)] = Cell{static_cast<qint32>(start), static_cast<qint32>(length)};
    }
    // The cell holds `text` (a copy kept in the built text).
    void set(int column, int row, const QString& text) {
        const qsizetype start = built_.size();
        built_ += text;
        setBuilt(column, row, start, text.size());
    }
    // The text that built cells are written into (at its end).
    QString& builtText() { return built_; }
    // The cell is the built text from `start`, `length` characters long.
    void setBuilt(int column, int row, qsizetype start, qsizetype length) {
        cells_[index(column, row)] = Cell{static_cast<qint32>(-start - 1), static_cast<qint32>(length)};
    }

private:
    struct Cell {
        qint32 start = 0; // below 0: in the built text, from -start-1
        qint32 length = 0;
    };
    size_t index(int column, int row) const { return static_cast<size_t>(row) * (columns_ + 1) + column; }
    QString source_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
    QString built_;
};
