#include "platform/files/AliasRecord.h"
#include "platform/files/FolderItem.h"
#include "platform/files/InodeGeneration.h"
#include "support/MountedImage.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A file system that keeps no birth time, as the temporary folder's stands
// in for one: where that one keeps generations (ext4 does), they are read.
class Generations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        FolderItem::SetBirthTimeHiddenForTesting(true);
        const FolderItemRef probe = make(QStringLiteral("probe"));
        if (!InodeGeneration::AddedAt(QFile::encodeName(probe->NativePath()), false, probe->FileIdentity())
                 .HasGeneration)
            GTEST_SKIP() << "the temporary folder's file system keeps no inode generation";
    }
    void TearDown() override { FolderItem::SetBirthTimeHiddenForTesting(false); }

    QString path(const QString &relative) const { return mDir.path() + QLatin1Char('/') + relative; }
    FolderItemRef make(const QString &relative, const QByteArray &content = "x")
    {
        QFile f(path(relative));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return FolderItem::FromPath(path(relative));
    }
    // A record of the item that takes it for another object of its inode
    // number: one whose generation is not the item's.
    static AliasRecord strangersRecord(const FolderItem &item)
    {
        FolderItem::Identity id =
            InodeGeneration::AddedAt(QFile::encodeName(item.NativePath()), false, item.FileIdentity());
        id.Generation += 1;
        AliasRecord alias;
        EXPECT_EQ(alias.Create(item, id), 0);
        return alias;
    }

    QTemporaryDir mDir;
};
}

// The generation is read only of the object the identity tells, held
// without following a link: a name taken meanwhile by another object, a
// link, or an identity that knows a birth time get none.
TEST_F(Generations, AreReadOnlyOfTheObjectTheIdentityTells)
{
    const FolderItemRef file = make(QStringLiteral("file"));
    const FolderItemRef other = make(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("file")), path(QStringLiteral("link"))));
    const FolderItem::Identity fileId = file->FileIdentity();
    const QByteArray folderPath = QFile::encodeName(path(QStringLiteral("folder")));
    const FolderItem::Identity folderId = FolderItem(path(QStringLiteral("folder"))).FileIdentity();

    const FolderItem::Identity read = InodeGeneration::AddedAt(QFile::encodeName(file->NativePath()), false, fileId);
    ASSERT_TRUE(read.HasGeneration);
    const int dirFd = ::open(QFile::encodeName(mDir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    const FolderItem::Identity in = InodeGeneration::AddedIn(dirFd, "file", fileId);
    EXPECT_TRUE(in.HasGeneration);
    EXPECT_EQ(in.Generation, read.Generation);
    const int folderFd = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    EXPECT_TRUE(InodeGeneration::AddedTo(folderFd, folderId).HasGeneration);
    ::close(folderFd);

    EXPECT_FALSE(InodeGeneration::AddedIn(dirFd, "other", fileId).HasGeneration) << "another object";
    EXPECT_FALSE(InodeGeneration::AddedIn(dirFd, "link", fileId).HasGeneration) << "through a link";
    EXPECT_TRUE(InodeGeneration::AddedAt(QFile::encodeName(path(QStringLiteral("link"))), true, fileId).HasGeneration)
        << "a link followed where asked";
    FolderItem::Identity withBirth = fileId;
    withBirth.HasBirth = true;
    EXPECT_FALSE(InodeGeneration::AddedIn(dirFd, "file", withBirth).HasGeneration);
    ::close(dirFd);
    EXPECT_TRUE(other->FileIdentity().Valid);
}

// A record that knows its object's generation takes no other object of the
// same inode number, at its own name (another object, taken only as such)
// or under another name; the one of its generation it follows under any
// name, whatever its contents became.
TEST_F(Generations, TellARecordsObjectFromAnotherOfItsInodeNumber)
{
    const FolderItemRef item = make(QStringLiteral("diary.txt"), "mine");
    AliasRecord own;
    ASSERT_EQ(own.Create(*item), 0);
    ASSERT_TRUE(AliasRecord::IdentityOf(own.GetRecord()).HasGeneration);
    ASSERT_TRUE(AliasRecord::FolderOf(own.GetRecord()).HasGeneration);
    AliasRecord stranger = strangersRecord(*item);

    FolderItemRef found = stranger.Resolve(0);
    ASSERT_TRUE(found);
    EXPECT_TRUE(stranger.TookAnotherObject());
    ASSERT_TRUE(own.Resolve(0));
    EXPECT_EQ(own.Resolve(0)->NativePath(), item->NativePath());
    EXPECT_FALSE(own.TookAnotherObject());
    EXPECT_FALSE(own.NeedsUpdate());

    for (const QString &name : {QStringLiteral(".diary.txt"), QStringLiteral("renamed.txt")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::rename(item->NativePath(), path(name)));
        make(name, "other contents, as a stranger's");
        AliasRecord strangerAgain;
        ASSERT_TRUE(strangerAgain.SetRecord(stranger.GetRecord()));
        EXPECT_EQ(strangerAgain.Resolve(0), nullptr);
        AliasRecord ownAgain;
        ASSERT_TRUE(ownAgain.SetRecord(own.GetRecord()));
        ASSERT_TRUE(ownAgain.Resolve(0));
        EXPECT_EQ(ownAgain.Resolve(0)->NativePath(), path(name));
        ASSERT_TRUE(QFile::rename(path(name), item->NativePath()));
    }
}

// What the record knows of the generations goes apart in a data file, as the
// rest does: joined again, the record is whole; without them (an older
// version's file), or with those of another record, it is the record without
// them; a record that knows none has none to keep apart and keeps its layout.
TEST_F(Generations, GoApartAndTogetherWithTheRecord)
{
    AliasRecord alias;
    ASSERT_EQ(alias.Create(*make(QStringLiteral("a.txt"))), 0);
    const QByteArray whole = alias.GetRecord();
    AliasRecord other;
    ASSERT_EQ(other.Create(*make(QStringLiteral("b.txt"))), 0);

    const QByteArray first = AliasRecord::FirstLayoutOf(whole);
    const QByteArray rest = AliasRecord::RestOf(whole);
    const QByteArray generations = AliasRecord::GenerationsOf(whole);
    ASSERT_FALSE(generations.isEmpty());
    EXPECT_EQ(AliasRecord::Joined(first, rest, generations), whole);
    AliasRecord back;
    ASSERT_TRUE(back.SetRecord(whole));
    EXPECT_EQ(back.GetRecord(), whole);

    for (const QByteArray &kept : {QByteArray(), AliasRecord::GenerationsOf(other.GetRecord())}) {
        const QByteArray joined = AliasRecord::Joined(first, rest, kept);
        EXPECT_FALSE(AliasRecord::IdentityOf(joined).HasGeneration);
        EXPECT_FALSE(AliasRecord::FolderOf(joined).HasGeneration);
        EXPECT_TRUE(AliasRecord::FolderOf(joined).SameObject(AliasRecord::FolderOf(whole)));
        EXPECT_EQ(AliasRecord::GenerationsOf(joined), QByteArray());
        EXPECT_EQ(AliasRecord::Joined(first, rest), joined);
    }

    FolderItem::SetBirthTimeHiddenForTesting(false);
    AliasRecord born;
    ASSERT_EQ(born.Create(*make(QStringLiteral("c.txt"))), 0);
    EXPECT_TRUE(AliasRecord::GenerationsOf(born.GetRecord()).isEmpty());
    EXPECT_EQ(AliasRecord::Joined(AliasRecord::FirstLayoutOf(born.GetRecord()), AliasRecord::RestOf(born.GetRecord())),
              born.GetRecord());
}

namespace {
// The user's own rights: a file the user may not read tells no generation.
class GenerationsUnprivileged : public Generations {
protected:
    void SetUp() override
    {
        if (TestEnvironment::RunningAsRoot())
            GTEST_SKIP() << "root reads every file; scripts/test.sh runs this as shadebox-tester";
        Generations::SetUp();
    }
};
}

// A record whose object another of the same inode number took (its
// generation not the record's), where the user may not read that one: its
// generation cannot be read, and it is never taken for the record's object,
// at the stored name (only as another object) or under another name.
TEST_F(GenerationsUnprivileged, AnObjectWhoseGenerationCannotBeReadIsNotTheRecordsObject)
{
    const FolderItemRef item = make(QStringLiteral("diary.txt"), "a stranger's");
    AliasRecord stranger = strangersRecord(*item);
    const FolderItem::Identity recorded = AliasRecord::IdentityOf(stranger.GetRecord());
    ASSERT_TRUE(recorded.HasGeneration);
    ASSERT_EQ(::chmod(QFile::encodeName(item->NativePath()).constData(), 0), 0);

    const FolderItem::Identity unread =
        InodeGeneration::AddedAt(QFile::encodeName(item->NativePath()), false, item->FileIdentity());
    EXPECT_FALSE(unread.HasGeneration);
    EXPECT_TRUE(unread.GenerationUnread);
    EXPECT_FALSE(unread.SameObject(recorded));
    EXPECT_FALSE(recorded.SameObject(unread));
    EXPECT_TRUE(unread.SameObject(item->FileIdentity())) << "a look that read no generation";

    const FolderItemRef found = stranger.Resolve(0);
    ASSERT_TRUE(found);
    EXPECT_TRUE(stranger.TookAnotherObject());
    ASSERT_TRUE(QFile::rename(item->NativePath(), path(QStringLiteral(".diary.txt"))));
    AliasRecord again;
    ASSERT_TRUE(again.SetRecord(stranger.GetRecord()));
    EXPECT_EQ(again.Resolve(0), nullptr);
}

// The mark that a file system keeps no generation holds for the mount that
// answered so: a loop device that held such a file system (squashfs) and
// then holds ext2 has its generations read.
TEST_F(Generations, AFileSystemWithoutThemIsMarkedForItsMountAlone)
{
    const QString contents = path(QStringLiteral("contents"));
    ASSERT_TRUE(QDir().mkpath(contents));
    ASSERT_TRUE(QFile(contents + QStringLiteral("/file")).open(QIODevice::WriteOnly));
    QString loop;
    {
        MountedImage squashfs(MountedImage::Type::Squashfs, path(QStringLiteral("first")), contents);
        if (!squashfs.Mounted() || !squashfs.ByKernel())
            GTEST_SKIP() << "no squashfs image can be mounted here: " << squashfs.Why().toStdString();
        const QByteArray file = QFile::encodeName(squashfs.Root() + QStringLiteral("/file"));
        const FolderItem::Identity id = FolderItem::IdentityAt(file);
        ASSERT_TRUE(id.Valid);
        EXPECT_FALSE(InodeGeneration::AddedAt(file, false, id).HasGeneration);
        loop = squashfs.LoopDevice();
    }
    MountedImage ext2(MountedImage::Type::Ext2, path(QStringLiteral("second")));
    if (!ext2.Mounted())
        GTEST_SKIP() << "no ext2 image can be mounted here: " << ext2.Why().toStdString();
    ext2.Unmount();
    if (!ext2.Mount(loop))
        GTEST_SKIP() << "the loop device was taken meanwhile: " << loop.toStdString();
    const QByteArray file = QFile::encodeName(ext2.Root() + QStringLiteral("/file"));
    ASSERT_TRUE(QFile(QFile::decodeName(file)).open(QIODevice::WriteOnly));
    const FolderItem::Identity id = FolderItem::IdentityAt(file);
    ASSERT_TRUE(id.Valid);
    EXPECT_TRUE(InodeGeneration::AddedAt(file, false, id).HasGeneration);
}
