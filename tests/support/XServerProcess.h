#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a test that reruns itself on a virtual X server: the xcb
// platform, and under the sanitizers no leak report, since what the desktop's
// own libraries (D-Bus, X) keep until the end is not this program's leak.
inline QProcessEnvironment XcbEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    return env;
}
