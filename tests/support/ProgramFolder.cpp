#include "ProgramFolder.h"

#include "core/AppPaths.h"
#include "platform/Settings.h"

#include <sqlite3.h>

#include <QFile>

#include <stdexcept>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif

ProgramFolder::ProgramFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary program folder");
    buildDatabase(databasePath());
    AppPaths::setProgramFolder(path());
    previousSettings_ = Settings::file();
    Settings::setFile(settingsFile());
}

ProgramFolder::~ProgramFolder() {
    AppPaths::setProgramFolder(QString());
    // Back to the test's own settings file, never the user's.
    Settings::setFile(previousSettings_);
}

QString ProgramFolder::databasePath() const { return dir_.filePath(QStringLiteral("data.mdb")); }

QString ProgramFolder::settingsFile() const { return dir_.filePath(QStringLiteral("settings.ini")); }

void ProgramFolder::buildDatabase(const QString& file) {
    QFile script(QStringLiteral(HEMUSHOP_DATA_SQL));
    if (!script.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " HEMUSHOP_DATA_SQL);
    const QByteArray sql = script.readAll();
    QFile::remove(file);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("data.sql: " + error);
}
