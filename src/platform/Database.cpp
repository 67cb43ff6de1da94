#include "platform/Database.h"

#include "platform/NoReplaceMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <QByteArray>

#include <atomic>

namespace {
bool onlyBlanksAndSemicolons(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != ';' && *text != '\t' && *text != '\r' && *text != '\n') return false;
    return true;
}
} // namespace

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) throw DbError::fromSqlite(db, rc);
    if (!stmt_) throw DbError(DbError::ErrorsInCommand, QStringLiteral("The SQL text holds no statement."));
    if (tail && !onlyBlanksAndSemicolons(tail)) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(DbError::ErrorsInCommand, QStringLiteral("Characters found after end of SQL statement."));
    }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

void SqlStatement::bind(const QVariantList& params) {
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != params.size())
        throw DbError(DbError::InvalidArgument, QStringLiteral("The statement has %1 parameters, %2 values were given.")
                                                    .arg(expected)
                                                    .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        switch (storageOf(v)) {
        case Storage::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case Storage::Integer:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case Storage::Real:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        case Storage::Blob: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case Storage::Text: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK) throw DbError::fromSqlite(db_, rc);
    }
}

SqlStatement::Storage SqlStatement::storageOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Storage::Null;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Storage::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Storage::Real;
    case QMetaType::QByteArray:
        return Storage::Blob;
    default:
        return v.isNull() ? Storage::Null : Storage::Text;
    }
}

bool SqlStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const DbError error = DbError::fromSqlite(db_, rc);
    sqlite3_reset(stmt_);
    throw error;
}

void SqlStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QVariant SqlStatement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                          sqlite3_column_bytes(stmt_, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                   sqlite3_column_bytes(stmt_, index)));
    default:
        return QVariant();
    }
}

Database::~Database() { Close(); }

namespace {
// Moves on with every statement run through Database::Execute and with every change of a file
// that another program made (see Database::ChangeStamp).
std::atomic<quint64> changeGeneration{1};

DbError openFailure(DbError::FileProblem problem, const QString& what, const QString& path) {
    return DbError(DbError::EFail, QStringLiteral("%1: %2").arg(what, path), problem, path);
}

} // namespace

void Database::Open(const QString& path, std::chrono::milliseconds lockWait) {
    Close();
    path_ = path;
    const QFileInfo file(path);
    if (!file.exists()) throw openFailure(DbError::FileProblem::Missing, QStringLiteral("no such file"), path);
    if (!file.isFile()) throw openFailure(DbError::FileProblem::Unusable, QStringLiteral("not a file"), path);
    // An empty file would open as a new, empty database: it is a damaged one here.
    if (file.size() == 0)
        throw openFailure(DbError::FileProblem::Damaged, QStringLiteral("the database file is empty"), path);
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (the user interface's): SQLite need not lock
    // it on every call.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, static_cast<int>(lockWait.count()));
        // SQLite reads the file lazily: read its schema now, so that a file that is not a
        // database (or is damaged) fails here and not at the first query.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        // A file the user may not write opens read-only without a word; it is refused here.
        if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) rc = SQLITE_READONLY;
        // The file must be writable now: a write lock that another program holds fails here.
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        DbError::FileProblem problem = DbError::problemOf(rc);
        if (problem == DbError::FileProblem::None) problem = DbError::FileProblem::Unusable; // unreadable, I/O, ...
        const DbError error = openFailure(problem, QString::fromUtf8(sqlite3_errstr(rc)), path);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_busy_timeout(db, static_cast<int>(LockWait.count()));
    db_ = db;
}

void Database::Close() {
    dataVersion_.reset();
    lastDataVersion_ = -1;
    lastOwnChanges_ = -1;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3* Database::handle() const {
    if (!db_) throw DbError::connectionClosed();
    return db_;
}

int Database::Execute(const QString& sql, const QVariantList& params) {
    sqlite3* db = handle();
    SqlStatement statement(db, sql);
    statement.bind(params);
    // Moved on also when the statement fails part way: some of its rows may have been written.
    struct Moves {
        ~Moves() { changeGeneration.fetch_add(1, std::memory_order_relaxed); }
    } moves;
    while (statement.step()) {
    }
    return sqlite3_changes(db);
}

quint64 Database::ChangeStamp(FileCheck check) {
    const auto now = std::chrono::steady_clock::now();
    if (db_ && (check == FileCheck::Now || now - lastFileCheck_ >= FileCheckInterval)) {
        lastFileCheck_ = now;
        if (!dataVersion_) dataVersion_ = std::make_unique<SqlStatement>(db_, QStringLiteral("PRAGMA data_version"));
        dataVersion_->step();
        const qint64 version = dataVersion_->column(0).toLongLong();
        dataVersion_->reset();
        const qint64 own = sqlite3_total_changes64(db_);
        if (version != lastDataVersion_ || own != lastOwnChanges_) {
            lastDataVersion_ = version;
            lastOwnChanges_ = own;
            changeGeneration.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return changeGeneration.load(std::memory_order_relaxed);
}

void Database::BeginTrans() { Execute(QStringLiteral("BEGIN")); }
void Database::CommitTrans() { Execute(QStringLiteral("COMMIT")); }
void Database::RollbackTrans() { Execute(QStringLiteral("ROLLBACK")); }

namespace {
// A raw connection that is closed when it goes.
struct RawConnection {
    sqlite3* db = nullptr;
    ~RawConnection() { sqlite3_close_v2(db); }
};

DbError copyFailure(int code, sqlite3* db, const QString& from) {
    const DbError cause = DbError::fromSqlite(db, code);
    DbError::FileProblem problem = cause.problem();
    if (problem == DbError::FileProblem::None) problem = DbError::FileProblem::Unusable;
    return DbError(DbError::EFail, QStringLiteral("%1: %2").arg(cause.detail(), from), problem, from);
}
} // namespace

void Database::Copy(const QString& from, const QString& to) {
    if (!QFileInfo(from).isFile()) throw openFailure(DbError::FileProblem::Missing, QStringLiteral("no such file"), from);
    // The work is done in a folder of its own beside `to`: a copy of the file with its journal
    // and log, which SQLite then reads as a database (rolling the journal back, or taking the
    // log's committed transactions in), and the new copy, which is renamed into place once it
    // has been checked. Whatever fails, the folder goes with everything in it.
    const QFileInfo target(to);
    QTemporaryDir work(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral("-XXXXXX")));
    if (!work.isValid())
        throw openFailure(DbError::FileProblem::Unusable, QStringLiteral("the folder cannot be written"), to);
    const QString read = work.filePath(QStringLiteral("delivered"));
    const QString made = work.filePath(QStringLiteral("copy"));
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        if (!suffix.isEmpty() && !QFileInfo::exists(from + suffix)) continue;
        if (!QFile::copy(from + suffix, read + suffix))
            throw openFailure(DbError::FileProblem::Unusable, QStringLiteral("the file cannot be copied"), from + suffix);
        // The copies are this program's own to apply the journal to, whatever the rights of
        // the delivered files.
        QFile::setPermissions(read + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }

    RawConnection delivered;
    int rc = sqlite3_open_v2(read.toUtf8().constData(), &delivered.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(delivered.db, 1);
        rc = sqlite3_exec(delivered.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) throw copyFailure(rc, delivered.db, from);

    {
        RawConnection copy;
        rc = sqlite3_open_v2(made.toUtf8().constData(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(copy.db, 1);
            sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", delivered.db, "main");
            if (!backup) {
                rc = sqlite3_errcode(copy.db);
            } else {
                rc = sqlite3_backup_step(backup, -1);
                const int finished = sqlite3_backup_finish(backup);
                rc = rc == SQLITE_DONE ? finished : rc;
            }
        }
        if (rc != SQLITE_OK) throw copyFailure(rc, copy.db, to);
        // The copy must be whole before anything uses it.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(copy.db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
        QString verdict;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_OK) throw copyFailure(rc, copy.db, to);
        if (verdict != QLatin1String("ok"))
            throw openFailure(DbError::FileProblem::Damaged, QStringLiteral("the copy is not whole (%1)").arg(verdict), from);
        rc = sqlite3_close(copy.db);
        if (rc != SQLITE_OK) throw copyFailure(rc, copy.db, to);
        copy.db = nullptr;
    }
    switch (NoReplaceMove::move(made, to)) {
    case NoReplaceMove::Result::Moved:
        break;
    case NoReplaceMove::Result::TargetExists:
        throw openFailure(DbError::FileProblem::Unusable, QStringLiteral("a file of that name appeared meanwhile"), to);
    case NoReplaceMove::Result::Failed:
        throw openFailure(DbError::FileProblem::Unusable, QStringLiteral("the copy cannot be put in place"), to);
    }
}
