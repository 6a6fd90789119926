// The measured launch: with SHADEBOX_EXIT_AT_FIRST_PAINT set, the built
// program ends right after the main window's first paint, says when on
// standard output, and writes nothing.

#include "LaunchSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <ctime>

using namespace LaunchSupport;

namespace {
long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}
}

TEST_F(LaunchTest, AMeasuredLaunchEndsAtTheFirstPaintOfTheMainWindowWritingNothing)
{
    WriteDataFile(DataDictionary(QString(), Frame(200, 150, 600, 420)));
    const QByteArray stored = ReadBytes(DataPath());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SHADEBOX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    const long long started = monotonicNanoseconds();
    program.start(QStringLiteral(SHADEBOX_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(60000));
    const long long ended = monotonicNanoseconds();

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput().trimmed();
    ASSERT_TRUE(out.startsWith("first-paint ")) << out.constData();
    const long long painted = out.mid(12).toLongLong();
    EXPECT_GT(painted, started);
    EXPECT_LT(painted, ended);
    // Standard error tells when the data file was read, within the launch.
    QList<QByteArray> read;
    for (const QByteArray &line : program.readAllStandardError().split('\n'))
        if (line.startsWith("span data-file-read "))
            read = line.split(' ');
    ASSERT_EQ(read.size(), 4);
    EXPECT_GT(read[2].toLongLong(), started);
    EXPECT_GE(read[3].toLongLong(), read[2].toLongLong());
    EXPECT_LT(read[3].toLongLong(), painted);
    // No quit sequence ran: the data file is as it was, no settings were written.
    EXPECT_EQ(ReadBytes(DataPath()), stored);
    EXPECT_FALSE(QFileInfo::exists(PrefsPath()));
}
