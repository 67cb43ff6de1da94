#include "core/PasswordHash.h"

#include <gtest/gtest.h>

namespace {
// New hashes at libsodium's minimum cost keep the tests quick under the sanitizers; one test
// makes a hash at the program's own cost.
class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override { PasswordHash::setCost(PasswordHash::Cost::Minimum); }
    void TearDown() override { PasswordHash::setCost(PasswordHash::Cost::Interactive); }
};
} // namespace

TEST_F(PasswordHashTest, HashVerifiesOnlyItsOwnPassword) {
    struct Case {
        const char* name;
        QString password;
    };
    const Case cases[] = {
        {"letters and digits", "secret42"},
        {"Chinese", QStringLiteral("禾木密码")},
        {"blanks around", "  pass word  "},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = PasswordHash::Hash(c.password);
        EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
        EXPECT_FALSE(stored.contains(c.password) && !c.password.isEmpty());
        EXPECT_TRUE(PasswordHash::IsHash(stored));
        EXPECT_TRUE(PasswordHash::Verify(stored, c.password));
        EXPECT_FALSE(PasswordHash::Verify(stored, c.password + "x"));
    }
    // Blanks count: a trimmed password is another password.
    EXPECT_FALSE(PasswordHash::Verify(PasswordHash::Hash("  pass word  "), "pass word"));
}

TEST_F(PasswordHashTest, EveryHashHasItsOwnSalt) {
    const QString first = PasswordHash::Hash("same");
    const QString second = PasswordHash::Hash("same");
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHash::Verify(first, "same"));
    EXPECT_TRUE(PasswordHash::Verify(second, "same"));
}

TEST_F(PasswordHashTest, ClearTextIsNoHashAndNeverVerifies) {
    for (const QString& text : {QString("secret"), QString(""), QString("$argon2x$abc"), QString("argon2id$")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(PasswordHash::IsHash(text));
        EXPECT_FALSE(PasswordHash::Verify(text, text));
    }
    // A damaged hash is recognised by its form but verifies nothing.
    QString damaged = PasswordHash::Hash("secret");
    damaged.chop(4);
    EXPECT_TRUE(PasswordHash::IsHash(damaged));
    EXPECT_FALSE(PasswordHash::Verify(damaged, "secret"));
}

TEST_F(PasswordHashTest, ProgramCostIsLibsodiumsInteractiveLimitAndVerifiesAtAnyCost) {
    PasswordHash::setCost(PasswordHash::Cost::Interactive);
    const QString strong = PasswordHash::Hash("secret");
    // Interactive limits: 64 MiB (65536 KiB) and two passes.
    EXPECT_TRUE(strong.contains("$m=65536,t=2,")) << strong.toStdString();
    EXPECT_TRUE(PasswordHash::Verify(strong, "secret"));

    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    const QString quick = PasswordHash::Hash("secret");
    EXPECT_FALSE(quick.contains("$m=65536,t=2,")) << quick.toStdString();
    // The stored text names its cost: either verifies whatever the current cost.
    EXPECT_TRUE(PasswordHash::Verify(quick, "secret"));
    PasswordHash::setCost(PasswordHash::Cost::Interactive);
    EXPECT_TRUE(PasswordHash::Verify(quick, "secret"));
    EXPECT_FALSE(PasswordHash::Verify(quick, "Secret"));
}
