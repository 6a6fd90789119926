// The code that reads or writes the items, the selection or what a record
// shows runs to its end without a switch point: each path below is run with the
// scheduler counting the switch points taken, and none may be.
#include "platform/threads/ThreadScheduler.h"
#include "support/MainWindowScene.h"
#include "support/Seams.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/info/InfoWindow.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
class SwitchPointsTest : public ::testing::Test, public MainWindowScene {
protected:
    void SetUp() override
    {
        w->InitWin(nullptr);
        AddSaved({disk.Make("beta"), disk.Make("Alpha"), disk.Make("gamma"), disk.Make("delta")});
    }
    ~SwitchPointsTest() override
    {
        w->StopWatch();
        if (app.mInfoWin)
            app.mInfoWin->Close();
        // The information window's computation holds the window until it ends.
        ThreadScheduler::Instance().EndAll();
    }

    void selectItems(std::initializer_list<int> which)
    {
        std::vector<DragObjectRef> chosen;
        for (int i : which)
            chosen.push_back(ItemsOf(*w).at(std::size_t(i))->DragObject);
        w->Items().SetSelection(chosen);
    }

    // The switch points each step took, by name; empty when none took any.
    static std::vector<std::string> taken(const std::vector<std::pair<std::string, std::function<void()>>> &steps)
    {
        std::vector<std::string> failed;
        for (const auto &[name, step] : steps) {
            const std::uint64_t before = ThreadScheduler::Instance().SwitchPointsTaken();
            step();
            const std::uint64_t count = ThreadScheduler::Instance().SwitchPointsTaken() - before;
            if (count > 0)
                failed.push_back(name + ": " + std::to_string(count));
        }
        return failed;
    }
};

TEST_F(SwitchPointsTest, TheListViewsReadsAndEditsTakeNone)
{
    w->FoldersContainer()->SetView(1);
    const auto list = w->FoldersContainer()->theList();
    selectItems({0, 2});
    const auto steps = std::vector<std::pair<std::string, std::function<void()>>>{
        {"selected items", [&] { EXPECT_EQ(list->SelObjects().size(), 2u); }},
        {"selected count", [&] { EXPECT_EQ(list->SelCount(), 2); }},
        {"rebuild sorted by name",
         [&] {
             list->SetSortedColumn(0);
             list->Refresh();
         }},
        {"rebuild sorted by status",
         [&] {
             list->SetSortedColumn(1);
             list->Refresh();
         }},
        {"rows clicked",
         [&] {
             list->SetListIndex(-1);
             list->SelectRows({1, 3});
             list->ForceChange();
         }},
        {"text size", [&] { list->SetTextSize(12); }},
        {"rows copied", [&] { list->GetListText(true, QString(), true); }},
        {"two removed", [&] { EXPECT_EQ(list->RemoveObjects(list->SelObjects()), 2); }},
    };
    EXPECT_EQ(taken(steps), std::vector<std::string>{});
    EXPECT_EQ(list->ListCount(), 2);
}

TEST_F(SwitchPointsTest, TheIconViewsReadsAndEditsTakeNone)
{
    const auto canvas = w->FoldersContainer()->theCanvas();
    selectItems({1, 3});
    const auto steps = std::vector<std::pair<std::string, std::function<void()>>>{
        {"selected items", [&] { EXPECT_EQ(canvas->SelObjects().size(), 2u); }},
        {"clean up by name", [&] { canvas->Cleanup(0); }},
        {"icon size", [&] { canvas->SetIconSize(48); }},
        {"font size", [&] { canvas->SetFontSize(14); }},
        {"labels of renamed items", [&] { canvas->UpdateRenamedLabels(); }},
        {"typed search", [&] { canvas->FindInitials(QStringLiteral("G")); }},
        {"hit test", [&] { canvas->TrackMouse(5, 5); }},
        {"stored form", [&] { canvas->toDictionary(true); }},
        {"sort key of a column", [&] { RecordOf(*w, 0).SortIndex(QStringLiteral("Kind")); }},
        {"listed items", [&] { EXPECT_EQ(w->Folders().size(), 4u); }},
    };
    EXPECT_EQ(taken(steps), std::vector<std::string>{});
}

TEST_F(SwitchPointsTest, TheInformationWindowReadsTheSelectionInOneGo)
{
    w->OpenInfoWin();
    const auto info = app.mInfoWin;
    ASSERT_TRUE(info);
    for (const int view : {0, 1}) {
        w->FoldersContainer()->SetView(view);
        selectItems({0, 1, 2});
        EXPECT_EQ(taken({{"several selected", [&] { info->UpdateInfo(); }}}), std::vector<std::string>{});
        EXPECT_EQ(info->mManagedFolder.get(), &RecordOf(*w, 2));
    }
}

// The list finds the item it removes under the array's lock: a thread that
// holds the lock and grows the array meanwhile cannot leave it a stale place.
TEST_F(SwitchPointsTest, ARemovalWaitingForTheArraysLockRemovesItsOwnItem)
{
    w->FoldersContainer()->SetView(1);
    const auto list = w->FoldersContainer()->theList();
    const ObjectArrayRef array = list->Objects();
    const DraggableObjectRef gone = array->Items[1];
    const DraggableObjectRef firstBefore = array->Items[0];
    const auto grower = std::make_shared<Thread>([&] {
        EnteredSection hold(array->Busy);
        Thread::Yield();
        // Room for many more: the array moves to new memory, and its first
        // item is now another.
        std::vector<DraggableObjectRef> more(64, firstBefore);
        array->Items.insert(array->Items.begin(), more.begin(), more.end());
    });
    grower->Run();
    Thread::Yield();   // the thread takes the lock and gives way
    ASSERT_NE(grower->State(), ThreadState::NotRunning);
    EXPECT_TRUE(list->RemoveObject(gone, false));
    EXPECT_EQ(std::count(array->Items.begin(), array->Items.end(), gone), 0);
    EXPECT_EQ(std::count(array->Items.begin(), array->Items.end(), firstBefore), 65);
    EXPECT_EQ(array->Items.size(), 64u + 3u);
    // Put back as it was, for the window's close.
    array->Items.erase(array->Items.begin(), array->Items.begin() + 64);
    list->UpdateObjectsIndex();
}

// During a delete of several items the list counts the selection as the
// document does, not as its rows still show it.
TEST_F(SwitchPointsTest, TheListCountsTheSelectionAsTheDocumentDoes)
{
    w->FoldersContainer()->SetView(1);
    const auto list = w->FoldersContainer()->theList();
    selectItems({0, 1});
    const auto selected = list->SelObjects();
    ASSERT_EQ(selected.size(), 2u);
    ASSERT_TRUE(list->RemoveObject(selected[0], false));
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(w->Items().CountSelection().Count, 1);
}
}
