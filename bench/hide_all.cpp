// Hides every item of the main window through its Hide All command, then
// shows them again with Show All, beside the floor measured in the same run:
// the same renames done by a plain loop of renameat2 calls over the same
// files. The window is shown, so each command's repaint is timed too; the
// longest time the GUI thread spends at once (the command itself, or the
// event-loop pass after it that paints and saves) is printed beside it. The
// budgets are 3 times the renames and 50 ms for the longest block.
//
//   bench_hide_all [count]   (default 1000)

#include "BenchApp.h"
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

constexpr int kRuns = 5;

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

struct Command {
    double Call = 0;    // the command itself, in ms
    double After = 0;   // the event-loop pass after it
};

template <typename Run>
Command timedCommand(Run &&run)
{
    Command c;
    auto start = Clock::now();
    run();
    c.Call = MsSince(start);
    start = Clock::now();
    QCoreApplication::processEvents();
    c.After = MsSince(start);
    return c;
}

// Every file is on disk under its hidden name, or under its plain one.
bool allUnder(const std::vector<QByteArray> &names)
{
    return std::all_of(names.begin(), names.end(),
                       [](const QByteArray &name) { return ::access(name.constData(), F_OK) == 0; });
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> items = Bench::MakeItemFiles(dir.path(), count);
    const Renames renames = renamesOf(items);
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->Show();
    window->AddFolderItems(items, -1, -1);
    QCoreApplication::processEvents();
    if (window->ObjectsCount() != count)
        throw std::runtime_error("the main window did not take every item");

    std::vector<double> plain, hides, shows, hideCalls, hideAfters;
    double longest = 0;
    for (int run = 0; run < kRuns; ++run) {
        plain.push_back(renameAll(renames.Shown, renames.Hidden) + renameAll(renames.Hidden, renames.Shown));
        // What the watches reported of the plain renames is taken first.
        QCoreApplication::processEvents();
        const Command hide = timedCommand([&] { window->HideItems(false); });
        if (!allUnder(renames.Hidden))
            throw std::runtime_error("Hide All left items shown");
        const Command show = timedCommand([&] { window->ShowFolders(false); });
        if (!allUnder(renames.Shown))
            throw std::runtime_error("Show All left items hidden");
        hides.push_back(hide.Call + hide.After);
        hideCalls.push_back(hide.Call);
        hideAfters.push_back(hide.After);
        shows.push_back(show.Call + show.After);
        longest = std::max({longest, hide.Call, hide.After, show.Call, show.After});
    }
    const double floor = Bench::Median(plain) / 2;
    std::printf("%d items, median of %d runs\n", count, kRuns);
    std::printf("  Hide All through the window: %8.1f ms\n", Bench::Median(hides));
    std::printf("    the command:               %8.1f ms\n", Bench::Median(hideCalls));
    std::printf("    the event-loop pass after: %8.1f ms\n", Bench::Median(hideAfters));
    std::printf("  Show All through the window: %8.1f ms\n", Bench::Median(shows));
    std::printf("  %d renames (renameat2):    %8.1f ms\n", count, floor);
    std::printf("  longest GUI block:           %8.1f ms  (budget 50 ms)\n", longest);
    std::printf("  ratio hide all %d: %.2f\n", count, Bench::Median(hides) / floor);
    std::printf("  ratio show all %d: %.2f\n", count, Bench::Median(shows) / floor);
    std::fflush(stdout);
    // The timed runs needed their saves; the close writes nothing.
    app.Kill = true;
    window->Close();
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        const int count = Bench::CountArgument(argc, argv, 1000);
        if (count <= 0)
            throw std::runtime_error("no items to hide");
        measure(app, count, QDir::currentPath());
    });
}
