#pragma once

// The main window over an application object that serves it as the program's
// does, with settings the test sets and saves it records: for tests that drive
// the window's passes, commands and closes together.

#include "folders/ManagedFolder.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/Thread.h"
#include "storage/WindowSet.h"
#include "support/PublishedSettings.h"
#include "support/ServicesApp.h"
#include "support/TestEnvironment.h"
#include "views/container/ObjectsContainer.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/main/MainWindow.h"
#include "windows/main/WatchFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class MainWindowApp : public ServicesApp, public PublishedSettings, public InfoWindowServices {
public:
    // The information window, held while open; its frame is kept in the
    // settings when it closes, for the next one.
    std::shared_ptr<InfoWindow> mInfoWin;
    std::shared_ptr<InfoWindow> CurrentInfoWindow() const override { return mInfoWin; }
    void InfoWindowOpened(std::shared_ptr<InfoWindow> window) override { mInfoWin = std::move(window); }
    void InfoWindowClosed(const QRect &frame) override
    {
        InfoWinLeft = frame.left();
        InfoWinTop = frame.top();
        InfoWinWidth = frame.width();
        InfoWinHeight = frame.height();
        mInfoWin = nullptr;
    }

    std::vector<int> Saved;   // the number of items of each save
    bool Fail = false;
    std::function<void()> DuringSave;   // runs once, inside the next save
    int Quits = 0;

    bool SaveData(MainWindow &w) override
    {
        if (DuringSave)
            std::exchange(DuringSave, nullptr)();
        Saved.push_back(w.WinSet()->HowManyObjects);
        return !Fail;
    }

protected:
    void Event_Close() override { ++Quits; }
};

// Items over real folders, or empty files, in a temporary place below the
// test's home.
class MainWindowItems {
public:
    QTemporaryDir place{QDir(TestEnvironment::Home()).filePath(QStringLiteral("itemsXXXXXX"))};
    QDir dir{place.path()};

    FolderItemRef Make(const QString &name, bool folder = true)
    {
        const QString path = dir.filePath(name);
        if (folder) {
            QDir().mkpath(path);
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        }
        return FolderItem::FromPath(path);
    }
};

inline std::vector<DraggableObjectRef> ItemsOf(MainWindow &w)
{
    return w.FoldersContainer()->Objects()->Items;
}

inline ManagedFolder &RecordOf(MainWindow &w, int i)
{
    return dynamic_cast<ManagedFolder &>(*ItemsOf(w).at(std::size_t(i))->DragObject);
}

// Lets the started watch passes and the item list's saves run to their end;
// false when they never end.
inline bool RunPasses(MainWindow &w, int limit = 100000)
{
    const auto running = [](const ThreadRef &t) { return t && t->State() != ThreadState::NotRunning; };
    while (running(w.WatchThread()) || running(w.Items().SaveThread())) {
        if (--limit < 0)
            return false;
        Thread::Yield();
    }
    return true;
}
