#include "platform/DbError.h"

#include <sqlite3.h>

#include <cerrno>

DbError::DbError(int number, QString text, FileProblem problem)
    : number_(number), text_(std::move(text)), problem_(problem) {
    utf8_ = QStringLiteral("%1: %2").arg(number_).arg(text_).toStdString();
}

DbError DbError::fromSqlite(sqlite3* db, int code, const QString& what) {
    int number = EFail;
    switch (code & 0xFF) {
    case SQLITE_ERROR:
        number = ErrorsInCommand;
        break;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        number = IntegrityViolation;
        break;
    case SQLITE_RANGE:
        number = InvalidArgument;
        break;
    default: // cannot open, not a database, damaged, I/O, locked, busy, read-only ...
        number = EFail;
        break;
    }
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    if (!what.isEmpty()) text = what + QStringLiteral(": ") + text;
    FileProblem problem = problemOf(code);
    // A write the system refused for want of room (the disk or the user's quota full, or the
    // file grown to the largest size the user may write) is a full disk, whatever SQLite calls it.
    // The system's reason is the engine's last one, or for a write of the database file itself
    // at a commit (which the engine does not keep) the file's own.
    if (problem == FileProblem::IoError && db) {
        int fileCause = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &fileCause) != SQLITE_OK) fileCause = 0;
        for (const int cause : {sqlite3_system_errno(db), fileCause})
            if (cause == ENOSPC || cause == EFBIG || cause == EDQUOT) problem = FileProblem::DiskFull;
    }
    if (problem == FileProblem::DiskFull || problem == FileProblem::IoError) {
        // The user reads this one: what happened and to which file, the engine's words after.
        const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
        const QString file = name && *name ? QString::fromUtf8(name) : QStringLiteral("（内存）");
        text = (problem == FileProblem::DiskFull ? QStringLiteral("磁盘空间不足，无法写入数据库：%1（%2）")
                                                 : QStringLiteral("读写磁盘出错，数据库未能读写：%1（%2）"))
                   .arg(file, text);
    }
    DbError error(number, text, problem);
    error.engineCode_ = code & 0xFF;
    return error;
}

bool DbError::isLock() const { return engineCode_ == SQLITE_BUSY || engineCode_ == SQLITE_LOCKED; }

DbError DbError::ofValue(int number) {
    switch (number) {
    case Overflow:
        return DbError(number, QStringLiteral("Overflow"));
    case TypeMismatch:
        return DbError(number, QStringLiteral("Type mismatch"));
    case InvalidUseOfNull:
        return DbError(number, QStringLiteral("Invalid use of Null"));
    default:
        return DbError(number, QStringLiteral("Application-defined or object-defined error"));
    }
}

DbError::FileProblem DbError::problemOf(int code) {
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileProblem::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return FileProblem::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return FileProblem::ReadOnly;
    case SQLITE_FULL:
        return FileProblem::DiskFull;
    case SQLITE_IOERR:
        return FileProblem::IoError;
    default:
        return FileProblem::None;
    }
}

DbError DbError::connectionClosed() {
    return DbError(ConnectionClosed, QStringLiteral("The connection cannot be used to perform this operation. It is "
                                                    "either closed or invalid in this context."));
}
