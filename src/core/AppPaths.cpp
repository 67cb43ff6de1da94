#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString chosenFolder;

QString programFile(const QString& extension) {
    return QDir(AppPaths::ProgramFolder()).filePath(AppPaths::WorkBaseName() + extension);
}
} // namespace

namespace AppPaths {

QString ProgramFolder() { return chosenFolder.isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder; }

void setProgramFolder(const QString& folder) { chosenFolder = folder; }

QString WorkBaseName() {
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base = exe.isEmpty() ? QString() : QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("hemushop") : base;
}

QString WorkFile() { return programFile(QStringLiteral(".tmp")); }

QString ScriptFile() { return programFile(QStringLiteral(".doc")); }

} // namespace AppPaths
