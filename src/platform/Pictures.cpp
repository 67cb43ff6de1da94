/*
 * Returns the desktop theme's icon of that name when the theme has one, otherwise the application
 * style's standard picture.
 */
#include "platform/Pictures.h"

#include <QApplication>

namespace Pictures {
QIcon themed(const char* themeName, QStyle::StandardPixmap fallback) {
    const QString name = QString::fromLatin1(themeName);
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(fallback);
}
} // namespace Pictures
