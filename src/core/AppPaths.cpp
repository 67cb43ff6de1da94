#include "core/AppPaths.h"

#include <QCoreApplication>

namespace {
QString chosenFolder;
}

namespace AppPaths {

QString ProgramFolder() { return chosenFolder.isEmpty() ? QCoreApplication::applicationDirPath() : chosenFolder; }

void setProgramFolder(const QString& folder) { chosenFolder = folder; }

} // namespace AppPaths
