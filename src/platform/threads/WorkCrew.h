#pragma once

#include "platform/threads/ChainedThreads.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// A few worker threads started before the work they are for, as a launch
// starts them while it waits for its data file: a thread costs its stack and
// its heap's first pages, which are better paid while the GUI thread has
// nothing else to do. The work sets made on the thread that made the crew,
// while it lives (WorkAhead), run on its free threads instead of starting
// threads of their own. Each thread makes room on its heap as it starts
// (HeapRoom). The crew's first thread starts the others, so that the thread
// that makes the crew pays for one thread only.
//
// The end lets the jobs given finish and joins the threads. A job must end
// by itself (WorkAhead's end stops its own).
class WorkCrew {
public:
    WorkCrew(unsigned threads, std::size_t heapRoom);
    ~WorkCrew();
    WorkCrew(const WorkCrew &) = delete;
    WorkCrew &operator=(const WorkCrew &) = delete;

    // The crew made on this thread that lives now; nil without one.
    static WorkCrew *Current();
    // Gives the job to a thread that has none; false when every thread has
    // one already. `ended` runs on that thread once the job is done and the
    // thread is free again, so that a job given right after the owner hears
    // of the end finds the thread free; nothing of the crew touches the
    // owner after it.
    bool Start(std::function<void()> job, std::function<void()> ended);
    // Takes no more jobs: the threads end as soon as their jobs are done, and
    // the crew is no longer the current one of the thread that made it, which
    // alone may call this. The end leaves too, where that was not done, and
    // joins the threads, on any thread.
    void Leave();

private:
    void serve(std::size_t heapRoom);

    std::mutex mLock;
    std::condition_variable mWake;
    struct Job {
        std::function<void()> Work;
        std::function<void()> Ended;
    };
    std::deque<Job> mJobs;
    std::size_t mBusy = 0;   // threads at a job
    bool mStop = false;
    std::size_t mCapacity = 0;   // threads started or about to be
    WorkCrew *mOuter = nullptr;
    ChainedThreads mThreads;   // last: they start once the rest is in place
};
