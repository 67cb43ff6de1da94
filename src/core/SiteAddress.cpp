#include "core/SiteAddress.h"

#include "platform/Settings.h"

#include <QRegularExpression>

namespace {
const QString Http = QStringLiteral("http://");

// Removes leading and trailing blanks (spaces only).
QString trimBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u' ') ++start;
    while (end > start && text[end - 1] == u' ') --end;
    return text.mid(start, end - start);
}

// The text after the first "http://" or "https://" in any letter case; the text itself when it
// holds neither.
QString withoutScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = scheme.match(text);
    return m.hasMatch() ? text.mid(m.capturedEnd()) : text;
}
} // namespace

namespace SiteAddress {

StoredHosts Stored() {
    const QString config = QStringLiteral("config");
    return {Settings::GetSetting(config, QStringLiteral("ActivateServer")),
            Settings::GetSetting(config, QStringLiteral("WebServer")),
            Settings::GetSetting(config, QStringLiteral("FtpServer")),
            Settings::GetSetting(config, QStringLiteral("FtpFolder"))};
}

StoredHosts Settled(const StoredHosts& stored, const QString& centralHost) {
    StoredHosts settled = stored;
    if (stored.ActivateServer.isEmpty() || stored.WebServer != centralHost) {
        settled.ActivateServer = centralHost;
        settled.WebServer = centralHost;
    }
    return settled;
}

QString SiteFolder(const QString& siteUrl, const QString& ftpFolder, const QString& userNo, const QString& demoHost) {
    return IsDemoSite(siteUrl, demoHost) ? QStringLiteral("/") + userNo : ftpFolder;
}

bool IsDemoSite(const QString& siteUrl, const QString& demoHost) { return siteUrl == Http + demoHost; }

ServerAddressing Build(const StoredHosts& settled, const QString& userNo, const QString& demoHost) {
    ServerAddressing a;
    a.ActiveServerUrl = Http + settled.ActivateServer;
    a.WebServerUrl = Http + settled.WebServer;
    a.SiteUrl = Http + settled.FtpServer;
    a.WebLinkPath = QStringLiteral("/link/");
    a.WebViewPath = QStringLiteral("/view/");

    const QString folder = SiteFolder(a.SiteUrl, settled.FtpFolder, userNo, demoHost);
    a.SiteFolder = folder + QStringLiteral("/");
    a.SiteDataFolder = folder + QStringLiteral("/");
    a.SiteImageFolder = folder + QStringLiteral("/");
    a.SiteLinkFolder = folder + QStringLiteral("/link/");

    // Full addresses are compared, so the central host as active server takes "/link/" and
    // "/view/"; any other server takes the site folder's paths, such as "/shop/link/" for
    // FtpFolder "/shop".
    if (a.ActiveServerUrl == a.WebServerUrl) {
        a.LinkPath = a.WebLinkPath;
        a.ViewPath = a.WebViewPath;
    } else {
        a.LinkPath = a.SiteLinkFolder;
        a.ViewPath = a.SiteImageFolder;
    }
    return a;
}

ServerAddressing FromStored(const QString& userNo) {
    return Build(Settled(Stored(), App::CentralHost), userNo, App::DemoHost);
}

} // namespace SiteAddress

QString UrlHost(const QString& address) {
    QString text = withoutScheme(trimBlanks(address));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) text = text.left(slash);
    if (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}

QString UrlPath(const QString& address) {
    QString text = withoutScheme(trimBlanks(address));
    if (text.endsWith(QLatin1Char('/'))) text.chop(1);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    return slash >= 0 ? text.mid(slash) : QString();
}
