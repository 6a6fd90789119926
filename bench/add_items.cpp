// Adds 1,000 and 10,000 new files to a shown main window in one go, as a drop
// or the chooser hands them over, and times what the user waits for: the
// add, the paint, the watch pass and the save that follow it, until the data
// file holds the new items. The save after the add is made at once (items
// added are saved at once). Beside it the floor measured in the same run:
// the same number of item records made directly, without the main window's
// tests for duplicates and eligibility, and the longest time the GUI thread
// kept its events waiting. The budgets are 0.4 s for 10,000 items and 50 ms
// for the longest block.
//
//   bench_add_items [count ...]   (default 1000 10000)

#include "BenchApp.h"
#include "BenchItems.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
using Bench::Clock;
using Bench::SecondsSince;

double recordsFloor(const std::vector<FolderItemRef> &files)
{
    std::vector<ManagedFolderRef> records;
    records.reserve(files.size());
    const auto start = Clock::now();
    for (const FolderItemRef &file : files)
        records.push_back(std::make_shared<ManagedFolder>(file));
    return SecondsSince(start);
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> files = Bench::MakeItemFiles(dir.path(), count);
    const double floor = recordsFloor(files);
    const Bench::Waited added = Bench::AddThroughWindow(app, files);
    const double seconds = added.Whole / 1000;
    const double budget = count <= 1000 ? 0.1 : 0.4 * count / 10000;
    std::printf("%d items added in one go\n", count);
    std::printf("  through the shown window, until saved: %8.3f s  (budget %.1f s)\n", seconds, budget);
    std::printf("    of which the add:                    %8.3f s\n", added.Command / 1000);
    std::printf("  records alone:                         %8.3f s\n", floor);
    std::printf("  longest GUI block:                     %8.1f ms  (budget 50 ms)\n", added.Longest);
    std::printf("    inside the add:                      %8.1f ms\n", added.InCommand);
    std::printf("  ratio add %d: %.2f\n", count, seconds / floor);
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        for (const int count : Bench::CountArguments(argc, argv, {1000, 10000}))
            measure(app, count, QDir::currentPath());
    });
}
