#include "content/frmPeer.h"
#include "core/AppInfo.h"
#include "core/MDIFrmMAIN.h"
#include "platform/Dialogs.h"
#include "platform/WidgetDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WidgetDialogs::install();
    Dialogs::setDefaultTitle(AppInfo::Title());
    frmPeer::AttachToMainWindow(); // "AutoPeer" 1 loads the message window
    MDIFrmMAIN main;
    // A second copy of the program ends during its load.
    if (!main.Load()) return 0;
    return app.exec();
}
