// The windows driven through the situations where two pieces of work meet at a
// switch point, each under many orders of the turns: the scheduler's seeded
// mode picks the next thread at every switch and hands the event loop turns at
// random. Each seed must keep the invariants: no crash, the close returns, one
// row per item, the information window shows the figures of the item whose
// title it shows.
#include "OrderSeeds.h"

#include "platform/threads/Timer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StaticText.h"
#include "support/MainWindowScene.h"
#include "support/Seams.h"
#include "views/list/ObjectsList.h"
#include "windows/info/InfoCanvas.h"
#include "windows/info/InfoWindowTexts.h"

#include <gtest/gtest.h>
#include <random>

namespace {
// One seed's world: the application, the scripted messages, the items on disk
// and the main window.
struct World : MainWindowScene {
    // Makes the scenario's own choices. It starts from the same seed as the scheduler, so a replay
    // repeats both.
    std::mt19937_64 rng;

    explicit World(std::uint64_t seed) : rng(seed) {}
    // The hooks go first, as they hold references to locals of a scenario that has already
    // returned, and closing could still call them. The timers are then stopped so that neither
    // acts during the close, and the threads are ended while the window and the items they may use
    // still exist.
    ~World()
    {
        dialogs.OnShow = nullptr;
        app.DuringSave = nullptr;
        w->OpenTimer()->SetMode(Timer::ModeOff);
        w->CloseTimer()->SetMode(Timer::ModeOff);
        if (app.mInfoWin)
            app.mInfoWin->Close();
        CloseAbandoned();
        ThreadScheduler::Instance().EndAll();
        // The modifiers are set through a static call and outlive this object, so a held Alt would
        // carry over to the next seed.
        Keyboard::SetLiveModifiersForTesting({});
    }
    // Gives 0 to n - 1. n must be at least 1, as the remainder by 0 is undefined.
    int Pick(int n) { return int(rng() % std::uint64_t(n)); }
    // A few turns of the threads, the event loop's among them.
    void Turns()
    {
        // Pick(4) makes this zero to three turns, so sometimes the work goes on with no turn in
        // between.
        for (int i = Pick(4); i > 0; --i) {
            if (Pick(2))
                Thread::Yield();
            else
                RunLoopFor(1);
        }
    }
    // Takes positions among the window's items, not rows of a sorted list. The selection is set in
    // the document first, and the interface and the information window are then updated from it.
    void SelectOnly(std::initializer_list<int> which)
    {
        std::vector<DragObjectRef> chosen;
        for (int i : which)
            chosen.push_back(ItemsOf(*w).at(std::size_t(i))->DragObject);
        w->Items().SetSelection(chosen);
        w->UpdateInterface();
        w->UpdateInfoWindow();
    }
    bool Closes()
    {
        return RunLoopUntil([this] { return !w->IsOpen(); }, 5000);
    }
};

void EachSeed(const std::function<void(World &)> &scenario)
{
    for (const std::uint64_t seed : OrderSeeds::ToTry()) {
        {
            // Declared before the world and so destroyed after it: the closing of the window also
            // runs under the seeded order, and a crash there still prints the seed.
            OrderSeeds::Scope scope(seed);
            World world(seed);
            scenario(world);
        }
        // Checked after the block, so that failures while the world is torn down count too. An
        // ASSERT in a scenario only leaves its lambda, and this is what stops the remaining seeds.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "replay with SHADEBOX_ORDER_SEED=" << seed;
            return;
        }
    }
}

TEST(OrdersTest, AQuitDuringAnAddsMessageWithAPassWaiting)
{
    EachSeed([](World &t) {
        const FolderItemRef listed = t.disk.Make("listed");
        t.AddSaved({listed});
        // Runs while the add is showing its message: a pass is started, threads get turns and the
        // quit arrives. The window has to stay open until the add has returned.
        t.dialogs.OnShow = [&] {
            t.w->Watchit();
            t.Turns();
            t.app.Quit();
            EXPECT_TRUE(t.w->IsOpen()) << "no close under the add";
        };
        // "listed" is in the window already, so only "new" may add to it. That is why the last
        // save is expected to be 2, not 3.
        t.w->AddFolderItems({listed, t.disk.Make("new")}, -1, -1);
        EXPECT_TRUE(t.Closes());
        EXPECT_EQ(t.app.Quits, 1);
        EXPECT_TRUE(RunPasses(*t.w));
        ASSERT_FALSE(t.app.Saved.empty());
        EXPECT_EQ(t.app.Saved.back(), 2);
    });
}

TEST(OrdersTest, AQuitInsideAFailedSave)
{
    EachSeed([](World &t) {
        t.app.AllInvisibleAtQuit = true;
        t.AddSaved({t.disk.Make("one"), t.disk.Make("two")});
        t.app.Fail = true;
        // The quit comes from within the save, which is still set to fail. Failing is switched off
        // only once the passes have ended, before the wait for the close.
        t.app.DuringSave = [&] {
            t.Turns();
            t.app.Quit();
        };
        t.w->FoldersContainer_Change(true);
        ASSERT_TRUE(RunPasses(*t.w)) << "the save ends";
        t.app.Fail = false;
        EXPECT_TRUE(t.Closes()) << "the close timer closes";
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(RecordOf(*t.w, i).FolderVisible());
    });
}

TEST(OrdersTest, ARefreshDuringAPassesListRebuild)
{
    EachSeed([](World &t) {
        t.AddSaved({t.disk.Make("a"), t.disk.Make("b"), t.disk.Make("c")});
        t.w->FoldersContainer()->SetView(1);
        const auto list = t.w->FoldersContainer()->theList();
        // Items changed on disk make the pass redraw and rebuild the list.
        ASSERT_TRUE(t.disk.dir.rename(QStringLiteral("a"), QStringLiteral(".a")));
        ASSERT_TRUE(t.disk.dir.rename(QStringLiteral("c"), QStringLiteral("see")));
        t.SelectOnly({0});
        t.w->Watchit();
        for (int i = 0; i < 12; ++i) {
            switch (t.Pick(4)) {
            case 0: t.w->FoldersContainer()->Refresh(); break;
            case 1: list->SetTextSize(10 + t.Pick(4)); break;
            case 2: t.w->FolderChanged(RecordOf(*t.w, 0)); break;
            default: t.Turns();
            }
            // A rebuild caught halfway may show fewer rows, but a row added twice would make more
            // than three. The exact count is checked only after the passes have ended.
            EXPECT_LE(list->ListCount(), 3);
        }
        ASSERT_TRUE(RunPasses(*t.w));
        EXPECT_EQ(list->ListCount(), 3) << "one row per item";
    });
}

// Clicks on the list's rows, rebuilds and the information window while a pass
// finds items renamed and gone: the rows show the document's selection, and
// the information window describes the item selected.
TEST(OrdersTest, ClicksInTheSortedListWhileAPassRefreshesTheWindow)
{
    EachSeed([](World &t) {
        t.AddSaved({t.disk.Make("a"), t.disk.Make("b"), t.disk.Make("c"), t.disk.Make("d")});
        t.w->FoldersContainer()->SetView(1);
        const auto list = t.w->FoldersContainer()->theList();
        // Sorted rows need not stand in the order of the items, so the checks at the end go
        // through each row's own object and not its number.
        list->SetSortedColumn(0);
        list->Refresh();
        t.w->OpenInfoWin();
        const auto info = t.app.mInfoWin;
        ASSERT_TRUE(info);
        ASSERT_TRUE(t.disk.dir.rename(QStringLiteral("c"), QStringLiteral("see")));
        ASSERT_TRUE(t.disk.dir.rmdir(QStringLiteral("d")));
        t.SelectOnly({0});
        t.w->Watchit();
        for (int i = 0; i < 10; ++i) {
            switch (t.Pick(3)) {
            case 0:
                list->SetListIndex(-1);
                // Each click picks a single row, and the scenario began with one item selected, so
                // whichever steps were drawn exactly one record must be selected at the end.
                list->SelectRows({t.Pick(list->ListCount())});
                list->ForceChange();
                t.w->UpdateInfoWindow();
                break;
            case 1: list->Refresh(); break;
            default: t.Turns();
            }
        }
        ASSERT_TRUE(RunPasses(*t.w));
        // The information window's computation may outlast the pass, so its texts are compared
        // only when no thread is left.
        ASSERT_TRUE(RunLoopUntil([] { return ThreadScheduler::Instance().LiveCount() == 0; }));
        for (int r = 0; r < list->ListCount(); ++r)
            EXPECT_EQ(list->Selected(r), t.w->Items().IsSelected(list->RowObject(r)->DragObject.get())) << "row " << r;
        const auto selected = t.w->Items().SelectedRecords();
        ASSERT_EQ(selected.size(), 1u);
        const auto record = std::dynamic_pointer_cast<ManagedFolder>(selected.front());
        EXPECT_EQ(info->mManagedFolder, record);
        EXPECT_EQ(info->FolderTitle->Text(), record->FolderTitle());
        EXPECT_EQ(info->FolderStatus->Text(), record->Status());
        // Items keep their positions: 2 was "c", now renamed on disk, and 3 was "d", whose folder
        // was removed.
        EXPECT_EQ(RecordOf(*t.w, 2).FolderTitle(), QStringLiteral("see"));
        EXPECT_EQ(RecordOf(*t.w, 3).Status(), QStringLiteral("Missing"));
    });
}

TEST(OrdersTest, ClicksAndAltDuringAnInfoComputation)
{
    using namespace InfoWindowTexts;
    EachSeed([](World &t) {
        const FolderItemRef big = t.disk.Make("big");
        // The three items hold different numbers of entries, forty, two and none, so figures shown
        // under the wrong title can be told apart.
        for (int i = 0; i < 40; ++i)
            QDir().mkpath(t.disk.dir.filePath(QStringLiteral("big/f%1").arg(i)));
        t.disk.Make("small/inner");
        t.disk.Make("small/.hidden");
        t.AddSaved({big, t.disk.Make("small"), t.disk.Make("empty")});
        t.w->OpenInfoWin();
        const auto info = t.app.mInfoWin;
        ASSERT_TRUE(info);
        for (int step = 0; step < 6; ++step) {
            switch (t.Pick(3)) {
            case 0: t.SelectOnly({t.Pick(3)}); break;
            // The second position is 1 or 2, never 0, so two different items are selected.
            case 1: t.SelectOnly({0, 1 + t.Pick(2)}); break;
            default:
                Keyboard::SetLiveModifiersForTesting(t.Pick(2) ? Qt::AltModifier : Qt::NoModifier);
                info->KeyTimer_Action();
            }
            t.Turns();
        }
        ASSERT_TRUE(RunLoopUntil([] { return ThreadScheduler::Instance().LiveCount() == 0; }));
        const auto selected = t.w->FoldersContainer()->SelObjects();
        // The last selection drawn may have been of two items. The checks below need a single
        // record, so such a seed ends here.
        if (selected.size() != 1)
            return;
        const auto record = std::dynamic_pointer_cast<ManagedFolder>(selected.front()->DragObject);
        EXPECT_EQ(info->mManagedFolder, record);
        EXPECT_EQ(info->FolderTitle->Text(), record->FolderTitle());
        // The figures are compared only if they were computed. Either the short or the long text
        // is accepted, as the steps may have left Alt held or not.
        if (record->InfoProcessed()) {
            const QString files = info->FolderInfo->Data->Lookup(kEnclosedFiles(), QString()).StringValue();
            EXPECT_TRUE(files == record->FilesText || files == record->FilesLongText)
                << files.toStdString() << " under " << record->FolderTitle().toStdString();
        }
    });
}

TEST(OrdersTest, TheLaunchTimersDuringACommand)
{
    EachSeed([](World &t) {
        t.AddSaved({t.disk.Make("shown"), t.disk.Make("gone")});
        // Removed after it was saved, so the command meets one item that is on disk and one that
        // is not.
        t.disk.dir.rmdir(QStringLiteral("gone"));
        t.SelectOnly({0, 1});
        bool closeAsked = false;
        // By the time a message shows, "shown" must already have been renamed to ".shown". The
        // timer actions called from here must neither undo that nor close the window.
        t.dialogs.OnShow = [&] {
            for (int i = 0; i < 3; ++i) {
                switch (t.Pick(3)) {
                case 0: t.w->OpenTimer_Action(); break;
                case 1:
                    closeAsked = true;
                    t.w->CloseTimer_Action();
                    break;
                default: t.Turns();
                }
                EXPECT_TRUE(t.w->IsOpen()) << "no close under the command";
                EXPECT_TRUE(t.disk.dir.exists(QStringLiteral(".shown"))) << "no command inside the command";
            }
        };
        t.w->HideItems(true);
        t.dialogs.OnShow = nullptr;
        // Whether a close was asked for depends on the draws. If it was, the window must be closed
        // as soon as the command returns, as nothing waits in between.
        if (closeAsked) {
            EXPECT_FALSE(t.w->IsOpen()) << "the close came after the command";
        }
    });
}
}
