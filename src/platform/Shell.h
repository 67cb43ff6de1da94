#pragma once
#include <QUrl>

#include <functional>

// The system's "open" action: hands a web address or a file to the application the user has
// chosen for it. Tests replace the opener to record what the program asked to open.
namespace Shell {
using Opener = std::function<bool(const QUrl& url)>;

// Returns what the opener returned (false when nothing could open it).
bool open(const QUrl& url);

void setOpener(Opener opener); // an empty opener restores the system's
} // namespace Shell
