#include "core/AppInfo.h"
#include "core/MDIFrmMAIN.h"
#include "platform/Dialogs.h"
#include "platform/WidgetDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WidgetDialogs::install();
    Dialogs::setDefaultTitle(AppInfo::Title());
    MDIFrmMAIN main;
    main.show();
    return app.exec();
}
