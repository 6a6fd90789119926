#pragma once

// What the folder-walking benchmarks share: a generated tree of files, the
// time of `du -sB1` on it with the bytes it counts, and a stopwatch.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <stdexcept>

namespace BenchTree {
using SteadyClock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 100;
constexpr int kFoldersPerLevel = 10;

inline double SecondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Folders of 100 files each, ten folders to a parent, so the tree is a few
// levels deep as real ones are. With hidden items, every tenth file and every
// tenth folder of the second level has a name beginning with ".".
inline void Make(const QString &root, int files, bool withHidden)
{
    for (int i = 0; i < files; ++i) {
        const int folder = i / kFilesPerFolder;
        const bool hiddenFolder = withHidden && folder % kFoldersPerLevel == kFoldersPerLevel - 1;
        const QString dir = root
            + QStringLiteral("/d%1/%2d%3")
                  .arg(folder / kFoldersPerLevel)
                  .arg(hiddenFolder ? QStringLiteral(".") : QString())
                  .arg(folder % kFoldersPerLevel);
        if (i % kFilesPerFolder == 0 && !QDir().mkpath(dir))
            throw std::runtime_error("cannot create the folders");
        const bool hiddenFile = withHidden && i % 10 == 0;
        QFile f(dir + (hiddenFile ? QStringLiteral("/.f%1") : QStringLiteral("/f%1")).arg(i));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the files");
        f.write(QByteArray(1 + i % 700, 'x'));
    }
}

// The seconds `du -sB1` takes on the folder; its byte count in bytes.
inline double Du(const QString &root, std::int64_t &bytes)
{
    QProcess process;
    const auto start = SteadyClock::now();
    process.start(QStringLiteral("du"), {QStringLiteral("-sB1"), root});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        throw std::runtime_error("du failed");
    const double seconds = SecondsSince(start);
    bytes = QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toLongLong();
    return seconds;
}

// The exit code of a walk's benchmark: the walk must count the bytes `du -sB1`
// counts.
inline int BytesAgree(std::int64_t ours, std::int64_t theirs)
{
    if (ours == theirs)
        return 0;
    std::printf("the byte counts differ\n");
    return 1;
}
}
