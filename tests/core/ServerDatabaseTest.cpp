#include "core/ServerDatabase.h"
#include "core/SiteAddress.h"

#include <gtest/gtest.h>

// The database a server id belongs to, worked out from the addressing that the stored hosts give:
// the central service as one value whatever its address, every other server by its host (in
// lower case, with its port) and the folder of its data pages.
TEST(ServerDatabaseTest, TheDatabaseOfAnAddressingIsTheCentralServiceOrAHostAndFolder) {
    const QString demo = QStringLiteral("demo.example");
    struct Case {
        const char* name;
        QString central;             // the build's central host
        SiteAddress::StoredHosts stored;
        QString userNo;
        QString database;
        QString named;
    };
    const Case cases[] = {
        {"the central service", "central.example", {"central.example", "central.example", "www.shop.com", "/shop"}, "",
         "central", "中心服务器"},
        {"the central service at another address", "127.0.0.1:8080",
         {"127.0.0.1:8080", "127.0.0.1:8080", "www.shop.com", "/shop"}, "", "central", "中心服务器"},
        {"nothing stored: the central service", "central.example", {"", "", "", ""}, "", "central", "中心服务器"},
        {"the own host with a folder", "central.example", {"WWW.Shop.com", "central.example", "WWW.Shop.com", "/shop"},
         "", "www.shop.com:80/shop", "服务器 www.shop.com/shop"},
        {"the folder stored with a trailing slash", "central.example",
         {"www.shop.com", "central.example", "www.shop.com", "/shop/"}, "", "www.shop.com:80/shop",
         "服务器 www.shop.com/shop"},
        {"the own host in its root folder", "central.example", {"www.shop.com", "central.example", "www.shop.com", ""},
         "", "www.shop.com:80", "服务器 www.shop.com"},
        {"the own host on another port", "central.example",
         {"www.shop.com:8080", "central.example", "www.shop.com:8080", "/a/b"}, "", "www.shop.com:8080/a/b",
         "服务器 www.shop.com:8080/a/b"},
        {"the port 80 written out", "central.example", {"www.shop.com:80", "central.example", "www.shop.com:80", "/shop"},
         "", "www.shop.com:80/shop", "服务器 www.shop.com/shop"},
        {"the demonstration host: the user's folder", "central.example", {demo, "central.example", demo, "/ignored"},
         "1001", "demo.example:80/1001", "服务器 demo.example/1001"},
        {"another user on the demonstration host", "central.example", {demo, "central.example", demo, ""}, "1002",
         "demo.example:80/1002", "服务器 demo.example/1002"},
        {"the own host stored, the central service active", "central.example",
         {"central.example", "central.example", "www.shop.com", "/shop"}, "1001", "central", "中心服务器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerAddressing a = SiteAddress::Build(SiteAddress::Settled(c.stored, c.central), c.userNo, demo);
        EXPECT_EQ(ServerDatabase::Of(a), c.database);
        EXPECT_EQ(ServerDatabase::Named(c.database), c.named);
    }
    // The same host written in another way is the same database; another folder or port is not.
    EXPECT_EQ(ServerDatabase::Of("http://WWW.SHOP.COM:80", "/shop/link/", "http://central.example"),
              ServerDatabase::Of("http://www.shop.com/", "/shop/link/", "http://central.example"));
    EXPECT_NE(ServerDatabase::Of("http://www.shop.com", "/shop/link/", "http://central.example"),
              ServerDatabase::Of("http://www.shop.com", "/other/link/", "http://central.example"));
    EXPECT_NE(ServerDatabase::Of("http://www.shop.com", "/shop/link/", "http://central.example"),
              ServerDatabase::Of("http://www.shop.com:8080", "/shop/link/", "http://central.example"));
    // A folder named in the server's address is part of the database's folder.
    EXPECT_EQ(ServerDatabase::Of("http://HOST:80/shop/", "/link/", "http://central.example"), "host:80/shop");
    EXPECT_EQ(ServerDatabase::Of("http://host/shop", "link/", "http://central.example"),
              ServerDatabase::Of("http://host", "/shop/link/", "http://central.example"));
    EXPECT_NE(ServerDatabase::Of("http://host/shop", "/link/", "http://central.example"),
              ServerDatabase::Of("http://host", "/link/", "http://central.example"));
    EXPECT_EQ(ServerDatabase::Of("http://central.example/x", "/link/", "http://central.example"), "central.example:80/x");
    EXPECT_EQ(ServerDatabase::Of("http://central.example/x", "/link/", "http://central.example/x"), "central");
    // Data pages in a folder of the central host are not the central service's.
    EXPECT_EQ(ServerDatabase::Of("http://central.example", "/shop/link/", "http://central.example"),
              "central.example:80/shop");
}
