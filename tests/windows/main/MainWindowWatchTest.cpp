// What the window shows after a watch pass is what is on disk, whatever the
// user did before it: a pass that finds the state unsaved still looks at the
// items, and an item the watch reports renamed is drawn anew, selected or not.
#include "folders/ListedPlaces.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/FolderIndex.h"
#include "platform/threads/ThreadScheduler.h"
#include "platform/ui/StaticText.h"
#include "support/EventWaiting.h"
#include "support/MainWindowScene.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/info/InfoWindow.h"
#include "windows/main/MainWindow.h"

#include <QDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
class MainWindowWatchTest : public ::testing::Test, public MainWindowScene {
protected:
    void SetUp() override
    {
        w->InitWin(nullptr);
        AddSaved({disk.Make("Alpha"), disk.Make("beta"), disk.Make("gamma")});
        ASSERT_FALSE(w->Dirty());
    }
    ~MainWindowWatchTest() override
    {
        w->StopWatch();
        if (app.mInfoWin)
            app.mInfoWin->Close();
        // The information window's computation holds the window until it ends.
        ThreadScheduler::Instance().EndAll();
    }
    void selectOnly(int i)
    {
        w->Items().SetSelection({ItemsOf(*w).at(std::size_t(i))->DragObject});
        w->UpdateInterface();
    }
    QString rowName(int i)
    {
        const auto list = w->FoldersContainer()->theList();
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->RowObject(r) == ItemsOf(*w).at(std::size_t(i)))
                return list->Cell(r, 0);
        return QStringLiteral("(no row)");
    }
};

// A click changes the state, so the pass of the next activation finds it
// unsaved; it still finds the renamed and the deleted item, in both views and
// in the information window, and what it found is saved.
TEST_F(MainWindowWatchTest, APassAfterAClickShowsWhatIsOnDiskAndSavesIt)
{
    w->OpenInfoWin();
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view == 0 ? "icon view" : "list view");
        w->FoldersContainer()->SetView(view);
        selectOnly(view == 0 ? 2 : 0);
        const QString renamed = view == 0 ? QStringLiteral("Alpha renamed") : QStringLiteral("Alpha again");
        ASSERT_TRUE(QDir(disk.dir.path()).rename(RecordOf(*w, 0).FolderTitle(), renamed));
        if (view == 0) {
            ASSERT_TRUE(disk.dir.rmdir(QStringLiteral("gamma")));
        }
        app.Saved.clear();
        ASSERT_TRUE(w->Dirty());

        w->Watchit();
        ASSERT_TRUE(RunPasses(*w));

        EXPECT_EQ(RecordOf(*w, 0).FolderTitle(), renamed);
        EXPECT_EQ(ItemsOf(*w)[0]->LabelName, renamed) << "the icon's label";
        if (view == 1) {
            EXPECT_EQ(rowName(0), renamed) << "the list's row";
        }
        EXPECT_EQ(RecordOf(*w, 2).Status(), QStringLiteral("Missing"));
        const auto info = app.mInfoWin;
        ASSERT_TRUE(info);
        const int selected = view == 0 ? 2 : 0;
        EXPECT_EQ(info->mManagedFolder.get(), &RecordOf(*w, selected));
        EXPECT_EQ(info->FolderTitle->Text(), RecordOf(*w, selected).FolderTitle());
        EXPECT_EQ(info->FolderStatus->Text(), RecordOf(*w, selected).Status());
        ASSERT_TRUE(RunLoopUntil([&] { return !app.Saved.empty() && !w->Dirty(); }, 3000))
            << "what the pass found is saved";
    }
}

// The watch reports a rename outside the program: the icon view's label of
// an item that is not selected follows without a pass.
TEST_F(MainWindowWatchTest, AnUnselectedItemRenamedOutsideIsRelabelledWhenTheWatchTells)
{
    selectOnly(0);
    FolderChangedNotification::StartDeferredWatches();
    ASSERT_TRUE(disk.dir.rename(QStringLiteral("beta"), QStringLiteral("beta renamed")));
    EXPECT_TRUE(WaitFor([&] { return ItemsOf(*w)[1]->LabelName == QStringLiteral("beta renamed"); }));
    EXPECT_TRUE(w->Dirty()) << "what the record now holds is to be saved";
}

// Hundreds of listed files renamed outside in two folders: the window
// relabels them, reading each folder once for the whole burst, not once for
// each record, and redraws them in slices with the event loop turning between
// them. The records removed partway are passed over, and the others of the
// burst relabelled. Where each record stands is looked up in an index of the
// list kept from slice to slice.
TEST_F(MainWindowWatchTest, ABurstOfOutsideRenamesReadsEachFolderOnceAndGoesInSlices)
{
    constexpr int kPerFolder = 300;
    const QStringList folders{QStringLiteral("one"), QStringLiteral("two")};
    std::vector<FolderItemRef> items;
    for (const QString &folder : folders) {
        disk.Make(folder);
        for (int i = 0; i < kPerFolder; ++i)
            items.push_back(disk.Make(folder + QStringLiteral("/item-%1.txt").arg(i), false));
    }
    AddSaved(items);
    FolderChangedNotification::StartDeferredWatches();
    ASSERT_TRUE(WaitFor([] { return FolderChangedNotification::DeferredWatches() == 0; }, 60000));
    const int renamed = int(items.size()), listed = w->ObjectsCount();
    const auto moved = [](const DraggableObjectRef &item) {
        return item->LabelName.startsWith(QStringLiteral("moved-"));
    };
    const auto relabelled = [&] {
        const auto shown = ItemsOf(*w);
        return int(std::count_if(shown.begin(), shown.end(), moved));
    };
    // At the first turn of the event loop that finds the burst partway,
    // every other item not relabelled yet is removed.
    int removed = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int now = relabelled();
        if (removed > 0 || now == 0 || now == renamed)
            return;
        std::vector<DragObjectRef> rest;
        bool take = true;
        for (const auto &item : ItemsOf(*w))
            if (!moved(item) && item->LabelName.startsWith(QStringLiteral("item-")) && std::exchange(take, !take))
                rest.push_back(item->DragObject);
        w->Items().SetSelection(rest);
        w->RemoveSelected();
        removed = int(rest.size());
    });
    const std::uint64_t before = FolderIndex::FoldersRead(), indexed = ListedPlaces::Made();
    for (const QString &folder : folders)
        for (int i = 0; i < kPerFolder; ++i)
            ASSERT_TRUE(disk.dir.rename(folder + QStringLiteral("/item-%1.txt").arg(i),
                                        folder + QStringLiteral("/moved-%1.txt").arg(i)));
    probe.start();
    EXPECT_TRUE(
        WaitFor([&] { return relabelled() + removed == renamed && w->ObjectsCount() == listed - removed; }, 60000));
    probe.stop();
    EXPECT_GT(removed, 0) << "the event loop turned partway through the burst's redraws";
    EXPECT_EQ(FolderIndex::FoldersRead() - before, std::uint64_t(folders.size()))
        << "each folder is read once for the burst, not once for each record";
    // The list is indexed for the burst, and again once the removal moved
    // its entries: not for each slice.
    EXPECT_LE(ListedPlaces::Made() - indexed, 3U);
}
}
