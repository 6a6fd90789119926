// Times the measurement of a folder's size (the walk behind the size sort key
// and the information window) on a generated tree of files, beside
// `du -sb` on the same tree, and prints both with their ratio.
//
//   bench_size_walk [files]   (default 100000)

#include "platform/files/DirectorySize.h"
#include "platform/files/FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 100;
constexpr int kFoldersPerLevel = 10;
constexpr int kRuns = 5;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Folders of 100 files each, ten folders to a parent, so the tree is a few
// levels deep as real ones are.
void makeTree(const QString &root, int files)
{
    for (int i = 0; i < files; ++i) {
        const int folder = i / kFilesPerFolder;
        const QString dir = root + QStringLiteral("/d%1/d%2").arg(folder / kFoldersPerLevel).arg(folder % kFoldersPerLevel);
        if (i % kFilesPerFolder == 0 && !QDir().mkpath(dir))
            throw std::runtime_error("cannot create the folders");
        QFile f(dir + QStringLiteral("/f%1").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the files");
        f.write(QByteArray(1 + i % 700, 'x'));
    }
}

double walk(const QString &root, std::int64_t &bytes)
{
    DirectorySize size;
    const auto start = Clock::now();
    if (!size.Update(*FolderItem::FromPath(root), true, 60 * 600))
        throw std::runtime_error("the walk ran out of time");
    const double seconds = secondsSince(start);
    bytes = size.PhysicalTotalSize();
    return seconds;
}

double du(const QString &root, std::int64_t &bytes)
{
    QProcess process;
    const auto start = Clock::now();
    process.start(QStringLiteral("du"), {QStringLiteral("-sb"), root});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        throw std::runtime_error("du failed");
    const double seconds = secondsSince(start);
    bytes = QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toLongLong();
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
        makeTree(dir.path(), files);
        // Both read a warm cache: one walk of each first, then the best of the runs.
        std::int64_t ours = 0, theirs = 0;
        walk(dir.path(), ours);
        du(dir.path(), theirs);
        double best = 1e9, bestDu = 1e9;
        for (int i = 0; i < kRuns; ++i) {
            best = std::min(best, walk(dir.path(), ours));
            bestDu = std::min(bestDu, du(dir.path(), theirs));
        }
        std::printf("files: %d\n", files);
        std::printf("size walk: %.3f s (%lld bytes)\n", best, static_cast<long long>(ours));
        std::printf("du -sb:    %.3f s (%lld bytes)\n", bestDu, static_cast<long long>(theirs));
        std::printf("ratio:     %.2f\n", best / bestDu);
        if (ours != theirs)
            std::printf("the byte counts differ\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
