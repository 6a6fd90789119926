// Writes data files of 100, 1,000 and 10,000 item records through the
// program's own paths: items of mixed kinds (files, folders, applications,
// links) added to a main window as a drop adds them and its state saved as
// the window saves it, so that every record is of the size the program's own
// are; beside each save the floor measured in the same run: the cipher,
// write and flush of the same bytes. The first save (every picture encoded),
// the later ones, and the save right after every item was hidden each get
// their ratio; the save after hiding runs as the main window runs it, the file
// written on the writer's thread, and the longest time the calling thread
// spent in it is shown.
//
// The reading of a data file is not measured here: a launch reads it on
// several threads and builds its items as it reads, which bench_launch_paint
// times to the window's first paint and bench_peak_memory weighs.
//
//   bench_data_file [--keep] [count ...]   (default 100 1000 10000)
//   --keep leaves the folders with the items and the data file in place and
//   names them.

#include "BenchFloors.h"
#include "BenchItems.h"
#include "BenchSupport.h"
#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Runtime.h"
#include "storage/EncryptedXmlFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {
using Bench::Clock;
using Bench::Median;
using Bench::MsSince;
constexpr int kRuns = 5;

struct BackgroundSave {
    double Calling;   // the calling thread's share: the record and its text
    double Whole;     // until the file is written
};

// The save as the main window makes it after a command: the window's state
// built on this thread, the file written on the writer's thread.
BackgroundSave saveInBackground(Bench::ItemsWindow &items)
{
    const auto start = Clock::now();
    if (!items.Main().SaveWinSetInBackground())
        throw std::runtime_error("the save in the background did not start");
    const double calling = MsSince(start);
    items.Application().WaitForDataFile();
    const double whole = MsSince(start);
    // The outcome comes back through the event loop: a failed save tells the
    // user, which ends the benchmark.
    QString told;
    MessageDialog::SetResponderForTesting([&told](const MessageDialog &dialog) {
        told = dialog.Message;
        return dialog.DefaultAnswer();
    });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    MessageDialog::SetResponderForTesting({});
    if (!told.isEmpty())
        throw std::runtime_error("the save in the background failed: " + told.toStdString());
    return {calling, whole};
}

void hideOrShowAll(const Bench::ItemsWindow &items, bool hide)
{
    for (ManagedFolder *record : items.Records())
        if ((hide ? record->Hide(true) : record->Show(true)) != FolderResult::Done)
            throw std::runtime_error("an item could not be hidden or shown");
}

double timedSave(Bench::ItemsWindow &items)
{
    const auto start = Clock::now();
    items.Save();
    return MsSince(start);
}

void measure(int count, bool keep)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/shadebox-bench-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    dir.setAutoRemove(!keep);
    Bench::UseTemporaryHome(dir.filePath(QStringLiteral("home")));
    Bench::ItemsWindow items(dir.filePath(QStringLiteral("items")), count);
    const double first = timedSave(items);
    const QString path = items.DataFilePath();
    std::vector<double> saves, saveFloors;
    QByteArray text = Bench::ReadWholeFile(path);
    Bench::Rc4Floor(EncryptedXmlFile::CipherKey(), text.data(), text.size());
    // Each save beside its floor, in turn, so that both meet the disk in the
    // same state (the writing back of what came before).
    for (int run = 0; run < kRuns; ++run) {
        saves.push_back(timedSave(items));
        saveFloors.push_back(Bench::SaveFloor(text, dir.path()));
    }
    // The save right after every item was hidden, beside the floor of its own
    // bytes; each run shows the items again after it.
    std::vector<double> hiddenSaves, hiddenFloors;
    double longestCalling = 0;
    for (int run = 0; run < kRuns; ++run) {
        hideOrShowAll(items, true);
        const BackgroundSave hidden = saveInBackground(items);
        hiddenSaves.push_back(hidden.Whole);
        longestCalling = std::max(longestCalling, hidden.Calling);
        QByteArray hiddenText = Bench::ReadWholeFile(path);
        Bench::Rc4Floor(EncryptedXmlFile::CipherKey(), hiddenText.data(), hiddenText.size());
        hiddenFloors.push_back(Bench::SaveFloor(hiddenText, dir.path()));
        hideOrShowAll(items, false);
        longestCalling = std::max(longestCalling, saveInBackground(items).Calling);
    }

    const double mb = double(text.size()) / 1e6;
    const double saved = Median(saves), saveFloorMs = Median(saveFloors);
    std::printf("%d records of mixed kinds, %.2f MB (%.1f KB a record)\n", count, mb,
                double(text.size()) / count / 1e3);
    std::printf("  save:        %9.1f ms  %7.1f MB/s   (first save %.1f ms)\n", saved, mb / saved * 1e3, first);
    std::printf("  save floor:  %9.1f ms  %7.1f MB/s   (cipher, write, flush)\n", saveFloorMs, mb / saveFloorMs * 1e3);
    std::printf("  ratio save %d: %.2f\n", count, saved / saveFloorMs);
    std::printf("  ratio first save %d: %.2f\n", count, first / saveFloorMs);
    const double hiddenSaved = Median(hiddenSaves), hiddenFloor = Median(hiddenFloors);
    std::printf("  save after hiding all: %9.1f ms  (floor %.1f ms)\n", hiddenSaved, hiddenFloor);
    std::printf("  ratio save after hiding all %d: %.2f\n", count, hiddenSaved / hiddenFloor);
    std::printf("  longest calling-thread time in a save: %.1f ms\n", longestCalling);
    if (keep)
        std::printf("  kept: %s\n", qPrintable(path));
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        Runtime runtime(argc, argv);
        Beep::SetHandlerForTesting([] {});
        std::vector<int> counts;
        bool keep = false;
        for (int i = 1; i < argc; ++i) {
            if (QByteArray(argv[i]) == "--keep")
                keep = true;
            else
                counts.push_back(std::atoi(argv[i]));
        }
        if (counts.empty())
            counts = {100, 1000, 10000};
        for (int count : counts)
            measure(count, keep);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
