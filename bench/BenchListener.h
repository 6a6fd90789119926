#pragma once

#include "BenchSupport.h"

#include <QAccessible>
#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace Bench {
// Whether a listener on the accessibility bus reaches this process: a bus
// to find it on (tests/support/atspi_session.sh) and a platform that has
// Qt's bridge to it (xcb on a display; the offscreen platform has none).
// The bridge connects to the bus as the event loop turns: a few seconds
// at most.
inline bool AccessibilityBusReached()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")
        || qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != 1)
        return false;
    const auto start = Clock::now();
    while (!QAccessible::isActive() && MsSince(start) < 5000)
        WaitForEvents(10);
    return QAccessible::isActive();
}

// A listener subscribed as a screen reader subscribes (every object event,
// the window and focus events), from its start until it goes: the script
// tests/support/atspi_listener.py. Made once it has registered, and once
// the program's bridge has heard of it.
class BusListener {
public:
    explicit BusListener(const QString &script, const QStringList &arguments = {})
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(script, arguments);
        if (!mProcess.waitForStarted(10000))
            throw std::runtime_error("the listener did not start");
        while (!mOutput.contains("ready\n")) {
            if (!mProcess.waitForReadyRead(30000))
                throw std::runtime_error("the listener never registered");
            mOutput += mProcess.readAllStandardOutput();
        }
        mOutput.remove(0, mOutput.indexOf("ready\n") + 6);
        // The bridge asks the registry for the listeners when it hears of a
        // new one: the next turns of the event loop.
        const auto start = Clock::now();
        while (MsSince(start) < 500)
            WaitForEvents(10);
    }
    ~BusListener()
    {
        mProcess.terminate();
        if (!mProcess.waitForFinished(10000))
            mProcess.kill();
    }
    BusListener(const BusListener &) = delete;
    BusListener &operator=(const BusListener &) = delete;

    // The lines it printed since it registered (with --print).
    QStringList Lines()
    {
        mOutput += mProcess.readAllStandardOutput();
        QStringList lines = QString::fromUtf8(mOutput).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QProcess mProcess;
    QByteArray mOutput;
};
}
