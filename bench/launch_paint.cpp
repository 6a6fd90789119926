// Times the program's launch to the first paint of its main window with its
// items, beside the floor measured in the same run: an empty Qt window shown
// to its first paint (a new process that links Qt Widgets alone), plus the
// read, decipher and parse of the data file done in this process. The
// launches run on the offscreen platform, timed from their start to the
// moment their first paint ended (FirstPaintProbe), several times each in
// turn; the medians are compared. The same empty window shown by this
// benchmark's own program, which loads every library the program loads, is
// timed too and printed beside it. So is the data file's read, decipher and
// parse done by a process of its own each time, as a launch does it: this
// program's own reads reuse the memory that the one before put in place,
// which a launch never finds.
//
// The program launches over a data file of COUNT item records (default 1,000)
// over real files, written beforehand by the program's own add and save
// paths, with a preferences file beside it. Everything lives in a temporary
// folder that stands in for the home folder.
//
//   bench_launch_paint [count] [--runs N] [--program PATH] [--keep]
//   (--floor and --data-floor PATH are its own child processes' modes)
//   --keep leaves the temporary home in place and names it, for a profiler's
//   run of the program over it.

#include "BenchSupport.h"
#include "floor/EmptyWindow.h"
#include "app/App.h"
#include "folders/ItemList.h"
#include "platform/core/Rc4.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFile.h"
#include "storage/EncryptedXmlFile.h"
#include "windows/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
#ifdef SHADEBOX_PROGRAM_FILE
const char *const kProgramFile = SHADEBOX_PROGRAM_FILE;
#else
const char *const kProgramFile = "shadebox";
#endif
#ifdef SHADEBOX_EMPTY_WINDOW_FILE
const char *const kEmptyWindowFile = SHADEBOX_EMPTY_WINDOW_FILE;
#else
const char *const kEmptyWindowFile = "bench_empty_window";
#endif
constexpr int kDefaultRuns = 7;

// The empty window again, in this program, which loads every library the
// program loads.
int floorProcess(int argc, char **argv)
{
    return Bench::ShowEmptyWindow(argc, argv, MainWindow::kDesignedWidth, MainWindow::kDesignedHeight);
}

// What the data file alone costs: its bytes read, deciphered and parsed once,
// in milliseconds.
double dataFileFloor(const QString &path)
{
    const long long start = FirstPaintProbe::MonotonicNanoseconds();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the data file");
    QByteArray bytes = f.readAll();
    Rc4 rc4;
    rc4.Init(EncryptedXmlFile::CipherKey());
    rc4.Crypt(bytes.data(), bytes.size());
    if (!Bench::ParseFloor(bytes))
        throw std::runtime_error("the data file is not XML");
    return double(FirstPaintProbe::MonotonicNanoseconds() - start) / 1e6;
}

// The data file's floor again, in a process of its own: its memory is new to
// it, as a launch's is; this program's own reads reuse the memory of the one
// before.
int dataFloorProcess(const char *path)
{
    EncryptedXmlFile::SetCipherKey(App::DataFileKey());
    std::printf("data-floor %.3f\n", dataFileFloor(QString::fromLocal8Bit(path)));
    return 0;
}

// The items' files, added to a main window and saved as the program saves its
// state, with the preferences beside them.
QString writeDataFile(const QString &items, int count)
{
    const std::vector<FolderItemRef> files = Bench::MakeItemFiles(items, count);
    App app;
    app.InitStorage();
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->AddFolderItems(files, -1, -1);
    if (window->ObjectsCount() != count)
        throw std::runtime_error("the main window did not take every item");
    if (!window->SaveWinSet())
        throw std::runtime_error("the data file was not written");
    app.SavePrefs();
    FolderItemRef catalog;
    if (!DataFile::Locate(catalog) || !catalog->Exists())
        throw std::runtime_error("the data file is not where the program looks for it");
    // Nothing more is written: the window closes without the quit sequence.
    app.Kill = true;
    window->Close();
    return catalog->NativePath();
}

// One launch: the milliseconds from its start to the end of its first paint,
// and the spans it reported, in milliseconds from its start.
struct Launch {
    double paint = 0;
    std::map<QByteArray, std::pair<double, double>> spans;
};

Launch timedLaunch(const QString &program, const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHADEBOX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = FirstPaintProbe::MonotonicNanoseconds();
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("a launch failed: " + child.readAllStandardError().toStdString());
    const auto sinceStart = [start](const QByteArray &ns) { return double(ns.toLongLong() - start) / 1e6; };
    Launch launch;
    for (const QByteArray &line : child.readAllStandardError().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "span")
            launch.spans[words[1]] = {sinceStart(words[2]), sinceStart(words[3])};
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-paint ")) {
            launch.paint = sinceStart(line.mid(12));
            return launch;
        }
    }
    throw std::runtime_error("a launch ended without painting");
}

// The data file's floor as a process of its own measures it, in milliseconds.
double timedDataFloor(const QString &self, const QString &dataFile)
{
    QProcess child;
    child.start(self, {QStringLiteral("--data-floor"), dataFile});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the data file's floor failed: " + child.readAllStandardError().toStdString());
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("data-floor "))
            return line.mid(11).toDouble();
    throw std::runtime_error("the data file's floor printed no time");
}

// The median start and length of a span the launches reported; nothing when
// none did.
void printSpan(const std::vector<Launch> &launches, const QByteArray &name, const char *what)
{
    std::vector<double> starts, lengths;
    for (const Launch &launch : launches) {
        if (const auto span = launch.spans.find(name); span != launch.spans.end()) {
            starts.push_back(span->second.first);
            lengths.push_back(span->second.second - span->second.first);
        }
    }
    if (!starts.empty())
        std::printf("  %s: from %.1f ms, %.1f ms long\n", what, Bench::Median(starts), Bench::Median(lengths));
}

struct Options {
    int count = 1000;
    int runs = kDefaultRuns;
    QString program = QString::fromLocal8Bit(kProgramFile);
    bool keep = false;
};

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--keep")
            options.keep = true;
        else if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--program" && i + 1 < argc)
            options.program = QString::fromLocal8Bit(argv[++i]);
        else
            options.count = std::atoi(argv[i]);
    }
    return options;
}

int measure(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/shadebox-launch-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    dir.setAutoRemove(!options.keep);
    const QString home = dir.filePath(QStringLiteral("home"));
    Bench::UseTemporaryHome(home);
    const QString items = home + QStringLiteral("/items");
    QDir().mkpath(items);
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    const QString dataFile = writeDataFile(items, options.count);

    const QString self = QCoreApplication::applicationFilePath();
    const QString emptyWindow = QString::fromLocal8Bit(kEmptyWindowFile);
    const QStringList windowSize{QString::number(MainWindow::kDesignedWidth),
                                 QString::number(MainWindow::kDesignedHeight)};
    std::vector<double> launches, floors, loadedFloors, reads, freshReads;
    std::vector<Launch> programLaunches;
    for (int run = 0; run < options.runs; ++run) {
        floors.push_back(timedLaunch(emptyWindow, windowSize).paint);
        loadedFloors.push_back(timedLaunch(self, {QStringLiteral("--floor")}).paint);
        programLaunches.push_back(timedLaunch(options.program, {}));
        launches.push_back(programLaunches.back().paint);
        reads.push_back(dataFileFloor(dataFile));
        freshReads.push_back(timedDataFloor(self, dataFile));
    }
    const auto [fastest, slowest] = std::minmax_element(launches.begin(), launches.end());
    const auto [fastestFloor, slowestFloor] = std::minmax_element(floors.begin(), floors.end());
    std::printf("%d records, median of %d launches each\n", options.count, options.runs);
    std::printf("  launch to first paint with the items: %8.1f ms  (%.1f to %.1f)\n", Bench::Median(launches), *fastest,
                *slowest);
    std::printf("  empty window to its first paint:      %8.1f ms  (%.1f to %.1f)\n", Bench::Median(floors),
                *fastestFloor, *slowestFloor);
    std::printf("  the same, every library of the program loaded: %.1f ms\n", Bench::Median(loadedFloors));
    std::printf("  the data file alone (%.1f MB read, deciphered, one pugixml parse): %.1f ms\n",
                double(QFileInfo(dataFile).size()) / 1e6, Bench::Median(reads));
    std::printf("  ratio launch %d: %.2f  (against the empty window and the data file's read)\n", options.count,
                Bench::Median(launches) / (Bench::Median(floors) + Bench::Median(reads)));
    std::printf("  against the empty window alone: %.2f\n", Bench::Median(launches) / Bench::Median(floors));
    std::printf("  the data file alone, read by a process of its own (its memory new, as a launch's): %.1f ms\n",
                Bench::Median(freshReads));
    std::printf("  against the empty window and that read: %.2f\n",
                Bench::Median(launches) / (Bench::Median(floors) + Bench::Median(freshReads)));
    printSpan(programLaunches, "runtime", "from main() to the GUI's run-time made");
    printSpan(programLaunches, "main-window", "the main window built");
    printSpan(programLaunches, "data-file-read", "the data file read on its thread");
    printSpan(programLaunches, "data-file-wait", "the launch waiting for that reading");
    printSpan(programLaunches, "items-built", "the items built from the data");
    printSpan(programLaunches, "window-filled", "the window filled with the items");
    printSpan(programLaunches, "shown-to-paint", "the window shown to its first paint");
    if (options.keep)
        std::printf("  kept: HOME=%s\n", qPrintable(home));
    return 0;
}
}

int main(int argc, char **argv)
{
    Bench::UseOffscreenUnlessChosen();
    try {
        if (argc == 2 && QByteArray(argv[1]) == "--floor")
            return floorProcess(argc, argv);
        if (argc == 3 && QByteArray(argv[1]) == "--data-floor")
            return dataFloorProcess(argv[2]);
        return measure(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
