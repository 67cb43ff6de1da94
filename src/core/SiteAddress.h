#pragma once
#include "core/AppState.h"

#include <QString>

// The addressing rules: where each kind of request goes, worked out from the stored settings
// alone. Plain functions of their inputs, apart from Stored(), which reads those settings;
// MakeSetting reads them, applies these rules, stores back what they decide and keeps the result
// in App::Addressing.
namespace SiteAddress {

// The hosts as the settings "ActivateServer", "WebServer", "FtpServer" and the folder
// "FtpFolder" hold them.
struct StoredHosts {
    QString ActivateServer;
    QString WebServer;
    QString FtpServer;
    QString FtpFolder;
};

// The hosts and folder the settings hold now.
StoredHosts Stored();

// "WebServer" always names the central host, and a missing active server falls back to it:
// when "ActivateServer" is empty or "WebServer" is not exactly the central host, both become
// the central host. The result is what the settings hold afterwards.
StoredHosts Settled(const StoredHosts& stored, const QString& centralHost);

// The site folder F: "FtpFolder" as stored, except on the demonstration hosting host, where a
// site lives in the folder named after the user number ("/" + userNo).
QString SiteFolder(const QString& siteUrl, const QString& ftpFolder, const QString& userNo, const QString& demoHost);

// Whether the site lives on the demonstration hosting host ("http://" + that host exactly): its
// FTP account is then the demonstration account, not the one typed.
bool IsDemoSite(const QString& siteUrl, const QString& demoHost);

// The whole addressing of settled hosts: the server addresses, the central server's folders,
// the site's folders, and the data-page folder of the active server (the central server's
// "/link/", or the site's link folder on the enterprise's own host).
ServerAddressing Build(const StoredHosts& settled, const QString& userNo, const QString& demoHost);

// The addressing that the settings stored now give the user number `userNo` (the one the next
// MakeSetting makes for it), without storing anything.
ServerAddressing FromStored(const QString& userNo);

} // namespace SiteAddress

// The host part of a web-site address: without "http://" or "https://" (any letter case),
// without anything from the first "/" on; blanks around it removed.
QString UrlHost(const QString& address);
// The path part of a web-site address: from the first "/" after the scheme, without a trailing
// "/"; empty when there is none.
QString UrlPath(const QString& address);
