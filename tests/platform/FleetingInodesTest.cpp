#include "platform/files/AliasRecord.h"
#include "platform/files/FolderItem.h"
#include "platform/files/InodeNumbers.h"
#include "support/FileBytes.h"
#include "support/MountedImage.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <linux/magic.h>

namespace {
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The record resolved anew, as a launch reads it from the data file.
FolderItemRef resolved(const QByteArray &record, AliasRecord *alias = nullptr)
{
    AliasRecord own;
    AliasRecord &a = alias ? *alias : own;
    if (!a.SetRecord(record))
        return nullptr;
    return a.Resolve(0);
}

class FleetingVolume : public ::testing::TestWithParam<MountedImage::Type> {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    QTemporaryDir mDir;
};
}

TEST(FleetingInodes, TheTypesWhoseNumbersDoNotLastAreKnown)
{
    for (const long type : {long(MSDOS_SUPER_MAGIC), long(EXFAT_SUPER_MAGIC), long(FUSE_SUPER_MAGIC)})
        EXPECT_TRUE(InodeNumbers::FleetingType(type)) << std::hex << type;
    for (const long type : {long(EXT4_SUPER_MAGIC), long(BTRFS_SUPER_MAGIC), long(TMPFS_MAGIC), long(XFS_SUPER_MAGIC)})
        EXPECT_FALSE(InodeNumbers::FleetingType(type)) << std::hex << type;
}

// A FAT or exFAT volume gives its objects other inode numbers (and another
// device number) at each mount: after the volume is mounted again, each item
// is found again by its folder and its name, hidden or shown meanwhile. An
// item added through a link to its folder is found too: its record keeps
// the volume and the folder's path on it, which no link lies on.
TEST_P(FleetingVolume, ItemsAreFoundAgainAfterTheVolumeIsMountedAgain)
{
    MountedImage volume(GetParam(), mDir.path());
    if (!volume.Mounted())
        GTEST_SKIP() << "no such volume can be mounted here: " << volume.Why().toStdString();
    const QString root = volume.Root();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Box")));
    for (const char *name : {"notes.txt", "photo.jpg", "Box/inner.txt", "zzz.txt"})
        ASSERT_TRUE(write(root + '/' + QLatin1String(name), name));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Box"), mDir.path() + QStringLiteral("/link")));
    const auto record = [](const QString &path) {
        AliasRecord alias;
        EXPECT_EQ(alias.Create(FolderItem(path)), 0) << path.toStdString();
        return alias.GetRecord();
    };
    const QByteArray notes = record(root + QStringLiteral("/notes.txt"));
    const QByteArray photo = record(root + QStringLiteral("/photo.jpg"));
    const QByteArray box = record(root + QStringLiteral("/Box"));
    const QByteArray inner = record(root + QStringLiteral("/Box/inner.txt"));
    const QByteArray throughLink = record(mDir.path() + QStringLiteral("/link/inner.txt"));
    // Hidden after its record was made, as a hide leaves it.
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/photo.jpg"), root + QStringLiteral("/.photo.jpg")));
    const FolderItem::Identity before = FolderItem(root + QStringLiteral("/notes.txt")).FileIdentity();

    volume.Unmount();
    ASSERT_TRUE(volume.Mount()) << volume.Why().toStdString();
    // Looked at in another order than they were made: numbers given as
    // entries are first read come out otherwise.
    EXPECT_TRUE(FolderItem(root + QStringLiteral("/zzz.txt")).FileIdentity().Valid);
    EXPECT_TRUE(FolderItem(root + QStringLiteral("/Box/inner.txt")).FileIdentity().Valid);
    EXPECT_FALSE(FolderItem(root + QStringLiteral("/notes.txt")).FileIdentity().SameObject(before))
        << "the volume gave the same numbers again";

    const struct {
        const QByteArray &record;
        const char *found;   // nullptr: none
    } cases[] = {
        {notes, "/notes.txt"},     {photo, "/.photo.jpg"},          {box, "/Box"},
        {inner, "/Box/inner.txt"}, {throughLink, "/Box/inner.txt"},
    };
    for (const auto &c : cases) {
        AliasRecord alias;
        const FolderItemRef found = resolved(c.record, &alias);
        SCOPED_TRACE(AliasRecord::NativePathOf(c.record).toByteArray().toStdString());
        if (!c.found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->NativePath(), root + QLatin1String(c.found));
        EXPECT_FALSE(alias.TookAnotherObject());
        // The record learns the numbers of this mount, and finds the item
        // as it is from then on.
        EXPECT_TRUE(alias.NeedsUpdate());
        ASSERT_EQ(alias.Update(*found), 1);
        AliasRecord again;
        const FolderItemRef same = resolved(alias.GetRecord(), &again);
        ASSERT_TRUE(same);
        EXPECT_EQ(same->NativePath(), found->NativePath());
        EXPECT_FALSE(again.NeedsUpdate());
    }
    EXPECT_EQ(ContentsOrMissing(root + QStringLiteral("/.photo.jpg")), "photo.jpg");
}

INSTANTIATE_TEST_SUITE_P(Volumes, FleetingVolume, ::testing::Values(MountedImage::Type::Fat, MountedImage::Type::Exfat),
                         [](const auto &info) {
                             return std::string(info.param == MountedImage::Type::Fat ? "Fat" : "Exfat");
                         });

namespace {
// A file system that keeps birth times stands in for a FAT volume that
// keeps them (the kernel's vfat and exfat do): every file system counts as
// one whose inode numbers do not last.
class FleetingWithBirthTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        InodeNumbers::SetAllFleetingForTesting(true);
        ASSERT_TRUE(write(path("probe"), "x"));
        if (!FolderItem(path("probe")).FileIdentity().HasBirth)
            GTEST_SKIP() << "the temporary folder's file system keeps no birth time";
    }
    void TearDown() override { InodeNumbers::SetAllFleetingForTesting(false); }
    QString path(const char *name) const { return mDir.path() + QLatin1Char('/') + QLatin1String(name); }
    QTemporaryDir mDir;
};
}

// Where birth times are kept, an object under either name is the item only
// with the record's birth time; another object under the item's own name is
// taken in its place (TookAnotherObject) only where the item is under
// neither name, and never under the other name.
TEST_F(FleetingWithBirthTimes, TheBirthTimeTellsTheItemUnderEitherName)
{
    const struct {
        const char *what;
        const char *own;       // what the item's own name holds at the end
        const char *toggled;   // what the dotted name holds
        const char *found;     // nullptr: nothing
        bool another;
    } cases[] = {
        {"the item, hidden", nullptr, "item", ".a.txt", false},
        {"the item, and a new file of its name", "new", "item", ".a.txt", false},
        {"only a new file of its name", "new", nullptr, "a.txt", true},
        {"only a new file of its hidden name", nullptr, "new", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(mDir.path()).remove(QStringLiteral("a.txt"));
        QDir(mDir.path()).remove(QStringLiteral(".a.txt"));
        ASSERT_TRUE(write(path("a.txt"), "item"));
        AliasRecord alias;
        ASSERT_EQ(alias.Create(FolderItem(path("a.txt"))), 0);
        const QByteArray record = alias.GetRecord();
        const bool hidden = c.toggled && QByteArray(c.toggled) == "item";
        ASSERT_TRUE(hidden ? QFile::rename(path("a.txt"), path(".a.txt")) : QFile::remove(path("a.txt")));
        // Made at least a tick later: another birth time.
        QThread::msleep(20);
        if (c.own) {
            ASSERT_TRUE(write(path("a.txt"), c.own));
        }
        if (c.toggled && !hidden) {
            ASSERT_TRUE(write(path(".a.txt"), c.toggled));
        }

        AliasRecord again;
        const FolderItemRef found = resolved(record, &again);
        if (!c.found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->NativePath(), path(c.found));
        EXPECT_EQ(again.TookAnotherObject(), c.another);
    }
}
