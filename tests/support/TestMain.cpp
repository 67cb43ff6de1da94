// The main of every test program: a QApplication on the offscreen platform (or, where the test
// program is built for it, on the X11 platform of a virtual display) set up as the program
// sets itself up (its menus, Qt's translations, the hourglass hook of the real windows), the
// scripted dialogs, and a clean program state for every test.
#include "DialogScript.h"
#include "ModalScript.h"
#include "VirtualDisplay.h"

#include "Program.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#ifndef HEMUSHOP_LSAN_SUPPRESSIONS
#define HEMUSHOP_LSAN_SUPPRESSIONS ""
#endif

// LeakSanitizer reads these before main: the suppressions of leaks inside system libraries, and
// no interception of __tls_get_addr.
//
// With that interception GCC 12's runtime notes the thread-local block of every library loaded at
// run time, for the leak check to scan at exit (libjpeg, which Qt's JPEG plugin loads when a
// picture goes into a PDF, has one of 8 bytes). glibc allocates these blocks with malloc, which
// this runtime does not recognise: it notes an empty range, except when the block happens to start
// 16 bytes after a page boundary. There it takes the allocator's own header in front of the block
// for the header of glibc 2.19 and reads a start and a size out of it ("DTLS 13 at
// 0x00000000303d-0x00080000413f"), and the scan of that range crashes the checker after every test
// has passed. Where the block lands depends only on the small allocations made before it, so a
// test fails every time on one machine and passes on another.
// Without the interception the checker loses no root: the ranges it noted were empty or wrong.
// The blocks themselves are heap blocks the dynamic linker allocated, which the checker counts as
// reachable and scans, and every thread's stack, registers and static thread-local storage are
// scanned as before.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HEMUSHOP_LSAN_SUPPRESSIONS ":intercept_tls_get_addr=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {
class ProgramStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        WindowRegistry::unloadAll();
        // Every test starts with empty settings of its own, never the user's.
        static QTemporaryDir settingsDir;
        static int testNumber = 0;
        Settings::setFile(settingsDir.filePath(QStringLiteral("settings-%1.ini").arg(++testNumber)));
        // Nor does a test ever reach the user's data folder.
        static QTemporaryDir userDataDir;
        AppPaths::setUserDataFolder(userDataDir.filePath(QStringLiteral("data-%1").arg(testNumber)));
        App::resetState();
        DialogScript::reset();
        ModalScript::reset();
    }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A test program built to run on the X11 platform gets a virtual display of its own (its
    // list of tests is made without one); a display that does not start fails the program.
    VirtualDisplay display;
    if (qEnvironmentVariable("HEMUSHOP_TEST_PLATFORM") == QLatin1String("xcb") && !GTEST_FLAG_GET(list_tests)) {
        if (!display.start()) {
            std::fprintf(stderr, "No virtual display for the X11 platform: %s\n", qPrintable(display.error()));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        // No session bus: Qt's connection attempt leaves libdbus allocations behind otherwise.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Program::install();      // as the program starts: real hourglass on real widgets
    DialogScript::install(); // scripted boxes in place of real ones
    ModalScript::install();  // scripted modal windows
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    return RUN_ALL_TESTS();
}
