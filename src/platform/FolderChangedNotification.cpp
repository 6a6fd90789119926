#include "platform/FolderChangedNotification.h"

#include "platform/Console.h"
#include "platform/Exceptions.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <memory>

// The one watcher behind every subscription, with the subscribers of each path.
class FolderChangedHub {
public:
    static FolderChangedHub &Instance()
    {
        static FolderChangedHub hub;
        return hub;
    }

    void Add(FolderChangedNotification *n, const QString &path)
    {
        Entry &e = mEntries[path];
        e.subscribers.append(n);
        // The watcher drops a path by itself when its item goes away; a later
        // subscription to the same path must then watch it again.
        if (!e.watched)
            e.watched = watcher().addPath(path);
    }

    void Remove(FolderChangedNotification *n, const QString &path)
    {
        auto it = mEntries.find(path);
        if (it == mEntries.end())
            return;
        it->subscribers.removeOne(n);
        if (!it->subscribers.isEmpty())
            return;
        if (it->watched)
            watcher().removePath(path);
        mEntries.erase(it);
    }

private:
    struct Entry {
        QList<FolderChangedNotification *> subscribers;
        bool watched = false;
    };

    QFileSystemWatcher &watcher()
    {
        if (!mWatcher) {
            mWatcher = std::make_unique<QFileSystemWatcher>();
            QObject::connect(mWatcher.get(), &QFileSystemWatcher::fileChanged,
                             [this](const QString &p) { dispatch(p); });
            QObject::connect(mWatcher.get(), &QFileSystemWatcher::directoryChanged,
                             [this](const QString &p) { dispatch(p); });
        }
        return *mWatcher;
    }

    void dispatch(const QString &path)
    {
        auto it = mEntries.find(path);
        if (it == mEntries.end())
            return;
        if (!FolderItem(path).Exists())
            it->watched = false;
        // A subscriber may end its own or another's subscription while it is
        // told: tell those that are still subscribed.
        const QList<FolderChangedNotification *> subscribers = it->subscribers;
        for (FolderChangedNotification *n : subscribers) {
            auto now = mEntries.find(path);
            if (now == mEntries.end() || !now->subscribers.contains(n))
                continue;
            try {
                n->DirectoryChanged(0, 0);
            } catch (const std::exception &e) {
                // Nothing may escape into the event loop.
                Console::WriteLine(QStringLiteral("Unhandled %1 after a change of %2")
                                       .arg(ExceptionTypeName(e), path));
            }
        }
    }

    QHash<QString, Entry> mEntries;
    std::unique_ptr<QFileSystemWatcher> mWatcher;
};

FolderChangedNotification::~FolderChangedNotification()
{
    Unsubscribe();
}

void FolderChangedNotification::Subscribe(const FolderItem &item)
{
    Unsubscribe();
    mPath = item.NativePath();
    FolderChangedHub::Instance().Add(this, mPath);
}

void FolderChangedNotification::Unsubscribe()
{
    if (mPath.isEmpty())
        return;
    FolderChangedHub::Instance().Remove(this, mPath);
    mPath.clear();
}
