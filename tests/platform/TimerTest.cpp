/*
 * Drives Timer on a live event loop and counts how often its action runs: once in single mode,
 * repeatedly in multiple mode until turned off, and not at all while off. Each test sets handler,
 * period and mode, then runs the loop, since the action is awaited there.
 */
#include "platform/threads/Timer.h"
#include "support/Seams.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(Timer, SingleFiresOnceAndTurnsItselfOff)
{
    Timer timer;
    int fired = 0;
    timer.SetActionHandler([&] { ++fired; });
    EXPECT_EQ(timer.GetMode(), Timer::ModeOff);
    timer.SetPeriod(10);
    timer.SetMode(Timer::ModeSingle);
    ASSERT_TRUE(RunLoopUntil([&] { return fired > 0; }));
    EXPECT_EQ(timer.GetMode(), Timer::ModeOff);
    RunLoopFor(50);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, MultipleRepeatsUntilTurnedOff)
{
    Timer timer;
    int fired = 0;
    // The handler turns its own timer off during the third action; at a 5 ms period, the 50 ms
    // that follow would otherwise bring more.
    timer.SetActionHandler([&] {
        if (++fired == 3)
            timer.SetMode(Timer::ModeOff);
    });
    timer.SetPeriod(5);
    timer.SetMode(Timer::ModeMultiple);
    ASSERT_TRUE(RunLoopUntil([&] { return fired >= 3; }));
    RunLoopFor(50);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, OffNeverFiresAndResetPostponesTheAction)
{
    Timer idle;
    int idleFired = 0;
    idle.SetActionHandler([&] { ++idleFired; });
    idle.SetPeriod(1);
    idle.Reset();   // a timer that is off stays off
    RunLoopFor(30);
    EXPECT_EQ(idleFired, 0);

    Timer timer;
    int fired = 0;
    QElapsedTimer sinceReset;
    qint64 longestWait = 0;
    timer.SetActionHandler([&] { ++fired; });
    timer.SetPeriod(400);
    timer.SetMode(Timer::ModeSingle);
    sinceReset.start();
    for (int i = 0; i < 6; ++i) {
        RunLoopFor(100);
        // Read before Reset, so a late round counts in full: if one took 450 ms, the 400 ms period
        // may rightly have run out and the zero check is skipped.
        longestWait = std::max(longestWait, sinceReset.elapsed());
        timer.Reset();
        sinceReset.restart();
    }
    // 600 ms went by, but never a whole period between two resets.
    if (longestWait < 400) {
        EXPECT_EQ(fired, 0);
    }
    // Holds on either path, as a single timer that fired during the loop is off and later resets
    // leave it so.
    EXPECT_TRUE(RunLoopUntil([&] { return fired == 1; }));
}

TEST(Timer, ASubclassAnswersWithItsOwnAction)
{
    struct Counting : Timer {
        int Fired = 0;
        void Event_Action() override { ++Fired; }
    } timer;
    timer.SetPeriod(1);
    timer.SetMode(Timer::ModeSingle);
    EXPECT_TRUE(RunLoopUntil([&] { return timer.Fired == 1; }));
}
