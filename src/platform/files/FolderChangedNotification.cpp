#include "platform/files/FolderChangedNotification.h"

#include "platform/core/Guard.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <cerrno>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_CREATE
    | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
}

// The one inotify channel behind every subscription, with the subscribers of
// each watch.
class FolderChangedHub {
public:
    static FolderChangedHub &Instance()
    {
        static FolderChangedHub hub;
        return hub;
    }

    void Subscribe(FolderChangedNotification *n, const QString &path, const FolderItem::Identity &id)
    {
        // The watch belongs to the inode: a subscriber that follows the same
        // object under a new name keeps it as it is. A watch that the system
        // ended meanwhile is made again on this path when its end is read.
        if (n->mWatch >= 0 && n->mWatched.SameObject(id)) {
            n->mPath = path;
            return;
        }
        const int old = n->mWatch;
        n->mPath = path;
        n->mWatch = watch(path);
        n->mWatched = n->mWatch >= 0 ? id : FolderItem::Identity();
        if (n->mWatch >= 0)
            mSubscribers[n->mWatch].append(n);
        // A renamed item keeps its inode and so its watch: only a watch that
        // nobody follows any more is removed.
        if (old >= 0)
            leave(n, old);
    }

    void Unsubscribe(FolderChangedNotification *n)
    {
        mOrphans.removeAll(n);
        if (n->mWatch >= 0)
            leave(n, n->mWatch);
        n->mWatch = -1;
        n->mWatched = FolderItem::Identity();
        n->mPath.clear();
    }

private:
    FolderChangedHub() = default;
    ~FolderChangedHub()
    {
        mNotifier.reset();
        if (mFd >= 0)
            ::close(mFd);
    }

    int watch(const QString &path)
    {
        if (!open())
            return -1;
        return ::inotify_add_watch(mFd, QFile::encodeName(path).constData(), kMask);
    }

    void leave(FolderChangedNotification *n, int wd)
    {
        auto it = mSubscribers.find(wd);
        if (it == mSubscribers.end())
            return;
        it->removeOne(n);
        if (!it->isEmpty())
            return;
        mSubscribers.erase(it);
        ::inotify_rm_watch(mFd, wd);
    }

    bool open()
    {
        if (mFd >= 0)
            return true;
        mFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mFd < 0)
            return false;
        mNotifier = std::make_unique<QSocketNotifier>(mFd, QSocketNotifier::Read);
        QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        return true;
    }

    void readEvents()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        QList<int> changed;
        bool overflow = false;
        for (;;) {
            const ssize_t length = ::read(mFd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (const char *p = buffer; p < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                p += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW)
                    overflow = true;
                else if (event->mask & IN_IGNORED)
                    rewatch(event->wd, changed);
                else if (!changed.contains(event->wd))
                    changed.append(event->wd);
            }
        }
        if (overflow)
            changed = mSubscribers.keys();
        for (int wd : changed)
            tell(wd);
    }

    // The system ended a watch (its inode is gone): watch what the path names
    // now, if anything, and tell the subscribers.
    void rewatch(int wd, QList<int> &changed)
    {
        const QList<FolderChangedNotification *> subscribers = mSubscribers.take(wd);
        for (FolderChangedNotification *n : subscribers) {
            n->mWatch = watch(n->mPath);
            n->mWatched = FolderItem::Identity();
            if (n->mWatch < 0) {
                mOrphans.append(n);
                continue;
            }
            mSubscribers[n->mWatch].append(n);
            if (!changed.contains(n->mWatch))
                changed.append(n->mWatch);
        }
        // Those left without a watch still hear that their item went away; one
        // of them may end another's subscription while it is told.
        while (!mOrphans.isEmpty())
            call(mOrphans.takeFirst());
    }

    void tell(int wd)
    {
        // A subscriber may end its own or another's subscription while it is
        // told: tell only those still subscribed to this watch.
        const QList<FolderChangedNotification *> subscribers = mSubscribers.value(wd);
        for (FolderChangedNotification *n : subscribers)
            if (mSubscribers.value(wd).contains(n))
                call(n);
    }

    static void call(FolderChangedNotification *n)
    {
        Guard::Run([n] { n->DirectoryChanged(0, 0); });
    }

    int mFd = -1;
    std::unique_ptr<QSocketNotifier> mNotifier;
    QHash<int, QList<FolderChangedNotification *>> mSubscribers;
    QList<FolderChangedNotification *> mOrphans;
};

FolderChangedNotification::~FolderChangedNotification()
{
    Unsubscribe();
}

void FolderChangedNotification::Subscribe(const FolderItem &item)
{
    FolderChangedHub::Instance().Subscribe(this, item.NativePath(), FolderItem::Identity());
}

void FolderChangedNotification::Subscribe(const FolderItem &item, const FolderItem::Identity &id)
{
    FolderChangedHub::Instance().Subscribe(this, item.NativePath(), id);
}

void FolderChangedNotification::Unsubscribe()
{
    FolderChangedHub::Instance().Unsubscribe(this);
}
