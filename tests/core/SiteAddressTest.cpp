#include "core/SiteAddress.h"

#include <gtest/gtest.h>

#include <optional>

// The addressing rules as plain functions: no window, no settings file.
TEST(SiteAddressTest, AddressingFollowsTheStoredHosts) {
    const QString central = QStringLiteral("central.example");
    const QString demo = QStringLiteral("demo.example");
    // "{C}" stands for the central host, "{D}" for the demonstration host.
    struct Case {
        const char* name;
        SiteAddress::StoredHosts stored;
        QString userNo;
        QString settledActive, settledWeb, activeUrl, siteUrl, linkPath, viewPath, siteFolder, siteLinkFolder;
    };
    const Case cases[] = {
        {"nothing stored", {"", "", "", ""}, "", "{C}", "{C}", "http://{C}", "http://", "/link/", "/view/", "/", "/link/"},
        {"own host with a folder", {"host", "{C}", "host", "/shop"}, "", "host", "{C}", "http://host", "http://host",
         "/shop/link/", "/shop/", "/shop/", "/shop/link/"},
        {"own host stored, central active", {"{C}", "{C}", "host", "/shop"}, "", "{C}", "{C}", "http://{C}",
         "http://host", "/link/", "/view/", "/shop/", "/shop/link/"},
        {"demonstration host with a user number", {"{C}", "{C}", "{D}", "/elsewhere"}, "1234", "{C}", "{C}",
         "http://{C}", "http://{D}", "/link/", "/view/", "/1234/", "/1234/link/"},
        {"demonstration host before a login", {"{C}", "{C}", "{D}", ""}, "", "{C}", "{C}", "http://{C}", "http://{D}",
         "/link/", "/view/", "//", "//link/"},
        {"demonstration host active", {"{D}", "{C}", "{D}", ""}, "1234", "{D}", "{C}", "http://{D}", "http://{D}",
         "/1234/link/", "/1234/", "/1234/", "/1234/link/"},
        {"hand-edited WebServer", {"host", "elsewhere.example", "host", "/shop"}, "", "{C}", "{C}", "http://{C}",
         "http://host", "/link/", "/view/", "/shop/", "/shop/link/"},
        {"WebServer in other letter case", {"host", "CENTRAL.example", "host", ""}, "", "{C}", "{C}", "http://{C}",
         "http://host", "/link/", "/view/", "/", "/link/"},
        {"empty active server", {"", "{C}", "host", ""}, "", "{C}", "{C}", "http://{C}", "http://host", "/link/",
         "/view/", "/", "/link/"},
        {"own host without a folder", {"host", "{C}", "host", ""}, "", "host", "{C}", "http://host", "http://host",
         "/link/", "/", "/", "/link/"},
    };
    auto hosts = [&](QString text) { return text.replace("{C}", central).replace("{D}", demo); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteAddress::StoredHosts stored = c.stored;
        for (QString* field : {&stored.ActivateServer, &stored.WebServer, &stored.FtpServer, &stored.FtpFolder})
            *field = hosts(*field);
        const SiteAddress::StoredHosts settled = SiteAddress::Settled(stored, central);
        EXPECT_EQ(settled.ActivateServer, hosts(c.settledActive));
        EXPECT_EQ(settled.WebServer, hosts(c.settledWeb));
        EXPECT_EQ(settled.FtpServer, stored.FtpServer);
        EXPECT_EQ(settled.FtpFolder, stored.FtpFolder);

        const ServerAddressing a = SiteAddress::Build(settled, c.userNo, demo);
        EXPECT_EQ(a.ActiveServerUrl, hosts(c.activeUrl));
        EXPECT_EQ(a.WebServerUrl, "http://" + central);
        EXPECT_EQ(a.SiteUrl, hosts(c.siteUrl));
        EXPECT_EQ(a.WebLinkPath, "/link/");
        EXPECT_EQ(a.WebViewPath, "/view/");
        EXPECT_EQ(a.LinkPath, c.linkPath);
        EXPECT_EQ(a.ViewPath, c.viewPath);
        EXPECT_EQ(a.SiteFolder, c.siteFolder);
        EXPECT_EQ(a.SiteDataFolder, c.siteFolder);
        EXPECT_EQ(a.SiteImageFolder, c.siteFolder);
        EXPECT_EQ(a.SiteLinkFolder, c.siteLinkFolder);
    }
}

TEST(SiteAddressTest, HostAndPathOfAWebSiteAddress) {
    struct Case {
        QString address, host, path;
    };
    const Case cases[] = {
        {"http://host/shop/", "host", "/shop"},
        {"host", "host", ""},
        {" http://host ", "host", ""},
        {"http://host/a/b/", "host", "/a/b"},
        {"https://host/shop", "host", "/shop"},
        {"HTTPS://Host/Shop/", "Host", "/Shop"},
        {"Http://host:8080/x", "host:8080", "/x"},
        {"host/shop", "host", "/shop"},
        {"www.example.com/", "www.example.com", ""},
        {"", "", ""},
        {"  ", "", ""},
        {"http://", "", ""},
        {"\thttp://host/\t", "host", "/\t"}, // only spaces are blanks: the tab stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(UrlHost(c.address), c.host);
        EXPECT_EQ(UrlPath(c.address), c.path);
    }
}
