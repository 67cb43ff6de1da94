#pragma once
#include <QByteArray>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3_stmt;

// The values of a record set's rows, kept compactly: for every value a type byte and eight
// bytes (the number itself, or where its text lies), texts and blobs in blocks of bytes. The
// store grows block by block and never moves what it holds, so reading a query's rows into it
// costs little more than stepping through them; a value becomes a QVariant only when it is read.
// The blocks of a store that goes are kept for the next stores (up to kKeptBytes in all), so a
// program that opens record sets again and again does not ask the system for fresh memory for
// each of them.
class RowStore {
public:
    explicit RowStore(int columns = 0) : columns_(columns) {}
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // How much memory of stores that have gone is kept for later stores.
    static constexpr size_t kKeptBytes = 32u * 1024 * 1024;

    int columnCount() const { return columns_; }
    size_t rowCount() const { return rows_; }

    // Adds the statement's current row (its first columnCount() columns).
    void append(sqlite3_stmt* statement);
    // Adds a row of values (a row added by the program).
    void append(const QVariantList& values);
    // Sets columns of a row from the statement's current row: column i of the statement goes
    // to column targets[i] of the row. A text or blob that fits where the value it replaces lay
    // takes its place; the bytes left unused are gathered up (the store compacted) once they
    // outweigh the bytes in use, so rows read again and again do not make the store grow.
    void set(size_t row, sqlite3_stmt* statement, const QList<int>& targets);

    // The bytes the store's blocks hold for texts and blobs, in use or not.
    size_t byteCount() const { return static_cast<size_t>(bytesHeld_); }

    QVariant value(size_t row, int column) const;
    QVariantList row(size_t row) const;

private:
    enum Type : quint8 { Null, Integer, Real, Text, Blob };
    static constexpr size_t kCellsPerBlock = 8192;
    static constexpr qsizetype kBytesPerBlock = 64 * 1024;
    struct CellBlock {
        quint8 type[kCellsPerBlock];
        qint64 payload[kCellsPerBlock]; // the number, or the text's place (see bytesAt)
    };


    struct ByteBlock {
        std::unique_ptr<char[]> data;
        qsizetype size = 0;
        qsizetype capacity = 0;
    };
    // The blocks kept from stores that have gone: taken first, given back when a store goes.
    struct Kept;
    static Kept& kept();
    static std::unique_ptr<CellBlock> takeCellBlock();
    static ByteBlock takeByteBlock(qsizetype needed);

    void put(size_t cell, Type type, qint64 payload);
    void putFrom(size_t cell, sqlite3_stmt* statement, int column);
    void putValue(size_t cell, const QVariant& value);
    // Keeps the bytes (after their length) and returns their place: block << 32 | offset.
    qint64 keepBytes(const char* data, qsizetype size);
    // The length and the first byte of the bytes kept at `place` in `blocks`.
    static qsizetype bytesIn(const std::vector<ByteBlock>& blocks, qint64 place, const char** data);
    qsizetype bytesAt(qint64 place, const char** data) const { return bytesIn(byteBlocks_, place, data); }
    // Sets one cell from the statement, into the place of the bytes it held where they fit.
    void replaceFrom(size_t cell, sqlite3_stmt* statement, int column);
    // Copies the texts and blobs in use into fresh blocks, leaving out what no cell uses.
    void compact();
    // Gives blocks of the usual size to the kept ones (up to kKeptBytes); frees the others.
    static void giveBack(std::vector<ByteBlock>& blocks);

    int columns_;
    size_t rows_ = 0;
    size_t cells_ = 0;
    std::vector<std::unique_ptr<CellBlock>> cellBlocks_;
    std::vector<ByteBlock> byteBlocks_;
    qsizetype bytesHeld_ = 0;   // the sizes of byteBlocks_ summed
    qsizetype bytesUnused_ = 0; // of those, the bytes no cell uses any longer
};
