#include "platform/threads/WorkCrew.h"

#include "platform/core/HeapRoom.h"

#include <utility>

namespace {
thread_local WorkCrew *tCurrent = nullptr;
}

// A thread that cannot be had leaves its share of the work to the sets, which
// start their own or do it on the taking thread.
WorkCrew::WorkCrew(unsigned threads, std::size_t heapRoom)
    : mCapacity(threads), mOuter(tCurrent), mThreads(
                                                threads, [this, heapRoom] { serve(heapRoom); },
                                                [this](unsigned missing) {
                                                    const std::lock_guard lock(mLock);
                                                    mCapacity -= missing;
                                                })
{
    tCurrent = this;
}

WorkCrew::~WorkCrew()
{
    Leave();
    mThreads.Join();
}

void WorkCrew::Leave()
{
    {
        const std::lock_guard lock(mLock);
        mStop = true;
    }
    mWake.notify_all();
    if (tCurrent == this)
        tCurrent = mOuter;
}

WorkCrew *WorkCrew::Current()
{
    return tCurrent;
}

bool WorkCrew::Start(std::function<void()> job, std::function<void()> ended)
{
    {
        const std::lock_guard lock(mLock);
        // A thread still starting takes its job once it has started.
        if (mStop || mBusy + mJobs.size() >= mCapacity)
            return false;
        mJobs.push_back({std::move(job), std::move(ended)});
    }
    mWake.notify_one();
    return true;
}

void WorkCrew::serve(std::size_t heapRoom)
{
    HeapRoom::Prepare(heapRoom);
    std::unique_lock lock(mLock);
    for (;;) {
        mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
        if (mJobs.empty())
            return;
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        ++mBusy;
        lock.unlock();
        job.Work();
        lock.lock();
        --mBusy;
        lock.unlock();
        job.Ended();
        job = {};
        lock.lock();
    }
}
