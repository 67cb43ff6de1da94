/*
 * Supplies the program's title, its version numbers from build-time macros joined as
 * "major.minor.revision", and a product page address built from App::CentralHost.
 */
#include "core/AppInfo.h"

#include "core/AppState.h"

namespace AppInfo {
QString Title() { return QStringLiteral("禾木云集网上商店"); }
int VersionMajor() { return HEMUSHOP_VERSION_MAJOR; }
int VersionMinor() { return HEMUSHOP_VERSION_MINOR; }
int VersionRevision() { return HEMUSHOP_VERSION_PATCH; }
QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(VersionMajor()).arg(VersionMinor()).arg(VersionRevision());
}
// CentralHost is read at each call, so a host changed by a test is followed.
QString ProductWebPage() { return QStringLiteral("http://") + App::CentralHost + QStringLiteral("/"); }
} // namespace AppInfo
