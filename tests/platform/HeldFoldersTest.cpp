#include "platform/files/FolderItem.h"
#include "platform/files/HeldFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
class HeldFolderFiles : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return mDir.path() + QLatin1Char('/') + relative; }
    FolderItemRef make(const QString &relative)
    {
        QFile f(path(relative));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
        return FolderItem::FromPath(path(relative));
    }
    QTemporaryDir mDir;
};
}

// Only a real folder is held, with the identity of the folder opened; a path
// that ends in a link, or names nothing, leaves its items to their paths.
TEST_F(HeldFolderFiles, OnlyARealFolderIsHeldAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("box"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("box")), path(QStringLiteral("link"))));
    const QString box = QFileInfo(path(QStringLiteral("box"))).canonicalFilePath();
    const struct {
        QString item;
        QString heldFolder;   // empty: none
    } cases[] = {
        {path(QStringLiteral("box/a")), box},
        {path(QStringLiteral("link/a")), {}},
        {path(QStringLiteral("gone/a")), {}},
        {path(QStringLiteral("box/a/b")), {}},   // in a file, not a folder
        {QStringLiteral("/etc"), QStringLiteral("/")},
        {QStringLiteral("/"), {}},
    };
    make(QStringLiteral("box/a"));
    HeldFolders held;
    for (int round = 0; round < 2; ++round)   // the second finds what the first held
        for (const auto &c : cases) {
            SCOPED_TRACE(c.item.toStdString());
            const HeldFolders::Folder *folder = held.Of(FolderItem(c.item));
            ASSERT_EQ(folder != nullptr, !c.heldFolder.isEmpty());
            if (!folder)
                continue;
            EXPECT_TRUE(folder->Id.SameObject(FolderItem(c.heldFolder).FileIdentity()));
            EXPECT_EQ(HeldFolders::PathOf(*folder), c.heldFolder);
        }
}

// A rename in a held folder is made in that folder, wherever it went and
// whatever took its place on the path; the names stay what they were.
TEST_F(HeldFolderFiles, ARenameInAHeldFolderIsMadeThereWhateverThePathLeadsTo)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("box"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    FolderItemRef a = make(QStringLiteral("box/a"));
    make(QStringLiteral("other/a"));
    HeldFolders held;
    const HeldFolders::Folder *folder = held.Of(*a);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(QDir(mDir.path()).rename(QStringLiteral("box"), QStringLiteral("box.old")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("other")), path(QStringLiteral("box"))));

    EXPECT_EQ(HeldFolders::PathOf(*folder), QFileInfo(path(QStringLiteral("box.old"))).canonicalFilePath());
    ASSERT_TRUE(a->AddLeadingDot(folder->Fd));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("box.old/.a"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("other/a"))));
    EXPECT_EQ(a->NativePath(), path(QStringLiteral("box/.a")));

    // A taken name refuses the rename there as anywhere, and keeps the name.
    make(QStringLiteral("box.old/a"));
    EXPECT_FALSE(a->RemoveLeadingDot(folder->Fd));
    EXPECT_EQ(a->LastErrorCode(), EEXIST);
    EXPECT_EQ(a->NativePath(), path(QStringLiteral("box/.a")));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("box.old/a"))));
    ASSERT_TRUE(a->RemoveLeadingDot(folder->Fd));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("box.old/a"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other/.a"))));
}

// The folder a link in the folder's place leads to is held as the real
// folder it is, apart from the path of the link; the names in a held folder
// are looked at there, links not followed.
TEST_F(HeldFolderFiles, TheFolderBehindALinkIsHeldAndItsNamesAreLookedAtThere)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("box"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("box")), path(QStringLiteral("link"))));
    const FolderItemRef a = make(QStringLiteral("box/a"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("box/a")), path(QStringLiteral("box/to-a"))));
    const QString box = QFileInfo(path(QStringLiteral("box"))).canonicalFilePath();
    HeldFolders held;
    EXPECT_EQ(held.Of(FolderItem(path(QStringLiteral("link/a")))), nullptr);
    const HeldFolders::Folder *behind = held.Behind(FolderItem(path(QStringLiteral("link/a"))));
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(HeldFolders::PathOf(*behind), box);
    EXPECT_EQ(held.Behind(*a), behind) << "the same folder, held once";
    EXPECT_EQ(held.Behind(FolderItem(path(QStringLiteral("gone/a")))), nullptr);

    EXPECT_TRUE(FolderItem(path(QStringLiteral("link/a"))).IdentityIn(behind->Fd).SameObject(a->FileIdentity()));
    const FolderItem::Identity link = FolderItem(path(QStringLiteral("box/to-a"))).IdentityIn(behind->Fd);
    EXPECT_TRUE(link.Valid);
    EXPECT_FALSE(link.SameObject(a->FileIdentity()));
    EXPECT_FALSE(FolderItem(path(QStringLiteral("box/b"))).IdentityIn(behind->Fd).Valid);
}

namespace {
// Whether this process holds a descriptor of the folder at `path`.
bool heldOpen(const QString &path)
{
    const QString folder = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == folder)
            return true;
    return false;
}
}

// The folders held for the renames of single items serve the ones after
// them while their path still leads to them, are held anew where it leads
// to another folder by then, and are let go once the event loop turns.
TEST_F(HeldFolderFiles, FoldersKeptForSingleRenamesServeUntilTheEventLoopTurns)
{
    constexpr auto kKept = HeldFolders::Kept::UntilTheEventLoopTurns;
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("box"))));
    const FolderItemRef item = make(QStringLiteral("box/a"));
    QCoreApplication::processEvents();
    FolderItem::Identity first;
    {
        HeldFolders one(kKept);
        ASSERT_NE(one.Of(*item), nullptr);
        first = one.Of(*item)->Id;
    }
    EXPECT_TRUE(heldOpen(path(QStringLiteral("box"))));
    ASSERT_TRUE(QDir(mDir.path()).rename(QStringLiteral("box"), QStringLiteral("box moved")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("box"))));
    {
        HeldFolders two(kKept);
        const HeldFolders::Folder *folder = two.Of(*item);
        ASSERT_NE(folder, nullptr);
        EXPECT_FALSE(folder->Id.SameObject(first)) << "the folder moved away is not the one held";
        EXPECT_TRUE(folder->Id.SameObject(FolderItem(path(QStringLiteral("box"))).FileIdentity()));
    }
    EXPECT_FALSE(heldOpen(path(QStringLiteral("box moved"))));
    EXPECT_TRUE(heldOpen(path(QStringLiteral("box"))));
    QCoreApplication::processEvents();
    EXPECT_FALSE(heldOpen(path(QStringLiteral("box"))));
    // Folders held for a command are the command's alone.
    {
        HeldFolders command;
        ASSERT_NE(command.Of(*item), nullptr);
    }
    EXPECT_FALSE(heldOpen(path(QStringLiteral("box"))));
}
