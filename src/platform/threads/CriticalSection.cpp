/*
 * Tracks a lock by owner and entry count; the count alone tells free from held, since a null owner
 * also stands for the main context. A thread that finds it taken queues itself and switches out. A
 * release hands the lock to nobody: it makes the waiters ready, and each tries again in its turn.
 */
#include "platform/threads/CriticalSection.h"

#include "platform/core/Exceptions.h"
#include "platform/threads/Thread.h"
#include "platform/threads/ThreadScheduler.h"

#include <algorithm>

CriticalSection::CriticalSection() = default;

CriticalSection::~CriticalSection()
{
    // The owner's list holds raw pointers; one left behind would dangle and be used when the
    // thread ends.
    if (mCount > 0 && mOwner)
        std::erase(mOwner->mHeld, this);
}

bool CriticalSection::TryEnter()
{
    Thread *me = ThreadScheduler::Instance().Current();
    if (mCount == 0) {
        take(me);
        return true;
    }
    if (mOwner == me) {
        ++mCount;
        return true;
    }
    return false;
}

void CriticalSection::Enter()
{
    if (TryEnter())
        return;
    ThreadScheduler &scheduler = ThreadScheduler::Instance();
    Thread *me = scheduler.Current();
    if (!me) {
        scheduler.RunWhile([this] { return mCount > 0; });
        // No thread runs between the last check of the count and this line, so the lock is still
        // free.
        take(nullptr);
        return;
    }
    do {
        if (!scheduler.canSwitch(me))
            throw RuntimeException(QStringLiteral(
                "The lock is held elsewhere, and a thread inside a modal dialog of its own cannot wait for it."));
        // Queued anew in each round, because a release empties the list.
        mWaiters.push_back(std::static_pointer_cast<Thread>(me->shared_from_this()));
        me->switchOut(ThreadState::Waiting);
    } while (!TryEnter());
}

void CriticalSection::Leave()
{
    Thread *me = ThreadScheduler::Instance().Current();
    if (mCount == 0 || mOwner != me)
        throw UnsupportedOperationException(QStringLiteral("The lock is not held by the caller."));
    // Entered twice, the count is 2: the first Leave makes it 1 and keeps the owner, the second
    // frees the lock.
    if (--mCount > 0)
        return;
    if (me)
        std::erase(me->mHeld, this);
    mOwner = nullptr;
    wakeWaiters();
}

bool CriticalSection::HeldByCaller() const
{
    return mCount > 0 && mOwner == ThreadScheduler::Instance().Current();
}

void CriticalSection::take(Thread *owner)
{
    mOwner = owner;
    mCount = 1;
    if (owner)
        owner->mHeld.push_back(this);
}

void CriticalSection::ownerGone()
{
    // Drops all entries at once, however deep the owner was.
    forgetOwner();
    wakeWaiters();
}

void CriticalSection::forgetOwner()
{
    mOwner = nullptr;
    mCount = 0;
}

void CriticalSection::wakeWaiters()
{
    // Every waiter tries again in its turn; whoever comes first takes the lock
    // and the others wait anew. A waiter that was killed, or went to wait for
    // something else, is left alone.
    const std::vector<std::weak_ptr<Thread>> waiters = std::move(mWaiters);
    mWaiters.clear();
    ThreadScheduler &scheduler = ThreadScheduler::Instance();
    for (const std::weak_ptr<Thread> &weak : waiters)
        if (std::shared_ptr<Thread> t = weak.lock(); t && t->State() == ThreadState::Waiting)
            scheduler.makeReady(t.get());
}
