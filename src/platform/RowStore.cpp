/*
 * Keeps a record set's values in fixed-size cell blocks, each cell one type byte and an eight-byte
 * payload, and keeps texts and blobs, each after a four-byte length, in byte blocks. Cells are
 * laid out row by row, so cell = row * columns + column, and append fills them strictly in order
 * while put adds a cell block whenever the next cell starts one. set rewrites cells in place where
 * the new bytes fit and counts what it strands in bytesUnused_; compact then copies the live bytes
 * into fresh blocks. Blocks come from a shared pool guarded by its mutex, and are returned to it
 * by the destructor and giveBack, up to kKeptBytes.
 */
#include "platform/RowStore.h"

#include "platform/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

struct RowStore::Kept {
    std::mutex lock; // record sets are opened on one thread as a rule; any thread is safe
    // Total size of the kept cell blocks and byte blocks, checked against kKeptBytes before
    // anything is added.
    size_t bytes = 0;
    std::vector<std::unique_ptr<CellBlock>> cells;
    std::vector<ByteBlock> byteBlocks;
};

RowStore::Kept& RowStore::kept() {
    // Allocated and never deleted, so no static destructor runs for it and a store destroyed late
    // still finds the pool.
    static Kept* blocks = new Kept; // lives to the program's end, after every store
    return *blocks;
}

std::unique_ptr<RowStore::CellBlock> RowStore::takeCellBlock() {
    Kept& k = kept();
    {
        std::lock_guard guard(k.lock);
        if (!k.cells.empty()) {
            std::unique_ptr<CellBlock> block = std::move(k.cells.back());
            k.cells.pop_back();
            // Keeps bytes equal to the size of what is still pooled.
            k.bytes -= sizeof(CellBlock);
            return block;
        }
    }
    // Not cleared: every cell is written before it is read.
    return std::unique_ptr<CellBlock>(new CellBlock);
}

RowStore::ByteBlock RowStore::takeByteBlock(qsizetype needed) {
    if (needed <= kBytesPerBlock) {
        Kept& k = kept();
        std::lock_guard guard(k.lock);
        if (!k.byteBlocks.empty()) {
            ByteBlock block = std::move(k.byteBlocks.back());
            k.byteBlocks.pop_back();
            // Every pooled byte block has capacity kBytesPerBlock, because giveBack keeps no other
            // size.
            k.bytes -= static_cast<size_t>(block.capacity);
            // The previous owner's fill level is dropped so the block is written from its start.
            block.size = 0;
            return block;
        }
    }
    // An oversized request, such as 70000 bytes, gets a block of exactly that size, and giveBack
    // later frees it rather than pooling it.
    const qsizetype capacity = std::max(kBytesPerBlock, needed);
    return {std::unique_ptr<char[]>(new char[static_cast<size_t>(capacity)]), 0, capacity};
}

RowStore::~RowStore() {
    {
        Kept& k = kept();
        std::lock_guard guard(k.lock);
        for (std::unique_ptr<CellBlock>& block : cellBlocks_) {
            // All cell blocks are the same size, so once one does not fit under the cap none will;
            // the rest are freed with cellBlocks_.
            if (k.bytes + sizeof(CellBlock) > kKeptBytes) break;
            k.bytes += sizeof(CellBlock);
            k.cells.push_back(std::move(block));
        }
    }
    giveBack(byteBlocks_);
}

void RowStore::giveBack(std::vector<ByteBlock>& blocks) {
    Kept& k = kept();
    std::lock_guard guard(k.lock);
    for (ByteBlock& block : blocks) {
        // Skips blocks of another capacity or beyond the cap; clear() then frees everything that
        // was not moved into the pool.
        if (block.capacity != kBytesPerBlock || k.bytes + static_cast<size_t>(block.capacity) > kKeptBytes) continue;
        k.bytes += static_cast<size_t>(block.capacity);
        k.byteBlocks.push_back(std::move(block));
    }
    blocks.clear();
}

void RowStore::put(size_t cell, Type type, qint64 payload) {
    // For example, cell 8200 is block 1, slot 8. Cells arrive in order, so a new block is only
    // ever needed at index cellBlocks_.size().
    const size_t block = cell / kCellsPerBlock, at = cell % kCellsPerBlock;
    if (block == cellBlocks_.size()) cellBlocks_.push_back(takeCellBlock());
    cellBlocks_[block]->type[at] = type;
    cellBlocks_[block]->payload[at] = payload;
}

qint64 RowStore::keepBytes(const char* data, qsizetype size) {
    const quint32 length = static_cast<quint32>(size);
    const qsizetype needed = static_cast<qsizetype>(sizeof length) + size;
    // A new block is taken when the last one lacks room for the length and the bytes together.
    if (byteBlocks_.empty() || byteBlocks_.back().capacity - byteBlocks_.back().size < needed)
        byteBlocks_.push_back(takeByteBlock(needed));
    ByteBlock& block = byteBlocks_.back();
    // The place is taken before the write: the third block (index 2) at offset 100 gives 2 << 32 |
    // 100.
    const qint64 place = static_cast<qint64>(byteBlocks_.size() - 1) << 32 | block.size;
    std::memcpy(block.data.get() + block.size, &length, sizeof length);
    // The length is always written, so an empty text still takes four bytes and reads back with
    // size 0.
    if (size > 0) std::memcpy(block.data.get() + block.size + sizeof length, data, static_cast<size_t>(size));
    block.size += needed;
    bytesHeld_ += needed;
    return place;
}

qsizetype RowStore::bytesIn(const std::vector<ByteBlock>& blocks, qint64 place, const char** data) {
    const char* at = blocks[static_cast<size_t>(place >> 32)].data.get() + (place & 0xFFFFFFFF);
    quint32 length = 0;
    // memcpy is used because the length may lie at an offset that is not aligned.
    std::memcpy(&length, at, sizeof length);
    *data = at + sizeof length;
    return length;
}

void RowStore::putFrom(size_t cell, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        put(cell, Integer, sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT:
        // A double is stored as its bit pattern in the payload and turned back with bit_cast in
        // value().
        put(cell, Real, std::bit_cast<qint64>(sqlite3_column_double(statement, column)));
        break;
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        put(cell, Text, keepBytes(text, sqlite3_column_bytes(statement, column)));
        break;
    }
    case SQLITE_BLOB: {
        const char* blob = static_cast<const char*>(sqlite3_column_blob(statement, column));
        put(cell, Blob, keepBytes(blob, sqlite3_column_bytes(statement, column)));
        break;
    }
    // This covers SQLITE_NULL: the payload is zero and is never read.
    default:
        put(cell, Null, 0);
        break;
    }
}

// Values as SqlStatement binds them.
void RowStore::putValue(size_t cell, const QVariant& value) {
    switch (SqlStatement::storageOf(value)) {
    case SqlStatement::Storage::Null:
        return put(cell, Null, 0);
    case SqlStatement::Storage::Integer:
        return put(cell, Integer, value.toLongLong());
    case SqlStatement::Storage::Real:
        return put(cell, Real, std::bit_cast<qint64>(value.toDouble()));
    case SqlStatement::Storage::Blob: {
        const QByteArray blob = value.toByteArray();
        return put(cell, Blob, keepBytes(blob.constData(), blob.size()));
    }
    case SqlStatement::Storage::Text: {
        // Texts are stored as UTF-8, which value() decodes with fromUtf8.
        const QByteArray text = value.toString().toUtf8();
        return put(cell, Text, keepBytes(text.constData(), text.size()));
    }
    }
}

void RowStore::append(sqlite3_stmt* statement) {
    // cells_ moves one step per column, so rows stay contiguous and in row-major order.
    for (int i = 0; i < columns_; ++i) putFrom(cells_++, statement, i);
    ++rows_;
}

void RowStore::append(const QVariantList& values) {
    // A list shorter than columnCount() yields invalid QVariants for the missing columns, which
    // are stored as Null.
    for (int i = 0; i < columns_; ++i) putValue(cells_++, values.value(i));
    ++rows_;
}

void RowStore::set(size_t row, sqlite3_stmt* statement, const QList<int>& targets) {
    for (int i = 0; i < targets.size(); ++i)
        replaceFrom(row * static_cast<size_t>(columns_) + static_cast<size_t>(targets.at(i)), statement, i);
    // Compacts only when more than one block's worth is stranded and that exceeds the bytes still
    // in use: held 200000 with 120000 unused is over 65536 and over 80000, so it compacts.
    if (bytesUnused_ > kBytesPerBlock && bytesUnused_ > bytesHeld_ - bytesUnused_) compact();
}

void RowStore::replaceFrom(size_t cell, sqlite3_stmt* statement, int column) {
    CellBlock& block = *cellBlocks_[cell / kCellsPerBlock];
    const size_t at = cell % kCellsPerBlock;
    // A cell that held no bytes strands nothing and is simply overwritten.
    if (block.type[at] != Text && block.type[at] != Blob) return putFrom(cell, statement, column);
    const qint64 place = block.payload[at];
    const char* old = nullptr;
    const qsizetype room = bytesAt(place, &old);
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        // The bytes first, then their count (the count of the bytes as given).
        const char* data = type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(statement, column))
                                               : static_cast<const char*>(sqlite3_column_blob(statement, column));
        const qsizetype size = sqlite3_column_bytes(statement, column);
        // An old 10-byte text replaced by 6 bytes is overwritten in place and 4 bytes become
        // unused; a 12-byte replacement does not fit.
        if (size <= room) {
            char* slot = byteBlocks_[static_cast<size_t>(place >> 32)].data.get() + (place & 0xFFFFFFFF);
            const quint32 length = static_cast<quint32>(size);
            std::memcpy(slot, &length, sizeof length);
            if (size > 0) std::memcpy(slot + sizeof length, data, static_cast<size_t>(size));
            block.type[at] = type == SQLITE_TEXT ? Text : Blob;
            // The cell's place stays the same and its new length is shorter, so these tail bytes
            // can no longer be reached from the cell.
            bytesUnused_ += room - size;
            return;
        }
    }
    // The whole old entry, its length included, is stranded; putFrom then appends the new value or
    // stores a number.
    bytesUnused_ += static_cast<qsizetype>(sizeof(quint32)) + room;
    putFrom(cell, statement, column);
}

void RowStore::compact() {
    std::vector<ByteBlock> old;
    // byteBlocks_ starts empty, so keepBytes rebuilds the blocks and bytesHeld_ from zero.
    old.swap(byteBlocks_);
    bytesHeld_ = 0;
    bytesUnused_ = 0;
    for (size_t cell = 0; cell < cells_; ++cell) {
        CellBlock& block = *cellBlocks_[cell / kCellsPerBlock];
        const size_t at = cell % kCellsPerBlock;
        if (block.type[at] != Text && block.type[at] != Blob) continue;
        const char* data = nullptr;
        const qsizetype size = bytesIn(old, block.payload[at], &data);
        block.payload[at] = keepBytes(data, size);
    }
    // The old blocks are still being read inside the loop, so they are returned only after it
    // ends.
    giveBack(old);
}

QVariant RowStore::value(size_t row, int column) const {
    const size_t cell = row * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    const CellBlock& block = *cellBlocks_[cell / kCellsPerBlock];
    const qint64 payload = block.payload[cell % kCellsPerBlock];
    switch (block.type[cell % kCellsPerBlock]) {
    case Integer:
        return QVariant(payload);
    case Real:
        return QVariant(std::bit_cast<double>(payload));
    case Text: {
        const char* data = nullptr;
        const qsizetype size = bytesAt(payload, &data);
        return QVariant(QString::fromUtf8(data, size));
    }
    case Blob: {
        const char* data = nullptr;
        const qsizetype size = bytesAt(payload, &data);
        return QVariant(QByteArray(data, size));
    }
    default:
        return QVariant();
    }
}

QVariantList RowStore::row(size_t row) const {
    QVariantList values;
    // reserve avoids growing the list one value at a time.
    values.reserve(columns_);
    for (int i = 0; i < columns_; ++i) values << value(row, i);
    return values;
}
