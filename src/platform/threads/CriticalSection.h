#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <vector>

class Thread;

// A lock for the cooperative threads, re-entrant by its owner: the running
// thread, or the main context when no thread runs. It is free again once its
// owner has left it as often as it entered it.
//
// A thread that must wait yields until the lock is free. The main context that
// must wait runs the threads meanwhile, until the owner leaves; should no thread
// be able to run any more, the wait throws instead of hanging. A lock still held
// by a thread when that thread ends is released then.
class CriticalSection : public Object {
public:
    CriticalSection();
    ~CriticalSection() override;
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    // Takes the lock, waiting while another owner holds it. Throws
    // RuntimeException when the wait could never end (see above, and a thread
    // inside a modal dialog of its own, which cannot yield). A wait is a switch
    // point: a killed thread unwinds there.
    void Enter();
    // Takes the lock when it is free or already ours; never waits.
    bool TryEnter();
    // Gives back one entry. Throws UnsupportedOperationException when the caller
    // does not hold the lock.
    void Leave();
    // Whether the caller (the running thread, or the main context) holds it.
    bool HeldByCaller() const;

private:
    friend class Thread;

    void take(Thread *owner);
    void ownerGone();     // the owning thread ended: free the lock for the others
    void forgetOwner();   // the owning thread is being destroyed
    void wakeWaiters();

    Thread *mOwner = nullptr;   // null while held: the main context holds it
    int mCount = 0;
    std::vector<std::weak_ptr<Thread>> mWaiters;
};

using CriticalSectionRef = std::shared_ptr<CriticalSection>;

// Holds a lock for the life of the object: entered when made, left on every way
// out of the scope, an exception's included.
class EnteredSection {
public:
    explicit EnteredSection(CriticalSection &section) : mSection(section) { mSection.Enter(); }
    ~EnteredSection() { mSection.Leave(); }
    EnteredSection(const EnteredSection &) = delete;
    EnteredSection &operator=(const EnteredSection &) = delete;

private:
    CriticalSection &mSection;
};
