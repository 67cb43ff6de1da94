#pragma once
#include <QString>

// Why the system refused an operation on a local file, in the user's words (Chinese), from the
// error number it gave (errno): a full disk, a missing right, a read-only disk, and so on.
namespace SystemError {

QString Text(int code);

} // namespace SystemError
