#include "platform/threads/BackgroundPool.h"

#include <QThreadPool>
#include <utility>

namespace {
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
    pool().waitForDone();
}
