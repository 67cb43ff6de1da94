#include "core/ServerDatabase.h"

#include "core/SiteAddress.h"

namespace ServerDatabase {

QString Central() { return QStringLiteral("central"); }

QString HostOf(const QString& url) {
    QString host = UrlHost(url).toLower();
    if (host.isEmpty()) return {};
    // A port follows the last ":" that is not inside an IPv6 address's brackets.
    const qsizetype bracket = host.lastIndexOf(QLatin1Char(']'));
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || colon < bracket) host += QStringLiteral(":80");
    else if (colon == host.size() - 1) host += QStringLiteral("80"); // "host:" names no port
    return host;
}

QString Of(const QString& serverUrl, const QString& linkPath, const QString& centralUrl) {
    const QString host = HostOf(serverUrl);
    // The folder whose "link/" holds the data pages, below a folder the server's address may
    // name itself ("http://host/shop" + "/link/" is the same folder as "http://host" + "/shop/link/").
    QString folder = linkPath;
    if (const QString base = UrlPath(serverUrl); !base.isEmpty()) {
        while (folder.startsWith(QLatin1Char('/'))) folder.remove(0, 1);
        folder = base + QLatin1Char('/') + folder;
    }
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (folder.endsWith(QLatin1String("/link"), Qt::CaseInsensitive)) folder.chop(5);
    else if (folder.compare(QLatin1String("link"), Qt::CaseInsensitive) == 0) folder.clear();
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (!folder.isEmpty() && !folder.startsWith(QLatin1Char('/'))) folder.prepend(QLatin1Char('/'));
    // The central service's data pages lie in the folder of its address (its host's root).
    QString centralFolder = UrlPath(centralUrl);
    while (centralFolder.endsWith(QLatin1Char('/'))) centralFolder.chop(1);
    if (!host.isEmpty() && host == HostOf(centralUrl) && folder == centralFolder) return Central();
    return host + folder;
}

QString Of(const ServerAddressing& addressing) {
    return Of(addressing.ActiveServerUrl, addressing.LinkPath, addressing.WebServerUrl);
}

QString OfStoredSettings(const QString& userNo) { return Of(SiteAddress::FromStored(userNo)); }

QString Named(const QString& database) {
    if (database == Central()) return QStringLiteral("中心服务器");
    if (database.isEmpty()) return QStringLiteral("另一个服务器");
    QString shown = database;
    const qsizetype slash = shown.indexOf(QLatin1Char('/'));
    const qsizetype hostEnd = slash < 0 ? shown.size() : slash;
    if (QStringView(shown).left(hostEnd).endsWith(QLatin1String(":80"))) shown.remove(hostEnd - 3, 3);
    return QStringLiteral("服务器 ") + shown;
}

} // namespace ServerDatabase
