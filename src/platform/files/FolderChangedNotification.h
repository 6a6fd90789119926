#pragma once

#include "platform/files/FolderItem.h"

#include <QString>
#include <functional>

// Tells its owner when a watched file or folder changes: a file's contents, a
// folder's entries, or the item's own name, attributes or existence. One
// subscription at a time; ending it (or destroying the object) stops the calls.
//
// All subscriptions share one inotify channel, and a watch belongs to the
// item's inode rather than its path: subscribing again after the item was
// renamed keeps the watch it had, so renaming thousands of items costs no
// watch removals. A watch that the system ends because its inode went away
// (a file saved anew under the same name) is made again on the same path.
class FolderChangedNotification {
public:
    FolderChangedNotification() = default;
    virtual ~FolderChangedNotification();
    FolderChangedNotification(const FolderChangedNotification &) = delete;
    FolderChangedNotification &operator=(const FolderChangedNotification &) = delete;

    // Watches the item under its current path, ending any earlier subscription.
    void Subscribe(const FolderItem &item);
    // The same for a caller that has just read the item's identity: when the
    // watch already held is on that very object (the item was only renamed),
    // it is kept without asking the system again.
    void Subscribe(const FolderItem &item, const FolderItem::Identity &id);
    // The same, following this very object through its renames: an owner
    // that renames the item itself need not tell the new path.
    void Subscribe(const FolderItemRef &item, const FolderItem::Identity &id);
    // The same for an owner that has just looked at the item. While a
    // Deferral is open, the watch is made later (see Deferral) and the look
    // vouches for the item until then.
    void Subscribe(const FolderItemRef &item, const FolderItem::Status &look);
    void Unsubscribe();
    bool Subscribed() const { return mItem || !mPath.isEmpty(); }
    // The system watches the item, or will with the look given vouching for
    // it meanwhile: every change to it will be told.
    bool Watching() const { return mWatch >= 0 || mDeferred; }

    // Holds back the watches of the looked-at subscriptions made while one
    // lives: a launch lists thousands of items, and each watch is a path
    // lookup in the kernel. Once the last deferral ends, the held-back watches
    // are made in short turns on the event loop, from StartDeferredWatches or,
    // at the latest, a moment later. Each item is looked at again once its
    // watch is on: whatever changed since the look it was subscribed with is
    // told as the watch would have told it.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral &) = delete;
        Deferral &operator=(const Deferral &) = delete;
    };
    // The held-back watches are made from now on (the window that shows the
    // items has painted them); nothing when none waits.
    static void StartDeferredWatches();
    // Subscriptions whose watch is still held back.
    static int DeferredWatches();

    // While one lives, what the system has reported is read when the first
    // opens and then every few milliseconds at most, not at each
    // AttributesChanged: a command or a pass over thousands of items asks each
    // of them, and each read is a system call that mostly brings back the
    // reports of the command's own renames. A change made meanwhile by someone
    // else is told as ever, at the latest by the delivery after the batch.
    // With Renames::Told, the owner tells everyone itself of the renames it
    // makes while the batch lives (ExpectMove), so their reports are not
    // delivered.
    class Batch {
    public:
        enum class Renames { Reported, Told };
        explicit Batch(Renames renames = Renames::Reported);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Renames mRenames;
    };

    // For an owner that keeps a look at the item between changes. MarkLooked
    // says a look has just been taken; AttributesChanged reads what the system
    // has reported so far (one system call, no waiting; the owner is still told
    // on the event loop as always) and answers whether the item may have
    // changed since in what a look tells: its attributes (mode, owner, flags),
    // its place (moved or removed by someone else), or its watch ended.
    // ExpectMove says the owner has just renamed the item itself, so the move
    // that the system will report for it changes nothing.
    void MarkLooked()
    {
        mAttributesChanged = false;
        mOwnMoves = 0;
        mToldMoves = 0;
    }
    bool AttributesChanged();
    void ExpectMove();
    QString SubscribedPath() const { return mItem ? mItem->NativePath() : mPath; }

    // Runs the work once the delivery that tells the subscribers now has told
    // every one of them, so that an owner told of many items at once (a
    // command renamed them all) handles them together; at once when no
    // delivery runs.
    static void AfterDelivery(std::function<void()> work);
    // While one lives, the changes the program tells its owners itself (not
    // the system's reports) count as one delivery: the work asked for
    // meanwhile (AfterDelivery) runs once the last ends.
    class TellTogether {
    public:
        TellTogether();
        ~TellTogether();
        TellTogether(const TellTogether &) = delete;
        TellTogether &operator=(const TellTogether &) = delete;
    };

protected:
    // Called on the event loop after a change. The platform's message and flags
    // carry nothing on Linux and are 0.
    virtual void DirectoryChanged(int message, int flags) = 0;

private:
    friend class FolderChangedHub;
    QString mPath;                   // the path watched, unless the item is followed
    FolderItemRef mItem;             // the item followed
    int mWatch = -1;                 // the inotify watch descriptor, -1 while none
    FolderItem::Identity mWatched;   // the object under mWatch, when known
    bool mAttributesChanged = true;
    int mOwnMoves = 0;    // the owner's own renames whose report is still to come
    int mToldMoves = 0;   // of them, those the owner told of itself (Batch)
    // The watch is held back; mLooked is what the item was when subscribed.
    bool mDeferred = false;
    FolderItem::Status mLooked;
};
