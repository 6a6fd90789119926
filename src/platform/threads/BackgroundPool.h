#pragma once

#include <functional>

// The threads of the program's own background work: the workers' walks
// (WorkerTask) and the short jobs a launch hands off. Qt's global pool is
// left to Qt's raster paint engine, which splits a tall fill over its threads
// and waits on the GUI thread until they are done: work of the program's own
// there would hold a paint up for as long as a folder walk takes.
class BackgroundPool {
public:
    // Runs the job on a thread of the pool, at once when one is free, else
    // once one is.
    static void Start(std::function<void()> job);
    // Lets go of what is held on a thread of the pool: the last holder of a
    // structure of thousands of pieces (the saved form of every item, a full
    // cache) frees them all, work that the GUI thread need not wait for.
    template <class T>
    static void Release(T held)
    {
        Start([held = std::move(held)]() mutable { [[maybe_unused]] const T last = std::move(held); });
    }
    // Waits until every job given has ended. The run-time calls it before the
    // GUI ends, since jobs hand their results to the GUI thread.
    static void WaitForAll();
    // True while the program waits for the jobs to end (WaitForAll): a job
    // that goes on through a queue of work nobody waits for any more (the
    // types of files read ahead) ends after the piece at hand, so that the
    // program ends at once rather than once the queue is done.
    static bool Ending();
};
