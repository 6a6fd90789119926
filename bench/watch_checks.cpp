// The watch pass's look at each item on disk, for 10,000 items: the pass gives
// the other threads a turn after every item, so what the window feels is the
// longest single check; the whole pass runs in the background. Printed beside
// an lstat of every item's path, the least any check does, with their ratio.
//
//   bench_watch_checks [items]   (default 10000)

#include "folders/ManagedFolder.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/Runtime.h"

#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr int kRuns = 5;
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    Runtime runtime(argc, argv);
    const int count = Bench::CountArgument(argc, argv, 10000);
    QTemporaryDir dir(QStringLiteral("/tmp/shadebox-watch-XXXXXX"));
    if (!dir.isValid() || count < 1) {
        std::fprintf(stderr, "cannot make the items\n");
        return 1;
    }
    std::vector<std::shared_ptr<ManagedFolder>> records;
    std::vector<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("item%1").arg(i));
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "cannot make the items\n");
            return 1;
        }
        records.push_back(std::make_shared<ManagedFolder>(FolderItem::FromPath(path)));
        paths.push_back(QFile::encodeName(path));
    }
    std::vector<double> passes, longest, floors;
    for (int run = 0; run < kRuns; ++run) {
        double worst = 0;
        const auto start = Bench::Clock::now();
        for (const auto &record : records) {
            const auto one = Bench::Clock::now();
            record->RefreshFolder();
            worst = std::max(worst, Bench::MsSince(one));
        }
        passes.push_back(Bench::MsSince(start));
        longest.push_back(worst);
        floors.push_back(1000 * Bench::Timed([&] {
                             struct stat st;
                             for (const QByteArray &path : paths)
                                 ::lstat(path.constData(), &st);
                         }));
    }
    std::printf("items: %d\n", count);
    std::printf("whole pass:           %.1f ms\n", Bench::Median(passes));
    std::printf("longest single check: %.3f ms (a frame is 16.7 ms)\n", Bench::Median(longest));
    std::printf("lstat of each path:   %.1f ms\n", Bench::Median(floors));
    std::printf("ratio:                %.2f\n", Bench::Median(passes) / Bench::Median(floors));
    return 0;
}
