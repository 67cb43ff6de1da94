#include "core/AppPaths.h"

#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString chosenFolder;
QString chosenUserDataFolder;
// Why the user's copy at a path could not be made, from the last DataFile that tried.
QHash<QString, DbError> copyFailures;

// Whether a file can be made in `folder`: the only sure test (permissions, read-only mounts and
// access lists all have their say).
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

QString workingFile(const QString& extension) {
    return QDir(AppPaths::DataFolder()).filePath(AppPaths::WorkBaseName() + extension);
}
} // namespace

namespace AppPaths {

QString ProgramFolder() { return chosenFolder.isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder; }

void setProgramFolder(const QString& folder) { chosenFolder = folder; }

QString UserDataFolder() {
    return chosenUserDataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : chosenUserDataFolder;
}

void setUserDataFolder(const QString& folder) { chosenUserDataFolder = folder; }

QString DataFolder() {
    const QString program = ProgramFolder();
    if (canWriteIn(program)) return program;
    const QString user = UserDataFolder();
    QDir().mkpath(user);
    return user;
}

QString DataFile(const QString& name) {
    // A copy in the user's data folder was made because the program's folder could not be
    // written; it holds what the user has stored since, so it stays the one in use, also once
    // the program's folder may be written.
    const QString userCopy = QDir(UserDataFolder()).filePath(name);
    if (QDir(UserDataFolder()) != QDir(ProgramFolder()) && QFileInfo::exists(userCopy)) {
        copyFailures.remove(userCopy);
        return userCopy;
    }
    const QString folder = DataFolder();
    const QString path = QDir(folder).filePath(name);
    const QString delivered = QDir(ProgramFolder()).filePath(name);
    // The copy is made as the database reads the delivered file (a journal or log a crash left
    // beside it applied) and checked whole; one that cannot be made leaves nothing behind, and
    // why is kept for the opener to tell. An existing file is never written over. The copy is
    // the user's own: writable even where the delivered file is not.
    copyFailures.remove(path);
    if (path != delivered && !QFile::exists(path) && QFile::exists(delivered)) {
        try {
            Database::Copy(delivered, path);
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } catch (const DbError& e) {
            copyFailures.insert(path, e);
        }
    }
    return path;
}

std::optional<DbError> CopyFailure(const QString& path) {
    const auto found = copyFailures.constFind(path);
    if (found == copyFailures.cend()) return std::nullopt;
    return *found;
}

QString WorkBaseName() {
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base = exe.isEmpty() ? QString() : QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("hemushop") : base;
}

QString WorkFile() { return workingFile(QStringLiteral(".tmp")); }

QString ScriptFile() { return workingFile(QStringLiteral(".doc")); }

QString SiteDatabase() { return DataFile(WorkBaseName() + QStringLiteral(".dat")); }

} // namespace AppPaths
