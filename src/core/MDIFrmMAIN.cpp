#include "core/MDIFrmMAIN.h"

#include "core/AppInfo.h"

#include <QMdiArea>

MDIFrmMAIN::MDIFrmMAIN(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIFrmMAIN"));
    setCentralWidget(mdiArea_);
    setWindowTitle(AppInfo::Title());
    resize(1024, 720);
}
