#include "platform/files/FolderChangedNotification.h"

#include "platform/core/Guard.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextInPlace.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {
// A watch descriptor as the key of the watch table. The system numbers
// watches in the order they are made; keyed by the number itself, watches made
// in turn lie side by side in the table, so that a pass over many records made
// in turn finds their watches together.
struct WatchNumber {
    int Value;
    bool operator==(const WatchNumber &) const = default;
};

size_t qHash(WatchNumber number, size_t seed)
{
    return size_t(unsigned(number.Value)) ^ seed;
}

constexpr uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_CREATE
    | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// The held-back watches are made in turns this long at most, so that the
// event loop stays responsive; the first turn comes this late at the latest.
constexpr qint64 kTurnMilliseconds = 8;
constexpr int kLatestStartMilliseconds = 300;
// A delivery tells its subscribers for this long at most before the event
// loop gets a turn.
constexpr qint64 kDeliveryMilliseconds = 10;
// While a batch lives, the reports are read at most this often.
constexpr qint64 kBatchReadMilliseconds = 2;

// Whether anything a watch reports differs between two looks at an item:
// its being there, the object, its attributes, its contents or entries
// (modification time and size) and its name or place (status change time).
bool sameLook(const FolderItem::Status &a, const FolderItem::Status &b)
{
    if (a.Exists != b.Exists)
        return false;
    if (!a.Exists)
        return true;
    const bool sameObject = a.Id.SameObject(b.Id) || (!a.Id.Valid && !b.Id.Valid);
    return sameObject && a.Directory == b.Directory && a.Mode == b.Mode && a.Owner == b.Owner
        && a.LockFlags == b.LockFlags && a.ModifiedSeconds == b.ModifiedSeconds && a.CreatedSeconds == b.CreatedSeconds
        && a.ChangedSeconds == b.ChangedSeconds && a.Size == b.Size;
}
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

    // Watches what path names, or the followed item where one is given.
    void Subscribe(FolderChangedNotification *n, const FolderItemRef &item, const QString &path,
                   const FolderItem::Identity &id)
    {
        undefer(n);
        follow(n, item, path);
        // The watch belongs to the inode: a subscriber that follows the same
        // object under a new name keeps it as it is. A watch that the system
        // ended meanwhile is made again on the new path when its end is read.
        if (n->mWatch >= 0 && n->mWatched.SameObject(id))
            return;
        const int old = n->mWatch;
        n->mAttributesChanged = true;   // a look taken before the watch is not vouched for
        forgetOwnMoves(n);
        n->mWatch = watch(pathOf(n));
        n->mWatched = n->mWatch >= 0 ? id : FolderItem::Identity();
        if (n->mWatch >= 0)
            mWatches[{n->mWatch}].Subscribers.append(n);
        // A renamed item keeps its inode and so its watch: only a watch that
        // nobody follows any more is removed.
        if (old >= 0)
            leave(n, old);
    }

    // Held back while a deferral is open and the subscriber has no watch yet;
    // the look given is what the watch is checked against when it is made.
    void SubscribeLooked(FolderChangedNotification *n, const FolderItemRef &item, const FolderItem::Status &look)
    {
        if (mDeferrals == 0 || n->mWatch >= 0) {
            Subscribe(n, item, QString(), look.Id);
            return;
        }
        follow(n, item, QString());
        if (!n->mDeferred) {
            n->mDeferred = true;
            mDeferred.append(n);
        }
        n->mLooked = look;
        n->mAttributesChanged = false;
        forgetOwnMoves(n);
    }

    void Defer() { ++mDeferrals; }

    void EndDeferral()
    {
        if (--mDeferrals == 0 && !mDeferred.isEmpty())
            scheduleTurn(kLatestStartMilliseconds);
    }

    void StartDeferred()
    {
        if (mDeferrals == 0 && !mDeferred.isEmpty())
            scheduleTurn(0);
    }

    int DeferredCount() const { return int(mDeferred.size()); }

    void Unsubscribe(FolderChangedNotification *n)
    {
        undefer(n);
        mOrphans.removeAll(n);
        if (n->mWatch >= 0)
            leave(n, n->mWatch);
        n->mWatch = -1;
        n->mWatched = FolderItem::Identity();
        n->mPath.clear();
        n->mItem.reset();
    }

    // Reads what the system has reported so far and tells the subscribers
    // later, on the event loop, as the notifier would: for an owner that must
    // know of a change now without being called back in the middle of its work.
    void Drain()
    {
        if (mFd < 0)
            return;
        collect();
        mLastRead.start();
        deliverSoon();
    }

    // Within a batch, a read made a moment ago still answers.
    void DrainUnlessBatched()
    {
        if (mBatches == 0 || !mLastRead.isValid() || mLastRead.hasExpired(kBatchReadMilliseconds))
            Drain();
    }

    void OpenBatch(bool renamesTold)
    {
        if (mBatches++ == 0)
            Drain();
        if (renamesTold)
            ++mTellingBatches;
    }

    void CloseBatch(bool renamesTold)
    {
        --mBatches;
        if (renamesTold)
            --mTellingBatches;
    }

    bool RenamesTold() const { return mTellingBatches > 0; }

    void AfterDelivery(std::function<void()> work)
    {
        if (mDelivering > 0)
            mAfterDelivery.push_back(std::move(work));
        else
            Guard::Run(work);
    }

    void BeginDelivery() { ++mDelivering; }

    // A delivery inside a subscriber's own event loop (a message it shows)
    // leaves the work to the one that told that subscriber. Work asked for
    // on the way may ask for more: that runs at once.
    void EndDelivery()
    {
        if (--mDelivering > 0)
            return;
        for (const auto &work : std::exchange(mAfterDelivery, {}))
            Guard::Run(work);
    }

private:
    FolderChangedHub() = default;
    ~FolderChangedHub()
    {
        mNotifier.reset();
        if (mFd >= 0)
            ::close(mFd);
    }

    // The subscribers of one watch, most often a single one, kept in the
    // table itself; and whether the watch waits to be told at the next
    // delivery. One look in the table serves each event read.
    struct Watch {
        QVarLengthArray<FolderChangedNotification *, 1> Subscribers;
        bool Noted = false;
    };

    Watch *watchOf(int wd)
    {
        const auto it = mWatches.find({wd});
        return it == mWatches.end() ? nullptr : &*it;
    }

    // A path is copied rather than shared, so that the item's next rename
    // changes its own path in place.
    static void follow(FolderChangedNotification *n, const FolderItemRef &item, const QString &path)
    {
        if (item) {
            if (n->mItem != item)
                n->mItem = item;
            n->mPath.clear();
        } else {
            n->mItem.reset();
            AssignInPlace(n->mPath, path);
        }
    }

    static QString pathOf(const FolderChangedNotification *n) { return n->mItem ? n->mItem->NativePath() : n->mPath; }

    void deliverSoon()
    {
        if (!mDeliveryDue && (!mChanged.isEmpty() || !mOrphans.isEmpty())) {
            mDeliveryDue = true;
            QTimer::singleShot(0, [this] { deliver(); });
        }
    }

    void undefer(FolderChangedNotification *n)
    {
        if (!n->mDeferred)
            return;
        n->mDeferred = false;
        mDeferred.removeOne(n);
    }

    // A later request replaces an earlier one: only the last one asked takes
    // its turn.
    void scheduleTurn(int milliseconds)
    {
        const quint64 turn = ++mTurn;
        QTimer::singleShot(milliseconds, [this, turn] {
            if (turn == mTurn)
                takeTurn();
        });
    }

    void takeTurn()
    {
        QElapsedTimer clock;
        clock.start();
        while (mDeferrals == 0 && !mDeferred.isEmpty() && clock.elapsed() < kTurnMilliseconds)
            watchDeferred(mDeferred.takeFirst());
        if (mDeferrals == 0 && !mDeferred.isEmpty())
            scheduleTurn(0);
        deliverSoon();
    }

    // The watch goes on first and the look comes after it, so that a change
    // is either seen by the look or reported by the watch.
    void watchDeferred(FolderChangedNotification *n)
    {
        n->mDeferred = false;
        n->mWatch = watch(pathOf(n));
        const FolderItem::Status now = n->mItem ? n->mItem->Look() : FolderItem(n->mPath).Look();
        n->mWatched = n->mWatch >= 0 && now.Exists ? now.Id : FolderItem::Identity();
        if (n->mWatch >= 0)
            mWatches[{n->mWatch}].Subscribers.append(n);
        if (sameLook(n->mLooked, now))
            return;
        n->mAttributesChanged = true;
        forgetOwnMoves(n);
        if (n->mWatch >= 0)
            noteChanged(mWatches[{n->mWatch}], n->mWatch);
        else
            mOrphans.append(n);
    }

    int watch(const QString &path)
    {
        if (!open())
            return -1;
        return ::inotify_add_watch(mFd, QFile::encodeName(path).constData(), kMask);
    }

    void leave(FolderChangedNotification *n, int wd)
    {
        auto it = mWatches.find({wd});
        if (it == mWatches.end())
            return;
        it->Subscribers.removeOne(n);
        if (!it->Subscribers.isEmpty())
            return;
        mWatches.erase(it);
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
        collect();
        deliver();
    }

    // Reads every event waiting, marks the subscribers whose item's own
    // attributes changed and notes the watches to tell.
    void collect()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        bool overflow = false;
        for (;;) {
            const ssize_t length = ::read(mFd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (const char *p = buffer; p < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                p += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    overflow = true;
                    continue;
                }
                if (event->mask & IN_IGNORED) {
                    rewatch(event->wd);
                    continue;
                }
                // A watch nobody follows any more has nobody to tell.
                Watch *watch = watchOf(event->wd);
                if (!watch)
                    continue;
                if ((event->mask & (IN_ATTRIB | IN_DELETE_SELF | IN_UNMOUNT)) && event->len == 0)
                    markChanged(*watch);
                if ((event->mask & IN_MOVE_SELF) && event->len == 0 && markMoved(*watch))
                    continue;
                noteChanged(*watch, event->wd);
            }
            // A read that did not fill the buffer has emptied the queue.
            if (std::size_t(length) < sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1)
                break;
        }
        if (overflow) {
            for (auto it = mWatches.begin(); it != mWatches.end(); ++it) {
                noteChanged(*it, it.key().Value);
                markChanged(*it);
            }
        }
    }

    // Each watch is told once per delivery, in the order its first event came.
    void noteChanged(Watch &watch, int wd)
    {
        if (!watch.Noted) {
            watch.Noted = true;
            mChanged.append(wd);
        }
    }

    void markChanged(const Watch &watch)
    {
        for (FolderChangedNotification *n : watch.Subscribers) {
            n->mAttributesChanged = true;
            forgetOwnMoves(n);
        }
    }

    // A move is each subscriber's own rename while it expects one; for the
    // others the item has moved under them. True when every subscriber has
    // told of it already (Batch), so that nobody needs to hear of it.
    static bool markMoved(const Watch &watch)
    {
        bool told = true;
        for (FolderChangedNotification *n : watch.Subscribers) {
            if (n->mOwnMoves == 0) {
                n->mAttributesChanged = true;
                told = false;
                continue;
            }
            --n->mOwnMoves;
            if (n->mToldMoves > 0)
                --n->mToldMoves;
            else
                told = false;
        }
        return told;
    }

    static void forgetOwnMoves(FolderChangedNotification *n)
    {
        n->mOwnMoves = 0;
        n->mToldMoves = 0;
    }

    // A burst (another program renamed thousands of the items) is told in
    // slices: what is left once a slice has lasted its time is told on the
    // next turn of the event loop, before anything reported since, so that
    // the window paints in between. Each watch is told once per slice, and
    // the work asked for on the way runs after each.
    void deliver()
    {
        mDeliveryDue = false;
        ++mDelivering;
        QElapsedTimer clock;
        clock.start();
        const QList<int> changed = std::exchange(mChanged, {});
        qsizetype next = 0;
        for (; next < changed.size() && (next == 0 || !clock.hasExpired(kDeliveryMilliseconds)); ++next) {
            if (Watch *watch = watchOf(changed[next]))
                watch->Noted = false;
            tell(changed[next]);
        }
        // Those not told yet are still noted: a report meanwhile adds none.
        if (next < changed.size())
            mChanged = changed.sliced(next) + mChanged;
        // Those left without a watch still hear that their item went away; one
        // of them may end another's subscription while it is told.
        while (!mOrphans.isEmpty())
            call(mOrphans.takeFirst());
        deliverSoon();
        EndDelivery();
    }

    // The system ended a watch (its inode is gone): watch what the path names
    // now, if anything; its subscribers are told.
    void rewatch(int wd)
    {
        const Watch ended = mWatches.take({wd});
        for (FolderChangedNotification *n : ended.Subscribers) {
            n->mAttributesChanged = true;
            forgetOwnMoves(n);
            n->mWatch = watch(pathOf(n));
            n->mWatched = FolderItem::Identity();
            if (n->mWatch < 0) {
                mOrphans.append(n);
                continue;
            }
            Watch &watch = mWatches[{n->mWatch}];
            watch.Subscribers.append(n);
            noteChanged(watch, n->mWatch);
        }
    }

    void tell(int wd)
    {
        // A subscriber may end its own or another's subscription while it is
        // told: tell only those still subscribed to this watch.
        const Watch *watch = watchOf(wd);
        if (!watch)
            return;
        const auto subscribers = watch->Subscribers;
        for (FolderChangedNotification *n : subscribers)
            if ((watch = watchOf(wd)) && watch->Subscribers.contains(n))
                call(n);
    }

    static void call(FolderChangedNotification *n)
    {
        Guard::Run([n] { n->DirectoryChanged(0, 0); });
    }

    int mFd = -1;
    std::unique_ptr<QSocketNotifier> mNotifier;
    QHash<WatchNumber, Watch> mWatches;
    QList<FolderChangedNotification *> mOrphans;
    QList<int> mChanged;         // watches to tell at the next delivery, each once
    bool mDeliveryDue = false;   // a delivery is queued on the event loop
    int mDelivering = 0;         // deliveries telling their subscribers now
    std::vector<std::function<void()>> mAfterDelivery;
    int mDeferrals = 0;                             // deferrals open
    QList<FolderChangedNotification *> mDeferred;   // held back, in the order subscribed
    quint64 mTurn = 0;                              // the last turn asked for
    int mBatches = 0;                               // batches open
    int mTellingBatches = 0;                        // of them, those whose renames are told
    QElapsedTimer mLastRead;                        // since the last Drain
};

FolderChangedNotification::~FolderChangedNotification()
{
    Unsubscribe();
}

void FolderChangedNotification::Subscribe(const FolderItem &item)
{
    FolderChangedHub::Instance().Subscribe(this, nullptr, item.NativePath(), FolderItem::Identity());
}

void FolderChangedNotification::Subscribe(const FolderItem &item, const FolderItem::Identity &id)
{
    FolderChangedHub::Instance().Subscribe(this, nullptr, item.NativePath(), id);
}

void FolderChangedNotification::Subscribe(const FolderItemRef &item, const FolderItem::Identity &id)
{
    FolderChangedHub::Instance().Subscribe(this, item, QString(), id);
}

void FolderChangedNotification::Subscribe(const FolderItemRef &item, const FolderItem::Status &look)
{
    FolderChangedHub::Instance().SubscribeLooked(this, item, look);
}

FolderChangedNotification::Deferral::Deferral()
{
    FolderChangedHub::Instance().Defer();
}

FolderChangedNotification::Deferral::~Deferral()
{
    FolderChangedHub::Instance().EndDeferral();
}

void FolderChangedNotification::StartDeferredWatches()
{
    FolderChangedHub::Instance().StartDeferred();
}

int FolderChangedNotification::DeferredWatches()
{
    return FolderChangedHub::Instance().DeferredCount();
}

FolderChangedNotification::Batch::Batch(Renames renames) : mRenames(renames)
{
    FolderChangedHub::Instance().OpenBatch(mRenames == Renames::Told);
}

FolderChangedNotification::Batch::~Batch()
{
    FolderChangedHub::Instance().CloseBatch(mRenames == Renames::Told);
}

void FolderChangedNotification::Unsubscribe()
{
    FolderChangedHub::Instance().Unsubscribe(this);
}

void FolderChangedNotification::ExpectMove()
{
    if (mWatch < 0)
        return;
    ++mOwnMoves;
    if (FolderChangedHub::Instance().RenamesTold())
        ++mToldMoves;
}

void FolderChangedNotification::AfterDelivery(std::function<void()> work)
{
    FolderChangedHub::Instance().AfterDelivery(std::move(work));
}

FolderChangedNotification::TellTogether::TellTogether()
{
    FolderChangedHub::Instance().BeginDelivery();
}

FolderChangedNotification::TellTogether::~TellTogether()
{
    FolderChangedHub::Instance().EndDelivery();
}

bool FolderChangedNotification::AttributesChanged()
{
    if (mDeferred)
        return mAttributesChanged;
    if (mWatch < 0)
        return true;
    FolderChangedHub::Instance().DrainUnlessBatched();
    return mAttributesChanged;
}
