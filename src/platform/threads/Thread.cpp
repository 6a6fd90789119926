#include "platform/threads/Thread.h"

#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"

#include "platform/core/Console.h"
#include "platform/threads/CriticalSection.h"
#include "platform/core/Exceptions.h"
#include "platform/threads/Fiber.h"
#include "platform/threads/ThreadScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {
// Room for the deepest work a thread does: Qt's modal dialogs with their layout
// and text rendering. Pages are only committed when touched.
constexpr std::size_t kStackSize = 1u << 20;

Thread::UnhandledExceptionHandler &unhandledHandler()
{
    static Thread::UnhandledExceptionHandler handler;
    return handler;
}

void writeToConsole(std::exception_ptr failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const RuntimeException &e) {
        text = e.TypeName() + QStringLiteral(": ") + e.Message;
    } catch (const std::exception &e) {
        text = ExceptionTypeName(e) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("an exception of unknown type");
    }
    Console::WriteLine(QStringLiteral("Unhandled exception in a thread: ") + text);
}

void report(std::exception_ptr failure)
{
    try {
        if (unhandledHandler())
            unhandledHandler()(failure);
        else
            Guard::Report(failure);
    } catch (...) {
        // The handler failed too (or the thread was killed inside it): the
        // console is the last place left.
        writeToConsole(failure);
    }
}
}

Thread::Thread() = default;

Thread::Thread(std::function<void()> body) : mBody(std::move(body)) {}

Thread::~Thread()
{
    for (CriticalSection *lock : mHeld)
        lock->forgetOwner();
}

void Thread::SetUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    unhandledHandler() = std::move(handler);
}

void Thread::Event_Run()
{
    if (mBody)
        mBody();
}

void Thread::Run()
{
    if (mState != ThreadState::NotRunning)
        throw UnsupportedOperationException(QStringLiteral("The thread is already running."));
    auto self = std::static_pointer_cast<Thread>(weak_from_this().lock());
    if (!self)
        throw UnsupportedOperationException(
            QStringLiteral("A thread must be owned by a shared pointer before it runs."));
    mFiber = std::make_unique<Fiber>(&Thread::enterFiber, this, kStackSize);
    mKillRequested = false;
    ThreadScheduler::Instance().start(std::move(self));
}

void Thread::Kill()
{
    if (mState == ThreadState::NotRunning)
        return;
    mKillRequested = true;
    if (isCurrent()) {
        // Inside a modal dialog of its own the thread unwinds at its next switch
        // outside it; never through the dialog's event loop.
        if (ThreadScheduler::Instance().canSwitch(this))
            throwIfKilled();
        return;
    }
    if (mState != ThreadState::Running)
        ThreadScheduler::Instance().makeReady(this);
}

void Thread::Sleep(int milliseconds)
{
    if (mState == ThreadState::NotRunning)
        return;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    if (!isCurrent()) {
        mWakeAt = until;
        mState = ThreadState::Sleeping;
        ThreadScheduler::Instance().changed();
        return;
    }
    if (!ThreadScheduler::Instance().canSwitch(this)) {
        waitInPlace([] { return false; }, until);
        return;
    }
    mWakeAt = until;
    switchOut(ThreadState::Sleeping);
}

void Thread::Suspend()
{
    if (mState == ThreadState::NotRunning)
        return;
    if (!isCurrent()) {
        mState = ThreadState::Suspended;
        ThreadScheduler::Instance().changed();
        return;
    }
    if (!ThreadScheduler::Instance().canSwitch(this)) {
        mState = ThreadState::Suspended;
        waitInPlace([this] { return mState != ThreadState::Suspended; }, Clock::time_point::max());
        mState = ThreadState::Running;
        return;
    }
    switchOut(ThreadState::Suspended);
}

void Thread::Resume()
{
    if (mState != ThreadState::Suspended && mState != ThreadState::Sleeping)
        return;
    if (isCurrent())
        mState = ThreadState::Running;   // suspended in place, inside its own event loop
    else
        ThreadScheduler::Instance().makeReady(this);
}

std::shared_ptr<Thread> Thread::Current()
{
    Thread *t = ThreadScheduler::Instance().Current();
    return t ? std::static_pointer_cast<Thread>(t->shared_from_this()) : nullptr;
}

void Thread::Yield()
{
    ThreadScheduler &scheduler = ThreadScheduler::Instance();
    if (Thread *t = scheduler.Current())
        t->yieldSlice();
    else
        scheduler.RunPass();
}

void Thread::enterFiber(void *thread)
{
    static_cast<Thread *>(thread)->runOnFiber();
}

void Thread::runOnFiber()
{
    std::exception_ptr failure;
    try {
        throwIfKilled();   // killed before its first turn: the body never starts
        Event_Run();
    } catch (const ThreadEndException &) {
    } catch (...) {
        failure = std::current_exception();
    }
    // Reported outside the catch block: the handler may show a dialog.
    if (failure)
        report(failure);
    releaseHeldLocks();
    mState = ThreadState::NotRunning;
}

void Thread::yieldSlice()
{
    // Inside a modal dialog of its own the thread keeps running; the other threads
    // wait until the dialog returns. Unwinding through that event loop is not an
    // option either, so a kill waits for the next switch outside it.
    if (!ThreadScheduler::Instance().canSwitch(this))
        return;
    switchOut(ThreadState::Running);
}

void Thread::switchOut(ThreadState state)
{
    ++ThreadScheduler::Instance().mSwitchPoints;
    throwIfKilled();
    mState = state;
    mFiber->SwitchOut();
    throwIfKilled();
}

// A quit request ends the wait, as it ends the dialog around it.
void Thread::waitInPlace(const std::function<bool()> &done, Clock::time_point until)
{
    // The thread is inside its own event loop and cannot switch: it waits there,
    // handling events, as the dialog around it would.
    while (!done()) {
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero() || QuitRequest::Asked())
            return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timer.start(static_cast<int>(std::min<decltype(ms)>(ms, 50)));
        const QuitRequest::NestedLoop open([&loop] { loop.quit(); });
        loop.exec();
    }
}

void Thread::throwIfKilled() const
{
    // Never while an exception already unwinds this thread (a destructor that
    // yields): that would end the program.
    if (mKillRequested && std::uncaught_exceptions() == 0)
        throw ThreadEndException(QStringLiteral("The thread was killed."));
}

bool Thread::isCurrent() const
{
    return ThreadScheduler::Instance().Current() == this;
}

void Thread::releaseHeldLocks()
{
    if (mHeld.empty())
        return;
    Console::WriteLine(QStringLiteral("A thread ended while it held %1 lock(s); they are released.").arg(mHeld.size()));
    const std::vector<CriticalSection *> held = std::move(mHeld);
    mHeld.clear();
    for (CriticalSection *lock : held)
        lock->ownerGone();
}
