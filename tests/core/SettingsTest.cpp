/*
 * Checks the Settings store: keys in sections read, written and deleted through GetSetting,
 * SaveSetting and DeleteSetting, and kept in an INI file whose path setFile sets; the file is read
 * once and its content held. It also checks SettingNumber's reading of stored text, the file's
 * permissions, and how a write that cannot reach the file is reported. Each test points setFile at
 * a file in its own temporary folder, and TearDown sets an empty path. Failure tests queue
 * DialogScript answers before the failing call and count the boxes shown: one for each spell of
 * failures, or one for each WriteGroup.
 */
#include "core/SettingNumber.h"
#include "platform/Settings.h"

#include "DialogScript.h"
#include "FileBytes.h"
#include "OrdinaryUser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {
class SettingsTest : public ScriptedTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Every test starts on a file in a fresh temporary folder.
        Settings::setFile(dir.filePath("hemushop.ini"));
    }
    void TearDown() override {
        // QTemporaryDir removes its folder when destroyed, so the path is cleared and no later
        // test goes on writing into a folder that is gone.
        Settings::setFile({});
        ScriptedTest::TearDown();
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(SettingsTest, GetSaveAndDeleteBySection) {
    EXPECT_EQ(Settings::file(), dir.filePath("hemushop.ini"));
    // Without a default, a missing key reads as an empty string.
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer"), "");
    EXPECT_EQ(Settings::GetSetting("config", "PageSize", "20"), "20");

    Settings::SaveSetting("config", "FtpServer", "shop.example");
    // Section names need not be "config". A number such as "1234" is a section of its own.
    Settings::SaveSetting("1234", "CSS", "样式.css");
    Settings::SaveSetting("config", "FtpFolder", "");
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer", "x"), "shop.example");
    EXPECT_EQ(Settings::GetSetting("1234", "CSS"), "样式.css");
    EXPECT_EQ(Settings::GetSetting("config", "CSS", "none"), "none"); // sections are apart
    EXPECT_EQ(Settings::GetSetting("config", "FtpFolder", "x"), "");   // stored empty is not missing

    // Deleting removes only that key in that section; the same key name in another section stays.
    Settings::DeleteSetting("config", "FtpServer");
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer", "gone"), "gone");
    EXPECT_EQ(Settings::GetSetting("1234", "CSS"), "样式.css");
}

TEST_F(SettingsTest, HandEditedFileIsReadAsText) {
    QFile f(dir.filePath("hemushop.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A comma must not split the value into a list, and the UTF-8 bytes must come back as the text
    // compared below.
    f.write("[config]\nPageSize=12abc\nHttpProxyIP=a,b\nFtpUser=\xe7\x94\xa8\xe6\x88\xb7\n");
    f.close();
    EXPECT_EQ(Settings::GetSetting("config", "PageSize"), "12abc");
    EXPECT_EQ(Settings::GetSetting("config", "HttpProxyIP"), "a,b");
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "用户");
    // SettingNumber takes the leading number from "12abc".
    EXPECT_EQ(SettingNumber("config", "PageSize", 20), 12);
}

TEST_F(SettingsTest, NumericSettingOfEveryKindOfText) {
    struct Case {
        const char* stored; // nullptr: missing
        int expected;
    };
    // A missing key gives the default 20, and text without a leading number gives 0. Blanks and a
    // plus sign are accepted. Halves round to the even number, so 1.5 and 2.5 both give 2. "1e2"
    // gives 100, and a value too large for int is clamped to 2147483647.
    const Case cases[] = {
        {nullptr, 20}, {"abc", 0}, {"12abc", 12}, {"", 0},     {"  7 ", 7},    {"+5", 5},
        {"-3", -3},    {"1.5", 2}, {"2.5", 2},    {"1e2", 100}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        // Deleting first makes the missing case truly missing, not left over from an earlier case.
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
    // The folders on the path do not exist yet; the save must create them and give the file
    // owner-only permissions.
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
    // Mode 0644: readable by group and others.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QDateTime written = QFileInfo(path).lastModified();
    Settings::setFile(path);
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "shop");
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
    // An unchanged modification time shows that closing the permissions did not rewrite the file.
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
    // The value comes from memory, because the file was deleted after the save.
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer"), "shop.example");
    // A save writes the file anew.
    Settings::SaveSetting("config", "FtpFolder", "/shop");
    // QSettings reads the file independently of the program, proving that the save wrote it to
    // disk.
    QSettings onDisk(dir.filePath("hemushop.ini"), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value("config/FtpFolder").toString(), "/shop");
    // Told to, the program reads the file afresh.
    Settings::setFile(dir.filePath("hemushop.ini"));
    EXPECT_EQ(Settings::GetSetting("config", "FtpFolder"), "/shop");
}

namespace {
// A settings file that cannot be written, as a real computer leaves one: prepares it in `dir`
// and answers the file's path; what it returns lives while the program should find it so.
struct Unwritable {
    const char* what;
    // state is a shared_ptr<void> so that a case can keep an object of any type alive, here an
    // OrdinaryUser, until the test resets it.
    std::function<QString(const QTemporaryDir& dir, std::shared_ptr<void>& state)> prepare;
};

// The content that prepared files start with; FtpUser reads back as "shop".
const QByteArray Earlier = "[config]\nFtpUser=shop\n";

const Unwritable unwritableCases[] = {
    {"the settings folder is a file",
     [](const QTemporaryDir& dir, std::shared_ptr<void>&) {
         // A plain file sits where the folder should be, so the settings file can never be created
         // there, and it starts with no content.
         writeAll(dir.filePath("hemushop"), "not a folder");
         return dir.filePath("hemushop/hemushop.ini");
     }},
    {"a file the user made read-only",
     [](const QTemporaryDir& dir, std::shared_ptr<void>& state) {
         const QString path = dir.filePath("hemushop.ini");
         writeAll(path, Earlier);
         // The folder is open to all, so only the file's mode 0444 stops the write.
         OrdinaryUser::setMode(dir.path(), 0777);
         OrdinaryUser::setMode(path, 0444);
         state = std::make_shared<OrdinaryUser>();
         return path;
     }},
    {"a file of another owner",
     [](const QTemporaryDir& dir, std::shared_ptr<void>& state) {
         const QString path = dir.filePath("hemushop.ini");
         writeAll(path, Earlier);
         OrdinaryUser::setMode(dir.path(), 0777);
         OrdinaryUser::setMode(path, 0644); // the owner's (root's), readable by everyone
         state = std::make_shared<OrdinaryUser>();
         return path;
     }},
    {"a read-only folder without the file",
     [](const QTemporaryDir& dir, std::shared_ptr<void>& state) {
         // A folder with no write permission and no file in it: the file can be neither created
         // nor replaced.
         OrdinaryUser::setMode(dir.path(), 0555);
         state = std::make_shared<OrdinaryUser>();
         return dir.filePath("hemushop.ini");
     }},
};
} // namespace

TEST_F(SettingsTest, WriteThatDoesNotReachTheFileIsToldOnceAndTheFileKeepsItsContent) {
    for (const Unwritable& c : unwritableCases) {
        SCOPED_TRACE(c.what);
        DialogScript::reset();
        QTemporaryDir own;
        std::shared_ptr<void> state;
        const QString path = c.prepare(own, state);
        const QByteArray before = readAll(path);
        const QFile::Permissions modeBefore = QFile::permissions(path);
        Settings::setFile(path);
        // A case with no earlier content reads FtpUser as empty; the others read the prepared
        // "shop".
        EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), before.isEmpty() ? "" : "shop");

        DialogScript::expect(Dialogs::Ok);
        // The first failure shows one box. The save and the delete that follow belong to the same
        // spell of failures and show none.
        EXPECT_FALSE(Settings::SaveSetting("config", "PageSize", "30"));
        // The rest of the same spell of failures is not told again.
        EXPECT_FALSE(Settings::SaveSetting("config", "Static", "1"));
        EXPECT_FALSE(Settings::DeleteSetting("config", "FtpUser"));
        // Ends whatever the case kept alive before the checks.
        state.reset();
        const auto boxes = DialogScript::shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, Settings::NotSavedText(path));
        EXPECT_TRUE(boxes[0].text.startsWith("设置未能保存到："));
        EXPECT_TRUE(boxes[0].text.contains(path));
        EXPECT_EQ(boxes[0].buttons(), Dialogs::OkOnly);
        // The running program goes on with the new values; the file is as it was, mode included.
        EXPECT_EQ(Settings::GetSetting("config", "PageSize"), "30");
        EXPECT_EQ(readAll(path), before);
        // The mode is compared whole: the failed write changed neither permissions nor bytes.
        EXPECT_EQ(QFile::permissions(path), modeBefore);
        // Gives the owner full access to the folder again, so QTemporaryDir can remove it and its
        // contents, including after the 0555 case.
        OrdinaryUser::setMode(own.path(), 0700);
    }
}

TEST_F(SettingsTest, ReadOnlyFileIsNeitherMadeWritableNorWrittenOver) {
    // Even where the program could write it (its owner may change its mode), a file its owner
    // made read-only keeps its mode and its content.
    const QString path = dir.filePath("hemushop.ini");
    writeAll(path, Earlier);
    OrdinaryUser::setMode(path, 0444);
    Settings::setFile(path);
    EXPECT_EQ(Settings::GetSetting("config", "FtpUser"), "shop");
    // The User bits describe the account running the test, so they are masked out and only the
    // owner, group and other bits are compared.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        OrdinaryUser::setMode(dir.path(), 0777);
        const OrdinaryUser user;
        DialogScript::expect(Dialogs::Ok);
        // The save fails while the OrdinaryUser object exists, and one box is shown.
        EXPECT_FALSE(Settings::SaveSetting("config", "FtpUser", "other"));
    }
    EXPECT_EQ(DialogScript::shownTexts(), QStringList{Settings::NotSavedText(path)});
    EXPECT_EQ(readAll(path), Earlier);
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(SettingsTest, WritesHeldBackGoIntoTheFileOnceItCanBeWrittenAgain) {
    const QString blocker = dir.filePath("hemushop");
    writeAll(blocker, "not a folder");
    const QString path = blocker + "/hemushop.ini";
    Settings::setFile(path);
    DialogScript::expect(Dialogs::Ok);
    // Both saves fail, but only the first is reported; the values stay in memory.
    EXPECT_FALSE(Settings::SaveSetting("config", "FtpServer", "shop.example"));
    EXPECT_FALSE(Settings::SaveSetting("config", "FtpFolder", "/shop"));
    EXPECT_EQ(DialogScript::shown().size(), 1);

    // The folder is made good: the next write takes what was held back along.
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    // The next successful save writes every value held back, along with its own.
    EXPECT_TRUE(Settings::SaveSetting("config", "PageSize", "30"));
    const QByteArray written = readAll(path);
    for (const char* line : {"FtpServer=shop.example", "FtpFolder=/shop", "PageSize=30"})
        EXPECT_TRUE(written.contains(line)) << line;
    // Rereading from disk shows that all three values reached the file.
    Settings::setFile(path);
    EXPECT_EQ(Settings::GetSetting("config", "FtpServer"), "shop.example");
    EXPECT_EQ(Settings::GetSetting("config", "FtpFolder"), "/shop");
    EXPECT_EQ(Settings::GetSetting("config", "PageSize"), "30");

    // A failure after a write that reached the file is news: it is told again.
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    writeAll(blocker, "not a folder");
    DialogScript::expect(Dialogs::Ok);
    EXPECT_FALSE(Settings::SaveSetting("config", "PageSize", "40"));
    EXPECT_EQ(DialogScript::shown().size(), 2);
}

TEST_F(SettingsTest, EachActionOfTheUserTellsItsFirstFailure) {
    const QString blocker = dir.filePath("hemushop");
    writeAll(blocker, "not a folder");
    const QString path = blocker + "/hemushop.ini";
    Settings::setFile(path);
    DialogScript::expect(Dialogs::Ok);
    // Outside any WriteGroup, the first failure is reported and the identical repeat is not.
    EXPECT_FALSE(Settings::SaveSetting("config", "dbAddress", "/opt/data.mdb")); // told
    EXPECT_FALSE(Settings::SaveSetting("config", "dbAddress", "/opt/data.mdb")); // not again
    EXPECT_EQ(DialogScript::shown().size(), 1);
    for (int action = 0; action < 2; ++action) {
        DialogScript::expect(Dialogs::Ok);
        // A WriteGroup makes its saves one action: the first failure inside it is reported even
        // during an ongoing spell, and the rest are not.
        const Settings::WriteGroup storing;
        EXPECT_FALSE(Settings::SaveSetting("config", "FtpUser", "shop"));
        {
            // The inner group does not start another action, so its failure shows no box.
            const Settings::WriteGroup inner; // nested: part of the same action
            EXPECT_FALSE(Settings::SaveSetting("config", "PageSize", "30"));
        }
        EXPECT_FALSE(Settings::SaveSetting("config", "Static", "1"));
    }
    // Three boxes: one from the first save outside the groups, and one for each of the two
    // actions.
    EXPECT_EQ(DialogScript::shownTexts(), QStringList(3, Settings::NotSavedText(path)));
}
