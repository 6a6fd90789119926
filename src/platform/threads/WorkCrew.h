#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A few worker threads started before the work they are for, as a launch
// starts them while it waits for its data file: a thread costs its stack and
// its heap's first pages, which are better paid while the GUI thread has
// nothing else to do. The work sets made on the thread that made the crew,
// while it lives (WorkAhead), run on its free threads instead of starting
// threads of their own. Each thread makes room on its heap as it starts
// (HeapRoom).
//
// The end waits for the jobs given to finish, then lets the threads go: a
// worker of the pool (QThreadPool) joins them, so that the thread that ends
// the crew does not wait for each to end and give back its stack. A job
// must end by itself (WorkAhead's end stops its own).
class WorkCrew {
public:
    WorkCrew(unsigned threads, std::size_t heapRoom);
    ~WorkCrew();
    WorkCrew(const WorkCrew &) = delete;
    WorkCrew &operator=(const WorkCrew &) = delete;

    // The crew made on this thread that lives now; nil without one.
    static WorkCrew *Current();
    // Gives the job to a thread that has none; false when every thread has
    // one already.
    bool Start(std::function<void()> job);

private:
    // What the threads share with the crew; they hold it until they end.
    struct Shared {
        std::mutex Lock;
        std::condition_variable Wake;
        std::condition_variable Idle;   // no job left, none under way
        std::deque<std::function<void()>> Jobs;
        std::size_t Busy = 0;   // threads at a job
        bool Stop = false;
    };
    static void serve(Shared &shared, std::size_t heapRoom);

    std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    WorkCrew *mOuter = nullptr;
    std::vector<std::thread> mThreads;   // last: they start once the rest is in place
};
