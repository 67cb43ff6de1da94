#pragma once
#include "platform/DbError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <chrono>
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

    // How a value is stored: a whole number (a boolean as 1 or 0), another number, bytes, text,
    // or null (a value of no type).
    enum class Storage { Null, Integer, Real, Blob, Text };
    static Storage storageOf(const QVariant& value);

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
// a file that is missing, damaged, read-only, locked by another program or otherwise unusable
// fails the open with DbError::EFail, the error naming the problem. A connection that is not
// open fails every use with DbError::ConnectionClosed. Record sets opened on a connection share
// it, so it lives as long as the last of them. A connection is for one thread at a time.
class Database {
public:
    // How long a lock that another program holds on the file is waited for, at the open and
    // by every statement, before the file counts as locked.
    static constexpr std::chrono::milliseconds LockWait{3000};
    // How often a walk through a record set asks the file whether another program changed it
    // (asking takes the file's lock; changes made through this program are known at once).
    static constexpr std::chrono::milliseconds FileCheckInterval{1000};

    // Whether ChangeStamp asks the file now or only when FileCheckInterval has passed.
    enum class FileCheck { Now, WhenDue };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file at `path` (closing what was open before), waiting at most `lockWait` for a
    // lock held by another program. The file must be readable and writable now.
    void Open(const QString& path, std::chrono::milliseconds lockWait = LockWait);
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Runs one statement with bound parameters; returns the number of rows it changed.
    int Execute(const QString& sql, const QVariantList& params = {});

    // A number that moves on whenever a database of this program may have changed: every
    // statement run through Execute on any connection moves it, and so does a change that
    // another program made to this connection's file, noticed when the file is asked. Values
    // read while the stamp stood at a number are current as long as it stays there.
    quint64 ChangeStamp(FileCheck check);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The open handle; throws DbError::ConnectionClosed when the connection is not open.
    sqlite3* handle() const;

    // Makes `to` (which must not exist) a copy of the database file `from` as SQLite reads it:
    // a rollback journal or write-ahead log that a program ending during a write left beside
    // `from` is applied to what is copied (never to `from`, which is only read). The copy is
    // written through SQLite's backup interface and checked whole (PRAGMA integrity_check)
    // before it takes the name `to`. A copy that cannot be made whole leaves nothing at `to`
    // and raises DbError saying what is wrong (problem() Damaged, DiskFull, ...).
    static void Copy(const QString& from, const QString& to);

private:
    sqlite3* db_ = nullptr;
    QString path_;
    // The file's change counters as last asked: the data version (changes by other connections)
    // and this connection's own count of changed rows.
    std::unique_ptr<SqlStatement> dataVersion_;
    qint64 lastDataVersion_ = -1;
    qint64 lastOwnChanges_ = -1;
    std::chrono::steady_clock::time_point lastFileCheck_;
};

using Connection = std::shared_ptr<Database>;
