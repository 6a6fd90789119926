// Adds 1,000 and 10,000 new files to the main window in one go, as a drop or
// the chooser hands them over, beside the floor measured in the same run: the
// same number of item records made directly, without the main window's tests
// for duplicates and eligibility. The budgets are 0.5 s for 1,000 items and
// 5 s for 10,000.
//
//   bench_add_items [count ...]   (default 1000 10000)

#include "BenchApp.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "windows/main/MainWindow.h"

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

double addThroughWindow(App &app, const std::vector<FolderItemRef> &files)
{
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    const auto start = Clock::now();
    window->AddFolderItems(files, -1, -1);
    const double seconds = SecondsSince(start);
    if (window->ObjectsCount() != int(files.size()))
        throw std::runtime_error("the main window did not take every item");
    window->Close();
    return seconds;
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> files = Bench::MakeItemFiles(dir.path(), count);
    const double floor = recordsFloor(files);
    const double added = addThroughWindow(app, files);
    const double budget = count <= 1000 ? 0.5 : 5.0 * count / 10000;
    std::printf("%d items added in one go\n", count);
    std::printf("  through the main window: %8.3f s  (budget %.1f s)\n", added, budget);
    std::printf("  records alone:           %8.3f s\n", floor);
    std::printf("  ratio add %d: %.2f\n", count, added / floor);
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        // Nothing is written: not at a window's close, nor at the end.
        app.Kill = true;
        std::vector<int> counts;
        for (int i = 1; i < argc; ++i)
            counts.push_back(std::atoi(argv[i]));
        if (counts.empty())
            counts = {1000, 10000};
        for (int count : counts)
            measure(app, count, QDir::currentPath());
    });
}
