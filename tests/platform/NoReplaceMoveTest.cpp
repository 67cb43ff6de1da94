#include "platform/NoReplaceMove.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace {
void write(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}
} // namespace

// The rename and the copy that stands in for it where the file system cannot rename without
// replacing behave alike.
TEST(NoReplaceMoveTest, MovesOnlyWhereNoFileIsAndNeverReplacesOne) {
    struct Way {
        const char* name;
        std::function<NoReplaceMove::Result(const QString&, const QString&)> move;
    };
    const Way ways[] = {{"rename", NoReplaceMove::move}, {"copy", NoReplaceMove::moveByCopy}};
    const QByteArray built(200000, 'n'); // more than one buffer of the copy
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir;
        const QString from = dir.filePath("data.mdb.new"), to = dir.filePath("data.mdb");

        write(from, built, 0640);
        EXPECT_EQ(way.move(from, to), NoReplaceMove::Result::Moved);
        EXPECT_EQ(read(to), built);
        EXPECT_EQ(modeOf(to), mode_t(0640));
        EXPECT_FALSE(QFile::exists(from));

        // The user's file is there: it stays as it is, and so does the new one.
        write(to, "the user's rows", 0600);
        write(from, built, 0644);
        EXPECT_EQ(way.move(from, to), NoReplaceMove::Result::TargetExists);
        EXPECT_EQ(read(to), "the user's rows");
        EXPECT_EQ(modeOf(to), mode_t(0600));
        EXPECT_EQ(read(from), built);

        // Nothing to move: a failure that leaves no file behind.
        EXPECT_EQ(way.move(dir.filePath("none"), dir.filePath("other")), NoReplaceMove::Result::Failed);
        EXPECT_FALSE(QFile::exists(dir.filePath("other")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"data.mdb", "data.mdb.new"}));
    }
}
