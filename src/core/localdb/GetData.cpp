#include "core/localdb/GetData.h"

#include "core/AppPaths.h"
#include "core/localdb/DatabaseFailure.h"
#include "core/localdb/EarlierServerIds.h"
#include "platform/DatabaseSchema.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <type_traits>

namespace {
// Program-wide: the live instances and the two connections they share.
qint64 dataEnvCount = 0;
Connection localConnection;
Connection shapeConnection;
// Set while the connections stand unopened after a failure: the text of the box that tells the
// user of it, which the accessors' errors then carry.
QString openFailureBox;

std::function<void()> programEnd = [] { std::exit(EXIT_FAILURE); };
std::function<void()> creationCheck;
std::function<void(const QString&, std::chrono::milliseconds)> openAttemptHook;

const QString kDatabaseFile = QStringLiteral("data.mdb");
// An open that fails with DbError::EFail is retried this often, with the path determined anew
// and a short pause before each retry, which rides out a file that is briefly unavailable
// (being copied in, say). A missing or damaged file fails each time.
constexpr int kOpenRetries = 3;
constexpr std::chrono::milliseconds kRetryPause{100};

// An error that the openers do not handle ends the program, with a critical box that says why.
void startupFailure(const QString& text, int number) {
    Dialogs::MsgBox(text + QStringLiteral(" - ") + QString::number(number), Dialogs::Critical,
                    QStringLiteral("进销存服务器启动错误"));
    programEnd();
}

// What the user is told of a database file that could not be opened.
QString openFailureText(const DbError& error, const QString& path) {
    switch (error.problem()) {
    case DbError::FileProblem::Missing:
        return QStringLiteral("找不到本地数据库文件：\n%1\n请把随程序提供的数据库文件放回该位置。").arg(path);
    case DbError::FileProblem::Damaged:
        return QStringLiteral("本地数据库文件已损坏，无法打开：\n%1\n请用备份的数据库文件替换它。").arg(path);
    case DbError::FileProblem::ReadOnly:
        return QStringLiteral("本地数据库文件是只读的，无法保存数据：\n%1\n请允许写入该文件后重新启动本系统。").arg(path);
    case DbError::FileProblem::Locked:
        return QStringLiteral("本地数据库文件正被另一个程序使用：\n%1\n请关闭那个程序后重新启动本系统。").arg(path);
    case DbError::FileProblem::DiskFull:
        return QStringLiteral("磁盘空间不足，无法打开本地数据库文件：\n%1\n请腾出磁盘空间后重新启动本系统。").arg(path);
    case DbError::FileProblem::IoError:
        return QStringLiteral("读写磁盘出错，无法打开本地数据库文件：\n%1").arg(path);
    case DbError::FileProblem::Unusable:
    case DbError::FileProblem::None:
        break;
    }
    return QStringLiteral("无法打开本地数据库文件：\n%1").arg(path);
}

// What the user is told of a database file that opened but could not be brought up to date with
// this version's schema (the attempt changed nothing in it).
QString upgradeFailureText(const DbError& error, const QString& path) {
    QString why;
    switch (error.problem()) {
    case DbError::FileProblem::DiskFull:
        return QStringLiteral("磁盘空间不足，无法更新数据库：\n%1\n请腾出磁盘空间后重新启动本系统。文件中的数据没有改动。")
            .arg(path);
    case DbError::FileProblem::IoError:
        return QStringLiteral("读写磁盘出错，无法更新数据库：\n%1\n文件中的数据没有改动。").arg(path);
    case DbError::FileProblem::Locked:
        why = QStringLiteral("该文件正被另一个程序使用，请关闭那个程序后重新启动本系统。");
        break;
    case DbError::FileProblem::ReadOnly:
        why = QStringLiteral("该文件是只读的，请允许写入该文件后重新启动本系统。");
        break;
    case DbError::FileProblem::Damaged:
        why = QStringLiteral("该文件已损坏，请用备份的数据库文件替换它。");
        break;
    default:
        why = QStringLiteral("该文件中的结构与本版本所需的不相容。");
        break;
    }
    return QStringLiteral("本地数据库文件无法更新到本版本所需的结构：\n%1\n%2\n文件中的数据没有改动。").arg(path, why);
}
} // namespace

GetData::GetData() {
    try {
        if (creationCheck) creationCheck();
        if (dataEnvCount <= 0) {
            dataEnvCount = 0;
            // A lock that another program holds is waited for this long in all, not per attempt.
            lockDeadline_ = std::chrono::steady_clock::now() + Database::LockWait;
            openFailure_.reset();
            upgradeFailed_ = false;
            OpenLocalConnection(kDatabaseFile);
            OpenShapeConnection(kDatabaseFile);
            reportOpenFailure();
        }
        ++dataEnvCount; // 64 bits wide: it cannot overflow
        counted_ = true;
    } catch (const DbError& e) {
        startupFailure(e.text(), e.number());
    } catch (const std::exception& e) {
        startupFailure(QString::fromUtf8(e.what()), DbError::EFail);
    }
}

GetData::~GetData() {
    if (counted_) --dataEnvCount;
}

// The plain connection opens first: it brings a file of an earlier version up to date.
void GetData::OpenLocalConnection(const QString& fileName) { openConnection(localConnection, fileName, true); }

void GetData::OpenShapeConnection(const QString& fileName) { openConnection(shapeConnection, fileName, false); }

void GetData::openConnection(Connection& connection, const QString& fileName, bool upgrade) {
    // A new connection object takes the place of the previous one; record sets still open on
    // the previous one keep it alive until they go.
    connection = std::make_shared<Database>();
    // A file that could not be brought up to date is not read at all: the program would meet
    // tables and columns other than its own.
    if (upgradeFailed_) return;
    QString path = GetDataPath(fileName);
    for (int retries = 0;; ++retries) {
        bool opened = false;
        try {
            const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           lockDeadline_ - std::chrono::steady_clock::now()),
                                       std::chrono::milliseconds(0));
            if (openAttemptHook)
                openAttemptHook(Settings::GetSetting(QStringLiteral("config"), QStringLiteral("dbAddress")), left);
            connection->Open(path, left);
            opened = true;
            if (upgrade) {
                DatabaseSchema(Schema()).upgrade(connection->handle());
                // Rows of an earlier version that hold a server's id: the server they came from.
                EarlierServerIds::Record(*connection);
            }
            return;
        } catch (const DbError& e) {
            connection->Close();
            if (e.number() == DbError::EFail && retries < kOpenRetries) {
                std::this_thread::sleep_for(kRetryPause);
                Settings::DeleteSetting(QStringLiteral("config"), QStringLiteral("dbAddress"));
                path = GetDataPath(fileName);
                continue;
            }
            // The connection stays unopened; the accessors on it fail in their callers.
            if (!openFailure_) {
                const std::optional<DbError> copy = opened ? std::nullopt : AppPaths::CopyFailure(path);
                openFailure_ = copy ? DbError::inUserWords(copy->number(), CopyFailureText(*copy, path), copy->problem())
                                    : DbError::inUserWords(e.number(),
                                                           opened ? upgradeFailureText(e, path) : openFailureText(e, path),
                                                           e.problem());
            }
            upgradeFailed_ = opened;
            return;
        }
    }
}

void GetData::reportOpenFailure() {
    if (!openFailure_) {
        openFailureBox.clear();
        return;
    }
    // Both connections are to the same file: one box says what is wrong with it.
    openFailureBox = openFailure_->text();
    told_ = true;
    Dialogs::MsgBox(openFailureBox);
}

DbError GetData::notOpenError() {
    if (openFailureBox.isEmpty()) return DbError::connectionClosed();
    // Each instance tells the user once (each window's attempt creates its own): an instance
    // created while the connections stand unopened has not told anyone yet.
    if (!told_) {
        told_ = true;
        Dialogs::MsgBox(openFailureBox);
    }
    return DbError::inUserWords(DbError::ConnectionClosed, openFailureBox).markReported();
}

QByteArray GetData::Schema() {
    QFile script(QStringLiteral(":/data.sql"));
    if (!script.open(QIODevice::ReadOnly)) throw DbError(DbError::EFail, QStringLiteral("the built-in schema is missing"));
    return script.readAll();
}

QString GetData::GetDataPath(const QString& gDBName) {
    const QString path = AppPaths::DataFile(gDBName);
    Settings::SaveSetting(QStringLiteral("config"), QStringLiteral("dbAddress"), path);
    return path;
}

QVariant GetData::DBExec(const QString& strSql, const QVariantList& params) {
    const Connection connection = localConnection;
    if (!connection || !connection->isOpen()) throw notOpenError();
    connection->BeginTrans();
    try {
        connection->Execute(strSql, params);
        connection->CommitTrans();
    } catch (...) {
        try {
            connection->RollbackTrans();
        } catch (const DbError&) {
            // Nothing to roll back (a failed commit may have ended the transaction): the first
            // error is the one that counts.
        }
        throw;
    }
    return {};
}

template <typename Set, typename Source>
Set GetData::open(Set& member, const Connection& connection, LockType lock, const Source& source,
                  const QVariantList& params) {
    member = Set();
    if (!connection || !connection->isOpen()) throw notOpenError();
    if constexpr (std::is_same_v<Source, ShapeCommand>)
        member.Open(source, connection, lock);
    else
        member.Open(source, connection, lock, params);
    return member;
}

// The accessors: each fills its own member, on its connection, with its lock type.
#define SHAPE_ACCESSOR(accessor, member)                                                                  \
    ShapedRecordset GetData::accessor(const QString& strSql, const QVariantList& params) {                  \
        return open(member, shapeConnection, LockType::Optimistic, strSql, params);                         \
    }                                                                                                        \
    ShapedRecordset GetData::accessor(const ShapeCommand& strSql) {                                         \
        return open(member, shapeConnection, LockType::Optimistic, strSql);                                  \
    }
#define PLAIN_ACCESSOR(accessor, member, lock)                                                            \
    Recordset GetData::accessor(const QString& strSql, const QVariantList& params) {                        \
        return open(member, localConnection, LockType::lock, strSql, params);                               \
    }

SHAPE_ACCESSOR(GetCmdJihu, CmdJihu)
SHAPE_ACCESSOR(GetCmdRuku, CmdRuku)
SHAPE_ACCESSOR(GetCmdJhhs, CmdJhhs)
SHAPE_ACCESSOR(GetCmdXish, CmdXish)
SHAPE_ACCESSOR(GetCmdGohu, CmdGohu)
SHAPE_ACCESSOR(GetCmdGoku, CmdGoku)
SHAPE_ACCESSOR(GetCmdDihu, CmdDihu)
SHAPE_ACCESSOR(GetCmdDiku, CmdDiku)
SHAPE_ACCESSOR(GetCmdZhhu, CmdZhhu)
SHAPE_ACCESSOR(GetCmdZhku, CmdZhku)
SHAPE_ACCESSOR(GetCmdChku, CmdChku)
SHAPE_ACCESSOR(GetCmdXshs, CmdXshs)
SHAPE_ACCESSOR(GetCmdXimu, CmdXimu)
SHAPE_ACCESSOR(GetCmdJxc, CmdJxc)

PLAIN_ACCESSOR(GetCOMM, rsCOMM, Optimistic)
PLAIN_ACCESSOR(GetLOGIN, rsLOGIN, Optimistic)
PLAIN_ACCESSOR(GetQYXX, rsQYXX, Optimistic)
PLAIN_ACCESSOR(GetYHXX, rsYHXX, Optimistic)
PLAIN_ACCESSOR(GetBUME, rsBUME, Optimistic)
PLAIN_ACCESSOR(GetFUWU, rsFUWU, Optimistic)
PLAIN_ACCESSOR(GetXIMU, rsXIMU, Optimistic)
PLAIN_ACCESSOR(GetLEBI, rsLEBI, Optimistic)
PLAIN_ACCESSOR(GetKUFA, rsKUFA, Optimistic)
PLAIN_ACCESSOR(GetKEHU, rsKEHU, Optimistic)
PLAIN_ACCESSOR(GetGOSH, rsGOSH, Optimistic)
PLAIN_ACCESSOR(GetBAGO, rsBAGO, Optimistic)
PLAIN_ACCESSOR(GetJIHU, rsJIHU, Optimistic)
PLAIN_ACCESSOR(GetXISH, rsXISH, Optimistic)
PLAIN_ACCESSOR(GetZHHU, rsZhhu, Optimistic)
PLAIN_ACCESSOR(GetGOHU, rsGOHU, Optimistic)
PLAIN_ACCESSOR(GetDIHU, rsDihu, Optimistic)
PLAIN_ACCESSOR(GetRUKU, rsRUKU, Pessimistic)
PLAIN_ACCESSOR(GetCHKU, rsCHKU, Pessimistic)
PLAIN_ACCESSOR(GetZHKU, rsZhku, Pessimistic)
PLAIN_ACCESSOR(GetGOKU, rsGOKU, Pessimistic)
PLAIN_ACCESSOR(GetDIKU, rsDIKU, Pessimistic)
PLAIN_ACCESSOR(GetPIHA, rsPIHA, Pessimistic)
PLAIN_ACCESSOR(GetJHHS, rsJHHS, Optimistic)
PLAIN_ACCESSOR(GetZIDU, rsZIDU, Optimistic)
PLAIN_ACCESSOR(GetSHXI, rsSHXI, Optimistic)
PLAIN_ACCESSOR(GetNERO, rsNERO, Optimistic)
PLAIN_ACCESSOR(GetXSHS, rsXSHS, Optimistic)
PLAIN_ACCESSOR(GetYWHS, rsYWHS, Optimistic)
PLAIN_ACCESSOR(GetBGHS, rsBGHS, Optimistic)
PLAIN_ACCESSOR(GetXIXI, rsXIXI, Optimistic)

#undef SHAPE_ACCESSOR
#undef PLAIN_ACCESSOR

std::optional<Recordset> GetData::DataMember(const QString& name) {
    if (name == QLatin1String("Lebi")) return rsLEBI;
    if (name == QLatin1String("Ximu")) return rsXIMU;
    if (name == QLatin1String("Login")) return rsLOGIN;
    if (name == QLatin1String("Jihu")) return rsJIHU;
    if (name == QLatin1String("Xish")) return rsXISH;
    if (name == QLatin1String("Ruku")) return rsRUKU;
    if (name == QLatin1String("Chku")) return rsCHKU;
    return std::nullopt;
}

qint64 GetData::DataEnvCount() { return dataEnvCount; }
Connection GetData::LocalConnection() { return localConnection; }
Connection GetData::ShapeConnection() { return shapeConnection; }

void GetData::setProgramEnd(std::function<void()> end) {
    programEnd = end ? std::move(end) : [] { std::exit(EXIT_FAILURE); };
}

void GetData::setCreationCheck(std::function<void()> check) { creationCheck = std::move(check); }
void GetData::setOpenAttemptHook(std::function<void(const QString&, std::chrono::milliseconds)> hook) {
    openAttemptHook = std::move(hook);
}
