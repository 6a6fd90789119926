#include "platform/files/FolderChangedNotification.h"
#include "platform/files/FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>
#include "support/EventWaiting.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
class CountingNotification : public FolderChangedNotification {
public:
    int Calls = 0;

protected:
    void DirectoryChanged(int, int) override { ++Calls; }
};

class Subscriptions : public ::testing::Test {
protected:
    QString path(const QString &name) const { return mDir.path() + QLatin1Char('/') + name; }
    FolderItemRef make(const QString &name, const QByteArray &content = "x")
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return FolderItem::FromPath(path(name));
    }
    void append(const QString &name)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more");
    }
    // Lets the events already queued reach the subscribers; true as soon as
    // the condition holds.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 3000)
    {
        return WaitFor(condition, milliseconds);
    }
    static void settle()
    {
        waitFor([] { return false; }, 150);
    }

    // The inodes under the process's inotify watches, as the system lists them.
    static QSet<quint64> watchedInodes()
    {
        QSet<quint64> inodes;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            const ssize_t length =
                ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
            if (length <= 0 || std::strcmp(target, "anon_inode:inotify") != 0)
                continue;
            QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
            if (!info.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromLatin1(info.readAll()).split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                if (!line.startsWith(QLatin1String("inotify wd:")))
                    continue;
                for (const QString &field : line.split(QLatin1Char(' ')))
                    if (field.startsWith(QLatin1String("ino:")))
                        inodes.insert(field.mid(4).toULongLong(nullptr, 16));
            }
        }
        return inodes;
    }

    QTemporaryDir mDir;
    CountingNotification mNote;
};
}

TEST_F(Subscriptions, ARenamedItemKeepsItsWatchUnderTheNewName)
{
    FolderItemRef item = make(QStringLiteral("a.txt"));
    mNote.Subscribe(*item, item->FileIdentity());
    ASSERT_TRUE(item->SetName(QStringLiteral(".a.txt")));
    mNote.Subscribe(*item, item->FileIdentity());
    EXPECT_EQ(mNote.SubscribedPath(), path(QStringLiteral(".a.txt")));
    EXPECT_TRUE(watchedInodes().contains(item->FileIdentity().Inode));
    settle();
    mNote.Calls = 0;
    append(QStringLiteral(".a.txt"));
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));
}

// A subscriber that follows the item object needs no word of its renames:
// when the file under the new name is saved anew, the watch is made again on
// that name.
TEST_F(Subscriptions, AFollowedItemIsWatchedUnderTheNameItHasNow)
{
    FolderItemRef item = make(QStringLiteral("b.txt"));
    mNote.Subscribe(item, item->FileIdentity());
    ASSERT_TRUE(item->AddLeadingDot());
    mNote.ExpectMove();
    EXPECT_EQ(mNote.SubscribedPath(), path(QStringLiteral(".b.txt")));
    settle();
    mNote.Calls = 0;
    make(QStringLiteral("b.new"), "new");
    ASSERT_EQ(std::rename(QFile::encodeName(path(QStringLiteral("b.new"))).constData(),
                          QFile::encodeName(path(QStringLiteral(".b.txt"))).constData()),
              0);
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));
    EXPECT_TRUE(mNote.Watching());
    EXPECT_TRUE(watchedInodes().contains(item->FileIdentity().Inode));
    settle();
    mNote.Calls = 0;
    append(QStringLiteral(".b.txt"));
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));
    mNote.Unsubscribe();
    EXPECT_FALSE(mNote.Subscribed());
}

// The watch is kept only for the very object: another item, or a file saved
// anew at the same path before its old watch's end has been read, is watched
// afresh.
TEST_F(Subscriptions, AnotherObjectIsWatchedAfresh)
{
    FolderItemRef first = make(QStringLiteral("first"));
    FolderItemRef second = make(QStringLiteral("second"));
    mNote.Subscribe(*first, first->FileIdentity());
    mNote.Subscribe(*second, second->FileIdentity());
    EXPECT_TRUE(watchedInodes().contains(second->FileIdentity().Inode));
    EXPECT_FALSE(watchedInodes().contains(first->FileIdentity().Inode));
    settle();
    mNote.Calls = 0;
    append(QStringLiteral("first"));
    settle();
    EXPECT_EQ(mNote.Calls, 0);
    append(QStringLiteral("second"));
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));

    make(QStringLiteral("second.new"), "new");
    ASSERT_EQ(std::rename(QFile::encodeName(path(QStringLiteral("second.new"))).constData(),
                          QFile::encodeName(path(QStringLiteral("second"))).constData()),
              0);
    mNote.Subscribe(*second, second->FileIdentity());   // no event read in between
    EXPECT_TRUE(watchedInodes().contains(second->FileIdentity().Inode));
    settle();
    mNote.Calls = 0;
    append(QStringLiteral("second"));
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));
}

TEST_F(Subscriptions, WithoutAnIdentityEverySubscriptionWatchesAfresh)
{
    FolderItemRef item = make(QStringLiteral("plain"));
    mNote.Subscribe(*item, FolderItem::Identity());
    mNote.Subscribe(*item);
    EXPECT_TRUE(mNote.Subscribed());
    settle();
    mNote.Calls = 0;
    append(QStringLiteral("plain"));
    EXPECT_TRUE(waitFor([&] { return mNote.Calls > 0; }));
    mNote.Unsubscribe();
    settle();
    mNote.Calls = 0;
    append(QStringLiteral("plain"));
    settle();
    EXPECT_EQ(mNote.Calls, 0);
}

// While a deferral holds the watch back, the look given vouches for the item;
// once the watch is made, whatever changed since that look is told as the
// watch would have told it, and later changes reach the subscriber as usual.
TEST_F(Subscriptions, AChangeBeforeAHeldBackWatchIsToldOnceTheWatchIsMade)
{
    const auto rename = [this](const QString &from, const QString &to) {
        ASSERT_EQ(std::rename(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()), 0);
    };
    const struct {
        const char *what;
        std::function<void(const QString &name)> change;
        bool told;
    } cases[] = {
        {"nothing", [](const QString &) {}, false},
        {"contents appended", [this](const QString &name) { append(name); }, true},
        {"mode changed",
         [this](const QString &name) {
             ASSERT_TRUE(QFile::setPermissions(path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
         },
         true},
        {"renamed away", [&](const QString &name) { rename(name, name + QStringLiteral(".moved")); }, true},
        {"removed", [this](const QString &name) { ASSERT_TRUE(QFile::remove(path(name))); }, true},
        {"saved anew",
         [&](const QString &name) {
             make(name + QStringLiteral(".new"), "x");
             rename(name + QStringLiteral(".new"), name);
         },
         true},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("held%1").arg(++number);
        FolderItemRef item = make(name);
        ASSERT_TRUE(QFile::setPermissions(path(name),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        CountingNotification note;
        {
            const FolderChangedNotification::Deferral deferral;
            note.Subscribe(item, item->Look());
        }
        EXPECT_TRUE(note.Watching());
        EXPECT_FALSE(note.AttributesChanged());
        EXPECT_FALSE(watchedInodes().contains(item->FileIdentity().Inode));
        c.change(name);
        FolderChangedNotification::StartDeferredWatches();
        ASSERT_TRUE(waitFor([] { return FolderChangedNotification::DeferredWatches() == 0; }));
        settle();
        EXPECT_EQ(note.Calls > 0, c.told);
        EXPECT_EQ(note.AttributesChanged(), c.told);
        if (c.told)
            continue;
        EXPECT_TRUE(watchedInodes().contains(item->FileIdentity().Inode));
        append(name);
        EXPECT_TRUE(waitFor([&] { return note.Calls > 0; }));
    }
}

// Without a call to start them, the held-back watches are made a moment after
// the deferral ends; a subscriber gone meanwhile is simply left out.
TEST_F(Subscriptions, HeldBackWatchesStartByThemselvesAndForgetSubscribersThatEnded)
{
    FolderItemRef kept = make(QStringLiteral("kept"));
    FolderItemRef left = make(QStringLiteral("left"));
    CountingNotification keeper;
    {
        auto leaver = std::make_unique<CountingNotification>();
        const FolderChangedNotification::Deferral deferral;
        keeper.Subscribe(kept, kept->Look());
        leaver->Subscribe(left, left->Look());
        EXPECT_EQ(FolderChangedNotification::DeferredWatches(), 2);
    }
    EXPECT_EQ(FolderChangedNotification::DeferredWatches(), 1);
    ASSERT_TRUE(waitFor([] { return FolderChangedNotification::DeferredWatches() == 0; }));
    EXPECT_TRUE(watchedInodes().contains(kept->FileIdentity().Inode));
    EXPECT_FALSE(watchedInodes().contains(left->FileIdentity().Inode));
    append(QStringLiteral("kept"));
    EXPECT_TRUE(waitFor([&] { return keeper.Calls > 0; }));
}

// An owner that tells of its own renames itself (a command over many items)
// is not told of them again; a report it did not make, or a rename made
// outside such a batch, still reaches it.
TEST_F(Subscriptions, OnlyRenamesToldByTheirOwnerGoUndelivered)
{
    using Renames = FolderChangedNotification::Batch::Renames;
    enum class Open { None, Reported, Told };
    const struct {
        const char *what;
        Open batch;
        bool appended;   // the file is also written to while the batch lives
        bool delivered;
    } cases[] = {
        {"no batch", Open::None, false, true},
        {"a batch whose renames are reported", Open::Reported, false, true},
        {"a batch whose renames are told", Open::Told, false, false},
        {"a told rename and a write", Open::Told, true, true},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("told%1").arg(++number);
        FolderItemRef item = make(name);
        CountingNotification note;
        note.Subscribe(item, item->Look());
        ASSERT_TRUE(note.Watching());
        note.MarkLooked();
        {
            std::optional<FolderChangedNotification::Batch> batch;
            if (c.batch != Open::None)
                batch.emplace(c.batch == Open::Told ? Renames::Told : Renames::Reported);
            ASSERT_TRUE(item->AddLeadingDot());
            note.ExpectMove();
            if (c.appended)
                append(QLatin1Char('.') + name);
        }
        settle();
        EXPECT_EQ(note.Calls > 0, c.delivered);
        EXPECT_EQ(note.AttributesChanged(), false) << "the owner's own rename counted as a change";
    }
}

// A batch reads what was reported before it opened, so a change made just
// before a command is not taken for the item as it was looked at.
TEST_F(Subscriptions, ABatchSeesAChangeMadeBeforeItOpened)
{
    FolderItemRef item = make(QStringLiteral("before"));
    CountingNotification note;
    note.Subscribe(item, item->Look());
    note.MarkLooked();
    {
        const FolderChangedNotification::Batch first;
        EXPECT_FALSE(note.AttributesChanged());
    }
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("before")), QFileDevice::ReadOwner));
    const FolderChangedNotification::Batch batch;
    EXPECT_TRUE(note.AttributesChanged());
}

// A burst of reports (another program changed hundreds of the items at once)
// is told over several turns of the event loop, so that the window paints in
// between: each subscriber once, in the order its item changed.
TEST_F(Subscriptions, ABurstIsToldInSlicesWithTheEventLoopTurningBetween)
{
    class SlowNotification : public FolderChangedNotification {
    public:
        SlowNotification(std::vector<int> &told, int number) : mTold(told), mNumber(number) {}

    protected:
        void DirectoryChanged(int, int) override
        {
            mTold.push_back(mNumber);
            QThread::usleep(300);
        }

    private:
        std::vector<int> &mTold;
        int mNumber;
    };
    constexpr int kItems = 150;
    std::vector<int> told;
    std::vector<std::unique_ptr<SlowNotification>> notes;
    for (int i = 0; i < kItems; ++i) {
        FolderItemRef item = make(QStringLiteral("burst%1").arg(i));
        notes.push_back(std::make_unique<SlowNotification>(told, i));
        notes.back()->Subscribe(item, item->Look());
        notes.back()->MarkLooked();
    }
    settle();
    ASSERT_TRUE(told.empty());

    // Every change is made before the event loop runs again.
    for (int i = 0; i < kItems; ++i)
        append(QStringLiteral("burst%1").arg(i));
    std::vector<std::size_t> seenBetween;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!told.empty() && told.size() < std::size_t(kItems))
            seenBetween.push_back(told.size());
    });
    ticker.start();
    ASSERT_TRUE(waitFor([&] { return told.size() >= std::size_t(kItems); }));
    settle();

    std::vector<int> inOrder(kItems);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(told, inOrder);
    EXPECT_FALSE(seenBetween.empty()) << "the whole burst was told without a turn of the event loop";
}
