// A request to end that comes at any stage of a long list ends the program
// within moments: while the built program reads the list at its launch, and
// once it has read it, before the window shows (the launch stops, nothing is
// written, the data file stays byte for byte as it was); during a long add
// (the add stops, what joined the list is saved); and at a quit that finds
// the list as it was read (nothing is written).

#include "LaunchSupport.h"
#include "LongList.h"
#include "platform/core/AddressSanitizer.h"
#include "platform/core/QuitSignals.h"
#include "platform/ui/HeldQuitKeys.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <functional>
#include <optional>

using namespace LaunchSupport;

namespace {
using LongList::kItems;
// The program ends within 2 s of the request. Under the sanitizers its end
// (the reading's threads joined, what it made freed) took from 3.5 to 5.1 s
// on a loaded machine, and a launch that reads the list whole takes far
// longer still.
#if SHADEBOX_ASAN
constexpr int kEndsWithin = 10000;
#else
constexpr int kEndsWithin = 2000;
#endif

// Whether the process has its own handler for the signal (the program takes
// the quit signals over just before its event loop, and so before it reads
// its data file): bit signal - 1 of SigCgt in its status.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Fresh folders and dialogs answered, as LaunchTest has them, with room for
// the making of a long list under the sanitizers.
class QuitDuringLaunchTest : public ::testing::Test {
protected:
    DialogScript dialogs;
    Watchdog watchdog{300000};

    void SetUp() override { TestEnvironment::ResetFolders(); }
    void TearDown() override
    {
        DBCModule::LogExceptionsToConsole = false;
        EXPECT_FALSE(watchdog.Fired);
    }
};
}

TEST_F(QuitDuringLaunchTest, ASignalWhileALongListIsReadEndsTheProgramAtOnceAndLeavesTheFileAsItWas)
{
    const QByteArray stored = LongList::DataFile();
    ASSERT_GT(stored.size(), kItems * 100) << "the list was not saved whole";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        WriteBytes(DataPath(), stored);
        const std::unique_ptr<QProcess> program = StartProgram();
        const qint64 pid = program->processId();
        ASSERT_TRUE(RunLoopUntil([&] { return catches(pid, signal); }, 20000));
        ::kill(pid_t(pid), signal);
        QElapsedTimer ended;
        ended.start();
        ASSERT_TRUE(program->waitForFinished(60000));
        EXPECT_LE(ended.elapsed(), kEndsWithin) << "the reading went on after the request";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        // The launch was abandoned: a launcher learns that the program did
        // not start, and nothing was said about the file.
        EXPECT_EQ(program->exitCode(), 1);
        EXPECT_FALSE(program->readAllStandardError().contains("Invalid"));
        EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the data file was written";
    }
}

// Once the list is read, the window is filled with its items before it
// shows: a request then stops the filling, and the launch is abandoned as
// during the reading. The launch tells its spans on standard error, the
// first paint on standard output (and ends there).
TEST_F(QuitDuringLaunchTest, ASignalOnceALongListIsReadEndsTheLaunchBeforeTheWindowShows)
{
    const QByteArray stored = LongList::DataFile();
    WriteBytes(DataPath(), stored);
    const ScopedEnv probe("SHADEBOX_EXIT_AT_FIRST_PAINT", QStringLiteral("1"));
    const std::unique_ptr<QProcess> program = StartProgram();
    QByteArray told;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            told += program->readAllStandardError();
            return told.contains("span data-file-wait") || program->state() == QProcess::NotRunning;
        },
        60000));
    ::kill(pid_t(program->processId()), SIGTERM);
    QElapsedTimer ended;
    ended.start();
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_LE(ended.elapsed(), kEndsWithin) << "the launch went on after the request";
    EXPECT_FALSE(program->readAllStandardOutput().contains("first-paint")) << "the window showed";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the data file was written";
}

namespace {
// The items the data file lists; -1 when it does not read back whole.
int storedItems()
{
    const DictionaryRef file = ReadDataFile();
    if (!file)
        return -1;
    const auto state = file->Value(QStringLiteral("kWindowSet")).As<Dictionary>();
    const auto container = state->Value(QStringLiteral("kObjectsContainer")).As<Dictionary>();
    return container->Value(QStringLiteral("kObjects")).As<Collection>()->Count();
}
}

// Asked to end once the first items have joined the list, by a signal or by
// Ctrl+Q (whose presses the add's slices hold back: the keys are seen held):
// the add stops at its next step, the close saves what joined, and the
// program ends soon.
TEST_F(QuitDuringLaunchTest, AQuitDuringALongAddStopsItSoonAndTheListKeepsWhatJoined)
{
    const std::vector<FolderItemRef> files = LongList::MakeFiles(QStringLiteral("added at a quit"));
    const struct {
        const char *name;
        std::function<void()> ask;
    } ways[] = {
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"Ctrl+Q held", [] { HeldQuitKeys::SetHeldForTesting(true); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QFile::remove(DataPath());
        const QuitSignals handlers{[] { TheApp().Quit(); }};
        QElapsedTimer sinceAsked;
        int listed = -1;
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            MainWindow &w = *a.mWin();
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (w.ObjectsCount() == 0 || sinceAsked.isValid())
                    return;
                sinceAsked.start();
                way.ask();
            });
            watch.start(0);
            w.AddFolderItems(files, -1, -1);
            listed = w.ObjectsCount();
        };
        app.Run();
        HeldQuitKeys::SetHeldForTesting(std::nullopt);
        const qint64 ended = sinceAsked.isValid() ? sinceAsked.elapsed() : -1;
        ASSERT_GE(ended, 0) << "no item joined during the add";
        EXPECT_TRUE(app.HasQuit());
        EXPECT_LE(ended, kEndsWithin) << "the add went on after the request";
        EXPECT_GT(listed, 0);
        EXPECT_LT(listed, kItems) << "the add went on after the request";
        EXPECT_EQ(storedItems(), listed) << "the close did not save what joined";
    }
}

// A quit that finds the list as the launch read it writes no data file: the
// state was not changed by the launch itself, nor by the window showing.
TEST_F(QuitDuringLaunchTest, AQuitWithALongListUnchangedWritesNothingAndEndsSoon)
{
    // Its files are there, as the list recorded them.
    const QByteArray stored = LongList::SavedList(LongList::MakeFiles(QStringLiteral("kept")));
    ASSERT_GT(stored.size(), kItems * 100) << "the list was not saved whole";
    const QDateTime written = QFileInfo(DataPath()).lastModified();
    const QuitSignals handlers{[] { TheApp().Quit(); }};
    QElapsedTimer sinceSignal;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        ASSERT_EQ(a.mWin()->ObjectsCount(), kItems);
        // Shown and painted as a user would see it, then asked to end.
        RunLoopFor(200);
        sinceSignal.start();
        ::raise(SIGTERM);
        RunLoopUntil([&] { return a.HasQuit(); }, 60000);
    };
    app.Run();
    ASSERT_TRUE(sinceSignal.isValid());
    EXPECT_LE(sinceSignal.elapsed(), kEndsWithin);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the data file was written";
    EXPECT_EQ(QFileInfo(DataPath()).lastModified(), written) << "the data file was written again";
}
