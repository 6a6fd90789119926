// A request to end from outside that comes while the built program reads a
// long list at its launch ends it at once: the reading stops, nothing is
// written, and the data file stays byte for byte as it was.

#include "LaunchSupport.h"
#include "platform/core/AddressSanitizer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>

using namespace LaunchSupport;

namespace {
constexpr int kItems = 50000;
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

    // A sound list of kItems files, saved by the program itself; made once
    // for the test program, its data file kept.
    static QByteArray longList()
    {
        static QByteArray bytes;
        if (!bytes.isEmpty())
            return bytes;
        const QDir folder(QDir(TestEnvironment::Home()).filePath(QStringLiteral("many")));
        QDir().mkpath(folder.path());
        std::vector<FolderItemRef> files;
        files.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            const QString path = folder.filePath(QStringLiteral("item %1.txt").arg(i));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            files.push_back(FolderItem::FromPath(path));
        }
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            a.mWin()->AddFolderItems(files, -1, -1);
            EXPECT_EQ(a.mWin()->ObjectsCount(), kItems);
        };
        app.Run();
        bytes = ReadBytes(DataPath());
        return bytes;
    }
};
}

TEST_F(QuitDuringLaunchTest, ASignalWhileALongListIsReadEndsTheProgramAtOnceAndLeavesTheFileAsItWas)
{
    const QByteArray stored = longList();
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
