// Removes 10,000 and 50,000 items from a shown main window through its
// Remove command, every item selected, in the icon view and in the list
// view, and times what the user waits for: the command, the paint and the
// save that follow it, until the data file no longer holds the items. Beside
// it the floor measured in the same run: the add of the same items through
// the same window, timed the same way; both save at once. The budgets are
// 1.5 times the add and 50 ms for the longest block.
//
//   bench_remove_items [count ...]   (default 10000 50000)

#include "BenchApp.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "views/container/ObjectsContainer.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
struct Figures {
    Bench::Waited Add, Remove;
};

Figures addAndRemove(App &app, const std::vector<FolderItemRef> &files, int view)
{
    const auto window = Bench::ShownWindow(app);
    window->FoldersContainer()->SetView(view);
    // A change of the view is saved by the next pass, as an activation starts it.
    Bench::Settle(*window, 0);
    Figures f;
    f.Add = Bench::TimeUntilSaved(*window, [&] { window->AddFolderItems(files, -1, -1); });
    Bench::CheckTook(*window, files.size());
    window->Items().SelectAll();
    Bench::UntilSaved(*window);
    f.Remove = Bench::TimeUntilSaved(*window, [&] { window->RemoveSelected(); });
    if (window->ObjectsCount() != 0)
        throw std::runtime_error("the main window kept items");
    Bench::CloseUnsaved(app, *window);
    return f;
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> files = Bench::MakeItemFiles(dir.path(), count);
    for (const int view : {0, 1}) {
        const Figures f = addAndRemove(app, files, view);
        const double add = f.Add.Whole;
        const double remove = f.Remove.Whole;
        std::printf("%d items removed, every one selected, in the %s view\n", count, view == 0 ? "icon" : "list");
        std::printf("  through the shown window, until saved: %8.1f ms\n", remove);
        std::printf("    of which the command:                %8.1f ms\n", f.Remove.Command);
        std::printf("  longest GUI block:                     %8.1f ms  (budget 50 ms)\n", f.Remove.Longest);
        std::printf("    inside the command:                  %8.1f ms\n", f.Remove.InCommand);
        std::printf("  floor, their add until saved:          %8.1f ms\n", add);
        std::printf("    its longest GUI block:               %8.1f ms\n", f.Add.Longest);
        std::printf("  ratio remove %d %s view: %.2f  (budget 1.5)\n", count, view == 0 ? "icon" : "list",
                    remove / add);
        std::fflush(stdout);
    }
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        for (const int count : Bench::CountArguments(argc, argv, {10000, 50000}))
            measure(app, count, QDir::currentPath());
    });
}
