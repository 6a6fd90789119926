/*
 * Runs the window's watch passes, one round per loop, each under the window's lock and then the
 * view's.
 */
#include "windows/main/WatchFolders.h"

#include "views/container/ObjectsContainer.h"
#include "windows/main/MainWindow.h"

WatchFolders::WatchFolders(std::shared_ptr<MainWindow> window) : w(std::move(window))
{
    Priority = kPriority;
}

std::shared_ptr<WatchFolders> WatchFolders::Start(const std::shared_ptr<MainWindow> &w)
{
    auto thread = std::make_shared<WatchFolders>(w);
    thread->Run();
    return thread;
}

void WatchFolders::Event_Run()
{
    do {
        // Both locks end with the round, before the request is checked; the next round locks the
        // view current by then.
        EnteredSection window(*w->Busy());
        EnteredSection view(w->FoldersContainer()->Busy());
        // The window closed while the pass waited for its locks.
        if (Kill)
            return;
        w->WatchFolders();
    } while (w->TakeWatchRequest() && !Kill);
}
