#include "platform/DbError.h"

#include <sqlite3.h>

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
    DbError error(number, text, problemOf(code));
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
    default:
        return FileProblem::None;
    }
}

DbError DbError::connectionClosed() {
    return DbError(ConnectionClosed, QStringLiteral("The connection cannot be used to perform this operation. It is "
                                                    "either closed or invalid in this context."));
}
