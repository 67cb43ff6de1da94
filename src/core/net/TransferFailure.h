#pragma once

#include <QString>

// The reason of a failed transfer in the user's words. `what` is the transfer control's text
// ("transfer failed: " and the HTTP library's words, or the status the server answered with);
// the failures a user meets get a Chinese text, any other keeps the control's own.
QString TransferFailureText(const QString& what);
