/*
 * Drives the preferences window through its controls against an application object that records
 * what the window asks of it. PrefsApp is itself the Settings the window edits, so the effect of a
 * box can be read straight from app. open() makes a window and then loads it with InitWithPane();
 * until that second step the window is not inited. A version check is not run but stored, and
 * fire() later plays its outcome back into the stored notificator, which lets a test look at the
 * window while the check is pending and again after it.
 */
#include "base/MenuItemNames.h"
#include "base/Settings.h"
#include "base/VersionCheckEventNotificator.h"
#include "platform/core/Date.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/StaticText.h"
#include "support/ControlEvents.h"
#include "support/PublishedSettings.h"
#include "support/Seams.h"
#include "support/ServicesApp.h"
#include "windows/prefs/PrefButton.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/prefs/PrefsWindowServices.h"

#include <gtest/gtest.h>

#include "support/AccessibleTree.h"

namespace {
// The application's side of the preferences window, recorded.
class PrefsApp : public ServicesApp, public PublishedSettings, public PrefsWindowServices {
public:
    std::vector<std::shared_ptr<VersionCheckEventNotificator>> Checks;
    // Runs parallel to Checks: entry i tells whether request i was a background check.
    std::vector<bool> Backgrounds;
    int Closed = 0;

    Settings &EditableSettings() override { return *this; }
    void SetAutoCheckForUpdates(bool on) override { autocheckforupdates = on; }
    // Keeping the notificator leaves the check pending for as long as the test wants, even past
    // the life of the window.
    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) override
    {
        Checks.push_back(std::move(notificator));
        Backgrounds.push_back(background);
    }
    void PrefsWindowClosed(PrefsWindow &) override { ++Closed; }
};

class PrefsWindowTest : public ::testing::Test {
protected:
    // The window is declared last and so destroyed first, while the application and the dialog
    // script it works with still exist.
    PrefsApp app;
    DialogScript dialogs;
    std::shared_ptr<PrefsWindow> window;

    void SetUp() override
    {
        // With no remembered place the window opens centred; a test that wants a place has to set
        // it before open().
        app.PrefsWinLeft = app.PrefsWinTop = PrefsWindow::kNoPlace;
        app.autocheckforupdates = true;
    }
    void TearDown() override
    {
        // A test may have reset the window already, or closed it itself, in which case this is a
        // second Close() on a closed window.
        if (window)
            window->Close();
    }
    PrefsWindow &open(int pane)
    {
        // The assignment lets go of the previous window, so a test that opens several in turn
        // closes each one first.
        window = Window::Make<PrefsWindow>(app.Links());
        window->InitWithPane(pane);
        return *window;
    }
    // The controls that are on screen (their own setting) and whether each is enabled.
    std::vector<std::pair<RectControl *, bool>> visibleControls() const
    {
        // The pairs hold plain pointers, which are good only while the window keeps its controls.
        std::vector<std::pair<RectControl *, bool>> seen;
        for (int i = 0; i < window->ControlCount(); ++i)
            if (const auto c = window->Control(i); c->Visible())
                seen.emplace_back(c.get(), c->Enabled());
        return seen;
    }
    void fire(const QString &text, int code)
    {
        // Exactly one pending check is expected, so a test that runs several clears Checks in
        // between. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(app.Checks.size(), 1u);
        // The code has to be set before the event fires, because the status line is worked out
        // from the text and the code together.
        app.Checks.front()->Error = code;
        app.Checks.front()->FireEvent(text);
    }
};
}

TEST_F(PrefsWindowTest, TheFirstOpeningIsCentredOnTheGeneralPaneWithNoCheckYet)
{
    PrefsWindow &w = open(0);
    const Screen main = Screen::At(0);
    // Its frame, what the window manager and the menu bar put around the
    // content included, centred.
    const QMargins m = w.FrameMargins();
    // On an available area of 1920 x 1000 at (0, 25), with margins of 1 left and right, 30 above
    // and 0 below, the content's left is (1920 - 602) / 2 + 1 = 660 and its top 25 + (1000 - 352)
    // / 2 + 30 = 379.
    EXPECT_EQ(w.Bounds(),
              QRect(main.AvailableLeft + (main.AvailableWidth - 600 - m.left() - m.right()) / 2 + m.left(),
                    main.AvailableTop + (main.AvailableHeight - 322 - m.top() - m.bottom()) / 2 + m.top(), 600, 322));
    // Centring does not pass through the validation that a remembered place gets, so nothing is
    // recorded.
    EXPECT_TRUE(app.Placed.empty());
    EXPECT_TRUE(w.inited);
    EXPECT_EQ(w.Title(), QStringLiteral("General"));
    EXPECT_EQ(w.PrefsTab->Value(), 0);
    EXPECT_TRUE(w.GeneralButton->selected());
    EXPECT_FALSE(w.UpdatesButton->selected());
    EXPECT_EQ(w.CheckStatusInfo->Text(), QStringLiteral("Status: never run."));
    EXPECT_EQ(w.GeneralButton->caption, QStringLiteral("General"));
    EXPECT_EQ(w.UpdatesButton->caption, QStringLiteral("Updates"));
    EXPECT_EQ(w.ControlCount(), 12);
    EXPECT_EQ(w.Control(4), w.EnableVersionCheckBox);
    EXPECT_EQ(w.ControlBounds(4), QRect(100, 110, 256, 20));   // in window pixels
    EXPECT_EQ(w.Control(11), w.ShowOnDoubleClickCheck);
    EXPECT_EQ(w.ControlBounds(11), QRect(94, 193, 454, 20));
    EXPECT_FALSE(w.CheckVersionWheel->Visible());

    // A new date in the settings shows only after a refresh. The expected text is built with the
    // same Date calls, so it holds whatever format they give.
    app.lastupdatecheck = Date(1.8e9);
    w.RefreshControls();
    EXPECT_EQ(w.CheckStatusInfo->Text(),
              QStringLiteral("Status: version checking was last run at ") + Date(1.8e9).ShortTime()
                  + QStringLiteral(" on ") + Date(1.8e9).LongDate() + QStringLiteral("."));
}

TEST_F(PrefsWindowTest, ARememberedPlaceGoesThroughTheValidation)
{
    app.PrefsWinLeft = -20000;   // one coordinate alone is a place
    app.PrefsWinTop = 40;
    open(0);
    EXPECT_EQ(app.Placed, std::vector<QRect>{QRect(-20000, 40, 600, 322)});
}

TEST_F(PrefsWindowTest, EachPaneOpensItsPageAndAPaneWithoutAButtonSelectsNothing)
{
    // Panes 2 and -1 have no button: they fall back to page 0 under the general title, yet the
    // remembered number is left as it was.
    const std::vector<std::tuple<int, int, QString, int, int>> rows{
        // asked pane, page, title, PrefsWinPane after, selected button (0 none, 1, 2)
        {0, 0, "General", 0, 1},
        {1, 1, "Updates", 1, 2},
        {2, 0, "Shadebox Preferences", 2, 0},
        {-1, 0, "Shadebox Preferences", -1, 0},
    };
    for (const auto &[pane, page, title, remembered, selected] : rows) {
        // Set before opening, so for 2 and -1 the later check would notice if opening replaced the
        // number with that of the page shown.
        app.PrefsWinPane = pane;   // as the application remembered it
        PrefsWindow &w = open(pane);
        EXPECT_EQ(w.PrefsTab->Value(), page) << pane;
        EXPECT_EQ(w.Title(), title) << pane;
        EXPECT_EQ(app.PrefsWinPane, remembered) << pane;
        EXPECT_EQ(w.GeneralButton->selected(), selected == 1) << pane;
        EXPECT_EQ(w.UpdatesButton->selected(), selected == 2) << pane;
        if (selected == 0) {
            // With no button selected, this press counts as a new selection, so page, title and
            // remembered pane all follow it.
            ControlEvents::press(*w.UpdatesButton, 10, 10);
            EXPECT_EQ(w.PrefsTab->Value(), 1) << pane;
            EXPECT_EQ(w.Title(), QStringLiteral("Updates")) << pane;
            EXPECT_EQ(app.PrefsWinPane, 1) << pane;
        }
        w.Close();
    }
    window.reset();
}

TEST_F(PrefsWindowTest, SelectingAPaneOfTheOpenWindowSwitchesOnlyWhenItDiffers)
{
    PrefsWindow &w = open(1);
    // A switch of pane sets the title, so a marker that survives proves that selecting the current
    // pane did nothing.
    w.SetTitle(QStringLiteral("marker"));
    w.SelectPane(1);
    EXPECT_EQ(w.Title(), QStringLiteral("marker"));
    w.SelectPane(0);
    EXPECT_EQ(w.PrefsTab->Value(), 0);
    EXPECT_EQ(w.Title(), QStringLiteral("General"));
    EXPECT_TRUE(w.GeneralButton->selected());
    EXPECT_FALSE(w.UpdatesButton->selected());
    EXPECT_EQ(app.PrefsWinPane, 0);
}

TEST_F(PrefsWindowTest, EachGeneralBoxWritesOnlyItsOwnSettingOnceLoaded)
{
    using Field = bool Settings::*;
    // Each row ties a box to its setting through member pointers. AllInvisibleAtQuit has no row,
    // because ticking it brings up a question; it has its own test below.
    const std::vector<std::pair<std::shared_ptr<CheckBox> PrefsWindow::*, Field>> rows{
        {&PrefsWindow::AllVisibleAtOpenCheck, &Settings::AllVisibleAtOpen},
        {&PrefsWindow::ShowOnDoubleClickCheck, &Settings::ShowOnDoubleClick},
    };
    PrefsWindow &w = open(0);
    for (const auto &[box, field] : rows) {
        // Copies just the Settings part of the application. The expected values are this copy with
        // one field changed, so a box that also wrote a neighbour's setting would be caught.
        const Settings before = app;
        ControlEvents::click(*(w.*box), 5, 5);
        EXPECT_TRUE(app.*field);
        Settings expected = before;
        expected.*field = true;
        EXPECT_EQ(app.AllVisibleAtOpen, expected.AllVisibleAtOpen);
        EXPECT_EQ(app.ShowOnDoubleClick, expected.ShowOnDoubleClick);
        EXPECT_EQ(app.AllInvisibleAtQuit, expected.AllInvisibleAtQuit);
        EXPECT_EQ(app.autocheckforupdates, expected.autocheckforupdates);
        (w.*box)->SetValue(false);
        // A change made from code reaches the setting as a click does, and it leaves the box
        // unticked for what follows.
        EXPECT_FALSE(app.*field);
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(PrefsWindowTest, HidingAtQuitIsConfirmedOnlyWhenTickedByTheUser)
{
    app.AllInvisibleAtQuit = true;
    PrefsWindow &w = open(0);
    EXPECT_TRUE(w.AllInvisibleAtQuitCheck->Value());
    EXPECT_TRUE(dialogs.Shown.empty());   // loading asks nothing

    w.AllInvisibleAtQuitCheck->SetValue(false);   // unticking asks nothing
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_FALSE(app.AllInvisibleAtQuit);

    struct Row {
        MessageDialog::Answer answer;
        bool ticked;
    };
    for (const Row &row : {Row{MessageDialog::Answer::Action, true}, Row{MessageDialog::Answer::Cancel, false}}) {
        // The first row ends with the box ticked, so it is cleared here; otherwise the click would
        // untick it and no question would come.
        w.AllInvisibleAtQuitCheck->SetValue(false);
        dialogs.Shown.clear();
        // The answer must be ready before the click, since the dialog is shown and answered within
        // it. On Cancel both the box and the setting end up false again.
        dialogs.Answer = row.answer;
        ControlEvents::click(*w.AllInvisibleAtQuitCheck, 5, 5);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        const MessageDialog &alert = dialogs.Shown.front();
        EXPECT_EQ(alert.Message,
                  QStringLiteral("This option will hide automatically all the items you have added "
                                 "in the main window whenever the program quits."));
        EXPECT_EQ(alert.Explanation,
                  QStringLiteral("To see the items you'll have to open the program and make them visible again."));
        EXPECT_EQ(alert.ActionButton.Caption, QStringLiteral("Auto Hide"));
        EXPECT_EQ(alert.CancelButton.Caption, QStringLiteral("Cancel"));
        EXPECT_TRUE(alert.CancelButton.Visible);
        EXPECT_EQ(alert.EscapeAnswer(), MessageDialog::Answer::Cancel);   // Escape and closing cancel
        EXPECT_EQ(w.AllInvisibleAtQuitCheck->Value(), row.ticked);
        EXPECT_EQ(app.AllInvisibleAtQuit, row.ticked);
    }
}

TEST_F(PrefsWindowTest, AllowVersionCheckingWritesTheSettingEvenWhileLoading)
{
    window = Window::Make<PrefsWindow>(app.Links());
    // Ticking first makes sure that the next line is a real change, whatever state the box was
    // made in.
    window->EnableVersionCheckBox->SetValue(true);
    window->EnableVersionCheckBox->SetValue(false);   // before InitWithPane: not inited
    EXPECT_FALSE(app.autocheckforupdates);
    // The box is unticked at this point, so finding it ticked after InitWithPane() shows that the
    // setting was loaded into it.
    app.autocheckforupdates = true;
    window->InitWithPane(1);
    EXPECT_TRUE(window->EnableVersionCheckBox->Value());
    ControlEvents::click(*window->EnableVersionCheckBox, 5, 5);
    EXPECT_FALSE(app.autocheckforupdates);
}

TEST_F(PrefsWindowTest, CheckVersionDisablesAllButTheWheelUntilTheOutcomeShowsInTheStatusLine)
{
    struct Row {
        const char *text;
        int code;
        bool autoChecksAfter;
        const char *status;
    };
    // The text "Error" covers three outcomes told apart by the code: 0 means no update, -1 a
    // failed connection, and 105 is shown as a number.
    const std::vector<Row> rows{
        {"Error", 0, true, "Status: No new software update is available."},
        {"Error", 105, true, "Status: unknown error. (105)"},
        {"Error", -1, true, "Status: An error occurred during connection."},
        {"UpdateAvailable", 0, false, "Status: a new version is available!"},
    };
    PrefsWindow &w = open(1);
    w.Show();
    for (const Row &row : rows) {
        app.Checks.clear();
        app.Backgrounds.clear();
        w.CheckVersionButton->Push();
        ASSERT_EQ(app.Checks.size(), 1u);
        // The window keeps the same notificator it handed over, and asks for a foreground check.
        EXPECT_EQ(app.Checks.front(), w.PrefsCVEvent);
        EXPECT_FALSE(app.Backgrounds.front());
        EXPECT_TRUE(w.CheckVersionWheel->Visible());
        EXPECT_TRUE(w.CheckVersionWheel->Spinning());
        for (const auto &[control, enabled] : visibleControls())
            EXPECT_EQ(enabled, control == w.CheckVersionWheel.get()) << row.status;
        // All 12 controls are visible now, the wheel among them. Without this count the loop above
        // would also pass on an empty list.
        EXPECT_EQ(visibleControls().size(), 12u);

        // Changed before the outcome arrives, because that is when the window reloads the box; in
        // the last row it therefore ends up unticked.
        app.autocheckforupdates = row.autoChecksAfter;   // the results window may turn checks off
        fire(QString::fromUtf8(row.text), row.code);
        EXPECT_EQ(w.CheckStatusInfo->Text(), QString::fromUtf8(row.status));
        EXPECT_FALSE(w.CheckVersionWheel->Visible());
        for (const auto &[control, enabled] : visibleControls())
            EXPECT_TRUE(enabled);
        EXPECT_EQ(w.EnableVersionCheckBox->Value(), row.autoChecksAfter);
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

TEST_F(PrefsWindowTest, TheNextActivationShowsTheLastCheckAndMarksTheCallAsInternal)
{
    PrefsWindow &w = open(1);
    w.CheckVersionButton->Push();
    fire(QStringLiteral("Error"), 0);
    // The status line still shows the outcome here, and the new date appears only when the
    // activation refreshes it.
    app.lastupdatecheck = Date(1.8e9);
    app.InternalCall = false;
    w.Show();
    // Activation arrives through the event loop, so the loop has to run until the flag, lowered
    // just above, is raised.
    ASSERT_TRUE(RunLoopUntil([&] { return app.InternalCall; }));
    EXPECT_TRUE(w.CheckStatusInfo->Text().startsWith(QStringLiteral("Status: version checking was last run at ")));
}

TEST_F(PrefsWindowTest, AnOutcomeAfterTheWindowClosedTouchesNothing)
{
    PrefsWindow &w = open(1);
    w.CheckVersionButton->Push();
    // This copy keeps the notificator alive after the window has been released.
    const auto notificator = app.Checks.front();
    w.SetBounds(QRect(70, 80, 600, 322));
    w.Close();
    EXPECT_EQ(app.Closed, 1);
    EXPECT_EQ(app.PrefsWinLeft, w.Left());
    EXPECT_EQ(app.PrefsWinTop, w.Top());
    // Taken after Close(), while the fixture still holds the window, so any later difference can
    // only come from the event.
    const QString statusBefore = w.CheckStatusInfo->Text();
    notificator->Error = 0;
    notificator->FireEvent(QStringLiteral("Error"));
    EXPECT_EQ(w.CheckStatusInfo->Text(), statusBefore);
    // The reference w must not be used from here on; only the notificator is.
    window.reset();
    notificator->FireEvent(QStringLiteral("UpdateAvailable"));   // the window is gone: still nothing
}

TEST_F(PrefsWindowTest, FileCloseClosesTheWindow)
{
    PrefsWindow &w = open(0);
    w.HandleMenuCommand(MenuItemNames::FileClose);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(app.Closed, 1);
}

// Every control of both panes speaks: the pane buttons are read as the tabs
// of their panes, by their captions, the one of the pane shown checked.
TEST_F(PrefsWindowTest, EveryControlSpeaksAndThePaneButtonsAreTabs)
{
    using namespace AccessibleTree;
    // Matches a childless element whose widget reports plain QWidget as its class, which includes
    // subclasses that lack a Q_OBJECT of their own. The object is tested first because an
    // interface may have none.
    const auto drawnLeaf = [](QAccessibleInterface *i) {
        return i->object() && i->childCount() == 0 && i->object()->metaObject() == &QWidget::staticMetaObject;
    };
    for (int pane : {0, 1}) {
        SCOPED_TRACE(pane);
        PrefsWindow &w = open(pane);
        const QStringList mute = Mute(w.Widget(), drawnLeaf);
        EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();
        QAccessibleInterface *general = Of(w.GeneralButton->Widget());
        QAccessibleInterface *updates = Of(w.UpdatesButton->Widget());
        EXPECT_EQ(general->role(), QAccessible::PageTab);
        EXPECT_EQ(general->text(QAccessible::Name), QStringLiteral("General"));
        EXPECT_EQ(updates->text(QAccessible::Name), QStringLiteral("Updates"));
        // Exactly one button has to be selected, or the two checks below could pass with neither
        // tab checked.
        ASSERT_NE(w.GeneralButton->selected(), w.UpdatesButton->selected());
        EXPECT_EQ(general->state().checked, w.GeneralButton->selected());
        EXPECT_EQ(updates->state().checked, w.UpdatesButton->selected());
        EXPECT_TRUE(general->state().checkable);
        window->Close();
        window.reset();
    }
}
