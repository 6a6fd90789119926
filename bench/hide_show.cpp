// Hides and then shows every file of one folder through the managed-item
// records one at a time (as a single hide or show from the menu does), and
// through the path a command over many items takes (one set of held folders
// and one batch of reads for all of them), and times the same renames done by
// a plain loop of renameat2 calls;
// once in a folder below the working folder (the disk) and once on a tmpfs
// (where the kernel's share is smallest). No item inside the system's folders
// is ever renamed, so /dev/shm does not serve: the tmpfs is the folder
// SHADEBOX_BENCH_TMPFS names, else /tmp when it is one.
//
//   bench_hide_show [count]   (default 10000)

#include "BenchSupport.h"
#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/HeldFolders.h"
#include "platform/ui/Beep.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdexcept>
#include <sys/vfs.h>
#include <vector>

namespace {
using Bench::Clock;
using Bench::SecondsSince;

QString fileName(int i)
{
    return QStringLiteral("file-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
}

void makeFiles(const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QLatin1Char('/') + fileName(i));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the files");
        f.write("x");
    }
}

double plainLoop(const QString &folder, int count)
{
    std::vector<QByteArray> shown, hidden;
    for (int i = 0; i < count; ++i) {
        shown.push_back(QFile::encodeName(folder + QLatin1Char('/') + fileName(i)));
        hidden.push_back(QFile::encodeName(folder + QStringLiteral("/.") + fileName(i)));
    }
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (::renameat2(AT_FDCWD, shown[i].constData(), AT_FDCWD, hidden[i].constData(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("plain hide failed");
    for (int i = 0; i < count; ++i)
        if (::renameat2(AT_FDCWD, hidden[i].constData(), AT_FDCWD, shown[i].constData(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("plain show failed");
    return SecondsSince(start);
}

std::vector<ManagedFolderRef> makeRecords(const QString &folder, int count)
{
    std::vector<ManagedFolderRef> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back(
            std::make_shared<ManagedFolder>(FolderItem::FromPath(folder + QLatin1Char('/') + fileName(i))));
    return records;
}

void hideThenShow(std::vector<ManagedFolderRef> &records, HeldFolders *held)
{
    for (auto &r : records)
        if (r->Hide(false, held) != FolderResult::Done)
            throw std::runtime_error("hide failed");
    for (auto &r : records)
        if (r->Show(false, held) != FolderResult::Done)
            throw std::runtime_error("show failed");
}

// One hide or show at a time, as from the menu.
double throughRecords(const QString &folder, int count)
{
    std::vector<ManagedFolderRef> records = makeRecords(folder, count);
    const auto start = Clock::now();
    hideThenShow(records, nullptr);
    return SecondsSince(start);
}

// As a command over all of them: one set of held folders, one batch of reads.
double throughCommand(const QString &folder, int count)
{
    std::vector<ManagedFolderRef> records = makeRecords(folder, count);
    const auto start = Clock::now();
    {
        const FolderChangedNotification::Batch batch(FolderChangedNotification::Batch::Renames::Told);
        HeldFolders held;
        hideThenShow(records, &held);
    }
    const double seconds = SecondsSince(start);
    // What the watches reported of the command goes where the event loop
    // would take it.
    QCoreApplication::processEvents();
    return seconds;
}

// The same plain loop while every file is watched as the records watch their
// items: the part of the gap that is the kernel's reports of the renames.
double watchedLoop(const QString &folder, int count)
{
    std::vector<ManagedFolderRef> records = makeRecords(folder, count);
    const double seconds = plainLoop(folder, count);
    records.clear();
    // What the watches reported goes where the event loop would take it.
    QCoreApplication::processEvents();
    return seconds;
}

QString tmpfsFolder()
{
    const QString chosen = qEnvironmentVariable("SHADEBOX_BENCH_TMPFS");
    if (!chosen.isEmpty())
        return chosen;
    struct statfs fs {};
    return ::statfs("/tmp", &fs) == 0 && fs.f_type == TMPFS_MAGIC ? QStringLiteral("/tmp") : QString();
}

constexpr int kRuns = 5;

// Warms the caches of both paths once, then takes the best of kRuns runs;
// the first run through new records (names never seen before) is shown too.
bool measure(const char *where, const QString &base, int count)
{
    QTemporaryDir dir(base + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("%s: no folder in %s\n", where, qPrintable(base));
        return false;
    }
    makeFiles(dir.path(), count);
    plainLoop(dir.path(), count);
    double plain = 1e9, managed = 1e9, first = 0, watched = 1e9, command = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        plain = std::min(plain, plainLoop(dir.path(), count));
        watched = std::min(watched, watchedLoop(dir.path(), count));
        const double records = throughRecords(dir.path(), count);
        if (run == 0)
            first = records;
        managed = std::min(managed, records);
        command = std::min(command, throughCommand(dir.path(), count));
    }
    std::printf("%s (%s), %d files hidden, then shown again\n", where, qPrintable(base), count);
    std::printf("  renameat2 loop:  %.3f s  (%.2f us per rename)\n", plain, plain * 1e6 / (2.0 * count));
    std::printf("  same, watched:   %.3f s  (%.2f us per rename)\n", watched, watched * 1e6 / (2.0 * count));
    std::printf("  ManagedFolder:   %.3f s  (%.2f us per hide or show; first run %.2f us)\n", managed,
                managed * 1e6 / (2.0 * count), first * 1e6 / (2.0 * count));
    std::printf("  as a command:    %.3f s  (%.2f us per hide or show)\n", command, command * 1e6 / (2.0 * count));
    std::printf("  ratio %s:%*s%.2f\n", where, int(9 - std::strlen(where)), "", managed / plain);
    std::printf("  ratio %s command: %.2f\n", where, command / plain);
    std::printf("  ratio %s one to command: %.2f\n", where, managed / command);
    return true;
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    QApplication app(argc, argv);
    Beep::SetHandlerForTesting([] {});
    const int count = Bench::CountArgument(argc, argv, 10000);
    if (count <= 0)
        return 1;
    const bool disk = measure("disk", QDir::currentPath(), count);
    const QString tmpfs = tmpfsFolder();
    if (tmpfs.isEmpty()) {
        std::printf("tmpfs: none outside the system's folders; SHADEBOX_BENCH_TMPFS names one\n");
        return disk ? 0 : 1;
    }
    return disk && measure("tmpfs", tmpfs, count) ? 0 : 1;
}
