#include "platform/DbError.h"

#include <sqlite3.h>

#include <cerrno>

DbError::DbError(int number, QString detail, FileProblem problem, QString subject)
    : number_(number), detail_(std::move(detail)), problem_(problem) {
    QString text = reasonFor(number_, problem_, 0);
    if (!subject.isEmpty()) text += QStringLiteral("：") + subject;
    setText(text);
}

DbError DbError::inUserWords(int number, QString text, FileProblem problem) {
    DbError error(number, text, problem);
    error.setText(std::move(text));
    return error;
}

void DbError::setText(QString text) {
    text_ = std::move(text);
    utf8_ = QStringLiteral("%1: %2").arg(number_).arg(text_).toStdString();
}

QString DbError::reasonFor(int number, FileProblem problem, int engineCode) {
    switch (engineCode) {
    case 0:
        break;
    case SQLITE_ERROR:
        return QStringLiteral("SQL语句有误，或其中的表、字段不存在");
    case SQLITE_PERM:
        return QStringLiteral("没有访问数据库文件的权限");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("数据库操作被中断");
    case SQLITE_BUSY:
        return QStringLiteral("数据库正被另一个程序锁定");
    case SQLITE_LOCKED:
        return QStringLiteral("数据表正被锁定");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，无法写入");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘出错");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    case SQLITE_SCHEMA:
        return QStringLiteral("数据库的结构已改变");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，数据库无法保存");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的规定（重复的键或缺少必需的值）");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据的类型不符");
    case SQLITE_RANGE:
        return QStringLiteral("参数的序号超出范围");
    case SQLITE_NOTADB:
        return QStringLiteral("该文件不是数据库文件");
    default:
        return QStringLiteral("数据库出错（代码%1）").arg(engineCode);
    }
    switch (problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
        return QStringLiteral("找不到数据库文件");
    case FileProblem::Damaged:
        return QStringLiteral("数据库文件已损坏");
    case FileProblem::ReadOnly:
        return QStringLiteral("数据库文件是只读的，无法写入");
    case FileProblem::Locked:
        return QStringLiteral("数据库文件正被另一个程序使用");
    case FileProblem::Unusable:
        return QStringLiteral("无法打开数据库文件");
    case FileProblem::DiskFull:
        return QStringLiteral("磁盘空间不足");
    case FileProblem::IoError:
        return QStringLiteral("读写磁盘出错");
    }
    switch (number) {
    case ObjectClosed:
        return QStringLiteral("记录集已关闭，不能进行此操作");
    case NoCurrentRow:
        return QStringLiteral("没有当前记录");
    case RowNotFound:
        return QStringLiteral("要写入的记录已被另一个用户删除");
    case NotUpdatable:
        return QStringLiteral("记录集不能修改");
    case ItemNotFound:
        return QStringLiteral("找不到对应名称的项目");
    case InvalidArgument:
        return QStringLiteral("参数或条件无效");
    case ConnectionClosed:
        return QStringLiteral("数据库连接没有打开，不能进行此操作");
    case ErrorsInCommand:
        return QStringLiteral("SQL语句有误");
    case IntegrityViolation:
        return QStringLiteral("数据不符合数据库的规定");
    case Overflow:
        return QStringLiteral("溢出");
    case TypeMismatch:
        return QStringLiteral("类型不匹配");
    case InvalidUseOfNull:
        return QStringLiteral("无效使用空值");
    case EFail:
        return QStringLiteral("数据库操作失败");
    default:
        return QStringLiteral("应用程序定义或对象定义的错误");
    }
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
    QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    if (!what.isEmpty()) detail = what + QStringLiteral(": ") + detail;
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
    DbError error(number, detail, problem);
    error.engineCode_ = code & 0xFF;
    // What happened and to which file.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString file = name && *name ? QString::fromUtf8(name) : QStringLiteral("（内存）");
    if (problem == FileProblem::DiskFull || problem == FileProblem::IoError) {
        error.setText((problem == FileProblem::DiskFull ? QStringLiteral("磁盘空间不足，无法写入数据库：%1")
                                                        : QStringLiteral("读写磁盘出错，数据库未能读写：%1"))
                          .arg(file));
    } else if ((error.engineCode_ == SQLITE_CANTOPEN || code == SQLITE_READONLY_DIRECTORY) && name && *name &&
               sqlite3_db_readonly(db, "main") >= 0) {
        // The database file itself is open: the file that could not be made is one the engine
        // writes beside it, the journal that keeps a write whole (its name taken by something
        // that cannot be opened; or its folder not writable, which the engine calls a read-only
        // database although the file itself may be written).
        error.setText(QStringLiteral("无法建立数据库的日志文件，数据库未能写入：%1").arg(file));
    } else if (code == SQLITE_CONSTRAINT_CHECK) {
        // A value a column's rule refuses (a price in words where a number goes): no key and no
        // missing value is to blame.
        error.setText(QStringLiteral("数据不符合数据库的规定（某个字段不接受所填的值）"));
    } else {
        error.setText(reasonFor(number, problem, error.engineCode_));
    }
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
