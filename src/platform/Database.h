#pragma once
#include "platform/DbError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQL statement with bound parameters. Values bind by their type: null as NULL,
// booleans as 1/0, whole numbers as integers, other numbers as reals, byte arrays as blobs,
// everything else as UTF-8 text. Reads give qint64, double, QString, QByteArray or a null.
class SqlStatement {
public:
    // Prepares exactly one statement; text after it other than blanks and ";" is an error.
    SqlStatement(sqlite3* db, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds the values to the parameters "?" in order; the count must match.
    void bind(const QVariantList& params);
    // Runs to the next row: true when a row is there, false when the statement is done.
    bool step();
    void reset();
    int columnCount() const;
    QVariant column(int index) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A connection to an SQLite database file. The file is opened read-write and never created:
// a missing, unreadable or damaged file fails the open with DbError::EFail. A connection that
// is not open fails every use with DbError::ConnectionClosed. Record sets opened on a
// connection share it, so it lives as long as the last of them.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file at `path` (closing what was open before).
    void Open(const QString& path);
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Runs one statement with bound parameters; returns the number of rows it changed.
    int Execute(const QString& sql, const QVariantList& params = {});

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The open handle; throws DbError::ConnectionClosed when the connection is not open.
    sqlite3* handle() const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

using Connection = std::shared_ptr<Database>;
