// One copy of the program per user: the built program run twice with one home
// folder. A second copy never writes the data file or the settings, and the
// first one's list survives; a killed copy leaves nothing that stops the next.

#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "platform/files/InstanceLock.h"
#include "storage/QuordaPrefs.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

using namespace LaunchSupport;

namespace {
// Whether the running copy's socket is there: it is named after the data folder.
bool socketListed()
{
    return !QDir(TestEnvironment::Home() + QStringLiteral("/runtime/Shadebox"))
                .entryList({QStringLiteral("front-*")}, QDir::System)
                .isEmpty();
}

// The items the data file holds, as the data-file reader prints them.
QString readerListing()
{
    QProcess reader;
    reader.start(QStringLiteral(SHADEBOX_DATA_FILE_READER), QStringList{QStringLiteral("--stored")});
    EXPECT_TRUE(reader.waitForFinished(20000));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The process holds the lock on the data folder, as the kernel lists it.
bool holdsLock(const QProcess &program)
{
    const FolderItem::Identity lock = FolderItem(LockPath()).FileIdentity();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!lock.Valid || !locks.open(QIODevice::ReadOnly))
        return false;
    const QString pid = QString::number(program.processId());
    const QString inode = QStringLiteral(":%1").arg(lock.Inode);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"
        if (fields.size() > 5 && fields[1] == QLatin1String("FLOCK") && fields[4] == pid && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

int launchedTimes()
{
    return QuordaPrefs(FolderItem::FromPath(PrefsPath()), QStringLiteral("101")).getIntValue("KeyLaunchedTimes");
}

struct SingleCopyTest : LaunchTest {
    QTemporaryDir place{QDir(TestEnvironment::Home()).filePath(QStringLiteral("itemsXXXXXX"))};

    // An earlier run that listed a folder and a file and hid them both.
    void listTwoHiddenItems()
    {
        QDir dir(place.path());
        dir.mkpath(QStringLiteral("Alpha"));
        QFile beta(dir.filePath(QStringLiteral("beta.txt")));
        ASSERT_TRUE(beta.open(QIODevice::WriteOnly));
        LaunchedApp earlier;
        earlier.WhenOpen = [&](LaunchedApp &app) {
            app.mWin()->AddFolderItems({FolderItem::FromPath(dir.filePath(QStringLiteral("Alpha"))),
                                        FolderItem::FromPath(beta.fileName())},
                                       -1, -1);
            app.mWin()->HideItems(false);
        };
        earlier.Run();
        ASSERT_TRUE(dir.exists(QStringLiteral(".Alpha")));
    }
    void expectBothHiddenItemsListed()
    {
        const QString listing = readerListing();
        // The stored path ends each line.
        EXPECT_TRUE(listing.contains(place.path() + QStringLiteral("/.Alpha\n"))) << listing.toStdString();
        EXPECT_TRUE(listing.contains(place.path() + QStringLiteral("/.beta.txt\n"))) << listing.toStdString();
    }
    // Waits until the running copy listens for later ones.
    static bool listening(QProcess &program)
    {
        return RunLoopUntil([&] { return socketListed() || program.state() == QProcess::NotRunning; }, 20000)
            && program.state() == QProcess::Running;
    }
};
}

TEST_F(SingleCopyTest, ASecondCopyBringsTheFirstForwardEndsWithZeroAndWritesNothing)
{
    listTwoHiddenItems();
    expectBothHiddenItemsListed();
    auto first = StartProgram();
    ASSERT_TRUE(listening(*first));
    const QByteArray data = ReadBytes(DataPath());
    const QByteArray prefs = ReadBytes(PrefsPath());

    auto second = StartProgram();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(ReadBytes(DataPath()), data);
    EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    EXPECT_EQ(first->state(), QProcess::Running);

    // The first copy's own quit keeps its list.
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
    expectBothHiddenItemsListed();
    EXPECT_EQ(launchedTimes(), 2);
}

TEST_F(SingleCopyTest, ACopyThatGetsNoAnswerSaysTheProgramIsRunningEndsWithOneAndWritesNothing)
{
    listTwoHiddenItems();
    const QByteArray data = ReadBytes(DataPath());
    const QByteArray prefs = ReadBytes(PrefsPath());
    // A running copy that cannot answer: the lock is held, nobody listens.
    const InstanceLock held(LockPath());
    ASSERT_TRUE(held.Held());
    // A save of that copy under way: its temporary file is not swept.
    const QString saving = QFileInfo(DataPath()).path() + QStringLiteral("/.Application Settings.a1B2c3");
    WriteBytes(saving, "half-written");

    auto program = StartProgram();
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitCode(), 1);
    const QString errors = QString::fromUtf8(program->readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Shadebox is already running"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(LockPath())) << errors.toStdString();
    EXPECT_EQ(ReadBytes(DataPath()), data);
    EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    EXPECT_EQ(ReadBytes(saving), "half-written");
    expectBothHiddenItemsListed();
}

TEST_F(SingleCopyTest, AKilledCopysLockAndSocketDoNotStopTheNextLaunch)
{
    listTwoHiddenItems();
    auto killed = StartProgram();
    ASSERT_TRUE(listening(*killed));
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(20000));
    ASSERT_TRUE(socketListed());   // left behind

    // The next copy runs, takes the lock, puts its own socket in place of the
    // one left and answers in its turn.
    auto next = StartProgram();
    ASSERT_TRUE(RunLoopUntil([&] { return holdsLock(*next) || next->state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(next->state(), QProcess::Running);
    auto third = StartProgram();
    ASSERT_TRUE(third->waitForFinished(20000));
    EXPECT_EQ(third->exitCode(), 0);

    ::kill(pid_t(next->processId()), SIGTERM);
    ASSERT_TRUE(next->waitForFinished(20000));
    EXPECT_EQ(next->exitCode(), 0);
    EXPECT_EQ(launchedTimes(), 2);   // the killed copy wrote nothing
    expectBothHiddenItemsListed();
}

TEST_F(LaunchTest, TheLockOfTheDataFolderIsTakenOnceAndLetGoWithTheApplication)
{
    {
        LaunchedApp app;
        app.WhenOpen = [](LaunchedApp &) {
            const InstanceLock other(LockPath());
            EXPECT_EQ(other.Outcome(), InstanceLock::State::HeldByOther);
        };
        EXPECT_EQ(app.Run(), 0);
    }
    const InstanceLock after(LockPath());
    EXPECT_TRUE(after.Held());
}
