#include "core/SettingNumber.h"
#include "platform/Settings.h"

#include "DialogScript.h"

#include <QFile>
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
