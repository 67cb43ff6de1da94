#include "Program.h"

#include "core/MDIFrmMAIN.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program::install();
    MDIFrmMAIN main;
    return Program::run(main);
}
