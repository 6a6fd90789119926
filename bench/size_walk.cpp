// Times the measurement of a folder's size (the walk behind the size sort key
// and the information window) on a generated tree of files, beside
// `du -sB1` on the same tree, and prints both with their ratio.
//
//   bench_size_walk [files]   (default 100000)

#include "platform/files/DirectorySize.h"
#include "platform/files/FolderItem.h"

#include "BenchTree.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
using namespace BenchTree;

constexpr int kRuns = 5;

double walk(const QString &root, std::int64_t &bytes)
{
    DirectorySize size;
    const auto start = SteadyClock::now();
    if (!size.Update(*FolderItem::FromPath(root), true, 60 * 600))
        throw std::runtime_error("the walk ran out of time");
    const double seconds = SecondsSince(start);
    bytes = size.PhysicalTotalSize();
    return seconds;
}
}

int main(int argc, char **argv)
{
    // Runs without a display: the offscreen platform unless one is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir(QStringLiteral("/tmp/shadebox-size-walk-XXXXXX"));
    if (!dir.isValid() || files < 1) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }
    try {
        Make(dir.path(), files, false);
        // Both read a warm cache: one walk of each first, then the best of the runs.
        std::int64_t ours = 0, theirs = 0;
        walk(dir.path(), ours);
        Du(dir.path(), theirs);
        double best = 1e9, bestDu = 1e9;
        for (int i = 0; i < kRuns; ++i) {
            best = std::min(best, walk(dir.path(), ours));
            bestDu = std::min(bestDu, Du(dir.path(), theirs));
        }
        std::printf("files: %d\n", files);
        std::printf("size walk: %.3f s (%lld bytes)\n", best, static_cast<long long>(ours));
        std::printf("du -sB1:    %.3f s (%lld bytes)\n", bestDu, static_cast<long long>(theirs));
        std::printf("ratio:     %.2f\n", best / bestDu);
        if (ours != theirs)
            std::printf("the byte counts differ\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
