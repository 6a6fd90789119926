#pragma once

#include "platform/core/Object.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CriticalSection;
class Fiber;

// What a thread reports about itself. Running covers both the thread that runs
// now and those that are ready to run at their next turn.
enum class ThreadState { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

// A cooperative thread: a fiber on the GUI thread with a stack of its own (use it
// from the GUI thread only). A
// thread runs until it yields (Yield, Sleep, Suspend, a wait for a lock) or its
// body ends; then the scheduler lets the next ready thread run. Code between two
// of those points is never interleaved with other threads or with the event loop,
// so a thread may touch widgets, and may show a modal dialog (its event loop runs
// on the thread's stack and every other thread waits until it returns).
//
// The body is the Run event: subclasses override Event_Run, or a callable is
// given to the constructor. A thread is shared: it must be made with
// std::make_shared, and the scheduler keeps it alive while it runs.
class Thread : public Object {
public:
    static constexpr int DefaultPriority = 5;

    Thread();
    explicit Thread(std::function<void()> body);
    ~Thread() override;
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // Starts the thread: its body begins at the scheduler's next turn. Throws
    // UnsupportedOperationException when the thread is already running or is not
    // owned by a shared pointer.
    void Run();
    // Ends the thread at its next switch point: the body unwinds with a
    // ThreadEndException, which the thread itself absorbs. A thread that kills
    // itself unwinds at once. A sleeping, waiting or suspended thread is woken to
    // unwind.
    void Kill();
    // Puts the thread to sleep for at least the given time. Called on the running
    // thread it yields until then; on another thread it takes effect at once.
    void Sleep(int milliseconds);
    // Takes the thread out of turn until Resume (or Kill).
    void Suspend();
    // Wakes a suspended or sleeping thread.
    void Resume();

    ThreadState State() const { return mState; }

    // The weight of the thread in each turn of the scheduler: a thread gets up to
    // Priority slices per turn (at least one), interleaved with the others. The
    // event loop runs between turns whatever the priorities; Yield on the main
    // context and the main context's waits for a lock give one slice each.
    int Priority = DefaultPriority;

    // The running thread; null on the main context.
    static std::shared_ptr<Thread> Current();
    // On a thread: lets the other threads and the event loop run, then continues.
    // On the main context: gives every ready thread one slice, then continues.
    // A thread inside an event loop of its own (a modal dialog) does not switch.
    static void Yield();

    // Receives what escapes a thread's body (except ThreadEndException). The
    // handler runs on the ending thread. Empty: the application's report of
    // unhandled exceptions (Guard::Report).
    using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;
    static void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

protected:
    // The thread's body: runs the callable given to the constructor, if any.
    virtual void Event_Run();

private:
    friend class ThreadScheduler;
    friend class CriticalSection;
    using Clock = std::chrono::steady_clock;

    static void enterFiber(void *thread);
    void runOnFiber();
    void yieldSlice();
    void switchOut(ThreadState state);
    void waitInPlace(const std::function<bool()> &done, Clock::time_point until);
    void throwIfKilled() const;
    bool isCurrent() const;
    void releaseHeldLocks();

    std::function<void()> mBody;
    ThreadState mState = ThreadState::NotRunning;
    bool mKillRequested = false;
    std::unique_ptr<Fiber> mFiber;
    Clock::time_point mWakeAt;
    // Kept by the scheduler: whether the thread is in its ready queue, how many
    // slices it has left in this turn, and the event-loop level it was resumed at.
    bool mQueued = false;
    int mCredits = 0;
    int mResumeLoopLevel = 0;
    // Locks this thread owns, released if it ends without leaving them.
    std::vector<CriticalSection *> mHeld;
};

using ThreadRef = std::shared_ptr<Thread>;
