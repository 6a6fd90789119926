// Times the information window's whole computation of a folder (direct
// counts, size, visible and all enclosed items) on a generated tree of files,
// beside `du -sB1` on the same tree, and prints both with their ratio and the
// byte counts, which must agree.
//
//   bench_info_computation [files]   (default 100000)

#include "folders/ManagedFolder.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/Runtime.h"
#include "windows/info/InfoWindow.h"

#include "BenchTree.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
using namespace BenchTree;

constexpr int kRuns = 5;

double describe(InfoWindow &window, const QString &root, std::int64_t &bytes)
{
    auto record = std::make_shared<ManagedFolder>(FolderItem::FromPath(root));
    window.mManagedFolder = record;
    const auto start = SteadyClock::now();
    window.ProcessInfo(InfoRequest{record, window.Generation()});
    const double seconds = SecondsSince(start);
    if (!record->InfoProcessed())
        throw std::runtime_error("the computation did not finish");
    bytes = static_cast<std::int64_t>(record->FolderSize);
    return seconds;
}
}

int main(int argc, char **argv)
{
    // Runs without a display: the offscreen platform unless one is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Runtime runtime(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir(QStringLiteral("/tmp/shadebox-info-XXXXXX"));
    if (!dir.isValid() || files < 1) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }
    try {
        Make(dir.path(), files, true);
        auto window = Window::Make<InfoWindow>(AppLinks());
        // Both read a warm cache: one run of each first, then the best of the runs.
        std::int64_t ours = 0, theirs = 0;
        describe(*window, dir.path(), ours);
        Du(dir.path(), theirs);
        double best = 1e9, bestDu = 1e9;
        for (int i = 0; i < kRuns; ++i) {
            best = std::min(best, describe(*window, dir.path(), ours));
            bestDu = std::min(bestDu, Du(dir.path(), theirs));
        }
        window->Close();
        std::printf("files: %d\n", files);
        std::printf("information: %.3f s (%lld bytes)\n", best, static_cast<long long>(ours));
        std::printf("du -sB1:      %.3f s (%lld bytes)\n", bestDu, static_cast<long long>(theirs));
        std::printf("ratio:       %.2f\n", best / bestDu);
        return BenchTree::BytesAgree(ours, theirs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
