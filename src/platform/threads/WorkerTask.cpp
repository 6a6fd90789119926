#include "platform/threads/WorkerTask.h"

#include "platform/core/QuitRequest.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/Thread.h"
#include "platform/threads/ThreadScheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
// The longest time between two asks of `cancelled` while the worker runs.
constexpr int kTurnMs = 10;

// Shared by the waiting caller, the worker and the queued delivery. Only the
// atomic flag is touched off the GUI thread.
struct Wait {
    std::weak_ptr<Thread> waiter;
    std::atomic<bool> posted{false};
    bool delivered = false;
    bool abandoned = false;
    std::exception_ptr failure;
};

std::mutex &hookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void()> &startHook()
{
    static std::function<void()> hook;
    return hook;
}

void runStartHook()
{
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> guard(hookLock());
        hook = startHook();
    }
    if (hook)
        hook();
}

// Queued calls go to the scheduler: it lives on the GUI thread until the
// application object is gone, and the run-time waits for the pool first.
QObject *courier()
{
    return &ThreadScheduler::Instance();
}

void startWorker(WorkerTask::Work work, std::stop_token stop, const std::shared_ptr<Wait> &wait)
{
    BackgroundPool::Start([work = std::move(work), stop, wait, to = courier()] {
        std::function<void()> deliver;
        std::exception_ptr failure;
        try {
            runStartHook();
            deliver = work(stop);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            to,
            [wait, deliver = std::move(deliver), failure] {
                if (wait->abandoned)
                    return;
                wait->failure = failure;
                if (deliver && !failure)
                    deliver();
                wait->delivered = true;
                if (const auto thread = wait->waiter.lock())
                    thread->Resume();
            },
            Qt::QueuedConnection);
        wait->posted = true;
    });
}

// One turn of the wait.
void waitTurn(Wait &wait, const ThreadRef &me)
{
    if (me) {
        me->Sleep(kTurnMs);
        return;
    }
    YieldToOtherThreads();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnMs);
    while (!wait.posted && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoreApplication::sendPostedEvents(courier(), QEvent::MetaCall);
}
}

void WorkerTask::SetStartHookForTesting(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> guard(hookLock());
    startHook() = std::move(hook);
}

bool WorkerTask::Await(Work work, const std::function<bool()> &cancelled)
{
    if (cancelled && cancelled())
        return false;
    auto wait = std::make_shared<Wait>();
    const ThreadRef me = Thread::Current();
    wait->waiter = me;
    std::stop_source stop;
    startWorker(std::move(work), stop.get_token(), wait);
    // Every way out before the delivery, a kill's unwinding included, stops the
    // worker and drops what it would deliver.
    struct Abandon {
        Wait &wait;
        std::stop_source &stop;
        ~Abandon()
        {
            if (!wait.delivered) {
                wait.abandoned = true;
                stop.request_stop();
            }
        }
    } abandon{*wait, stop};
    for (;;) {
        waitTurn(*wait, me);
        // A quit asked for calls the wait off too: nobody is left to take
        // the answer.
        if ((cancelled && cancelled()) || QuitRequest::Asked())
            return false;
        if (wait->delivered) {
            if (wait->failure)
                std::rethrow_exception(wait->failure);
            return true;
        }
    }
}
