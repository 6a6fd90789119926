// Saves a list of as many items of mixed kinds as the data file is built to
// hold (DataFileBounds::kMostItems, 100,000; BenchItems.h), added to a main
// window as a drop adds them, then launches the program over it, each in a
// process of its own: the save's time beside its floor (the cipher, write and
// flush of the same bytes), the launch's time until the window shows every
// item beside its floor (the read, cipher and one pugixml parse of the file),
// and the launch's peak resident memory against the file's size, beside that
// of a launch over no data file. Each floor is measured in the same run, in a
// process of its own.
//
//   bench_large_list [count]   (default 100000)

#include "BenchFloors.h"
#include "BenchItems.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFileBounds.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
using Bench::Clock;
using Bench::MsSince;

// A launch that shows no item within this long ends the benchmark.
constexpr double kLongestLaunch = 600;

// In the child that makes the items and saves them into the home it was
// given: prints the save's time, its floor's and the file's size.
int writer(int argc, char **argv, int count)
{
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    Bench::ItemsWindow items(QDir::homePath() + QStringLiteral("/items"), count);
    const auto start = Clock::now();
    items.Save();
    const double saved = MsSince(start);
    const QString path = items.DataFilePath();
    const double floor = Bench::SaveFloor(Bench::DecipheredFile(path), QDir::homePath());
    QFile::remove(QDir::homePath() + QStringLiteral("/floor"));
    std::printf("%.3f %.3f %lld\n", saved, floor, static_cast<long long>(QFileInfo(path).size()));
    return 0;
}

// In the child launched as the program launches: prints the time until the
// window shows `count` items, and the peak resident memory by then.
int launched(int argc, char **argv, int count)
{
    const auto start = Clock::now();
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    App app;
    MainWindow *window = &Bench::Launch(app);
    while (window->ObjectsCount() != count || !window->Visible()) {
        if (Bench::SecondsSince(start) > kLongestLaunch)
            throw std::runtime_error("the launch did not show every item");
        Bench::WaitForEvents(10);
    }
    const double shown = MsSince(start);
    std::printf("%.3f %lld\n", shown, Bench::StatusKb("VmHWM"));
    app.Kill = true;
    window->Close();
    return 0;
}

// In the child that measures the launch's floor over the file.
int loadFloor(int argc, char **argv, const QString &path)
{
    QCoreApplication app(argc, argv);
    std::printf("%.3f\n", Bench::LoadFloor(path));
    return 0;
}

QList<QByteArray> run(const QStringList &arguments)
{
    return Bench::ChildFigures(QCoreApplication::applicationFilePath(), arguments);
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        if (argc > 2 && std::strcmp(argv[1], "--write") == 0)
            return writer(argc, argv, std::atoi(argv[2]));
        if (argc > 2 && std::strcmp(argv[1], "--launch") == 0)
            return launched(argc, argv, std::atoi(argv[2]));
        if (argc > 2 && std::strcmp(argv[1], "--floor") == 0)
            return loadFloor(argc, argv, QString::fromLocal8Bit(argv[2]));
        QCoreApplication app(argc, argv);
        const int count = Bench::CountArgument(argc, argv, DataFileBounds::kMostItems);
        double emptyKiB = 0;
        {
            const auto home = Bench::TemporaryHome();
            emptyKiB = run({QStringLiteral("--launch"), QStringLiteral("0")}).value(1).toDouble();
        }
        const auto home = Bench::TemporaryHome();
        const QList<QByteArray> saved = run({QStringLiteral("--write"), QString::number(count)});
        const double saveMs = saved.value(0).toDouble(), saveFloorMs = saved.value(1).toDouble();
        const double fileBytes = saved.value(2).toDouble(), fileKiB = fileBytes / 1024.0;
        FolderItemRef catalog;
        if (!DataFile::Locate(catalog) || !catalog->Exists())
            throw std::runtime_error("the data file is not where the program looks for it");
        const QList<QByteArray> launch = run({QStringLiteral("--launch"), QString::number(count)});
        const double launchMs = launch.value(0).toDouble(), peakKiB = launch.value(1).toDouble();
        const double loadFloorMs = run({QStringLiteral("--floor"), catalog->NativePath()}).value(0).toDouble();

        std::printf("%d items of mixed kinds: data file %.1f MB (%.1f KB an item), the most it holds %.1f MB\n", count,
                    fileBytes / 1e6, fileBytes / count / 1e3, DataFileBounds::kMaxFileSize / 1e6);
        std::printf("  save:          %10.1f ms   floor %10.1f ms (cipher, write, flush)\n", saveMs, saveFloorMs);
        std::printf("  launch:        %10.1f ms   floor %10.1f ms (read, cipher, one pugixml parse)\n", launchMs,
                    loadFloorMs);
        std::printf("  launch peak:   %10.1f MB   empty launch %.1f MB, %.2f x the file beyond it\n", peakKiB / 1024.0,
                    emptyKiB / 1024.0, (peakKiB - emptyKiB) / fileKiB);
        std::printf("  ratio save %d: %.2f\n", count, saveMs / saveFloorMs);
        std::printf("  ratio launch %d: %.2f\n", count, launchMs / loadFloorMs);
        std::printf("  ratio launch peak memory %d: %.2f  (budget 3: peak / (empty launch + file))\n", count,
                    peakKiB / (emptyKiB + fileKiB));
        // Before the items are removed, which takes a while.
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
