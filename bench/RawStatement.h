#pragma once
// The floors' way to the database: one SQLite statement prepared once for the whole run, and
// bound, stepped and reset on the SQLite API itself for every use.
#include <sqlite3.h>

#include <QString>

#include <stdexcept>
#include <string>

class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare the floor's statement: ") + sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(statement_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Parameters count from 1, as on the API.
    RawStatement& bind(int parameter, double value) {
        sqlite3_bind_double(statement_, parameter, value);
        return *this;
    }
    RawStatement& bind(int parameter, sqlite3_int64 value) {
        sqlite3_bind_int64(statement_, parameter, value);
        return *this;
    }
    RawStatement& bind(int parameter, int value) { return bind(parameter, static_cast<sqlite3_int64>(value)); }

    // The next row; false at the end, where the statement is reset for its next use. A
    // statement left before its end must be reset() by hand: while it stands part way, SQLite
    // commits none of the connection's writes.
    bool next() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        sqlite3_reset(statement_);
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("the floor's statement failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    // Runs a statement that returns no rows (a write: its own commit outside a transaction).
    void run() {
        while (next()) {
        }
    }
    void reset() { sqlite3_reset(statement_); }

    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                 sqlite3_column_bytes(statement_, column));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};
