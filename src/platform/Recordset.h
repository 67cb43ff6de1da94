#pragma once
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct RecordsetData;
class RowStore;

// How rows of a record set are locked while being edited. SQLite locks the whole file for
// the moment of a write; the lock type is kept for the callers that ask for it.
enum class LockType { ReadOnly = 1, Pessimistic = 2, Optimistic = 3 };

// The result of a query with a cursor over its rows, shared like an object reference: copies
// of a Recordset are the same record set. A default-constructed one is a new, closed record set.
//
// Open fixes the set of rows (keyset): its row count is exact at once, and rows that others add
// later do not appear. When a row becomes the current row it shows its table's values as they
// are now: it is read anew when the database has changed since it was last read (any change
// made through this program, or by another program as the file reports it, see
// Database::ChangeStamp), and not read again while nothing changed. Update writes only the
// columns that were set, so a record set kept open never overwrites newer values that were
// written through another one; an Update of a row that another connection deleted fails with
// DbError::RowNotFound.
//
// A record set can be changed when all its table columns come from one table and one of them is
// that table's INTEGER PRIMARY KEY (its row id): AddNew/Update insert into that table, setting a
// field and Update write the current row back; every value is a bound parameter. Moving to
// another row saves pending changes first.
//
// Every failure throws DbError.
class Recordset {
public:
    Recordset();

    // `source` is an SQL statement (with "?" for the values in `params`), a table name or a view
    // name. A connection that is not open fails with DbError::ConnectionClosed.
    void Open(const QString& source, const Connection& connection, LockType lock = LockType::Optimistic,
              const QVariantList& params = {});
    void Close();
    bool isOpen() const;
    QString Source() const;
    LockType lockType() const;
    // The connection the record set was opened on (null when it is not open or holds rows of a
    // shaped record set's chapter).
    Connection ActiveConnection() const;

    // Number of rows; 0 when there are none.
    qint64 RecordCount() const;
    // True when there is no current row: after the last row, or on an empty record set.
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    // Searches forward from the current row, the current row included, for a row that meets
    // `criteria`: a column, an operator (= <> < > <= >=) and a number or a quoted text
    // ('it''s'); text compares without regard to letter case. When no row meets it the record
    // set stands after its last row (Eof). Returns whether a row was found.
    bool Find(const QString& criteria);

    // Starts a new row, which becomes the current row; Update inserts it. Columns that were
    // not set get the table's defaults, and the new row's values, its automatic id included,
    // are readable right after Update.
    void AddNew();
    // Writes the current row's changed columns (or inserts the new row).
    void Update();

    // Fields of the current row by column name (letter case does not count).
    QVariant value(const QString& column) const;
    void setValue(const QString& column, const QVariant& value);
    QStringList fieldNames() const;

    // The rows' values as last read, in order (what a read-only consumer copies out at once).
    // The list stays the same until a value of the record set changes.
    const std::vector<QVariantList>& snapshotRows() const;

    // Whether two handles are the same record set.
    bool sameAs(const Recordset& other) const { return d_ == other.d_; }

protected:
    friend class ShapedRecordset;
    // A read-only record set over rows already read: rows `rows` of `store` (the chapters of a
    // shaped record set).
    static Recordset fromStore(const QStringList& columns, std::shared_ptr<RowStore> store, std::vector<quint32> rows);
    // The values of the rows as read.
    std::shared_ptr<RowStore> rowStore() const;
    int columnIndex(const QString& column) const; // -1 when missing

private:
    std::shared_ptr<RecordsetData> d_;
};
