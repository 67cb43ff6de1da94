#include "Program.h"

#include "ProgramMenu.h"

#include "content/frmPeer.h"
#include "core/AppInfo.h"
#include "core/DemoAccountFile.h"
#include "core/MDIFrmMAIN.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "platform/Dialogs.h"
#include "platform/IconTheme.h"
#include "platform/QtMessages.h"
#include "platform/QtTranslations.h"
#include "platform/WidgetDialogs.h"
#include "site/FrmWebWizard.h"

#include <QApplication>

void Program::install() {
    // Before anything can warn: no message carries the account and password of an address.
    QtMessages::install();
    QtTranslations::install();
    IconTheme::install();
    WidgetDialogs::install();
    Dialogs::setDefaultTitle(AppInfo::Title());
    DemoAccountFile::Read();
    MDIFrmMAIN::setMenus(ProgramMenu::rows());
    // "AutoPeer" 1 loads the message window.
    frmPeer::AttachToMainWindow();
    // 新用户 on the login window shows the registration and site-building wizard.
    frmLOGIN_WEB::setRegisterOpener([] { WindowRegistry::show<FrmWebWizard>(); });
}

int Program::run(MDIFrmMAIN& main) {
    if (!main.Load()) return main.LoadExitCode();
    return QApplication::exec();
}
