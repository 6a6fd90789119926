#pragma once

#include "BenchSupport.h"
#include "app/App.h"
#include "windows/main/MainWindow.h"
#include "windows/main/WatchFolders.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Bench {
// The longest time the GUI thread keeps its events waiting: a precise timer
// of a short period, whose longest gap between two firings, less its period,
// is the longest block of whatever ran in between (a command, a paint, a
// save), in whichever event loop it fires.
class BlockProbe {
public:
    static constexpr int kPeriodMs = 2;

    BlockProbe()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(kPeriodMs);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
    }

    void Start()
    {
        mLongest = 0;
        mLast = Clock::now();
        mTimer.start();
    }
    // The longest block since Start, with the block running now.
    double Longest()
    {
        tick();
        return mLongest;
    }
    double Stop()
    {
        mTimer.stop();
        return Longest();
    }

private:
    void tick()
    {
        const auto now = Clock::now();
        const double block = std::chrono::duration<double, std::milli>(now - mLast).count() - kPeriodMs;
        mLongest = std::max(mLongest, block);
        if (mReportOver > 0 && block > mReportOver)
            std::fprintf(stderr, "block %.1f ms from %.6f to %.6f (monotonic s)\n", block,
                         std::chrono::duration<double>(mLast.time_since_epoch()).count(),
                         std::chrono::duration<double>(now.time_since_epoch()).count());
        mLast = now;
    }

    QTimer mTimer;
    Clock::time_point mLast;
    double mLongest = 0;
    // BENCH_BLOCKS_OVER=ms prints every longer block with its times on the
    // monotonic clock, to be matched with a profile taken with
    // `perf record -k CLOCK_MONOTONIC`.
    double mReportOver = qEnvironmentVariableIntValue("BENCH_BLOCKS_OVER");
};

// Runs the event loop until the window has saved what the command changed
// and no pass runs any more: what the user waits for after a command. A
// minute at most.
inline void UntilSaved(MainWindow &window)
{
    const auto start = Clock::now();
    const auto passRuns = [&window] {
        const auto pass = window.WatchThread();
        return pass && pass->State() != ThreadState::NotRunning;
    };
    while (window.Dirty() || passRuns() || window.CommandRunning()) {
        Bench::WaitForEvents(5);
        if (SecondsSince(start) > 60)
            throw std::runtime_error("the window did not save within a minute");
    }
}

// The longest block of the GUI thread from the end of the run's first
// window's first paint through the moment the user looks at it (ShownWindow):
// what the window does once a run after it first shows. Nothing until a
// first window has shown.
inline std::optional<double> &FirstShowLongest()
{
    static std::optional<double> longest;
    return longest;
}

// A main window of the application, shown and saved, without items.
constexpr int kFirstLookMs = 300;
inline std::shared_ptr<MainWindow> ShownWindow(App &app)
{
    app.Kill = false;
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->Show();
    if (FirstShowLongest()) {
        UntilSaved(*window);
        return window;
    }
    // The first paint is made now, as the screen asks for it once the window
    // shows: whatever the window starts from it is timed from its end.
    window->Widget()->repaint();
    BlockProbe probe;
    probe.Start();
    UntilSaved(*window);
    // A user looks at the first window of a run a moment before using it:
    // what the window does once a run after it first shows is done by then.
    const auto start = Clock::now();
    while (MsSince(start) < kFirstLookMs)
        Bench::WaitForEvents(10);
    FirstShowLongest() = probe.Stop();
    return window;
}

// The window holds every one of the items it was given.
inline void CheckTook(const MainWindow &window, std::size_t items)
{
    if (window.ObjectsCount() != int(items))
        throw std::runtime_error("the main window did not take every item");
}

// A main window of the application, shown, with the items added and saved.
inline std::shared_ptr<MainWindow> ShownWindowWith(App &app, const std::vector<FolderItemRef> &items)
{
    const auto window = ShownWindow(app);
    window->AddFolderItems(items, -1, -1);
    UntilSaved(*window);
    CheckTook(*window, items.size());
    return window;
}

// Closes the window: nothing more is written, not at its close.
inline void CloseUnsaved(App &app, MainWindow &window)
{
    app.Kill = true;
    window.Close();
    QCoreApplication::processEvents();
}

// Runs the event loop a moment, so that the watches' reports of changes made
// outside the window (the floor's own renames) are taken, then a pass as the
// window's activation starts it, until it has saved what they changed: none
// of it is left to a timed command.
inline void Settle(MainWindow &window, int milliseconds = 300)
{
    const auto start = Clock::now();
    while (MsSince(start) < milliseconds)
        Bench::WaitForEvents(10);
    window.Watchit();
    UntilSaved(window);
}

// What a command costs the user through a shown window: the command, the
// paint, the watch pass and the save that follow it, and the longest block
// of the GUI thread all along.
struct Waited {
    double Command = 0;     // ms until the command returned
    double Whole = 0;       // ms until the state was saved
    double Longest = 0;     // ms, the longest GUI block
    double InCommand = 0;   // ms, of it the longest until the command returned
};

inline Waited TimeUntilSaved(MainWindow &window, const std::function<void()> &command)
{
    BlockProbe probe;
    Waited w;
    probe.Start();
    const auto start = Clock::now();
    command();
    w.Command = MsSince(start);
    w.InCommand = probe.Longest();
    UntilSaved(window);
    w.Whole = MsSince(start);
    w.Longest = probe.Stop();
    return w;
}
}
