// Records whose items were renamed in their folders find them again by their
// inode; a burst of them reads each folder once, and a folder changed since
// it was read is read again where what it held no longer answers.
#include "platform/files/AliasRecord.h"
#include "platform/files/FolderIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {
class FolderIndexFiles : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return mDir.filePath(relative); }
    // A record of a new file at the path.
    AliasRecord recordOf(const QString &relative)
    {
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        AliasRecord alias;
        EXPECT_EQ(alias.Create(*FolderItem::FromPath(path(relative))), 0);
        return alias;
    }
    void rename(const QString &from, const QString &to)
    {
        ASSERT_TRUE(QFile::rename(path(from), path(to))) << from.toStdString();
    }
    QString found(AliasRecord &alias)
    {
        const FolderItemRef item = alias.Resolve(0);
        return item ? item->NativePath() : QStringLiteral("(none)");
    }
    QTemporaryDir mTemporary;
    QDir mDir{mTemporary.path()};
};
}

// Every file of two folders renamed outside: the records, resolved while an
// index serves, each find their file, and each folder is read once.
TEST_F(FolderIndexFiles, ABurstOfRecordsReadsEachFolderOnce)
{
    constexpr int kPerFolder = 40;
    const QStringList folders{QStringLiteral("one"), QStringLiteral("two")};
    std::vector<AliasRecord> records;
    QStringList moved;
    for (const QString &folder : folders) {
        ASSERT_TRUE(mDir.mkpath(folder));
        for (int i = 0; i < kPerFolder; ++i) {
            const QString name = folder + QStringLiteral("/item-%1.txt").arg(i);
            records.push_back(recordOf(name));
            moved.push_back(folder + QStringLiteral("/moved-%1.txt").arg(i));
            rename(name, moved.back());
        }
    }
    const std::uint64_t before = FolderIndex::FoldersRead();
    {
        const FolderIndex index;
        for (std::size_t k = 0; k < records.size(); ++k)
            EXPECT_EQ(found(records[k]), path(moved[qsizetype(k)]));
    }
    EXPECT_EQ(FolderIndex::FoldersRead() - before, std::uint64_t(folders.size()))
        << "one read for each folder, not one for each record";
}

// Files renamed again after their folder was read: a name that no longer
// answers reads the folder again, as does a miss in a folder changed since;
// names still right read nothing, nor does a miss in a folder unchanged since
// long before it was read. Without an index each scan reads the folder.
TEST_F(FolderIndexFiles, AFolderChangedSinceItWasReadIsReadAgainWhereItNoLongerAnswers)
{
    AliasRecord first = recordOf(QStringLiteral("a.txt"));
    AliasRecord second = recordOf(QStringLiteral("b.txt"));
    AliasRecord third = recordOf(QStringLiteral("c.txt"));
    AliasRecord gone = recordOf(QStringLiteral("d.txt"));
    rename(QStringLiteral("a.txt"), QStringLiteral("a2.txt"));
    rename(QStringLiteral("b.txt"), QStringLiteral("b2.txt"));
    rename(QStringLiteral("c.txt"), QStringLiteral("c2.txt"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("d.txt"))));
    // The folder's last change is older than a tick of its clock.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(mDir.path()).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    const std::uint64_t before = FolderIndex::FoldersRead();
    const auto reads = [&] { return FolderIndex::FoldersRead() - before; };
    {
        const FolderIndex index;
        EXPECT_EQ(found(first), path(QStringLiteral("a2.txt")));
        EXPECT_EQ(found(gone), QStringLiteral("(none)"));
        EXPECT_EQ(reads(), 1u) << "a miss in a folder unchanged since it was read reads nothing";
        rename(QStringLiteral("b2.txt"), QStringLiteral("b3.txt"));
        rename(QStringLiteral("c2.txt"), QStringLiteral("c3.txt"));
        const struct {
            AliasRecord *record;
            QString name;
            std::uint64_t reads;
        } cases[] = {
            {&first, QStringLiteral("a2.txt"), 1},    // as read
            {&second, QStringLiteral("b3.txt"), 2},   // renamed since: read again
            {&third, QStringLiteral("c3.txt"), 2},    // read again already
            {&gone, QStringLiteral("(none)"), 3},     // last read just after a change
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_EQ(found(*c.record), c.name.startsWith(QLatin1Char('(')) ? c.name : path(c.name));
            EXPECT_EQ(reads(), c.reads);
        }
    }
    EXPECT_EQ(found(second), path(QStringLiteral("b3.txt")));
    EXPECT_EQ(reads(), 4u) << "no index: the scan reads the folder";
}
