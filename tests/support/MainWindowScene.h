#pragma once

// The main window over its application object, with its messages scripted and
// its items on disk: the scene of tests that drive the window's passes,
// commands and closes together.

#include "support/MainWindowApp.h"
#include "support/Seams.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct MainWindowScene {
    MainWindowApp app;
    DialogScript dialogs;
    MainWindowItems disk;
    std::shared_ptr<MainWindow> w = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());

    // Set up as a launch sets it up, with no stored state: only then does the
    // window's state get saved before its close.
    MainWindowScene() { w->InitWin(nullptr); }
    ~MainWindowScene() { CloseAbandoned(); }

    // Adds the items and lets the item list save them, so that the test starts from
    // a saved state with no save and no message behind it.
    void AddSaved(const std::vector<FolderItemRef> &items)
    {
        w->AddFolderItems(items, -1, -1);
        ASSERT_TRUE(RunPasses(*w));
        app.Saved.clear();
        dialogs.Shown.clear();
    }
    // Closes the window, when open, as an abandoned launch does: nothing is
    // saved.
    void CloseAbandoned()
    {
        if (w->IsOpen()) {
            app.Abandoned = true;
            w->Close();
        }
    }
};
