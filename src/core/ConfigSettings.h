#pragma once
#include <QString>

// The keys of section "config" that the settings window and the site wizard both show and
// store: read with their defaults, stored in one order, and copied into the settings kept in
// memory. Each value is the text as stored or typed.
struct ConfigSettings {
    // The page sizes that are stored: the paged lists need at least one row per page, and the
    // lists count their rows in 16 bits.
    static constexpr int MinPageSize = 1;
    static constexpr int MaxPageSize = 32767;

    QString WebServer;
    QString FtpServer;
    QString FtpUser;
    QString AccessType;
    QString AutoDial;
    QString AutoPeer;
    QString PageSize;
    QString ViewPict;
    QString Static;
    QString HttpProxyIP;
    QString HttpProxyPORT;
    QString FtpProxyIP;
    QString FtpProxyPORT;

    // Reads the keys. A missing key gives its default: none for the hosts, the account and the
    // proxy addresses; "0" for "AccessType", "AutoPeer", "ViewPict" and "Static"; "1" for
    // "AutoDial"; "80" and "21" for the proxy ports; `pageSizeDefault` for "PageSize".
    static ConfigSettings Read(const QString& pageSizeDefault);

    // Stores "FtpUser", "AccessType", "AutoDial", "AutoPeer", "PageSize", "ViewPict", "Static",
    // "HttpProxyIP", "HttpProxyPORT", "FtpProxyIP" and "FtpProxyPORT", in this order ("WebServer"
    // and "FtpServer" are not stored). A page size the lists cannot use is left out: the stored
    // one stays. Then the settings kept in memory take the numbers now stored and the proxies.
    void Store() const;

    // The proxies as the settings in memory hold them: "http=" + address + ":" + port and
    // "ftp=ftp://" + address + ":" + port (an empty port leaves the text ending in ":").
    static QString HttpProxyOf(const QString& address, const QString& port);
    static QString FtpProxyOf(const QString& address, const QString& port);

    // Whether a typed page size is stored: its number lies within the bounds above ("0", "abc"
    // and "40000" do not).
    static bool PageSizeStorable(const QString& typed);
};
