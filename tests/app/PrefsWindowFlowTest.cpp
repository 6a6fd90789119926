/*
 * Works the preferences window through its buttons and its check box, and compares what the window
 * shows with what the application object keeps. Most tests use a fixture that opens the window on
 * an App that is never launched. Its update tests aim the check at a ScriptedServer, push the
 * button and run the event loop until updateCheckinProgress drops. The placement test launches the
 * application twice instead, since its subject is what one run hands to the next. The server
 * defaults and the clock outlive a test, so the fixture puts both back.
 */
#include "LaunchSupport.h"

#include "app/Cron.h"
#include "platform/core/Clock.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "support/ControlEvents.h"
#include "support/ScriptedServer.h"
#include "support/WindowWaiting.h"
#include "update/VersionCheckClass.h"
#include "update/VersionCheckDisableWD.h"
#include "update/VersionCheckResultsWD.h"
#include "windows/prefs/PrefButton.h"
#include "windows/prefs/PrefsWindow.h"

using namespace LaunchSupport;
using namespace UpdateTestSupport;

namespace {
// Fixed, so that a finished check can be recognised by lastupdatecheck being exactly equal to it.
constexpr double kNow = 1.8e9;

// The application object, not launched, with its update checks aimed at a
// local server.
class PrefsCheckTest : public ::testing::Test {
protected:
    App app;
    DialogScript dialogs;
    // Copied while the fixture is built, before a test can call aimAt, which overwrites the shared
    // defaults in place.
    VersionCheckClass::Server saved = VersionCheckClass::Defaults();

    void SetUp() override
    {
        Clock::SetNowForTesting([] { return kNow; });
        app.checktimer = std::make_shared<Cron>(app.Link());
        app.SetAutoCheckForUpdates(true);
        app.ShowPrefs(1);
    }
    void TearDown() override
    {
        VersionCheckClass::Defaults() = saved;
        Clock::SetNowForTesting({});
        // Null when the test has closed the window itself, as Close() clears the pointer.
        if (app.mPrefsWin)
            app.mPrefsWin->Close();
    }
    void aimAt(int port)
    {
        VersionCheckClass::Defaults().host = QStringLiteral("127.0.0.1");
        VersionCheckClass::Defaults().port = port;
    }
    PrefsWindow &prefs() { return *app.mPrefsWin; }
    // The button must be disabled right after the push, so the check has to go on in the event
    // loop and not end inside Push(). A failed ASSERT leaves only this helper: the calling test is
    // marked as failed but still runs on.
    void checkNowAndWait()
    {
        prefs().CheckVersionButton->Push();
        EXPECT_FALSE(prefs().CheckVersionButton->Enabled());
        ASSERT_TRUE(RunLoopUntil([&] { return !app.updateCheckinProgress; }));
    }
};
}

TEST_F(PrefsCheckTest, NoNewerVersionShowsInTheStatusLineWithoutABox)
{
    ScriptedServer server({{Reply(VersionsFile("500")), 0, false}});
    aimAt(server.Port());
    checkNowAndWait();
    EXPECT_EQ(prefs().CheckStatusInfo->Text(), QStringLiteral("Status: No new software update is available."));
    EXPECT_TRUE(prefs().CheckVersionButton->Enabled());
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(app.lastupdatecheck.TotalSeconds, kNow);
}

TEST_F(PrefsCheckTest, AFoundUpdateShowsTheResultsWindowFirstAndTheBoxFollowsDisableChecking)
{
    ScriptedServer server({{Reply(VersionsFile("510")), 0, false}});
    aimAt(server.Port());
    QString statusWhileResultsShown;
    // Both watchers must exist before the check starts, because checkNowAndWait returns only when
    // the check is over, with the two windows already answered.
    WhenShown results([] { return OpenWindow<VersionCheckResultsWD>(); },
                      [&] {
                          statusWhileResultsShown = prefs().CheckStatusInfo->Text();
                          OpenWindow<VersionCheckResultsWD>()->VersChecResWDdisableBTN->Push();
                      });
    WhenShown confirm([] { return OpenWindow<VersionCheckDisableWD>(); },
                      [] { OpenWindow<VersionCheckDisableWD>()->VersCheckDisableWDokBTN->Push(); });
    checkNowAndWait();
    ASSERT_TRUE(results.Ran && confirm.Ran);
    // The status line still has its old text while the results window is up; the new text comes
    // only after that.
    EXPECT_EQ(statusWhileResultsShown, QStringLiteral("Status: never run."));
    EXPECT_EQ(prefs().CheckStatusInfo->Text(), QStringLiteral("Status: a new version is available!"));
    EXPECT_FALSE(prefs().EnableVersionCheckBox->Value());
    EXPECT_FALSE(app.autocheckforupdates);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeOff);
    EXPECT_TRUE(prefs().CheckVersionButton->Enabled());
}

TEST_F(PrefsCheckTest, AWindowClosedDuringItsCheckIsLeftAloneAndTheCheckStillEnds)
{
    ScriptedServer server({{Reply(VersionsFile("500")), 100, false}});
    aimAt(server.Port());
    // Not done through checkNowAndWait, which would wait for the end: the window has to close
    // while the check is running.
    prefs().CheckVersionButton->Push();
    const std::shared_ptr<PrefsWindow> closed = app.mPrefsWin;   // kept, to look at it afterwards
    closed->Close();
    EXPECT_EQ(app.mPrefsWin, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return !app.updateCheckinProgress; }));
    EXPECT_EQ(app.lastupdatecheck.TotalSeconds, kNow);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(closed->CheckStatusInfo->Text(), QStringLiteral("Status: never run."));
    EXPECT_FALSE(closed->CheckVersionButton->Enabled());   // untouched since the close
}

TEST_F(PrefsCheckTest, ShowPrefsSwitchesTheOpenWindowAndMinusOneTakesTheRememberedPane)
{
    PrefsWindow *open = app.mPrefsWin.get();
    EXPECT_EQ(open->PrefsTab->Value(), 1);
    app.ShowPrefs(0);
    EXPECT_EQ(app.mPrefsWin.get(), open);
    EXPECT_EQ(open->Title(), QStringLiteral("General"));
    EXPECT_EQ(app.PrefsWinPane, 0);
    open->Close();
    // Replaces the 0 left by ShowPrefs(0), so that the pane 1 seen below can only come from the
    // remembered value.
    app.PrefsWinPane = 1;
    app.AppPreferencesAction();
    ASSERT_TRUE(app.mPrefsWin);
    EXPECT_NE(app.mPrefsWin.get(), open);
    EXPECT_EQ(app.mPrefsWin->PrefsTab->Value(), 1);
    EXPECT_TRUE(app.mPrefsWin->UpdatesButton->selected());
    EXPECT_TRUE(app.mPrefsWin->Visible());
}

namespace {
struct PrefsPlaceTest : LaunchTest {};
}

TEST_F(PrefsPlaceTest, PlaceAndPaneSurviveReopeningAndARestartAndAPlaceOffTheScreensIsPulledBack)
{
    QRect firstOpened, reopened;
    {
        // Kept in its own block so that it is destroyed before the second application is made.
        LaunchedApp first;
        first.WhenOpen = [&](LaunchedApp &a) {
            a.ShowPrefs(-1);
            // Read before the window is moved. The check below works out to x = 840 / 2 = 420 and
            // y = 25 + 532 / 2 + 21 = 312.
            firstOpened = a.mPrefsWin->Bounds();
            ControlEvents::press(*a.mPrefsWin->UpdatesButton, 10, 10);
            // Same size as at the first opening, so only the place differs.
            a.mPrefsWin->SetBounds(QRect(200, 150, 600, 322));
            a.mPrefsWin->Close();
            a.ShowPrefs(-1);
            reopened = a.mPrefsWin->Bounds();
            EXPECT_EQ(a.mPrefsWin->PrefsTab->Value(), 1);
        };
        first.Run();
    }
    // Its frame, with the title bar of 21 pixels taken before the window
    // manager tells its own, centred on the area below the menu bar.
    EXPECT_EQ(firstOpened, QRect((1440 - 600) / 2, 25 + (875 - 322 - 21) / 2 + 21, 600, 322));
    EXPECT_EQ(reopened, QRect(200, 150, 600, 322));

    QRect restarted, pulledBack;
    // Not a pane number, so the check fails if the second launch never gets to its callback.
    int paneAfterRestart = -1;
    {
        LaunchedApp second;
        second.WhenOpen = [&](LaunchedApp &a) {
            a.ShowPrefs(-1);
            restarted = a.mPrefsWin->Bounds();
            paneAfterRestart = a.mPrefsWin->PrefsTab->Value();
            a.mPrefsWin->Close();
            // Too far right and too far up, to try both directions: x comes back to 1440 - 600 =
            // 840, y to 25 + 21 = 46, which leaves room for the menu bar and the title bar.
            a.PrefsWinLeft = 5000;
            a.PrefsWinTop = -400;
            a.ShowPrefs(-1);
            pulledBack = a.mPrefsWin->Bounds();
        };
        second.Run();
    }
    EXPECT_EQ(restarted, QRect(200, 150, 600, 322));
    EXPECT_EQ(paneAfterRestart, 1);
    EXPECT_EQ(pulledBack, QRect(1440 - 600, 25 + 21, 600, 322));   // wholly on the screen
}

TEST_F(PrefsCheckTest, TheBoxStartsAndStopsTheWeeklyTimerWithTheSetting)
{
    // SetUp opened the window with the setting on; it is reopened so that the box starts unticked
    // and the first click ticks it.
    app.SetAutoCheckForUpdates(false);
    prefs().Close();
    app.ShowPrefs(1);
    ASSERT_FALSE(prefs().EnableVersionCheckBox->Value());
    struct Row {
        bool ticked;
        int mode;
    };
    // The order of the rows matters, as each click flips the state left by the one before. The
    // third shows that a stopped timer can start again.
    for (const Row &row :
         {Row{true, Timer::ModeMultiple}, Row{false, Timer::ModeOff}, Row{true, Timer::ModeMultiple}}) {
        ControlEvents::click(*prefs().EnableVersionCheckBox, 5, 5);
        EXPECT_EQ(prefs().EnableVersionCheckBox->Value(), row.ticked);
        EXPECT_EQ(app.autocheckforupdates, row.ticked);
        EXPECT_EQ(app.checktimer->GetMode(), row.mode) << "ticked " << row.ticked;
    }
}
