#pragma once

// Items of the kinds a user lists (text, pictures, music, documents, scripts,
// folders, links to a file and to a folder; applications are never taken),
// added to a main window as a drop adds them and saved as the program saves
// its state: a data file whose records are the program's own, of their real
// size.

#include "BenchProbe.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/MessageDialog.h"
#include "storage/DataFile.h"
#include "windows/main/MainWindow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Bench {
namespace Detail {
inline void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot create the items");
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

inline void makeFolder(const QString &path, int files)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create the items");
    for (int i = 0; i < files; ++i)
        writeFile(path + QStringLiteral("/part %1.txt").arg(i), QByteArray(64 + 32 * i, 'p'));
}

inline QByteArray picture(int i)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The item of kind `i % 9` numbered `i`, made in `folder`; the targets of
// its links go to `targets`, which is not added.
inline QString makeItem(const QString &folder, const QString &targets, int i)
{
    const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString at = folder + QLatin1Char('/');
    switch (i % 9) {
    case 0:
        writeFile(at + QStringLiteral("Notes ") + n + QStringLiteral(".txt"), "Shopping list\nmilk\n");
        return at + QStringLiteral("Notes ") + n + QStringLiteral(".txt");
    case 1: makeFolder(at + QStringLiteral("Project ") + n, 3); return at + QStringLiteral("Project ") + n;
    case 2:
        writeFile(at + QStringLiteral("Photo ") + n + QStringLiteral(".png"), picture(i));
        return at + QStringLiteral("Photo ") + n + QStringLiteral(".png");
    case 3:
        writeFile(at + QStringLiteral("Song ") + n + QStringLiteral(".mp3"), QByteArray("ID3\x03\0\0\0\0\0\0", 10));
        return at + QStringLiteral("Song ") + n + QStringLiteral(".mp3");
    case 4: makeFolder(at + QStringLiteral("Album ") + n, 6); return at + QStringLiteral("Album ") + n;
    case 5:
        writeFile(at + QStringLiteral("Report ") + n + QStringLiteral(".pdf"), "%PDF-1.4\n%%EOF\n");
        return at + QStringLiteral("Report ") + n + QStringLiteral(".pdf");
    case 6:
        writeFile(targets + QStringLiteral("/target ") + n + QStringLiteral(".txt"), "linked\n");
        if (!QFile::link(targets + QStringLiteral("/target ") + n + QStringLiteral(".txt"),
                         at + QStringLiteral("Link to file ") + n))
            throw std::runtime_error("cannot create the items");
        return at + QStringLiteral("Link to file ") + n;
    case 7:
        makeFolder(targets + QStringLiteral("/folder ") + n, 1);
        if (!QFile::link(targets + QStringLiteral("/folder ") + n, at + QStringLiteral("Link to folder ") + n))
            throw std::runtime_error("cannot create the items");
        return at + QStringLiteral("Link to folder ") + n;
    default:
        writeFile(at + QStringLiteral("Script ") + n + QStringLiteral(".sh"), "#!/bin/sh\necho hi\n", true);
        return at + QStringLiteral("Script ") + n + QStringLiteral(".sh");
    }
}
}

// `count` items of mixed kinds made in `folder` (see above); the targets of
// the links lie in a folder beside it.
inline std::vector<FolderItemRef> MakeMixedItems(const QString &folder, int count)
{
    const QString targets = folder + QStringLiteral("-targets");
    if (!QDir().mkpath(folder) || !QDir().mkpath(targets))
        throw std::runtime_error("cannot create the items");
    std::vector<FolderItemRef> items;
    items.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        items.push_back(FolderItem::FromPath(Detail::makeItem(folder, targets, i)));
    return items;
}

// Runs the event loop until `done` holds; a minute without it ends the
// benchmark. A command that returns to the event loop between its parts
// ends meanwhile.
template <typename Done>
void ProcessEventsUntil(Done done)
{
    const auto start = Clock::now();
    while (!done()) {
        if (SecondsSince(start) > 60)
            throw std::runtime_error("the main window did not end its command");
        Bench::WaitForEvents(10);
    }
}

// The application launched in this process as the program launches it; its
// main window.
inline MainWindow &Launch(App &app)
{
    app.InitApp();
    MainWindow *window = app.mWin();
    if (!window)
        throw std::runtime_error("the launch made no main window");
    return *window;
}

// A main window of the program in a process whose home is a temporary one
// and whose run-time is made, with `count` items of mixed kinds added to it
// as a drop adds them, and the preferences written; Save writes its state
// where the program keeps its data file. Nothing more is written when it
// goes.
class ItemsWindow {
public:
    ItemsWindow(const QString &folder, int count) : ItemsWindow(MakeMixedItems(folder, count)) {}
    // The same with the items given.
    explicit ItemsWindow(const std::vector<FolderItemRef> &items)
    {
        const int count = int(items.size());
        // An item refused tells why, and ends the benchmark.
        QString refusal;
        MessageDialog::SetResponderForTesting([&refusal](const MessageDialog &dialog) {
            refusal = dialog.Message + QLatin1Char(' ') + dialog.Explanation;
            std::fprintf(stderr, "%s\n", qPrintable(refusal));
            return dialog.DefaultAnswer();
        });
        mApp.InitStorage();
        mWindow = Window::Make<MainWindow>(mApp.Links(), mList);
        mWindow->InitWin(nullptr);
        mWindow->AddFolderItems(items, -1, -1);
        ProcessEventsUntil([&] { return !refusal.isEmpty() || !mWindow->CommandRunning(); });
        MessageDialog::SetResponderForTesting({});
        if (!refusal.isEmpty() || mWindow->ObjectsCount() != count) {
            close();
            throw std::runtime_error("the main window did not take every item");
        }
        mApp.SavePrefs();
    }
    ~ItemsWindow() { close(); }
    ItemsWindow(const ItemsWindow &) = delete;
    ItemsWindow &operator=(const ItemsWindow &) = delete;

    // The window's state saved as the program saves it, on this thread.
    void Save()
    {
        if (!mWindow->SaveWinSet())
            throw std::runtime_error("the data file was not written");
    }
    QString DataFilePath()
    {
        FolderItemRef catalog;
        if (!DataFile::Locate(catalog) || !catalog->Exists())
            throw std::runtime_error("the data file is not where the program looks for it");
        return catalog->NativePath();
    }
    App &Application() { return mApp; }
    MainWindow &Main() { return *mWindow; }
    ItemList &List() { return *mList; }
    // The records of the listed items, in the list's order.
    std::vector<ManagedFolder *> Records() const
    {
        std::vector<ManagedFolder *> records;
        const auto items = mList->Items();
        for (int i = 0; items && i < items->Count(); ++i)
            if (ManagedFolder *record = items->RecordAt(i))
                records.push_back(record);
        return records;
    }

private:
    void close()
    {
        mApp.Kill = true;
        mWindow->Close();
    }

    App mApp;
    std::shared_ptr<ItemList> mList = std::make_shared<ItemList>();
    std::shared_ptr<MainWindow> mWindow;
};

// The files added in one go to a new shown main window of the application,
// timed as the user waits for it (TimeUntilSaved); then whatever is to be done
// with the items (after), and the window is closed without writing anything
// more.
inline Waited AddThroughWindow(App &app, const std::vector<FolderItemRef> &files,
                               const std::function<void(MainWindow &)> &after = {})
{
    app.Kill = false;
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->Show();
    UntilSaved(*window);
    const Waited added = TimeUntilSaved(*window, [&] { window->AddFolderItems(files, -1, -1); });
    if (window->ObjectsCount() != int(files.size()))
        throw std::runtime_error("the main window did not take every item");
    if (after)
        after(*window);
    // Nothing more is written: not at the window's close.
    app.Kill = true;
    window->Close();
    QCoreApplication::processEvents();
    return added;
}
}
