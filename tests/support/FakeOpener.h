#pragma once

#include "platform/files/Finder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

// The desktop as the real file-manager requests meet it, without a desktop:
// an "xdg-open" of the test's own first on PATH, which notes the argument it
// is given and exits with the status asked for (none: it keeps running),
// after the time asked for (an opener that tries one program after another), and
// reveals asking the bus at the address given (by default one where nothing
// listens), so that no test reaches the user's file manager.
class FakeOpener {
public:
    explicit FakeOpener(std::optional<int> status = 0,
                        const QString &bus = QStringLiteral("unix:path=/nonexistent/shadebox-test-bus"))
        : mPath(qgetenv("PATH"))
    {
        SetStatus(status);
        qputenv("PATH", QFile::encodeName(mDir.path()) + ':' + mPath);
        Finder::SetBusForTesting(bus);
    }
    ~FakeOpener()
    {
        Finder::SetBusForTesting(std::nullopt);
        qputenv("PATH", mPath);
    }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    void SetStatus(std::optional<int> status, std::chrono::milliseconds after = std::chrono::milliseconds(0))
    {
        const QString script = mDir.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log()) + "'\n");
        if (after.count() > 0)
            file.write("sleep " + QByteArray::number(double(after.count()) / 1000, 'f', 3) + '\n');
        file.write(status ? "exit " + QByteArray::number(*status) + '\n' : QByteArray("exec sleep 60\n"));
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The arguments the opener was given, one per start, oldest first.
    QStringList Arguments() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString log() const { return mDir.filePath(QStringLiteral("opened.log")); }

    QTemporaryDir mDir;
    QByteArray mPath;
};
