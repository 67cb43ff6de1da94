#pragma once
#include <QString>

#include <exception>
#include <string>

struct sqlite3;

// An error of the local database layer: a number and a text, as the callers show them
// ("number: text"). The text is the reason in the user's words (Chinese), made here for every
// error whatever raised it, so that every window that shows one gives its reason alike; the
// engine's or the layer's own words are kept as the detail. Numbers follow the data-access errors the program was written against:
// engine errors are 32-bit result codes (written as signed decimals), errors of the record-set
// object itself are small numbers.
class DbError : public std::exception {
public:
    // Unspecified failure (hexadecimal 80004005): a database file that is missing, unreadable,
    // damaged, locked or busy.
    static constexpr int EFail = static_cast<int>(0x80004005u);
    // The SQL text is invalid (syntax, unknown table or column, text after the statement).
    static constexpr int ErrorsInCommand = static_cast<int>(0x80040E14u);
    // The database refused the values (a CHECK, NOT NULL or key of the schema).
    static constexpr int IntegrityViolation = static_cast<int>(0x80040E2Fu);
    // Criterion, argument or value the record set cannot use.
    static constexpr int InvalidArgument = 3001;
    // No current row: the record set is before its first or after its last row.
    static constexpr int NoCurrentRow = 3021;
    // No column of that name in the record set.
    static constexpr int ItemNotFound = 3265;
    // The record set is closed.
    static constexpr int ObjectClosed = 3704;
    // The connection is not open.
    static constexpr int ConnectionClosed = 3709;
    // The record set cannot be changed (no single base table with its key in the columns).
    static constexpr int NotUpdatable = 3251;
    // The row to be written is no longer in its table (another connection deleted it).
    static constexpr int RowNotFound = static_cast<int>(0x80040E38u);
    // Errors of the values read, raised by the code that computes with them: a result outside
    // the range of its type, a value of the wrong kind (a text that is no number), no value
    // (a null) where one is needed.
    static constexpr int Overflow = 6;
    static constexpr int TypeMismatch = 13;
    static constexpr int InvalidUseOfNull = 94;

    // What is wrong with a database file that could not be opened (None for any other error).
    // A full disk (or a file grown to the largest size the system allows) and a failure of the
    // disk itself (an I/O error) are told as such wherever they are met.
    enum class FileProblem { None, Missing, Damaged, ReadOnly, Locked, Unusable, DiskFull, IoError };

    // An error with the layer's own words (`detail`), told to the user by its engine code,
    // problem and number; `subject` (a file's path) is named after the reason.
    DbError(int number, QString detail, FileProblem problem = FileProblem::None, QString subject = {});
    // An error whose text is already in the user's words (a box the program wrote).
    static DbError inUserWords(int number, QString text, FileProblem problem = FileProblem::None);
    // An error of the values read (Overflow, TypeMismatch, InvalidUseOfNull), with its text.
    static DbError ofValue(int number);

    // The error of a connection that is not open.
    static DbError connectionClosed();

    // Maps the last error of an SQLite connection, with `what` naming what was being done.
    // A file that is locked, read-only or damaged is named as such (problem()); a full disk, an
    // I/O error and, on an open connection, a journal that cannot be made also get a text in the
    // user's words that names the database file.
    static DbError fromSqlite(sqlite3* db, int code, const QString& what = {});
    // What an SQLite result code says of the file (None when it speaks of something else).
    static FileProblem problemOf(int code);

    int number() const { return number_; }
    // The reason in the user's words.
    QString text() const { return text_; }
    // The engine's or the layer's own words.
    QString detail() const { return detail_; }
    FileProblem problem() const { return problem_; }
    // The primary SQLite result code of an error the engine reported (SQLITE_BUSY, ...); 0 for
    // errors of another origin.
    int engineCode() const { return engineCode_; }
    // Whether the error is a lock of another connection that outlasted this connection's wait
    // for it: the file busy (SQLITE_BUSY) or a table locked (SQLITE_LOCKED). Every other
    // failure of the engine is no lock, whatever its number.
    bool isLock() const;
    const char* what() const noexcept override { return utf8_.c_str(); }

    // Whether the user has already been told of this error (a database that could not be opened
    // at start-up is reported once, not again by every query that then fails).
    bool reported() const { return reported_; }
    DbError& markReported() {
        reported_ = true;
        return *this;
    }

private:
    // The reason the user reads, by the engine's code, the file's problem or the number.
    static QString reasonFor(int number, FileProblem problem, int engineCode);
    void setText(QString text);

    int number_;
    QString text_;
    QString detail_;
    FileProblem problem_ = FileProblem::None;
    bool reported_ = false;
    int engineCode_ = 0;
    std::string utf8_;
};
