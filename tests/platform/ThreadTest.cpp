/*
 * Checks threads that take turns on one system thread, together with the event loop that schedules
 * them. A test starts bodies that write to its local variables, then either runs events until a
 * condition holds or calls Thread::Yield from the main context to hand out slices itself, and at
 * last compares the order, counts and states it finds. Control changes hands where a body yields,
 * sleeps, suspends, waits or ends, so the bodies share plain variables without locks. Those
 * variables are captured by reference and must outlive the slices that use them.
 */
#include "ThreadTesting.h"

#include "platform/threads/CriticalSection.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <ctime>
#include <optional>
#include <stdexcept>

using ThreadTest = ThreadFixture;

namespace {
// Sets a flag when the frame that owns it is unwound.
struct UnwindFlag {
    // Refers to a variable outside the thread's body, since it is written while the body's own
    // frame is being destroyed. In a body that loops without end, a set flag proves that an
    // exception passed through.
    bool &flag;
    ~UnwindFlag() { flag = true; }
};

// Writes its name once per pass into a string shared by the threads of a test, so the string is a
// record of who got which slice.
class NamedThread : public Thread {
public:
    NamedThread(QString &order, QChar name, int passes) : mOrder(order), mName(name), mPasses(passes) {}
    bool SawItselfAsCurrent = true;

protected:
    void Event_Run() override
    {
        for (int i = 0; i < mPasses; ++i) {
            // Once false it stays false, so one pass under the wrong current thread is enough to
            // fail the test at its end.
            SawItselfAsCurrent = SawItselfAsCurrent && Thread::Current().get() == this;
            mOrder += mName;
            // It yields after the last pass too, so a thread needs one slice more than its passes:
            // with 3 passes, the fourth slice writes nothing and just leaves the loop.
            Thread::Yield();
        }
    }

private:
    QString &mOrder;
    QChar mName;
    int mPasses;
};
}

TEST_F(ThreadTest, ThreadsTakeTurnsAtEachYield)
{
    QString order;
    std::vector<ThreadRef> threads;
    for (QChar name : {QChar('A'), QChar('B'), QChar('C')})
        threads.push_back(std::make_shared<NamedThread>(order, name, 3));
    for (const ThreadRef &t : threads)
        t->Run();
    EXPECT_TRUE(order.isEmpty()) << "a thread starts at the scheduler's turn, not inside Run";
    // Running means started and not held up; it is already the state before the first slice.
    EXPECT_EQ(threads[0]->State(), ThreadState::Running);

    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded(threads); }));
    EXPECT_EQ(order, QStringLiteral("ABCABCABC"));
    for (const ThreadRef &t : threads)
        EXPECT_TRUE(static_cast<NamedThread *>(t.get())->SawItselfAsCurrent);
    EXPECT_EQ(Thread::Current(), nullptr);
}

TEST_F(ThreadTest, PriorityWeighsTheSlicesOfATurn)
{
    QString order;
    auto high = std::make_shared<NamedThread>(order, QChar('H'), 6);
    auto low = std::make_shared<NamedThread>(order, QChar('L'), 6);
    high->Priority = 2;
    low->Priority = 1;
    // Only the slices end these turns, however loaded the machine is.
    ThreadScheduler::Instance().SetTurnLengthForTesting(std::chrono::seconds(10));
    // The scheduler is one shared instance, so the ten seconds would last into later tests. A
    // destructor puts the length back even when the ASSERT below leaves the function early.
    struct Restore {
        ~Restore() { ThreadScheduler::Instance().SetTurnLengthForTesting(std::chrono::milliseconds(15)); }
    } restore;
    high->Run();
    low->Run();
    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded({high, low}); }));
    // Two slices for H to one for L in every turn; H's seventh slice ends it.
    EXPECT_EQ(order, QStringLiteral("HLHHLHHLHLLL"));
}

TEST_F(ThreadTest, EventsKeepFlowingWhileAThreadYieldsWithoutEnd)
{
    long passes = 0;
    ThreadRef busy = StartThread([&] {
        for (;;) {
            ++passes;
            Thread::Yield();
        }
    });
    bool timerFired = false;
    QTimer::singleShot(30, [&] { timerFired = true; });
    ASSERT_TRUE(RunEventsUntil([&] { return timerFired; }, 2000));
    // The timer shows that events got through; this shows that the thread was not starved in
    // return.
    EXPECT_GT(passes, 10);
    busy->Kill();
    // The thread has to be given another slice to unwind after Kill, and its body writes to
    // passes, so the test waits for its end before that variable goes away.
    ASSERT_TRUE(RunEventsUntil([&] { return busy->State() == ThreadState::NotRunning; }));
}

TEST_F(ThreadTest, YieldOnTheMainContextGivesEveryReadyThreadOneSlice)
{
    QString order;
    auto a = std::make_shared<NamedThread>(order, QChar('A'), 2);
    auto b = std::make_shared<NamedThread>(order, QChar('B'), 2);
    a->Run();
    b->Run();
    Thread::Yield();
    EXPECT_EQ(order, QStringLiteral("AB"));
    Thread::Yield();
    EXPECT_EQ(order, QStringLiteral("ABAB"));
    // The way a closing window waits for a thread to finish.
    int rounds = 0;
    // Both have written twice and need a third slice just to leave their loops, so the Yield that
    // ends a ends b as well. The limit on rounds turns a thread that never ends into a failed
    // check instead of a hang.
    while (a->State() == ThreadState::Running && rounds < 100) {
        Thread::Yield();
        ++rounds;
    }
    EXPECT_EQ(a->State(), ThreadState::NotRunning);
    EXPECT_EQ(b->State(), ThreadState::NotRunning);
}

TEST_F(ThreadTest, SleepWakesAfterItsTimeAndNotBefore)
{
    QElapsedTimer clock;
    QString order;
    qint64 wokeLong = -1;
    qint64 wokeShort = -1;
    ThreadRef longSleeper = StartThread([&] {
        Thread::Current()->Sleep(120);
        wokeLong = clock.elapsed();
        order += QLatin1Char('L');
    });
    ThreadRef shortSleeper = StartThread([&] {
        Thread::Current()->Sleep(40);
        wokeShort = clock.elapsed();
        order += QLatin1Char('S');
    });
    // A busy thread keeps the scheduler turning all the while.
    ThreadRef busy = StartThread([&] {
        while (order.size() < 2)
            Thread::Yield();
    });
    // The bodies have not run yet, as a started thread waits for its first slice. Starting the
    // clock here means no sleep begins before it, so the lower limits below hold exactly.
    clock.start();
    Thread::Yield();   // both go to sleep
    EXPECT_EQ(longSleeper->State(), ThreadState::Sleeping);
    EXPECT_EQ(shortSleeper->State(), ThreadState::Sleeping);

    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded({longSleeper, shortSleeper, busy}); }));
    EXPECT_EQ(order, QStringLiteral("SL"));
    EXPECT_GE(wokeShort, 40);
    EXPECT_GE(wokeLong, 120);
    // Waking early is not allowed at all; waking late is allowed by 400 ms, for a loaded machine.
    EXPECT_LT(wokeLong, 120 + 400);
}

// The threads and their scheduler all run on this system thread, so its own
// processor time tells whether they spun; the process's would count the
// run-time's helper threads too, which may still be at work at this point.
TEST_F(ThreadTest, OnlySleepersLeaveTheProcessIdle)
{
    const auto cpuNow = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    ThreadRef sleeper = StartThread([] { Thread::Current()->Sleep(400); });
    const double before = cpuNow();
    ASSERT_TRUE(RunEventsUntil([&] { return sleeper->State() == ThreadState::NotRunning; }));
    const double cpuSeconds = cpuNow() - before;
    // A scheduler spinning through the 400 ms of sleep would use up nearly 0.4 s of processor
    // time. The limit lies well below that and still leaves room for ordinary event handling.
    EXPECT_LT(cpuSeconds, 0.15) << "the scheduler spun while the only thread slept";
}

TEST_F(ThreadTest, KillUnwindsALoopingThreadWithoutReportingIt)
{
    int passes = 0;
    bool unwound = false;
    bool reported = false;
    Thread::SetUnhandledExceptionHandler([&](std::exception_ptr) { reported = true; });
    ThreadRef looping = StartThread([&] {
        UnwindFlag flag{unwound};
        for (;;) {
            ++passes;
            Thread::Yield();
        }
    });
    // The kill has to meet a thread already inside its loop: one killed before its first slice has
    // no frame to unwind, and the flag would stay false.
    ASSERT_TRUE(RunEventsUntil([&] { return passes >= 5; }));
    looping->Kill();
    ASSERT_TRUE(RunEventsUntil([&] { return looping->State() == ThreadState::NotRunning; }));
    const int atEnd = passes;
    RunEventsFor(20);
    EXPECT_EQ(passes, atEnd);
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(reported);
}

TEST_F(ThreadTest, KillReachesThreadsThatAreNotReady)
{
    auto held = std::make_shared<CriticalSection>();
    held->Enter();   // held by the main context for the whole test
    QStringList after;
    QStringList unwound;
    // Wraps a wait so that its outcome shows: a kill comes out of the waiting call as a
    // ThreadEndException and puts the name in unwound, while a normal return puts it in after. The
    // name and the wait are copied into the body because it runs after this call has returned.
    auto body = [&](QString name, std::function<void()> wait) {
        return [&after, &unwound, name, wait] {
            try {
                wait();
            } catch (const ThreadEndException &) {
                unwound << name;
                // Passed on so that the thread really ends; swallowed here, control would go on
                // below and add the name to after.
                throw;
            }
            after << name;
        };
    };
    ThreadRef sleeping = StartThread(body("sleeping", [] { Thread::Current()->Sleep(60000); }));
    ThreadRef waiting = StartThread(body("waiting", [&] { held->Enter(); }));
    ThreadRef suspended = StartThread(body("suspended", [] { Thread::Current()->Suspend(); }));
    ThreadRef self = StartThread(body("self", [] { Thread::Current()->Kill(); }));
    ThreadRef unstarted = StartThread(body("unstarted", [] {}));
    // Killed before its first slice, so its body is never entered and its name is expected in
    // neither list.
    unstarted->Kill();
    Thread::Yield();
    EXPECT_EQ(sleeping->State(), ThreadState::Sleeping);
    EXPECT_EQ(waiting->State(), ThreadState::Waiting);
    EXPECT_EQ(suspended->State(), ThreadState::Suspended);

    for (const ThreadRef &t : {sleeping, waiting, suspended})
        t->Kill();
    const std::vector<ThreadRef> all{sleeping, waiting, suspended, self, unstarted};
    // The limit of one second is far below the sleeper's 60, so the sleeper can end in time only
    // by being woken by the kill.
    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded(all); }, 1000));
    unwound.sort();
    EXPECT_EQ(unwound, (QStringList{"self", "sleeping", "suspended", "waiting"}));
    EXPECT_TRUE(after.isEmpty());
    // Given up only now, so that the waiting thread ended by its kill and not by getting the
    // section.
    held->Leave();
}

TEST_F(ThreadTest, AnExceptionInRunGoesToTheHandlerNotTheEventLoop)
{
    QStringList reports;
    bool reportedOnTheThread = false;
    Thread::SetUnhandledExceptionHandler([&](std::exception_ptr failure) {
        // A current thread exists here only if the handler is called in the failing thread's own
        // context; on the main context Current is null.
        reportedOnTheThread = Thread::Current() != nullptr;
        try {
            std::rethrow_exception(failure);
        } catch (const RuntimeException &e) {
            reports << e.TypeName() + QStringLiteral(": ") + e.Message;
        } catch (...) {
            reports << QStringLiteral("other");
        }
    });
    ThreadRef failing = StartThread([] {
        // The exception is thrown in a later slice, after the thread has been switched out and
        // back in, not in its first.
        Thread::Yield();
        throw IOException(QStringLiteral("disk gone"), 5);
    });
    bool later = false;
    QTimer::singleShot(30, [&] { later = true; });
    // Waiting for the timer as well shows that the event loop survived the failure and still
    // delivers events.
    ASSERT_TRUE(RunEventsUntil([&] { return later && failing->State() == ThreadState::NotRunning; }));
    EXPECT_EQ(reports, QStringList{QStringLiteral("IOException: disk gone")});
    EXPECT_TRUE(reportedOnTheThread);

    // The scheduler goes on with new threads afterwards.
    bool ran = false;
    ThreadRef next = StartThread([&] { ran = true; });
    ASSERT_TRUE(RunEventsUntil([&] { return ran; }));
}

// Without a handler and without an application object, the program's general
// report of unhandled exceptions writes the failure to the console.
TEST_F(ThreadTest, WithoutAHandlerTheFailureReachesTheGeneralReport)
{
    QStringList lines;
    Console::SetSinkForTesting([&](const QString &line) { lines << line; });
    // A standard exception, not one of the program's own, so its text can reach the report only
    // through what().
    ThreadRef failing = StartThread([] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(RunEventsUntil([&] { return failing->State() == ThreadState::NotRunning; }));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Unhandled exception: ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("boom")));
}

// The C++ run-time keeps the exceptions being handled per system thread, and these contexts share
// one. Unless a switch exchanges that state too, a bare throw after a Yield could rethrow what
// another context caught last.
TEST_F(ThreadTest, EachContextKeepsTheExceptionItIsHandling)
{
    QStringList rethrown;
    auto body = [&rethrown](QString name) {
        return [&rethrown, name] {
            try {
                throw RuntimeException(name);
            } catch (...) {
                Thread::Yield();
                Thread::Yield();
                try {
                    throw;
                } catch (const RuntimeException &e) {
                    rethrown << name + QLatin1Char('=') + e.Message;
                }
            }
        };
    };
    ThreadRef a = StartThread(body(QStringLiteral("A")));
    ThreadRef b = StartThread(body(QStringLiteral("B")));
    try {
        throw RuntimeException(QStringLiteral("main"));
    } catch (...) {
        // Each thread needs three slices: one to throw and catch, one between its two Yields and
        // one to rethrow. Four rounds therefore let both enter and leave their handlers while this
        // one stays open.
        for (int i = 0; i < 4; ++i)
            Thread::Yield();
        try {
            throw;
        } catch (const RuntimeException &e) {
            rethrown << QStringLiteral("main=") + e.Message;
        }
    }
    ASSERT_TRUE(RunEventsUntil([&] { return AllEnded({a, b}); }));
    rethrown.sort();
    EXPECT_EQ(rethrown, (QStringList{"A=A", "B=B", "main=main"}));
    EXPECT_EQ(std::uncaught_exceptions(), 0);
}

TEST_F(ThreadTest, ARunningThreadIsKeptAliveUntilItEnds)
{
    std::weak_ptr<Thread> weak;
    {
        // The inner scope drops the test's only owning reference while the thread is still
        // running, so from there on the scheduler has to keep it alive.
        ThreadRef t = StartThread([] {
            for (int i = 0; i < 3; ++i)
                Thread::Yield();
        });
        weak = t;
        // A thread that is already running cannot be started a second time.
        EXPECT_THROW(t->Run(), UnsupportedOperationException);
    }
    ASSERT_FALSE(weak.expired());
    ASSERT_TRUE(RunEventsUntil([&] { return weak.expired(); }));

    // Lives on the stack without a shared pointer, so the scheduler could not share in owning it.
    // Run refuses by throwing and leaves the state as it was.
    Thread unshared;
    EXPECT_THROW(unshared.Run(), UnsupportedOperationException);
    EXPECT_EQ(unshared.State(), ThreadState::NotRunning);
}

TEST_F(ThreadTest, AThreadRunsAgainAfterItHasEnded)
{
    int runs = 0;
    ThreadRef t = StartThread([&] { ++runs; });
    // Both conditions are needed: runs is already 1 while the body is still in its slice, and Run
    // throws on a thread that has not ended.
    ASSERT_TRUE(RunEventsUntil([&] { return runs == 1 && t->State() == ThreadState::NotRunning; }));
    t->Run();
    ASSERT_TRUE(RunEventsUntil([&] { return runs == 2 && t->State() == ThreadState::NotRunning; }));
}

TEST_F(ThreadTest, SuspendSleepAndResumeFromOutside)
{
    int passes = 0;
    ThreadRef t = StartThread([&] {
        for (;;) {
            ++passes;
            Thread::Yield();
        }
    });
    ASSERT_TRUE(RunEventsUntil([&] { return passes >= 3; }));

    // Called from the main context, while the thread is between slices, so the new state holds at
    // once and passes can be read on the next lines without a further pass slipping in.
    t->Suspend();
    EXPECT_EQ(t->State(), ThreadState::Suspended);
    int at = passes;
    RunEventsFor(40);
    EXPECT_EQ(passes, at);
    t->Resume();
    EXPECT_EQ(t->State(), ThreadState::Running);
    ASSERT_TRUE(RunEventsUntil([&] { return passes > at; }));

    QElapsedTimer clock;
    clock.start();
    // From outside, Sleep puts the other thread to sleep and returns immediately; called by a
    // thread on itself it comes back only after the time is over.
    t->Sleep(80);
    EXPECT_EQ(t->State(), ThreadState::Sleeping);
    at = passes;
    ASSERT_TRUE(RunEventsUntil([&] { return passes > at; }));
    EXPECT_GE(clock.elapsed(), 80);

    t->Sleep(60000);
    t->Resume();   // wakes a sleeper early
    at = passes;
    // The limit of one second tells an early wake from the 60 seconds the sleep would have lasted.
    ASSERT_TRUE(RunEventsUntil([&] { return passes > at; }, 1000));
}

TEST_F(ThreadTest, AThreadThatSuspendsItselfWaitsForResume)
{
    bool resumed = false;
    ThreadRef t = StartThread([&] {
        // Does not return until someone calls Resume, so resumed stays false however many turns
        // the scheduler takes meanwhile.
        Thread::Current()->Suspend();
        resumed = true;
    });
    RunEventsFor(30);
    EXPECT_EQ(t->State(), ThreadState::Suspended);
    EXPECT_FALSE(resumed);
    t->Resume();
    ASSERT_TRUE(RunEventsUntil([&] { return resumed; }));
}

TEST_F(ThreadTest, AModalDialogOnAThreadPausesTheOtherThreads)
{
    int otherPasses = 0;
    ThreadRef other = StartThread([&] {
        for (;;) {
            ++otherPasses;
            Thread::Yield();
        }
    });
    auto foreignLock = std::make_shared<CriticalSection>();
    // Suspends itself while holding the lock, so nobody else can get it until the Resume at the
    // end of the test.
    ThreadRef holder = StartThread([&] {
        foreignLock->Enter();
        Thread::Current()->Suspend();
        foreignLock->Leave();
    });

    int atOpen = -1;
    int passedDuringDialog = -1;
    bool yieldReturnedInPlace = false;
    bool reenteredOwnLock = false;
    bool foreignWaitRefused = false;
    std::optional<MessageDialog::Answer> answer;
    ThreadRef showing = StartThread([&] {
        Thread::Yield();   // let the holder take its lock
        auto ownLock = std::make_shared<CriticalSection>();
        ownLock->Enter();
        // Armed before ShowModal, which blocks, so that it fires in the dialog's own event loop.
        // The copy of the pointer keeps the lock alive for the handler.
        QTimer::singleShot(100, [&, ownLock] {
            ThreadRef me = Thread::Current();
            Thread::Yield();
            yieldReturnedInPlace = Thread::Current() == me && me != nullptr;
            ownLock->Enter();   // handlers inside the dialog run as its thread
            ownLock->Leave();
            reenteredOwnLock = true;
            try {
                // The holder would have to run to give the lock up, and other threads are paused
                // while the dialog is open. The wait could never end, so it is refused with an
                // exception.
                foreignLock->Enter();
            } catch (const RuntimeException &) {
                foreignWaitRefused = true;
            }
            passedDuringDialog = otherPasses - atOpen;
            // Closing the box without pressing a button is expected to count as Cancel, and it is
            // what lets ShowModal return.
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        atOpen = otherPasses;
        MessageDialog dialog;
        dialog.Message = QStringLiteral("Shown from a thread");
        dialog.CancelButton.Visible = true;
        answer = dialog.ShowModal();
        ownLock->Leave();
    });

    // Run from the main context, with the scheduler's timer armed: the timer
    // fires inside the dialog and must leave the other threads alone.
    Thread::Yield();
    // The first Yield lets the holder take its lock and brings the showing thread to its own
    // Yield. The second runs that thread through the whole dialog, so the answer is there when it
    // returns.
    Thread::Yield();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, MessageDialog::Answer::Cancel);
    EXPECT_EQ(passedDuringDialog, 0);
    EXPECT_TRUE(yieldReturnedInPlace);
    EXPECT_TRUE(reenteredOwnLock);
    EXPECT_TRUE(foreignWaitRefused);
    const int afterDialog = otherPasses;
    // Once the dialog is closed the paused thread has to go on getting slices.
    ASSERT_TRUE(RunEventsUntil([&] { return otherPasses > afterDialog + 3; }));
    holder->Resume();
}

TEST_F(ThreadTest, ThreadsKeepRunningUnderAModalDialogOnTheMainContext)
{
    int passes = 0;
    ThreadRef t = StartThread([&] {
        for (;;) {
            ++passes;
            Thread::Current()->Sleep(1);
        }
    });
    QDialog dialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (passes >= 20)
            dialog.done(1);
    });
    poll.start(5);
    // Closes the dialog with 0 if the thread never makes its 20 passes, so the test fails after
    // three seconds instead of hanging in exec.
    QTimer::singleShot(3000, &dialog, [&] { dialog.done(0); });
    EXPECT_EQ(dialog.exec(), 1);
}

TEST_F(ThreadTest, InsideItsOwnDialogAThreadSleepsInPlaceAndIsKilledOnlyAfterIt)
{
    int otherPasses = 0;
    ThreadRef other = StartThread([&] {
        for (;;) {
            ++otherPasses;
            Thread::Yield();
        }
    });
    qint64 slept = -1;
    int passedWhileAsleep = -1;
    bool killReturned = false;
    bool dialogReturned = false;
    bool ranPastKill = false;
    bool unwound = false;
    ThreadRef showing = StartThread([&] {
        // Declared before the dialog and so destroyed after it.
        UnwindFlag flag{unwound};
        QDialog dialog;
        QTimer::singleShot(20, &dialog, [&] {
            const int before = otherPasses;
            QElapsedTimer clock;
            clock.start();
            // Sleeps in place: the dialog's event loop lies on this thread's stack, so no other
            // thread is switched to, and otherPasses must not move during the 30 ms.
            Thread::Current()->Sleep(30);
            slept = clock.elapsed();
            passedWhileAsleep = otherPasses - before;
            Thread::Current()->Kill();   // must not unwind through the dialog
            killReturned = true;
            dialog.done(0);
        });
        dialog.exec();
        dialogReturned = true;
        // The kill asked for inside the dialog has been pending since then. This is the first
        // switching point after exec has returned, so the thread unwinds from here and the next
        // line is never reached.
        Thread::Yield();
        ranPastKill = true;
    });
    ASSERT_TRUE(RunEventsUntil([&] { return showing->State() == ThreadState::NotRunning; }));
    EXPECT_GE(slept, 30);
    EXPECT_EQ(passedWhileAsleep, 0);
    EXPECT_TRUE(killReturned);
    EXPECT_TRUE(dialogReturned);
    EXPECT_FALSE(ranPastKill);
    EXPECT_TRUE(unwound);
    other->Kill();
}
