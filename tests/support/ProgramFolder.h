#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for a test: a fresh "data.mdb" built from resources/data.sql, and
// a settings file of its own in the same folder. While it lives, the program's folder and the
// per-user settings point into it; at its end both go back to their defaults.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString databasePath() const; // <folder>/data.mdb
    QString settingsFile() const; // <folder>/settings.ini

    // Writes a fresh database from the schema script into `file` (replacing it).
    static void buildDatabase(const QString& file);

private:
    QTemporaryDir dir_;
    QString previousSettings_;
};
