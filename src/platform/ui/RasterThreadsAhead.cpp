#include "platform/ui/RasterThreadsAhead.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

namespace {
// How long the tasks wait for each other at most: a pool whose threads are
// taken by other work makes the rest of them later, and nothing waits on it.
constexpr int kMeetingMilliseconds = 100;

// The pool makes a thread for a task only while none of its threads is idle:
// each task stays until all have begun (or the wait is over), so that all
// of them are given threads of their own.
struct Meeting {
    explicit Meeting(int tasks) : Tasks(tasks) {}
    const int Tasks;
    QSemaphore Arrived;
    QSemaphore Leave;
};

void meet(const std::shared_ptr<Meeting> &meeting)
{
    meeting->Arrived.release();
    meeting->Leave.acquire();
}
}

void RasterThreadsAhead::Start()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int tasks = pool->maxThreadCount();
    if (tasks < 2)
        return;
    auto meeting = std::make_shared<Meeting>(tasks);
    // The first task gives out the others, so that the threads are made on a
    // thread of the pool rather than on the caller's.
    pool->start([pool, meeting] {
        for (int i = 1; i < meeting->Tasks; ++i)
            pool->start([meeting] { meet(meeting); });
        meeting->Arrived.tryAcquire(meeting->Tasks - 1, kMeetingMilliseconds);
        // Every task given out leaves, also one that begins after the wait.
        meeting->Leave.release(meeting->Tasks - 1);
    });
}
