#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

// The schema of a database file as an SQL script of CREATE statements (tables, views, indexes,
// triggers), and the one way a file is brought to it: a file that does not exist is built from
// the script; a file that exists keeps everything it holds and only receives what the script
// has and it lacks — tables, columns, indexes and triggers are added, views are added or, when
// the script defines them otherwise, replaced (a view holds no rows). No row is dropped and
// nothing is emptied. A column the file already has keeps its type and constraints, with one
// exception: a CHECK constraint the script no longer has on a column is taken off, by
// rebuilding the table in place (same rows, same ids, its indexes, triggers and the views over
// it kept), since SQLite cannot drop a constraint from a table otherwise.
//
// A file records which schema it was last brought to (its user_version holds the script's
// stamp): a file made or brought up to date by this script is not looked at again.
//
// Every failure throws DbError.
class DatabaseSchema {
public:
    explicit DatabaseSchema(QByteArray script);
    // The script in a file.
    static DatabaseSchema fromFile(const QString& path);

    enum class Outcome { Created, Upgraded, Current };

    // Builds `file` from the script when there is no such file, else brings it up to date (see
    // above). A new file gets the permissions the umask allows (as any file the user makes); it
    // is written under a temporary name and put in place only while no file of that name
    // exists, so a file that appears meanwhile is never replaced.
    Outcome apply(const QString& file) const;

    // Brings an open database up to date in one transaction, unless it already bears this
    // script's stamp; a failure rolls all of it back. Returns what it changed, one line each
    // ("table GOKU (rebuilt: jige, GESH)", "table FUWU", "column XIMU.GESH", ...); empty when
    // nothing was missing.
    QStringList upgrade(sqlite3* db) const;

    // Runs the script on a database in memory: throws DbError when the script itself is broken.
    void check() const;

    // The script's stamp: a positive number that changes with the script's text.
    int stamp() const;

private:
    QByteArray script_;
};
