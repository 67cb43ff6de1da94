/*
 * Reads and stores the keys of section "config" through the program's settings store and copies
 * them into App::Settings. Read fills every field with the stored text or the key's default. Store
 * writes the typed texts back, then reads the stored keys again, so the numbers kept in memory
 * match what is stored and not what was typed. PageSizeStorable decides whether a typed page size
 * reaches the store at all.
 */
#include "core/ConfigSettings.h"

#include "core/AppState.h"
#include "core/SettingNumber.h"
#include "core/net/CellValue.h"
#include "platform/Settings.h"

namespace {
// The section that both the helpers below read and write.
const QString Config = QStringLiteral("config");

// The default goes to the settings store as the value for a missing key; without one it is an
// empty text.
QString setting(const QString& key, const QString& defaultValue = {}) {
    return Settings::GetSetting(Config, key, defaultValue);
}
void save(const QString& key, const QString& value) { Settings::SaveSetting(Config, key, value); }
} // namespace

// FrmSetting passes "20" as `pageSizeDefault`, the same default that Store uses when it reads the
// page size back.
ConfigSettings ConfigSettings::Read(const QString& pageSizeDefault) {
    ConfigSettings c;
    c.WebServer = setting(QStringLiteral("WebServer"));
    c.FtpServer = setting(QStringLiteral("FtpServer"));
    c.FtpUser = setting(QStringLiteral("FtpUser"));
    c.AccessType = setting(QStringLiteral("AccessType"), QStringLiteral("0"));
    c.AutoDial = setting(QStringLiteral("AutoDial"), QStringLiteral("1"));
    c.AutoPeer = setting(QStringLiteral("AutoPeer"), QStringLiteral("0"));
    c.PageSize = setting(QStringLiteral("PageSize"), pageSizeDefault);
    c.ViewPict = setting(QStringLiteral("ViewPict"), QStringLiteral("0"));
    c.Static = setting(QStringLiteral("Static"), QStringLiteral("0"));
    c.HttpProxyIP = setting(QStringLiteral("HttpProxyIP"));
    c.HttpProxyPORT = setting(QStringLiteral("HttpProxyPORT"), QStringLiteral("80"));
    c.FtpProxyIP = setting(QStringLiteral("FtpProxyIP"));
    c.FtpProxyPORT = setting(QStringLiteral("FtpProxyPORT"), QStringLiteral("21"));
    return c;
}

void ConfigSettings::Store() const {
    save(QStringLiteral("FtpUser"), FtpUser);
    save(QStringLiteral("AccessType"), AccessType);
    save(QStringLiteral("AutoDial"), AutoDial);
    save(QStringLiteral("AutoPeer"), AutoPeer);
    if (PageSizeStorable(PageSize)) save(QStringLiteral("PageSize"), PageSize);
    save(QStringLiteral("ViewPict"), ViewPict);
    save(QStringLiteral("Static"), Static);
    save(QStringLiteral("HttpProxyIP"), HttpProxyIP);
    save(QStringLiteral("HttpProxyPORT"), HttpProxyPORT);
    save(QStringLiteral("FtpProxyIP"), FtpProxyIP);
    save(QStringLiteral("FtpProxyPORT"), FtpProxyPORT);

    // The numbers are read from the store again after the writes, not taken from the fields. So a
    // page size that PageSizeStorable refused leaves the earlier stored value in effect in memory
    // as well.
    MemorySettings& s = App::Settings;
    s.AccessMode = SettingNumberOf(setting(QStringLiteral("AccessType")));
    s.HttpProxy = HttpProxyOf(HttpProxyIP, HttpProxyPORT);
    s.FtpProxy = FtpProxyOf(FtpProxyIP, FtpProxyPORT);
    s.AutoDialFlag = SettingNumberOf(setting(QStringLiteral("AutoDial")));
    s.AutoPeerFlag = SettingNumberOf(setting(QStringLiteral("AutoPeer")));
    // A page size never stored reads as the program's default.
    s.ListPageSize = SettingNumberOf(setting(QStringLiteral("PageSize"), QStringLiteral("20")));
    s.ViewPictFlag = SettingNumberOf(setting(QStringLiteral("ViewPict")));
    s.StaticSite = SettingNumberOf(setting(QStringLiteral("Static")));
}

QString ConfigSettings::HttpProxyOf(const QString& address, const QString& port) {
    return QStringLiteral("http=") + address + QStringLiteral(":") + port;
}

QString ConfigSettings::FtpProxyOf(const QString& address, const QString& port) {
    return QStringLiteral("ftp=ftp://") + address + QStringLiteral(":") + port;
}

bool ConfigSettings::PageSizeStorable(const QString& typed) {
    const qint64 rows = CellValue::ValInt(typed);
    // Both bounds are inclusive: "1" and "32767" are stored, "0" and "32768" are not.
    return rows >= MinPageSize && rows <= MaxPageSize;
}
