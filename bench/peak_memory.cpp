// The peak memory of the program's process after adding 1,000 items to the
// main window, hiding them all and showing them all again (with the saves
// that follow), beside the floor measured in the same run: the data file's
// size plus the peak of a process that shows an empty main window. Each is a
// process of its own, started from here, that reports its peak resident size
// (VmHWM). The budget is 3 times the floor.
//
//   bench_peak_memory [count]   (default 1000)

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
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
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
        settle();
        window->HideItems(false);
        settle();
        window->ShowFolders(false);
        settle();
        if (window->ObjectsCount() != count || !window->SaveWinSet())
            throw std::runtime_error("the items were not taken or not saved");
        FolderItemRef catalog;
        fileSize = DataFile::Locate(catalog) ? QFileInfo(catalog->NativePath()).size() : 0;
    }
    std::printf("%lld %lld\n", Bench::StatusKb("VmHWM"), static_cast<long long>(fileSize));
    app.Kill = true;
    window->Close();
    return 0;
}

std::pair<long long, long long> run(const QString &mode, int count)
{
    const QList<QByteArray> fields =
        Bench::ChildFigures(QCoreApplication::applicationFilePath(), {mode, QString::number(count)});
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}
}

int main(int argc, char **argv)
{
    Bench::UseOffscreenUnlessChosen();
    try {
        if (argc > 2 && (std::strcmp(argv[1], "--empty") == 0 || std::strcmp(argv[1], "--items") == 0)) {
            const auto home = Bench::TemporaryHome();
            return child(argc, argv, std::strcmp(argv[1], "--items") == 0, std::atoi(argv[2]));
        }
        QCoreApplication app(argc, argv);
        const int count = Bench::CountArgument(argc, argv, 1000);
        const auto [emptyKiB, unused] = run(QStringLiteral("--empty"), count);
        const auto [itemsKiB, fileBytes] = run(QStringLiteral("--items"), count);
        const double floorKiB = double(emptyKiB) + double(fileBytes) / 1024.0;
        std::printf("%d items added, hidden and shown again\n", count);
        std::printf("  peak with the items:     %8.1f MB\n", itemsKiB / 1024.0);
        std::printf("  empty window's peak:     %8.1f MB\n", emptyKiB / 1024.0);
        std::printf("  data file:               %8.1f MB\n", fileBytes / 1048576.0);
        std::printf("  ratio peak memory %d: %.2f  (budget 3)\n", count, itemsKiB / floorKiB);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
