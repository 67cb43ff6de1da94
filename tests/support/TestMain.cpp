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

// LeakSanitizer reads these before main: the suppressions of leaks inside system libraries.
extern "C" const char* __lsan_default_options() { return "suppressions=" HEMUSHOP_LSAN_SUPPRESSIONS; }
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
