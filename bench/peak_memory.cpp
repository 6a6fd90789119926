// The peak memory of the program's process after adding 1,000 items to the
// main window, hiding them all and showing them all again (with the saves
// that follow), beside the floor measured in the same run: the data file's
// size plus the peak of a process that shows an empty main window. Each is a
// process of its own, started from here, that reports its peak resident size
// (VmHWM). The budget is 3 times the floor.
//
// Then the same after a load: the program launched as a user launches it
// over a data file of as many items of mixed kinds (added and saved by the
// program's own paths beforehand, BenchItems.h), its window shown with them,
// then every item hidden and shown again with the saves that follow. What
// the process holds once the launch is done is printed too, and the memory
// the load takes beyond the empty window's, against the file's size.
//
//   bench_peak_memory [count]   (default 1000)

#include "BenchItems.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "folders/ItemList.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFile.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
// How long after its window shows the items a launch is done.
constexpr double kLaunchDone = 3.0;

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Hides and shows every item through the window's commands, then saves.
void roundTrip(MainWindow &window, int count)
{
    const auto ended = [&] { return !window.CommandRunning(); };
    window.HideItems(false);
    Bench::ProcessEventsUntil(ended);
    settle();
    window.ShowFolders(false);
    Bench::ProcessEventsUntil(ended);
    settle();
    if (window.ObjectsCount() != count || !window.SaveWinSet())
        throw std::runtime_error("the items were not taken or not saved");
}

// Runs in the child: the empty window, or the items' round trip; prints the
// peak and the data file's size.
int child(int argc, char **argv, bool withItems, int count)
{
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    App app;
    app.InitStorage();
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->Show();
    settle();
    qint64 fileSize = 0;
    if (withItems) {
        QTemporaryDir items(QDir::currentPath() + QStringLiteral("/shadebox-bench-XXXXXX"));
        window->AddFolderItems(Bench::MakeItemFiles(items.path(), count), -1, -1);
        Bench::ProcessEventsUntil([&] { return !window->CommandRunning(); });
        settle();
        roundTrip(*window, count);
        FolderItemRef catalog;
        fileSize = DataFile::Locate(catalog) ? QFileInfo(catalog->NativePath()).size() : 0;
    }
    std::printf("%lld %lld\n", Bench::StatusKb("VmHWM"), static_cast<long long>(fileSize));
    app.Kill = true;
    window->Close();
    return 0;
}

// Runs in the child that writes the data file into the home it was given:
// prints the file's size.
int writer(int argc, char **argv, int count)
{
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    Bench::ItemsWindow items(QDir::homePath() + QStringLiteral("/items"), count);
    items.Save();
    std::printf("%lld\n", static_cast<long long>(QFileInfo(items.DataFilePath()).size()));
    return 0;
}

// Runs in the child launched as the program launches over that file: prints
// the peak and the resident size once the window shows the items, then the
// peak after the round trip.
int launched(int argc, char **argv, int count)
{
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    App app;
    MainWindow *window = &Bench::Launch(app);
    Bench::ProcessEventsUntil([&] { return window->ObjectsCount() == count && window->Visible(); });
    // The launch is done once what comes after the first paint has run.
    const auto shown = Bench::Clock::now();
    Bench::ProcessEventsUntil([&] { return Bench::SecondsSince(shown) > kLaunchDone; });
    const long long launchPeak = Bench::StatusKb("VmHWM"), held = Bench::StatusKb("VmRSS");
    roundTrip(*window, count);
    std::printf("%lld %lld %lld\n", launchPeak, held, Bench::StatusKb("VmHWM"));
    app.Kill = true;
    window->Close();
    return 0;
}

QList<QByteArray> run(const QString &mode, int count)
{
    return Bench::ChildFigures(QCoreApplication::applicationFilePath(), {mode, QString::number(count)});
}

void afterLoad(int count, double emptyKiB)
{
    const auto home = Bench::TemporaryHome();
    const double fileBytes = run(QStringLiteral("--write"), count).value(0).toDouble();
    const QList<QByteArray> figures = run(QStringLiteral("--launch"), count);
    const double launchKiB = figures.value(0).toDouble(), heldKiB = figures.value(1).toDouble();
    const double peakKiB = figures.value(2).toDouble(), fileKiB = fileBytes / 1024.0;
    std::printf("%d items of mixed kinds loaded at launch, then hidden and shown again\n", count);
    std::printf("  data file:                       %8.1f MB\n", fileKiB / 1024.0);
    std::printf("  peak of the launch:              %8.1f MB  (%.2f x the file beyond the empty window)\n",
                launchKiB / 1024.0, (launchKiB - emptyKiB) / fileKiB);
    std::printf("  held once the launch is done:    %8.1f MB  (%.2f x the file beyond the empty window)\n",
                heldKiB / 1024.0, (heldKiB - emptyKiB) / fileKiB);
    std::printf("  peak after the load:             %8.1f MB  (%.2f x the file beyond the empty window)\n",
                peakKiB / 1024.0, (peakKiB - emptyKiB) / fileKiB);
    std::printf("  ratio peak memory after load %d: %.2f  (budget 3)\n", count, peakKiB / (emptyKiB + fileKiB));
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        if (argc > 2 && (std::strcmp(argv[1], "--empty") == 0 || std::strcmp(argv[1], "--items") == 0)) {
            const auto home = Bench::TemporaryHome();
            return child(argc, argv, std::strcmp(argv[1], "--items") == 0, std::atoi(argv[2]));
        }
        if (argc > 2 && std::strcmp(argv[1], "--write") == 0)
            return writer(argc, argv, std::atoi(argv[2]));
        if (argc > 2 && std::strcmp(argv[1], "--launch") == 0)
            return launched(argc, argv, std::atoi(argv[2]));
        QCoreApplication app(argc, argv);
        const int count = Bench::CountArgument(argc, argv, 1000);
        const QList<QByteArray> empty = run(QStringLiteral("--empty"), count);
        const QList<QByteArray> items = run(QStringLiteral("--items"), count);
        const long long emptyKiB = empty.value(0).toLongLong();
        const long long itemsKiB = items.value(0).toLongLong(), fileBytes = items.value(1).toLongLong();
        const double floorKiB = double(emptyKiB) + double(fileBytes) / 1024.0;
        std::printf("%d items added, hidden and shown again\n", count);
        std::printf("  peak with the items:     %8.1f MB\n", itemsKiB / 1024.0);
        std::printf("  empty window's peak:     %8.1f MB\n", emptyKiB / 1024.0);
        std::printf("  data file:               %8.1f MB\n", fileBytes / 1048576.0);
        std::printf("  ratio peak memory %d: %.2f  (budget 3)\n", count, itemsKiB / floorKiB);
        afterLoad(count, double(emptyKiB));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
