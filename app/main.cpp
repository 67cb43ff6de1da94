#include "Program.h"

#include "core/MDIFrmMAIN.h"
#include "platform/QtMessages.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before the application object, whose start may warn already.
    QtMessages::install();
    QApplication app(argc, argv);
    Program::install();
    MDIFrmMAIN main;
    return Program::run(main);
}
