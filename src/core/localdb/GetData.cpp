#include "core/localdb/GetData.h"

#include "core/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QDir>

#include <cstdlib>

namespace {
// Program-wide: the live instances and the two connections they share.
qint64 dataEnvCount = 0;
Connection localConnection;
Connection shapeConnection;

std::function<void()> programEnd = [] { std::exit(EXIT_FAILURE); };
std::function<void()> creationCheck;
std::function<void(const QString&)> openAttemptHook;

const QString kDatabaseFile = QStringLiteral("data.mdb");
// An open that fails with DbError::EFail is retried this often with the path determined anew.
// The path is the same every time, so a missing or damaged file fails each time; the retries
// only ride out a file that is briefly unavailable.
constexpr int kOpenRetries = 3;

// An error that the openers do not handle ends the program, with a critical box that says why.
void startupFailure(const QString& text, int number) {
    Dialogs::MsgBox(text + QStringLiteral(" - ") + QString::number(number), Dialogs::Critical,
                    QStringLiteral("进销存服务器启动错误"));
    programEnd();
}
} // namespace

GetData::GetData() {
    try {
        if (creationCheck) creationCheck();
        if (dataEnvCount <= 0) {
            dataEnvCount = 0;
            OpenLocalConnection(kDatabaseFile);
            OpenShapeConnection(kDatabaseFile);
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

void GetData::OpenLocalConnection(const QString& fileName) { openConnection(localConnection, fileName); }

void GetData::OpenShapeConnection(const QString& fileName) { openConnection(shapeConnection, fileName); }

void GetData::openConnection(Connection& connection, const QString& fileName) {
    // A new connection object takes the place of the previous one; record sets still open on
    // the previous one keep it alive until they go.
    connection = std::make_shared<Database>();
    QString path = GetDataPath(fileName);
    for (int retries = 0;; ++retries) {
        try {
            if (openAttemptHook) openAttemptHook(Settings::GetSetting(QStringLiteral("config"), QStringLiteral("dbAddress")));
            connection->Open(path);
            return;
        } catch (const DbError& e) {
            if (e.number() == DbError::EFail && retries < kOpenRetries) {
                Settings::DeleteSetting(QStringLiteral("config"), QStringLiteral("dbAddress"));
                path = GetDataPath(fileName);
                continue;
            }
            // The connection stays unopened; the accessors on it fail in their callers.
            Dialogs::MsgBox(QString::number(e.number()) + QStringLiteral(": ") + e.text());
            return;
        }
    }
}

QString GetData::GetDataPath(const QString& gDBName) {
    const QString path = QDir(AppPaths::ProgramFolder()).filePath(gDBName);
    Settings::SaveSetting(QStringLiteral("config"), QStringLiteral("dbAddress"), path);
    return path;
}

QVariant GetData::DBExec(const QString& strSql, const QVariantList& params) {
    const Connection connection = localConnection;
    if (!connection || !connection->isOpen()) throw DbError::connectionClosed();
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

ShapedRecordset GetData::GetCmdJihu(const QString& strSql, const QVariantList& params) {
    CmdJihu = ShapedRecordset();
    CmdJihu.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdJihu;
}

ShapedRecordset GetData::GetCmdJihu(const ShapeCommand& strSql) {
    CmdJihu = ShapedRecordset();
    CmdJihu.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdJihu;
}

ShapedRecordset GetData::GetCmdRuku(const QString& strSql, const QVariantList& params) {
    CmdRuku = ShapedRecordset();
    CmdRuku.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdRuku;
}

ShapedRecordset GetData::GetCmdRuku(const ShapeCommand& strSql) {
    CmdRuku = ShapedRecordset();
    CmdRuku.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdRuku;
}

ShapedRecordset GetData::GetCmdJhhs(const QString& strSql, const QVariantList& params) {
    CmdJhhs = ShapedRecordset();
    CmdJhhs.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdJhhs;
}

ShapedRecordset GetData::GetCmdJhhs(const ShapeCommand& strSql) {
    CmdJhhs = ShapedRecordset();
    CmdJhhs.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdJhhs;
}

ShapedRecordset GetData::GetCmdXish(const QString& strSql, const QVariantList& params) {
    CmdXish = ShapedRecordset();
    CmdXish.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdXish;
}

ShapedRecordset GetData::GetCmdXish(const ShapeCommand& strSql) {
    CmdXish = ShapedRecordset();
    CmdXish.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdXish;
}

ShapedRecordset GetData::GetCmdGohu(const QString& strSql, const QVariantList& params) {
    CmdGohu = ShapedRecordset();
    CmdGohu.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdGohu;
}

ShapedRecordset GetData::GetCmdGohu(const ShapeCommand& strSql) {
    CmdGohu = ShapedRecordset();
    CmdGohu.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdGohu;
}

ShapedRecordset GetData::GetCmdGoku(const QString& strSql, const QVariantList& params) {
    CmdGoku = ShapedRecordset();
    CmdGoku.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdGoku;
}

ShapedRecordset GetData::GetCmdGoku(const ShapeCommand& strSql) {
    CmdGoku = ShapedRecordset();
    CmdGoku.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdGoku;
}

ShapedRecordset GetData::GetCmdDihu(const QString& strSql, const QVariantList& params) {
    CmdDihu = ShapedRecordset();
    CmdDihu.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdDihu;
}

ShapedRecordset GetData::GetCmdDihu(const ShapeCommand& strSql) {
    CmdDihu = ShapedRecordset();
    CmdDihu.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdDihu;
}

ShapedRecordset GetData::GetCmdDiku(const QString& strSql, const QVariantList& params) {
    CmdDiku = ShapedRecordset();
    CmdDiku.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdDiku;
}

ShapedRecordset GetData::GetCmdDiku(const ShapeCommand& strSql) {
    CmdDiku = ShapedRecordset();
    CmdDiku.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdDiku;
}

ShapedRecordset GetData::GetCmdZhhu(const QString& strSql, const QVariantList& params) {
    CmdZhhu = ShapedRecordset();
    CmdZhhu.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdZhhu;
}

ShapedRecordset GetData::GetCmdZhhu(const ShapeCommand& strSql) {
    CmdZhhu = ShapedRecordset();
    CmdZhhu.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdZhhu;
}

ShapedRecordset GetData::GetCmdZhku(const QString& strSql, const QVariantList& params) {
    CmdZhku = ShapedRecordset();
    CmdZhku.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdZhku;
}

ShapedRecordset GetData::GetCmdZhku(const ShapeCommand& strSql) {
    CmdZhku = ShapedRecordset();
    CmdZhku.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdZhku;
}

ShapedRecordset GetData::GetCmdChku(const QString& strSql, const QVariantList& params) {
    CmdChku = ShapedRecordset();
    CmdChku.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdChku;
}

ShapedRecordset GetData::GetCmdChku(const ShapeCommand& strSql) {
    CmdChku = ShapedRecordset();
    CmdChku.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdChku;
}

ShapedRecordset GetData::GetCmdXshs(const QString& strSql, const QVariantList& params) {
    CmdXshs = ShapedRecordset();
    CmdXshs.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdXshs;
}

ShapedRecordset GetData::GetCmdXshs(const ShapeCommand& strSql) {
    CmdXshs = ShapedRecordset();
    CmdXshs.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdXshs;
}

ShapedRecordset GetData::GetCmdXimu(const QString& strSql, const QVariantList& params) {
    CmdXimu = ShapedRecordset();
    CmdXimu.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdXimu;
}

ShapedRecordset GetData::GetCmdXimu(const ShapeCommand& strSql) {
    CmdXimu = ShapedRecordset();
    CmdXimu.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdXimu;
}

ShapedRecordset GetData::GetCmdJxc(const QString& strSql, const QVariantList& params) {
    CmdJxc = ShapedRecordset();
    CmdJxc.Open(strSql, shapeConnection, LockType::Optimistic, params);
    return CmdJxc;
}

ShapedRecordset GetData::GetCmdJxc(const ShapeCommand& strSql) {
    CmdJxc = ShapedRecordset();
    CmdJxc.Open(strSql, shapeConnection, LockType::Optimistic);
    return CmdJxc;
}

Recordset GetData::GetCOMM(const QString& strSql, const QVariantList& params) {
    rsCOMM = Recordset();
    rsCOMM.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsCOMM;
}

Recordset GetData::GetLOGIN(const QString& strSql, const QVariantList& params) {
    rsLOGIN = Recordset();
    rsLOGIN.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsLOGIN;
}

Recordset GetData::GetQYXX(const QString& strSql, const QVariantList& params) {
    rsQYXX = Recordset();
    rsQYXX.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsQYXX;
}

Recordset GetData::GetYHXX(const QString& strSql, const QVariantList& params) {
    rsYHXX = Recordset();
    rsYHXX.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsYHXX;
}

Recordset GetData::GetBUME(const QString& strSql, const QVariantList& params) {
    rsBUME = Recordset();
    rsBUME.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsBUME;
}

Recordset GetData::GetFUWU(const QString& strSql, const QVariantList& params) {
    rsFUWU = Recordset();
    rsFUWU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsFUWU;
}

Recordset GetData::GetXIMU(const QString& strSql, const QVariantList& params) {
    rsXIMU = Recordset();
    rsXIMU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsXIMU;
}

Recordset GetData::GetLEBI(const QString& strSql, const QVariantList& params) {
    rsLEBI = Recordset();
    rsLEBI.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsLEBI;
}

Recordset GetData::GetKUFA(const QString& strSql, const QVariantList& params) {
    rsKUFA = Recordset();
    rsKUFA.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsKUFA;
}

Recordset GetData::GetKEHU(const QString& strSql, const QVariantList& params) {
    rsKEHU = Recordset();
    rsKEHU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsKEHU;
}

Recordset GetData::GetGOSH(const QString& strSql, const QVariantList& params) {
    rsGOSH = Recordset();
    rsGOSH.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsGOSH;
}

Recordset GetData::GetBAGO(const QString& strSql, const QVariantList& params) {
    rsBAGO = Recordset();
    rsBAGO.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsBAGO;
}

Recordset GetData::GetJIHU(const QString& strSql, const QVariantList& params) {
    rsJIHU = Recordset();
    rsJIHU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsJIHU;
}

Recordset GetData::GetXISH(const QString& strSql, const QVariantList& params) {
    rsXISH = Recordset();
    rsXISH.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsXISH;
}

Recordset GetData::GetZHHU(const QString& strSql, const QVariantList& params) {
    rsZhhu = Recordset();
    rsZhhu.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsZhhu;
}

Recordset GetData::GetGOHU(const QString& strSql, const QVariantList& params) {
    rsGOHU = Recordset();
    rsGOHU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsGOHU;
}

Recordset GetData::GetDIHU(const QString& strSql, const QVariantList& params) {
    rsDihu = Recordset();
    rsDihu.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsDihu;
}

Recordset GetData::GetRUKU(const QString& strSql, const QVariantList& params) {
    rsRUKU = Recordset();
    rsRUKU.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsRUKU;
}

Recordset GetData::GetCHKU(const QString& strSql, const QVariantList& params) {
    rsCHKU = Recordset();
    rsCHKU.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsCHKU;
}

Recordset GetData::GetZHKU(const QString& strSql, const QVariantList& params) {
    rsZhku = Recordset();
    rsZhku.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsZhku;
}

Recordset GetData::GetGOKU(const QString& strSql, const QVariantList& params) {
    rsGOKU = Recordset();
    rsGOKU.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsGOKU;
}

Recordset GetData::GetDIKU(const QString& strSql, const QVariantList& params) {
    rsDIKU = Recordset();
    rsDIKU.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsDIKU;
}

Recordset GetData::GetPIHA(const QString& strSql, const QVariantList& params) {
    rsPIHA = Recordset();
    rsPIHA.Open(strSql, localConnection, LockType::Pessimistic, params);
    return rsPIHA;
}

Recordset GetData::GetJHHS(const QString& strSql, const QVariantList& params) {
    rsJHHS = Recordset();
    rsJHHS.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsJHHS;
}

Recordset GetData::GetZIDU(const QString& strSql, const QVariantList& params) {
    rsZIDU = Recordset();
    rsZIDU.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsZIDU;
}

Recordset GetData::GetSHXI(const QString& strSql, const QVariantList& params) {
    rsSHXI = Recordset();
    rsSHXI.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsSHXI;
}

Recordset GetData::GetNERO(const QString& strSql, const QVariantList& params) {
    rsNERO = Recordset();
    rsNERO.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsNERO;
}

Recordset GetData::GetXSHS(const QString& strSql, const QVariantList& params) {
    rsXSHS = Recordset();
    rsXSHS.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsXSHS;
}

Recordset GetData::GetYWHS(const QString& strSql, const QVariantList& params) {
    rsYWHS = Recordset();
    rsYWHS.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsYWHS;
}

Recordset GetData::GetBGHS(const QString& strSql, const QVariantList& params) {
    rsBGHS = Recordset();
    rsBGHS.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsBGHS;
}

Recordset GetData::GetXIXI(const QString& strSql, const QVariantList& params) {
    rsXIXI = Recordset();
    rsXIXI.Open(strSql, localConnection, LockType::Optimistic, params);
    return rsXIXI;
}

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
void GetData::setOpenAttemptHook(std::function<void(const QString&)> hook) { openAttemptHook = std::move(hook); }
