// What the window shows after a watch pass is what is on disk, whatever the
// user did before it: a pass that finds the state unsaved still looks at the
// items, and an item the watch reports renamed is drawn anew, selected or not.
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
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
}
