// The font configuration is loaded on a thread of its own while the GUI
// starts; the first window waits for that load instead of starting its own.

#include "LaunchSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace LaunchSupport;

TEST_F(LaunchTest, AFontConfigurationThatCannotBeLoadedIsTriedOnceAndTheLaunchStillPaints)
{
    WriteDataFile(DataDictionary(QString(), Frame(200, 150, 600, 420)));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SHADEBOX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FONTCONFIG_FILE"), folder.filePath(QStringLiteral("missing/fonts.conf")));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SHADEBOX_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(60000));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("first-paint "));
    // fontconfig says so each time it loads: the GUI thread took the load made
    // beside its start.
    EXPECT_EQ(program.readAllStandardError().count("Fontconfig error: Cannot load"), 1);
}
