// Hides and then shows every file of one folder through the managed-item
// records, and times the same renames done by a plain loop of renameat2 calls.
//
//   bench_hide_show [count]   (default 10000)

#include "BenchSupport.h"
#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/ui/Beep.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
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

double throughRecords(const QString &folder, int count)
{
    std::vector<ManagedFolderRef> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back(std::make_shared<ManagedFolder>(FolderItem::FromPath(folder + QLatin1Char('/') + fileName(i))));
    const auto start = Clock::now();
    for (auto &r : records)
        if (r->Hide(false) != FolderResult::Done)
            throw std::runtime_error("hide failed");
    for (auto &r : records)
        if (r->Show(false) != FolderResult::Done)
            throw std::runtime_error("show failed");
    return SecondsSince(start);
}
}

int main(int argc, char **argv)
{
    Bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    Beep::SetHandlerForTesting([] {});
    const int count = Bench::CountArgument(argc, argv, 10000);
    QTemporaryDir dir;
    if (!dir.isValid() || count <= 0)
        return 1;
    makeFiles(dir.path(), count);

    // Warm the caches of both paths once, then take the better of three runs.
    plainLoop(dir.path(), count);
    double plain = 1e9, managed = 1e9;
    for (int run = 0; run < 3; ++run) {
        plain = std::min(plain, plainLoop(dir.path(), count));
        managed = std::min(managed, throughRecords(dir.path(), count));
    }
    std::printf("files: %d (hidden, then shown again)\n", count);
    std::printf("renameat2 loop:    %.3f s  (%.2f us per rename)\n", plain, plain * 1e6 / (2.0 * count));
    std::printf("ManagedFolder:     %.3f s  (%.2f us per hide or show)\n", managed, managed * 1e6 / (2.0 * count));
    std::printf("ratio:             %.2f\n", managed / plain);
    return 0;
}
