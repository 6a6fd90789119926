#pragma once

#include "platform/core/Console.h"
#include "platform/threads/Thread.h"
#include "platform/threads/ThreadScheduler.h"
#include "support/QtPrinting.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Runs the event loop, and with it the scheduler, until done() holds or the time
// limit has passed; answers done().
inline bool RunEventsUntil(const std::function<bool()> &done, int limitMs = 5000)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > limitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

// Runs the event loop for the given time.
inline void RunEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    RunEventsUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

inline ThreadRef StartThread(std::function<void()> body, int priority = Thread::DefaultPriority)
{
    auto thread = std::make_shared<Thread>(std::move(body));
    thread->Priority = priority;
    thread->Run();
    return thread;
}

inline bool AllEnded(const std::vector<ThreadRef> &threads)
{
    for (const ThreadRef &t : threads)
        if (t->State() != ThreadState::NotRunning)
            return false;
    return true;
}

// Leaves no thread, handler or console sink behind for the next test.
class ThreadFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        ThreadScheduler::Instance().EndAll();
        EXPECT_EQ(ThreadScheduler::Instance().LiveCount(), 0u);
        Thread::SetUnhandledExceptionHandler({});
        Console::SetSinkForTesting({});
    }
};
