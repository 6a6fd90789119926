// Renames every listed file outside the program, in its folder, then lets the
// window take the watch's reports and one activation's pass, as the user
// meets them: the time until every item of the window is drawn anew from
// what is on disk, the time until the state is saved, and the longest time
// the GUI thread kept its events waiting, all along. Two renames: to new
// names (item-N.txt to moved-N.txt), each found again by its inode in its
// folder, and the dot added by hand (to .moved-N.txt). The floor, measured
// beside them in the same run, is the least that finding them costs: one read
// of the folder and a look (lstat) at each file under its new name. The
// budgets: every item right within 2 s, 50 ms for the longest block.
//
//   bench_outside_renames [count]   (default 10000)

#include "BenchApp.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "platform/files/FolderChangedNotification.h"
#include "views/container/ObjectsContainer.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using Bench::Clock;
using Bench::MsSince;

constexpr int kRuns = 3;

// The files under each of the names they take in turn.
struct Names {
    QByteArray Folder;
    std::vector<QByteArray> Listed, Moved, Dotted;
};

Names namesOf(const QString &folder, int count)
{
    Names names;
    names.Folder = QFile::encodeName(folder);
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        names.Listed.push_back(QFile::encodeName(folder + QStringLiteral("/item-") + number));
        names.Moved.push_back(QFile::encodeName(folder + QStringLiteral("/moved-") + number));
        names.Dotted.push_back(QFile::encodeName(folder + QStringLiteral("/.moved-") + number));
    }
    return names;
}

void renameAll(const std::vector<QByteArray> &from, const std::vector<QByteArray> &to)
{
    for (std::size_t i = 0; i < from.size(); ++i)
        if (::renameat2(AT_FDCWD, from[i].constData(), AT_FDCWD, to[i].constData(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("a rename outside the window failed");
}

// One read of the folder and an lstat of each file under its name now.
double floorOf(const Names &names, const std::vector<QByteArray> &now)
{
    const auto start = Clock::now();
    DIR *dir = ::opendir(names.Folder.constData());
    if (!dir)
        throw std::runtime_error("cannot read the folder");
    std::size_t entries = 0;
    while (::readdir(dir))
        ++entries;
    ::closedir(dir);
    struct stat st;
    for (const QByteArray &name : now)
        if (::lstat(name.constData(), &st) != 0)
            throw std::runtime_error("a renamed file is not there");
    if (entries < now.size())
        throw std::runtime_error("the folder holds too few files");
    return MsSince(start);
}

std::vector<PictureRef> looksOf(MainWindow &window)
{
    std::vector<PictureRef> looks;
    for (const auto &item : window.FoldersContainer()->Objects()->Items)
        looks.push_back(item->PlainImage);
    return looks;
}

// Every item is drawn anew since the looks were taken.
bool allRedrawn(MainWindow &window, const std::vector<PictureRef> &before)
{
    const auto &items = window.FoldersContainer()->Objects()->Items;
    if (items.size() != before.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->PlainImage == before[i])
            return false;
    return true;
}

struct Taken {
    double Right = 0;          // ms until every item was drawn anew
    double Saved = 0;          // ms until the activation's pass saved the state
    double Longest = 0;        // ms, the longest GUI block
    double LongestRight = 0;   // ms, of it the longest until every item was right
};

// The renames, then the event loop until every item is redrawn, then an
// activation, until the state is saved. The names the window shows are
// checked once it is right.
Taken take(MainWindow &window, const std::vector<QByteArray> &from, const std::vector<QByteArray> &to)
{
    const std::vector<PictureRef> before = looksOf(window);
    renameAll(from, to);
    Bench::BlockProbe probe;
    probe.Start();
    const auto start = Clock::now();
    Taken t;
    while (!allRedrawn(window, before)) {
        Bench::WaitForEvents(5);
        if (Bench::SecondsSince(start) > 120)
            throw std::runtime_error("the window was not right within two minutes");
    }
    t.Right = MsSince(start);
    t.LongestRight = probe.Longest();
    window.Watchit();
    Bench::UntilSaved(window);
    t.Saved = MsSince(start) - ItemList::kSaveDelay;
    t.Longest = probe.Stop();
    QSet<QString> onDisk;
    for (const QByteArray &path : to)
        onDisk.insert(QFileInfo(QFile::decodeName(path)).fileName());
    // A hidden item may show its name without the dot.
    for (const auto &item : window.FoldersContainer()->Objects()->Items)
        if (!onDisk.contains(item->LabelName) && !onDisk.contains(QLatin1Char('.') + item->LabelName))
            throw std::runtime_error("an item does not show its name on disk");
    return t;
}

struct Figures {
    std::vector<double> Right, Saved, Floor;
    double Longest = 0, LongestRight = 0;
};

void print(const char *what, int count, const Figures &f)
{
    const double right = Bench::Median(f.Right), floor = Bench::Median(f.Floor);
    std::printf("%d items %s, median of %d runs\n", count, what, kRuns);
    std::printf("  every item right:        %8.1f ms  (budget 2000 ms)\n", right);
    std::printf("  saved after activation:  %8.1f ms  (less the save's delay of %d ms)\n", Bench::Median(f.Saved),
                ItemList::kSaveDelay);
    std::printf("  read of the folder and an lstat of each: %8.1f ms\n", floor);
    std::printf("  longest GUI block:       %8.1f ms  (budget 50 ms)\n", f.Longest);
    std::printf("    until every item right: %7.1f ms\n", f.LongestRight);
    std::printf("  ratio %s %d: %.2f\n", what, count, right / floor);
    std::fflush(stdout);
}

void note(Figures &f, const Taken &t, double floor)
{
    f.Right.push_back(t.Right);
    f.Saved.push_back(t.Saved);
    f.Floor.push_back(floor);
    f.Longest = std::max(f.Longest, t.Longest);
    f.LongestRight = std::max(f.LongestRight, t.LongestRight);
}

void measure(App &app, int count, const QString &base)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const std::vector<FolderItemRef> items = Bench::MakeItemFiles(dir.path(), count);
    const Names names = namesOf(dir.path(), count);
    const auto window = Bench::ShownWindowWith(app, items);
    FolderChangedNotification::StartDeferredWatches();
    while (FolderChangedNotification::DeferredWatches() > 0)
        Bench::WaitForEvents(10);
    Figures named, dotted;
    for (int r = 0; r < kRuns; ++r) {
        const Taken renamed = take(*window, names.Listed, names.Moved);
        note(named, renamed, floorOf(names, names.Moved));
        const Taken hidden = take(*window, names.Moved, names.Dotted);
        note(dotted, hidden, floorOf(names, names.Dotted));
        // Back under the listed names, untimed.
        renameAll(names.Dotted, names.Listed);
        Bench::Settle(*window);
    }
    print("renamed", count, named);
    print("dotted", count, dotted);
    app.Kill = true;
    window->Close();
    QCoreApplication::processEvents();
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        const int count = Bench::CountArgument(argc, argv, 10000);
        if (count <= 0)
            throw std::runtime_error("no items to rename");
        measure(app, count, QDir::currentPath());
    });
}
