#include "platform/threads/WorkCrew.h"

#include "platform/core/HeapRoom.h"

#include <system_error>
#include <utility>

namespace {
thread_local WorkCrew *tCurrent = nullptr;
}

WorkCrew::WorkCrew(unsigned threads, std::size_t heapRoom) : mCapacity(threads), mOuter(tCurrent)
{
    // A thread that cannot be had leaves its share of the work to the sets,
    // which start their own or do it on the taking thread.
    if (threads > 0) {
        try {
            mFirst = std::thread([this, threads, heapRoom] {
                startOthers(threads - 1, heapRoom);
                serve(heapRoom);
                for (std::thread &other : mOthers)
                    other.join();
            });
        } catch (const std::system_error &) {
            mCapacity = 0;
        }
    }
    tCurrent = this;
}

WorkCrew::~WorkCrew()
{
    Leave();
    if (mFirst.joinable())
        mFirst.join();
}

// On the first thread, which alone touches the others.
void WorkCrew::startOthers(unsigned count, std::size_t heapRoom)
{
    for (unsigned i = 0; i < count; ++i) {
        try {
            mOthers.emplace_back([this, heapRoom] { serve(heapRoom); });
        } catch (const std::system_error &) {
            const std::lock_guard lock(mLock);
            mCapacity -= count - i;
            return;
        }
    }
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

bool WorkCrew::Start(std::function<void()> job)
{
    {
        const std::lock_guard lock(mLock);
        // A thread still starting takes its job once it has started.
        if (mStop || mBusy + mJobs.size() >= mCapacity)
            return false;
        mJobs.push_back(std::move(job));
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
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        ++mBusy;
        lock.unlock();
        job();
        lock.lock();
        --mBusy;
    }
}
