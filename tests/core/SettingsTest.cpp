#include "core/SettingNumber.h"
#include "platform/Settings.h"

#include "DialogScript.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {
class SettingsTest : public ScriptedTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings::setFile(dir.filePath("hemushop.ini"));
    }
    void TearDown() override {
        Settings::setFile({});
        ScriptedTest::TearDown();
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(SettingsTest, GetSaveAndDeleteBySection) {
    EXPECT_EQ(Settings::file(), dir.filePath("hemushop.ini"));
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer"), "");
    EXPECT_EQ(Settings::GetSetting("config", "PageSize", "20"), "20");

    Settings::SaveSetting("config", "FtpServer", "shop.example");
    Settings::SaveSetting("1234", "CSS", "样式.css");
    Settings::SaveSetting("config", "FtpFolder", "");
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer", "x"), "shop.example");
    EXPECT_EQ(Settings::GetSetting("1234", "CSS"), "样式.css");
    EXPECT_EQ(Settings::GetSetting("config", "CSS", "none"), "none"); // sections are apart
    EXPECT_EQ(Settings::GetSetting("config", "FtpFolder", "x"), "");   // stored empty is not missing

    Settings::DeleteSetting("config", "FtpServer");
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer", "gone"), "gone");
    EXPECT_EQ(Settings::GetSetting("1234", "CSS"), "样式.css");
}

TEST_F(SettingsTest, HandEditedFileIsReadAsText) {
    QFile f(dir.filePath("hemushop.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[config]\nPageSize=12abc\nHttpProxyIP=a,b\nFtpUser=\xe7\x94\xa8\xe6\x88\xb7\n");
    f.close();
    EXPECT_EQ(Settings::GetSetting("config", "PageSize"), "12abc");
    EXPECT_EQ(Settings::GetSetting("config", "HttpProxyIP"), "a,b");
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "用户");
    EXPECT_EQ(SettingNumber("config", "PageSize", 20), 12);
}

TEST_F(SettingsTest, NumericSettingOfEveryKindOfText) {
    struct Case {
        const char* stored; // nullptr: missing
        int expected;
    };
    const Case cases[] = {
        {nullptr, 20}, {"abc", 0}, {"12abc", 12}, {"", 0},     {"  7 ", 7},    {"+5", 5},
        {"-3", -3},    {"1.5", 2}, {"2.5", 2},    {"1e2", 100}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        Settings::DeleteSetting("config", "PageSize");
        if (c.stored) Settings::SaveSetting("config", "PageSize", c.stored);
        EXPECT_EQ(SettingNumber("config", "PageSize", 20), c.expected);
    }
}

TEST_F(SettingsTest, FileIsReadableByItsUserOnly) {
    const QString path = dir.filePath("hemushop.ini");
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // A new file, in a folder not yet made.
    const QString nested = dir.filePath("config/hemushop/hemushop.ini");
    Settings::setFile(nested);
    Settings::SaveSetting("config", "HttpProxyIP", "user:secret@proxy.lan");
    ASSERT_TRUE(QFile::exists(nested));
    EXPECT_EQ(QFile::permissions(nested) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(nested) & QFile::ReadOwner);
    EXPECT_TRUE(QFile::permissions(nested) & QFile::WriteOwner);

    // A file that an earlier version left readable by everyone (0644) is closed when the
    // program first reads it, before anything is written.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[config]\nFtpUser=shop\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QDateTime written = QFileInfo(path).lastModified();
    Settings::setFile(path);
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "shop");
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(path).lastModified(), written); // only read
    // And they stay closed through the writes.
    Settings::DeleteSetting("config", "HttpProxyIP");
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    Settings::SaveSetting("config", "PageSize", "30");
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "shop");
}

TEST_F(SettingsTest, FileIsReadOnceAndKept) {
    Settings::SaveSetting("config", "FtpServer", "shop.example");
    // Gone from the disk behind the program's back: the program keeps what it read.
    ASSERT_TRUE(QFile::remove(dir.filePath("hemushop.ini")));
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer"), "shop.example");
    // A save writes the file anew.
    Settings::SaveSetting("config", "FtpFolder", "/shop");
    QSettings onDisk(dir.filePath("hemushop.ini"), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value("config/FtpFolder").toString(), "/shop");
    // Told to, the program reads the file afresh.
    Settings::setFile(dir.filePath("hemushop.ini"));
    EXPECT_EQ(Settings::GetSetting("config", "FtpFolder"), "/shop");
}
