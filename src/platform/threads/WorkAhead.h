#pragma once

#include "platform/threads/UsableCores.h"
#include "platform/threads/WorkCrew.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Independent pieces of plain work done ahead by a few worker threads, in the
// order one thread (the GUI thread) will take their results. That thread
// takes each piece when it reaches it: done ahead, else done there and then.
// Where a worker is still at it, the taker does the next pieces no one has
// claimed meanwhile, as a worker would (with one worker, on two cores, the
// taker would otherwise only ever wait for it), and does the piece itself
// when the worker has not ended it within the time a piece takes (the taker
// does not wait for a thread that may not even run meanwhile, on a busy
// machine; the work is the same wherever it is done, and the worker's answer
// is then dropped). A piece
// whose work fails on a worker is done again by the taker, which meets the
// failure itself. The end stops the workers after the piece each is at, and
// waits for them. Workers are a current crew's threads where it has them
// free (WorkCrew), else threads of the set's own.
// The pieces are made a block at a time by the thread that reaches the block
// first, mostly a worker ahead of the taker: the results of a long set take
// megabytes, whose first touch, a page at a time, would otherwise hold the
// taker up in one go as the set is made.
template <typename Result>
class WorkAhead {
public:
    using Work = std::function<Result(std::size_t)>;

    // At most `mostWorkers` workers, one for every `fewestPerWorker` pieces,
    // and none that would leave the machine's last core to the taker.
    WorkAhead(std::size_t count, Work job, unsigned mostWorkers, std::size_t fewestPerWorker)
        : mBlocks(std::make_unique<std::atomic<Block *>[]>((count + kBlock - 1) / kBlock)), mCount(count),
          mWork(std::move(job))
    {
        const unsigned cores = UsableCores();
        const auto workers = std::min<std::size_t>({mostWorkers, cores > 1 ? cores - 1 : 0, count / fewestPerWorker});
        WorkCrew *crew = WorkCrew::Current();
        for (std::size_t i = 0; i < workers; ++i) {
            if (crew && crew->Start([this] { work(); }, [this] { endedOnCrew(); }))
                mOnCrew.fetch_add(1);
            else
                mWorkers.emplace_back([this] { work(); });
        }
    }
    ~WorkAhead()
    {
        mStop = true;
        // A crew's thread may not have begun the job yet: it ends it at once.
        for (int left = mOnCrew.load(); left > 0; left = mOnCrew.load())
            mOnCrew.wait(left);
        mWorkers.clear();   // joins
        for (std::size_t b = 0; b < (mCount + kBlock - 1) / kBlock; ++b)
            delete mBlocks[b].load(std::memory_order_acquire);
    }
    WorkAhead(const WorkAhead &) = delete;
    WorkAhead &operator=(const WorkAhead &) = delete;

    std::size_t Count() const { return mCount; }

    // The result of piece i, for the taking thread only; it stays while the
    // set lives.
    Result &Take(std::size_t i)
    {
        Piece &piece = pieceAt(i);
        if (piece.Own)
            return *piece.Own;
        int state = kWaiting;
        if (piece.State.compare_exchange_strong(state, kClaimed)) {
            piece.Value = mWork(i);
            piece.State.store(kDone, std::memory_order_release);
            return *piece.Value;
        }
        // A worker at it mostly ends it within the time a piece takes; one
        // that has not by then may not even run meanwhile, on a busy
        // machine, and the taker does the piece itself. The pieces it does
        // while it waits do not count against that time.
        auto until = std::chrono::steady_clock::now() + kLongestWait;
        while (state == kClaimed && std::chrono::steady_clock::now() < until) {
            if (doNextPiece())
                until = std::chrono::steady_clock::now() + kLongestWait;
            else
                std::this_thread::yield();
            state = piece.State.load(std::memory_order_acquire);
        }
        if (state == kDone)
            return *piece.Value;
        piece.Own = mWork(i);
        return *piece.Own;
    }

    // Waits until the workers have ended, having done every piece no one
    // claimed before them; true when they did every piece (false without
    // workers). For the tests, which leave the pieces to them.
    bool WaitForWorkers()
    {
        for (int left = mOnCrew.load(); left > 0; left = mOnCrew.load())
            mOnCrew.wait(left);
        mWorkers.clear();   // joins
        for (std::size_t i = 0; i < mCount; ++i)
            if (pieceAt(i).State.load(std::memory_order_acquire) != kDone)
                return false;
        return true;
    }

    // The result of piece i when a worker has done it, else nil: the piece
    // is left to them, and the taker does without it. For the taking thread
    // only.
    Result *TakeIfDone(std::size_t i)
    {
        Piece &piece = pieceAt(i);
        return piece.State.load(std::memory_order_acquire) == kDone ? &*piece.Value : nullptr;
    }

private:
    struct Piece {
        std::optional<Result> Value;
        std::optional<Result> Own;   // the taker's, where it did not wait for a worker
        std::atomic<int> State{kWaiting};
    };
    static constexpr int kWaiting = 0;
    static constexpr int kClaimed = 1;
    static constexpr int kDone = 2;
    static constexpr std::chrono::microseconds kLongestWait{500};
    // Tens of kilobytes: made in a moment wherever it is first reached.
    static constexpr std::size_t kBlock = 256;
    struct Block {
        Piece Pieces[kBlock];
    };

    // The piece, its block made by this thread when no other made it first.
    Piece &pieceAt(std::size_t i)
    {
        std::atomic<Block *> &slot = mBlocks[i / kBlock];
        Block *block = slot.load(std::memory_order_acquire);
        if (!block) {
            auto made = std::make_unique<Block>();
            if (slot.compare_exchange_strong(block, made.get(), std::memory_order_acq_rel))
                block = made.release();
        }
        return block->Pieces[i % kBlock];
    }

    // Each worker takes the next piece no one has claimed.
    void work()
    {
        while (!mStop && doNextPiece()) {}
    }

    // Claims the next piece no one has and does it; false when none is left.
    // A piece that fails is left unclaimed: its taker does it again.
    bool doNextPiece()
    {
        for (;;) {
            const std::size_t i = mNext.fetch_add(1);
            if (i >= mCount)
                return false;
            Piece &piece = pieceAt(i);
            int waiting = kWaiting;
            if (!piece.State.compare_exchange_strong(waiting, kClaimed))
                continue;
            try {
                piece.Value = mWork(i);
                piece.State.store(kDone, std::memory_order_release);
            } catch (...) {
                piece.State.store(kWaiting, std::memory_order_release);
            }
            piece.State.notify_all();
            return true;
        }
    }

    void endedOnCrew()
    {
        mOnCrew.fetch_sub(1);
        mOnCrew.notify_all();
    }

    std::unique_ptr<std::atomic<Block *>[]> mBlocks;   // nil until reached
    std::size_t mCount = 0;
    Work mWork;
    std::atomic<std::size_t> mNext{0};
    std::atomic<bool> mStop{false};
    std::atomic<int> mOnCrew{0};          // jobs given to a crew, not ended yet
    std::vector<std::jthread> mWorkers;   // last: they end before the rest goes
};
