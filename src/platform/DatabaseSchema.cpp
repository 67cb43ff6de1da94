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

// The column definitions of a CREATE TABLE statement, each as (name, definition text); table
// constraints (PRIMARY KEY (...), UNIQUE, CHECK, FOREIGN KEY, CONSTRAINT ...) are left out.
QList<QPair<QString, QString>> columnDefinitions(const QString& createTable) {
    const QString sql = withoutComments(createTable);
    QStringList parts;
    int depth = 0;
    QString part;
    for (qsizetype i = 0; i < sql.size(); ++i) {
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
            parts << part.trimmed();
            part.clear();
            continue;
        }
        if (depth > 0) part += c;
    }
    parts << part.trimmed();

    static const QStringList constraintWords = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                QStringLiteral("FOREIGN")};
    QList<QPair<QString, QString>> columns;
    for (const QString& definition : parts) {
        if (definition.isEmpty()) continue;
        QString name;
        if (isQuote(definition[0])) {
            const qsizetype end = definition.indexOf(closingOf(definition[0]), 1);
            name = definition.mid(1, (end < 0 ? definition.size() : end) - 1);
            if (definition[0] != u'[') name.replace(QString(2, definition[0]), QString(definition[0]));
        } else {
            name = definition.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
            if (constraintWords.contains(name, Qt::CaseInsensitive)) continue;
        }
        columns.append({name, definition});
    }
    return columns;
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

    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    QStringList done;
    try {
        for (const Change& change : missingFrom(db, wanted)) {
            for (const QString& statement : change.statements) run(db, statement);
            done << change.what;
        }
        run(db, stampIt);
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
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
