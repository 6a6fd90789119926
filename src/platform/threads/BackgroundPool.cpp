#include "platform/threads/BackgroundPool.h"

#include <QThreadPool>
#include <atomic>
#include <utility>

namespace {
std::atomic<bool> gEnding{false};

// As many threads as Qt's global pool would give, and idle ones end as its do.
QThreadPool &pool()
{
    static QThreadPool threads;
    return threads;
}
}

void BackgroundPool::Start(std::function<void()> job)
{
    pool().start(std::move(job));
}

void BackgroundPool::WaitForAll()
{
    gEnding.store(true);
    pool().waitForDone();
    gEnding.store(false);
}

bool BackgroundPool::Ending()
{
    return gEnding.load();
}
