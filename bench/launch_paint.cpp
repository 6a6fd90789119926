// Times the program's launch to the first paint of its main window with its
// items, beside the floors measured in the same run: an empty Qt window shown
// to its first paint (a new process that links Qt Widgets alone), alone and
// plus the read, decipher and parse of the data file on as many threads as
// the program's reading takes (a process of its own). The
// launches run on the offscreen platform, timed from their start to the
// moment their first paint ended (FirstPaintProbe), several times each in
// turn; the medians are compared. The same empty window shown by this
// benchmark's own program, which loads every library the program loads, is
// timed too and printed beside it, and so is the data file's parse on one
// thread, in this process and in one of its own: this program's own reads
// reuse the memory that the one before put in place, which a launch never
// finds.
//
// The program launches over a data file of COUNT item records (default 1,000)
// over real files and folders of mixed kinds, added and saved beforehand by
// the program's own paths (BenchItems.h), with a preferences file beside it. Everything lives in a temporary
// folder that stands in for the home folder.
//
//   bench_launch_paint [count] [--runs N] [--program PATH] [--keep]
//   (--floor and --data-floor PATH are its own child processes' modes)
//   --keep leaves the temporary home in place and names it, for a profiler's
//   run of the program over it.

#include "BenchItems.h"
#include "BenchLaunch.h"
#include "BenchSupport.h"
#include "floor/EmptyWindow.h"
#include "app/App.h"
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
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {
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

QByteArray decipheredText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the data file");
    QByteArray bytes = f.readAll();
    Rc4 rc4;
    rc4.Init(EncryptedXmlFile::CipherKey());
    rc4.Crypt(bytes.data(), bytes.size());
    return bytes;
}

// Where the item list's entries begin, and the lines that start one: the
// list's key's line gives the entries' depth, as the program indents its
// text; an entry starts a line one tab deeper with the first entry's element.
struct Entries {
    std::size_t from = 0;   // the first entry's line
    std::size_t to = 0;     // the end of the last entry
    QByteArray start;       // "\n", the tabs, "<" and the first entry's name
};

Entries entriesOf(const QByteArray &text)
{
    const std::string_view all(text.constData(), std::size_t(text.size()));
    const std::size_t key = all.find("<key>kObjects</key>");
    const std::size_t line = key == all.npos ? all.npos : all.rfind('\n', key);
    const std::size_t array = key == all.npos ? all.npos : all.find("<array>", key);
    if (line == all.npos || array == all.npos)
        throw std::runtime_error("the data file holds no item list");
    const QByteArray tabs(int(key - line - 1) + 1, '\t');
    const std::size_t first = all.find("\n" + tabs.toStdString() + "<", array);
    const std::size_t end = all.find("\n" + QByteArray(tabs.size() - 1, '\t').toStdString() + "</array>", array);
    if (first == all.npos || end == all.npos || first > end)
        return {end, end, {}};
    const std::size_t name = first + 1 + std::size_t(tabs.size()) + 1;
    const std::size_t nameEnd = all.find_first_of(" />", name);
    return {first, end, "\n" + tabs + "<" + text.mid(qsizetype(name), qsizetype(nameEnd - name))};
}

bool parseFragment(char *text, std::size_t size)
{
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_fragment;
    return bool(document.load_buffer_inplace(text, size, options, pugi::encoding_utf8));
}

// The deciphered text parsed on `threads` threads: the item list's entries in
// as many runs of about the same size, each parsed where it lies on a thread
// of its own, and the rest of the document (the text around the list) on
// this one meanwhile.
bool parsedOnThreads(QByteArray &text, int threads)
{
    const Entries entries = entriesOf(text);
    std::vector<std::size_t> cuts{entries.from};
    const std::string_view all(text.constData(), std::size_t(text.size()));
    const std::string_view start(entries.start.constData(), std::size_t(entries.start.size()));
    for (int i = 1; i < threads && !start.empty(); ++i) {
        const std::size_t aim = entries.from + (entries.to - entries.from) * std::size_t(i) / std::size_t(threads);
        const std::size_t cut = all.find(start, std::max(aim, cuts.back() + 1));
        if (cut < entries.to)
            cuts.push_back(cut);
    }
    cuts.push_back(entries.to);
    std::vector<char> ok(cuts.size() - 1, 0);
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        runs.emplace_back([&, i] { ok[i] = parseFragment(text.data() + cuts[i], cuts[i + 1] - cuts[i]); });
    QByteArray around = text.left(qsizetype(entries.from)) + text.mid(qsizetype(entries.to));
    const bool aroundOk = parseFragment(around.data(), std::size_t(around.size()));
    for (std::thread &run : runs)
        run.join();
    return aroundOk && std::all_of(ok.begin(), ok.end(), [](char parsed) { return parsed != 0; });
}

// What the data file alone costs: its bytes read, deciphered and parsed, in
// milliseconds; on one thread, or on as many as the program's reading takes.
double dataFileFloor(const QString &path, int threads = 1)
{
    const long long start = FirstPaintProbe::MonotonicNanoseconds();
    QByteArray bytes = decipheredText(path);
    if (!(threads > 1 ? parsedOnThreads(bytes, threads) : Bench::ParseFloor(bytes)))
        throw std::runtime_error("the data file is not XML");
    return double(FirstPaintProbe::MonotonicNanoseconds() - start) / 1e6;
}

// The data file's floor again, in a process of its own: its memory is new to
// it, as a launch's is; this program's own reads reuse the memory of the one
// before. Once on one thread, once on the reading's threads.
int dataFloorProcess(const char *path)
{
    EncryptedXmlFile::SetCipherKey(App::DataFileKey());
    const QString file = QString::fromLocal8Bit(path);
    std::printf("data-floor %.3f\n", dataFileFloor(file));
    std::printf("data-floor-threads %.3f\n", dataFileFloor(file, DataFile::ReadingThreads()));
    return 0;
}

// The items, of mixed kinds, added to a main window and saved as the program
// saves its state, with the preferences beside them.
QString writeDataFile(const QString &items, int count)
{
    Bench::ItemsWindow window(items, count);
    window.Save();
    return window.DataFilePath();
}

// The data file's floors as a process of its own measures them, in
// milliseconds: on one thread, and on the reading's threads.
std::pair<double, double> timedDataFloor(const QString &self, const QString &dataFile)
{
    QProcess child;
    child.start(self, {QStringLiteral("--data-floor"), dataFile});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the data file's floor failed: " + child.readAllStandardError().toStdString());
    std::pair<double, double> floors{-1, -1};
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("data-floor "))
            floors.first = line.mid(11).toDouble();
        else if (line.startsWith("data-floor-threads "))
            floors.second = line.mid(19).toDouble();
    }
    if (floors.first < 0 || floors.second < 0)
        throw std::runtime_error("the data file's floor printed no time");
    return floors;
}

// The median start and length of a span the launches reported; nothing when
// none did.
void printSpan(const std::vector<Bench::LaunchTimes> &launches, const QByteArray &name, const char *what)
{
    std::vector<double> starts, lengths;
    for (const Bench::LaunchTimes &launch : launches) {
        if (const auto span = launch.spans.find(name); span != launch.spans.end()) {
            starts.push_back(span->second.first);
            lengths.push_back(span->second.second - span->second.first);
        }
    }
    if (!starts.empty())
        std::printf("  %s: from %.1f ms, %.1f ms long\n", what, Bench::Median(starts), Bench::Median(lengths));
}

int measure(int argc, char **argv)
{
    const Bench::LaunchOptions options = Bench::ParseLaunchOptions(argc, argv, 1000, kDefaultRuns);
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
    std::vector<double> launches, floors, loadedFloors, reads, warmThreadedReads, freshReads, threadedReads;
    std::vector<Bench::LaunchTimes> programLaunches;
    for (int run = 0; run < options.runs; ++run) {
        floors.push_back(Bench::TimedLaunch(emptyWindow, windowSize).paint);
        loadedFloors.push_back(Bench::TimedLaunch(self, {QStringLiteral("--floor")}).paint);
        programLaunches.push_back(Bench::TimedLaunch(options.program, {}));
        launches.push_back(programLaunches.back().paint);
        reads.push_back(dataFileFloor(dataFile));
        warmThreadedReads.push_back(dataFileFloor(dataFile, DataFile::ReadingThreads()));
        const auto [fresh, threaded] = timedDataFloor(self, dataFile);
        freshReads.push_back(fresh);
        threadedReads.push_back(threaded);
    }
    const auto [fastest, slowest] = std::minmax_element(launches.begin(), launches.end());
    const auto [fastestFloor, slowestFloor] = std::minmax_element(floors.begin(), floors.end());
    const double launch = Bench::Median(launches), empty = Bench::Median(floors);
    const double threaded = Bench::Median(threadedReads);
    std::printf("%d records of mixed kinds, median of %d launches each\n", options.count, options.runs);
    std::printf("  launch to first paint with the items: %8.1f ms  (%.1f to %.1f)\n", launch, *fastest, *slowest);
    std::printf("  empty window to its first paint:      %8.1f ms  (%.1f to %.1f)\n", empty, *fastestFloor,
                *slowestFloor);
    std::printf("  the same, every library of the program loaded: %.1f ms\n", Bench::Median(loadedFloors));
    std::printf("  the data file alone (%.1f MB read, deciphered, one pugixml parse): %.1f ms\n",
                double(QFileInfo(dataFile).size()) / 1e6, Bench::Median(reads));
    std::printf("  the same parsed on the reading's %d threads: %.1f ms\n", DataFile::ReadingThreads(),
                Bench::Median(warmThreadedReads));
    std::printf("  the same read by a process of its own (its memory new, as a launch's): %.1f ms\n",
                Bench::Median(freshReads));
    std::printf("  the same, parsed on the reading's %d threads (a process of its own): %.1f ms\n",
                DataFile::ReadingThreads(), threaded);
    std::printf("  ratio launch %d against the empty window: %.2f\n", options.count, launch / empty);
    std::printf("  ratio launch %d against the empty window and the parse on the reading's threads: %.2f\n",
                options.count, launch / (empty + threaded));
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
    Bench::StartLikeTheProgram();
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
