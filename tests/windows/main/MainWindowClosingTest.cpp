// Closes that meet the watch pass and the item commands: a close never waits
// for a pass that cannot run, and never closes the window under a command.
#include "platform/threads/Timer.h"
#include "support/MainWindowScene.h"

#include <gtest/gtest.h>

namespace {
class MainWindowClosingTest : public ::testing::Test, public MainWindowScene {};

TEST_F(MainWindowClosingTest, AQuitDuringAnAddsMessageWithAPassWaitingRunsOnceTheAddHasEnded)
{
    const FolderItemRef listed = disk.Make("listed");
    AddSaved({listed});
    bool passWaited = false;
    bool closedInside = true;
    // Runs while the add's message is up, so the pass asked for here has to wait behind the add,
    // and the quit arrives with both unfinished.
    dialogs.OnShow = [&] {
        w->Watchit();
        Thread::Yield();
        passWaited = w->WatchThread() && w->WatchThread()->State() == ThreadState::Waiting;
        app.Quit();
        closedInside = !w->IsOpen();
    };
    // The listed item is refused with a message; the new one is added.
    w->AddFolderItems({listed, disk.Make("new")}, -1, -1);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(passWaited);
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(app.Quits, 1);
    ASSERT_FALSE(app.Saved.empty());
    // One item was saved before and one is new; the refused duplicate adds nothing, which gives 2.
    EXPECT_EQ(app.Saved.back(), 2) << "the close saved the add";
}

TEST_F(MainWindowClosingTest, AQuitInsideAFailedSaveHidesTheItemsAndTheCloseEnds)
{
    app.AllInvisibleAtQuit = true;
    AddSaved({disk.Make("one")});
    app.Fail = true;
    bool quitReturned = false;
    // The quit runs inside the save, so it has to return before that save can end; a quit that
    // waited for the save would never come back.
    app.DuringSave = [&] {
        app.Quit();
        quitReturned = true;
    };
    w->FoldersContainer_Change(true);
    ASSERT_TRUE(RunPasses(*w)) << "the save ends";
    EXPECT_TRUE(quitReturned);
    EXPECT_FALSE(RecordOf(*w, 0).FolderVisible()) << "hidden at quit";
    EXPECT_TRUE(w->IsOpen());
    // After the failed save the window stays open and the close is left to a single shot of this
    // timer.
    EXPECT_EQ(w->CloseTimer()->GetMode(), Timer::ModeSingle);

    app.Fail = false;
    // The timer is stopped and its action called by hand, so that the second try does not depend
    // on the timer's period.
    w->CloseTimer()->SetMode(Timer::ModeOff);
    w->CloseTimer_Action();
    EXPECT_FALSE(w->IsOpen());
    ASSERT_FALSE(app.Saved.empty());
    EXPECT_EQ(app.Saved.back(), 1);
    EXPECT_FALSE(w->Dirty());
}

// Whatever asks for the close inside a command's message, the window stays
// open until the command has ended.
TEST_F(MainWindowClosingTest, TheCloseTimerAndAKillInsideACommandCloseOnlyAfterIt)
{
    struct Case {
        const char *name;
        std::function<void(MainWindowClosingTest &)> close;
        bool saves;
    };
    // Both closes have to wait for the command, but only the timer's is expected to leave a save
    // behind.
    const Case cases[] = {
        {"close timer", [](MainWindowClosingTest &t) { t.w->CloseTimer_Action(); }, true},
        {"kill", [](MainWindowClosingTest &t) { t.CloseAbandoned(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the window of the fixture or of the case before, and the flag is set back
        // before the next window is made.
        CloseAbandoned();
        app.Abandoned = false;
        w = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
        w->InitWin(nullptr);
        AddSaved({disk.Make(QStringLiteral("shown-") + c.name), disk.Make(QStringLiteral("gone-") + c.name)});
        // With its directory gone this item cannot be hidden, which brings up the message that
        // runs OnShow inside the command.
        disk.dir.rmdir(QStringLiteral("gone-") + c.name);
        w->Items().SelectAll();
        bool openInside = false;
        dialogs.OnShow = [&] {
            c.close(*this);
            openInside = w->IsOpen();
        };
        w->HideItems(true);
        // The hook refers to locals of this pass of the loop, so it is taken out before they go.
        dialogs.OnShow = nullptr;
        EXPECT_TRUE(openInside);
        EXPECT_FALSE(w->IsOpen());
        EXPECT_EQ(!app.Saved.empty(), c.saves);
        // The command finished its work on the remaining item although the close was asked for
        // midway.
        EXPECT_TRUE(disk.dir.exists(QStringLiteral(".shown-") + c.name));
    }
}

TEST_F(MainWindowClosingTest, TheShowAllTimerInsideACommandTriesAgainAfterItsPeriod)
{
    AddSaved({disk.Make("shown"), disk.Make("gone")});
    disk.dir.rmdir(QStringLiteral("gone"));
    w->Items().SelectAll();
    bool shownInside = true;
    dialogs.OnShow = [&] {
        w->OpenTimer_Action();
        // The hide has already renamed this item to .shown, so finding it under its old name would
        // mean that the timer's action had shown it again inside the hide.
        shownInside = disk.dir.exists(QStringLiteral("shown"));
    };
    w->HideItems(true);
    EXPECT_FALSE(shownInside) << "no command ran inside the hide";
    EXPECT_EQ(w->OpenTimer()->GetMode(), Timer::ModeSingle);
    dialogs.OnShow = nullptr;
    w->OpenTimer()->SetMode(Timer::ModeOff);
    // With the command over, the same action now goes through and brings the old name back.
    w->OpenTimer_Action();
    EXPECT_TRUE(disk.dir.exists(QStringLiteral("shown")));
}
}
