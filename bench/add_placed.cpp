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
//   bench_add_placed [count ...]   (default 10000)

#include "BenchApp.h"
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
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        for (const int count : Bench::CountArguments(argc, argv, {10000}))
            measure(app, count, QDir::currentPath());
        std::printf("longest GUI block after the first show:   %8.1f ms  (budget 50 ms)\n",
                    Bench::FirstShowLongest().value_or(0));
        std::printf("longest GUI block of the run's first add: %8.1f ms  (budget 50 ms)\n", gBlocks.First.value_or(0));
        std::printf("  of every later add:                     %8.1f ms  (budget 50 ms)\n", gBlocks.Later);
    });
}
