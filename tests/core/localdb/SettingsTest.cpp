/*
 * Checks Settings against the file kept inside a ProgramFolder. While such a folder is alive,
 * Settings reads and writes that folder's file. A missing key yields the default passed in, and a
 * saved value is on disk at once and reads back within its own section. When the folder goes out
 * of scope, Settings points back at the file it used before.
 */
#include "platform/Settings.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

TEST(SettingsTest, ReadsDefaultSavesAndDeletesInSections) {
    ProgramFolder folder;
    EXPECT_EQ(Settings::file(), folder.settingsFile());
    // Nothing has been saved yet in the fresh folder, so the third argument comes back.
    EXPECT_EQ(Settings::GetSetting("config", "dbAddress", "none"), "none");

    Settings::SaveSetting("config", "dbAddress", "/opt/程序/data.mdb");
    Settings::SaveSetting("check", "dbAddress", "other section");
    EXPECT_TRUE(QFile::exists(folder.settingsFile())); // on disk at once
    EXPECT_EQ(Settings::GetSetting("config", "dbAddress", "none"), "/opt/程序/data.mdb");
    EXPECT_EQ(Settings::GetSetting("check", "dbAddress"), "other section");

    Settings::DeleteSetting("config", "dbAddress");
    Settings::DeleteSetting("config", "neverSaved"); // no error
    EXPECT_EQ(Settings::GetSetting("config", "dbAddress", "none"), "none");
    // Deleting the key in "config" leaves the same key in "check" untouched.
    EXPECT_EQ(Settings::GetSetting("check", "dbAddress"), "other section");
}

TEST(SettingsTest, EndOfTheTestFolderGoesBackToTheSettingsFileBeforeIt) {
    const QString before = Settings::file();
    QString testFile;
    {
        ProgramFolder folder;
        // The folder's file is only read while the folder is alive; the closing brace ends it
        // before the checks below.
        testFile = Settings::file();
    }
    EXPECT_NE(testFile, before);
    EXPECT_EQ(Settings::file(), before);
    // The user's own file is named after the application.
    Settings::setFile({});
    EXPECT_TRUE(Settings::file().endsWith("/" + QCoreApplication::applicationName() + ".ini"))
        << Settings::file().toStdString();
}
