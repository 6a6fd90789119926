#include "ThreadTesting.h"

#include "platform/core/Exceptions.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/threads/CoalescedRun.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/WorkerTask.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <optional>
#include <chrono>
#include <stdexcept>
#include <stop_token>
#include <thread>

using WorkerTaskTest = ThreadFixture;

namespace {
// Holds every worker before its work until the test lets it go, whatever way
// the test ends.
struct HeldWorkers {
    std::atomic<bool> go{false};
    std::atomic<int> started{0};
    HeldWorkers()
    {
        WorkerTask::SetStartHookForTesting([this] {
            ++started;
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~HeldWorkers()
    {
        go = true;
        ThreadScheduler::Instance().EndAll();
        BackgroundPool::WaitForAll();
        WorkerTask::SetStartHookForTesting({});
    }
};
}

// A fiber that waits for its worker lets the other fibers and the event loop
// run; the result is read on the GUI thread.
TEST_F(WorkerTaskTest, AWaitingThreadLetsTheOthersRunAndGetsTheResultOnTheGuiThread)
{
    HeldWorkers held;
    const std::thread::id gui = std::this_thread::get_id();
    std::optional<std::thread::id> workedOn;
    std::optional<int> result;
    const ThreadRef waiter = StartThread([&] {
        result = WorkerTask::Compute<int>([&](std::stop_token) {
            workedOn = std::this_thread::get_id();
            return 42;
        });
    });
    int otherTurns = 0;
    const ThreadRef other = StartThread([&] {
        for (;;) {
            ++otherTurns;
            Thread::Yield();
        }
    });
    int events = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++events; });
    tick.start(1);
    ASSERT_TRUE(RunEventsUntil([&] { return held.started == 1 && otherTurns > 10 && events > 3; }));
    EXPECT_FALSE(result);
    held.go = true;
    ASSERT_TRUE(RunEventsUntil([&] { return waiter->State() == ThreadState::NotRunning; }));
    other->Kill();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 42);
    ASSERT_TRUE(workedOn);
    EXPECT_NE(*workedOn, gui);
}

// Called off, or its waiting thread killed: the worker is asked to stop and
// what it would deliver is dropped.
TEST_F(WorkerTaskTest, AWaitCalledOffOrKilledStopsItsWorker)
{
    struct Case {
        const char *name;
        bool kill;
    } cases[] = {{"called off", false}, {"killed", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stopped{false};
        bool callOff = false;
        std::optional<std::optional<int>> outcome;
        const ThreadRef waiter = StartThread([&] {
            outcome = WorkerTask::Compute<int>(
                [&](std::stop_token stop) {
                    while (!stop.stop_requested())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    stopped = true;
                    return 1;
                },
                [&] { return callOff; });
        });
        RunEventsFor(20);
        if (c.kill)
            waiter->Kill();
        else
            callOff = true;
        ASSERT_TRUE(RunEventsUntil([&] { return waiter->State() == ThreadState::NotRunning && stopped; }));
        EXPECT_EQ(outcome.has_value(), !c.kill);
        if (outcome) {
            EXPECT_FALSE(*outcome);
        }
    }
}

TEST_F(WorkerTaskTest, AFailureOfTheWorkIsThrownToTheWaiter)
{
    EXPECT_THROW(WorkerTask::Compute<int>([](std::stop_token) -> int { throw std::runtime_error("disk"); }),
                 std::runtime_error);
    // The main context waits too, giving the threads their turns.
    int turns = 0;
    auto old = SetYieldHandler([&] { ++turns; });
    EXPECT_EQ(WorkerTask::Compute<int>([](std::stop_token) { return 7; }), 7);
    SetYieldHandler(old);
    EXPECT_GE(turns, 1);
}

// Qt's raster engine splits a tall fill over the threads of its own pool and
// waits for them: the program's background work, however long, never holds
// such a paint up.
TEST(BackgroundPoolTest, ATallFillIsPaintedWhileEveryBackgroundThreadIsBusy)
{
    std::atomic<bool> released{false};
    std::atomic<int> busy{0};
    const int threads = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < threads; ++i)
        BackgroundPool::Start([&] {
            ++busy;
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    // A run that waits for them anyway ends after this, and fails.
    std::jthread watchdog([&](std::stop_token stop) {
        for (int ms = 0; ms < 10000 && !stop.stop_requested(); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        released = true;
    });
    while (busy < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QImage tall(100, 400, QImage::Format_RGB32);
    QPainter painter(&tall);
    QLinearGradient gradient(0, 0, 100, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0.5, 0.5, 99, 399), gradient);
    painter.end();
    EXPECT_FALSE(released);
    EXPECT_NE(tall.pixel(5, 200), tall.pixel(95, 200));

    released = true;
    watchdog.request_stop();
    BackgroundPool::WaitForAll();
}

// A rebuild asked for while one runs is not nested in it: it runs once after
// it, however often it was asked for, and a failure leaves the next run free.
TEST(CoalescedRunTest, ARunAskedForDuringOneRunsOnceAfterIt)
{
    CoalescedRun run;
    int depth = 0, deepest = 0, runs = 0;
    const auto work = [&] {
        ++runs;
        deepest = std::max(deepest, ++depth);
        if (runs == 1) {
            EXPECT_FALSE(run.Run([] {}));
            EXPECT_FALSE(run.Run([] {}));
        }
        --depth;
    };
    EXPECT_TRUE(run.Run(work));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(run.Running());

    EXPECT_THROW(run.Run([&] {
        run.Run([] {});
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(run.Running());
    runs = 0;
    EXPECT_TRUE(run.Run([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

// The same seed gives the same order of turns; some two seeds give two.
TEST_F(WorkerTaskTest, ASeededSchedulerRepeatsItsOrderAndVariesItBySeed)
{
    const auto order = [](std::uint64_t seed) {
        ThreadScheduler::Instance().SetSeedForTesting(seed);
        QString trace;
        std::vector<ThreadRef> threads;
        for (const char name : {'a', 'b', 'c'})
            threads.push_back(StartThread([&trace, name] {
                for (int i = 0; i < 4; ++i) {
                    trace += QLatin1Char(name);
                    Thread::Yield();
                }
            }));
        RunEventsUntil([&] { return AllEnded(threads); });
        ThreadScheduler::Instance().SetSeedForTesting(std::nullopt);
        return trace;
    };
    EXPECT_EQ(order(7), order(7));
    QStringList seen;
    for (std::uint64_t seed = 1; seed <= 8; ++seed)
        if (const QString trace = order(seed); !seen.contains(trace))
            seen << trace;
    EXPECT_GT(seen.size(), 1) << seen.join(QLatin1Char(' ')).toStdString();
}
