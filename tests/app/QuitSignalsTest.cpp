// The built program, asked to end from outside, quits as from its menu: its
// settings are written and it ends with status 0.

#include "LaunchSupport.h"
#include "storage/QuordaPrefs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>

namespace {
QProcessEnvironment privateHome(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
}

TEST(QuitSignals, TheProgramAskedToEndFromOutsideWritesItsSettingsAndEndsNormally)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess program;
        program.setProcessEnvironment(privateHome(home.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(SHADEBOX_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForStarted(20000));

        // The data folder is made while the stored state is read, after the
        // program has taken over the signals.
        const QString dataFolder = home.path() + QStringLiteral("/share/Tessary/Shadebox");
        ASSERT_TRUE(RunLoopUntil([&] { return QFileInfo(dataFolder).isDir(); }, 20000));
        ::kill(pid_t(program.processId()), signal);

        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString prefs = home.path() + QStringLiteral("/config/Tessary/Shadebox/Preferences");
        ASSERT_TRUE(QFileInfo::exists(prefs));
        EXPECT_EQ(QuordaPrefs(FolderItem::FromPath(prefs), QStringLiteral("101")).getIntValue("KeyLaunchedTimes"), 1);
    }
}

namespace {
// The desktop asks the program to end as the session ends: Qt's own quit.
class DesktopQuitApp : public App {
protected:
    void Event_Open() override
    {
        App::Event_Open();
        QCoreApplication::quit();
    }
};
}

TEST(QuitSignals, TheDesktopsRequestToEndRunsTheNormalQuit)
{
    TestEnvironment::ResetFolders();
    DialogScript dialogs;
    Watchdog watchdog;
    DesktopQuitApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_FALSE(app.mWin()->IsOpen());
    EXPECT_EQ(QuordaPrefs(FolderItem::FromPath(LaunchSupport::PrefsPath()), QStringLiteral("101"))
                  .getIntValue("KeyLaunchedTimes"),
              1);
}
