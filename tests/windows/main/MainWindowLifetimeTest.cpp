// The main window and what it shares with its application object: the
// application's services, which the window and its floating windows can
// outlive, and the item list, which can outlive the window. Under the
// sanitizers a touch of what has gone is a use after free.
#include "folders/ItemList.h"
#include "support/MainWindowScene.h"
#include "windows/info/InfoWindow.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
TEST(MainWindowLifetime, WindowsThatOutliveTheirApplicationTouchNothingOfIt)
{
    DialogScript dialogs;
    MainWindowItems disk;
    auto app = std::make_unique<MainWindowApp>();
    auto w = Window::Make<MainWindow>(app->Links(), std::make_shared<ItemList>());
    w->InitWin(nullptr);
    w->AddFolderItems({disk.Make(QStringLiteral("one"))}, -1, -1);
    ASSERT_TRUE(RunPasses(*w));
    ASSERT_FALSE(app->Saved.empty());
    w->OpenInfoWin();
    const std::shared_ptr<InfoWindow> info = app->mInfoWin;
    ASSERT_TRUE(info);
    w->MarkChanged();

    app.reset();

    // The floating windows read as closed, and the main window's close, which
    // would save the change and quit, does neither.
    w->UpdateInterface();
    info->Close();
    EXPECT_FALSE(info->IsOpen());
    w->Close();
    EXPECT_FALSE(w->IsOpen());
    EXPECT_TRUE(w->Dirty()) << "nothing was saved";
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST(MainWindowLifetime, TheItemListOutlivesItsWindowWithNothingOfTheWindowLeftInIt)
{
    MainWindowApp app;
    MainWindowItems disk;
    const auto items = std::make_shared<ItemList>();
    std::weak_ptr<MainWindow> gone;
    {
        auto w = Window::Make<MainWindow>(app.Links(), items);
        w->InitWin(nullptr);
        w->AddFolderItems({disk.Make(QStringLiteral("one"))}, -1, -1);
        ASSERT_TRUE(RunPasses(*w));
        ASSERT_EQ(items->Count(), 1);
        app.Abandoned = true;
        w->Close();
        gone = w;
    }
    ASSERT_TRUE(RunLoopUntil([&] { return gone.expired(); }));

    // The list no longer reaches the window's views, and its events reach
    // none of the window's handlers.
    EXPECT_EQ(items->Items(), nullptr);
    EXPECT_EQ(items->Count(), 0);
    items->NoteViewChange(true);
    items->NoteViewChange(false);
    items->RequestSave();
    EXPECT_TRUE(items->Changes());
}
}
