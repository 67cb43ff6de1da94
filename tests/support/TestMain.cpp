// The main of every test program: a QApplication on the offscreen platform set up as the program
// sets itself up (its menus, Qt's translations, the hourglass hook of the real windows), the
// scripted dialogs, and a clean program state for every test.
#include "DialogScript.h"
#include "ModalScript.h"

#include "Program.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Program::install();      // as the program starts: real hourglass on real widgets
    DialogScript::install(); // scripted boxes in place of real ones
    ModalScript::install();  // scripted modal windows
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    return RUN_ALL_TESTS();
}
