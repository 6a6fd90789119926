// The fixture's clean-up makes the folders a test closed usable again, so
// that they can be removed, and changes nothing it did not make: a link in
// the test's folder to a folder elsewhere is never followed.

#include "FolderTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {
// A fixture run by hand, to look at what its clean-up left.
class CleanedFixture : public FolderFixture {
public:
    void TestBody() override {}
    using FolderFixture::MakeFolder;
    using FolderFixture::Path;
    using FolderFixture::SetUp;
    using FolderFixture::TearDown;
};

mode_t modeOf(const QString &path)
{
    struct stat look {};
    if (::lstat(QFile::encodeName(path).constData(), &look) != 0)
        return mode_t(-1);
    return look.st_mode & 07777;
}

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}
}

TEST(FolderFixtureCleanUpTest, OpensItsOwnClosedFoldersAndLeavesFoldersBehindLinksAsTheyWere)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString kept = outside.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkdir(kept));
    setMode(kept, 0750);

    CleanedFixture fixture;
    fixture.SetUp();
    fixture.MakeFolder(QStringLiteral("shut/inner"));
    ASSERT_TRUE(QFile::link(kept, fixture.Path(QStringLiteral("to-kept"))));
    ASSERT_TRUE(QFile::link(kept, fixture.Path(QStringLiteral("shut/inner/to-kept"))));
    setMode(fixture.Path(QStringLiteral("shut/inner")), 0);
    setMode(fixture.Path(QStringLiteral("shut")), 0500);
    fixture.TearDown();

    EXPECT_EQ(modeOf(kept), mode_t(0750));
    EXPECT_EQ(modeOf(fixture.Path(QStringLiteral("shut"))), mode_t(0700));
    EXPECT_EQ(modeOf(fixture.Path(QStringLiteral("shut/inner"))), mode_t(0700));
}
