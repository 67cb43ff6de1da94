/*
 * Checks that DemoAccountFile reads the demonstration FTP user and password from demo-ftp.conf in
 * the program's folder into App's globals. It also checks that SiteAddress::IsDemoSite matches the
 * demonstration host exactly.
 */
#include "FileBytes.h"
#include "core/AppState.h"
#include "core/DemoAccountFile.h"
#include "core/SiteAddress.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
} // namespace

// The demonstration FTP account comes from the file the build puts next to the program.
TEST(DemoAccountFileTest, TheAccountIsReadFromTheFileNextToTheProgram) {
    ProgramFolder folder;
    EXPECT_EQ(DemoAccountFile::Path(), QDir(folder.path()).filePath("demo-ftp.conf"));
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
        bool read;
        QString user, password;
    };
    // A value keeps everything after the first equals sign, later equals signs and trailing blanks
    // included. Lines starting with #, other keys and CR LF endings are passed over.
    const Case cases[] = {
        {"no file", {}, false, "", ""},
        {"both lines", "user=demo\npassword=p=ss word \n", true, "demo", "p=ss word "},
        {"line ends of both kinds, other keys", "# note\r\nuser=演示\r\nhost=x\r\npassword=\r\n", true, "演示", ""},
        {"empty values as an unset build writes them", "user=\npassword=\n", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(DemoAccountFile::Path());
        if (!c.content.isEmpty()) writeAll(DemoAccountFile::Path(), c.content);
        // Both globals get a marker first, so each case shows that Read overwrites them; it clears
        // them even when no file is found.
        App::DemoFtpUser = "left over";
        App::DemoFtpPassword = "left over";
        EXPECT_EQ(DemoAccountFile::Read(), c.read);
        EXPECT_EQ(App::DemoFtpUser, c.user);
        EXPECT_EQ(App::DemoFtpPassword, c.password);
    }
    // Restores the globals so later tests do not see the last case's values.
    App::resetState();
}

TEST(DemoAccountFileTest, OnlyTheDemonstrationHostItselfIsTheDemonstrationSite) {
    // Only the http form with exactly this host counts; a longer host name or the https scheme
    // does not.
    EXPECT_TRUE(SiteAddress::IsDemoSite("http://demo.example", "demo.example"));
    EXPECT_FALSE(SiteAddress::IsDemoSite("http://demo.example.org", "demo.example"));
    EXPECT_FALSE(SiteAddress::IsDemoSite("https://demo.example", "demo.example"));
}
