#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString chosenFolder;
QString chosenUserDataFolder;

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
    if (QDir(UserDataFolder()) != QDir(ProgramFolder()) && QFileInfo::exists(userCopy)) return userCopy;
    const QString folder = DataFolder();
    const QString path = QDir(folder).filePath(name);
    const QString delivered = QDir(ProgramFolder()).filePath(name);
    // QFile::copy never writes over an existing file. The copy is the user's own: writable even
    // where the delivered file is not.
    if (path != delivered && !QFile::exists(path) && QFile::exists(delivered) && QFile::copy(delivered, path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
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
