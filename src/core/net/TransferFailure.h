#pragma once

#include <QString>

#include <exception>

// The reason of a failed transfer in the user's words, always Chinese. `what` is the transfer
// control's text ("transfer failed: " and the HTTP library's words, or the status the server
// answered with) or a text of the program's own: the failures a user meets get a Chinese text
// of their own, the program's own Chinese texts pass through unchanged, and any other text gets
// a general Chinese one.
QString TransferFailureText(const QString& what);

// The same for a failure raised on the way to a reply: a reply that cannot be read (the request
// layer's errors) gets a text of its own.
QString TransferFailureText(const std::exception& failure);

// Why a request whose reply must hold a table failed when the reply holds none (the page wrote
// an error instead of its answer): "中心服务器没有给出结果".
extern const QString ReplyWithoutTable;
// Why an update failed when the service answered with no row of the record written, or with an
// id of 0 or less: "中心服务器拒绝保存".
extern const QString SaveRefused;
