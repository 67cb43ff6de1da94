/*
 * Picks an icon theme only when the session names none or just "hicolor". It adds the system's
 * data "icons" folders to Qt's theme search paths, and if any of them holds an Adwaita
 * index.theme, makes Adwaita the theme.
 */
#include "platform/IconTheme.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>

namespace IconTheme {
void install() {
    const QString current = QIcon::themeName();
    // A theme that the desktop named is kept as it is.
    if (!current.isEmpty() && current != QLatin1String("hicolor")) return;
    const QString standIn = QStringLiteral("Adwaita");
    // The themes installed on the system: the "icons" folders of the system's data folders.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    for (const QString& dir : std::as_const(paths)) {
        if (QDir(dir).exists(standIn + QStringLiteral("/index.theme"))) {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(standIn);
            return;
        }
    }
}
} // namespace IconTheme
