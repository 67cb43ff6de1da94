/*
 * Sends an open request to the test opener when one is set, and otherwise to the desktop's default
 * handler.
 */
#include "platform/Shell.h"

#include <QDesktopServices>

namespace Shell {
namespace {
Opener& opener() {
    static Opener o;
    return o;
}
} // namespace

bool open(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener o) { opener() = std::move(o); }
} // namespace Shell
