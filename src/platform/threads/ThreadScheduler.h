#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <cstdint>
#include <vector>

class Thread;

// Runs the cooperative threads. It lives on the GUI thread and runs only on the
// main context: from its timer in whatever event loop is running there (a modal
// dialog's included), from Thread::Yield on the main context, and while the main
// context waits for a lock. While a thread runs, the scheduler does not: a thread
// that opens a modal dialog holds every other thread until the dialog returns.
//
// Each turn wakes the sleepers that are due, then resumes the ready threads in
// passes, round-robin; in each pass a thread gets one slice while it has slices
// left in this turn (its Priority, at least one). A turn ends when no thread has
// slices left or after about 15 ms, so events keep flowing. The timer fires at
// once while threads are ready, at the earliest wake time while only sleepers
// exist, and not at all otherwise.
class ThreadScheduler : public QObject {
    Q_OBJECT
public:
    static ThreadScheduler &Instance();
    ~ThreadScheduler() override;

    // The thread that runs now; null on the main context.
    Thread *Current() const { return mCurrent; }
    // Number of threads started and not yet ended.
    std::size_t LiveCount() const { return mLive.size(); }

    // Main context only. One slice for every ready thread.
    void RunPass();
    // Main context only. Runs the threads until blocked() turns false; sleeps
    // while only sleepers exist. Throws RuntimeException when no thread can run
    // any more, as the wait could then never end.
    void RunWhile(const std::function<bool()> &blocked);
    // Main context only. Kills every thread and runs them until they have ended.
    // Runs by itself when the application is about to quit.
    void EndAll();

    // Test mode: with a seed, every turn hands the next slice to a ready thread
    // that a random generator with this seed picks, and ends the turn at random
    // to let the event loop run; none: the round-robin order. Orders that
    // interleave the threads in ways the fixed order never tries show up so.
    void SetSeedForTesting(std::optional<std::uint64_t> seed);
    // Test mode: the time a turn may last, in place of about 15 ms, so that a
    // loaded machine does not cut a turn whose slices a test counts.
    void SetTurnLengthForTesting(std::chrono::milliseconds length);
    // How many switch points were taken so far: a yield, a sleep, a wait for
    // a lock or a suspension, on a thread or on the main context. Code that
    // must run to its end without one is checked against it.
    std::uint64_t SwitchPointsTaken() const { return mSwitchPoints; }

private:
    friend class Thread;
    friend class CriticalSection;
    using Clock = std::chrono::steady_clock;

    explicit ThreadScheduler(QObject *parent);

    void start(std::shared_ptr<Thread> thread);
    void makeReady(Thread *thread);
    // False while the thread runs inside an event loop that it entered itself.
    bool canSwitch(const Thread *thread) const;
    void changed();

    void runTurn();
    bool resumeNext(bool useCredits);
    void resume(Thread *thread);
    void wakeSleepers();
    std::optional<Clock::time_point> earliestWake() const;
    void arm();

    std::vector<std::shared_ptr<Thread>> mLive;
    void pickAtRandom();
    bool endTurnAtRandom();

    std::deque<Thread *> mReady;
    std::optional<std::mt19937_64> mShuffle;
    // How long one turn may keep the event loop waiting.
    std::chrono::milliseconds mTurnLength{15};
    Thread *mCurrent = nullptr;
    std::uint64_t mSwitchPoints = 0;
    QTimer mTimer;
};
