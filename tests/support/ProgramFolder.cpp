/*
 * Builds both databases in a fresh temporary folder, then points AppPaths and Settings into it,
 * keeping their earlier values for the destructor to put back. The build must define the three SQL
 * file names, or the preprocessor stops it.
 */
#include "ProgramFolder.h"

#include "core/AppPaths.h"
#include "platform/DatabaseSchema.h"
#include "platform/Settings.h"

#include <stdexcept>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif
#ifndef HEMUSHOP_EARLIER_DATA_SQL
#error "HEMUSHOP_EARLIER_DATA_SQL must name tests/support/earlier-data.sql"
#endif
#ifndef HEMUSHOP_SITE_SQL
#error "HEMUSHOP_SITE_SQL must name resources/site.sql"
#endif

ProgramFolder::ProgramFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary program folder");
    buildDatabase(databasePath());
    DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_SITE_SQL)).apply(siteDatabasePath());
    // The globals change only after both databases are built, so a throw while building leaves
    // them as they were; a destructor does not run for a constructor that throws.
    previousFolder_ = AppPaths::ProgramFolder();
    AppPaths::setProgramFolder(path());
    previousSettings_ = Settings::file();
    Settings::setFile(settingsFile());
}

ProgramFolder::~ProgramFolder() {
    AppPaths::setProgramFolder(previousFolder_);
    // Back to the test's own settings file, never the user's.
    Settings::setFile(previousSettings_);
}

QString ProgramFolder::databasePath() const { return dir_.filePath(QStringLiteral("data.mdb")); }

QString ProgramFolder::settingsFile() const { return dir_.filePath(QStringLiteral("settings.ini")); }

QString ProgramFolder::siteDatabasePath() const {
    return dir_.filePath(AppPaths::WorkBaseName() + QStringLiteral(".dat"));
}

void ProgramFolder::buildDatabase(const QString& file) {
    DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).apply(file);
}

void ProgramFolder::buildEarlierDatabase(const QString& file) {
    DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_EARLIER_DATA_SQL)).apply(file);
}
