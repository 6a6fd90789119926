#pragma once

// A launch of the program (or of a floor's program) timed to its first paint.

#include "BenchSupport.h"
#include "platform/ui/FirstPaintProbe.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

namespace Bench {
// One launch: the milliseconds from its start to the end of its first paint,
// and the spans it reported, in milliseconds from its start.
struct LaunchTimes {
    double paint = 0;
    std::map<QByteArray, std::pair<double, double>> spans;
};

inline LaunchTimes TimedLaunch(const QString &program, const QStringList &arguments)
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
    LaunchTimes launch;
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

// The words of a benchmark that launches the program: how many records, how
// many launches of each kind, which program, and whether to keep the folder
// it made ("--keep").
struct LaunchOptions {
    int count = 0;
    int runs = 0;
    QString program = QString::fromLocal8Bit(kProgramFile);
    bool keep = false;
};

inline LaunchOptions ParseLaunchOptions(int argc, char **argv, int count, int runs)
{
    LaunchOptions options;
    options.count = count;
    options.runs = runs;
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
}
