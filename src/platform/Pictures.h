#pragma once
#include <QIcon>
#include <QStyle>

// Pictures of toolbar buttons and list rows: the desktop's icon theme where it has the named
// icon (freedesktop icon names such as "document-new"), otherwise Qt's own standard picture.
namespace Pictures {
QIcon themed(const char* themeName, QStyle::StandardPixmap fallback);
} // namespace Pictures
