// A folder of 10,000 listed files moved away while the program runs, then one
// activation: its watch pass finds every item missing and shows it so, and
// the save that follows writes them. Timed as the user waits for it, until
// saved, with the longest GUI block and the peak resident memory of the
// process meanwhile; beside it the floor, in the same run: the same
// activation with the folder in place, and the list saved after it as well. The budgets: the pass within 2 s,
// blocks of 50 ms at most, and a peak of 1.2 times the floor's.
//
//   bench_missing_folder [count]   (default 10000)

#include "BenchApp.h"
#include "BenchFloors.h"
#include "BenchProbe.h"
#include "folders/ItemList.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {
struct Pass {
    Bench::Waited Waited;
    long long PeakKb = 0;
};

// One activation as the window's own starts it, until saved: the list is
// saved whether or not the pass found a change, so that both passes write
// it.
Pass activation(MainWindow &window)
{
    Bench::ResetPeak();
    Pass pass;
    pass.Waited = Bench::TimeUntilSaved(window, [&] {
        window.MarkChanged();
        window.Watchit();
    });
    pass.PeakKb = Bench::StatusKb("VmHWM");
    return pass;
}

void print(const char *what, const Pass &pass)
{
    std::printf("  %-22s %8.1f ms, longest block %6.1f ms, peak %8.1f MB\n", what, pass.Waited.Whole,
                pass.Waited.Longest, double(pass.PeakKb) / 1024);
}
}

int main(int argc, char **argv)
{
    return Bench::WithApplication(argc, argv, [&](App &app) {
        const int count = Bench::CountArgument(argc, argv, 10000);
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/shadebox-bench-XXXXXX"));
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString folder = dir.filePath(QStringLiteral("listed"));
        QDir().mkpath(folder);
        const std::vector<FolderItemRef> files = Bench::MakeItemFiles(folder, count);

        app.Kill = false;
        const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
        window->InitWin(nullptr);
        window->Show();
        Bench::UntilSaved(*window);
        window->AddFolderItems(files, -1, -1);
        Bench::Settle(*window);
        if (window->ObjectsCount() != count)
            throw std::runtime_error("the main window did not take every item");

        const Pass present = activation(*window);
        if (!QDir().rename(folder, dir.filePath(QStringLiteral("moved"))))
            throw std::runtime_error("the folder could not be moved away");
        const Pass missing = activation(*window);

        std::printf("%d listed files, their folder moved away, then one activation\n", count);
        print("folder in place:", present);
        print("folder moved away:", missing);
        std::printf("  ratio pass %d missing against in place: %.2f  (budget: within 2 s)\n", count,
                    missing.Waited.Whole / present.Waited.Whole);
        std::printf("  ratio peak memory %d missing against in place: %.2f  (budget 1.2)\n", count,
                    double(missing.PeakKb) / double(present.PeakKb));
        app.Kill = true;
        window->Close();
        QCoreApplication::processEvents();
    });
}
