#include "platform/threads/ThreadScheduler.h"

#include "platform/core/Exceptions.h"
#include "platform/threads/Fiber.h"
#include "platform/threads/Thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <thread>

ThreadScheduler &ThreadScheduler::Instance()
{
    static QPointer<ThreadScheduler> instance;
    if (!instance)
        instance = new ThreadScheduler(QCoreApplication::instance());
    return *instance;
}

ThreadScheduler::ThreadScheduler(QObject *parent) : QObject(parent)
{
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &ThreadScheduler::runTurn);
    // Threads still running when the event loop ends are unwound while the
    // windows they may touch still exist.
    if (auto *app = qobject_cast<QCoreApplication *>(parent))
        connect(app, &QCoreApplication::aboutToQuit, this, &ThreadScheduler::EndAll);
}

ThreadScheduler::~ThreadScheduler()
{
    // Whatever is left is dropped without unwinding: the process is ending.
    mReady.clear();
    mLive.clear();
}

void ThreadScheduler::start(std::shared_ptr<Thread> thread)
{
    Thread *t = thread.get();
    mLive.push_back(std::move(thread));
    makeReady(t);
}

void ThreadScheduler::makeReady(Thread *thread)
{
    thread->mState = ThreadState::Running;
    // The running thread goes back into the queue when it switches out.
    if (thread != mCurrent && !thread->mQueued) {
        mReady.push_back(thread);
        thread->mQueued = true;
        thread->mCredits = std::max(1, thread->Priority);
    }
    arm();
}

bool ThreadScheduler::canSwitch(const Thread *thread) const
{
    return thread == mCurrent && QThread::currentThread()->loopLevel() <= thread->mResumeLoopLevel;
}

void ThreadScheduler::changed()
{
    arm();
}

void ThreadScheduler::runTurn()
{
    // The timer can fire inside the event loop of a modal dialog that a thread
    // shows; the turn that runs that thread goes on once it switches out.
    if (mCurrent)
        return;
    wakeSleepers();
    for (Thread *t : mReady)
        t->mCredits = std::max(1, t->Priority);
    const Clock::time_point end = Clock::now() + mTurnLength;
    bool ran = true;
    while (ran && Clock::now() < end) {
        ran = false;
        for (std::size_t n = mReady.size(); n > 0 && Clock::now() < end; --n) {
            ran = resumeNext(true) || ran;
            if (endTurnAtRandom()) {
                arm();
                return;
            }
        }
        wakeSleepers();
    }
    arm();
}

void ThreadScheduler::RunPass()
{
    if (mCurrent)
        return;
    ++mSwitchPoints;
    wakeSleepers();
    for (std::size_t n = mReady.size(); n > 0; --n)
        resumeNext(false);
    arm();
}

void ThreadScheduler::RunWhile(const std::function<bool()> &blocked)
{
    ++mSwitchPoints;
    while (blocked()) {
        wakeSleepers();
        const bool anyReady = std::any_of(mReady.begin(), mReady.end(),
                                          [](const Thread *t) { return t->mState == ThreadState::Running; });
        if (anyReady) {
            for (std::size_t n = mReady.size(); n > 0; --n)
                resumeNext(false);
        } else if (auto wake = earliestWake()) {
            std::this_thread::sleep_until(*wake);
        } else {
            arm();
            throw RuntimeException(
                QStringLiteral("The wait cannot end: every thread that could end it is waiting or suspended."));
        }
    }
    arm();
}

void ThreadScheduler::EndAll()
{
    if (mCurrent)
        return;
    for (const std::shared_ptr<Thread> &t : std::vector<std::shared_ptr<Thread>>(mLive))
        t->Kill();
    while (!mLive.empty() && !mReady.empty())
        RunPass();
}

void ThreadScheduler::SetSeedForTesting(std::optional<std::uint64_t> seed)
{
    if (seed)
        mShuffle.emplace(*seed);
    else
        mShuffle.reset();
}

void ThreadScheduler::SetTurnLengthForTesting(std::chrono::milliseconds length)
{
    mTurnLength = length;
}

void ThreadScheduler::pickAtRandom()
{
    if (mShuffle && mReady.size() > 1)
        std::swap(mReady.front(), mReady[std::size_t((*mShuffle)() % mReady.size())]);
}

bool ThreadScheduler::endTurnAtRandom()
{
    return mShuffle && (*mShuffle)() % 4 == 0;
}

bool ThreadScheduler::resumeNext(bool useCredits)
{
    if (mReady.empty())
        return false;
    pickAtRandom();
    Thread *t = mReady.front();
    mReady.pop_front();
    t->mQueued = false;
    // A thread that went to sleep or was suspended meanwhile leaves the queue
    // here; it comes back when it is made ready again.
    if (t->mState != ThreadState::Running)
        return false;
    if (useCredits && t->mCredits <= 0) {
        mReady.push_back(t);
        t->mQueued = true;
        return false;
    }
    if (useCredits)
        --t->mCredits;
    resume(t);
    return true;
}

void ThreadScheduler::resume(Thread *thread)
{
    const std::shared_ptr<Thread> keep = std::static_pointer_cast<Thread>(thread->shared_from_this());
    mCurrent = thread;
    thread->mResumeLoopLevel = QThread::currentThread()->loopLevel();
    thread->mFiber->SwitchIn();
    mCurrent = nullptr;

    if (thread->mFiber->Finished()) {
        thread->mFiber.reset();
        mLive.erase(std::find(mLive.begin(), mLive.end(), keep));
        return;
    }
    if (thread->mState == ThreadState::Running && !thread->mQueued) {
        mReady.push_back(thread);
        thread->mQueued = true;
    }
}

void ThreadScheduler::wakeSleepers()
{
    // Loops over many items yield at every item: with no thread there is no
    // need to read the clock.
    if (mLive.empty())
        return;
    const Clock::time_point now = Clock::now();
    for (const std::shared_ptr<Thread> &t : mLive)
        if (t->mState == ThreadState::Sleeping && t->mWakeAt <= now)
            makeReady(t.get());
}

std::optional<ThreadScheduler::Clock::time_point> ThreadScheduler::earliestWake() const
{
    std::optional<Clock::time_point> earliest;
    for (const std::shared_ptr<Thread> &t : mLive)
        if (t->mState == ThreadState::Sleeping && (!earliest || t->mWakeAt < *earliest))
            earliest = t->mWakeAt;
    return earliest;
}

void ThreadScheduler::arm()
{
    // While a thread runs, the turn that resumed it arms the timer afterwards.
    if (mCurrent)
        return;
    const bool anyReady =
        std::any_of(mReady.begin(), mReady.end(), [](const Thread *t) { return t->mState == ThreadState::Running; });
    if (anyReady) {
        mTimer.start(0);
        return;
    }
    if (auto wake = earliestWake()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
        mTimer.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
        return;
    }
    mTimer.stop();
}
