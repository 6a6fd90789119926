// Writes and reads back data files of 100, 1,000 and 10,000 item records
// through the program's own paths: items of mixed kinds (files, folders,
// applications, links) added to a main window as a drop adds them and its
// state saved as the window saves it, so that every record is of the size the
// program's own are; beside each the floor measured in the same run: for a save the cipher,
// write and flush of the same bytes; for a load the read, the cipher and one
// pugixml parse of the text. The first save (every picture encoded), the later
// ones, and the save right after every item was hidden each get their ratio;
// the save after hiding runs as the main window runs it, the file written on
// the writer's thread, and the longest time the calling thread spent in it is
// shown. A load runs in a fresh process of this program, so that its peak
// resident memory is its own.
//
//   bench_data_file [--keep] [count ...]   (default 100 1000 10000)
//   --keep leaves the folders with the items and the data file in place and
//   names them, for a profiler's run of "bench_data_file --load FILE COUNT".

#include "BenchFloors.h"
#include "BenchItems.h"
#include "BenchSupport.h"
#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFile.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/WindowSet.h"
#include "views/icons/ObjectCanvasModule.h"

#include <QApplication>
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

// The load as the application makes it at launch; answers the records made.
int load(const FolderItemRef &file, std::vector<DragObjectRef> &records)
{
    QString password;
    std::shared_ptr<WindowSet> windowSet;
    if (!DataFile(file).Read(password, windowSet))
        throw std::runtime_error("the data file does not load");
    const auto objects = windowSet->ObjectsContainerDictionary->Value(QStringLiteral("kObjects")).As<Collection>();
    for (int i = 1; i <= objects->Count(); ++i)
        records.push_back(ObjectCanvasModule::CreateDragObject(objects->Item(i).As<Dictionary>()));
    return int(records.size());
}

// In the process started for the loads: the first load's time and peak, then
// the median of all loads and that of the floor, measured after each load in
// the same process: both meet its memory in the same state (a floor measured
// in the process that made the saves ran at what its heap happened to hold).
int loadProcess(const QString &path, int count)
{
    const FolderItemRef file = FolderItem::FromPath(path);
    std::vector<double> times, floors;
    long long before = 0, peak = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<DragObjectRef> records;
        if (run == 0) {
            before = Bench::StatusKb("VmRSS");
            Bench::ResetPeak();
        }
        const auto start = Clock::now();
        if (load(file, records) != count)
            throw std::runtime_error("the load made another number of records");
        times.push_back(MsSince(start));
        if (run == 0)
            peak = Bench::StatusKb("VmHWM");
        records.clear();
        floors.push_back(Bench::LoadFloor(path));
    }
    std::printf("%.3f %lld %lld %.3f\n", Median(times), before, peak, Median(floors));
    return 0;
}

double timedSave(Bench::ItemsWindow &items)
{
    const auto start = Clock::now();
    items.Save();
    return MsSince(start);
}

void measure(int count, const QString &program, bool keep)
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

    const QList<QByteArray> figures =
        Bench::ChildFigures(program, {QStringLiteral("--load"), path, QString::number(count)});
    const double loaded = figures.value(0).toDouble();
    const long before = figures.value(1).toLong(), peak = figures.value(2).toLong();
    const double loadFloorMs = figures.value(3).toDouble();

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
    std::printf("  load:        %9.1f ms  %7.1f MB/s\n", loaded, mb / loaded * 1e3);
    std::printf("  load floor:  %9.1f ms  %7.1f MB/s   (read, cipher, one pugixml parse)\n", loadFloorMs,
                mb / loadFloorMs * 1e3);
    std::printf("  ratio load %d: %.2f\n", count, loaded / loadFloorMs);
    std::printf("  load peak resident memory: %.1f MB (%.1f MB before the load, %.1f MB more: %.2f x the file)\n",
                peak / 1024.0, before / 1024.0, (peak - before) / 1024.0, (peak - before) * 1024.0 / text.size());
    if (keep)
        std::printf("  kept: %s\n", qPrintable(path));
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--load") {
            QApplication app(argc, argv);
            return loadProcess(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        }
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
            measure(count, QCoreApplication::applicationFilePath(), keep);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
