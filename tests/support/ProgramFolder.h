#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for a test: a fresh "data.mdb" built from resources/data.sql and a
// fresh site database (the test program's name + ".dat") built from resources/site.sql, by the
// same code as the build's, and a settings file of its own in the same folder. While it
// lives, the program's folder and the per-user settings point into it; at its end both go back
// to what they were before it.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString databasePath() const; // <folder>/data.mdb
    QString settingsFile() const; // <folder>/settings.ini
    QString siteDatabasePath() const; // <folder>/<test program's name>.dat

    // Brings `file` to the schema of resources/data.sql as the build does: built where there is
    // none, otherwise only what it lacks is added.
    static void buildDatabase(const QString& file);
    // Builds `file`, which must not exist, as an earlier version of the program did
    // (tests/support/earlier-data.sql): the file an existing user keeps.
    static void buildEarlierDatabase(const QString& file);

private:
    QTemporaryDir dir_;
    QString previousFolder_;
    QString previousSettings_;
};
