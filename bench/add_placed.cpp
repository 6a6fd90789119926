// Adds 10,000 new files to a shown main window in one go while the list view
// shows, while the icon view shows with Snap to Grid on (both place each new
// item in a free grid cell), and while the icon view is kept arranged by
// name (the whole list sorted and arranged again). Times what the user waits for, the add, the
// paint and the save that follow it, and the longest block of the GUI
// thread. Beside them the floor measured in the same run: the same add in
// the icon view without snapping, whose items keep the places they are
// given. The budgets are 1.5 times the floor and 50 ms for the longest
// block, the floor's as well as the placed add's. The first add of the run
// (the first floor) is told apart at the end, its longest block beside the
// later adds' longest: whatever an add does once in a run is paid there;
// before them the longest block from the end of the run's first window's
// first paint until the user looks at it (what the window does once a run
// after it first shows), with its budget of 50 ms too.
//
// With --listener, the add into the icon view as given, first with the
// program's accessibility on and nothing listening, then with a listener
// subscribed as a screen reader subscribes (tests/support/atspi_listener.py):
// the longest blocks side by side, the budget that the listener adds at most
// 50 ms and no block passes 100 ms. It runs on a display, inside a session
// with an accessibility bus:
//
//   bench_add_placed [count ...]   (default 10000)
//   xvfb-run -a tests/support/atspi_session.sh bench_add_placed --listener [count ...]
//       (default 10000 50000)

#include "BenchApp.h"
#include "BenchListener.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {
enum class Placing { AsGiven, ListShown, SnapToGrid, KeptArranged };

// The longest block of the run's first add, and the longest of every later one.
struct RunBlocks {
    std::optional<double> First;
    double Later = 0;

    void Note(const Bench::Waited &add)
    {
        if (!First)
            First = add.Longest;
        else
            Later = std::max(Later, add.Longest);
    }
};

RunBlocks gBlocks;

Bench::Waited add(App &app, const std::vector<FolderItemRef> &files, Placing placing)
{
    const auto window = Bench::ShownWindow(app);
    if (placing == Placing::ListShown)
        window->FoldersContainer()->SetView(1);
    if (placing == Placing::SnapToGrid)
        window->FoldersContainer()->theCanvas()->SetSnapToGrid(true);
    if (placing == Placing::KeptArranged)
        window->FoldersContainer()->theCanvas()->SetKeepArranged(0);
    // A change of the view is saved by the next pass, as an activation starts it.
    Bench::Settle(*window, 0);
    const Bench::Waited added = Bench::TimeUntilSaved(*window, [&] { window->AddFolderItems(files, -1, -1); });
    Bench::CheckTook(*window, files.size());
    Bench::CloseUnsaved(app, *window);
    gBlocks.Note(added);
    return added;
}

void measure(App &app, int count, const QString &base)
{
    const struct {
        Placing placing;
        const char *name;
    } ways[] = {{Placing::ListShown, "list view"},
                {Placing::SnapToGrid, "snap to grid"},
                {Placing::KeptArranged, "kept arranged by name"}};
    for (const auto &way : ways) {
        // Each add takes files of its own: a file's first look is no part
        // of the other's.
        QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
        QTemporaryDir floorDir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
        if (!dir.isValid() || !floorDir.isValid())
            throw std::runtime_error("no temporary folder");
        const std::vector<FolderItemRef> files = Bench::MakeItemFiles(dir.path(), count);
        const std::vector<FolderItemRef> floorFiles = Bench::MakeItemFiles(floorDir.path(), count);
        const Bench::Waited floor = add(app, floorFiles, Placing::AsGiven);
        const Bench::Waited placed = add(app, files, way.placing);
        const double floorMs = floor.Whole;
        const double placedMs = placed.Whole;
        std::printf("%d items added in one go, %s\n", count, way.name);
        std::printf("  through the shown window, until saved: %8.1f ms\n", placedMs);
        std::printf("    of which the add:                    %8.1f ms\n", placed.Command);
        std::printf("  longest GUI block:                     %8.1f ms  (budget 50 ms)\n", placed.Longest);
        std::printf("    inside the add:                      %8.1f ms\n", placed.InCommand);
        std::printf("  floor, the icon view as given:         %8.1f ms\n", floorMs);
        std::printf("    its longest GUI block:               %8.1f ms  (budget 50 ms)\n", floor.Longest);
        std::printf("  ratio add %d %s: %.2f  (budget 1.5)\n", count, way.name, placedMs / floorMs);
        std::fflush(stdout);
    }
}

// A new folder of `count` new files below base.
std::vector<FolderItemRef> newFiles(const QString &base, int count, std::vector<std::unique_ptr<QTemporaryDir>> &dirs)
{
    dirs.push_back(std::make_unique<QTemporaryDir>(base + QStringLiteral("/shadebox-bench-XXXXXX")));
    if (!dirs.back()->isValid())
        throw std::runtime_error("no temporary folder");
    return Bench::MakeItemFiles(dirs.back()->path(), count);
}

void measureListened(App &app, int count, const QString &base)
{
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    const Bench::Waited alone = add(app, newFiles(base, count, dirs), Placing::AsGiven);
    Bench::Waited listened;
    {
        const Bench::BusListener listener(QStringLiteral(SHADEBOX_LISTENER_SCRIPT));
        listened = add(app, newFiles(base, count, dirs), Placing::AsGiven);
    }
    std::printf("%d items added in one go, icon view as given, accessibility on\n", count);
    std::printf("  longest GUI block, nothing listening:  %8.1f ms\n", alone.Longest);
    std::printf("  longest GUI block, a listener on:      %8.1f ms  (budget %.1f ms, 100 ms at most)\n",
                listened.Longest, std::min(alone.Longest + 50, 100.0));
    std::printf("  until saved, nothing listening:        %8.1f ms\n", alone.Whole);
    std::printf("  until saved, a listener on:            %8.1f ms\n", listened.Whole);
    std::printf("  ratio longest block %d with a listener: %.2f  (budget: within 50 ms of the floor)\n", count,
                listened.Longest / std::max(alone.Longest, 1.0));
    std::fflush(stdout);
}

void listened(App &app, const std::vector<int> &counts)
{
    if (!Bench::AccessibilityBusReached())
        throw std::runtime_error("no accessibility bus: run on a display inside tests/support/atspi_session.sh");
    // Whatever the run's first add pays once is paid before the figures.
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    add(app, newFiles(QDir::currentPath(), 1000, dirs), Placing::AsGiven);
    for (const int count : counts)
        measureListened(app, count, QDir::currentPath());
}
}

int main(int argc, char **argv)
{
    const bool listener = argc > 1 && std::strcmp(argv[1], "--listener") == 0;
    if (listener) {
        // The bridge to the bus is the display's platform's.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    return Bench::WithApplication(argc, argv, [&](App &app) {
        if (listener) {
            listened(app, Bench::CountArguments(argc, argv, {10000, 50000}));
            return;
        }
        for (const int count : Bench::CountArguments(argc, argv, {10000}))
            measure(app, count, QDir::currentPath());
        std::printf("longest GUI block after the first show:   %8.1f ms  (budget 50 ms)\n",
                    Bench::FirstShowLongest().value_or(0));
        std::printf("longest GUI block of the run's first add: %8.1f ms  (budget 50 ms)\n", gBlocks.First.value_or(0));
        std::printf("  of every later add:                     %8.1f ms  (budget 50 ms)\n", gBlocks.Later);
    });
}
