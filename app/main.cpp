#include "core/AppInfo.h"
#include "core/MDIFrmMAIN.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "platform/Dialogs.h"
#include "platform/WidgetDialogs.h"
#include "site/FrmWebWizard.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WidgetDialogs::install();
    Dialogs::setDefaultTitle(AppInfo::Title());
    // The login window's 新用户 shows the registration and site-building wizard.
    frmLOGIN_WEB::RegisterOpener = [] { WindowRegistry::show<FrmWebWizard>(); };
    MDIFrmMAIN main;
    // A second copy of the program ends during its load.
    if (!main.Load()) return 0;
    return app.exec();
}
