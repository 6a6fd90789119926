#include "app/App.h"
#include "base/DBCModule.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/System.h"
#include "app/Cron.h"
#include "platform/threads/Timer.h"
#include "support/Seams.h"
#include "windows/main/MainWindow.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// The application object with its file steps recorded instead of done, and a
// snapshot of its state at each of them.
class RecordingApp : public App {
public:
    QStringList Steps;
    bool NoPrefsFolder = false;
    bool PrefsFileExists = false;
    bool KillWhileReadingData = false;
    bool QuitWhenOpen = true;

    // State seen when LoadPrefs began and when ReadData ran.
    bool ConsoleLoggingAtLoad = false;
    bool WindowMadeHiddenAtLoad = false;
    double LastCheckAtLoad = -1;
    int TimerPeriodAtLoad = 0;
    int TimerModeAtLoad = -1;
    bool FirstRunValuesAtReadData = false;
    bool WindowHiddenAtReadData = false;
    bool InternalCallAtReadData = true;

    bool LoadPrefs() override
    {
        Steps << "LoadPrefs";
        ConsoleLoggingAtLoad = DBCModule::LogExceptionsToConsole;
        WindowMadeHiddenAtLoad = mWin() && !mWin()->Visible();
        LastCheckAtLoad = lastupdatecheck.TotalSeconds;
        TimerPeriodAtLoad = checktimer ? checktimer->Period() : 0;
        TimerModeAtLoad = checktimer ? checktimer->GetMode() : -1;
        return App::LoadPrefs();
    }
    FolderItemRef GetPrefsFile() override
    {
        Steps << "GetPrefsFile";
        if (NoPrefsFolder)
            return nullptr;
        FolderItemRef file = App::GetPrefsFile();
        return PrefsFileExists ? FolderItem::FromPath(QStringLiteral("/")) : file;
    }
    void ReadAppPrefs(const FolderItemRef &) override { Steps << "ReadAppPrefs"; }
    void ReadData() override
    {
        Steps << "ReadData";
        FirstRunValuesAtReadData = autocheckforupdates && PrefsWinLeft == -20000 && PrefsWinTop == -20000
            && checktimer->GetMode() == Timer::ModeMultiple;
        WindowHiddenAtReadData = !mWin()->Visible();
        InternalCallAtReadData = InternalCall;
        if (KillWhileReadingData)
            Kill = true;
    }
    bool SaveAppPrefs(const FolderItemRef &) override
    {
        Steps << "SaveAppPrefs";
        return true;
    }
    bool SaveData(MainWindow &) override
    {
        Steps << "SaveData";
        return true;
    }

protected:
    void Event_Open() override
    {
        App::Event_Open();
        Steps << QStringLiteral("opened, window %1").arg(mWin() && mWin()->Visible() ? "shown" : "hidden");
        if (QuitWhenOpen)
            Quit();
    }
};

struct AppTest : ::testing::Test {
    void SetUp() override { DBCModule::LogExceptionsToConsole = false; }
    void TearDown() override { DBCModule::LogExceptionsToConsole = false; }
    DialogScript dialogs;
    Watchdog watchdog;
};
}

TEST_F(AppTest, FirstLaunchRunsTheStartUpStepsInOrderAndShowsTheMainWindow)
{
    RecordingApp app;
    EXPECT_EQ(app.mWin(), nullptr);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);

    // Setting up the icon view marked the window changed: the close writes the
    // data file of a first launch.
    EXPECT_EQ(app.Steps,
              QStringList({"LoadPrefs", "GetPrefsFile", "ReadData", "opened, window shown", "SaveData", "GetPrefsFile",
                           "SaveAppPrefs"}));
    // Before the preferences: logging on, the main window made and hidden, no
    // update check yet, the five-minute timer made but not running.
    EXPECT_TRUE(app.ConsoleLoggingAtLoad);
    EXPECT_TRUE(app.WindowMadeHiddenAtLoad);
    EXPECT_EQ(app.LastCheckAtLoad, 0.0);
    EXPECT_EQ(app.TimerPeriodAtLoad, 300000);
    EXPECT_EQ(app.TimerModeAtLoad, Timer::ModeOff);
    // The first-run values hold before the data file is read, with the window
    // still hidden; InternalCall is set only to show it, and the window's
    // first activation clears it.
    EXPECT_TRUE(app.FirstRunValuesAtReadData);
    EXPECT_TRUE(app.WindowHiddenAtReadData);
    EXPECT_FALSE(app.InternalCallAtReadData);
    EXPECT_FALSE(app.InternalCall);

    EXPECT_FALSE(app.AllVisibleAtOpen);
    EXPECT_FALSE(app.AllInvisibleAtQuit);
    EXPECT_FALSE(app.ShowOnDoubleClick);
    EXPECT_TRUE(app.autocheckforupdates);
    EXPECT_FALSE(app.Kill);
    EXPECT_TRUE(app.Password.isEmpty());
    EXPECT_TRUE(dialogs.Shown.empty());

    ASSERT_EQ(app.mWins.size(), 1u);
    MainWindow *w = app.mWin();
    EXPECT_EQ(w->Title(), QStringLiteral("Shadebox"));
    EXPECT_EQ(w->Width(), 515);
    EXPECT_EQ(w->Height(), 400);
    EXPECT_EQ(w->MinWidth(), 515);
    EXPECT_EQ(w->MinHeight(), 250);
    EXPECT_FALSE(w->IsOpen());   // closed by the quit
}

TEST_F(AppTest, AnAbortedLaunchShowsNothingAndWritesNothing)
{
    RecordingApp app;
    app.KillWhileReadingData = true;
    app.QuitWhenOpen = false;   // the launch must quit by itself
    EXPECT_EQ(app.Run(), 1);    // and tell its launcher
    EXPECT_FALSE(watchdog.Fired);

    EXPECT_EQ(app.Steps, QStringList({"LoadPrefs", "GetPrefsFile", "ReadData", "opened, window hidden"}));
    EXPECT_TRUE(app.HasQuit());
    EXPECT_FALSE(app.InternalCall);
    EXPECT_FALSE(app.mWin()->IsOpen());
}

TEST_F(AppTest, ExistingPreferencesAreReadInsteadOfTheFirstRunValues)
{
    RecordingApp app;
    app.PrefsFileExists = true;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Steps.mid(0, 4), QStringList({"LoadPrefs", "GetPrefsFile", "ReadAppPrefs", "ReadData"}));
    EXPECT_FALSE(app.FirstRunValuesAtReadData);
}

TEST_F(AppTest, WithoutAPreferencesFolderTheValuesAtCreationHold)
{
    RecordingApp app;
    app.NoPrefsFolder = true;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);

    // The folder's own report says why; reading and writing add nothing.
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_FALSE(app.autocheckforupdates);
    EXPECT_EQ(app.PrefsWinLeft, 0);
    EXPECT_EQ(app.PrefsWinTop, 0);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeOff);
    EXPECT_FALSE(app.Steps.contains("SaveAppPrefs"));
    EXPECT_TRUE(app.Steps.contains("opened, window shown"));   // the launch goes on
}

TEST_F(AppTest, CancelCloseRecordsTheFloatingWindowsOpenWhenQuittingBegan)
{
    // The floating windows are made by other parts of the program; App only
    // compares its references with nil, so a stand-in object serves here.
    auto standIn = std::make_shared<int>(0);
    for (bool infoOpen : {false, true})
        for (bool optionsOpen : {false, true}) {
            RecordingApp app;
            app.InfoWinOpen = !infoOpen;
            app.OptionsWinOpen = !optionsOpen;
            if (infoOpen)
                app.mInfoWin = std::shared_ptr<InfoWindow>(standIn, reinterpret_cast<InfoWindow *>(standIn.get()));
            if (optionsOpen)
                app.mOptionsWin =
                    std::shared_ptr<ViewOptionsWindow>(standIn, reinterpret_cast<ViewOptionsWindow *>(standIn.get()));
            app.Quit();
            EXPECT_TRUE(app.HasQuit());   // the application never vetoes
            EXPECT_EQ(app.InfoWinOpen, infoOpen);
            EXPECT_EQ(app.OptionsWinOpen, optionsOpen);
        }
}

TEST_F(AppTest, CloseWritesThePreferencesOnlyWithoutTheAbortFlag)
{
    for (bool kill : {false, true}) {
        RecordingApp app;
        app.Kill = kill;
        app.Quit();
        EXPECT_EQ(app.Steps.contains("SaveAppPrefs"), !kill);
        EXPECT_FALSE(app.Steps.contains("SaveData"));
    }
}

namespace {
class FailingTimer : public Timer {
protected:
    void Event_Action() override { throw KeyNotFoundException(); }
};
}

TEST_F(AppTest, AnUnexpectedExceptionInTheLoopReachesTheLastResortAlertWhichQuits)
{
    BeepCounter beeps;
    RecordingApp app;
    app.QuitWhenOpen = false;
    FailingTimer failing;
    failing.SetPeriod(1);
    failing.SetMode(Timer::ModeSingle);

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message,
              QStringLiteral("This action couldn't be completed because a \"KeyNotFoundException\" error occurred."));
    EXPECT_EQ(dialogs.Shown[0].ActionButton.Caption, QStringLiteral("Quit"));
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_EQ(app.Steps.back(), QStringLiteral("SaveAppPrefs"));   // an ordinary quit
}

namespace {
class FailingWindow : public Window {
protected:
    bool Event_CancelClose(bool) override { throw NilObjectException(); }
};
}

TEST_F(AppTest, AnExceptionInAWindowEventReachesTheAlertToo)
{
    RecordingApp app;
    auto window = Window::Make<FailingWindow>();
    window->Show();
    window->Widget()->close();   // the user clicks the close box
    // The alert quits; the quit asks the window again, which fails again and is
    // reported again, and the window is closed all the same.
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    for (const MessageDialog &d : dialogs.Shown)
        EXPECT_EQ(d.Message,
                  QStringLiteral("This action couldn't be completed because a \"NilObjectException\" error occurred."));
    EXPECT_TRUE(app.HasQuit());
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(AppTest, SmallServices)
{
    EXPECT_THROW(TheApp(), NilObjectException);
    RecordingApp app;
    EXPECT_EQ(&TheApp(), &app);
    EXPECT_EQ(App::KLanguage(), QStringLiteral("English"));

    QStringList opened;
    System::SetShowURLHandlerForTesting([&](const QString &url) {
        opened << url;
        return true;
    });
    app.GoHome(false);
    System::SetShowURLHandlerForTesting({});
    EXPECT_EQ(opened, QStringList({"https://www.tessary.com/"}));
}
