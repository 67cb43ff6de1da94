#pragma once
#include <QString>

// The program-wide state: who is logged in, the settings kept in memory, where each kind of
// request goes, and the selection one window leaves for the window it opens next.
// Ids are wide integers: an id above 32767 works like any other.

struct LoginState {
    qint64 QiyeId = 0;       // server id of the logged-in enterprise; 0 = nobody logged in
    qint64 LocalQiyeId = 0;  // id of the same enterprise in the local login table
    QString UserNo;
    QString QiyeName;
    // The password of an online login that found no local login row of the enterprise, in the
    // row's stored form: the row the enterprise's first local save writes (LocalOwner) takes it.
    QString LocalPassHash;
    // The LocalQiyeId this login took from the local login row written for it since it logged in
    // (by its first local save, or its registration); 0 when none was written.
    qint64 LocalRowTaken = 0;
    bool LoggedIn = false;   // result of the last login attempt
    int OnlineMode = 0;      // 1 online, 0 offline
    int NetMode = 1;         // request switch handed to every GET; always 1
    qint64 HayeId = 0;       // industry of the enterprise; nothing sets it after start-up
    QString HayeName;
    int DbPathMode = 0;      // how the local database file is found; always 0
};

struct MemorySettings {
    int AccessMode = 0;      // "AccessType": 0 default connection, 1 direct, 2 named proxy
    QString HttpProxy;       // "http=" + address + ":" + port
    QString FtpProxy;        // "ftp=ftp://" + address + ":" + port
    int AutoDialFlag = 1;
    int AutoPeerFlag = 0;
    int ListPageSize = 20;
    int ViewPictFlag = 0;
    int StaticSite = 0;      // 0 dynamic site, 1 static site
};

struct ServerAddressing {
    QString ActiveServerUrl;
    QString WebServerUrl;
    QString SiteUrl;
    QString WebLinkPath = QStringLiteral("/link/");
    QString WebViewPath = QStringLiteral("/view/");
    QString SiteFolder;
    QString SiteLinkFolder;
    QString SiteDataFolder;
    QString SiteImageFolder;
    QString LinkPath;
    QString ViewPath;
};

struct SelectionState {
    qint64 SelQiyeId = 0;
    QString SelQiyeName;
    qint64 SelChyeId = 0;
    qint64 SelGohuId = 0;    // 0 = new order
    qint64 SelDihuId = 0;
    qint64 SelXimuId = 0;
    qint64 SelShenId = 0;
};

namespace App {
extern LoginState Login;
extern MemorySettings Settings;
extern ServerAddressing Addressing;
extern SelectionState Selection;

// Built-in host names (plain host names, without "http://"). Compiled defaults that a build
// option or a test can point elsewhere.
extern QString CentralHost;
extern QString DemoHost;
// The FTP account of the demonstration hosting host, used in place of the typed account when
// the site lives there. Empty until DemoAccountFile::Read() has read the build's file.
extern QString DemoFtpUser;
extern QString DemoFtpPassword;

// Puts every program-wide value back to its start-up state (tests use it between cases).
void resetState();
} // namespace App
