// Hides every item of the main window through its Hide All command, then
// shows them again with Show All, beside the floor measured in the same run:
// the same renames done by a plain loop of renameat2 calls over the same
// files. The window is shown and painted, and each command is timed as the
// user waits for it: the command, the paint, the watch pass and the save
// that follow it, until the data file holds the new state. The save waits
// for its delay after a command (ItemList::kSaveDelay), which is printed
// apart and left out of the ratios. Beside them the longest time the GUI
// thread kept its events waiting, all along. The budgets are 50 ms for the
// longest block.
//
//   bench_hide_all [count ...]   (default 10000 50000)

#include "BenchApp.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {
using Bench::Clock;
using Bench::MsSince;

constexpr int kRuns = 3;

struct Renames {
    std::vector<QByteArray> Shown, Hidden;
};

Renames renamesOf(const std::vector<FolderItemRef> &items)
{
    Renames renames;
    for (const FolderItemRef &item : items) {
        const QString path = item->NativePath();
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        renames.Shown.push_back(QFile::encodeName(path));
        renames.Hidden.push_back(QFile::encodeName(path.left(slash + 1) + QLatin1Char('.') + path.mid(slash + 1)));
    }
    return renames;
}

double renameAll(const std::vector<QByteArray> &from, const std::vector<QByteArray> &to)
{
    const auto start = Clock::now();
    for (std::size_t i = 0; i < from.size(); ++i)
        if (::renameat2(AT_FDCWD, from[i].constData(), AT_FDCWD, to[i].constData(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("a plain rename failed");
    return MsSince(start);
}

// Every file is on disk under its hidden name, or under its plain one.
bool allUnder(const std::vector<QByteArray> &names)
{
    return std::all_of(names.begin(), names.end(),
                       [](const QByteArray &name) { return ::access(name.constData(), F_OK) == 0; });
}

struct Figures {
    std::vector<double> Plain, HideCalls, Hides, Shows;
    double Longest = 0, InCommands = 0;
};

void run(MainWindow &window, const Renames &renames, Figures &f)
{
    f.Plain.push_back(renameAll(renames.Shown, renames.Hidden) + renameAll(renames.Hidden, renames.Shown));
    // What the watches reported of the plain renames is taken first.
    Bench::Settle(window);
    const Bench::Waited hide = Bench::TimeUntilSaved(window, [&] { window.HideItems(false); });
    if (!allUnder(renames.Hidden))
        throw std::runtime_error("Hide All left items shown");
    const Bench::Waited show = Bench::TimeUntilSaved(window, [&] { window.ShowFolders(false); });
    if (!allUnder(renames.Shown))
        throw std::runtime_error("Show All left items hidden");
    f.HideCalls.push_back(hide.Command);
    f.Hides.push_back(hide.Whole - ItemList::kSaveDelay);
    f.Shows.push_back(show.Whole - ItemList::kSaveDelay);
    f.Longest = std::max({f.Longest, hide.Longest, show.Longest});
    f.InCommands = std::max({f.InCommands, hide.InCommand, show.InCommand});
}

void print(int count, const Figures &f)
{
    const double floor = Bench::Median(f.Plain) / 2;
    const double hides = Bench::Median(f.Hides), shows = Bench::Median(f.Shows);
    std::printf("%d items, median of %d runs, each until saved (less the save's delay of %d ms)\n", count, kRuns,
                ItemList::kSaveDelay);
    std::printf("  Hide All through the window: %8.1f ms\n", hides);
    std::printf("    of which the command:      %8.1f ms\n", Bench::Median(f.HideCalls));
    std::printf("  Show All through the window: %8.1f ms\n", shows);
    std::printf("  %d renames (renameat2):    %8.1f ms\n", count, floor);
    std::printf("  longest GUI block:           %8.1f ms  (budget 50 ms)\n", f.Longest);
    std::printf("    inside the commands:       %8.1f ms\n", f.InCommands);
    std::printf("  ratio hide all %d: %.2f\n", count, hides / floor);
    std::printf("  ratio show all %d: %.2f\n", count, shows / floor);
    std::fflush(stdout);
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> items = Bench::MakeItemFiles(dir.path(), count);
    const Renames renames = renamesOf(items);
    const auto window = Bench::ShownWindowWith(app, items);
    Figures figures;
    for (int r = 0; r < kRuns; ++r)
        run(*window, renames, figures);
    print(count, figures);
    // The timed runs needed their saves; the close writes nothing.
    app.Kill = true;
    window->Close();
    QCoreApplication::processEvents();
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        for (const int count : Bench::CountArguments(argc, argv, {10000, 50000})) {
            if (count <= 0)
                throw std::runtime_error("no items to hide");
            measure(app, count, QDir::currentPath());
        }
    });
}
