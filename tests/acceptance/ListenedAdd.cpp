// Adds new files to the icon view of a shown main window, on the display's
// platform with its accessibility on, while a listener that the calling
// script started listens on the accessibility bus, and prints the longest
// block of the GUI thread the add and its save took: "longest block: N ms".
// Exits 1 when a block passed the bound, 2 when nothing on a bus can reach
// the program. Used by listened_add.sh.
//
//   listened_add COUNT BOUND_MS
#include "BenchApp.h"
#include "BenchListener.h"
#include "BenchProbe.h"
#include "views/container/ObjectsContainer.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT BOUND_MS\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const double bound = std::atof(argv[2]);
    int status = 0;
    const int ran = Bench::WithApplication(argc, argv, [&](App &app) {
        if (!Bench::AccessibilityBusReached()) {
            std::fprintf(stderr, "no accessibility bus reaches the program\n");
            status = 2;
            return;
        }
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/shadebox-listened-XXXXXX"));
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const std::vector<FolderItemRef> files = Bench::MakeItemFiles(dir.path(), count);
        QTemporaryDir firstDir(QDir::currentPath() + QStringLiteral("/shadebox-listened-XXXXXX"));
        if (!firstDir.isValid())
            throw std::runtime_error("no temporary folder");
        const std::vector<FolderItemRef> first = Bench::MakeItemFiles(firstDir.path(), 100);
        const auto window = Bench::ShownWindow(app);
        window->FoldersContainer()->SetView(0);
        // What the run's first add pays once (the icon theme, the type
        // database) is paid by a small add before the one measured.
        window->AddFolderItems(first, -1, -1);
        Bench::Settle(*window, 0);
        const Bench::Waited added = Bench::TimeUntilSaved(*window, [&] { window->AddFolderItems(files, -1, -1); });
        Bench::CheckTook(*window, first.size() + files.size());
        std::printf("longest block: %.1f ms\n", added.Longest);
        Bench::CloseUnsaved(app, *window);
        status = added.Longest < bound ? 0 : 1;
    });
    return ran != 0 ? ran : status;
}
