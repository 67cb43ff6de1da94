#pragma once
#include <QString>

// The program's title and version, shown by every message box without a title of its own
// and by the about and timed message windows.
namespace AppInfo {
QString Title();           // "禾木云集网上商店"
int VersionMajor();        // 2
int VersionMinor();        // 7
int VersionRevision();     // 73
QString VersionText();     // "2.7.73"
// The product's web page, where a newer version of the program is offered: the home page of
// the central service's host.
QString ProductWebPage();
}
