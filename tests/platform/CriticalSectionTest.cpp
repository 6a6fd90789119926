/*
 * Checks who may enter and leave a lock, who waits for it, and what frees it, between threads and
 * the main context. The tests count on turns changing hands only where code yields, sleeps or
 * waits; that is why they share plain locals without guarding them and can expect exact logs.
 * Adding or removing a Yield shifts the turns and so changes the expected results.
 */
#include "ThreadTesting.h"

#include "platform/threads/CriticalSection.h"
#include "platform/core/Exceptions.h"

using CriticalSectionTest = ThreadFixture;

TEST_F(CriticalSectionTest, TheOwnerReentersAndMustLeaveAsOftenAsItEntered)
{
    auto lock = std::make_shared<CriticalSection>();
    lock->Enter();
    lock->Enter();
    // A successful try counts as an entry: three are now open.
    EXPECT_TRUE(lock->TryEnter());

    QList<bool> threadTries;
    bool threadMayLeave = false;
    ThreadRef t = StartThread([&] {
        while (!lock->TryEnter()) {
            threadTries << false;
            Thread::Yield();
        }
        threadTries << true;
        lock->Enter();
        while (!threadMayLeave)
            Thread::Yield();
        lock->Leave();
        Thread::Yield();
        lock->Leave();
    });
    for (int i = 0; i < 3; ++i) {
        // The thread gets its turn before each Leave, so it tries while three, two and one entries
        // are open and is refused each time.
        Thread::Yield();
        lock->Leave();
    }
    // Three entries, three turns refused; free after the third Leave.
    EXPECT_EQ(threadTries, (QList<bool>{false, false, false}));
    // A fourth Leave has no entry to match and throws, even though the lock is free.
    EXPECT_THROW(lock->Leave(), UnsupportedOperationException);
    Thread::Yield();
    EXPECT_EQ(threadTries.last(), true);

    // Now the thread holds it twice.
    EXPECT_FALSE(lock->TryEnter());
    // Here the lock is held, but by the thread: leaving is for the owner only.
    EXPECT_THROW(lock->Leave(), UnsupportedOperationException);
    threadMayLeave = true;
    Thread::Yield();   // the thread leaves once
    EXPECT_FALSE(lock->TryEnter());
    Thread::Yield();   // and again
    EXPECT_TRUE(lock->TryEnter());
    lock->Leave();
}

TEST_F(CriticalSectionTest, AThreadWaitingForALockResumesWhenTheOwnerLeaves)
{
    auto lock = std::make_shared<CriticalSection>();
    QStringList log;
    // Declared ahead of the owner, which reads it by reference; the owner yields first, so that
    // the waiter has been started by then.
    ThreadRef waiter;
    ThreadRef owner = StartThread([&] {
        lock->Enter();
        log << "A in";
        for (int i = 1; i <= 3; ++i) {
            Thread::Yield();
            log << QStringLiteral("A%1 B %2").arg(i).arg(int(waiter->State()));
        }
        log << "A out";
        lock->Leave();
        Thread::Yield();
        // Logged after "B in": leaving makes the waiter ready, and the Yield hands it the turn.
        log << "A done";
    });
    waiter = StartThread([&] {
        lock->Enter();
        log << "B in";
        lock->Leave();
    });
    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded({owner, waiter}); }));
    const QString waiting = QString::number(int(ThreadState::Waiting));
    EXPECT_EQ(log,
              (QStringList{"A in", "A1 B " + waiting, "A2 B " + waiting, "A3 B " + waiting, "A out", "B in",
                           "A done"}));
    EXPECT_TRUE(lock->TryEnter());
    lock->Leave();
}

TEST_F(CriticalSectionTest, TheMainContextWaitingForALockRunsTheOwnerUntilItLeaves)
{
    auto lock = std::make_shared<CriticalSection>();
    QStringList log;
    bool holding = false;
    int bystanderPasses = 0;
    // Never ends by itself. Its count shows that threads without a part in the lock get turns too,
    // and it has to be killed at the end.
    ThreadRef bystander = StartThread([&] {
        for (;;) {
            ++bystanderPasses;
            Thread::Current()->Sleep(5);
        }
    });
    ThreadRef owner = StartThread([&] {
        lock->Enter();
        holding = true;
        for (int i = 1; i <= 3; ++i) {
            log << QStringLiteral("step %1").arg(i);
            Thread::Yield();
        }
        Thread::Current()->Sleep(50);
        log << "left";
        lock->Leave();
        Thread::Yield();
        log << "after";
    });
    ASSERT_TRUE(RunEventsUntil([&] { return holding; }));

    // The owner's sleep may have begun before this wait: the order of the log,
    // not the time waited, shows that the wait lasted until the owner left.
    lock->Enter();
    // The last entry is "left" and not "after": the main context gets the lock before the owner
    // continues from its final Yield.
    EXPECT_EQ(log.last(), QStringLiteral("left"));
    EXPECT_TRUE(log.contains(QStringLiteral("step 3")));
    EXPECT_GT(bystanderPasses, 0);

    // The main context owns it now: the thread cannot take it back.
    bool threadGotIt = true;
    ThreadRef probe = StartThread([&] { threadGotIt = lock->TryEnter(); });
    ASSERT_TRUE(RunEventsUntil([&] { return probe->State() == ThreadState::NotRunning; }));
    EXPECT_FALSE(threadGotIt);
    lock->Leave();
    bystander->Kill();
}

TEST_F(CriticalSectionTest, AWaitOnTheMainContextThatCouldNeverEndThrows)
{
    auto lock = std::make_shared<CriticalSection>();
    ThreadRef owner = StartThread([&] {
        lock->Enter();
        Thread::Current()->Suspend();
        lock->Leave();
    });
    ASSERT_TRUE(RunEventsUntil([&] { return owner->State() == ThreadState::Suspended; }));
    // Only the main context would resume the owner, and it would be the one waiting. Enter throws
    // instead of hanging.
    EXPECT_THROW(lock->Enter(), RuntimeException);

    owner->Resume();
    lock->Enter();
    // Once resumed, the owner can leave, so the same Enter succeeds; by its return the thread has
    // run to its end.
    EXPECT_EQ(owner->State(), ThreadState::NotRunning);
    lock->Leave();
}

TEST_F(CriticalSectionTest, ALockHeldByAThreadThatEndsIsReleased)
{
    QStringList lines;
    Console::SetSinkForTesting([&](const QString &line) { lines << line; });
    auto lock = std::make_shared<CriticalSection>();
    ThreadRef killed = StartThread([&] {
        lock->Enter();
        lock->Enter();
        // The thread never leaves the lock, so only its end can free the two entries.
        for (;;)
            Thread::Yield();
    });
    bool waiterGotIt = false;
    ThreadRef waiter = StartThread([&] {
        lock->Enter();
        waiterGotIt = true;
        lock->Leave();
    });
    Thread::Yield();
    EXPECT_EQ(waiter->State(), ThreadState::Waiting);
    killed->Kill();
    ASSERT_TRUE(RunEventsUntil([&] { return waiterGotIt; }));
    // One console line for the killed thread, although it had entered twice.
    EXPECT_EQ(lines.size(), 1);
    // Succeeds only if both entries of the killed thread were dropped and the waiter has left as
    // well.
    EXPECT_TRUE(lock->TryEnter());
    lock->Leave();
}
