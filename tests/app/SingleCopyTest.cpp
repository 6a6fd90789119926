// One copy of the program per user: the built program run twice with one home
// folder. A second copy never writes the data file or the settings, and the
// first one's list survives; a killed copy leaves nothing that stops the next.
// Copies that found no data folder at launch write it one at a time too.

#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "platform/files/InstanceLock.h"
#include "storage/QuordaPrefs.h"
#include "support/QtPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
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

namespace {
// The data, configuration and runtime folders of the first copy.
const QString kCopyFolders = QStringLiteral("SHADEBOX_COPY_FOLDERS");
const QString kCopyItem = QStringLiteral("SHADEBOX_COPY_ITEM");
const QString kCopySaves = QStringLiteral("SHADEBOX_COPY_SAVES");   // appears when the copy is to save
const QString kCopyQuits = QStringLiteral("SHADEBOX_COPY_QUITS");
const QString kCopyHides = QStringLiteral("SHADEBOX_COPY_HIDES");   // set: the copy hides its item before saving

// A file where folders would have to be made: none can be until it goes.
struct Blocker {
    QTemporaryDir place{QDir(TestEnvironment::Home()).filePath(QStringLiteral("blockedXXXXXX"))};
    QString path = place.filePath(QStringLiteral("blocker"));
    Blocker() { WriteBytes(path, "not a folder"); }
    QString Below(const QString &name) const { return path + QLatin1Char('/') + name; }
    void Remove() const { QFile::remove(path); }
};

void say(const QString &line)
{
    std::printf("copy: %s\n", qPrintable(line));
    std::fflush(stdout);
}

bool appears(const QString &variable)
{
    return RunLoopUntil([&] { return QFileInfo::exists(qEnvironmentVariable(qPrintable(variable))); }, 20000);
}

// This test program run again as another copy of the program, in its own
// process, on the folders of this one.
struct OtherCopy {
    QProcess process;
    QByteArray output;

    void Start(const QString &item, const QString &saves, const QString &quits, bool hides = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCopyFolders,
                   qEnvironmentVariable("XDG_DATA_HOME") + QLatin1Char('|') + qEnvironmentVariable("XDG_CONFIG_HOME")
                       + QLatin1Char('|') + qEnvironmentVariable("XDG_RUNTIME_DIR"));
        env.insert(kCopyItem, item);
        env.insert(kCopySaves, saves);
        env.insert(kCopyQuits, quits);
        if (hides)
            env.insert(kCopyHides, QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=LaunchTest.DISABLED_AnotherCopyWithoutADataFolder")});
    }
    bool Says(const QByteArray &line)
    {
        return RunLoopUntil(
                   [&] {
                       output += process.readAllStandardOutput();
                       return output.contains("copy: " + line + '\n') || process.state() == QProcess::NotRunning;
                   },
                   20000)
            && output.contains("copy: " + line + '\n');
    }
};
}

namespace {
// Two copies launched while no data folder can be made: the test's, and the
// other one in a process of its own, each to list one of two folders; the
// data folder can be made once the blocker goes. A close whose save is
// refused quits without saving.
struct CopiesWithoutADataFolder {
    CopiesWithoutADataFolder(const QTemporaryDir &place, DialogScript &dialogs)
        : alpha(place.filePath(QStringLiteral("Alpha"))), beta(place.filePath(QStringLiteral("Beta"))),
          saves(place.filePath(QStringLiteral("saves"))), quits(place.filePath(QStringLiteral("quits")))
    {
        QDir().mkpath(alpha);
        QDir().mkpath(beta);
        quitWithoutSavingAtClose(dialogs);
    }
    const QString alpha, beta, saves, quits;
    const Blocker blocker;
    const ScopedEnv data{"XDG_DATA_HOME", blocker.Below(QStringLiteral("share"))};
    const ScopedEnv config{"XDG_CONFIG_HOME", blocker.Below(QStringLiteral("config"))};
    ConsoleCapture console;
    OtherCopy other;

    // The other copy starts, the data folder can be made from then on, and
    // the other copy lists its folder (hidden when told to) and saves.
    void OtherSaves(bool hides = false)
    {
        other.Start(beta, saves, quits, hides);
        ASSERT_TRUE(other.Says("launched")) << other.output.toStdString();
        blocker.Remove();
        WriteBytes(saves, {});
        ASSERT_TRUE(other.Says("saved")) << other.output.toStdString();
    }
    // The other copy saves, hiding its folder, and quits.
    void OtherSavesHiddenAndQuits()
    {
        OtherSaves(true);
        if (::testing::Test::HasFatalFailure())
            return;
        WriteBytes(quits, {});
        ASSERT_TRUE(other.process.waitForFinished(20000));
        ASSERT_EQ(other.process.exitCode(), 0) << other.output.toStdString();
    }
};
}

TEST_F(SingleCopyTest, CopiesLaunchedWithoutADataFolderWriteItOneAtATimeOnceItCanBeMade)
{
    CopiesWithoutADataFolder copies(place, dialogs);

    LaunchedApp first;
    bool saved = true;
    QStringList refusal;
    QByteArray before;
    first.WhenOpen = [&](LaunchedApp &a) {
        a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());   // nothing to save until the test says so
        copies.OtherSaves();
        if (HasFatalFailure())
            return;
        before = ReadBytes(DataPath());
        dialogs.Shown.clear();
        copies.console.Lines.clear();

        a.mWin()->AddFolderItems({FolderItem::FromPath(copies.alpha)}, -1, -1);
        saved = a.mWin()->SaveWinSet();
        refusal = dialogs.Messages();
        EXPECT_TRUE(ReadBytes(DataPath()) == before) << "the refused save wrote the data file";
    };
    first.Run();

    // Refused while the other copy holds the lock: at once and at the quit.
    EXPECT_FALSE(saved);
    EXPECT_EQ(refusal, QStringList({"Shadebox is already running: this copy can't save its list."}));
    EXPECT_TRUE(copies.console.Lines.contains(
        QStringLiteral("Shadebox: Shadebox is already running: this copy can't save its list. (%1)").arg(LockPath())))
        << copies.console.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ReadBytes(DataPath()) == before) << "the quit wrote the data file";

    WriteBytes(copies.quits, {});
    ASSERT_TRUE(copies.other.process.waitForFinished(20000));
    copies.other.output += copies.other.process.readAllStandardOutput();
    EXPECT_EQ(copies.other.process.exitCode(), 0) << copies.other.output.toStdString();
    const QString listing = readerListing();
    EXPECT_TRUE(listing.contains(copies.beta + QLatin1Char('\n'))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(copies.alpha)) << listing.toStdString();
}

TEST_F(SingleCopyTest, ACopyThatTakesTheLockLateDoesNotSaveOverTheListAnotherCopySavedMeanwhile)
{
    CopiesWithoutADataFolder copies(place, dialogs);

    LaunchedApp first;
    bool saved = true;
    bool letGo = false;
    std::vector<MessageDialog> refusal;
    QByteArray stored;
    first.WhenOpen = [&](LaunchedApp &a) {
        a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());
        // The other copy starts after this one, makes the data folder, lists
        // and hides its item, saves and quits.
        copies.OtherSavesHiddenAndQuits();
        if (HasFatalFailure())
            return;
        stored = ReadBytes(DataPath());
        dialogs.Shown.clear();

        a.mWin()->AddFolderItems({FolderItem::FromPath(copies.alpha)}, -1, -1);
        saved = a.mWin()->SaveWinSet();
        refusal = dialogs.Shown;
        letGo = InstanceLock(LockPath()).Held();
    };
    first.Run();

    EXPECT_FALSE(saved);
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(refusal[0].Message,
              QStringLiteral("Another copy of Shadebox saved its list after this one started: "
                             "this copy can't save its list over it."));
    EXPECT_TRUE(refusal[0].Explanation.contains(QStringLiteral("start Shadebox again")))
        << refusal[0].Explanation.toStdString();
    // Its sentences end with one stop each, the one after "Add Items…" too.
    for (const QString &text : {refusal[0].Message, refusal[0].Explanation})
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[.\u2026?!]\\.(\\s|$)")))) << text.toStdString();
    EXPECT_TRUE(letGo) << "the copy kept the lock after refusing";
    EXPECT_TRUE(copies.console.Lines.join('\n').contains(DataPath())) << copies.console.Lines.join('\n').toStdString();
    EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the late copy wrote the data file";
    EXPECT_TRUE(QFileInfo::exists(place.filePath(QStringLiteral(".Beta"))));
    const QString listing = readerListing();
    EXPECT_TRUE(listing.contains(place.filePath(QStringLiteral(".Beta")) + QLatin1Char('\n'))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(copies.alpha)) << listing.toStdString();
}

// A copy that takes the lock late having changed no item loses nothing by
// the refusal: its quit, which saves what it holds, shows no alert (standard
// error keeps the refusal) and writes nothing over the other copy's list.
TEST_F(SingleCopyTest, ACopyThatChangedNoItemQuitsWithoutAnAlertWhenAnotherCopySavedMeanwhile)
{
    CopiesWithoutADataFolder copies(place, dialogs);

    LaunchedApp first;
    QByteArray stored;
    first.WhenOpen = [&](LaunchedApp &) {
        copies.OtherSavesHiddenAndQuits();
        if (HasFatalFailure())
            return;
        stored = ReadBytes(DataPath());
        dialogs.Shown.clear();
        copies.console.Lines.clear();
    };
    first.Run();

    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Messages().join('\n').toStdString();
    EXPECT_TRUE(copies.console.Lines.join('\n').contains(
        QStringLiteral("Shadebox: Another copy of Shadebox saved its list after this one started")))
        << copies.console.Lines.join('\n').toStdString();
    EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the late copy wrote the data file";
    const QString listing = readerListing();
    EXPECT_TRUE(listing.contains(place.filePath(QStringLiteral(".Beta")) + QLatin1Char('\n'))) << listing.toStdString();
}

// The copy refused above goes on running: the refusal is shown though an
// earlier one (the other copy held the lock) was, the window says from then on
// that its list is not kept, later saves are refused without a message, and
// its quit offers, by default, to show again what it hid, so that nothing
// stays hidden with no list to show it from; it asks nothing that cannot
// succeed.
TEST_F(SingleCopyTest, ACopyThatKeepsNoListSaysSoAndShowsWhatItHidAtQuit)
{
    CopiesWithoutADataFolder copies(place, dialogs);

    LaunchedApp first;
    QStringList refusals;
    QString advice, title, titleAtStart;
    std::size_t laterMessages = 0;
    QByteArray stored;
    first.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        titleAtStart = w.Title();
        w.Items().MarkSaved(w.Dirty().Current());
        copies.OtherSaves(true);
        if (HasFatalFailure())
            return;
        dialogs.Shown.clear();

        // While the other copy runs, this one lists and hides its item.
        w.AddFolderItems({FolderItem::FromPath(copies.alpha)}, -1, -1);
        w.HideItems(false);
        EXPECT_FALSE(w.SaveWinSet());
        // The other copy quits; its list stays, and this copy takes the lock.
        WriteBytes(copies.quits, {});
        ASSERT_TRUE(copies.other.process.waitForFinished(20000));
        stored = ReadBytes(DataPath());
        EXPECT_FALSE(w.SaveWinSet());
        refusals = dialogs.Messages();
        if (dialogs.Shown.size() > 1)
            advice = dialogs.Shown.back().Explanation;
        title = w.Title();

        w.MarkChanged();
        EXPECT_FALSE(w.SaveWinSet());
        laterMessages = dialogs.Shown.size() - std::size_t(refusals.size());
        dialogs.Shown.clear();
    };
    first.Run();

    EXPECT_EQ(refusals,
              QStringList({"Shadebox is already running: this copy can't save its list.",
                           "Another copy of Shadebox saved its list after this one started: this copy "
                           "can't save its list over it."}));
    EXPECT_TRUE(advice.contains(QStringLiteral("\"Show hidden items\" (or press Ctrl+H)"))) << advice.toStdString();
    EXPECT_EQ(titleAtStart, QStringLiteral("Shadebox"));
    EXPECT_EQ(title, QStringLiteral("Shadebox \u2014 this copy's list is not kept"));
    EXPECT_EQ(first.mWin()->Title(), title);
    EXPECT_EQ(laterMessages, 0u);

    // The quit: one question, whose default and Escape both show the item.
    ASSERT_EQ(dialogs.Shown.size(), 1u) << dialogs.Messages().join('\n').toStdString();
    const MessageDialog &quit = dialogs.Shown[0];
    EXPECT_EQ(quit.Message, MainWindow::kHiddenHereMessage());
    EXPECT_TRUE(quit.Explanation.contains(QStringLiteral("(1)"))) << quit.Explanation.toStdString();
    EXPECT_EQ(quit.DefaultAnswer(), MessageDialog::Answer::Action);
    EXPECT_EQ(quit.EscapeAnswer(), MessageDialog::Answer::Action);
    EXPECT_EQ(quit.ActionButton.Caption, MainWindow::kShowAndQuit());
    EXPECT_TRUE(QFileInfo(copies.alpha).isDir());
    EXPECT_FALSE(QFileInfo::exists(place.filePath(QStringLiteral(".Alpha"))));

    // The other copy's list is the one kept.
    EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the refused copy wrote the data file";
    const QString listing = readerListing();
    EXPECT_TRUE(listing.contains(place.filePath(QStringLiteral(".Beta")) + QLatin1Char('\n'))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(copies.alpha)) << listing.toStdString();
}

// The other copy of the tests above: it launches on their folders, saves its
// item (hidden when told to) once told to, and quits once told to.
TEST_F(LaunchTest, DISABLED_AnotherCopyWithoutADataFolder)
{
    const QStringList folders = qEnvironmentVariable(qPrintable(kCopyFolders)).split(QLatin1Char('|'));
    ASSERT_EQ(folders.size(), 3);
    ScopedEnv data("XDG_DATA_HOME", folders[0]);
    ScopedEnv config("XDG_CONFIG_HOME", folders[1]);
    ScopedEnv runtime("XDG_RUNTIME_DIR", folders[2]);
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());
        say(QStringLiteral("launched"));
        ASSERT_TRUE(appears(kCopySaves));
        a.mWin()->AddFolderItems({FolderItem::FromPath(qEnvironmentVariable(qPrintable(kCopyItem)))}, -1, -1);
        if (qEnvironmentVariableIsSet(qPrintable(kCopyHides)))
            a.mWin()->HideItems(false);
        say(a.mWin()->SaveWinSet() ? QStringLiteral("saved") : QStringLiteral("not saved"));
        ASSERT_TRUE(appears(kCopyQuits));
    };
    app.Run();
    EXPECT_TRUE(app.HasQuit());
}

TEST_F(LaunchTest, SavesGoIntoTheLockedFolderWhereverTheDataFolderWouldBeFoundLater)
{
    const QString elsewhere = SpecialFolder::Preferences() + QStringLiteral("/Tessary/Shadebox/Application Settings");
    LaunchedApp app;
    bool saved = false;
    app.WhenOpen = [&](LaunchedApp &a) {
        // Now the data folder cannot be had: a look for it would take the
        // configuration folder.
        const Blocker blocker;
        const ScopedEnv data("XDG_DATA_HOME", blocker.Below(QStringLiteral("share")));
        saved = a.mWin()->SaveWinSet();
    };
    app.Run();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ReadDataFile());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}
