#include "core/ShellUtilities.h"

#include "core/AppState.h"
#include "platform/Dialogs.h"
#include "platform/Gbk.h"
#include "platform/Modal.h"
#include "platform/Shell.h"
#include "platform/TrayIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
const QString& normalTip() {
    static const QString tip = QStringLiteral("初始化");
    return tip;
}

// After every modal window the icon goes back to its normal picture, so that the tray keeps
// restoring the main window once a picker has been shown.
void watchModalWindows() {
    static int hook = 0;
    if (hook) return;
    hook = Modal::addAfterHook([] {
        TrayIcon& tray = TrayIcon::shared();
        if (tray.isAdded() && tray.picture() == TrayIcon::Waiting) tray.modify(TrayIcon::Normal, TrayTip(normalTip()));
    });
}

} // namespace

QString TrayTip(const QString& text) {
    constexpr int limit = 63; // 64 bytes with the terminating zero
    QString tip;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays together.
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int size = static_cast<int>(Gbk::fromUnicode(ch).size());
        if (bytes + size > limit) break;
        tip += ch;
        bytes += size;
        i += len;
    }
    return tip;
}

void TrayAdd() {
    watchModalWindows();
    TrayIcon::shared().add(TrayIcon::Normal, TrayTip(normalTip()));
}

void TrayWaiting() {
    TrayIcon::shared().modify(TrayIcon::Waiting, TrayTip(QStringLiteral("正在等待：") + App::Login.QiyeName));
}

void TrayRemove() { TrayIcon::shared().remove(); }

void ShellOpen(QWidget*, const QString& target) {
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
    if (Shell::open(url)) return;
    // The desktop has nothing that opens web addresses (no browser): the user is told which
    // address, without an account or password it may carry.
    Dialogs::MsgBox(QStringLiteral("无法打开网址“%1”！").arg(url.toDisplayString(QUrl::RemoveUserInfo)), Dialogs::OkOnly);
}

void ShellOpenFile(QWidget*, const QString& path) {
    if (path.isEmpty()) return;
    // The desktop's opener reports only whether it could be started, not whether the file was
    // there: a missing file is told here.
    if (QFileInfo::exists(path) && Shell::open(QUrl::fromLocalFile(path))) return;
    // The file is missing, or nothing on the desktop opens its kind.
    Dialogs::MsgBox(QStringLiteral("无法打开文件“%1”！").arg(QDir::toNativeSeparators(path)), Dialogs::OkOnly);
}

QString DefaultDialEntry() { return {}; }

void ShowMessage(const QString&, int, const QString&) {}
