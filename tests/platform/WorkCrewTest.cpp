// Work sets made while a crew lives run on the crew's threads, started
// beforehand, and give what they give on threads of their own.

#include "platform/threads/UsableCores.h"
#include "platform/threads/WorkAhead.h"
#include "platform/threads/WorkCrew.h"
#include "support/ProcessThreads.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {
struct Done {
    int value = 0;
    std::thread::id by;
};

// Slow enough pieces that the workers do many of them before the taker
// reaches them.
WorkAhead<Done>::Work squares()
{
    return [](std::size_t i) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        return Done{int(i * i), std::this_thread::get_id()};
    };
}

// Returns once the process has `count` threads, or after five seconds: a
// crew's first thread starts the others, which come after the crew is made.
void awaitThreads(std::size_t count)
{
    for (int i = 0; i < 5000 && ThreadsOfProcess() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The threads other than this one that did pieces of a set taken whole.
std::set<std::thread::id> takeAll(WorkAhead<Done> &set)
{
    std::set<std::thread::id> workers;
    for (std::size_t i = 0; i < set.Count(); ++i) {
        const Done &done = set.Take(i);
        EXPECT_EQ(done.value, int(i * i));
        if (done.by != std::this_thread::get_id())
            workers.insert(done.by);
    }
    return workers;
}
}

TEST(WorkCrew, SetsRunOnItsThreadsAndGiveWhatTheyGiveAlone)
{
    if (UsableCores() < 3)
        GTEST_SKIP() << "a set takes no worker on this machine";
    std::set<std::thread::id> byCrew;
    {
        const std::size_t before = ThreadsOfProcess();
        const WorkCrew crew(2, 0);
        awaitThreads(before + 2);
        const std::size_t threads = ThreadsOfProcess();
        for (int round = 0; round < 3; ++round) {
            WorkAhead<Done> set(400, squares(), 2, 16);
            // Other threads of the process may end meanwhile; none may start.
            EXPECT_LE(ThreadsOfProcess(), threads) << "a set started threads of its own";
            for (const std::thread::id &id : takeAll(set))
                byCrew.insert(id);
        }
        // The same two threads served every set.
        EXPECT_GE(byCrew.size(), 1u);
        EXPECT_LE(byCrew.size(), 2u);
    }
    WorkAhead<Done> alone(400, squares(), 2, 16);
    takeAll(alone);
}

// The sets of a launch follow one another: a set made as soon as the one
// before is heard to end finds the crew's thread free, not still counted at
// the job it has just finished.
TEST(WorkCrew, AJobGivenAsTheLastIsHeardToEndFindsTheThreadFree)
{
    std::atomic<int> ended = 0;
    WorkCrew crew(1, 0);
    for (int round = 0; round < 500; ++round) {
        ASSERT_TRUE(crew.Start([] {},
                               [&ended] {
                                   ++ended;
                                   ended.notify_all();
                               }))
            << "round " << round;
        for (int now = ended.load(); now <= round; now = ended.load())
            ended.wait(now);
    }
}

// A set may end before a crew's thread has begun its job (a launch that
// stops at a damaged record, or a quit): it waits only for the job to see
// that it ended.
TEST(WorkCrew, ASetEndsWhateverItsJobsHaveBegun)
{
    const WorkCrew crew(3, 1 << 20);
    for (int round = 0; round < 50; ++round) {
        WorkAhead<Done> set(200, squares(), 3, 16);
        if (round % 2)
            set.Take(std::size_t(round));
    }
}

TEST(WorkCrew, IsCurrentOnTheThreadThatMadeItWhileItLives)
{
    EXPECT_EQ(WorkCrew::Current(), nullptr);
    {
        const WorkCrew outer(1, 0);
        EXPECT_EQ(WorkCrew::Current(), &outer);
        WorkCrew *elsewhere = &const_cast<WorkCrew &>(outer);
        std::thread([&] { elsewhere = WorkCrew::Current(); }).join();
        EXPECT_EQ(elsewhere, nullptr);
        {
            const WorkCrew inner(1, 0);
            EXPECT_EQ(WorkCrew::Current(), &inner);
        }
        EXPECT_EQ(WorkCrew::Current(), &outer);
    }
    EXPECT_EQ(WorkCrew::Current(), nullptr);
}

// A launch leaves its crew once the records are built and has another thread
// wait for the crew's threads to end: the jobs given before still run, none
// is taken after, and the thread that made the crew no longer sees it.
TEST(WorkCrew, LeftItFinishesItsJobsAndEndsOnAnotherThread)
{
    const std::size_t before = ThreadsOfProcess();
    auto crew = std::make_unique<WorkCrew>(2, 0);
    awaitThreads(before + 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> done = 0;
    std::atomic<int> ended = 0;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(crew->Start(
            [released, &done] {
                released.wait();
                ++done;
            },
            [&ended] { ++ended; }));
    crew->Leave();
    EXPECT_EQ(WorkCrew::Current(), nullptr);
    EXPECT_FALSE(crew->Start([&done] { done += 100; }, [&ended] { ++ended; }));

    const auto threads = ThreadsOfProcess();
    std::thread ender([crew = std::move(crew)]() mutable { crew.reset(); });
    release.set_value();
    ender.join();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ended, 2);
    EXPECT_LE(ThreadsOnceDownTo(threads - 2), threads - 2) << "the crew's threads outlived its end";
}

// A worker that does not run (on a busy machine) never holds the taker up: a
// piece it has not ended within the time a piece takes is done by the taker,
// and the worker's answer, when it comes, is dropped.
TEST(WorkCrew, ATakerDoesAPieceItsWorkerHoldsTooLong)
{
    if (UsableCores() < 2)
        GTEST_SKIP() << "a set takes no worker on this machine";
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> held = false;
    const std::thread::id taker = std::this_thread::get_id();
    WorkAhead<Done> set(
        16,
        [&](std::size_t i) {
            if (i == 0 && std::this_thread::get_id() != taker) {
                held = true;
                held.notify_all();
                released.wait_for(std::chrono::seconds(30));
            }
            return Done{int(i * i), std::this_thread::get_id()};
        },
        1, 16);
    held.wait(false);
    const Done &first = set.Take(0);
    EXPECT_EQ(first.by, taker);
    release.set_value();
    for (std::size_t i = 0; i < set.Count(); ++i)
        EXPECT_EQ(set.Take(i).value, int(i * i));
    EXPECT_EQ(&set.Take(0), &first) << "the taker's own answer stays";
}

// A taker that meets a piece its worker is at does the next pieces meanwhile
// rather than wait: with one worker on two cores it would otherwise only
// ever wait for it. Here the worker's piece ends only once the taker has done
// the next one.
TEST(WorkCrew, ATakerWaitingForItsWorkerDoesTheNextPiecesMeanwhile)
{
    if (UsableCores() < 2)
        GTEST_SKIP() << "a set takes no worker on this machine";
    std::atomic<bool> atFirst = false, secondDone = false;
    const std::thread::id taker = std::this_thread::get_id();
    WorkAhead<Done> set(
        16,
        [&](std::size_t i) {
            if (i == 0 && std::this_thread::get_id() != taker) {
                atFirst = true;
                atFirst.notify_all();
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!secondDone && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            if (i == 1)
                secondDone = true;
            // The pieces after give the worker time to wake, on a busy machine.
            if (i > 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return Done{int(i * i), std::this_thread::get_id()};
        },
        1, 16);
    atFirst.wait(false);
    const Done &first = set.Take(0);
    EXPECT_NE(first.by, taker) << "the taker did the worker's piece again instead of the next";
    EXPECT_EQ(set.Take(1).by, taker);
    for (std::size_t i = 0; i < set.Count(); ++i)
        EXPECT_EQ(set.Take(i).value, int(i * i));
}
