#pragma once
#include <QString>

class QWidget;

// The program's tray icon and the small shell operations that several windows share.

// Adds the tray icon with its normal picture and the tip "初始化". Also makes every modal window
// put the icon back to its normal picture and tip when it closes.
void TrayAdd();
// Switches the tray icon to the waiting picture with the tip "正在等待：" + QiyeName. Called
// right before a window is shown modally; the icon returns to normal when that window closes.
void TrayWaiting();
void TrayRemove();
// The tray tip as the icon holds it: at most 63 bytes in GBK, cut at a character boundary.
QString TrayTip(const QString& text);

// Opens a web address that came from a server in the user's browser. Only "http://" and
// "https://" addresses (any letter case) with a host are opened; anything else is ignored.
// When the desktop cannot open it, a box names the address (without any account or password).
void ShellOpen(QWidget* owner, const QString& target);
// Opens a file that the program itself names (the help file) with its default application.
// When the desktop cannot open it, a box names the file.
void ShellOpenFile(QWidget* owner, const QString& path);

// The name of the default dial-up entry. No dial-up entries exist on this platform: empty.
QString DefaultDialEntry();

// Shows nothing (the start-up failure path of the local database calls it before it ends the
// program).
void ShowMessage(const QString& text, int style, const QString& title);
