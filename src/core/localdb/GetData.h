#pragma once
#include "platform/Recordset.h"
#include "platform/ShapedRecordset.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

// The access object of the client's own database "data.mdb" in the program's data folder (see
// AppPaths::DataFile). A window that reads or writes the local database creates its own GetData,
// calls one accessor with an SQL text (or a table or view name) and works on the record set it
// returns. GetData builds no SQL of its own and knows no table.
//
// All instances share two connections to the file, held for the whole program: the plain one
// (every plain accessor and DBExec) and the shape one (the GetCmd... accessors, whose record
// sets feed the reports). An instance created while no other instance is alive opens both anew;
// nothing closes them, and a record set kept from a replaced connection keeps that connection.
// Opening the plain connection adds to a file made by an earlier version what this version's
// schema adds (nothing in it is dropped or emptied), and gives the rows of such a file that hold
// a server's id the database that id belongs to (EarlierServerIds).
//
// A file that cannot be opened (missing, damaged, read-only, locked by another program) is
// reported once, in one box that says what is wrong and where the file is; a lock is waited for
// a few seconds at most. A file that opens but cannot be brought up to date has a box of its own
// and is not used either: both connections stay unopened. The accessors then fail with an error
// marked as reported (DbError::reported), so that their callers need not say it again; an
// instance created while the connections stand unopened (another one lives) shows the same box
// at its first failing accessor, so every attempt of a window tells the user once.
//
// Each accessor puts a new record set into its member, opens it (keyset, with the member's lock
// type; values in `params` are bound to the "?" of the SQL) and returns it; the caller and the
// member share it. An error of the open reaches the caller as DbError, and the member then holds
// the new, unopened record set. A member no accessor has filled is a new, closed record set.
class GetData {
public:
    GetData();
    ~GetData();
    GetData(const GetData&) = delete;
    GetData& operator=(const GetData&) = delete;

    // The record set each accessor opened last.
    Recordset rsCOMM, rsKEHU, rsGOSH, rsLEBI, rsFUWU, rsXIMU, rsYHXX, rsBAGO,
        rsJIHU, rsXISH, rsZhhu, rsRUKU, rsCHKU, rsZhku, rsLOGIN, rsBUME,
        rsKUFA, rsJHHS, rsXSHS, rsYWHS, rsBGHS, rsQYXX, rsSHXI, rsZIDU,
        rsNERO, rsGOHU, rsDihu, rsDIKU, rsGOKU, rsPIHA, rsXIXI;
    ShapedRecordset CmdXimu, CmdJihu, CmdRuku, CmdJhhs, CmdXish, CmdChku, CmdXshs,
        CmdJxc, CmdGohu, CmdGoku, CmdDihu, CmdDiku, CmdZhhu, CmdZhku;

    // Runs one statement on the plain connection inside a transaction: committed when it
    // succeeds, rolled back when it fails (the error then reaches the caller). Returns an empty
    // value.
    QVariant DBExec(const QString& strSql, const QVariantList& params = {});

    // Shape accessors: a hierarchical command, or a plain query with no children.
    ShapedRecordset GetCmdJihu(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdJihu(const ShapeCommand& strSql);
    ShapedRecordset GetCmdRuku(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdRuku(const ShapeCommand& strSql);
    ShapedRecordset GetCmdJhhs(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdJhhs(const ShapeCommand& strSql);
    ShapedRecordset GetCmdXish(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdXish(const ShapeCommand& strSql);
    ShapedRecordset GetCmdGohu(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdGohu(const ShapeCommand& strSql);
    ShapedRecordset GetCmdGoku(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdGoku(const ShapeCommand& strSql);
    ShapedRecordset GetCmdDihu(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdDihu(const ShapeCommand& strSql);
    ShapedRecordset GetCmdDiku(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdDiku(const ShapeCommand& strSql);
    ShapedRecordset GetCmdZhhu(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdZhhu(const ShapeCommand& strSql);
    ShapedRecordset GetCmdZhku(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdZhku(const ShapeCommand& strSql);
    ShapedRecordset GetCmdChku(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdChku(const ShapeCommand& strSql);
    ShapedRecordset GetCmdXshs(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdXshs(const ShapeCommand& strSql);
    ShapedRecordset GetCmdXimu(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdXimu(const ShapeCommand& strSql);
    ShapedRecordset GetCmdJxc(const QString& strSql, const QVariantList& params = {});
    ShapedRecordset GetCmdJxc(const ShapeCommand& strSql);

    // Plain accessors.
    Recordset GetCOMM(const QString& strSql, const QVariantList& params = {});
    Recordset GetLOGIN(const QString& strSql, const QVariantList& params = {});
    Recordset GetQYXX(const QString& strSql, const QVariantList& params = {});
    Recordset GetYHXX(const QString& strSql, const QVariantList& params = {});
    Recordset GetBUME(const QString& strSql, const QVariantList& params = {});
    Recordset GetFUWU(const QString& strSql, const QVariantList& params = {});
    Recordset GetXIMU(const QString& strSql, const QVariantList& params = {});
    Recordset GetLEBI(const QString& strSql, const QVariantList& params = {});
    Recordset GetKUFA(const QString& strSql, const QVariantList& params = {});
    Recordset GetKEHU(const QString& strSql, const QVariantList& params = {});
    Recordset GetGOSH(const QString& strSql, const QVariantList& params = {});
    Recordset GetBAGO(const QString& strSql, const QVariantList& params = {});
    Recordset GetJIHU(const QString& strSql, const QVariantList& params = {});
    Recordset GetXISH(const QString& strSql, const QVariantList& params = {});
    Recordset GetZHHU(const QString& strSql, const QVariantList& params = {});
    Recordset GetGOHU(const QString& strSql, const QVariantList& params = {});
    Recordset GetDIHU(const QString& strSql, const QVariantList& params = {});
    Recordset GetRUKU(const QString& strSql, const QVariantList& params = {});
    Recordset GetCHKU(const QString& strSql, const QVariantList& params = {});
    Recordset GetZHKU(const QString& strSql, const QVariantList& params = {});
    Recordset GetGOKU(const QString& strSql, const QVariantList& params = {});
    Recordset GetDIKU(const QString& strSql, const QVariantList& params = {});
    Recordset GetPIHA(const QString& strSql, const QVariantList& params = {});
    Recordset GetJHHS(const QString& strSql, const QVariantList& params = {});
    Recordset GetZIDU(const QString& strSql, const QVariantList& params = {});
    Recordset GetSHXI(const QString& strSql, const QVariantList& params = {});
    Recordset GetNERO(const QString& strSql, const QVariantList& params = {});
    Recordset GetXSHS(const QString& strSql, const QVariantList& params = {});
    Recordset GetYWHS(const QString& strSql, const QVariantList& params = {});
    Recordset GetBGHS(const QString& strSql, const QVariantList& params = {});
    Recordset GetXIXI(const QString& strSql, const QVariantList& params = {});

    // The full path of the database file `gDBName` in the program's folder, saved as the setting
    // "dbAddress" of section "config" before it is returned. (C++ does not let a member bear the
    // name of its class, hence the name.)
    QString GetDataPath(const QString& gDBName);

    // The member that a bound consumer asks for by data-member name ("Lebi", "Ximu", "Login",
    // "Jihu", "Xish", "Ruku", "Chku"; letter case counts); no data for any other name.
    std::optional<Recordset> DataMember(const QString& name);

    // Program-wide state: the number of live instances and the two shared connections (null
    // before the first instance).
    static qint64 DataEnvCount();
    static Connection LocalConnection();
    static Connection ShapeConnection();

    // How an error during the creation of an instance ends the program, after its message box
    // (by default at once, with a failure status). Tests replace it.
    static void setProgramEnd(std::function<void()> end);
    // Runs at the start of every creation; a test makes it throw to reach the start-up failure.
    static void setCreationCheck(std::function<void()> check);
    // Runs before every attempt to open a connection, with the "dbAddress" setting as it then
    // stands and how long the attempt will wait for a lock held by another program (tests count
    // the attempts, see the setting written anew and the waits shrink to what is left).
    static void setOpenAttemptHook(std::function<void(const QString& dbAddress, std::chrono::milliseconds lockWait)> hook);

private:
    // The schema built into the program (resources/data.sql): a file made by an earlier version
    // receives, when it is opened, what this version adds.
    static QByteArray Schema();

    void OpenLocalConnection(const QString& fileName);
    void OpenShapeConnection(const QString& fileName);
    void openConnection(Connection& connection, const QString& fileName, bool upgrade);
    void reportOpenFailure();
    // The error of an accessor on a connection that is not open (see above).
    DbError notOpenError();

    // The one helper of every accessor: a new record set into `member`, opened on `connection`.
    template <typename Set, typename Source>
    Set open(Set& member, const Connection& connection, LockType lock, const Source& source,
             const QVariantList& params = {});

    bool counted_ = false; // this instance is in DataEnvCount
    // While the connections are being opened: until when a lock held by another program is
    // waited for, and the first failure (reported once, when both openers are done).
    std::chrono::steady_clock::time_point lockDeadline_;
    std::optional<DbError> openFailure_;
    bool upgradeFailed_ = false; // the file opened but could not be brought up to date
    bool told_ = false;          // this instance has shown the box of the failure
};
