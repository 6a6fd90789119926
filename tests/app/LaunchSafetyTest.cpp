// Launches that must never cost the user the stored item list or settings:
// files that cannot be looked at, files that are no files, quits during the
// launch, and what interrupted saves left behind.

#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "platform/files/FileIO.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/InstanceLock.h"
#include "storage/DataFileReadAhead.h"
#include "support/EventWaiting.h"
#include "storage/QuordaPrefs.h"
#include "storage/WindowSet.h"
#include "support/QtPrinting.h"

#include <optional>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

using namespace LaunchSupport;

namespace {
struct LaunchSafetyTest : LaunchTest {
    ConsoleCapture console;

    // The files of an earlier run: settings, and a window state with items.
    void earlierRun(const QString &password = QString())
    {
        {
            LaunchedApp earlier;
            earlier.Run();
        }
        WriteDataFile(DataDictionary(password, Frame(40, 60, 700, 500)));
        dialogs.Shown.clear();
        console.Lines.clear();
    }
    bool consoleSays(const QString &text) const
    {
        for (const QString &line : console.Lines)
            if (line.contains(text))
                return true;
        return false;
    }
};

void makeFifo(const QString &path)
{
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// The data file replaced in one step, as a save of any copy of the program
// replaces it.
void saveAsTheProgramSaves(const DictionaryRef &d)
{
    FileIO::WriteAtomically(DataPath(), Encipher(XMLDictionary::ExportXML(d, false)->ToUtf8()));
}

bool isFifo(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
}

TEST_F(LaunchSafetyTest, ADataFileThatIsNoFileEndsTheLaunchWithoutWaitingAndSaysSoOnStandardError)
{
    earlierRun();
    const QByteArray prefs = ReadBytes(PrefsPath());
    makeFifo(DataPath());

    ::alarm(30);   // a launch that waited for a writer would end the test program
    LaunchedApp app;
    const int status = app.Run();
    ::alarm(0);

    EXPECT_EQ(dialogs.Messages(), QStringList({"Invalid xml data"}));
    EXPECT_TRUE(consoleSays(QStringLiteral("Invalid xml data")));
    EXPECT_NE(status, 0);
    EXPECT_TRUE(app.Kill);
    EXPECT_FALSE(app.ShownAtOpen);
    EXPECT_TRUE(isFifo(DataPath()));
    EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
}

TEST_F(LaunchSafetyTest, APreferencesFileThatIsNoFileOrDamagedIsKeptAsideAndReplaced)
{
    const struct {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [] { makeFifo(PrefsPath()); }},
        {"damaged bytes", [] { WriteBytes(PrefsPath(), QByteArray("\x01\x02 no directory \x7f\x7f\x7f\x7f", 20)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        console.Lines.clear();
        dialogs.Shown.clear();
        LaunchedApp first;   // makes the folders
        first.Run();
        c.make();

        ::alarm(30);
        LaunchedApp app;
        app.Run();
        ::alarm(0);

        // Kept beside the new file, and the user told, as PrefsFileTest
        // checks for each kind of damage.
        EXPECT_EQ(dialogs.Messages(), QStringList({"The preferences file is damaged."}));
        EXPECT_TRUE(consoleSays(QStringLiteral("the damaged preferences file is kept as %1.damaged").arg(PrefsPath())));
        EXPECT_TRUE(app.ShownAtOpen);
        EXPECT_FALSE(isFifo(PrefsPath()));
        EXPECT_TRUE(QFileInfo::exists(PrefsPath() + QStringLiteral(".damaged")));
        EXPECT_EQ(QuordaPrefs(FolderItem::FromPath(PrefsPath()), QStringLiteral("101")).getIntValue("KeyLaunchedTimes"),
                  1);
    }
}

TEST_F(LaunchSafetyTest, AQuitDuringTheLaunchAbandonsItAndWritesNothing)
{
    const struct {
        const char *what;
        std::function<void(App &)> quit;
    } cases[] = {
        {"the last-resort alert of the state record",
         [](App &) { WindowSet().HandleError(RuntimeException(QStringLiteral("broken"), 0)); }},
        {"a fatal error of the state record",
         [](App &) { WindowSet().HandleError(RuntimeException(QStringLiteral("broken"), -1)); }},
        {"a fatal error of an item record",
         [](App &) {
             ManagedFolder item(FolderItem::FromPath(TestEnvironment::Home()));
             item.HandleError(RuntimeException(QStringLiteral("broken"), -1));
         }},
        {"the last-resort alert of an item record",
         [](App &) {
             ManagedFolder item(FolderItem::FromPath(TestEnvironment::Home()));
             item.HandleError(RuntimeException(QStringLiteral("broken"), 0));
         }},
        {"the Quit command", [](App &a) { a.Quit(); }},
    };
    BeepCounter beeps;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        earlierRun(QStringLiteral("an older plain password"));
        const QByteArray prefs = ReadBytes(PrefsPath());
        const QByteArray data = ReadBytes(DataPath());

        // The prompt runs while the stored state is read; the quit comes from
        // inside it.
        LaunchedApp app;
        app.LaunchPrompt = [&](App &a) { c.quit(a); };
        const int status = app.Run();

        EXPECT_TRUE(app.Kill);
        EXPECT_TRUE(app.HasQuit());
        EXPECT_NE(status, 0);
        EXPECT_FALSE(app.mWin()->Inited());   // nothing was built after the quit
        EXPECT_FALSE(app.ShownAtOpen);
        EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
        EXPECT_EQ(ReadBytes(DataPath()), data);
    }
}

// The data file is read from before the application starts: the launch takes
// that reading when it is still the file's, and drops it wherever it ends.
TEST_F(LaunchSafetyTest, AReadingBegunBeforeTheLaunchIsTakenOnlyWhileItIsTheFilesAndDroppedWhereverItEnds)
{
    const struct {
        const char *what;
        bool otherCopyRuns;
        std::function<void(LaunchedApp &, DataFileReadAhead &)> meanwhile;
        int width;   // of the window shown; 0 when the launch ends
    } cases[] = {
        {"a launch that goes on", false, [](LaunchedApp &, DataFileReadAhead &) {}, 700},
        {"the file saved again by another copy", false,
         [](LaunchedApp &, DataFileReadAhead &reading) {
             reading.Wait();
             saveAsTheProgramSaves(DataDictionary(QString(), Frame(40, 60, 800, 500)));
         },
         800},
        {"the password refused", false,
         [](LaunchedApp &app, DataFileReadAhead &) {
             saveAsTheProgramSaves(DataDictionary(QStringLiteral("secret"), Frame(40, 60, 700, 500)));
             app.AnswerPrompt(false);
         },
         0},
        {"another copy running", true, [](LaunchedApp &, DataFileReadAhead &) {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        earlierRun();
        std::optional<InstanceLock> held;
        if (c.otherCopyRuns)
            held.emplace(LockPath());
        LaunchedApp app;
        auto reading = DataFileReadAhead::OfExisting(App::DataFileKey());
        ASSERT_NE(reading, nullptr);
        c.meanwhile(app, *reading);
        const QByteArray data = ReadBytes(DataPath());
        app.TakeDataFileReading(std::move(reading));
        const int status = app.Run();

        EXPECT_FALSE(watchdog.Fired);
        EXPECT_EQ(app.ShownAtOpen, c.width > 0);
        if (c.width > 0) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(app.mWin()->Width(), c.width);
        } else {
            EXPECT_TRUE(app.Kill);
            EXPECT_EQ(ReadBytes(DataPath()), data);
        }
    }
}

TEST_F(LaunchSafetyTest, WhatInterruptedSavesLeftIsRemovedAtTheNextLaunch)
{
    earlierRun();
    const QString dataLeftover = QFileInfo(DataPath()).path() + QStringLiteral("/.Application Settings.x1Y2z3");
    const QString prefsLeftover = QFileInfo(PrefsPath()).path() + QStringLiteral("/.Preferences.AbC123");
    const QString notOurs = QFileInfo(DataPath()).path() + QStringLiteral("/.Application Settings.kept");
    for (const QString &path : {dataLeftover, prefsLeftover, notOurs})
        WriteBytes(path, QByteArray(4096, 'x'));

    LaunchedApp app;
    app.Run();

    EXPECT_TRUE(app.ShownAtOpen);
    EXPECT_FALSE(QFile::exists(dataLeftover));
    EXPECT_FALSE(QFile::exists(prefsLeftover));
    EXPECT_TRUE(QFile::exists(notOurs));
}

TEST_F(LaunchSafetyTest, ALockThatFailsInAUsableDataFolderEndsTheLaunchUnderTheLocksOwnHeadline)
{
    earlierRun();
    const QByteArray data = ReadBytes(DataPath());
    QFile::remove(LockPath());
    ASSERT_TRUE(QDir().mkpath(LockPath()));   // no file can be locked there

    LaunchedApp app;
    const int status = app.Run();
    QDir().rmdir(LockPath());

    ASSERT_EQ(dialogs.Messages(), QStringList({"Shadebox can't make sure that it runs only once."}));
    EXPECT_EQ(dialogs.Shown[0].Explanation, LockPath() + QStringLiteral(": Is a directory"));
    EXPECT_TRUE(
        consoleSays(QStringLiteral("Shadebox: Shadebox can't make sure that it runs only once. (%1: Is a directory)")
                        .arg(LockPath())));
    EXPECT_NE(status, 0);
    EXPECT_EQ(ReadBytes(DataPath()), data);
}

namespace {
struct LaunchSafetyUnprivilegedTest : LaunchSafetyTest {};
}

TEST_F(LaunchSafetyUnprivilegedTest, ADataFolderThatCannotBeReadOrWrittenEndsTheLaunchAndTheItemsSurvive)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root reads and writes any folder; run as an unprivileged user";
    const struct {
        const char *what;
        mode_t mode;
        const char *message;
    } cases[] = {
        {"unreadable", 0, "Shadebox's data folder can't be read."},
        {"read-only", 0500, "Shadebox's data folder is read-only."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        earlierRun();
        const QByteArray prefs = ReadBytes(PrefsPath());
        const QByteArray data = ReadBytes(DataPath());
        const QString folder = QFileInfo(DataPath()).path();
        QFile::remove(LockPath());   // a lock file left there would still open
        setMode(folder, c.mode);

        // Usable again once the program runs, as after a passing fault: a launch
        // that went on empty would now write its empty list over the items.
        LaunchedApp app;
        bool saved = false;
        app.WhenOpen = [&](LaunchedApp &a) {
            setMode(folder, 0700);
            saved = a.mWin()->SaveWinSet();
        };
        const int status = app.Run();
        setMode(folder, 0700);

        // The lock that keeps a second copy out lives in the same folder, so it
        // is the first thing refused there; the refusal names the folder, which
        // is what the user must set right, and the system's reason.
        ASSERT_EQ(dialogs.Messages(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(dialogs.Shown[0].Explanation,
                  folder
                      + QStringLiteral(": Permission denied\n\nShadebox keeps its list in this folder, and must be "
                                       "able to read it and make files in it. Give yourself these rights, for "
                                       "example with:\nchmod u+rwx \"%1\"\nthen start Shadebox again.")
                            .arg(folder));
        EXPECT_TRUE(console.Lines.contains(
            QStringLiteral("Shadebox: %1 (%2: Permission denied)").arg(QString::fromUtf8(c.message), folder)))
            << console.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(status, 0);
        EXPECT_TRUE(app.Kill);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(DataPath()), data);
        EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    }
}

TEST_F(LaunchSafetyUnprivilegedTest, PreferencesThatCannotBeReadAreNotWrittenOverWithDefaults)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as an unprivileged user";
    const struct {
        const char *what;
        std::function<QString()> path;   // what is made unreadable
    } cases[] = {
        {"the folder", [] { return QFileInfo(PrefsPath()).path(); }},
        {"the file", [] { return PrefsPath(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        {
            LaunchedApp earlier;
            earlier.WhenOpen = [](LaunchedApp &a) { a.AllInvisibleAtQuit = true; };
            earlier.Run();
        }
        const QByteArray prefs = ReadBytes(PrefsPath());
        const QString locked = c.path();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(locked).constData(), &st), 0);
        setMode(locked, 0);

        LaunchedApp app;
        // Readable again before the quit writes, as after a passing fault.
        app.WhenOpen = [&](LaunchedApp &) { setMode(locked, st.st_mode & 07777); };
        app.Run();

        EXPECT_TRUE(app.ShownAtOpen);
        EXPECT_FALSE(app.AllInvisibleAtQuit);   // the values at creation
        EXPECT_TRUE(consoleSays(QStringLiteral("cannot be read")));
        EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    }
}

// The items read at launch are watched only after the first paint: a quit
// before their watches are made ends as any quit does, keeps the items, and
// leaves no watch waiting for records that are gone.
TEST_F(LaunchSafetyTest, AQuitBeforeTheItemsAreWatchedEndsNormallyAndKeepsThem)
{
    const QDir home(TestEnvironment::Home());
    std::vector<FolderItemRef> files;
    for (int i = 0; i < 40; ++i) {
        const QString path = home.filePath(QStringLiteral("item %1.txt").arg(i));
        WriteBytes(path, "x");
        files.push_back(FolderItem::FromPath(path));
    }
    {
        LaunchedApp earlier;
        earlier.WhenOpen = [&](LaunchedApp &a) {
            a.mWin()->AddFolderItems(files, -1, -1);
            EXPECT_TRUE(a.mWin()->SaveWinSet());
        };
        earlier.Run();
    }
    int listed = -1;
    {
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) { listed = a.mWin()->ObjectsCount(); };
        EXPECT_EQ(app.Run(), 0);
        EXPECT_FALSE(app.Kill);
    }
    EXPECT_EQ(listed, 40);
    EXPECT_EQ(FolderChangedNotification::DeferredWatches(), 0);
    WaitFor([] { return false; }, 400);   // the turns' timers find nothing to watch
    const DictionaryRef stored = ReadDataFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Value("kWindowSet").As<Dictionary>()->Value("kHowManyObjects").Int32Value(), 40);
}
