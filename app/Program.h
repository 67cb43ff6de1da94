#pragma once

class MDIFrmMAIN;

// How main assembles the program: what every run sets up before its main window is made, and
// the run of that window.
namespace Program {
// Messages to the error output without the accounts and passwords of addresses, Qt's own Chinese
// translations (the buttons of every message box read 确定, 是, 否, 取消), the
// desktop's icon theme, the real message boxes and file dialogs, the title of boxes without
// one of their own, the program's menus and toolbar, and the windows that windows of the core
// open (the message window, the wizard behind the login window's 新用户). Needs the
// QApplication.
void install();

// Loads the main window and runs the event loop until the program ends. Returns the exit
// status: 0 for a run that ended normally and for a second copy that ended during its load,
// non-zero when the program could not start (its box said why).
int run(MDIFrmMAIN& main);
} // namespace Program
