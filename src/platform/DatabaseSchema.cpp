#include "platform/DatabaseSchema.h"

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/NoReplaceMove.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct SchemaObject {
    QString type; // table, view, index, trigger
    QString name;
    QString sql;
};

struct Change {
    QString what;           // "table FUWU", "column XIMU.GESH", ...
    QStringList statements; // run in order
};

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

void run(sqlite3* db, const QString& sql) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw DbError::fromSqlite(db, rc, sql.simplified().left(200));
}

QString quoted(const QString& name) {
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The objects a database holds that its schema script made, in the order they were made.
std::vector<SchemaObject> objectsOf(sqlite3* db) {
    std::vector<SchemaObject> objects;
    SqlStatement list(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (list.step())
        objects.push_back({list.column(0).toString(), list.column(1).toString(), list.column(2).toString()});
    return objects;
}

const SchemaObject* find(const std::vector<SchemaObject>& objects, const QString& type, const QString& name) {
    for (const SchemaObject& o : objects)
        if (o.type == type && o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

QStringList columnsOf(sqlite3* db, const QString& table) {
    QStringList names;
    SqlStatement list(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    list.bind({table});
    while (list.step()) names << list.column(0).toString();
    return names;
}

bool isQuote(QChar c) { return c == u'\'' || c == u'"' || c == u'`' || c == u'['; }
QChar closingOf(QChar quote) { return quote == u'[' ? QChar(u']') : quote; }

// The statement's text without its comments ("-- ..." to the end of the line, "/* ... */").
QString withoutComments(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (isQuote(c)) {
            const qsizetype end = sql.indexOf(closingOf(c), i + 1);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end - 1;
            out += QLatin1Char(' ');
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

// A CREATE TABLE statement taken apart: the definitions between its parentheses (columns and
// table constraints, without comments) and what follows the closing one ("WITHOUT ROWID", ...).
struct TableText {
    QStringList parts;
    QString tail;
};

TableText tableText(const QString& createTable) {
    const QString sql = withoutComments(createTable);
    TableText table;
    int depth = 0;
    QString part;
    qsizetype i = 0;
    for (; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (isQuote(c)) {
            const qsizetype end = sql.indexOf(closingOf(c), i + 1);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            if (depth > 0) part += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == u'(') {
            if (depth++ == 0) continue;
        } else if (c == u')') {
            if (--depth == 0) break;
        } else if (c == u',' && depth == 1) {
            table.parts << part.trimmed();
            part.clear();
            continue;
        }
        if (depth > 0) part += c;
    }
    table.parts << part.trimmed();
    table.parts.removeAll(QString());
    table.tail = sql.mid(i + 1).trimmed();
    if (table.tail.endsWith(QLatin1Char(';'))) table.tail.chop(1);
    return table;
}

// The name of the column a definition makes, or an empty text for a table constraint
// (PRIMARY KEY (...), UNIQUE, CHECK, FOREIGN KEY, CONSTRAINT ...).
QString columnNameOf(const QString& definition) {
    static const QStringList constraintWords = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                QStringLiteral("FOREIGN")};
    if (isQuote(definition[0])) {
        const qsizetype end = definition.indexOf(closingOf(definition[0]), 1);
        QString name = definition.mid(1, (end < 0 ? definition.size() : end) - 1);
        if (definition[0] != u'[') name.replace(QString(2, definition[0]), QString(definition[0]));
        return name;
    }
    const QString name = definition.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    return constraintWords.contains(name, Qt::CaseInsensitive) ? QString() : name;
}

// The column definitions of a CREATE TABLE statement, each as (name, definition text); table
// constraints are left out.
QList<QPair<QString, QString>> columnDefinitions(const QString& createTable) {
    QList<QPair<QString, QString>> columns;
    for (const QString& definition : tableText(createTable).parts) {
        const QString name = columnNameOf(definition);
        if (!name.isEmpty()) columns.append({name, definition});
    }
    return columns;
}

// Whether a column definition has a CHECK constraint (the word inside a quoted name or text
// does not count).
bool hasCheck(const QString& definition) {
    QString bare;
    for (qsizetype i = 0; i < definition.size(); ++i) {
        if (isQuote(definition[i])) {
            const qsizetype end = definition.indexOf(closingOf(definition[i]), i + 1);
            i = end < 0 ? definition.size() : end;
            bare += QLatin1Char(' ');
        } else {
            bare += definition[i];
        }
    }
    static const QRegularExpression check(QStringLiteral("\\bCHECK\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    return bare.contains(check);
}

// A table of the file whose columns carry CHECK constraints that the script has dropped: the
// file's own definition with those columns as the script defines them.
struct Rebuild {
    QString table;     // the name as the file spells it
    QStringList columns;
    TableText shape;   // the new definition
};

std::vector<Rebuild> loosenedTables(const std::vector<SchemaObject>& present, const std::vector<SchemaObject>& target) {
    std::vector<Rebuild> rebuilds;
    for (const SchemaObject& o : target) {
        if (o.type != QLatin1String("table")) continue;
        const SchemaObject* existing = find(present, o.type, o.name);
        if (!existing) continue;
        const QList<QPair<QString, QString>> wanted = columnDefinitions(o.sql);
        Rebuild rebuild{existing->name, {}, tableText(existing->sql)};
        for (QString& definition : rebuild.shape.parts) {
            const QString name = columnNameOf(definition);
            if (name.isEmpty() || !hasCheck(definition)) continue;
            for (const auto& [column, scriptDefinition] : wanted) {
                if (column.compare(name, Qt::CaseInsensitive) != 0 || hasCheck(scriptDefinition)) continue;
                definition = scriptDefinition;
                rebuild.columns << name;
            }
        }
        if (!rebuild.columns.isEmpty()) rebuilds.push_back(rebuild);
    }
    return rebuilds;
}

qint64 countOf(sqlite3* db, const QString& table) {
    SqlStatement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
    count.step();
    return count.column(0).toLongLong();
}

bool exists(sqlite3* db, const QString& name) {
    SqlStatement find(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)"));
    find.bind({name});
    return find.step();
}

// Gives a table its new definition, keeping every row with its rowid, in the way SQLite
// describes for the changes ALTER TABLE cannot make: the new table is made under a free name
// and filled from the old one, the old one dropped and the new one renamed to the old name;
// then what the drop took along is made again. Views and triggers anywhere in the file are
// taken out first and made again from their own text at the end, since the rename checks
// every view and trigger and those that name the table would point at a table that is gone.
// Runs inside the caller's transaction: any failure throws, and the caller's rollback leaves
// the file as it was.
void rebuildTable(sqlite3* db, const Rebuild& rebuild) {
    QString temporary = rebuild.table + QStringLiteral("_rebuilt");
    for (int n = 2; exists(db, temporary); ++n) temporary = rebuild.table + QStringLiteral("_rebuilt%1").arg(n);

    // What to make again: the table's indexes, then every trigger and view in the file's order.
    QStringList indexes, triggersAndViews, drops;
    {
        SqlStatement list(db, QStringLiteral("SELECT type, name, sql, tbl_name FROM sqlite_master WHERE sql IS NOT NULL "
                                             "AND type IN ('index', 'trigger', 'view') ORDER BY rowid"));
        while (list.step()) {
            const QString type = list.column(0).toString();
            const QString sql = list.column(2).toString();
            if (type == QLatin1String("index")) {
                if (list.column(3).toString().compare(rebuild.table, Qt::CaseInsensitive) == 0) indexes << sql;
                continue;
            }
            triggersAndViews << sql;
            drops << QStringLiteral("DROP %1 %2").arg(type.toUpper(), quoted(list.column(1).toString()));
        }
    }
    // The highest id handed out so far, so that new rows do not take the ids of deleted ones.
    QVariant sequence;
    if (exists(db, QStringLiteral("sqlite_sequence"))) {
        SqlStatement seq(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
        seq.bind({rebuild.table});
        if (seq.step()) sequence = seq.column(0);
    }

    QString create = QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
                         .arg(quoted(temporary), rebuild.shape.parts.join(QStringLiteral(",\n    ")));
    if (!rebuild.shape.tail.isEmpty()) create += QLatin1Char(' ') + rebuild.shape.tail;
    run(db, create);
    QStringList names;
    for (const QString& column : columnsOf(db, rebuild.table)) names << quoted(column);
    const QString list = names.join(QStringLiteral(", "));
    run(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoted(temporary), list, quoted(rebuild.table)));
    const qint64 before = countOf(db, rebuild.table);
    const qint64 after = countOf(db, temporary);
    if (before != after)
        throw DbError(DbError::EFail, QStringLiteral("the new table %1 holds %2 rows instead of %3")
                                          .arg(rebuild.table).arg(after).arg(before));

    for (const QString& drop : drops) run(db, drop);
    run(db, QStringLiteral("DROP TABLE %1").arg(quoted(rebuild.table)));
    run(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temporary), quoted(rebuild.table)));
    for (const QString& sql : indexes + triggersAndViews) run(db, sql);
    if (sequence.isValid()) {
        SqlStatement keep(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
        keep.bind({sequence, rebuild.table});
        keep.step();
        if (sqlite3_changes(db) == 0) {
            SqlStatement add(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
            add.bind({rebuild.table, sequence});
            add.step();
        }
    }
}

// What `db` lacks of the objects of `target`.
std::vector<Change> missingFrom(sqlite3* db, const std::vector<SchemaObject>& target) {
    const std::vector<SchemaObject> present = objectsOf(db);
    std::vector<Change> changes;
    QStringList replacedViews;
    for (const SchemaObject& o : target) {
        const SchemaObject* existing = find(present, o.type, o.name);
        if (o.type == QLatin1String("table")) {
            if (!existing) {
                changes.push_back({QStringLiteral("table %1").arg(o.name), {o.sql}});
                continue;
            }
            const QStringList have = columnsOf(db, existing->name);
            for (const auto& [column, definition] : columnDefinitions(o.sql))
                if (!have.contains(column, Qt::CaseInsensitive))
                    changes.push_back({QStringLiteral("column %1.%2").arg(o.name, column),
                                       {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(existing->name), definition)}});
        } else if (o.type == QLatin1String("view") && existing && existing->sql.simplified() != o.sql.simplified()) {
            replacedViews << existing->name;
        }
    }
    // Views: the changed ones are dropped first, so that views built on one another are all
    // made anew from the script's text in its order.
    if (!replacedViews.isEmpty()) {
        Change drop{QStringLiteral("views %1 (replaced)").arg(replacedViews.join(QStringLiteral(", "))), {}};
        for (const QString& view : replacedViews) drop.statements << QStringLiteral("DROP VIEW %1").arg(quoted(view));
        changes.push_back(drop);
    }
    for (const SchemaObject& o : target) {
        if (o.type == QLatin1String("table")) continue;
        const bool replaced = o.type == QLatin1String("view") && replacedViews.contains(o.name, Qt::CaseInsensitive);
        if (replaced || !find(present, o.type, o.name)) changes.push_back({o.type + QLatin1Char(' ') + o.name, {o.sql}});
    }
    return changes;
}

// An empty file under a new, unused name next to `target`, made with the permissions the umask
// allows (as any file the user makes), and removed again unless it was put in place.
class NewFile {
public:
    explicit NewFile(const QString& target) {
        for (int tries = 0; tries < 100; ++tries) {
            path_ = target + QStringLiteral(".new-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            if (errno != EEXIST) break;
        }
        throw DbError(DbError::EFail, QStringLiteral("cannot write a new database next to %1: %2")
                                          .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ~NewFile() {
        if (!placed_) ::unlink(QFile::encodeName(path_).constData());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    QString path() const { return path_; }
    void placed() { placed_ = true; }

private:
    QString path_;
    bool placed_ = false;
};

} // namespace

DatabaseSchema::DatabaseSchema(QByteArray script) : script_(std::move(script)) {}

DatabaseSchema DatabaseSchema::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::EFail, QStringLiteral("cannot read the schema script: %1").arg(path));
    return DatabaseSchema(file.readAll());
}

int DatabaseSchema::stamp() const {
    const QByteArray digest = QCryptographicHash::hash(script_, QCryptographicHash::Sha1);
    const quint32 value = (quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 |
                           quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3]))) &
                          0x7FFFFFFFu;
    return value == 0 ? 1 : static_cast<int>(value);
}

namespace {
// The objects the script makes, as it makes them in a database in memory.
std::vector<SchemaObject> objectsOfScript(const QByteArray& script) {
    sqlite3* memory = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Handle target(memory, sqlite3_close);
    if (rc != SQLITE_OK) throw DbError::fromSqlite(memory, rc);
    run(memory, QString::fromUtf8(script));
    return objectsOf(memory);
}
} // namespace

void DatabaseSchema::check() const { objectsOfScript(script_); }

QStringList DatabaseSchema::upgrade(sqlite3* db) const {
    const QString stampIt = QStringLiteral("PRAGMA user_version = %1").arg(stamp());
    {
        SqlStatement version(db, QStringLiteral("PRAGMA user_version"));
        if (version.step() && version.column(0).toLongLong() == stamp()) return {}; // made by this schema
    }
    const std::vector<SchemaObject> wanted = objectsOfScript(script_);

    // A table is dropped while it is rebuilt: with foreign keys enforced that would delete or
    // refuse rows that point at it, so they are off meanwhile (this can only change outside a
    // transaction) and checked before the commit.
    bool foreignKeys = false;
    {
        SqlStatement pragma(db, QStringLiteral("PRAGMA foreign_keys"));
        foreignKeys = pragma.step() && pragma.column(0).toInt() != 0;
    }
    if (foreignKeys) run(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    const auto restoreForeignKeys = [&] {
        if (foreignKeys) sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    };

    QStringList done;
    try {
        run(db, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        restoreForeignKeys();
        throw;
    }
    try {
        for (const Rebuild& rebuild : loosenedTables(objectsOf(db), wanted)) {
            rebuildTable(db, rebuild);
            done << QStringLiteral("table %1 (rebuilt: %2)").arg(rebuild.table, rebuild.columns.join(QStringLiteral(", ")));
        }
        for (const Change& change : missingFrom(db, wanted)) {
            for (const QString& statement : change.statements) run(db, statement);
            done << change.what;
        }
        if (foreignKeys) {
            SqlStatement check(db, QStringLiteral("PRAGMA foreign_key_check"));
            if (check.step())
                throw DbError(DbError::EFail, QStringLiteral("the upgrade would break a foreign key of table %1")
                                                  .arg(check.column(0).toString()));
        }
        run(db, stampIt);
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        restoreForeignKeys();
        throw;
    }
    restoreForeignKeys();
    return done;
}

DatabaseSchema::Outcome DatabaseSchema::apply(const QString& file) const {
    if (!QFileInfo::exists(file)) {
        NewFile built(file);
        {
            sqlite3* db = nullptr;
            const int rc = sqlite3_open_v2(built.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            Handle handle(db, sqlite3_close);
            if (rc != SQLITE_OK) throw DbError::fromSqlite(db, rc);
            run(db, QString::fromUtf8(script_));
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(stamp()));
        }
        // Put in place only while no file of that name exists.
        switch (NoReplaceMove::move(built.path(), file)) {
        case NoReplaceMove::Result::Moved:
            built.placed();
            return Outcome::Created;
        case NoReplaceMove::Result::TargetExists:
            break; // someone made the file meanwhile: it is brought up to date like any other
        case NoReplaceMove::Result::Failed:
            throw DbError(DbError::EFail, QStringLiteral("cannot put the new database in place: %1: %2")
                                              .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    Database db;
    db.Open(file);
    return upgrade(db.handle()).isEmpty() ? Outcome::Current : Outcome::Upgraded;
}
