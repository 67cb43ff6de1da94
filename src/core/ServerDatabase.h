#pragma once
#include "core/AppState.h"

#include <QString>

// The database a server id belongs to. A row's id on the server (R_ID of a local copy, of an
// uploaded offline row, of an order) means something only in the database it came from: the
// central service's, the one of the enterprise's own site host, or, on the demonstration hosting
// host, the one in the folder of each user number, each counting its ids from 1. A local row
// that holds a server id keeps this text beside it (column R_DB), and is found, changed and
// uploaded only under it.
//
// The text: Central() for the central service, whatever address the build gives it; for any
// other server its host in lower case with its port (":80" when the address names none), followed
// by the folder of its data pages without a trailing "/" ("www.shop.com:80/shop",
// "demo.host:80/1001"; "www.shop.com:80" for a site in the host's root).
namespace ServerDatabase {

// "central".
QString Central();

// The database of the data pages at `serverUrl` + `linkPath` ("http://host/shop/" + "link/..."),
// where `centralUrl` is the central service's address (WebServerUrl): the central service when
// they are the data pages of the central host's root folder ("/link/"), as MakeSetting makes
// them while the central host is the active server.
QString Of(const QString& serverUrl, const QString& linkPath, const QString& centralUrl);
// The database of an addressing's active server (ActiveServerUrl + LinkPath).
QString Of(const ServerAddressing& addressing);
// The database of the server active in the settings stored now, for the user number `userNo`
// (on the demonstration host, the folder of that user number).
QString OfStoredSettings(const QString& userNo);

// The host of an address as the database text names it: lower case, with its port (":80" when
// none is given); empty when the address names no host.
QString HostOf(const QString& url);

// How the user is told of a database: "中心服务器", or "服务器 " and its host and folder
// ("服务器 www.shop.com/shop", the port shown only when it is not 80); "另一个服务器" for a
// database not named.
QString Named(const QString& database);

} // namespace ServerDatabase
