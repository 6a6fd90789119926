#pragma once

#include "platform/threads/Thread.h"

#include <memory>

class MainWindow;

// The thread of the main window's watch passes: a cooperative thread below the
// main thread's priority that holds its window while it lives. It takes the
// window's lock and then the lock of the view current when it starts, runs a
// pass, and runs one more for every request remembered meanwhile; it leaves the
// view lock it took even when the view was switched during the pass.
class WatchFolders : public Thread {
public:
    static constexpr int kPriority = 1;
    static constexpr int kClosingPriority = 10;

    explicit WatchFolders(std::shared_ptr<MainWindow> w);
    // Makes a thread for the window and starts it.
    static std::shared_ptr<WatchFolders> Start(const std::shared_ptr<MainWindow> &w);

    std::shared_ptr<MainWindow> w;
    // Set by the window when it closes; a started pass still runs to its end,
    // a pass still waiting for the locks does not start.
    bool Kill = false;

protected:
    void Event_Run() override;
};
