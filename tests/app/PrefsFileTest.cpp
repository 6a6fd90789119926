#include "LaunchSupport.h"

#include "app/Cron.h"
#include "platform/threads/Timer.h"
#include "storage/QuordaPrefs.h"
#include "support/OtherEncodings.h"
#include "support/PeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <climits>
#include <limits>
#include <optional>
#include <sys/stat.h>

using namespace LaunchSupport;

namespace {
struct PrefsFileTest : LaunchTest {};

FolderItemRef prefsFile()
{
    return FolderItem::FromPath(PrefsPath());
}

// Bytes whose layout the preferences store does not accept.
const QByteArray kDamaged("\x00\x01 not a preferences file \xff\xff\xff\x02", 30);

// Every setting with the value the test gives it and the key it is stored under.
struct Setting {
    const char *key;
    std::function<void(App &)> set;
    std::function<void(App &, const QuordaPrefs &)> check;   // the app against the file
};

template <class T>
Setting intSetting(const char *key, T Settings::*field, T value)
{
    return {key, [=](App &a) { a.*field = value; },
            [=](App &a, const QuordaPrefs &p) {
                EXPECT_EQ(a.*field, value) << key;
                EXPECT_EQ(p.getIntValue(QString::fromLatin1(key)), value) << key;
            }};
}

Setting boolSetting(const char *key, bool Settings::*field, bool value)
{
    return {key, [=](App &a) { a.*field = value; },
            [=](App &a, const QuordaPrefs &p) {
                EXPECT_EQ(a.*field, value) << key;
                EXPECT_EQ(p.getBoolValue(QString::fromLatin1(key)), value) << key;
            }};
}
}

TEST_F(PrefsFileTest, AFirstLaunchShowsTheEmptyWindowAndItsQuitWritesTheFirstRunValues)
{
    LaunchedApp first;
    int timerMode = -1;
    first.WhenOpen = [&](LaunchedApp &a) { timerMode = a.checktimer->GetMode(); };
    first.Run();

    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_TRUE(first.ShownAtOpen);
    EXPECT_FALSE(first.Kill);
    EXPECT_EQ(first.Prompts, 0);
    EXPECT_TRUE(first.mWin()->Inited());
    EXPECT_EQ(first.mWin()->ObjectsCount(), 0);
    EXPECT_EQ(first.mWin()->Width(), MainWindow::kDesignedWidth);
    EXPECT_EQ(first.mWin()->Height(), MainWindow::kDesignedHeight);
    EXPECT_EQ(timerMode, Timer::ModeMultiple);

    // The file and its folders are the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(PrefsPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(PrefsPath()).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    {
        const QuordaPrefs p(prefsFile(), QStringLiteral("101"));
        EXPECT_EQ(p.getIntValue("KeyLaunchedTimes"), 1);
        EXPECT_TRUE(p.getBoolValue("KeyShowUpdateReminder"));
        EXPECT_TRUE(p.getBoolValue("KeyAutoCheckForUpdates"));
        EXPECT_EQ(p.getDblValue("KeyLastUpdateCheck"), 0.0);
        EXPECT_FALSE(p.getBoolValue("KeyAllVisibleAtOpen"));
        EXPECT_FALSE(p.getBoolValue("KeyAllInvisibleAtQuit"));
        EXPECT_FALSE(p.getBoolValue("KeyShowOnDoubleClick"));
        EXPECT_EQ(p.getIntValue("KeyPrefsWinLeft"), -20000);
        EXPECT_EQ(p.getIntValue("KeyPrefsWinTop"), -20000);
        EXPECT_EQ(p.read->Count(), 18);
    }

    LaunchedApp second;
    second.Run();
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(second.launchedTimes, 1);
    EXPECT_TRUE(second.showupdatereminder);
    EXPECT_TRUE(second.autocheckforupdates);
    EXPECT_EQ(second.PrefsWinLeft, -20000);
    EXPECT_EQ(second.PrefsWinTop, -20000);
    EXPECT_EQ(second.checktimer->GetMode(), Timer::ModeMultiple);
    EXPECT_EQ(QuordaPrefs(prefsFile(), QStringLiteral("101")).getIntValue("KeyLaunchedTimes"), 2);
}

TEST_F(PrefsFileTest, EverySettingComesBackExactlyAndUnknownKeysSurvive)
{
    const std::vector<Setting> settings = {
        boolSetting("KeyAutoCheckForUpdates", &App::autocheckforupdates, false),
        boolSetting("KeyAllVisibleAtOpen", &App::AllVisibleAtOpen, true),
        boolSetting("KeyAllInvisibleAtQuit", &App::AllInvisibleAtQuit, true),
        boolSetting("KeyShowOnDoubleClick", &App::ShowOnDoubleClick, true),
        intSetting("KeyOptionsWinLeft", &App::OptionsWinLeft, 11),
        intSetting("KeyOptionsWinTop", &App::OptionsWinTop, -12),
        intSetting("KeyInfoWinLeft", &App::InfoWinLeft, 13),
        intSetting("KeyInfoWinTop", &App::InfoWinTop, 14),
        intSetting("KeyInfoWinWidth", &App::InfoWinWidth, 315),
        intSetting("KeyInfoWinHeight", &App::InfoWinHeight, 416),
        intSetting("KeyPrefsWinLeft", &App::PrefsWinLeft, 17),
        intSetting("KeyPrefsWinTop", &App::PrefsWinTop, 18),
        intSetting("KeyPrefsWinPane", &App::PrefsWinPane, 1),
    };
    // A key of a later version of the program, in this version's section.
    {
        LaunchedApp earlier;
        earlier.Run();
        QuordaPrefs p(prefsFile(), QStringLiteral("101"));
        p.setValue(QStringLiteral("KeyOfALaterVersion"), 77);
        p.writeToFile();
    }

    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &a) {
        for (const Setting &s : settings)
            s.set(a);
        a.lastupdatecheck = Date(1700000000.625);
    };
    first.Run();
    EXPECT_TRUE(dialogs.Shown.empty());

    LaunchedApp second;
    second.Run();
    EXPECT_EQ(second.launchedTimes, 2);
    EXPECT_EQ(second.lastupdatecheck.TotalSeconds, 1700000000.625);
    EXPECT_EQ(second.checktimer->GetMode(), Timer::ModeOff);   // checks are off
    const QuordaPrefs p(prefsFile(), QStringLiteral("101"));
    // (Whether the floating windows were open is recorded from the windows
    // themselves when quitting begins.)
    for (const Setting &s : settings)
        s.check(second, p);
    EXPECT_EQ(p.getIntValue("KeyOfALaterVersion"), 77);
    EXPECT_EQ(p.getIntValue("KeyLaunchedTimes"), 3);
}

TEST_F(PrefsFileTest, TheOlderVersionsSectionIsUsedAndCopiedAtOnce)
{
    {
        QuordaPrefs older(prefsFile(), QStringLiteral("100"));
        older.setValue(QStringLiteral("KeyLaunchedTimes"), 4);
        older.setValue(QStringLiteral("KeyAllInvisibleAtQuit"), true);
        older.setValue(QStringLiteral("KeyPrefsWinLeft"), 33);
        older.writeToFile();
    }
    LaunchedApp app;
    int copiedLaunches = -1;
    app.WhenOpen = [&](LaunchedApp &) {
        copiedLaunches = QuordaPrefs(prefsFile(), QStringLiteral("101")).getIntValue("KeyLaunchedTimes");
    };
    app.Run();
    EXPECT_EQ(copiedLaunches, 4);
    EXPECT_EQ(app.launchedTimes, 4);
    EXPECT_TRUE(app.AllInvisibleAtQuit);
    EXPECT_EQ(app.PrefsWinLeft, 33);
    EXPECT_FALSE(app.autocheckforupdates);   // stored values are read as they are
    EXPECT_EQ(QuordaPrefs(prefsFile(), QStringLiteral("100")).getIntValue("KeyLaunchedTimes"), 4);
}

TEST_F(PrefsFileTest, AFileWithoutValuesForThisProgramTurnsChecksOnAndNothingElse)
{
    {
        QuordaPrefs other(prefsFile(), QStringLiteral("99"));
        other.setValue(QStringLiteral("KeyPrefsWinLeft"), 5);
        other.writeToFile();
    }
    LaunchedApp app;
    app.Run();
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_TRUE(app.autocheckforupdates);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeMultiple);
    EXPECT_EQ(app.PrefsWinLeft, 0);   // not the first-run -20000
    EXPECT_EQ(app.PrefsWinTop, 0);
    EXPECT_EQ(app.launchedTimes, 0);
}

namespace {
// What stands at the path, as lstat tells it, and its bytes or where it
// leads: what a kept file must still be.
QString whatStands(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link to ") + QFile::symLinkTarget(path);
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a pipe");
    if (S_ISREG(st.st_mode) && st.st_size > 1024 * 1024)
        return QStringLiteral("a file of %1 bytes").arg(st.st_size);
    return QStringLiteral("a file of ") + QString::fromLatin1(ReadBytes(path).toHex());
}

QString keptPath(int n = 1)
{
    return n == 1 ? PrefsPath() + QStringLiteral(".damaged") : PrefsPath() + QStringLiteral(".damaged-%1").arg(n);
}
}

// A file whose layout cannot be read is kept beside the new one under a name
// that says so, whether it is met at launch or at quit, and whatever it is (a
// link is kept as a link, never followed; a pipe is never opened for long);
// the user is told as the other failures of the settings are, and the new
// file holds the settings of the run. Texts of the data file's kind in other
// encodings are no preferences either, and are answered as soon.
TEST_F(PrefsFileTest, ADamagedFileIsKeptAsideWhetherMetAtLaunchOrAtQuit)
{
    QByteArray sound;
    {
        LaunchedApp earlier;
        earlier.Run();
        sound = ReadBytes(PrefsPath());
    }
    ASSERT_GT(sound.size(), 16);
    // The launch on a sound file, as the measure.
    QElapsedTimer clock;
    std::optional<PeakMemory::Measured> memory(std::in_place);
    clock.start();
    {
        LaunchedApp measure;
        measure.Run();
    }
    const qint64 soundMs = clock.elapsed(), soundGrown = memory->Grown();
    // The crafted texts are made before any clock runs: a case met at quit is
    // written while the program runs, and only the program's time counts.
    const QByteArray utf7 = OtherEncodings::Utf7(OtherEncodings::WideRoot(100000));
    const QByteArray ibm037 = OtherEncodings::Ibm037(OtherEncodings::ExpandingEntities(100000, 4000));
    const struct {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"not a preferences file", [] { WriteBytes(PrefsPath(), kDamaged); }},
        {"empty", [] { WriteBytes(PrefsPath(), {}); }},
        {"truncated", [&] { WriteBytes(PrefsPath(), sound.left(sound.size() / 2)); }},
        {"too large",
         [] {
             QFile file(PrefsPath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(QuordaPrefs::kMaxFileSize + 1));
         }},
        {"a pipe", [] { ASSERT_EQ(::mkfifo(QFile::encodeName(PrefsPath()).constData(), 0600), 0); }},
        {"a link to /dev/zero", [] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), PrefsPath())); }},
        {"a UTF-7 text of a hundred thousand attributes", [&] { WriteBytes(PrefsPath(), utf7); }},
        {"an IBM037 text of an entity referred to a hundred thousand times", [&] { WriteBytes(PrefsPath(), ibm037); }},
    };
    for (bool atLaunch : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (atLaunch ? ", at launch" : ", at quit"));
            TestEnvironment::ResetFolders();
            QDir().mkpath(QFileInfo(PrefsPath()).path());
            dialogs.Shown.clear();
            QString made;
            if (atLaunch) {
                c.make();
                made = whatStands(PrefsPath());
            }
            LaunchedApp app;
            app.WhenOpen = [&](LaunchedApp &a) {
                a.AllVisibleAtOpen = true;
                if (!atLaunch) {
                    c.make();
                    made = whatStands(PrefsPath());
                }
            };
            memory.emplace();
            clock.start();
            app.Run();
            EXPECT_LT(clock.elapsed(), soundMs + 1000);
            EXPECT_LT(memory->Grown(), soundGrown + (100 << 20));

            EXPECT_EQ(whatStands(keptPath()), made);
            ASSERT_EQ(dialogs.Messages(), QStringList({"The preferences file is damaged."}));
            EXPECT_TRUE(dialogs.Shown[0].Explanation.startsWith(PrefsPath() + QStringLiteral(": ")))
                << dialogs.Shown[0].Explanation.toStdString();
            EXPECT_TRUE(dialogs.Shown[0].Explanation.endsWith(QStringLiteral("\n") + keptPath()))
                << dialogs.Shown[0].Explanation.toStdString();
            const QuordaPrefs p(prefsFile(), QStringLiteral("101"));
            EXPECT_EQ(p.getIntValue("KeyLaunchedTimes"), 1);
            EXPECT_TRUE(p.getBoolValue("KeyAllVisibleAtOpen"));
            EXPECT_TRUE(p.getBoolValue("KeyAutoCheckForUpdates"));
            QFile::remove(keptPath());
        }
    }
}

// A name that is taken already is never written over: the next free one is
// taken, and each kept file stays as it was.
TEST_F(PrefsFileTest, ADamagedFileIsNeverKeptOverAnotherOne)
{
    WriteBytes(keptPath(), "kept before");
    ASSERT_TRUE(QFile::link(PrefsPath() + QStringLiteral(".elsewhere"), keptPath(2)));
    WriteBytes(PrefsPath(), kDamaged);
    LaunchedApp app;
    app.Run();
    EXPECT_EQ(ReadBytes(keptPath()), "kept before");
    EXPECT_EQ(QFile::symLinkTarget(keptPath(2)), PrefsPath() + QStringLiteral(".elsewhere"));
    EXPECT_FALSE(QFileInfo::exists(PrefsPath() + QStringLiteral(".elsewhere")));
    EXPECT_EQ(ReadBytes(keptPath(3)), kDamaged);
    EXPECT_EQ(dialogs.Messages(), QStringList({"The preferences file is damaged."}));
}

// A preferences file kept elsewhere and linked to (as a user's collection of
// settings files is) is written through its link: the file it leads to gets
// the run's settings, replaced in its own folder, and the link stays. A link
// that leads to nothing is never followed into a new file: the quit says that
// it is such a link, and leaves it.
TEST_F(PrefsFileTest, ALinkedFileIsWrittenThroughItsLinkAndALinkToNothingIsNamed)
{
    {
        LaunchedApp earlier;
        earlier.Run();
    }
    const QString kept = QDir(TestEnvironment::Home()).filePath(QStringLiteral("settings"));
    const QString target = kept + QStringLiteral("/Preferences");
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(QFile::rename(PrefsPath(), target));
    ASSERT_TRUE(QFile::link(target, PrefsPath()));
    const auto launch = [] {
        LaunchedApp app;
        app.WhenOpen = [](LaunchedApp &a) { a.AllVisibleAtOpen = true; };
        app.Run();
    };

    launch();
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(whatStands(PrefsPath()), QStringLiteral("a link to ") + target);
    const QuordaPrefs through(FolderItem::FromPath(target), QStringLiteral("101"));
    EXPECT_EQ(through.getIntValue("KeyLaunchedTimes"), 2);
    EXPECT_TRUE(through.getBoolValue("KeyAllVisibleAtOpen"));
    // Nothing left of the write beside either name.
    EXPECT_EQ(QDir(kept).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Preferences")});
    EXPECT_EQ(QDir(QFileInfo(PrefsPath()).path())
                  .entryList({QStringLiteral("*Preferences*")}, QDir::Hidden | QDir::Files | QDir::System),
              QStringList{QStringLiteral("Preferences")});

    ASSERT_TRUE(QFile::remove(target));
    dialogs.Shown.clear();
    launch();
    ASSERT_EQ(dialogs.Messages(), QStringList({"Can't write to preferences file."}));
    EXPECT_EQ(dialogs.Shown[0].Explanation,
              QStringLiteral("%1: the file is a link to the missing file \u201C%2\u201D").arg(PrefsPath(), target));
    EXPECT_EQ(whatStands(PrefsPath()), QStringLiteral("a link to ") + target);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(PrefsFileTest, WithoutItsFolderTheSettingsKeepTheirValuesAndTheDataFileStillWorks)
{
    const QString blocker = TestEnvironment::Home() + QStringLiteral("/blocker");
    WriteBytes(blocker, "not a folder");
    ScopedEnv config("XDG_CONFIG_HOME", blocker + QStringLiteral("/config"));

    LaunchedApp app;
    QStringList atLaunch;
    bool saved = false;
    app.WhenOpen = [&](LaunchedApp &a) {
        atLaunch = dialogs.Messages();
        dialogs.Shown.clear();
        saved = a.mWin()->SaveWinSet();
    };
    app.Run();
    QFile::remove(blocker);

    // Told once, at the launch; the quit's attempt goes to standard error.
    EXPECT_EQ(atLaunch,
              QStringList({"Shadebox can't make the folder for its settings, so it can't read or keep them."}));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_FALSE(app.autocheckforupdates);
    EXPECT_EQ(app.PrefsWinLeft, 0);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeOff);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(QFile::exists(DataPath()));
}

namespace {
struct PrefsFileUnprivilegedTest : LaunchTest {};
}

TEST_F(PrefsFileUnprivilegedTest, ADamagedFileThatCannotBeDeletedLeavesTheValuesAndIsReportedAtQuit)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root may delete files from read-only folders; run as an unprivileged user";
    WriteBytes(PrefsPath(), kDamaged);
    const QString folder = QFileInfo(PrefsPath()).path();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    LaunchedApp app;
    QStringList atLaunch;
    app.WhenOpen = [&](LaunchedApp &) { atLaunch = dialogs.Messages(); };
    app.Run();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(atLaunch.isEmpty());
    EXPECT_TRUE(app.ShownAtOpen);
    EXPECT_FALSE(app.autocheckforupdates);   // the values at creation
    EXPECT_EQ(dialogs.Messages(), QStringList({"Can't write to preferences file."}));
    EXPECT_EQ(ReadBytes(PrefsPath()), kDamaged);
}

// A number beyond what its setting can be (a place or size that no screen
// holds, a pane the window does not have, a negative count) or a moment that
// is no number is not the program's own: it is dropped with a console line,
// the setting keeps its default, and the windows that read it open as usual.
TEST_F(PrefsFileTest, ASettingBeyondWhatItCanBeIsDroppedWithAConsoleLine)
{
    struct Case {
        const char *key;
        int stored;
        int Settings::*field;
        int expected;
    };
    const Case cases[] = {
        {"KeyInfoWinWidth", INT_MAX, &Settings::InfoWinWidth, 0},
        {"KeyInfoWinHeight", -1, &Settings::InfoWinHeight, 0},
        {"KeyInfoWinLeft", INT_MIN, &Settings::InfoWinLeft, 0},
        {"KeyInfoWinTop", 32767, &Settings::InfoWinTop, 32767},
        {"KeyOptionsWinTop", 40000, &Settings::OptionsWinTop, 0},
        {"KeyOptionsWinLeft", -32768, &Settings::OptionsWinLeft, -32768},
        {"KeyPrefsWinLeft", -20000, &Settings::PrefsWinLeft, -20000},
        {"KeyPrefsWinPane", INT_MAX, &Settings::PrefsWinPane, 0},
        {"KeyLaunchedTimes", -5, &Settings::launchedTimes, 0},
    };
    {
        QuordaPrefs p(prefsFile(), QStringLiteral("101"));
        for (const Case &c : cases)
            p.setValue(QString::fromLatin1(c.key), c.stored);
        p.setValue(QStringLiteral("KeyLastUpdateCheck"), std::numeric_limits<double>::infinity());
        p.setValue(QStringLiteral("KeyInfoWinOpen"), true);   // opened at launch, at the stored frame
        p.writeToFile();
    }
    ConsoleCapture console;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        for (const Case &c : cases)
            EXPECT_EQ(a.*c.field, c.expected) << c.key;
        EXPECT_EQ(a.lastupdatecheck.TotalSeconds, 0.0);
        a.ShowPrefs(-1);   // at the remembered pane
        QCoreApplication::processEvents();
    };
    app.Run();
    EXPECT_TRUE(dialogs.Shown.empty());
    QStringList expected;
    for (const Case &c : cases)
        if (c.expected != c.stored)
            expected << QStringLiteral("Shadebox: the stored setting %1 is dropped: %2 is beyond what it can be")
                            .arg(QString::fromLatin1(c.key))
                            .arg(c.stored);
    expected << QStringLiteral("Shadebox: the stored setting KeyLastUpdateCheck is dropped: inf is beyond what it "
                               "can be");
    QStringList shown = console.Lines.filter(QStringLiteral("is dropped"));
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

// The count of launches stops at the largest number it can hold.
TEST_F(PrefsFileTest, ACountOfLaunchesAtItsLimitStaysThere)
{
    {
        QuordaPrefs p(prefsFile(), QStringLiteral("101"));
        p.setValue(QStringLiteral("KeyLaunchedTimes"), INT_MAX);
        p.writeToFile();
    }
    LaunchedApp app;
    app.Run();
    EXPECT_EQ(app.launchedTimes, INT_MAX);
    EXPECT_EQ(QuordaPrefs(prefsFile(), QStringLiteral("101")).getIntValue("KeyLaunchedTimes"), INT_MAX);
}
