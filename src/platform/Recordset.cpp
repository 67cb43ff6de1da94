#include "platform/Recordset.h"

#include "platform/RowStore.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>

#include <map>
#include <optional>

namespace {
QString quoted(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

DbError closedError() {
    return DbError(DbError::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}
DbError noRowError() {
    return DbError(DbError::NoCurrentRow,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}
DbError rowGoneError() {
    return DbError(DbError::RowNotFound,
                   QStringLiteral("Row cannot be located for updating: another user has deleted it."));
}
DbError notUpdatableError() {
    return DbError(DbError::NotUpdatable, QStringLiteral("The record set cannot be changed."));
}

// A name that may be a table or a view, not an SQL statement.
bool looksLikeName(const QString& source) {
    static const QRegularExpression name(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
    return name.match(source).hasMatch();
}

// Numbers compare as numbers; anything else as text without regard to letter case.
std::optional<double> asNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toDouble();
    default: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
        return std::nullopt;
    }
    }
}
} // namespace

struct RecordsetData {
    bool open = false;
    QString source;
    LockType lock = LockType::Optimistic;
    Connection connection;
    QStringList columns;
    std::shared_ptr<RowStore> store = std::make_shared<RowStore>(); // the values as last read
    // A chapter of a shaped record set shows some rows of its level's store, in this order.
    bool chapter = false;
    std::vector<quint32> view;
    std::vector<quint64> readAt; // for every row, the connection's change stamp when it was read
    qint64 position = 0;         // index of the current row; count() = after the last

    // Set when the record set can be changed: its table, the index of the row-id column and
    // for every column its name in the table (empty for a computed column).
    QString table;
    int keyColumn = -1;
    QStringList origins;

    enum class Edit { None, Changing, Adding };
    Edit edit = Edit::None;
    std::map<int, QVariant> pending; // column index -> value not yet written
    QVariantList newRow;             // the row being added

    // The statement that reads a row anew, prepared once and kept (with the handle it is on).
    std::unique_ptr<SqlStatement> reread;
    sqlite3* rereadHandle = nullptr;
    QList<int> rereadColumns; // the record set's columns it reads, in its order

    // The rows as QVariant lists, made when asked for and kept until a value changes.
    quint64 version = 0;
    std::vector<QVariantList> snapshot;
    quint64 snapshotVersion = ~quint64(0);

    bool updatable() const { return keyColumn >= 0; }
    qint64 count() const { return chapter ? static_cast<qint64>(view.size()) : static_cast<qint64>(store->rowCount()); }
    bool atEnd() const { return position >= count(); }
    size_t storeRow(qint64 at) const { return chapter ? view[static_cast<size_t>(at)] : static_cast<size_t>(at); }

    void requireOpen() const {
        if (!open) throw closedError();
    }

    // The connection's change stamp (0 for rows that are not read anew).
    quint64 stamp(Database::FileCheck check) const {
        if (!updatable() || !connection || !connection->isOpen()) return 0;
        return connection->ChangeStamp(check);
    }

    // Reads the current row anew from its table when the database may have changed since it was
    // last read, so it shows what others wrote since. `now` is the connection's change stamp,
    // taken before the read.
    void refreshCurrent(quint64 now) {
        if (!updatable() || atEnd() || !connection || !connection->isOpen()) return;
        const size_t row = storeRow(position);
        if (readAt[row] == now) return;
        sqlite3* db = connection->handle();
        if (!reread || rereadHandle != db) {
            QStringList names;
            rereadColumns.clear();
            for (int i = 0; i < origins.size(); ++i)
                if (!origins.at(i).isEmpty()) {
                    names << quoted(origins.at(i));
                    rereadColumns << i;
                }
            reread = std::make_unique<SqlStatement>(
                db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(QStringLiteral(", ")), quoted(table)));
            rereadHandle = db;
        }
        reread->bind({store->value(row, keyColumn)});
        // A row deleted meanwhile keeps the values last read.
        if (reread->step()) store->set(row, reread->handle(), rereadColumns);
        reread->reset();
        readAt[row] = now;
        ++version;
    }

    // A move whose read of the new row fails (the file locked by another program, say) leaves
    // the record set on the row it stood on, so that the move can simply be tried again.
    void moveTo(qint64 index, Database::FileCheck check) {
        if (edit != Edit::None) save();
        const qint64 from = position;
        position = index;
        try {
            refreshCurrent(stamp(check));
        } catch (...) {
            position = from;
            throw;
        }
    }

    // The column of that name: its exact spelling first (the usual case, and cheap), then
    // without regard to letter case.
    int indexOf(const QString& column) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i) == column) return i;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    int requireColumn(const QString& column) const {
        const int index = indexOf(column);
        if (index < 0)
            throw DbError(DbError::ItemNotFound,
                          QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                         "or ordinal: %1")
                              .arg(column));
        return index;
    }

    // Writes the pending changes. When the database refuses them they are dropped (the row
    // keeps what is stored) and the error goes to the caller, so that one refused value does
    // not make every later move or save of this record set fail again.
    void save() {
        const Edit mode = edit;
        if (mode == Edit::None) return;
        try {
            write(mode);
        } catch (...) {
            edit = Edit::None;
            pending.clear();
            newRow.clear();
            throw;
        }
        edit = Edit::None;
        pending.clear();
        newRow.clear();
        refreshCurrent(stamp(Database::FileCheck::WhenDue));
    }

    void write(Edit mode) {
        sqlite3* db = connection->handle();
        QStringList names;
        QVariantList values;
        for (const auto& [index, value] : pending) {
            names << quoted(origins.at(index));
            values << value;
        }
        if (mode == Edit::Adding) {
            const QString sql =
                names.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(table), names.join(QStringLiteral(", ")),
                               QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            connection->Execute(sql, values);
            QVariantList row = newRow;
            row[keyColumn] = QVariant(static_cast<qint64>(sqlite3_last_insert_rowid(db)));
            store->append(row);
            readAt.push_back(0); // read anew at once: the table's defaults fill the other columns
            position = count() - 1;
            ++version;
        } else if (!names.isEmpty()) {
            QStringList assignments;
            for (const QString& name : names) assignments << name + QStringLiteral(" = ?");
            values << store->value(storeRow(position), keyColumn);
            const int changed = connection->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                        .arg(quoted(table), assignments.join(QStringLiteral(", "))),
                                                    values);
            if (changed == 0) throw rowGoneError();
        }
    }
};

Recordset::Recordset() : d_(std::make_shared<RecordsetData>()) {}

void Recordset::Open(const QString& source, const Connection& connection, LockType lock, const QVariantList& params) {
    if (d_->open) throw DbError(DbError::InvalidArgument, QStringLiteral("The record set is already open."));
    if (!connection || !connection->isOpen()) throw DbError::connectionClosed();
    sqlite3* db = connection->handle();

    // A table or view name opens all of its rows.
    QString sql = source;
    if (looksLikeName(source)) {
        SqlStatement lookup(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                               "name = ? COLLATE NOCASE"));
        lookup.bind({source.trimmed()});
        if (lookup.step()) sql = QStringLiteral("SELECT * FROM %1").arg(quoted(lookup.column(0).toString()));
    }

    SqlStatement query(db, sql);
    query.bind(params);
    // Taken before the rows are read: a change made after it moves the stamp on.
    const quint64 readStamp = connection->ChangeStamp(Database::FileCheck::Now);
    RecordsetData data;
    data.source = source;
    data.lock = lock;
    data.connection = connection;
    const int count = query.columnCount();
    data.store = std::make_shared<RowStore>(count);
    QString table;
    bool oneTable = true;
    for (int i = 0; i < count; ++i) {
        data.columns << QString::fromUtf8(sqlite3_column_name(query.handle(), i));
        const char* origin = sqlite3_column_origin_name(query.handle(), i);
        const char* originTable = sqlite3_column_table_name(query.handle(), i);
        const char* originDb = sqlite3_column_database_name(query.handle(), i);
        if (origin && originTable && originDb && qstrcmp(originDb, "main") == 0) {
            const QString t = QString::fromUtf8(originTable);
            if (table.isEmpty()) table = t;
            else if (table.compare(t, Qt::CaseInsensitive) != 0) oneTable = false;
            data.origins << QString::fromUtf8(origin);
        } else {
            if (origin) oneTable = false; // a column of another database
            data.origins << QString();
        }
    }
    if (oneTable && !table.isEmpty() && lock != LockType::ReadOnly) {
        // The row id: the table's single INTEGER PRIMARY KEY column, when it is among the columns.
        SqlStatement keys(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"));
        keys.bind({table});
        QStringList keyNames;
        QString keyType;
        while (keys.step()) {
            keyNames << keys.column(0).toString();
            keyType = keys.column(1).toString();
        }
        if (keyNames.size() == 1 && keyType.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0) {
            for (int i = 0; i < count; ++i)
                if (data.origins.at(i).compare(keyNames.first(), Qt::CaseInsensitive) == 0) {
                    data.keyColumn = i;
                    break;
                }
        }
        if (data.keyColumn >= 0) data.table = table;
    }
    while (query.step()) data.store->append(query.handle());
    data.readAt.assign(data.store->rowCount(), readStamp);
    data.open = true;
    data.position = 0;
    *d_ = std::move(data);
}

void Recordset::Close() {
    d_->requireOpen();
    *d_ = RecordsetData{};
}

bool Recordset::isOpen() const { return d_->open; }
QString Recordset::Source() const { return d_->source; }
LockType Recordset::lockType() const { return d_->lock; }
Connection Recordset::ActiveConnection() const { return d_->connection; }

qint64 Recordset::RecordCount() const {
    d_->requireOpen();
    return d_->count();
}

bool Recordset::Eof() const {
    d_->requireOpen();
    return d_->edit != RecordsetData::Edit::Adding && d_->atEnd();
}

void Recordset::MoveFirst() {
    d_->requireOpen();
    d_->moveTo(0, Database::FileCheck::Now);
}

void Recordset::MoveNext() {
    d_->requireOpen();
    d_->save();
    if (d_->atEnd()) throw noRowError();
    d_->moveTo(d_->position + 1, Database::FileCheck::WhenDue);
}

bool Recordset::Find(const QString& criteria) {
    d_->requireOpen();
    static const QRegularExpression form(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*(<>|<=|>=|=|<|>)\\s*(.*?)\\s*$"));
    const QRegularExpressionMatch m = form.match(criteria);
    if (!m.hasMatch())
        throw DbError(DbError::InvalidArgument, QStringLiteral("Invalid criterion: %1").arg(criteria));
    const int column = d_->requireColumn(m.captured(1));
    const QString op = m.captured(2);
    const QString literal = m.captured(3);

    std::optional<double> number;
    QString text;
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\''))) {
        text = literal.mid(1, literal.size() - 2);
        if (QString(text).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
            throw DbError(DbError::InvalidArgument, QStringLiteral("Invalid criterion: %1").arg(criteria));
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
    } else {
        bool ok = false;
        const double d = literal.toDouble(&ok);
        if (!ok) throw DbError(DbError::InvalidArgument, QStringLiteral("Invalid criterion: %1").arg(criteria));
        number = d;
    }

    auto meets = [&](const QVariant& value) {
        if (value.isNull()) return false;
        int order = 0;
        if (number) {
            const std::optional<double> v = asNumber(value);
            if (!v) return false;
            order = *v < *number ? -1 : (*v > *number ? 1 : 0);
        } else {
            order = value.toString().compare(text, Qt::CaseInsensitive);
        }
        if (op == QLatin1String("=")) return order == 0;
        if (op == QLatin1String("<>")) return order != 0;
        if (op == QLatin1String("<")) return order < 0;
        if (op == QLatin1String(">")) return order > 0;
        if (op == QLatin1String("<=")) return order <= 0;
        return order >= 0;
    };

    if (d_->edit != RecordsetData::Edit::None) d_->save();
    const quint64 now = d_->stamp(Database::FileCheck::Now);
    for (qint64 i = d_->position; i < d_->count(); ++i) {
        d_->position = i;
        d_->refreshCurrent(now);
        if (meets(d_->store->value(d_->storeRow(i), column))) return true;
    }
    d_->position = d_->count();
    return false;
}

void Recordset::AddNew() {
    d_->requireOpen();
    if (!d_->updatable()) throw notUpdatableError();
    if (d_->edit != RecordsetData::Edit::None) d_->save();
    d_->edit = RecordsetData::Edit::Adding;
    d_->pending.clear();
    d_->newRow = QVariantList(d_->columns.size());
}

void Recordset::Update() {
    d_->requireOpen();
    d_->save();
}

QVariant Recordset::value(const QString& column) const {
    d_->requireOpen();
    const int index = d_->requireColumn(column);
    if (d_->edit == RecordsetData::Edit::Adding) {
        const auto it = d_->pending.find(index);
        return it != d_->pending.end() ? it->second : d_->newRow.at(index);
    }
    if (d_->atEnd()) throw noRowError();
    if (!d_->pending.empty()) {
        const auto it = d_->pending.find(index);
        if (it != d_->pending.end()) return it->second;
    }
    return d_->store->value(d_->storeRow(d_->position), index);
}

void Recordset::setValue(const QString& column, const QVariant& value) {
    d_->requireOpen();
    const int index = d_->requireColumn(column);
    if (!d_->updatable() || d_->origins.at(index).isEmpty() || index == d_->keyColumn) throw notUpdatableError();
    if (d_->edit == RecordsetData::Edit::None) {
        if (d_->atEnd()) throw noRowError();
        d_->edit = RecordsetData::Edit::Changing;
    }
    d_->pending[index] = value;
}

QStringList Recordset::fieldNames() const {
    d_->requireOpen();
    return d_->columns;
}

Recordset Recordset::fromStore(const QStringList& columns, std::shared_ptr<RowStore> store, std::vector<quint32> rows) {
    Recordset r;
    r.d_->open = true;
    r.d_->lock = LockType::ReadOnly;
    r.d_->columns = columns;
    r.d_->origins = QStringList(columns.size());
    r.d_->store = std::move(store);
    r.d_->chapter = true;
    r.d_->view = std::move(rows);
    return r;
}

std::shared_ptr<RowStore> Recordset::rowStore() const { return d_->store; }

const std::vector<QVariantList>& Recordset::snapshotRows() const {
    RecordsetData& d = *d_;
    if (d.snapshotVersion != d.version) {
        std::vector<QVariantList> rows;
        rows.reserve(static_cast<size_t>(d.count()));
        for (qint64 i = 0; i < d.count(); ++i) rows.push_back(d.store->row(d.storeRow(i)));
        d.snapshot = std::move(rows);
        d.snapshotVersion = d.version;
    }
    return d.snapshot;
}

int Recordset::columnIndex(const QString& column) const { return d_->indexOf(column); }
