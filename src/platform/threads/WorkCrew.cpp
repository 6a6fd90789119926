#include "platform/threads/WorkCrew.h"

#include "platform/core/HeapRoom.h"

#include <QThreadPool>

#include <system_error>
#include <utility>

namespace {
thread_local WorkCrew *tCurrent = nullptr;
}

WorkCrew::WorkCrew(unsigned threads, std::size_t heapRoom) : mOuter(tCurrent)
{
    // A thread that cannot be had leaves its share of the work to the sets,
    // which start their own or do it on the taking thread.
    for (unsigned i = 0; i < threads; ++i) {
        try {
            mThreads.emplace_back([shared = mShared, heapRoom] { serve(*shared, heapRoom); });
        } catch (const std::system_error &) {
            break;
        }
    }
    tCurrent = this;
}

WorkCrew::~WorkCrew()
{
    {
        std::unique_lock lock(mShared->Lock);
        mShared->Idle.wait(lock, [this] { return mShared->Jobs.empty() && mShared->Busy == 0; });
        mShared->Stop = true;
    }
    mShared->Wake.notify_all();
    tCurrent = mOuter;
    if (mThreads.empty())
        return;
    auto threads = std::make_shared<std::vector<std::thread>>(std::move(mThreads));
    QThreadPool::globalInstance()->start([threads] {
        for (std::thread &thread : *threads)
            thread.join();
    });
}

WorkCrew *WorkCrew::Current()
{
    return tCurrent;
}

bool WorkCrew::Start(std::function<void()> job)
{
    {
        const std::lock_guard lock(mShared->Lock);
        // A thread still starting takes its job once it has started.
        if (mShared->Stop || mShared->Busy + mShared->Jobs.size() >= mThreads.size())
            return false;
        mShared->Jobs.push_back(std::move(job));
    }
    mShared->Wake.notify_one();
    return true;
}

void WorkCrew::serve(Shared &shared, std::size_t heapRoom)
{
    HeapRoom::Prepare(heapRoom);
    std::unique_lock lock(shared.Lock);
    for (;;) {
        shared.Wake.wait(lock, [&shared] { return shared.Stop || !shared.Jobs.empty(); });
        if (shared.Jobs.empty())
            return;
        std::function<void()> job = std::move(shared.Jobs.front());
        shared.Jobs.pop_front();
        ++shared.Busy;
        lock.unlock();
        job();
        lock.lock();
        if (--shared.Busy == 0 && shared.Jobs.empty())
            shared.Idle.notify_all();
    }
}
