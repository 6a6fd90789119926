#pragma once

// A launch of the program (or of a floor's program) timed to its first paint.

#include "platform/ui/FirstPaintProbe.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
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
}
