#pragma once

#include "platform/core/HeapRoom.h"
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <pugixml.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// What the benchmarks share: the clock, the median of runs, the count asked
// for on the command line, the offscreen platform unless the caller chose
// another, and the parse of the data file's floor.
namespace Bench {
using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work>
double Timed(Work &&work)
{
    const auto start = Clock::now();
    std::forward<Work>(work)();
    return SecondsSince(start);
}

// Turns the event loop once, waiting for an event or a few milliseconds:
// the timed overload of processEvents never waits and would spin the GUI
// thread, taking a core from the threads whose work is being timed.
inline void WaitForEvents(int milliseconds)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Sets the process's heap up as the program's start does, and runs without a
// display unless one is chosen: call first, before the application object is
// made.
inline void StartLikeTheProgram()
{
    HeapRoom::MergeFreedBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The floor's parse of the data file's deciphered text: pugixml where the text
// lies, keeping whitespace and comments as the program's reader keeps them.
inline bool ParseFloor(QByteArray &text)
{
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;
    return bool(document.load_buffer_inplace(text.data(), std::size_t(text.size()), options, pugi::encoding_utf8));
}

// `count` new one-byte files "item-00000.txt", ... in the folder; with
// another extension (or none) named so.
inline std::vector<FolderItemRef> MakeItemFiles(const QString &folder, int count,
                                                const QString &extension = QStringLiteral(".txt"))
{
    std::vector<FolderItemRef> items;
    items.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/item-%1").arg(i, 5, 10, QLatin1Char('0')) + extension;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
            throw std::runtime_error("cannot create the items");
        f.close();
        items.push_back(FolderItem::FromPath(path));
    }
    return items;
}

// Points the home and the XDG folders of this process, and so of the
// processes it starts, into a folder of its own (made here), so that nothing
// reads or writes the real home.
inline void UseTemporaryHome(const QString &home)
{
    const struct {
        const char *name;
        const char *relative;
    } folders[] = {{"HOME", ""},
                   {"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_STATE_HOME", "/.local/state"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &folder : folders) {
        const QString path = home + QLatin1String(folder.relative);
        if (!QDir().mkpath(path))
            throw std::runtime_error("cannot make the temporary home");
        qputenv(folder.name, QFile::encodeName(path));
    }
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A new temporary folder made the home of this process (UseTemporaryHome);
// removed when the pointer goes.
inline std::unique_ptr<QTemporaryDir> TemporaryHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/shadebox-home-XXXXXX"));
    if (!home->isValid())
        throw std::runtime_error("no temporary home");
    UseTemporaryHome(home->path());
    return home;
}

// A field of this process's /proc/self/status in KiB ("VmRSS", "VmHWM");
// -1 when it cannot be read.
inline long long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Runs a measuring child process to its end and returns the figures it
// printed, separated by spaces; a child that fails ends the benchmark.
inline QList<QByteArray> ChildFigures(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("a measuring process failed");
    return child.readAllStandardOutput().trimmed().split(' ');
}

// The program itself, for the benchmarks that launch it: the build names it.
#ifdef SHADEBOX_PROGRAM_FILE
inline const char *const kProgramFile = SHADEBOX_PROGRAM_FILE;
#else
inline const char *const kProgramFile = "shadebox";
#endif

inline int CountArgument(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::atoi(argv[1]) : fallback;
}

// The counts the command line names, one an argument; the fallback without
// any.
inline std::vector<int> CountArguments(int argc, char **argv, std::vector<int> fallback)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    return counts.empty() ? fallback : counts;
}
}
