/*
 * Checks how a password is kept and compared: a blank text first gets a backslash in front, and
 * the result is hashed with a salt into an Argon2id text. What is kept may also be the plain text
 * of an older file, and IsDigest tells the two apart. Matches takes either form, while ForStorage
 * turns plain text into a digest and passes a digest through.
 */
#include "storage/PasswordDigest.h"

#include <gtest/gtest.h>

TEST(PasswordDigest, TheBlankRulePrefixesOnlyTextsOfWhiteSpace)
{
    // A text that already starts with a backslash is not blank, so applying the rule twice gives
    // the same as applying it once.
    const struct {
        QString text, kept;
    } cases[] = {
        {"", "\\"}, {"   ", "\\   "}, {"\t\n", "\\\t\n"}, {" a ", " a "}, {"\\   ", "\\   "},   // not blank: unchanged
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordDigest::ApplyBlankRule(c.text), c.kept) << c.text.toStdString();
}

TEST(PasswordDigest, ADigestKeepsNoTextAndComparesExactly)
{
    const QString digest = PasswordDigest::Digest(QStringLiteral("Tr0ub4dor &3"));
    EXPECT_TRUE(digest.startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(PasswordDigest::IsDigest(digest));
    EXPECT_FALSE(digest.contains(QLatin1String("Tr0ub4dor")));
    EXPECT_NE(PasswordDigest::Digest(QStringLiteral("Tr0ub4dor &3")), digest);   // salted

    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("Tr0ub4dor &3"), digest));
    for (const char *wrong : {"tr0ub4dor &3", "Tr0ub4dor &3 ", "Tr0ub4dor", ""})
        EXPECT_FALSE(PasswordDigest::Matches(QString::fromLatin1(wrong), digest)) << wrong;
    // Hashing again would keep the digest of a digest, which the password no longer opens.
    EXPECT_EQ(PasswordDigest::ForStorage(digest), digest);
}

TEST(PasswordDigest, BlankPasswordsFollowTheRuleOnBothSides)
{
    // Set as three spaces: kept as a backslash and three spaces, opened by either.
    const QString spaces = PasswordDigest::Digest(QStringLiteral("   "));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("   "), spaces));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("\\   "), spaces));
    EXPECT_FALSE(PasswordDigest::Matches(QStringLiteral("  "), spaces));
    // An empty entry opens nothing, not even a password set as one backslash.
    const QString backslash = PasswordDigest::Digest(QStringLiteral("\\"));
    // The rule turns an empty text into one backslash, the very text kept here, so the empty entry
    // has to be refused apart from the rule.
    EXPECT_FALSE(PasswordDigest::Matches(QString(), backslash));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("\\"), backslash));
}

TEST(PasswordDigest, AnOlderFilesTextStillComparesAndIsDigestedForStorage)
{
    const QString older = QStringLiteral("\\  ");   // set as two spaces by an older version
    EXPECT_FALSE(PasswordDigest::IsDigest(older));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("  "), older));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("\\  "), older));
    EXPECT_FALSE(PasswordDigest::Matches(QStringLiteral(" "), older));

    const QString stored = PasswordDigest::ForStorage(older);
    EXPECT_TRUE(PasswordDigest::IsDigest(stored));
    EXPECT_TRUE(PasswordDigest::Matches(QStringLiteral("  "), stored));
    EXPECT_FALSE(PasswordDigest::Matches(QStringLiteral(" "), stored));
}

TEST(PasswordDigest, NoPasswordAndDamagedDigestsMatchNothing)
{
    EXPECT_EQ(PasswordDigest::ForStorage(QString()), QString());
    EXPECT_FALSE(PasswordDigest::Matches(QString(), QString()));
    EXPECT_FALSE(PasswordDigest::Matches(QStringLiteral("x"), QString()));
    // The entry equals the first damaged text, so a comparison as older plain text would succeed.
    // The prefix alone rules that comparison out.
    for (const QString &damaged : {QStringLiteral("$argon2id$"), QStringLiteral("$argon2id$v=19$m=1,t=1,p=1$x$y"),
                                   QStringLiteral("$argon2id$") + QString(500, QLatin1Char('a'))})
        EXPECT_FALSE(PasswordDigest::Matches(QStringLiteral("$argon2id$"), damaged));
}
