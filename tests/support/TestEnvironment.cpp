/*
 * Builds a private home for the test process: a temporary folder with the XDG folders in it, and
 * environment variables that point there. The functions share one folder object, so Install has to
 * run before ResetFolders, which derives its paths from Home.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {
// Owns the folder: QTemporaryDir deletes it with its contents when this is destroyed at exit or
// replaced by another Install.
std::unique_ptr<QTemporaryDir> gHome;

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}
}

QString TestEnvironment::Install()
{
    gHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/shadebox-home-XXXXXX"));
    const QString home = gHome->path();
    QDir(home).mkpath(QStringLiteral(".local/share"));
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral(".cache"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("HOME", home);
    setEnv("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    setEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    setEnv("XDG_RUNTIME_DIR", home + QStringLiteral("/runtime"));
    // A platform already chosen stays, so a rerun on xcb is not forced offscreen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return home;
}

QString TestEnvironment::Home()
{
    return gHome ? gHome->path() : QString();
}

void TestEnvironment::ResetFolders()
{
    const QString home = Home();
    for (const char *sub : {".local/share", ".config"}) {
        QDir dir(home + QLatin1Char('/') + QLatin1String(sub));
        dir.removeRecursively();
        QDir(home).mkpath(QLatin1String(sub));
    }
}

bool TestEnvironment::RunningAsRoot()
{
    return ::geteuid() == 0;
}
