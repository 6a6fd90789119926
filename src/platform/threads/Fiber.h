#pragma once

#include <cstddef>
#include <ucontext.h>

// A stack of execution of its own on the GUI thread. The main context switches
// into a fiber; the fiber runs until it switches out again or its entry returns,
// and control then comes back to the point where the main context switched in.
// Fibers never switch to one another directly.
//
// The stack is mapped with an inaccessible guard page below it, so running off
// its end faults at once instead of overwriting other memory. Each fiber keeps its
// own record of caught exceptions, so a fiber that pauses inside a catch block
// cannot disturb the exception being handled elsewhere. Under AddressSanitizer
// every switch is announced to it.
class Fiber {
public:
    using Entry = void (*)(void *argument);

    // Maps the stack; throws std::bad_alloc when no memory can be had.
    Fiber(Entry entry, void *argument, std::size_t stackSize);
    ~Fiber();
    Fiber(const Fiber &) = delete;
    Fiber &operator=(const Fiber &) = delete;

    // From the main context: runs the fiber until it switches out or finishes.
    void SwitchIn();
    // From inside the fiber: goes back to the main context; returns when the
    // fiber is switched in again.
    void SwitchOut();
    // True once the entry has returned; the fiber cannot be entered again.
    bool Finished() const { return mFinished; }

private:
    // The thread's record of caught and uncaught exceptions, as the C++ ABI lays it out.
    struct ExceptionState {
        void *caughtExceptions = nullptr;
        unsigned int uncaughtExceptions = 0;
    };

    static void trampoline(unsigned int high, unsigned int low);
    [[noreturn]] void finish();

    Entry mEntry;
    void *mArgument;
    void *mMapping = nullptr;
    std::size_t mMappingSize = 0;
    char *mStack = nullptr;
    std::size_t mStackSize = 0;
    ucontext_t mContext{};
    ucontext_t mCaller{};
    ExceptionState mFiberExceptions;
    ExceptionState mCallerExceptions;
    // What AddressSanitizer needs to follow the switches.
    void *mFiberFakeStack = nullptr;
    void *mCallerFakeStack = nullptr;
    const void *mCallerStackBottom = nullptr;
    std::size_t mCallerStackSize = 0;
    bool mFinished = false;
};
