#pragma once

// A sound list of 50,000 files, added in one go with no drop point and saved
// by the program itself, as a user's long list is.

#include "LaunchSupport.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace LongList {
constexpr int kItems = 50000;

// kItems empty files in a new folder of the test's home.
inline std::vector<FolderItemRef> MakeFiles(const QString &name)
{
    const QDir folder(QDir(TestEnvironment::Home()).filePath(name));
    QDir().mkpath(folder.path());
    std::vector<FolderItemRef> files;
    files.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const QString path = folder.filePath(QStringLiteral("item %1.txt").arg(i));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        files.push_back(FolderItem::FromPath(path));
    }
    return files;
}

// The data file of the files added in one go to the program's window.
inline QByteArray SavedList(const std::vector<FolderItemRef> &files)
{
    LaunchSupport::LaunchedApp app;
    app.WhenOpen = [&](LaunchSupport::LaunchedApp &a) {
        a.mWin()->AddFolderItems(files, -1, -1);
        EXPECT_EQ(a.mWin()->ObjectsCount(), int(files.size()));
    };
    app.Run();
    return LaunchSupport::ReadBytes(LaunchSupport::DataPath());
}

// The list of kItems files, made once for the test program; its files may
// have gone since (each test starts with a fresh home).
inline QByteArray DataFile()
{
    static QByteArray bytes;
    if (bytes.isEmpty())
        bytes = SavedList(MakeFiles(QStringLiteral("many")));
    return bytes;
}
}
