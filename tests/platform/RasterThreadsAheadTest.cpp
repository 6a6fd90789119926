// The paint engine's helper threads are made ahead of the first paint that
// needs them, and leave the pool idle, so that nothing waits on them later.

#include "platform/ui/RasterThreadsAhead.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// The pool's threads of this process, by the name Qt gives them.
int pooledThreads()
{
    int count = 0;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Thread (pooled)")
            ++count;
    }
    return count;
}
}

TEST(RasterThreadsAheadTest, ThePoolHasItsThreadsMadeAndIdleAfterwards)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < 2)
        GTEST_SKIP() << "the paint engine uses no helper threads on this machine";
    ASSERT_TRUE(pool->waitForDone(5000));
    const int before = pooledThreads();

    RasterThreadsAhead::Start();
    // Its tasks end by themselves. (waitForDone would end the idle threads.)
    QDeadlineTimer deadline(5000);
    while (pool->activeThreadCount() > 0 && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(pool->activeThreadCount(), 0);
    EXPECT_GE(pooledThreads(), pool->maxThreadCount());
    EXPECT_GE(pooledThreads(), before);

    // A tall fill, which the engine splits over the pool, makes none more.
    const int made = pooledThreads();
    QImage tall(16, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter(&tall).fillRect(tall.rect(), QColor(10, 20, 30, 128));
    EXPECT_EQ(pooledThreads(), made);
}
