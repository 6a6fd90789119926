#include "platform/files/FolderItem.h"
#include "platform/files/HeldNameRename.h"
#include "support/FileBytes.h"
#include "support/MountedImage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file system refuses the rename without replacing, as FAT and exFAT
// through FUSE, NFS and CIFS do; restored when it goes.
struct NoReplaceRefused {
    NoReplaceRefused()
    {
        FolderItem::SetNoReplaceRenameForTesting([](const char *, const char *) {
            errno = EINVAL;
            return -1;
        });
    }
    ~NoReplaceRefused() { FolderItem::SetNoReplaceRenameForTesting({}); }
};

QString nameOf(long step)
{
    return QStringLiteral("t%1").arg(step);
}

// Another program that makes a file at the very name the item is being
// renamed to, exclusively, the moment the rename is announced, after a
// random pause of up to a few microseconds so that it comes at every point
// of the rename. It never removes a file, and each name is tried once.
class RacingWriter {
public:
    explicit RacingWriter(const QString &folder)
        : mFolder(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        mThread = std::thread([this] { run(); });
    }
    ~RacingWriter() { Stop(); }

    void Announce(long step) { mAnnounced.store(step, std::memory_order_release); }
    long Made() const { return mCount.load(std::memory_order_relaxed); }
    // The steps at which it made its file, once it has stopped.
    const std::vector<long> &Stop()
    {
        if (mThread.joinable()) {
            mStop = true;
            mThread.join();
            ::close(mFolder);
        }
        return mMade;
    }

private:
    void run()
    {
        std::minstd_rand random(20261218);
        std::uniform_int_distribution<int> pause(0, 400);
        long last = -1;
        while (!mStop) {
            const long step = mAnnounced.load(std::memory_order_acquire);
            if (step == last)
                continue;
            last = step;
            for (int spin = pause(random); spin > 0; --spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);   // kept: a pause, not an empty loop
            const QByteArray name = QFile::encodeName(nameOf(step));
            const int fd =
                ::openat(mFolder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            EXPECT_EQ(::write(fd, "writer", 6), 6);
            ::close(fd);
            mMade.push_back(step);
            mCount.fetch_add(1, std::memory_order_relaxed);
        }
    }

    int mFolder;
    std::atomic<bool> mStop = false;
    std::atomic<long> mAnnounced = -1;
    std::atomic<long> mCount = 0;
    std::vector<long> mMade;
    std::thread mThread;
};

struct RaceOutcome {
    long Creations = 0;
    long Replaced = 0;
    long Renames = 0;
    bool ItemKept = false;
};

// Renames the item from name to new name, each announced to the writer
// racing at it, until the writer has made `creations` files or the time is
// up; then every file the writer made must still be there, with what it
// wrote, and the item under its last name.
RaceOutcome race(const QString &folder, long creations, int seconds)
{
    const QString first = folder + QStringLiteral("/item");
    EXPECT_TRUE(write(first, "the item"));
    FolderItemRef item = FolderItem::FromPath(first);
    RaceOutcome outcome;
    QElapsedTimer time;
    time.start();
    RacingWriter writer(folder);
    for (long step = 0; writer.Made() < creations && time.elapsed() < seconds * 1000; ++step) {
        writer.Announce(step);
        outcome.Renames += item->SetName(nameOf(step));
    }
    const std::vector<long> &made = writer.Stop();
    outcome.Creations = long(made.size());
    for (const long step : made)
        outcome.Replaced += ContentsOrMissing(folder + QLatin1Char('/') + nameOf(step)) != "writer";
    outcome.ItemKept = ContentsOrMissing(item->NativePath()) == "the item";
    printf("%ld racing creations, %ld renames, %ld replaced, %lld ms\n", outcome.Creations, outcome.Renames,
           outcome.Replaced, static_cast<long long>(time.elapsed()));
    return outcome;
}
}

// Where the file system cannot be asked to rename without replacing, a file
// made at the new name at any moment of the rename is never replaced: the
// rename finds the name taken, or the file finds it held.
TEST(HeldNameRename, AWriterRacingAtTheNewNameNeverLosesItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    NoReplaceRefused refused;
    const RaceOutcome outcome = race(dir.path(), 10'000, 60);
    EXPECT_GE(outcome.Creations, 10'000);
    EXPECT_GT(outcome.Renames, 1'000);
    EXPECT_EQ(outcome.Replaced, 0);
    EXPECT_TRUE(outcome.ItemKept);
    // No placeholder is left behind: the writer's files and the item.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              outcome.Creations + 1);
}

namespace {
// What another program does to the held name, right before it is looked at
// again.
struct HeldCase {
    const char *name;
    HeldNameRename::Held act;
    QByteArray left;   // what the name then holds
};

// Removes the placeholder and makes a file of its own in its place.
void replacePlaceholder(int folder, const char *name)
{
    ASSERT_EQ(::unlinkat(folder, name, 0), 0);
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "stranger", 8), 8);
    ::close(fd);
}

// Opens the name to write, as most programs do, without making it
// exclusively: the placeholder becomes its file.
void writeIntoPlaceholder(int folder, const char *name)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "writer", 6), 6);
    ::close(fd);
}

// Opens it to write and has not written yet.
void truncatePlaceholder(int folder, const char *name)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
}
}

// Whatever took the held name, or opened it to write, while it was held
// keeps it: the item is not renamed, and the name is told as taken.
TEST(HeldNameRename, WhatTookTheHeldNameKeepsIt)
{
    const HeldCase cases[] = {
        {"another file in its place", replacePlaceholder, "stranger"},
        {"written into", writeIntoPlaceholder, "writer"},
        {"opened to write", truncatePlaceholder, ""},
    };
    const auto reset = qScopeGuard([] { HeldNameRename::SetHeldForTesting(nullptr); });
    for (const HeldCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(write(dir.filePath(QStringLiteral("item")), "the item"));
        const QByteArray from = QFile::encodeName(dir.filePath(QStringLiteral("item")));
        const QByteArray to = QFile::encodeName(dir.filePath(QStringLiteral(".item")));
        HeldNameRename::SetHeldForTesting(c.act);
        errno = 0;
        EXPECT_FALSE(HeldNameRename::Rename(AT_FDCWD, from.constData(), to.constData()));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ContentsOrMissing(dir.filePath(QStringLiteral("item"))), "the item");
        EXPECT_EQ(ContentsOrMissing(dir.filePath(QStringLiteral(".item"))), c.left);
    }
}

namespace {
// A file or folder takes a free name; a taken one is refused and left as it
// is, whatever its type; nothing of the placeholder stays behind.
void takesFreeNamesOnly(const QString &folder)
{
    QDir dir(folder);
    const auto native = [&](const char *name) { return QFile::encodeName(dir.filePath(QString::fromUtf8(name))); };
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("file")), "file"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("folder/inner")));
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("taken")), "taken"));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("empty")));

    const struct {
        const char *from;
        const char *to;
        int error;   // 0: renamed
    } cases[] = {
        {"file", "file 2", 0},       {"folder", "folder 2", 0},     {"file 2", "taken", EEXIST},
        {"file 2", "empty", EEXIST}, {"folder 2", "empty", EEXIST}, {"folder 2", "taken", EEXIST},
        {"gone", "free", ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        errno = 0;
        EXPECT_EQ(HeldNameRename::Rename(AT_FDCWD, native(c.from).constData(), native(c.to).constData()), c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
    EXPECT_EQ(ContentsOrMissing(dir.filePath(QStringLiteral("file 2"))), "file");
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder 2/inner"))).isDir());
    EXPECT_EQ(ContentsOrMissing(dir.filePath(QStringLiteral("taken"))), "taken");
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("empty"))).isEmpty());
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    EXPECT_EQ(names,
              QStringList({QStringLiteral("empty"), QStringLiteral("file 2"), QStringLiteral("folder 2"),
                           QStringLiteral("taken")}));
}

class HeldNameVolume : public ::testing::TestWithParam<MountedImage::Type> {};
}

TEST(HeldNameRename, TakesAFreeNameAndRefusesATakenOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    takesFreeNamesOnly(dir.path());
}

// FAT and exFAT through FUSE refuse the rename without replacing; fusefat
// besides never renames a folder over another, the placeholder included.
TEST_P(HeldNameVolume, TakesAFreeNameAndRefusesATakenOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MountedImage volume(GetParam(), dir.path());
    if (!volume.Mounted())
        GTEST_SKIP() << "no such volume can be mounted here: " << volume.Why().toStdString();
    takesFreeNamesOnly(volume.Root());
}

INSTANTIATE_TEST_SUITE_P(Volumes, HeldNameVolume, ::testing::Values(MountedImage::Type::Fat, MountedImage::Type::Exfat),
                         [](const auto &info) {
                             return info.param == MountedImage::Type::Fat ? std::string("Fat") : std::string("Exfat");
                         });
